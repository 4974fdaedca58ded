/*
 * Checks that the effect layout table, the parser that reads its listing and the column lookups
 * agree with the effect catalogue. Several tests sweep the shared table row by row, while the
 * parser test feeds short listings of its own, each with a fault. A row's byte and bit tie the two
 * sides together: the library resolves them to a column, and a second calculation kept here must
 * arrive at the same one. Type 0 holds just a fallback row, so the sweeps over layout rules begin
 * at type 1.
 */
#include "ui/editors/EffectLayoutTable.h"

#include "effects/framework/EffectCatalogue.h"
#include "engine/core/VortanLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace zorv::vortan
{
namespace
{

using effect::EffectCatalogue;

// The read error is asserted first, because a listing that stopped part way would only give
// misleading counts further down. Names are compared by index, so two swapped entries fail even
// when the totals still match.
TEST(EffectLayoutTable, TheListingIsReadWholeUnderTheCatalogueNames)
{
    ASSERT_EQ(getEffectLayoutReadError(), "");
    size_t rows = 0;
    for (int type = 0; type < kEffectLayoutTypeCount; ++type)
    {
        const EffectLayoutType& entry = EffectLayoutTable()[static_cast<size_t>(type)];
        EXPECT_EQ(entry.name, EffectCatalogue::getTypeName(static_cast<uint64_t>(type)));
        EXPECT_FALSE(entry.rows.empty()) << type;
        rows += entry.rows.size();
    }
    // The total is 1 + 901 + 776: the two ranges below cover types 1 to 102, which leaves a single
    // row for type 0.
    EXPECT_EQ(rows, 1678u);
    auto rowsOf = [](int first, int last)
    {
        size_t n = 0;
        for (int t = first; t <= last; ++t) n += EffectLayoutTable()[static_cast<size_t>(t)].rows.size();
        return n;
    };
    EXPECT_EQ(rowsOf(1, 57), 901u);
    EXPECT_EQ(rowsOf(58, 102), 776u);
}

TEST(EffectLayoutTable, LookupCopiesTheRowsAndFallsBackToTypeZero)
{
    struct Expected
    {
        const char* label;
        EffectLayoutRect bounds;
        int32_t byteIndex, bitIndex, kind;
    };
    const Expected ampSim[] = {
        {"Amplifier Type", {4, 2, 130, 0}, 0, 0, kEffectLayoutChoice},
        {"Wet/Dry", {4, 164, 130, 0}, 1, 0, kEffectLayoutValueDisplay},
        {"Source", {112, 164, 130, 0}, 2, 0, kEffectLayoutModulationSource},
        {"Amount", {220, 164, 130, 0}, 3, 0, kEffectLayoutValueDisplay},
    };
    const std::vector<EffectLayoutRow> rows = getEffectLayout(1);
    // The loop indexes ampSim by the number of rows returned, so a size mismatch has to end the
    // test here.
    ASSERT_EQ(rows.size(), std::size(ampSim));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Expected& e = ampSim[i];
        EXPECT_STREQ(rows[i].label, e.label);
        EXPECT_EQ(rows[i].bounds.x, e.bounds.x) << i;
        EXPECT_EQ(rows[i].bounds.y, e.bounds.y) << i;
        EXPECT_EQ(rows[i].bounds.width, e.bounds.width) << i;
        EXPECT_EQ(rows[i].bounds.height, 0) << i;
        EXPECT_EQ(rows[i].byteIndex, e.byteIndex) << i;
        EXPECT_EQ(rows[i].bitIndex, e.bitIndex) << i;
        EXPECT_EQ(rows[i].kind, e.kind) << i;
    }

    // 103 is one past the last type, and -1 would turn into a huge index if it were cast without a
    // check. Such numbers get the same single row as type 0, not an empty list.
    for (int type : {0, 103, 200, -1})
    {
        const std::vector<EffectLayoutRow> none = getEffectLayout(type);
        ASSERT_EQ(none.size(), 1u) << type;
        EXPECT_STREQ(none[0].label, "Wet/Dry");
        EXPECT_EQ(none[0].bounds.x, 5);
        EXPECT_EQ(none[0].bounds.y, 158);
        EXPECT_EQ(none[0].bounds.width, 142);
        EXPECT_EQ(none[0].byteIndex, 11);
        EXPECT_EQ(none[0].bitIndex, 0);
        EXPECT_EQ(none[0].kind, kEffectLayoutValueDisplay);
    }
}

/** The columns whose field spans a bit, by the packing rule's big-endian positions: byte k bit
    b is position (15 - k) * 8 + b, and a field covers its lowest to highest mask bit counted
    from the last byte of its window. */
std::vector<uint64_t> columnsSpanning(uint64_t type, int byteIndex, int bitIndex)
{
    std::vector<uint64_t> columns;
    const int position = (15 - byteIndex) * 8 + bitIndex;
    for (uint64_t column = 0; column < EffectCatalogue::getParamCount(type); ++column)
    {
        const effect::EffectParamDescriptor* d = EffectCatalogue::findByColumn(type, column);
        // A mask of zero has no lowest bit, so the search below would never find one and must not
        // be entered.
        if (d == nullptr || d->bitMask == 0) continue;
        int low = 0;
        while (((d->bitMask >> low) & 1u) == 0) ++low;
        // The search starts at bit 23, so a field's window may be up to three bytes wide.
        int high = 23;
        while (((d->bitMask >> high) & 1u) == 0) --high;
        // The base is the position of bit 0 in the window's last byte. For byte offset 10 and mask
        // 0xFF80, low is 7 and high is 15, so the window has 15 / 8 = 1 further byte and the base
        // is (15 - 10 - 1) * 8 = 32. The field then covers positions 39 to 47.
        const int base = (15 - d->byteOffset - high / 8) * 8;
        if (base + low <= position && position <= base + high) columns.push_back(column);
    }
    return columns;
}

// Each row's bit is resolved twice, by columnsSpanning and by the library, and both must give the
// same column. No two rows of a type may share a column, or two controls on one page would edit
// the same value.
TEST(EffectLayoutTable, EveryRowNamesItsOwnColumnOfItsType)
{
    for (size_t type = 1; type < kEffectLayoutTypeCount; ++type)
    {
        std::map<int64_t, const char*> owner;
        for (const EffectLayoutRow& row : EffectLayoutTable()[type].rows)
        {
            const auto where = ::testing::Message() << "type " << type << " \"" << row.label << "\" "
                                                    << row.byteIndex << "." << row.bitIndex;
            const std::vector<uint64_t> spanning = columnsSpanning(type, row.byteIndex, row.bitIndex);
            EXPECT_EQ(spanning.size(), 1u) << where;
            const int64_t column = VortanLibrary::findEffectColumnByBit(
                type, static_cast<size_t>(row.byteIndex), static_cast<size_t>(row.bitIndex));
            // A negative result means no column, and the casts to unsigned types below would turn
            // it into a huge one.
            ASSERT_GE(column, 0) << where;
            // The size check above does not stop the test, so the list can still be empty here,
            // and front() needs an element.
            if (!spanning.empty())
            {
                EXPECT_EQ(static_cast<uint64_t>(column), spanning.front()) << where;
            }
            // When the column is already taken, emplace keeps the first entry, so previous names
            // the row that claimed it earlier and the message can show both labels.
            const auto [previous, fresh] = owner.emplace(column, row.label);
            EXPECT_TRUE(fresh) << where << " shares column " << column << " with \"" << previous->second << "\"";
            if (isChoiceKind(row.kind))
            {
                EXPECT_EQ(VortanLibrary::getEffectColumnRange(type, static_cast<size_t>(column)).min, 0) << where;
            }
        }
    }
}

TEST(EffectLayoutTable, RowsLieOnThePositionGridAndOnlyTheMarkedRowsAreWider)
{
    const std::set<int32_t> columnX(kEffectLayoutColumnX.begin(), kEffectLayoutColumnX.end());
    std::map<std::pair<size_t, std::string>, int32_t> wide;
    // Type 0 is left out because its row keeps to neither rule: its y of 158 is off the line grid
    // and its width of 142 would appear as an extra wide row.
    for (size_t type = 1; type < kEffectLayoutTypeCount; ++type)
        for (const EffectLayoutRow& row : EffectLayoutTable()[type].rows)
        {
            EXPECT_TRUE(columnX.count(row.bounds.x) == 1) << type << " " << row.label;
            const int32_t line = (row.bounds.y - 2) / 18;
            EXPECT_TRUE(line >= 0 && line <= 9 && effectLayoutLineY(line) == row.bounds.y)
                << type << " " << row.label;
            EXPECT_EQ(row.bounds.height, 0);
            if (row.bounds.width != kEffectLayoutRowWidth) wide[{type, row.label}] = row.bounds.width;
        }
    const std::map<std::pair<size_t, std::string>, int32_t> marked = {
        {{41, "Type"}, 134}, {{94, "Panning Preset"}, 170}, {{97, "Type"}, 134}};
    // Comparing whole maps fails on a missing wide row as well as on an unexpected one.
    EXPECT_EQ(wide, marked);
}

TEST(EffectLayoutTable, ChainPagesTagTheirStagesAndTheOthersDoNot)
{
    const std::set<char> tags = {'A', 'C', 'D', 'E', 'F', 'G', 'L', 'O', 'P', 'R', 'T', 'W', 'X'};
    for (size_t type = 1; type < kEffectLayoutTypeCount; ++type)
    {
        size_t tagged = 0;
        for (const EffectLayoutRow& row : EffectLayoutTable()[type].rows)
        {
            const std::string label = row.label;
            // The length is tested first so that the two index checks stay inside the label. A
            // bracket further along, as in a trailing unit, does not count as a tag.
            if (label.size() < 3 || label[0] != '[' || label[2] != ']') continue;
            ++tagged;
            EXPECT_EQ(tags.count(label[1]), 1u) << type << " " << label;
        }
        // This works in both directions: types 58 to 89 need at least one tagged row, and a tag on
        // a page outside that range is a failure too.
        EXPECT_EQ(tagged > 0, type >= 58 && type <= 89) << type;
    }
    EXPECT_EQ(EffectLayoutTable()[92].rows.size(), 24u);
}

TEST(EffectLayoutTable, CategoriesAreTheRuntimeTable)
{
    // The addresses are compared, so an equal copy of the categories would not pass.
    EXPECT_EQ(&EffectCategoryTable(), &getEffectCategories());
}

TEST(EffectLayoutListing, FaultsNameTheLineAndKeepTheTypesBefore)
{
    const std::string good = "\"000: No Effect\" (1 rows): \"Wet/Dry\" 11.0 V @5,158/142.\n";
    struct Case
    {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"\"001: A\" (2 rows): \"X\" 0.0 C 0a.", "row count differs"},
        {"\"001: A\" (1 rows): \"X\" 0.8 C 0a.", "byte.bit outside"},
        {"\"001: A\" (1 rows): \"X\" 16.0 C 0a.", "byte.bit outside"},
        {"\"001: A\" (1 rows): \"X\" 0.0 Q 0a.", "unknown kind"},
        {"\"001: A\" (1 rows): \"X\" 0.0 C 0f.", "bad position"},
        {"\"001: A\" (1 rows): \"X\" 0.0 C 0a", "not separated"},
        {"\"001: A\" (1 rows): \"X\" 0.0 C 0a. more", "text after"},
        {"\"002: A\" (1 rows): \"X\" 0.0 C 0a.", "out of order"},
        {"\"001: A\" 1 rows: \"X\" 0.0 C 0a.", "no row count"},
        {"001: A (1 rows): \"X\" 0.0 C 0a.", "no type name"},
    };
    for (const Case& c : cases)
    {
        // A row's label is a plain pointer, so the deque handed to the parser is kept for as long
        // as the result is read. Appending to a deque does not move the strings already in it.
        std::deque<std::string> labels;
        const EffectLayoutParseResult result = parseEffectLayoutListing(good + c.line + "\n", labels);
        EXPECT_NE(result.error.find("line 2: "), std::string::npos) << c.line << ": " << result.error;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.line << ": " << result.error;
        ASSERT_EQ(result.types[0].rows.size(), 1u);
        EXPECT_STREQ(result.types[0].rows[0].label, "Wet/Dry");
    }
    std::deque<std::string> labels;
    // A listing without any faulty line is still refused when it ends before the full number of
    // types.
    EXPECT_NE(parseEffectLayoutListing(good, labels).error.find("1 types instead of 103"), std::string::npos);
}

} // namespace
} // namespace zorv::vortan

