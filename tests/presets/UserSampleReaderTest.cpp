// The ZMP and ZSF readers on bytes: what each field becomes, which chunk walks are read,
// and hostile bytes (cut short, oversized counts) giving errors or short reads.

#include "UserSampleFiles.h"
#include "presets/ZmpData.h"

#include <cstring>
#include <map>
#include <utility>

namespace zorv::vortan
{
namespace
{
using namespace user_sample_test;

// Gives a 16-character name field as text without its padding. The field need not end in a NUL, so
// its length is fixed at 16. Spaces and NULs are cut from the end only; those inside the name
// stay.
std::string nameOf(const char (&name)[16])
{
    std::string text(name, 16);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

/** A ZSF source serving the given files by name. */
zmp::ZsfSource serving(const std::map<std::string, Bytes>& files, std::vector<std::string>* asked = nullptr)
{
    // The files are captured by value, so a temporary map may be passed. The list of asked names
    // is kept as a pointer and must outlive the source.
    return [files, asked](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        // Noted before the lookup, so names without a file are recorded too.
        if (asked != nullptr) asked->push_back(name);
        const auto it = files.find(name);
        // An empty optional means there is no such file, unlike an empty vector, which is a file
        // without bytes.
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
}

// The frame count should be a multiple of four, as the sine has four frames per cycle: 12 gives
// three cycles, but 6 would give only 4 frames.
Bytes smallZsf(const std::string& name, int frames)
{
    return loopedZsf(name, sine(4, frames / 4), 48000);
}

/** Every sample carries at least the frames its count claims. */
void expectCountsHeld(const UserMultisample& m)
{
    for (const auto& s : m.samples)
    {
        // Checked before the cast below, which would turn a negative count into a huge one.
        EXPECT_GE(s.sampleCount, 0);
        EXPECT_LE(static_cast<size_t>(s.sampleCount), s.pcm.size());
    }
}

// Shows how zones become samples: those with a ZSF are packed in zone order, while the list stays
// as long as the zone count.
TEST(ZmpReader, ZonesFillTheSamplesInReadOrder)
{
    struct Expected
    {
        int rootKey, topKey, source, frames;
        std::string name;
    };
    struct Case
    {
        const char* what;
        std::vector<Zone> zones;
        std::vector<Expected> samples;
    };
    const std::map<std::string, Bytes> files = {{"A.ZSF", smallZsf("Alpha", 8)}, {"C.ZSF", smallZsf("Gamma", 12)}};
    // A zone without a file gives up its slot to the next zone. In the first case zone 48 takes
    // slot 0, the skipped zone holds slot 1 only until zone 72 takes it, and slot 2 stays blank.
    // When the zone without a file is the last one nothing replaces it, so its keys stay, with
    // source 255 for a skipped zone and 0 for an internal one. A source of 7 comes from the ZSF.
    const Case cases[] = {
        {"a skipped zone in the middle",
         {{48, 59, "A.ZSF"}, {60, 71, "SKIPPEDSAMPL"}, {72, 127, "C.ZSF"}},
         {{48, 59, 7, 8, "Alpha"}, {72, 127, 7, 12, "Gamma"}, {0, 0, 0, 0, ""}}},
        {"an internal zone first", {{36, 47, "INTERNAL0001"}, {48, 127, "C.ZSF"}},
         {{48, 127, 7, 12, "Gamma"}, {0, 0, 0, 0, ""}}},
        {"a missing file", {{36, 47, "GONE.ZSF"}, {48, 127, "A.ZSF"}}, {{48, 127, 7, 8, "Alpha"}, {0, 0, 0, 0, ""}}},
        {"a skipped zone last keeps its zone and source",
         {{36, 47, "A.ZSF"}, {48, 127, "SKIPPEDSAMPL"}},
         {{36, 47, 7, 8, "Alpha"}, {48, 127, 255, 0, ""}}},
        {"an internal zone last", {{36, 47, "A.ZSF"}, {48, 127, "INTERNAL"}}, {{36, 47, 7, 8, "Alpha"}, {48, 127, 0, 0, ""}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UserMultisample m;
        ASSERT_TRUE(zmp::readZmp(canonicalZmp("Keys", c.zones), serving(files), m));
        EXPECT_EQ(nameOf(m.name), "Keys");
        EXPECT_EQ(m.flag, 1);
        // The count is that of the zones, including those without frames.
        EXPECT_EQ(m.count, static_cast<int>(c.zones.size()));
        ASSERT_EQ(m.samples.size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i)
        {
            const auto& s = m.samples[i];
            const Expected& e = c.samples[i];
            EXPECT_EQ(s.rootKey, e.rootKey) << i;
            EXPECT_EQ(s.topKey, e.topKey) << i;
            EXPECT_EQ(s.source, e.source) << i;
            EXPECT_EQ(s.sampleCount, e.frames) << i;
            EXPECT_EQ(nameOf(s.name), e.name) << i;
        }
    }
}

// Gives every field its own value, so two swapped fields or a wrong sign would show.
TEST(ZmpReader, SampleFieldsComeFromTheirBytes)
{
    Writer w;
    // 0xFFFFFFFE is read as a signed number and must come out as -2.
    writeSampleHeader(w, {"Bright", 9, 0x123456, 0xFFFFFFFE, 100, 200});
    // Byte 0xF6 is signed too and becomes a loop tune of -10.
    writeSampleData(w, 32000, 0x40, 0xF6, 16, {0x1234, -1}, 2);
    writeSampleNumber(w, 0xBEEF);
    // The first two of the four further bytes are signed: 0xF0 gives -16 and 0x81 gives -127. The
    // other two, 0x20 and 0x05, are taken as they are.
    Zone zone{0x7F, 90, "S.ZSF", {0xF0, 0x81, 0x20, 0x05}};
    UserMultisample m;
    ASSERT_TRUE(zmp::readZmp(canonicalZmp("Keys", {zone}), serving({{"S.ZSF", w.bytes()}}), m));
    const auto& s = m.samples.at(0);
    EXPECT_EQ(s.rootKey, 0x7F) << "bit 7 of the root key is cleared";
    EXPECT_EQ(s.topKey, 90);
    EXPECT_EQ(s.fineTune, -16);
    EXPECT_EQ(s.levelOffset, -127);
    EXPECT_EQ(s.pan, 0x20);
    EXPECT_EQ(s.zoneExtra, 0x05);
    for (uint8_t b : s.reserved) EXPECT_EQ(b, 0);
    EXPECT_EQ(nameOf(s.name), "Bright");
    EXPECT_EQ(s.source, 9);
    EXPECT_EQ(s.start, 0x123456);
    EXPECT_EQ(s.alternateStart, -2);
    EXPECT_EQ(s.loopStart, 100);
    EXPECT_EQ(s.end, 200);
    EXPECT_EQ(s.sampleRate, 32000u);
    EXPECT_EQ(s.loopTune, -10);
    EXPECT_EQ(s.bitsPerSample, 16);
    // 0xBEEF is above the signed 16-bit range, so the bits are compared as unsigned.
    EXPECT_EQ(static_cast<uint16_t>(s.sampleNumber), 0xBEEF);
    EXPECT_EQ(s.pcm, (std::vector<int16_t>{0x1234, -1}));
}

// Each of the top three attribute bits turns its flag off when set: 0x80 the loop, 0x40 forward,
// 0x20 the third. The lower five bits have no effect, as 0x1F leaves the three flags at 1.
TEST(ZsfReader, AttributeBitsGiveTheThreeFlags)
{
    struct Case
    {
        int attributes, loopOn, forward, flag;
    };
    const Case cases[] = {{0x00, 1, 1, 1}, {0x80, 0, 1, 1}, {0x40, 1, 0, 1}, {0x20, 1, 1, 0}, {0xFF, 0, 0, 0}, {0x1F, 1, 1, 1}};
    for (const Case& c : cases)
    {
        Writer w;
        writeSampleData(w, 48000, c.attributes, 0, 16, {1}, 1);
        Sampling::UserSample s;
        zmp::readZsf(w.bytes(), s);
        EXPECT_EQ(s.loopOn, c.loopOn) << c.attributes;
        EXPECT_EQ(s.forward, c.forward) << c.attributes;
        EXPECT_EQ(s.flags, c.flag) << c.attributes;
    }
}

// Checks the conversion to 16-bit frames and whether the walk can go on to the next chunk
// afterwards.
TEST(ZsfReader, FramesOfEachBitDepth)
{
    struct Case
    {
        const char* what;
        int bits;
        std::vector<int> stored;
        std::vector<int16_t> frames;
        int sampleNumber; // a following SNO1 is read only after frames of a known depth
    };
    // An 8-bit frame becomes the high byte: 0x80 gives -32768, 0x7F gives 32512 and 0x01 gives
    // 256. At 12 bits the count of three is kept with silent frames, and the reading stops there,
    // so the SNO1 behind it leaves the sample number at 0.
    const Case cases[] = {
        {"8 bits are shifted up", 8, {0x80, 0x7F, 0x01, 0x00}, {-32768, 32512, 256, 0}, 5},
        {"16 bits as stored", 16, {0x1234, 0xFFFF, 0x8000}, {0x1234, -1, -32768}, 5},
        {"another depth keeps zero frames and stops", 12, {}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Writer w;
        // The announced count is passed apart from the frames, because at 12 bits three are
        // announced and none are written.
        writeSampleData(w, 48000, 0, 0, c.bits, c.stored, static_cast<uint32_t>(c.frames.size()));
        writeSampleNumber(w, 5);
        Sampling::UserSample s;
        // Set beforehand, so that 0 afterwards means no SNO1 was read.
        s.sampleNumber = 0;
        zmp::readZsf(w.bytes(), s);
        EXPECT_EQ(s.pcm, c.frames);
        EXPECT_EQ(s.sampleCount, static_cast<int>(c.frames.size()));
        EXPECT_EQ(s.sampleNumber, c.sampleNumber);
    }
}

// A ZSF is a walk over tagged chunks: which are used, which are stepped over, and what ends the
// walk. What was read before the end is kept.
TEST(ZsfReader, OtherChunksAndTheirOrder)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        int frames, sampleNumber;
        uint32_t rate;
    };
    auto build = [](auto&& write) {
        Writer w;
        write(w);
        return w.bytes();
    };
    // SPD1 has the fields of SMD1 but no frames behind them, so its rate of 11025 is taken while
    // its count of 500 must not appear as a sample count.
    const Case cases[] = {
        {"no SNO1 gives sample number 0", build([](Writer& w) { writeSampleData(w, 44100, 0, 0, 16, {1, 2}, 2); }), 2, 0,
         44100},
        {"no SMP1: the walk starts at byte 0",
         build([](Writer& w) {
             writeSampleNumber(w, 3);
             writeSampleData(w, 22050, 0, 0, 8, {1}, 1);
         }),
         1, 3, 22050},
        {"SPD1 sets the header but claims no frames",
         build([](Writer& w) { w.tag("SPD1").u32(12).u32(11025).u8(0).u8(0).u8(0).u8(16).u32(500); }), 0, 0, 11025},
        {"SDD1 and SMF1 are passed",
         build([](Writer& w) {
             // SDD1 is a bare tag without a size, while SMF1 has a size and 12 bytes. Stepping
             // over either by a wrong length would miss the SNO1 behind them.
             w.tag("SDD1");
             w.tag("SMF1").u32(12).raw(Bytes(12, 0xFF));
             writeSampleNumber(w, 8);
         }),
         0, 8, 0},
        {"an unknown tag ends the reading",
         build([](Writer& w) {
             writeSampleData(w, 8000, 0, 0, 16, {7}, 1);
             w.tag("XXXX").u32(0);
             // Never reached, so the sample number stays 0, while the frame and rate read before
             // the unknown tag are kept.
             writeSampleNumber(w, 9);
         }),
         1, 0, 8000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Sampling::UserSample s;
        // Both fields are cleared so that a value found later must come from the bytes.
        s.sampleNumber = 0;
        s.sampleRate = 0;
        zmp::readZsf(c.bytes, s);
        EXPECT_EQ(s.sampleCount, c.frames);
        EXPECT_EQ(s.pcm.size(), static_cast<size_t>(c.frames));
        EXPECT_EQ(s.sampleNumber, c.sampleNumber);
        EXPECT_EQ(s.sampleRate, c.rate);
    }
}

// Sets readZmp against listZsfNames on the same bytes. readZmp refuses the whole ZMP for one bad
// chunk, while the list still holds the names found before it.
TEST(ZmpReader, WhichChunkWalksRead)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool read;
        std::vector<std::string> listed;
    };
    const std::vector<Zone> zones = {{48, 59, "A.ZSF"}, {60, 127, "B.ZSF"}};
    auto build = [&](auto&& write) {
        Writer w;
        write(w);
        return w.bytes();
    };
    const Case cases[] = {
        {"MSP1, RLP1, RLP2, RLP3, MNO1", canonicalZmp("Keys", zones), true, {"A.ZSF", "B.ZSF"}},
        {"ending right after RLP1",
         build([&](Writer& w) {
             writeZmpHeader(w, "Keys", 2);
             // The five bytes past the entries must be stepped over by the chunk's size.
             writeZones(w, zones, 5);
         }),
         true, {"A.ZSF", "B.ZSF"}},
        {"the header alone", build([&](Writer& w) { writeZmpHeader(w, "Keys", 2); }), true, {}},
        {"no bytes at all", {}, true, {}},
        {"an unknown tag after RLP1",
         build([&](Writer& w) {
             writeZmpHeader(w, "Keys", 2);
             writeZones(w, zones);
             writeSized(w, "RLP4", 0);
         }),
         false, {"A.ZSF", "B.ZSF"}},
        {"an unknown tag before RLP1",
         build([&](Writer& w) {
             writeZmpHeader(w, "Keys", 2);
             // The walk stops here, before RLP1, so this list is empty while the case above still
             // lists both names.
             writeSized(w, "ZZZZ", 0);
             writeZones(w, zones);
         }),
         false, {}},
        {"a second RLP1 would add samples past the count",
         build([&](Writer& w) {
             writeZmpHeader(w, "Keys", 2);
             writeZones(w, zones);
             // Only the names of the first RLP1 are listed, so the second chunk ends the walk
             // without adding C.ZSF and D.ZSF.
             writeZones(w, {{1, 2, "C.ZSF"}, {3, 4, "D.ZSF"}});
         }),
         false, {"A.ZSF", "B.ZSF"}},
        {"MSP1 anywhere but at the start",
         build([&](Writer& w) {
             // RLP1 is written first, with no entries, so the header behind it is in the wrong
             // place.
             writeZones(w, {});
             writeZmpHeader(w, "Keys", 0);
         }),
         false, {}},
        {"three stray bytes at the end",
         build([&](Writer& w) {
             writeZmpHeader(w, "Keys", 2);
             writeZones(w, zones);
             // Too short for a tag of four characters. Leftover bytes are an error, although
             // ending exactly at a chunk is not.
             w.raw({'M', 'N', 'O'});
         }),
         false, {"A.ZSF", "B.ZSF"}},
        {"repeated names and NUL characters",
         build([&](Writer& w) {
             writeZmpHeader(w, "Keys", 3);
             // A NUL inside a name is dropped, so "A.Z", NUL, "SF" becomes A.ZSF. Repeated names
             // are all kept, and the skipped zone is not listed.
             writeZones(w, {{1, 2, std::string("A.Z\0SF", 6)}, {3, 4, "SKIPPEDSAMPL"}, {5, 6, "A.ZSF"}});
         }),
         true, {"A.ZSF", "A.ZSF"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> asked;
        UserMultisample m;
        // The source has no files at all, which does not make the reading fail.
        EXPECT_EQ(zmp::readZmp(c.bytes, serving({}, &asked), m), c.read);
        EXPECT_EQ(zmp::listZsfNames(c.bytes), c.listed);
        // The whole ZMP must be walked before the first ZSF is fetched, or a late error would come
        // after files were already read.
        if (!c.read) { EXPECT_TRUE(asked.empty()) << "a ZMP that fails reads no ZSF"; }
    }
}

// A ZMP without MSP1 is still read. Its name and flag keep what the caller put there, and the
// count stays 0, so the entry in RLP1 makes no sample.
TEST(ZmpReader, WithoutAHeaderNameAndFlagStay)
{
    Writer w;
    writeZones(w, {{60, 127, "A.ZSF"}});
    UserMultisample m;
    // Exactly 16 characters without a closing NUL, filling the field.
    std::memcpy(m.name, "Before          ", 16);
    m.flag = 1;
    ASSERT_TRUE(zmp::readZmp(w.bytes(), serving({{"A.ZSF", smallZsf("Alpha", 4)}}), m));
    EXPECT_EQ(nameOf(m.name), "Before");
    EXPECT_EQ(m.flag, 1);
    EXPECT_EQ(m.count, 0);
    EXPECT_TRUE(m.samples.empty());
}

// Cuts one ZMP at each field end. Only a cut between chunks may be read, because the chunks after
// it are optional; a cut inside a chunk is an error.
TEST(ZmpReader, EveryCutOfAZmpIsAnErrorOrAWholeRead)
{
    Writer w;
    writeZmpHeader(w, "Keys", 2);
    writeZones(w, {{48, 59, "A.ZSF"}, {60, 127, "B.ZSF"}});
    writeSized(w, "RLP2", 6);
    writeSized(w, "RLP3", 2);
    writeNoteChunk(w);
    const auto files = serving({{"A.ZSF", smallZsf("Alpha", 8)}, {"B.ZSF", smallZsf("Beta", 8)}});
    std::vector<size_t> cuts = w.fieldEnds();
    // No field ends at 0, so the empty file is added by hand. It counts as a whole read.
    cuts.push_back(0);
    for (const size_t cut : cuts)
    {
        const Bytes part(w.bytes().begin(), w.bytes().begin() + static_cast<std::ptrdiff_t>(cut));
        const bool atChunkEnd =
            cut == 0 || std::find(w.chunkEnds().begin(), w.chunkEnds().end(), cut) != w.chunkEnds().end();
        UserMultisample m;
        EXPECT_EQ(zmp::readZmp(part, files, m), atChunkEnd) << "cut at " << cut;
        expectCountsHeld(m);
        // However short the file, no names beyond the two real ones may appear.
        EXPECT_LE(zmp::listZsfNames(part).size(), 2u);
    }
}

// A ZSF cut short raises no error, unlike a ZMP: what was complete before the cut is used and the
// rest is left out.
TEST(ZsfReader, EveryCutOfAZsfIsAShortRead)
{
    Writer w;
    writeSampleHeader(w, {"Sine", 7, 0, 0, 0, 3});
    writeSampleData(w, 48000, 0, 0, 16, {10, 20, 30, 40}, 4);
    w.tag("SDD1").endChunk();
    w.tag("SMF1").u32(12).raw(Bytes(12, 0)).endChunk();
    writeSampleNumber(w, 5);
    // What must be known after each cut. The name appears only at 40, although its own characters
    // end at 24, because SMP1 is taken whole or not at all. The rate waits for the complete SMD1
    // header at 60. Each two bytes after that add one frame, 62 giving one and 68 giving four, and
    // the sample number needs the whole of SNO1.
    struct Case
    {
        size_t cut;
        bool named;
        uint32_t rate;
        int frames, sampleNumber;
    };
    // Field ends: SMP1 to 40, SMD1 header to 60, its frames to 68, SDD1 to 72, SMF1 to 92, SNO1 to 104.
    const Case cases[] = {
        {0, false, 0, 0, 0},       {4, false, 0, 0, 0},      {8, false, 0, 0, 0},      {24, false, 0, 0, 0},
        {25, false, 0, 0, 0},      {28, false, 0, 0, 0},     {32, false, 0, 0, 0},     {36, false, 0, 0, 0},
        {40, true, 0, 0, 0},       {44, true, 0, 0, 0},      {48, true, 0, 0, 0},      {52, true, 0, 0, 0},
        {53, true, 0, 0, 0},       {54, true, 0, 0, 0},      {55, true, 0, 0, 0},      {56, true, 0, 0, 0},
        {60, true, 48000, 0, 0},   {62, true, 48000, 1, 0},  {64, true, 48000, 2, 0},  {66, true, 48000, 3, 0},
        {68, true, 48000, 4, 0},   {72, true, 48000, 4, 0},  {76, true, 48000, 4, 0},  {80, true, 48000, 4, 0},
        {92, true, 48000, 4, 0},   {96, true, 48000, 4, 0},  {100, true, 48000, 4, 0}, {102, true, 48000, 4, 0},
        {104, true, 48000, 4, 5},
    };
    std::vector<size_t> cuts = w.fieldEnds();
    // Put at the front because the cuts are matched to the table by position.
    cuts.insert(cuts.begin(), 0);
    // Stops here if the two differ in length, as the loop would read past the table.
    ASSERT_EQ(std::size(cases), cuts.size());
    for (size_t i = 0; i < cuts.size(); ++i)
    {
        const Case& c = cases[i];
        ASSERT_EQ(c.cut, cuts[i]);
        Sampling::UserSample s;
        // Cleared so that a rate or number found later comes from the bytes.
        s.sampleRate = 0;
        s.sampleNumber = 0;
        zmp::readZsf(Bytes(w.bytes().begin(), w.bytes().begin() + static_cast<std::ptrdiff_t>(c.cut)), s);
        EXPECT_EQ(nameOf(s.name) == "Sine", c.named) << "cut at " << c.cut;
        EXPECT_EQ(s.sampleRate, c.rate) << "cut at " << c.cut;
        EXPECT_EQ(s.sampleCount, c.frames) << "cut at " << c.cut;
        EXPECT_EQ(s.pcm.size(), static_cast<size_t>(c.frames)) << "cut at " << c.cut;
        EXPECT_EQ(s.sampleNumber, c.sampleNumber) << "cut at " << c.cut;
    }
}

// The announced count is only an upper limit; the bytes that are really there decide.
TEST(ZsfReader, OversizedCountsTakeOnlyTheFramesHeld)
{
    struct Case
    {
        const char* what;
        const char* tag;
        int bits;
        uint32_t stored;
        size_t dataBytes;
        int frames;
    };
    // At 16 bits, 2^31 frames need 2^32 bytes, which is 0 in 32-bit arithmetic, so the limit has
    // to come from the bytes left. Five bytes hold two whole frames and the odd byte is dropped.
    // The unknown depth is counted at two bytes a frame, so four bytes give two.
    const Case cases[] = {
        {"2^32 - 1 frames of 16 bits in 60 bytes", "SMD1", 16, 0xFFFFFFFFu, 0, 0},
        {"2^32 - 1 frames of 8 bits in three bytes", "SMD1", 8, 0xFFFFFFFFu, 3, 3},
        {"2^31 frames of 16 bits in five bytes", "SMD1", 16, 0x80000000u, 5, 2},
        {"2^32 - 1 frames of another depth in four bytes", "SMD1", 12, 0xFFFFFFFFu, 4, 2},
        {"2^32 - 1 frames announced without frames", "SPD1", 16, 0xFFFFFFFFu, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Writer w;
        writeSampleHeader(w, {});
        // Written field by field so that count and data can disagree. The size after the tag is 0
        // and the frames are still read, so the reader does not go by it.
        w.tag(c.tag).u32(0).u32(48000).u8(0).u8(0).u8(0).u8(c.bits).u32(c.stored).raw(Bytes(c.dataBytes, 0x11));
        Sampling::UserSample s;
        zmp::readZsf(w.bytes(), s);
        EXPECT_EQ(s.sampleCount, c.frames);
        EXPECT_EQ(s.pcm.size(), static_cast<size_t>(c.frames));
    }
}

// In a ZMP a size or count that does not fit is an error, not something to shorten. No samples and
// no names may come out of it.
TEST(ZmpReader, OversizedSizesAndCountsAreErrors)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    auto build = [](auto&& write) {
        Writer w;
        write(w);
        return w.bytes();
    };
    Bytes huge = canonicalZmp("Keys", {});
    // One byte above the limit.
    huge.resize(static_cast<size_t>(zmp::kMaxFileBytes) + 1, 0);
    const Case cases[] = {
        {"255 entries in a chunk that holds one",
         build([](Writer& w) {
             // The header claims 255 zones but RLP1 holds one entry. Even that entry is not
             // listed, so the chunk is measured against the count first.
             writeZmpHeader(w, "Keys", 255);
             writeZones(w, {{60, 127, "A.ZSF"}});
         })},
        {"an entry chunk claiming 2^32 - 1 bytes",
         build([](Writer& w) {
             writeZmpHeader(w, "Keys", 1);
             w.tag("RLP1").u32(0xFFFFFFFFu).raw(Bytes(18, 0));
         })},
        {"a size that wraps to zero in 32 bits",
         build([](Writer& w) {
             writeZmpHeader(w, "Keys", 0);
             // With the 8 bytes of tag and size this is 2^32, which wraps to 0 in 32 bits: the
             // walk would stay on this chunk for ever.
             w.tag("RLP2").u32(0xFFFFFFF8u).raw(Bytes(8, 0));
         })},
        {"a size that wraps to four in 32 bits",
         build([](Writer& w) {
             writeZmpHeader(w, "Keys", 0);
             // This size plus 8 wraps to 4, which would send the walk back into the middle of the
             // chunk.
             w.tag("RLP3").u32(0xFFFFFFFCu).raw(Bytes(8, 0));
         })},
        {"a header cut inside its count", build([](Writer& w) { w.tag("MSP1").u32(18).chars("Keys", 16); })},
        {"a file above 64 MiB", std::move(huge)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UserMultisample m;
        EXPECT_FALSE(zmp::readZmp(c.bytes, serving({}), m));
        EXPECT_TRUE(m.samples.empty());
        EXPECT_TRUE(zmp::listZsfNames(c.bytes).empty());
    }
}

} // namespace
} // namespace zorv::vortan
