/*
 * Joins the per-range entry arrays into one pointer table indexed by type number and answers
 * lookups by scanning the descriptors of one type. getEntry checks the type against the table
 * size, and rowsOf turns a missing or empty entry into an empty range, so the searches find
 * nothing instead of reading past the data. Range, default, step and text lookups go through
 * findByDspIndex, column and bit lookups through findByColumn. Both take the first match, so table
 * order decides when two rows share an index or a column.
 */
#include "effects/framework/EffectCatalogue.h"

#include "effects/framework/EffectParamBlock.h"
#include "effects/framework/EffectValueText.h"

#include <charconv>
#include <iterator>

namespace zorv::vortan::effect
{

namespace
{

using EntryTable = std::array<const EffectTypeEntry*, kEffectTypeCount>;

/** The per-range entries collected in ascending type order: the position in the
    table is the type number. Built at compile time from the addresses of the range
    arrays, so the table is complete before any code runs and never changes. */
constexpr EntryTable collectEntries()
{
    EntryTable table{};
    std::size_t next = 0;
    // next runs on from call to call, so the order of the add calls fixes the type numbers.
    // Swapping two calls would still pass the size check below but put entries under the wrong
    // types.
    const auto add = [&](const EffectTypeEntry* first, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) table[next++] = first + i;
    };
    add(kEffectTypes000to029, std::size(kEffectTypes000to029));
    add(kEffectTypes030to040, std::size(kEffectTypes030to040));
    add(kEffectTypes041to057, std::size(kEffectTypes041to057));
    add(kEffectTypes058to065, std::size(kEffectTypes058to065));
    add(kEffectTypes066to077, std::size(kEffectTypes066to077));
    add(kEffectTypes078to089, std::size(kEffectTypes078to089));
    add(kEffectTypes090to102, std::size(kEffectTypes090to102));
    return table;
}

// Compares only the sum of the lengths; a smaller sum would leave null pointers at the end of the
// table.
static_assert(std::size(kEffectTypes000to029) + std::size(kEffectTypes030to040) +
                      std::size(kEffectTypes041to057) + std::size(kEffectTypes058to065) +
                      std::size(kEffectTypes066to077) + std::size(kEffectTypes078to089) +
                      std::size(kEffectTypes090to102) ==
                  kEffectTypeCount,
              "the ranges must cover every effect type once");

constinit const EntryTable kEntries = collectEntries();

/** The descriptors of a type as a range; empty past the end. */
struct Rows
{
    const EffectParamDescriptor* first = nullptr;
    const EffectParamDescriptor* last = nullptr;
    const EffectParamDescriptor* begin() const { return first; }
    const EffectParamDescriptor* end() const { return last; }
};

Rows rowsOf(uint64_t effectType)
{
    // A type without rows gives two null pointers, so a range-for over the result runs zero times.
    const EffectTypeEntry* entry = EffectCatalogue::getEntry(effectType);
    if (entry == nullptr || entry->params == nullptr || entry->count <= 0) return {};
    return {entry->params, entry->params + entry->count};
}

} // namespace

const EffectTypeEntry* EffectCatalogue::getEntry(uint64_t effectType)
{
    return effectType < kEntries.size() ? kEntries[effectType] : nullptr;
}

std::string EffectCatalogue::getTypeName(uint64_t effectType)
{
    if (const EffectTypeEntry* entry = getEntry(effectType)) return entry->name;
    // A 64-bit number has at most 20 decimal digits, so 24 characters suffice. to_chars writes no
    // terminating zero, which is why the string is built from a pointer pair; type 103 gives "103
    // : N/A".
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), effectType);
    return std::string(digits, result.ptr) + " : N/A";
}

uint64_t EffectCatalogue::getParamCount(uint64_t effectType)
{
    const EffectTypeEntry* entry = getEntry(effectType);
    return entry != nullptr && entry->count > 0 ? static_cast<uint64_t>(entry->count) : 0;
}

const EffectParamDescriptor* EffectCatalogue::findByDspIndex(uint64_t effectType, uint64_t dspIndex)
{
    for (const EffectParamDescriptor& d : rowsOf(effectType))
        if (d.dspIndex == dspIndex) return &d;
    return nullptr;
}