namespace zorv::vortan
{
namespace
{

TEST(EffectColumnServices, RangesAndTextsOfColumnsThatExistAndOfThoseThatDoNot)
{
    // Type 032, column 7: "BPM", 39 to 240.
    const ValueRange bpm = VortanLibrary::getEffectColumnRange(32, 7);
    EXPECT_EQ(bpm.min, 39);
    EXPECT_EQ(bpm.max, 240);
    EXPECT_EQ(VortanLibrary::getEffectColumnValueText(32, 7, 120), "120");
    struct Missing
    {
        size_t type, column;
    };
    for (const Missing m : {Missing{103, 0}, Missing{1, 4}, Missing{102, 24}, Missing{1, 1000}})
    {
        const ValueRange range = VortanLibrary::getEffectColumnRange(m.type, m.column);
        EXPECT_EQ(range.min, 0) << m.type << "/" << m.column;
        EXPECT_EQ(range.max, 0) << m.type << "/" << m.column;
        // The value 0 lies inside the range 0 to 0 reported above, so the text has to come from
        // the missing column and not from a range check.
        EXPECT_EQ(VortanLibrary::getEffectColumnValueText(m.type, m.column, 0), "N/A");
    }
    EXPECT_EQ(VortanLibrary::findEffectColumnByBit(103, 0, 0), -1);
    EXPECT_EQ(VortanLibrary::findEffectColumnByBit(1, 16, 0), -1);
    // Type 101 "L Delay: Adjust [%]": byte 10, mask 0xFF80 over bytes 10 and 11, big-endian.
    const int64_t adjust = VortanLibrary::findEffectColumnByBit(101, 10, 7);
    ASSERT_GE(adjust, 0);
    // Bit 7 of byte 11 is the lowest bit of the mask and bit 6 lies just below it, so the first
    // belongs to the same column as byte 10 and the second does not.
    EXPECT_EQ(VortanLibrary::findEffectColumnByBit(101, 11, 7), adjust);
    EXPECT_NE(VortanLibrary::findEffectColumnByBit(101, 11, 6), adjust);
    EXPECT_EQ(VortanLibrary::getEffectColumnRange(101, static_cast<size_t>(adjust)).min, -250);
}

} // namespace
} // namespace zorv::vortan
