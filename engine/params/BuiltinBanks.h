#pragma once

// The read-only banks that ship with the instrument: ten bank images in PCG form (image 0 the
// factory set, images 1 .. 9 the expansion sets "OPB-A" .. "OPB-I"), the General MIDI banks,
// variations, drum programs and kits, the name tables and the preset attributes. All of it is
// made at build time by the bank generator (tools/banks) as one blob with a small directory
// of sections; BuiltinBanks checks the directory once and answers every lookup with bounds
// checks, so a damaged blob gives missing records, never a read outside it.

#include "engine/params/BankSource.h"
#include "engine/params/ParameterMemory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorv::vortan
{

// Numbering used across the parameter model ---------------------------------------------------

inline constexpr int kProgramBankCount = 25;        // 0 .. 24
inline constexpr int kCombinationBankCount = 14;    // 0 .. 13
inline constexpr int kLastUserCombinationBank = 17; // 14 .. 17 are the user banks
inline constexpr int kGmCapitalBank = 5;
inline constexpr int kGmFirstVariationBank = 6;
inline constexpr int kGmLastVariationBank = 14;
inline constexpr int kGmDrumBank = 15;
inline constexpr int kFirstExpansionProgramBank = 16;
inline constexpr int kFirstExpansionCombinationBank = 5;
inline constexpr int kExpansionSetCount = 9;
inline constexpr int kBuiltinImageCount = 10;
inline constexpr int kDrumKitNumberCount = 79; // 0 .. 78
inline constexpr int kFirstGmKitNumber = 70;
inline constexpr int kGmKitCount = 9;
inline constexpr int kGmDrumProgramCount = 9;
inline constexpr int kGmVariationRecordCount = 128;
inline constexpr int kPresetPatternCount = 5; // pattern numbers 0 .. 4 carry no data
inline constexpr int kLastPatternNumber = 306;
inline constexpr size_t kFactoryImageSize = 705960;

inline constexpr size_t kPresetNameEntrySize = 22;
inline constexpr size_t kDrumKitNameEntrySize = 18;
inline constexpr size_t kSampleNameEntrySize = 20; // the last 16 bytes are the name
inline constexpr size_t kBankLabelSize = 6;
inline constexpr int kAttributeFieldCount = 7;

/** Multisample name counts of sample banks 0 .. 10 (bank 1, the user slots, has no table). */
inline constexpr std::array<int, 11> kMultisampleNameCounts = {425, 0, 32, 39, 275, 202, 158, 113, 80, 4, 78};
/** Drum-sample name counts of sample banks 0 .. 10. */
inline constexpr std::array<int, 11> kDrumSampleNameCounts = {413, 0, 0, 0, 1324, 454, 56, 37, 35, 0, 240};

/** Program banks that have an attribute row, in row order; combination rows likewise. */
inline constexpr std::array<int, 15> kProgramAttributeBanks = {0,  1,  2,  3,  5,  15, 16, 17,
                                                               18, 19, 20, 21, 22, 23, 24};
inline constexpr std::array<int, 13> kCombinationAttributeBanks = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// The generated blob ------------------------------------------------------------------------------

/** Sections of the blob, in directory order. */
enum class BuiltinSection : uint32_t
{
    Images = 0,            // the ten bank images back to back ("the image data")
    ImageTable,            // 10 x (offset, size) of each image inside Images, u32 BE
    OffsetTables,          // 25 program, 14 combination, 10 drum-kit, 10 pattern offsets, s32 BE
    GmCapital,             // 128 program records
    GmVariations,          // 128 program records
    GmVariationCounts,     // 128 signed bytes
    GmFirstVariation,      // 128 signed bytes
    GmDrumPrograms,        // 9 program records
    GmKits,                // 9 drum kits
    ProgramNames,          // 25 x 128 PresetNameEntry
    CombinationNames,      // 14 x 128 PresetNameEntry
    DrumKitNames,          // 79 x 18 bytes
    MultisampleNames,      // banks 0, 2 .. 10 back to back, 20-byte entries
    DrumSampleNames,       // banks 0, 4 .. 8, 10 back to back, 20-byte entries
    ProgramAttributes,     // 15 rows x 128 x 7 signed bytes
    CombinationAttributes, // 13 rows x 128 x 7 signed bytes
    Count,
};

inline constexpr uint32_t kBuiltinBlobMagic = 0x56424E4B; // "VBNK"
inline constexpr size_t kBuiltinDirectoryOffset = 8;      // magic, section count, then (offset, size) pairs

/** Entries of the offset tables section. */
inline constexpr int kOffsetTableEntries = 25 + 14 + 10 + 10;

// Name entries ------------------------------------------------------------------------------------

/** A factory preset's name entry: 16 blank-padded characters, the 17th character of a name
    that begins with an asterisk (else 0), 0, bank-select MSB, LSB, the preset number and the
    category. */
struct PresetNameEntry
{
    std::array<uint8_t, kPresetNameEntrySize> bytes{};

    std::string_view name() const noexcept
    {
        return {reinterpret_cast<const char*>(bytes.data()), bytes[16] != 0 ? size_t{17} : size_t{16}};
    }
    int bankSelectMsb() const noexcept { return bytes[18]; }
    int bankSelectLsb() const noexcept { return bytes[19]; }
    int number() const noexcept { return bytes[20]; }
    int category() const noexcept { return bytes[21]; }
};
static_assert(sizeof(PresetNameEntry) == kPresetNameEntrySize);

using AttributeRecord = std::array<int32_t, kAttributeFieldCount>;

/** The 5-character label of a program bank 0 .. 24 ("INT-A", "G    ", "g(1) ", "OPB-A", ...);
    empty outside. */
std::string_view programBankLabel(int bank) noexcept;
/** The label of a combination bank 0 .. 13; empty outside. */
std::string_view combinationBankLabel(int bank) noexcept;

// The built-in banks --------------------------------------------------------------------------------

class BuiltinBanks final : public IBankSource
{
public:
    /** The banks compiled into the program. */
    static const BuiltinBanks& instance();

    /** A view of a blob made by the bank generator; an invalid blob gives empty banks. */
    BuiltinBanks(const uint8_t* blob, size_t size) noexcept;

    bool isValid() const noexcept { return valid_; }

    /** Image i (0 .. 9) as stored, or an empty view. */
    const uint8_t* image(int i, size_t& size) const noexcept;
    /** All ten images back to back: the base of the offset tables. */
    const uint8_t* imageData() const noexcept { return section(BuiltinSection::Images).data; }
    size_t imageDataSize() const noexcept { return section(BuiltinSection::Images).size; }

    /** The offset tables: -1 where a bank has no data. */
    int32_t programBankOffset(int bank) const noexcept;     // 0 .. 24
    int32_t combinationBankOffset(int bank) const noexcept; // 0 .. 13
    int32_t drumKitSource(int set) const noexcept;          // 0 factory, 1 .. 9 expansion sets
    int32_t patternSource(int set) const noexcept;

    /** Record n of the bank chunk whose count field lies at `offset` in the image data, or
        null when the offset is -1, n is beyond the chunk's count, the element size is not
        `elementSize` or the record would reach past the image data. */
    const uint8_t* recordAt(int32_t offset, int n, size_t elementSize) const noexcept;

    /** The program record of a General MIDI bank 5 .. 15, or null. */
    const uint8_t* getBuiltinProgram(int bank, int number) const noexcept;
    /** Program n of an expansion program bank 16 .. 24 or of a factory bank 0 .. 4. */
    const uint8_t* imageProgram(int bank, int number) const noexcept;
    /** Combination n of a combination bank 0 .. 13 as the images hold it (4 has none). */
    const uint8_t* imageCombination(int bank, int number) const noexcept;
    /** Kit k of an image's drum-kit bank (set 0 the factory image), or null. */
    const uint8_t* imageDrumKit(int set, int k) const noexcept;
    /** Pattern k of an image's arpeggio bank, or null. */
    const uint8_t* imagePattern(int set, int k) const noexcept;
    /** General MIDI kit 0 .. 8 ("STANDARD" .. "SFX"). */
    const uint8_t* gmKit(int i) const noexcept;

    int gmVariationCount(int program) const noexcept;
    int gmFirstVariation(int program) const noexcept;

    /** Name entry of a program bank 0 .. 24 or a combination bank 0 .. 13, or null. */
    const PresetNameEntry* programNameEntry(int bank, int number) const noexcept;
    const PresetNameEntry* combinationNameEntry(int bank, int number) const noexcept;
    /** The 16 name characters of a drum-kit number 0 .. 78, or null. */
    const uint8_t* drumKitName(int kitNumber) const noexcept;
    /** The 16 name characters of a multisample / drum sample of a sample bank, or null. */
    const uint8_t* multisampleName(int sampleBank, int index) const noexcept;
    const uint8_t* drumSampleName(int sampleBank, int index) const noexcept;

    /** The characters of a built-in preset (mode 0 combination, 1 program; banks in the
        engine's numbering); all zero for a bank without a row. */
    AttributeRecord attributes(int mode, int bank, int number) const noexcept;

    // IBankSource: the built-in numbers only (program banks 5 .. 24, kits 16 .. 78,
    // patterns 205 .. 306, the factory image's user patterns).
    const uint8_t* findProgramRecord(int bank, int number) const override;
    const uint8_t* findDrumKit(int kitNumber) const override;
    const uint8_t* findArpeggioPattern(int patternNumber) const override;
    const uint8_t* findFactoryUserPattern(int k) const override;

private:
    struct Span
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
    };
    Span section(BuiltinSection s) const noexcept { return sections_[static_cast<size_t>(s)]; }
    const uint8_t* entry(BuiltinSection s, size_t index, size_t entrySize) const noexcept;

    std::array<Span, static_cast<size_t>(BuiltinSection::Count)> sections_{};
    bool valid_ = false;
};