const EffectParamDescriptor* EffectCatalogue::findByColumn(uint64_t effectType, uint64_t column)
{
    for (const EffectParamDescriptor& d : rowsOf(effectType))
        if (d.column == column) return &d;
    return nullptr;
}

uint8_t EffectCatalogue::dspIndexOfColumn(uint64_t effectType, uint64_t column, bool& found, bool& hasDsp)
{
    const EffectParamDescriptor* d = findByColumn(effectType, column);
    found = d != nullptr;
    hasDsp = d != nullptr && d->dspIndex != kNoDspIndex;
    // A row that drives nothing returns its 255 unchanged, so a caller has to test hasDsp before
    // using the index.
    return d != nullptr ? d->dspIndex : 0;
}

int32_t EffectCatalogue::getMin(uint64_t effectType, uint64_t dspIndex)
{
    const EffectParamDescriptor* d = findByDspIndex(effectType, dspIndex);
    return d != nullptr ? d->minimum : 0;
}

int32_t EffectCatalogue::getMax(uint64_t effectType, uint64_t dspIndex)
{
    const EffectParamDescriptor* d = findByDspIndex(effectType, dspIndex);
    return d != nullptr ? d->maximum : 0;
}

int32_t EffectCatalogue::getDefault(uint64_t effectType, uint64_t dspIndex)
{
    const EffectParamDescriptor* d = findByDspIndex(effectType, dspIndex);
    return d != nullptr ? d->defaultValue : 0;
}

int64_t EffectCatalogue::getSteps(uint64_t effectType, uint64_t dspIndex)
{
    const EffectParamDescriptor* d = findByDspIndex(effectType, dspIndex);
    // Widened to 64 bits before the subtraction so that a very wide range cannot overflow; 0 to
    // 127 gives 128 steps.
    return d != nullptr ? int64_t{d->maximum} - int64_t{d->minimum} + 1 : 0;
}

std::string EffectCatalogue::getValueText(uint64_t effectType, uint64_t dspIndex, int32_t value)
{
    const EffectParamDescriptor* d = findByDspIndex(effectType, dspIndex);
    if (d == nullptr) return "N/A";
    return formatEffectValue(static_cast<float>(value), static_cast<uint32_t>(d->displayKind));
}

DspIndexList EffectCatalogue::dspIndicesByColumn(uint64_t effectType)
{
    DspIndexList list;
    const uint64_t count = getParamCount(effectType);
    // Searches by column number, so the rows may stand in any order in the table. A number without
    // a row is skipped, after which list positions no longer equal column numbers.
    for (uint64_t column = 0; column < count; ++column)
        if (const EffectParamDescriptor* d = findByColumn(effectType, column)) list.push_back(d->dspIndex);
    return list;
}

int64_t EffectCatalogue::findColumnByBit(uint64_t effectType, uint64_t byteIndex, uint64_t bitIndex)
{
    if (byteIndex >= kEffectParamBlockSize || bitIndex > 7) return -1;
    const uint64_t count = getParamCount(effectType);
    for (uint64_t column = 0; column < count; ++column)
    {
        const EffectParamDescriptor* d = findByColumn(effectType, column);
        if (d == nullptr) continue;
        const uint32_t mask = d->bitMask & 0xFFFFFFu;
        if (mask == 0) continue;
        // The field is taken as the whole span from f to e, including any clear mask bits between
        // them. Example: mask 0x0FF0 at byte offset 2 gives f = 4, e = 11 and a window ending at
        // byte 3. Bit 5 of byte 3 gives k = 5 and bit 3 of byte 2 gives k = 11, both inside; bit 4
        // of byte 2 gives 12 and misses.
        const int64_t f = bits::lowestSetBit(mask);
        const int64_t e = bits::highestSetBit(mask);
        // Position of the asked bit counted from the least significant bit of the
        // window's last byte.
        const int64_t k = 8 * (int64_t{d->byteOffset} + e / 8 - static_cast<int64_t>(byteIndex)) +
                          static_cast<int64_t>(bitIndex);
        if (f <= k && k <= e) return static_cast<int64_t>(column);
    }
    return -1;
}

} // namespace zorv::vortan::effect
