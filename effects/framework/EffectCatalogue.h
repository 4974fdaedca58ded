#pragma once

// The effect catalogue: the 103 effect types ("000: No Effect" to "102: Hold Delay")
// with their parameter descriptor tables, and the lookups that every part of the
// system uses to name, range, normalise, show and locate effect parameters.
//
// The catalogue is constant data, complete before any code runs, so every lookup
// may be made from any thread without a lock. Lookups scan a type's descriptors in
// table order (at most 25) and allocate nothing, except the texts returned by
// getTypeName and getValueText.

#include "effects/framework/EffectParamDescriptor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zorv::vortan::effect
{

inline constexpr int kEffectColumnCount = 25;

/** The DSP indices of a type's parameters in column order; a fixed-capacity list so
    that it can be built on the audio thread. */
class DspIndexList
{
public:
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    uint64_t operator[](std::size_t i) const { return values[i]; }
    const uint64_t* begin() const { return values.data(); }
    const uint64_t* end() const { return values.data() + count; }
    void push_back(uint64_t v)
    {
        if (count < values.size()) values[count++] = v;
    }

private:
    std::array<uint64_t, kEffectColumnCount> values{};
    std::size_t count = 0;
};

/** Lookups of the process-wide table of effect types. Type numbers, DSP indices and
    columns are taken as full 64-bit values: a type of 103 or more is past the end, and
    a DSP index of 256 or more matches nothing. */
class EffectCatalogue
{
public:
    /** The entry of a type, nullptr past the end. */
    static const EffectTypeEntry* getEntry(uint64_t effectType);

    /** "NNN: Name"; past the end the decimal type number followed by " : N/A". */
    static std::string getTypeName(uint64_t effectType);

    /** Number of descriptors of the type; 0 past the end. */
    static uint64_t getParamCount(uint64_t effectType);

    /** The first descriptor, in table order, with that DSP index; nullptr when none. */
    static const EffectParamDescriptor* findByDspIndex(uint64_t effectType, uint64_t dspIndex);

    /** The first descriptor, in table order, with that column; nullptr when none. */
    static const EffectParamDescriptor* findByColumn(uint64_t effectType, uint64_t column);

    /** The DSP index of the column's descriptor with found = true and hasDsp = (index
        != 255); with no descriptor 0, found = false, hasDsp = false. */
    static uint8_t dspIndexOfColumn(uint64_t effectType, uint64_t column, bool& found, bool& hasDsp);

    /** Range and default of the descriptor findByDspIndex finds; 0 when there is none. */
    static int32_t getMin(uint64_t effectType, uint64_t dspIndex);
    static int32_t getMax(uint64_t effectType, uint64_t dspIndex);
    static int32_t getDefault(uint64_t effectType, uint64_t dspIndex);

    /** maximum - minimum + 1 of that descriptor; 0 when there is none. */
    static int64_t getSteps(uint64_t effectType, uint64_t dspIndex);

    /** formatEffectValue of the value (not clamped) under the descriptor's display
        kind; "N/A" when there is no descriptor. */
    static std::string getValueText(uint64_t effectType, uint64_t dspIndex, int32_t value);

    /** DSP indices of columns 0, 1, ... count - 1 (255 for a row that drives nothing);
        empty past the end. */
    static DspIndexList dspIndicesByColumn(uint64_t effectType);

    /** The first column, in ascending column order, whose field spans bit bitIndex
        (0 = least significant) of byte byteIndex of the packed block; -1 when none
        does, when the type has no descriptors or the bit lies outside the block. */
    static int64_t findColumnByBit(uint64_t effectType, uint64_t byteIndex, uint64_t bitIndex);
};

} // namespace zorv::vortan::effect