/** Where the drum-kit and pattern numbers of the expansion sets start: kit numbers 16 .. 69
    and pattern numbers 205 .. 306 by expansion set (1 .. 9); -1 where a set has none. */
int firstKitNumberOfSet(int set) noexcept;
int kitCountOfSet(int set) noexcept;
int firstPatternNumberOfSet(int set) noexcept;
int patternCountOfSet(int set) noexcept;
/** The image drum-kit bank and arpeggio bank that a set's numbers read. */
int drumKitBankOfSet(int set) noexcept;
int patternBankOfSet(int set) noexcept;

/** A bank source that answers banks 0 .. 4, kits 0 .. 15 and patterns 5 .. 204 from one bank
    set and hands every other number to the built-in banks. */
class ActiveSetBankSource final : public IBankSource
{
public:
    ActiveSetBankSource(const BankSet& set, const IBankSource& builtins) noexcept
        : set_(&set), builtins_(&builtins)
    {
    }
    void setBankSet(const BankSet& set) noexcept { set_ = &set; }

    const uint8_t* findProgramRecord(int bank, int number) const override;
    const uint8_t* findDrumKit(int kitNumber) const override;
    const uint8_t* findArpeggioPattern(int patternNumber) const override;
    const uint8_t* findFactoryUserPattern(int k) const override;

private:
    const BankSet* set_;
    const IBankSource* builtins_;
};

} // namespace zorv::vortan
