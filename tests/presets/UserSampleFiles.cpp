/*
 * Builds sample and zone files byte by byte for the user sample tests, and gives those tests a
 * temporary home folder. Writer appends big-endian values and notes the offset at which each field
 * and chunk ends. The chunk functions each append one chunk to a Writer, and canonicalZmp and
 * loopedZsf call them in file order to make whole files. Sizes are written before the data and not
 * patched later, so each one must agree with the fields that follow it.
 */
#include "UserSampleFiles.h"

#include <cmath>
#include <cstdlib>

namespace zorv::vortan::user_sample_test
{

Writer& Writer::u8(int value)
{
    bytes_.push_back(static_cast<uint8_t>(value));
    fieldEnds_.push_back(bytes_.size());
    return *this;
}

// High byte first: 0x1234 becomes 0x12, 0x34, and -2 becomes 0xFF, 0xFE. The two bytes count as
// one field, so only one end is noted.
Writer& Writer::u16(int value)
{
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
    bytes_.push_back(static_cast<uint8_t>(value));
    fieldEnds_.push_back(bytes_.size());
    return *this;
}

// Only the low 24 bits are kept; anything above them is dropped.
Writer& Writer::u24(uint32_t value)
{
    for (int shift : {16, 8, 0}) bytes_.push_back(static_cast<uint8_t>(value >> shift));
    fieldEnds_.push_back(bytes_.size());
    return *this;
}

Writer& Writer::u32(uint32_t value)
{
    for (int shift : {24, 16, 8, 0}) bytes_.push_back(static_cast<uint8_t>(value >> shift));
    fieldEnds_.push_back(bytes_.size());
    return *this;
}

// Text longer than the width is cut and shorter text is padded. Text that fills the width exactly
// has no terminator after it.
Writer& Writer::chars(const std::string& text, size_t width, char pad)
{
    for (size_t i = 0; i < width; ++i) bytes_.push_back(static_cast<uint8_t>(i < text.size() ? text[i] : pad));
    fieldEnds_.push_back(bytes_.size());
    return *this;
}

Writer& Writer::raw(const Bytes& bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    fieldEnds_.push_back(bytes_.size());
    return *this;
}

// Call this after the chunk's last byte, since it notes the current length as the end.
Writer& Writer::endChunk()
{
    chunkEnds_.push_back(bytes_.size());
    return *this;
}

// The size 18 is the 16-character name plus the count and flag bytes. The count is written as
// given and need not match the zones.
void writeZmpHeader(Writer& w, const std::string& name, int count, int flag)
{
    w.tag("MSP1").u32(18).chars(name, 16).u8(count).u8(flag).endChunk();
}

void writeZones(Writer& w, const std::vector<Zone>& zones, uint32_t extraSize)
{
    // A zone takes 18 bytes: two keys, the extra bytes and a 12-byte file name, so extra must
    // supply four. Two zones with an extraSize of 4 give 40.
    w.tag("RLP1").u32(static_cast<uint32_t>(18 * zones.size()) + extraSize);
    for (const Zone& z : zones)
    {
        // The top bit is set on top of the root key: key 60 is stored as 188.
        w.u8(z.rootKey | 0x80).u8(z.topKey);
        for (uint8_t b : z.extra) w.u8(b);
        w.chars(z.file, 12, '\0');
    }
    if (extraSize > 0) w.raw(Bytes(extraSize, 0));
    w.endChunk();
}

void writeSized(Writer& w, const char* tag, uint32_t size)
{
    w.tag(tag).u32(size);
    if (size > 0) w.raw(Bytes(size, 0xAA));
    w.endChunk();
}

void writeNoteChunk(Writer& w)
{
    w.tag("MNO1").u32(4).u32(0).endChunk();
}

Bytes canonicalZmp(const std::string& name, const std::vector<Zone>& zones)
{
    Writer w;
    writeZmpHeader(w, name, static_cast<int>(zones.size()));
    writeZones(w, zones);
    writeSized(w, "RLP2", 6);
    writeSized(w, "RLP3", 2);
    writeNoteChunk(w);
    return w.bytes();
}

// The size 32 is the sum of 16 + 1 + 3 + 4 + 4 + 4 bytes; start has just three, as the source byte
// takes the first of its four.
void writeSampleHeader(Writer& w, const SampleHeader& h)
{
    w.tag("SMP1").u32(32).chars(h.name, 16).u8(h.source).u24(h.start).u32(h.alternateStart).u32(h.loopStart).u32(h.end);
    w.endChunk();
}

void writeSampleData(Writer& w, uint32_t rate, int attributes, int byte13, int bits, const std::vector<int>& frames,
                     uint32_t storedCount)
{
    // A depth other than 8 or 16 gives width 0: no frames are written and the size stays 12. With
    // 16 bits, 100 frames give 212.
    const uint32_t width = bits == 8 ? 1 : (bits == 16 ? 2 : 0);
    w.tag("SMD1").u32(12 + width * static_cast<uint32_t>(frames.size()));
    w.u32(rate).u8(attributes).u8(byte13).u8(0).u8(bits).u32(storedCount);
    for (int f : frames)
    {
        if (bits == 8) w.u8(f);
        if (bits == 16) w.u16(f);
    }
    w.endChunk();
}

void writeSampleNumber(Writer& w, int number)
{
    w.tag("SNO1").u32(4).u16(0).u16(number).endChunk();
}

Bytes loopedZsf(const std::string& name, const std::vector<int>& frames, uint32_t rate, int number)
{
    Writer w;
    // The end is the index of the last frame, so 100 frames give 99. At least one frame is needed,
    // as the subtraction would wrap on an empty list.
    const auto last = static_cast<uint32_t>(frames.size() - 1);
    writeSampleHeader(w, {name, 7, 0, 0, 0, last});
    writeSampleData(w, rate, 0x00, 0, 16, frames, static_cast<uint32_t>(frames.size()));
    w.tag("SDD1").endChunk();
    w.tag("SMF1").u32(12).raw(Bytes(12, 0)).endChunk();
    writeSampleNumber(w, number);
    return w.bytes();
}

// Whole cycles let the end run on into the start without a step. A period of 4 gives 0, 16000, 0,
// -16000; the period must not be 0.
std::vector<int> sine(int period, int cycles)
{
    std::vector<int> frames(static_cast<size_t>(period * cycles));
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<int>(std::lround(16000.0 * std::sin(2.0 * 3.14159265358979323846 * static_cast<double>(i) / period)));
    return frames;
}

void writeFile(const juce::File& file, const Bytes& bytes)
{
    // A failed assertion leaves only this function, so the caller carries on with the test failed.
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
}

void writeText(const juce::File& file, const std::string& text)
{
    writeFile(file, Bytes(text.begin(), text.end()));
}

std::vector<std::string> filesUnder(const juce::File& folder)
{
    std::vector<std::string> names;
    for (const juce::File& f : folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*",
                                                     juce::File::FollowSymlinks::no))
        names.push_back(f.getRelativePathFrom(folder).toStdString() + (f.isDirectory() ? "/" : ""));
    // The search promises no order, so the names are sorted to make lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

void TemporaryHome::SetUp()
{
    const char* base = std::getenv("VORTAN_TEST_TMP");
    const juce::File parent =
        base != nullptr && *base != '\0' ? juce::File(base) : juce::File::getSpecialLocation(juce::File::tempDirectory);
    root_ = parent.getChildFile("user-samples-" + juce::String(juce::Time::currentTimeMillis()) + "-" +
                                juce::String(juce::Random::getSystemRandom().nextInt(1 << 30)));
    ASSERT_TRUE(root_.getChildFile("home").createDirectory().wasOk());
    ASSERT_TRUE(sources().createDirectory().wasOk());
    // The old value is copied before setenv replaces it, and hadHome_ tells a HOME that was unset
    // from one that was empty.
    if (const char* home = std::getenv("HOME"))
    {
        hadHome_ = true;
        previousHome_ = home;
    }
    setenv("HOME", root_.getChildFile("home").getFullPathName().toRawUTF8(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
}

void TemporaryHome::TearDown()
{
    if (hadHome_)
        setenv("HOME", previousHome_.c_str(), 1);
    else
        unsetenv("HOME");
    root_.deleteRecursively();
}

juce::File TemporaryHome::userSamples() const
{
    return root_.getChildFile("home").getChildFile("Documents/ZORV/VORTAN/UserSamples");
}

} // namespace zorv::vortan::user_sample_test
