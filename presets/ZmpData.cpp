/*
 * Turns the bytes of a ZMP and its ZSF files into a UserMultisample by walking tagged chunks from
 * the front. readZmp runs walkZmp twice, first with a callback that does nothing, then with one
 * that fills a zone from each entry, asks the ZsfSource for the named file and hands its bytes to
 * readZsf. listZsfNames uses the same walk, so both see the same entries. The ZMP walk reports the
 * first chunk it cannot accept, while readZsf just stops there. Numbers wider than a byte are
 * stored high byte first.
 */
#include "presets/ZmpData.h"

#include "engine/params/ByteFields.h"

#include <algorithm>
#include <cstring>

namespace zorv::vortan::zmp
{

namespace
{
// Chunk and header sizes count the four tag bytes, so a walk can add them to its position as they
// are.
constexpr uint64_t kZmpHeaderBytes = 26;
constexpr uint64_t kEntryBytes = 18;
constexpr uint64_t kEntryChunkHeaderBytes = 8;
constexpr uint64_t kNoteChunkBytes = 12;
constexpr uint64_t kZsfHeaderBytes = 40;
constexpr uint64_t kDataHeaderBytes = 20;
constexpr uint64_t kSampleNumberChunkBytes = 12;
constexpr uint64_t kTagBytes = 4;

// The caller must have checked that four bytes are left.
bool tagIs(const uint8_t* chunk, const char* tag)
{
    return std::memcmp(chunk, tag, kTagBytes) == 0;
}

bool beginsWith(Bytes bytes, const char* tag)
{
    return bytes.size() >= kTagBytes && tagIs(bytes.data(), tag);
}

// The name points into the walked bytes, so it must be used while they live. Without a header the
// count stays 0 and an entry chunk yields no entries.
struct ZmpHeader
{
    const uint8_t* name = nullptr; // 16 characters; null without a header
    uint8_t flag = 0;
    uint64_t count = 0;
};

/** Walks a ZMP's chunks and hands `entry` each of the first entry chunk's count entries,
    once that chunk has been checked whole. False at the first chunk that is not accepted:
    an unknown tag, a second entry chunk (its entries would run past the header's count),
    or a chunk or entry block that runs past its chunk or the bytes. */
template <typename Entry>
bool walkZmp(Bytes bytes, ZmpHeader& header, Entry&& entry)
{
    if (bytes.size() > static_cast<uint64_t>(kMaxFileBytes)) return false;
    uint64_t pos = 0;
    if (beginsWith(bytes, "MSP1"))
    {
        if (bytes.size() < kZmpHeaderBytes) return false;
        header.name = bytes.data() + 8;
        header.count = bytes[24];
        header.flag = bytes[25] & 1;
        pos = kZmpHeaderBytes;
    }
    bool entriesSeen = false;
    while (pos < bytes.size())
    {
        const uint64_t remaining = bytes.size() - pos;
        if (remaining < kTagBytes) return false;
        const uint8_t* chunk = bytes.data() + pos;
        uint64_t length = 0;
        if (tagIs(chunk, "RLP1") || tagIs(chunk, "RLP2") || tagIs(chunk, "RLP3"))
        {
            if (remaining < kEntryChunkHeaderBytes) return false;
            // Added in 64 bits, so a stored length of 0xFFFFFFFF cannot wrap round and pass the
            // check below.
            length = kEntryChunkHeaderBytes + uint64_t{readU32BE(chunk, 4)};
            if (length > remaining) return false;
            if (tagIs(chunk, "RLP1"))
            {
                if (entriesSeen) return false;
                entriesSeen = true;
                // A count of 3 needs 8 + 18 * 3 = 62 bytes. A longer chunk is accepted, and what
                // follows its entries is stepped over.
                if (kEntryChunkHeaderBytes + kEntryBytes * header.count > length) return false;
                for (uint64_t i = 0; i < header.count; ++i)
                    entry(chunk + kEntryChunkHeaderBytes + kEntryBytes * i);
            }
        }
        else if (tagIs(chunk, "MNO1"))
        {
            length = kNoteChunkBytes;
            if (length > remaining) return false;
        }
        else
        {
            return false;
        }
        pos += length;
    }
    return true;
}

enum class EntryKind
{
    Skipped,
    Internal,
    File
};

// A skipped zone must match all 12 name bytes, an internal one only the first 8, whatever the last
// four hold.
EntryKind kindOf(const uint8_t* entry)
{
    if (std::memcmp(entry + 6, "SKIPPEDSAMPL", 12) == 0) return EntryKind::Skipped;
    if (std::memcmp(entry + 6, "INTERNAL", 8) == 0) return EntryKind::Internal;
    return EntryKind::File;
}

// Drops NUL characters wherever they stand instead of ending at the first, so "AB", NUL, "C" gives
// "ABC". Blanks stay.
std::string zsfNameOf(const uint8_t* entry)
{
    std::string name;
    for (int i = 6; i < 18; ++i)
        if (entry[i] != 0) name.push_back(static_cast<char>(entry[i]));
    return name;
}

Sampling::UserSample zeroedSample()
{
    Sampling::UserSample s;
    s.rootKey = 0;
    s.topKey = 0;
    s.pan = 0;
    s.forward = 0;
    s.bitsPerSample = 0;
    s.sampleRate = 0;
    return s;
}

void writeZone(Sampling::UserSample& s, const uint8_t* entry)
{
    // The top bit of the root key is masked off, so 0xBC gives key 60; the other signed fields
    // take their byte unmasked.
    s.rootKey = static_cast<int8_t>(entry[0] & 0x7F);
    s.topKey = static_cast<int8_t>(entry[1]);
    s.fineTune = static_cast<int8_t>(entry[2]);
    s.levelOffset = static_cast<int8_t>(entry[3]);
    s.pan = entry[4];
    s.zoneExtra = entry[5];
    std::fill(std::begin(s.reserved), std::end(s.reserved), uint8_t{0});
}

/** The header fields a data chunk (with or without frames) shares. */
void readDataHeader(Sampling::UserSample& s, const uint8_t* chunk)
{
    s.sampleRate = readU32BE(chunk, 8);
    // The three attribute bits are stored inverted: 0x80 gives loopOn 0 with forward and flags
    // both 1.
    const uint8_t attributes = chunk[12];
    s.loopOn = (attributes & 0x80) == 0 ? 1 : 0;
    s.forward = (attributes & 0x40) == 0 ? 1 : 0;
    s.flags = (attributes & 0x20) == 0 ? 1 : 0;
    s.loopTune = static_cast<int8_t>(chunk[13]);
    s.bitsPerSample = chunk[15];
}

/** Reads a data chunk's frames; false when the reading of the file ends here. The frames
    taken are those the bytes hold, at most the stored count (any other bit depth than 8
    is counted as 16-bit frames, kept zero). */
bool readFrames(Sampling::UserSample& s, const uint8_t* chunk, uint64_t remaining, uint64_t& length)
{
    const uint64_t stored = readU32BE(chunk, 16);
    const int bits = chunk[15];
    const uint64_t width = bits == 8 ? 1 : 2;
    // The caller has checked that the 20 header bytes are there, so the subtraction cannot wrap.
    // With 120 bytes remaining and a stored count of 500, 100 frames are taken at 8 bits and 50 at
    // 16.
    const uint64_t held = std::min(stored, (remaining - kDataHeaderBytes) / width);
    s.pcm.assign(static_cast<size_t>(held), 0);
    s.sampleCount = static_cast<int32_t>(held);
    const uint8_t* frames = chunk + kDataHeaderBytes;
    // Scales 8-bit frames to the 16-bit range: -128 becomes -32768 and 127 becomes 32512.
    if (bits == 8)
        for (uint64_t i = 0; i < held; ++i) s.pcm[i] = static_cast<int16_t>(static_cast<int8_t>(frames[i]) * 256);
    else if (bits == 16)
        for (uint64_t i = 0; i < held; ++i) s.pcm[i] = static_cast<int16_t>(readS16BE(frames, 2 * i));
    else
        return false;
    length = kDataHeaderBytes + held * width;
    return true;
}
} // namespace

void readZsf(Bytes bytes, Sampling::UserSample& s)
{
    if (bytes.size() > static_cast<uint64_t>(kMaxFileBytes)) return;
    uint64_t pos = 0;
    if (beginsWith(bytes, "SMP1"))
    {
        if (bytes.size() < kZsfHeaderBytes) return;
        const uint8_t* h = bytes.data();
        std::memcpy(s.name, h + 8, sizeof(s.name));
        s.source = h[24];
        // A 24-bit number: the bytes 01 02 03 give 66051.
        s.start = static_cast<int32_t>((uint32_t{h[25]} << 16) | (uint32_t{h[26]} << 8) | h[27]);
        s.alternateStart = static_cast<int32_t>(readU32BE(h, 28));
        s.loopStart = static_cast<int32_t>(readU32BE(h, 32));
        s.end = static_cast<int32_t>(readU32BE(h, 36));
        pos = kZsfHeaderBytes;
    }
    // The position never passes the end, because each step is checked against the remaining bytes
    // first; otherwise this unsigned difference would wrap. Up to three trailing bytes are ignored
    // here, where walkZmp refuses them.
    while (bytes.size() - pos >= kTagBytes)
    {
        const uint64_t remaining = bytes.size() - pos;
        const uint8_t* chunk = bytes.data() + pos;
        uint64_t length = 0;
        if (tagIs(chunk, "SMD1") || tagIs(chunk, "SPD1"))
        {
            if (remaining < kDataHeaderBytes) return;
            readDataHeader(s, chunk);
            if (tagIs(chunk, "SPD1"))
            {
                // Parameters without frames: the count never claims frames the sample lacks.
                s.sampleCount = static_cast<int32_t>(
                    std::min<uint64_t>(readU32BE(chunk, 16), static_cast<uint64_t>(s.pcm.size())));
                length = kDataHeaderBytes;
            }
            else if (!readFrames(s, chunk, remaining, length))
            {
                return;
            }
        }
        else if (tagIs(chunk, "SDD1"))
        {
            // Only the tag is stepped over, so the next chunk is expected directly behind it.
            length = kTagBytes;
        }
        else if (tagIs(chunk, "SMF1"))
        {
            length = kDataHeaderBytes;
        }
        else if (tagIs(chunk, "SNO1"))
        {
            length = kSampleNumberChunkBytes;
            // The number is read only when the chunk is whole; a short one falls through to the
            // length check below, which ends the reading.
            if (length <= remaining) s.sampleNumber = static_cast<int16_t>(readU16BE(chunk, 10));
        }
        else
        {
            return;
        }
        if (length > remaining) return;
        pos += length;
    }
}

bool readZmp(Bytes bytes, const ZsfSource& zsf, UserMultisample& out)
{
    // Check the whole walk first, so a ZMP that fails reads no ZSF file.
    ZmpHeader header;
    // This walk also fills the header whose count is used below. On failure `out` has not been
    // touched yet.
    if (!walkZmp(bytes, header, [](const uint8_t*) {})) return false;

    out.samples.clear();
    out.samples.reserve(static_cast<size_t>(header.count));
    size_t read = 0;
    int64_t budget = kMaxMultisampleBytes;
    // The result can be ignored, since the same bytes have just passed the same walk.
    walkZmp(bytes, header, [&](const uint8_t* entry) {
        out.samples.push_back(zeroedSample());
        // `read` moves on only after a file was read, so samples with a file are packed at the
        // front and a zone without one leaves its slot to the next entry. One sample is pushed per
        // entry, so the index stays in range.
        Sampling::UserSample& s = out.samples[read];
        writeZone(s, entry);
        switch (kindOf(entry))
        {
            case EntryKind::Skipped: s.source = 255; return;
            case EntryKind::Internal: s.source = 0; return;
            case EntryKind::File: break;
        }
        // Calling an empty std::function would throw.
        if (!zsf) return;
        const std::optional<std::vector<uint8_t>> file = zsf(zsfNameOf(entry));
        // Four files of 64 MiB use up the budget, and a further file of one byte is then refused.
        // A refused file costs nothing, so a smaller one later may still fit.
        if (!file || static_cast<int64_t>(file->size()) > budget) return;
        budget -= static_cast<int64_t>(file->size());
        readZsf(*file, s);
        ++read;
    });
    if (header.name != nullptr)
    {
        out.flag = header.flag;
        std::memcpy(out.name, header.name, sizeof(out.name));
    }
    out.count = static_cast<int32_t>(header.count);
    return true;
}

std::vector<std::string> listZsfNames(Bytes bytes)
{
    std::vector<std::string> names;
    ZmpHeader header;
    // The result is ignored, so names gathered before a bad chunk are kept. A name used by several
    // zones is listed once for each.
    walkZmp(bytes, header, [&](const uint8_t* entry) {
        if (kindOf(entry) == EntryKind::File) names.push_back(zsfNameOf(entry));
    });
    return names;
}

} // namespace zorv::vortan::zmp
