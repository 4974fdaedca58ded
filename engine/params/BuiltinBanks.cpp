/*
 * Answers lookups of built-in programs, combinations, kits, patterns, names and attributes by
 * returning pointers into one linked, read-only blob. The constructor turns the blob's directory
 * into section views. Fixed-size tables are then read through entry(), while records inside the
 * bank images take two steps: an offset table gives the position of a bank chunk, and recordAt()
 * checks that chunk's header before it steps to the record. The find functions map the shared
 * bank, kit and pattern numbers onto these lookups, and ActiveSetBankSource puts the current bank
 * set in front of them. Nothing is copied, so a returned pointer is valid as long as the storage
 * behind it.
 */
#include "engine/params/BuiltinBanks.h"

#include "engine/params/ByteFields.h"
#include "engine/params/ParameterMemory.h"
#include "engine/params/ValueText.h"

#include <cstring>

// The blob made by the bank generator, linked in from the generated source.
extern "C" const uint8_t vortan_builtin_bank_blob[];
// Marks one past the last byte of the blob; its distance from the start symbol is the size that
// every later bounds check rests on.
extern "C" const uint8_t vortan_builtin_bank_blob_end[];

namespace zorv::vortan
{

namespace
{
// Labels are padded with blanks to five characters, so code that shows or joins them can count on
// a fixed width.
constexpr std::array<const char*, kProgramBankCount> kProgramBankLabels = {
    "INT-A", "INT-B", "INT-C", "INT-D", "INT-E", "G    ", "g(1) ", "g(2) ", "g(3) ",
    "g(4) ", "g(5) ", "g(6) ", "g(7) ", "g(8) ", "g(9) ", "g(d) ", "OPB-A", "OPB-B",
    "OPB-C", "OPB-D", "OPB-E", "OPB-F", "OPB-G", "OPB-H", "OPB-I"};
constexpr std::array<const char*, kCombinationBankCount> kCombinationBankLabels = {
    "INT-A", "INT-B", "INT-C", "INT-D", "INT-E", "OPB-A", "OPB-B",
    "OPB-C", "OPB-D", "OPB-E", "OPB-F", "OPB-G", "OPB-H", "OPB-I"};

// One row per expansion set. A first number of -1 goes with a count of 0 and means that the set
// adds no numbers of that kind. The kit runs join without gaps from 16 to 69 and the pattern runs
// from 205 to 306, so a changed count shifts the first number of every later run.
struct SetNumbers
{
    int firstKit, kits, kitBank, firstPattern, patterns, patternBank;
};
// Expansion sets 1 .. 9 (index 0 unused).
constexpr std::array<SetNumbers, 10> kSetNumbers = {{
    {-1, 0, -1, -1, 0, -1},
    {-1, 0, 0, -1, 0, -1},  // OPB-A: kits for nothing but its own image
    {-1, 0, 0, 205, 16, 1}, // OPB-B
    {16, 16, 1, -1, 0, -1}, // OPB-C
    {32, 16, 1, 221, 16, 1},
    {48, 2, 1, 237, 16, 1},
    {50, 1, 1, 253, 16, 1},
    {51, 7, 2, 269, 16, 2}, // OPB-G
    {-1, 0, -1, 285, 6, 1}, // OPB-H
    {58, 12, 1, 291, 16, 1},
}};

// Start of each run in the offset table section, counted in 4-byte entries: 25 program banks from
// 0, 14 combination banks from 25, ten kit sources from 39 and ten pattern sources from 49, 59 in
// all. The order has to match the one the blob was generated with.
constexpr int kProgramOffsetFirst = 0;
constexpr int kCombinationOffsetFirst = 25;
constexpr int kDrumKitOffsetFirst = 39;
constexpr int kPatternOffsetFirst = 49;

// Gives null for set 0 as well as for numbers out of range, because the factory set has no row;
// callers that accept set 0 handle it before they ask.
const SetNumbers* setNumbers(int set) noexcept
{
    return set >= 1 && set <= kExpansionSetCount ? &kSetNumbers[static_cast<size_t>(set)] : nullptr;
}
} // namespace

std::string_view programBankLabel(int bank) noexcept
{
    return bank >= 0 && bank < kProgramBankCount ? kProgramBankLabels[static_cast<size_t>(bank)] : "";
}

std::string_view combinationBankLabel(int bank) noexcept
{
    return bank >= 0 && bank < kCombinationBankCount ? kCombinationBankLabels[static_cast<size_t>(bank)] : "";
}

int firstKitNumberOfSet(int set) noexcept
{
    const auto* s = setNumbers(set);
    return s != nullptr ? s->firstKit : -1;
}
int kitCountOfSet(int set) noexcept
{
    const auto* s = setNumbers(set);
    return s != nullptr ? s->kits : 0;
}
int firstPatternNumberOfSet(int set) noexcept
{
    const auto* s = setNumbers(set);
    return s != nullptr ? s->firstPattern : -1;
}
int patternCountOfSet(int set) noexcept
{
    const auto* s = setNumbers(set);
    return s != nullptr ? s->patterns : 0;
}
// The factory set reads bank 0 without a table row; -1 stands both for an unknown set and for a
// set without a kit bank.
int drumKitBankOfSet(int set) noexcept
{
    if (set == 0) return 0;
    const auto* s = setNumbers(set);
    return s != nullptr ? s->kitBank : -1;
}
int patternBankOfSet(int set) noexcept
{
    if (set == 0) return 0;
    const auto* s = setNumbers(set);
    return s != nullptr ? s->patternBank : -1;
}

// BuiltinBanks ---------------------------------------------------------------------------------

namespace
{
/** The name entries of the arpeggio patterns 5 .. 306 that value type 18 shows: the names
    of the factory image's user patterns and of the expansion patterns, "P" + the number + ":"
    before the 16 name characters. */
const char* builtinPatternNameEntry(int number)
{
    using Entry = std::array<char, kPresetNameEntrySize>;
    // Filled on the first call and kept for the rest of the run, so the returned pointers stay
    // valid. Initialisation of a local static is thread-safe, and later calls just read the table.
    static const std::array<Entry, kLastPatternNumber + 1> entries = []
    {
        std::array<Entry, kLastPatternNumber + 1> table{};
        const BuiltinBanks& banks = BuiltinBanks::instance();
        for (int n = kPresetPatternCount; n <= kLastPatternNumber; ++n)
        {
            // Numbers 5 to 204 are user patterns and take their names from the factory image, not
            // from the active bank set; 205 to 306 come from the expansion images. Number 205, for
            // example, is the first pattern of set 2.
            const uint8_t* record = n < kPresetPatternCount + kUserPatternCount
                                        ? banks.findFactoryUserPattern(n - kPresetPatternCount)
                                        : banks.findArpeggioPattern(n);
            // A missing record leaves its entry zeroed, and the test of the first character at the
            // end turns that into null.
            if (record == nullptr) continue;
            Entry& e = table[static_cast<size_t>(n)];
            // "Pnnn:" then the 16-character name; n is 5..306, three digits.
            e[0] = 'P';
            e[1] = static_cast<char>('0' + n / 100);
            e[2] = static_cast<char>('0' + n / 10 % 10);
            e[3] = static_cast<char>('0' + n % 10);
            e[4] = ':';
            // Five prefix characters and 16 name characters fill 21 of the 22 bytes. The last byte
            // keeps its zero, which ends the text for readers that expect a C string.
            std::memcpy(e.data() + 5, record, 16);
        }
        return table;
    }();
    if (number < kPresetPatternCount || number > kLastPatternNumber) return nullptr;
    const Entry& e = entries[static_cast<size_t>(number)];
    return e[0] != 0 ? e.data() : nullptr;
}
} // namespace

// Both statics are set up once, on the first call, and the banks come first. Until something calls
// this function, the pattern name source is not installed.
const BuiltinBanks& BuiltinBanks::instance()
{
    static const BuiltinBanks banks(
        vortan_builtin_bank_blob,
        static_cast<size_t>(vortan_builtin_bank_blob_end - vortan_builtin_bank_blob));
    // The built-in banks name the patterns that value type 18 shows.
    static const bool namesInstalled = (setPatternNameSource(&builtinPatternNameEntry), true);
    (void)namesInstalled;
    return banks;
}

// Keeps views into the blob instead of copying it, so the blob must outlive the object. The magic
// and the section count are checked before the directory is read; a blob with another number of
// sections is refused, since the sections are found by position alone.
BuiltinBanks::BuiltinBanks(const uint8_t* blob, size_t size) noexcept
{
    constexpr size_t count = static_cast<size_t>(BuiltinSection::Count);
    // With 16 sections the directory ends at 8 + 8 x 16 = 136. The sums are done in 64 bits
    // because an offset and a length of 32 bits each could wrap in a 32-bit sum and pass the size
    // test.
    const uint64_t directoryEnd = kBuiltinDirectoryOffset + 8 * uint64_t{count};
    if (blob == nullptr || size < directoryEnd || readU32BE(blob, 0) != kBuiltinBlobMagic ||
        readU32BE(blob, 4) != count)
        return;
    for (size_t s = 0; s < count; ++s)
    {
        const uint64_t offset = readU32BE(blob, kBuiltinDirectoryOffset + 8 * s);
        const uint64_t length = readU32BE(blob, kBuiltinDirectoryOffset + 8 * s + 4);
        if (offset < directoryEnd || offset + length > size) return;
        sections_[s] = {blob + offset, static_cast<size_t>(length)};
    }
    valid_ = true;
}

// Common bounds check for the tables of fixed-size entries. The whole entry has to fit: index 127
// of a table of 540-byte programs needs 128 x 540 = 69,120 bytes. An absent section has a null
// pointer and gives null for any index.
const uint8_t* BuiltinBanks::entry(BuiltinSection s, size_t index, size_t entrySize) const noexcept
{
    const Span span = section(s);
    if (span.data == nullptr || (uint64_t{index} + 1) * entrySize > span.size) return nullptr;
    return span.data + index * entrySize;
}

// The offset in the image table counts from the start of the image data, not from the start of the
// blob. The size is cleared first, so each failing path reports 0 along with null.
const uint8_t* BuiltinBanks::image(int i, size_t& size) const noexcept
{
    size = 0;
    if (i < 0 || i >= kBuiltinImageCount) return nullptr;
    const uint8_t* row = entry(BuiltinSection::ImageTable, static_cast<size_t>(i), 8);
    if (row == nullptr) return nullptr;
    const uint64_t offset = readU32BE(row, 0);
    const uint64_t length = readU32BE(row, 4);
    if (offset + length > imageDataSize()) return nullptr;
    size = static_cast<size_t>(length);
    return imageData() + offset;
}

namespace
{
// Entries are stored as signed values, so the bytes FF FF FF FF read back as -1, the same answer
// as for an index outside the table. Callers need to test for just one kind of absence.
int32_t offsetEntry(const uint8_t* table, size_t tableSize, int index) noexcept
{
    if (table == nullptr || index < 0 || (static_cast<size_t>(index) + 1) * 4 > tableSize) return -1;
    return static_cast<int32_t>(readU32BE(table, 4 * static_cast<size_t>(index)));
}
} // namespace

int32_t BuiltinBanks::programBankOffset(int bank) const noexcept
{
    if (bank < 0 || bank >= kProgramBankCount) return -1;
    const Span t = section(BuiltinSection::OffsetTables);
    return offsetEntry(t.data, t.size, kProgramOffsetFirst + bank);
}

int32_t BuiltinBanks::combinationBankOffset(int bank) const noexcept
{
    if (bank < 0 || bank >= kCombinationBankCount) return -1;
    const Span t = section(BuiltinSection::OffsetTables);
    return offsetEntry(t.data, t.size, kCombinationOffsetFirst + bank);
}

int32_t BuiltinBanks::drumKitSource(int set) const noexcept
{
    if (set < 0 || set >= kBuiltinImageCount) return -1;
    const Span t = section(BuiltinSection::OffsetTables);
    return offsetEntry(t.data, t.size, kDrumKitOffsetFirst + set);
}

int32_t BuiltinBanks::patternSource(int set) const noexcept
{
    if (set < 0 || set >= kBuiltinImageCount) return -1;
    const Span t = section(BuiltinSection::OffsetTables);
    return offsetEntry(t.data, t.size, kPatternOffsetFirst + set);
}

// A chunk begins with a 12-byte header, the record count at +0 and the element size at +4, and the
// records follow it. With offset 1000, n = 2 and 540-byte records, the record starts at 1000 + 12
// + 2 x 540 = 2092 and must end by 2632.
const uint8_t* BuiltinBanks::recordAt(int32_t offset, int n, size_t elementSize) const noexcept
{
    const Span data = section(BuiltinSection::Images);
    if (offset < 0 || n < 0 || data.data == nullptr) return nullptr;
    const uint64_t at = static_cast<uint64_t>(offset);
    // The header must lie inside the data before its count and element size are read. Comparing
    // the element size then keeps an offset that leads to another kind of chunk from being read as
    // this kind of record.
    if (at + 12 > data.size) return nullptr;
    if (static_cast<uint64_t>(n) >= readU32BE(data.data, at) || readU32BE(data.data, at + 4) != elementSize)
        return nullptr;
    const uint64_t record = at + 12 + static_cast<uint64_t>(n) * elementSize;
    if (record + elementSize > data.size) return nullptr;
    return data.data + record;
}

const uint8_t* BuiltinBanks::getBuiltinProgram(int bank, int number) const noexcept
{
    if (number < 0 || number >= kRecordsPerBank) return nullptr;
    if (bank == kGmCapitalBank)
        return entry(BuiltinSection::GmCapital, static_cast<size_t>(number), kProgramRecordSize);
    if (bank >= kGmFirstVariationBank && bank <= kGmLastVariationBank)
    {
        // Bank 6 is variation 0 of a program. If program p has 3 variations starting at record 10,
        // bank 8 gives v = 2 and record 12, while banks 9 to 14 fall back to the capital program,
        // so a missing variation still gives a playable record.
        const int v = bank - kGmFirstVariationBank;
        if (v < gmVariationCount(number))
            return entry(BuiltinSection::GmVariations, static_cast<size_t>(gmFirstVariation(number) + v),
                         kProgramRecordSize);
        return entry(BuiltinSection::GmCapital, static_cast<size_t>(number), kProgramRecordSize);
    }
    if (bank == kGmDrumBank)
    {
        // Maps 128 program numbers onto nine drum records. Numbers 0 to 23 go in eights to records
        // 0 to 2, 24 alone gives 3, and 25 to 31 give 4, as the extra 1 starts at 25. From 32 the
        // eights go on with record 5, up to 56 to 63 with record 8; 64 and above would give 9 or
        // more and use record 0.
        int index = number / 8 + (number >= 25 ? 1 : 0);
        if (index > 8) index = 0;
        return entry(BuiltinSection::GmDrumPrograms, static_cast<size_t>(index), kProgramRecordSize);
    }
    return nullptr;
}

const uint8_t* BuiltinBanks::imageProgram(int bank, int number) const noexcept
{
    return recordAt(programBankOffset(bank), number, kProgramRecordSize);
}

const uint8_t* BuiltinBanks::imageCombination(int bank, int number) const noexcept
{
    return recordAt(combinationBankOffset(bank), number, kCombinationRecordSize);
}

const uint8_t* BuiltinBanks::imageDrumKit(int set, int k) const noexcept
{
    return recordAt(drumKitSource(set), k, kDrumKitRecordSize);
}

const uint8_t* BuiltinBanks::imagePattern(int set, int k) const noexcept
{
    return recordAt(patternSource(set), k, kArpeggioPatternRecordSize);
}

const uint8_t* BuiltinBanks::gmKit(int i) const noexcept
{
    if (i < 0 || i >= kGmKitCount) return nullptr;
    return entry(BuiltinSection::GmKits, static_cast<size_t>(i), kDrumKitRecordSize);
}

// The highest count accepted is 9, one for each variation bank 6 to 14. Rejecting a bad count here
// means that a variation index built from the first record and a v below the count stays within
// the 128 records.
int BuiltinBanks::gmVariationCount(int program) const noexcept
{
    if (program < 0 || program >= kRecordsPerBank) return 0;
    const uint8_t* b = entry(BuiltinSection::GmVariationCounts, static_cast<size_t>(program), 1);
    const uint8_t* f = entry(BuiltinSection::GmFirstVariation, static_cast<size_t>(program), 1);
    if (b == nullptr || f == nullptr) return 0;
    const int count = static_cast<int8_t>(*b);
    const int first = static_cast<int8_t>(*f);
    // A count that would reach past the variation records counts as none.
    if (count < 0 || count > 9 || first < 0 || first + count > kGmVariationRecordCount) return 0;
    return count;
}

int BuiltinBanks::gmFirstVariation(int program) const noexcept
{
    // A count above 0 proves that the first-variation byte exists and is in range, so the next
    // line can dereference the entry without a null check. A result of 0 is ambiguous: it is also
    // a valid first record, so check the count first.
    if (gmVariationCount(program) == 0) return 0;
    return static_cast<int8_t>(*entry(BuiltinSection::GmFirstVariation, static_cast<size_t>(program), 1));
}

// Name tables hold 128 entries per bank, with a place for every bank number: bank 16, number 5 is
// entry 16 x 128 + 5 = 2053. The cast relies on PresetNameEntry being a plain 22-byte array, which
// has no alignment needs.
const PresetNameEntry* BuiltinBanks::programNameEntry(int bank, int number) const noexcept
{
    if (bank < 0 || bank >= kProgramBankCount || number < 0 || number >= kRecordsPerBank) return nullptr;
    return reinterpret_cast<const PresetNameEntry*>(
        entry(BuiltinSection::ProgramNames, static_cast<size_t>(bank * kRecordsPerBank + number),
              kPresetNameEntrySize));
}

const PresetNameEntry* BuiltinBanks::combinationNameEntry(int bank, int number) const noexcept
{
    if (bank < 0 || bank >= kCombinationBankCount || number < 0 || number >= kRecordsPerBank) return nullptr;
    return reinterpret_cast<const PresetNameEntry*>(
        entry(BuiltinSection::CombinationNames, static_cast<size_t>(bank * kRecordsPerBank + number),
              kPresetNameEntrySize));
}

const uint8_t* BuiltinBanks::drumKitName(int kitNumber) const noexcept
{
    if (kitNumber < 0 || kitNumber >= kDrumKitNumberCount) return nullptr;
    return entry(BuiltinSection::DrumKitNames, static_cast<size_t>(kitNumber), kDrumKitNameEntrySize);
}

namespace
{
/** Index of the first entry of a sample bank in a name section built from `counts`. */
int firstEntryOf(const std::array<int, 11>& counts, int bank) noexcept
{
    // Banks with a count of 0 take no room in the section, so summing the earlier counts gives the
    // position. Multisample bank 3 starts at 425 + 0 + 32 = 457.
    int first = 0;
    for (int b = 0; b < bank; ++b) first += counts[static_cast<size_t>(b)];
    return first;
}
} // namespace

// The index is checked against its own bank's count, because one that is too large would otherwise
// land on a name of the next bank. The returned pointer skips the 4 bytes before the name, which
// is 16 characters without a terminator.
const uint8_t* BuiltinBanks::multisampleName(int sampleBank, int index) const noexcept
{
    if (sampleBank < 0 || sampleBank > 10 || index < 0 ||
        index >= kMultisampleNameCounts[static_cast<size_t>(sampleBank)])
        return nullptr;
    const uint8_t* e = entry(BuiltinSection::MultisampleNames,
                             static_cast<size_t>(firstEntryOf(kMultisampleNameCounts, sampleBank) + index),
                             kSampleNameEntrySize);
    return e != nullptr ? e + 4 : nullptr;
}

const uint8_t* BuiltinBanks::drumSampleName(int sampleBank, int index) const noexcept
{
    if (sampleBank < 0 || sampleBank > 10 || index < 0 ||
        index >= kDrumSampleNameCounts[static_cast<size_t>(sampleBank)])
        return nullptr;
    const uint8_t* e = entry(BuiltinSection::DrumSampleNames,
                             static_cast<size_t>(firstEntryOf(kDrumSampleNameCounts, sampleBank) + index),
                             kSampleNameEntrySize);
    return e != nullptr ? e + 4 : nullptr;
}

AttributeRecord BuiltinBanks::attributes(int mode, int bank, int number) const noexcept
{
    AttributeRecord out{};
    if (number < 0 || number >= kRecordsPerBank) return out;
    int row = -1;
    BuiltinSection s = BuiltinSection::ProgramAttributes;
    if (mode == 1)
    {
        // Attribute rows are packed, so the row is the position in the bank list and not the bank
        // number: program bank 15 is row 5, and its number 3 is entry 5 x 128 + 3 = 643. Bank 4 is
        // in neither list and gives the zeroed record, as does an unknown mode.
        for (size_t r = 0; r < kProgramAttributeBanks.size(); ++r)
            if (kProgramAttributeBanks[r] == bank) row = static_cast<int>(r);
    }
    else if (mode == 0)
    {
        s = BuiltinSection::CombinationAttributes;
        for (size_t r = 0; r < kCombinationAttributeBanks.size(); ++r)
            if (kCombinationAttributeBanks[r] == bank) row = static_cast<int>(r);
    }
    if (row < 0) return out;
    const uint8_t* e = entry(s, static_cast<size_t>(row * kRecordsPerBank + number), kAttributeFieldCount);
    if (e == nullptr) return out;
    for (size_t f = 0; f < out.size(); ++f)
    {
        // Values outside their key's range read as "not set".
        const int v = static_cast<int8_t>(e[f]);
        // The field at index 6 accepts 0 to 4, the other six accept 0 to 2.
        out[f] = v >= 0 && v <= (f == 6 ? 4 : 2) ? v : 0;
    }
    return out;
}

// Banks 0 to 4 give null here although imageProgram() accepts them, because their contents belong
// to a bank set; a caller that wants the factory version asks imageProgram() directly.
const uint8_t* BuiltinBanks::findProgramRecord(int bank, int number) const
{
    if (bank >= kGmCapitalBank && bank <= kGmDrumBank) return getBuiltinProgram(bank, number);
    if (bank >= kFirstExpansionProgramBank && bank < kProgramBankCount) return imageProgram(bank, number);
    return nullptr;
}

const uint8_t* BuiltinBanks::findDrumKit(int kitNumber) const
{
    if (kitNumber >= kFirstGmKitNumber && kitNumber < kDrumKitNumberCount)
        return gmKit(kitNumber - kFirstGmKitNumber);
    // Searches the sets for the run that holds the number and passes on the position within it:
    // kit 53 lies in set 7, which starts at 51, and becomes kit 2 of that image. Numbers 0 to 15
    // match no run and give null.
    for (int set = 1; set <= kExpansionSetCount; ++set)
    {
        const int first = firstKitNumberOfSet(set);
        if (first >= 0 && kitNumber >= first && kitNumber < first + kitCountOfSet(set))
            return imageDrumKit(set, kitNumber - first);
    }
    return nullptr;
}

const uint8_t* BuiltinBanks::findArpeggioPattern(int patternNumber) const
{
    for (int set = 1; set <= kExpansionSetCount; ++set)
    {
        const int first = firstPatternNumberOfSet(set);
        if (first >= 0 && patternNumber >= first && patternNumber < first + patternCountOfSet(set))
            return imagePattern(set, patternNumber - first);
    }
    return nullptr;
}

const uint8_t* BuiltinBanks::findFactoryUserPattern(int k) const
{
    return imagePattern(0, k);
}

// ActiveSetBankSource ----------------------------------------------------------------------------

const uint8_t* ActiveSetBankSource::findProgramRecord(int bank, int number) const
{
    // Checked before either source is asked, since the bank set's arrays are indexed directly and
    // have no bounds check of their own.
    if (number < 0 || number >= kRecordsPerBank) return nullptr;
    if (bank >= 0 && bank < kBanksPerSet) return set_->programs[bank][number];
    return builtins_->findProgramRecord(bank, number);
}

const uint8_t* ActiveSetBankSource::findDrumKit(int kitNumber) const
{
    if (kitNumber >= 0 && kitNumber < kDrumKitsPerSet) return set_->drumKits[kitNumber];
    return builtins_->findDrumKit(kitNumber);
}

// Numbers 5 to 204 map to user patterns 0 to 199 of the active set. Lower numbers, negative ones
// included, give null, but a number above 306 gets the factory image's first user pattern, so null
// does not cover every number out of range.
const uint8_t* ActiveSetBankSource::findArpeggioPattern(int patternNumber) const
{
    if (patternNumber >= kPresetPatternCount && patternNumber < kPresetPatternCount + kUserPatternCount)
        return set_->patterns[patternNumber - kPresetPatternCount];
    if (patternNumber < kPresetPatternCount) return nullptr;
    if (patternNumber > kLastPatternNumber) return builtins_->findFactoryUserPattern(0);
    return builtins_->findArpeggioPattern(patternNumber);
}

// Bypasses the active set on purpose of the interface: the result is the factory image's pattern
// even where the set holds a different one under the same k.
const uint8_t* ActiveSetBankSource::findFactoryUserPattern(int k) const
{
    return builtins_->findFactoryUserPattern(k);
}

} // namespace zorv::vortan
