#pragma once

// The read-only tables that describe the wave memory: per sample bank a table of
// multisample entries, sample zones, sample headers and (for some banks) drum samples,
// and the address decoding that turns a header's stored addresses into sample-word
// indexes. All multi-byte fields of these tables are little-endian. The table
// contents are made by the content generator (tools/content) together with the wave
// data files, and compiled into the engine as constant data.

#include "engine/params/ByteFields.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zorv::vortan
{

inline constexpr int kSampleBankCount = 11; // 0 internal, 1 user, 2..10 expansion boards
inline constexpr int kUserSampleBank = 1;
inline constexpr int kSampleNameLength = 16;

/** Sample-word span of one expansion set; the internal set spans two of them. */
inline constexpr uint32_t kSampleSetWindowWords = 0xAA0000;
inline constexpr uint32_t kUpperWindowWordOffset = 0xAA0000;

/** Where a bank's set lies in the wave memory and how many entries each of its tables has. */
struct SampleBankInfo
{
    uint32_t byteOffset;
    int multisamples;
    int zones;
    int headers;
    int drumSamples;
};

inline constexpr std::array<SampleBankInfo, kSampleBankCount> kSampleBanks = {{
    {0, 425, 3435, 3848, 413},
    {0, 1000, 0, 0, 0}, // user multisamples live in the engine root, not in these tables
    {0x2A80000, 32, 432, 432, 0},
    {0x3FC0000, 39, 593, 597, 0},
    {0x5500000, 275, 30800, 1323, 1324},
    {0x6A40000, 202, 681, 817, 454},
    {0x7F80000, 158, 1542, 1352, 56},
    {0x94C0000, 113, 1563, 805, 37},
    {0xAA00000, 80, 724, 630, 35},
    {0xBF40000, 4, 104, 96, 0},
    {0xD480000, 78, 821, 859, 240},
}};

/** Bank info, or all zero for a bank outside 0..10 (no entries at all). */
constexpr SampleBankInfo sampleBankInfo(int bank) noexcept
{
    return bank >= 0 && bank < kSampleBankCount ? kSampleBanks[static_cast<size_t>(bank)] : SampleBankInfo{};
}

/** True for the banks whose tables are carried here (0 and 2..10). */
constexpr bool hasSampleTables(int bank) noexcept
{
    return bank >= 0 && bank < kSampleBankCount && bank != kUserSampleBank;
}

/** A 16-character blank-padded name field. */
inline std::string_view nameField(const uint8_t* bytes) noexcept
{
    return {reinterpret_cast<const char*>(bytes), static_cast<size_t>(kSampleNameLength)};
}

inline void writeNameField(uint8_t* bytes, std::string_view name) noexcept
{
    for (size_t i = 0; i < static_cast<size_t>(kSampleNameLength); ++i)
        bytes[i] = static_cast<uint8_t>(i < name.size() ? name[i] : ' ');
}

// ---- address decoding ------------------------------------------------------------

/** The six address fields of a sample header, in stored order. */
enum class SampleAddress : uint8_t
{
    Start,
    AlternateStart,
    LoopStart,
    End,
    ReverseStart,
    ReverseEnd,
};
inline constexpr int kSampleAddressCount = 6;

/** Decodes a stored address field with the flags word of its header (the stored start
    address). Result: sample-word index relative to the start of the sample set. */
constexpr uint32_t decodeSampleAddress(uint32_t stored, uint32_t flagsWord) noexcept
{
    uint32_t a = stored;
    if ((a & 0xFFFFFFu) < 0x800000u)
        a &= 0x7FFFFFu;
    else
    {
        switch ((flagsWord >> 21) & 3u)
        {
        case 0:
            a = (a & 0x1FFFFFu) + 0x800000u;
            break;
        case 1:
            a = (a & 0x7FFFFu) + 0xA00000u;
            break;
        case 2:
            a = (a & 0x1FFFFu) + 0xA80000u;
            break;
        default:
            a &= 0x7FFFFFu;
            break;
        }
    }
    if ((flagsWord & (1u << 24)) != 0) a += kUpperWindowWordOffset;
    return a;
}

/** The stored form of a plain sample-word index below 0x800000 (lower window, no region bits). */
inline constexpr uint32_t kMaxPlainAddress = 0x7FFFFF;

/** Rate pitch offset of a sample rate: 1536 x log2(rate / 48000), truncated toward zero. */
inline int16_t ratePitchForRate(double sampleRate) noexcept
{
    if (!(sampleRate > 0.0)) return 0;
    const double pitch = std::trunc(1536.0 * std::log2(sampleRate / 48000.0));
    return static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, pitch)));
}

// ---- records ----------------------------------------------------------------------

/** One sample header (28 bytes). */
struct SampleHeader
{
    static constexpr size_t kSize = 28;
    std::array<uint8_t, kSize> bytes{};

    static constexpr uint8_t kNoAlternateStart = 1u << 2;
    static constexpr uint8_t kThreePoint = 1u << 4;
    static constexpr uint8_t kStoredReversed = 1u << 5;
    static constexpr uint8_t kLoopOff = 1u << 7;

