#pragma once

#include "engine/params/ParameterMemory.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::vortan
{

struct TableBuilder;

/** Value type of a parameter: selects its range, clamping rule and display text. */
using ParameterValueType = uint8_t;

/** The value type the registry reports for an index it does not know. */
inline constexpr ParameterValueType kInvalidValueType = 92;
/** Number of defined value types (0 .. 109); higher numbers are undefined. */
inline constexpr int kValueTypeCount = 110;

/** Flags bit 0: the host layer publishes the parameter as an automatable host parameter. */
inline constexpr uint8_t kFlagHostAutomatable = 1;

/** One record of the parameter registry. */
struct ParameterInfo
{
    std::string name;
    ParameterValueType valueType = kInvalidValueType;
    uint8_t flags = 0;
    int32_t defaultValue = 0;
};

struct ValueRange
{
    int32_t min;
    int32_t max;
};

/** The process-wide catalogue of every parameter of the three spaces. The tables are built
    once (on the first call of build or of any lookup) and are constant afterwards; lookups
    take no lock and may be made from any thread. */
class ParameterRegistry
{
public:
    using Table = std::vector<ParameterInfo>;

    /** Builds the three tables; later calls find them built and return at once. */
    static void build();

    /** A copy of the record of an index, or the invalid record (empty name, type 92,
        flags 0, default 0) for an unknown space or an index outside its table. */
    static ParameterInfo getInfo(uint64_t index, ParameterSpace space);

    /** The same record by reference, without copying the name (safe on the audio path). */
    static const ParameterInfo& findInfo(uint64_t index, ParameterSpace space) noexcept;

    static ParameterValueType getValueType(uint64_t index, ParameterSpace space) noexcept
    {
        return findInfo(index, space).valueType;
    }

    /** Number of records of a space's table (0 for an unknown space). */
    static size_t getTableSize(ParameterSpace space) noexcept;

    /** True exactly for the modulation-source selector types 34 to 41. */
    static constexpr bool isModSourceType(ParameterValueType type) noexcept
    {
        return type >= 34 && type <= 41;
    }

    // Value types -----------------------------------------------------------------------

    static ValueRange getValueRange(ParameterValueType type) noexcept;
    /** The value limited to the type's range, then the type's extra rule. */
    static int clampValue(ParameterValueType type, int value) noexcept;
    /** For types 34 to 41: sets value to 0 when the source is not allowed for the type. */
    static void validateModSource(ParameterValueType type, int& value) noexcept;
    /** The display text of value for the parameter at index in space. */
    static std::string formatValue(uint64_t index, ParameterSpace space, int value);
    /** The display text of value for a value type; name is used by undefined types. */
    static std::string formatTypedValue(ParameterValueType type, int value, std::string_view name);

    // Table builders (used by build; the combination table reuses them) ------------------

    /** Writes records base .. base + 5589 with the program-space layout, every name behind
        prefix. programLevel sets the flags of the 12 program-level controls and chooses
        between "Volume" and prefix + "(Reserved)" at offset 5579. */
    static void buildProgramTable(Table& table, size_t base, std::string_view prefix, uint8_t programLevel);
    /** Writes the 46 effect-slot routing records base + 16 .. base + 61. */
    static void buildEffectNames(Table& table, size_t base, std::string_view prefix);
    /** Writes the 175 effect-specific records (7 slots x 25) from base. */
    static void buildEffectSpecificNames(Table& table, size_t base, std::string_view prefix);
    /** Writes the 801 records of an arpeggio pattern from base; head is "User Arp " in the
        program space and "User Arp A " / "User Arp B " in the combination space. */
    static void buildArpeggioPatternRecords(Table& table, size_t base, std::string_view prefix,
                                            std::string_view head);
    /** Writes the 10 Glowamp records from base with the given defaults (10 values). */
    static void buildGlowampRecords(Table& table, size_t base, std::string_view prefix,
                                    const int32_t* defaults);

private:
    friend struct TableBuilder;

    /** The combination table (47029 records): the combination's own records, the eight
        timbre set-ups and program copies, the two user patterns, knobs, effect-specific
        values, solo, mute and the Glowamp stage. */
    static void buildCombinationTable(Table& table);
    /** The global table (347 records). */
    static void buildGlobalTable(Table& table);
};

/** Program-space defaults of the Glowamp stage (On/Off .. Send2 Level). */
extern const int32_t kProgramGlowampDefaults[10];

} // namespace zorv::vortan
