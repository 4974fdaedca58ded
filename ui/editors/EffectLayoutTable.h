#pragma once

// The layout of the effect pages: for each of the 103 effect types the rows of its edit page
// (one control each), and the six categories that group the types in the type menus. Both are
// built once, on first use, and read-only afterwards; plain C++ so any layer may read them.

#include "ui/runtime/EffectCategory.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <deque>
#include <vector>

namespace zorv::vortan
{

/** The control a row asks for. Bit 1 marks a value display; bit 2 of 6 is not read. */
enum EffectLayoutKind : int32_t
{
    kEffectLayoutChoice = 0,
    kEffectLayoutValueDisplay = 2,
    kEffectLayoutWideValueDisplay = 6,
    kEffectLayoutModulationSource = 0x4000,
};

inline bool isValueDisplayKind(int32_t kind)
{
    return (kind & 2) != 0;
}
inline bool isChoiceKind(int32_t kind)
{
    return kind == kEffectLayoutChoice || kind == kEffectLayoutModulationSource;
}

/** A rectangle in layout units; height is 0 in every row (the page uses a fixed height). */
struct EffectLayoutRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

/** One control of an effect page. The row names no column: the page looks up the column
    whose packed field holds bit bitIndex of byte byteIndex, whatever the order of the type's
    columns. */
struct EffectLayoutRow
{
    const char* label = ""; // may begin with a stage tag ("[E]Trim"), end with a unit ("[msec]")
    EffectLayoutRect bounds;
    int32_t byteIndex = -1; // -1: bound to no packed field
    int32_t bitIndex = -1;
    int32_t kind = kEffectLayoutChoice;
};

inline constexpr int kEffectLayoutTypeCount = 103;
inline constexpr int kEffectLayoutRowWidth = 130;

/** Layout units of the position code: line n (0..9) and column letter a..e. */
inline constexpr int32_t effectLayoutLineY(int line)
{
    return 2 + 18 * line;
}
inline constexpr std::array<int32_t, 5> kEffectLayoutColumnX{4, 77, 112, 149, 220};

/** The rows of one type, with the type's catalogue name as its listing line gives it. */
struct EffectLayoutType
{
    std::string name;
    std::vector<EffectLayoutRow> rows;
};

using EffectLayoutTypes = std::array<EffectLayoutType, kEffectLayoutTypeCount>;

/** Every type's rows, indexed by effect type 0..102. */
const EffectLayoutTypes& EffectLayoutTable();

/** Empty when the built-in listing was read whole; else what stopped the reader. */
const std::string& getEffectLayoutReadError();

/** A copy of the rows of a type; a type of 103 or more (or below 0) gives type 0's rows. */
std::vector<EffectLayoutRow> getEffectLayout(int effectType);

/** The six effect categories in menu order: the one table in ui/runtime. */
inline const std::array<EffectCategory, 6>& EffectCategoryTable()
{
    return getEffectCategories();
}

/** Reads the listing form of the rows (EffectLayoutListing.cpp). On a fault `error` names the
    line and what is wrong, and the types read so far are kept. Labels point into `labels`,
    which must outlive the rows. */
struct EffectLayoutParseResult
{
    EffectLayoutTypes types;
    std::string error;
};
EffectLayoutParseResult parseEffectLayoutListing(std::string_view listing,
                                                 std::deque<std::string>& labels);

} // namespace zorv::vortan