    constexpr int ratePitch() const noexcept { return readS16LE(bytes.data(), 0); }
    constexpr int loopTune() const noexcept { return readS8(bytes.data(), 2); }
    constexpr uint8_t flags() const noexcept { return bytes[3]; }
    constexpr bool noAlternateStart() const noexcept { return (flags() & kNoAlternateStart) != 0; }
    constexpr bool threePoint() const noexcept { return (flags() & kThreePoint) != 0; }
    constexpr bool storedReversed() const noexcept { return (flags() & kStoredReversed) != 0; }
    constexpr bool loopOff() const noexcept { return (flags() & kLoopOff) != 0; }
    constexpr uint32_t flagsWord() const noexcept { return readU32LE(bytes.data(), 4); }
    constexpr uint32_t storedAddress(SampleAddress which) const noexcept
    {
        return readU32LE(bytes.data(), 4 + 4 * static_cast<size_t>(which));
    }
    constexpr uint32_t address(SampleAddress which) const noexcept
    {
        return decodeSampleAddress(storedAddress(which), flagsWord());
    }

    constexpr void setRatePitch(int value) noexcept { writeU16LE(bytes.data(), 0, value); }
    constexpr void setLoopTune(int cents) noexcept { writeU8(bytes.data(), 2, cents); }
    constexpr void setFlags(uint8_t value) noexcept { bytes[3] = value; }
    constexpr void setStoredAddress(SampleAddress which, uint32_t stored) noexcept
    {
        writeU32LE(bytes.data(), 4 + 4 * static_cast<size_t>(which), stored);
    }
};

/** One multisample entry (20 bytes). */
struct MultisampleEntry
{
    static constexpr size_t kSize = 20;
    std::array<uint8_t, kSize> bytes{};

    static constexpr uint8_t kNoAlternateStart = 1u << 0;

    constexpr int firstZone() const noexcept { return readU16LE(bytes.data(), 0); }
    constexpr int zoneCount() const noexcept { return bytes[2]; }
    constexpr uint8_t flags() const noexcept { return bytes[3]; }
    constexpr bool noAlternateStart() const noexcept { return (flags() & kNoAlternateStart) != 0; }
    std::string_view name() const noexcept { return nameField(bytes.data() + 4); }

    constexpr void setFirstZone(int zone) noexcept { writeU16LE(bytes.data(), 0, zone); }
    constexpr void setZoneCount(int count) noexcept { writeU8(bytes.data(), 2, count); }
    constexpr void setFlags(uint8_t value) noexcept { bytes[3] = value; }
    void setName(std::string_view name) noexcept { writeNameField(bytes.data() + 4, name); }
};

/** One sample zone (10 bytes). */
struct SampleZone
{
    static constexpr size_t kSize = 10;
    std::array<uint8_t, kSize> bytes{};

    static constexpr uint8_t kInternalSource = 1u << 7;

    constexpr int sampleIndex() const noexcept { return readS16LE(bytes.data(), 0); }
    constexpr uint8_t source() const noexcept { return bytes[2]; }
    constexpr bool internalSource() const noexcept { return (source() & kInternalSource) != 0; }
    constexpr int topKey() const noexcept { return readS8(bytes.data(), 3); }
    constexpr int rootKey() const noexcept { return readS8(bytes.data(), 4); }
    constexpr int fineTune() const noexcept { return readS8(bytes.data(), 5); }
    constexpr int levelOffset() const noexcept { return readS8(bytes.data(), 6); }
    constexpr int pan() const noexcept { return bytes[7] & 0x7F; }
    constexpr int exclusiveGroup() const noexcept { return bytes[8]; }
    constexpr int decayOffset() const noexcept { return readS8(bytes.data(), 9); }

    constexpr void setSampleIndex(int index) noexcept { writeU16LE(bytes.data(), 0, index); }
    constexpr void setSource(uint8_t value) noexcept { bytes[2] = value; }
    constexpr void setTopKey(int key) noexcept { writeU8(bytes.data(), 3, key); }
    constexpr void setRootKey(int key) noexcept { writeU8(bytes.data(), 4, key); }
    constexpr void setFineTune(int cents) noexcept { writeU8(bytes.data(), 5, cents); }
    constexpr void setLevelOffset(int value) noexcept { writeU8(bytes.data(), 6, value); }
    constexpr void setPan(int value) noexcept { writeU8(bytes.data(), 7, value); }
    constexpr void setExclusiveGroup(int group) noexcept { writeU8(bytes.data(), 8, group); }
    constexpr void setDecayOffset(int value) noexcept { writeU8(bytes.data(), 9, value); }
};

/** One drum-sample entry (20 bytes). Byte 2 is a source byte like that of a zone: with
    bit 7 set the sample index names a header of the internal table, played from the
    internal set (how the expansion banks borrow internal drum samples). */
struct DrumSampleEntry
{
    static constexpr size_t kSize = 20;
    std::array<uint8_t, kSize> bytes{};

    static constexpr uint8_t kInternalSource = 1u << 7;

    constexpr int sampleIndex() const noexcept { return readS16LE(bytes.data(), 0); }
    constexpr uint8_t source() const noexcept { return bytes[2]; }
    constexpr bool internalSource() const noexcept { return (source() & kInternalSource) != 0; }
    std::string_view name() const noexcept { return nameField(bytes.data() + 4); }

    constexpr void setSampleIndex(int index) noexcept { writeU16LE(bytes.data(), 0, index); }
    constexpr void setSource(uint8_t value) noexcept { bytes[2] = value; }
    void setName(std::string_view name) noexcept { writeNameField(bytes.data() + 4, name); }
};

static_assert(sizeof(SampleHeader) == SampleHeader::kSize);
static_assert(sizeof(MultisampleEntry) == MultisampleEntry::kSize);
static_assert(sizeof(SampleZone) == SampleZone::kSize);
static_assert(sizeof(DrumSampleEntry) == DrumSampleEntry::kSize);

// ---- the tables -------------------------------------------------------------------

/** The raw tables of one bank: entry n of a table starts at n x record size. */
struct SampleBankTables
{
    const uint8_t* multisamples;
    const uint8_t* zones;
    const uint8_t* headers;
    const uint8_t* drumSamples;
};

/** The compiled tables (made by the content generator), indexed by sample bank; the
    entry of bank 1 is empty. */
extern const std::array<SampleBankTables, kSampleBankCount> kSampleBankTables;

/** The tables in use. Tests may point them at tables of their own; nothing else changes
    them. Passing null restores the compiled tables. */
const std::array<SampleBankTables, kSampleBankCount>& sampleBankTables() noexcept;
void setSampleBankTablesForTest(const std::array<SampleBankTables, kSampleBankCount>* tables) noexcept;

// Record lookups. Each answers nothing (std::nullopt) for a bank without tables or an
// index outside the bank's table; nothing is read beyond a table.
std::optional<MultisampleEntry> multisampleEntry(int bank, int index) noexcept;
std::optional<SampleZone> sampleZone(int bank, int zoneIndex) noexcept;
std::optional<SampleHeader> sampleHeader(int bank, int index) noexcept;
std::optional<DrumSampleEntry> drumSampleEntry(int bank, int index) noexcept;

/** The first zone of a multisample (in table order, among the zones that exist) whose
    sample index is not negative and whose top key is at least the note; -1 when none. */
int findZoneIndex(int bank, int multisample, int note) noexcept;

/** The header a zone or drum sample plays and the sample set its addresses count from. */
struct SampleSource
{
    SampleHeader header;
    int headerBank; // the table the header came from (0 for internal sources)
    int headerIndex;
    uint32_t setWordOffset; // start of the sample set in sample words from the wave memory start
};

/** Zone of bank `bank` to its header: source bit 7 names the internal table and set. */
std::optional<SampleSource> zoneSource(int bank, const SampleZone& zone) noexcept;

/** Drum sample of a bank with drum samples (0, 4..8, 10) to its header. */
std::optional<SampleSource> drumSampleSource(int bank, int number) noexcept;

/** The decoded addresses of a header, in sample words from the start of its set. */
struct SampleAddresses
{
    uint32_t start, alternateStart, loopStart, end, reverseStart, reverseEnd;
};
SampleAddresses decodeAddresses(const SampleHeader& header) noexcept;

/** True when every word that playing the source can read (each decoded address, the
    two words after a forward address and the two before a reverse one) lies inside a
    wave memory of `waveWords` sample words. A voice start checks this before it plays. */
bool sourceFitsWaveMemory(const SampleSource& source, size_t waveWords) noexcept;

// ---- names ------------------------------------------------------------------------

/** The 16 stored characters of a multisample or drum-sample name (blanks kept); empty
    for an entry that does not exist. */
std::string_view storedMultisampleName(int bank, int index) noexcept;
std::string_view storedDrumSampleName(int bank, int index) noexcept;

/** The bank titles shown by the multisample chooser, indexed by sample bank: 0 "ROM",
    1 "RAM", 2..10 the expansion boards 01..09 (id, a blank, the product title). */
inline constexpr std::array<std::string_view, kSampleBankCount> SampleBankNames = {
    "ROM",
    "RAM",
    "OPB-PCM01 Concert Keys",
    "OPB-PCM02 Orchestral Colours",
    "OPB-PCM03 Drum Arsenal",
    "OPB-PCM04 Synth Legends",
    "OPB-PCM05 Vintage Keys",
    "OPB-PCM06/07 World & Ambient",
    "OPB-PCM06/07 World & Ambient",
    "OPB-PCM08 Stage Grand",
    "OPB-PCM09 Dance Floor",
};

/** `SampleBankNames` entry of a bank; empty text for a bank outside 0..10. */
std::string_view sampleBankName(int bank) noexcept;

} // namespace zorv::vortan
