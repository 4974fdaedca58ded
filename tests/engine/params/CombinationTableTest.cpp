/*
 * Holds the combination and global parameter tables to fixed expectations: names, value types,
 * flags and defaults at chosen indexes, table sizes and the number of host-automatable records.
 * Two more tests walk whole tables, one matching the eight timbre copies against the program table
 * and one building an ID from every record of three spaces. They only query ParameterRegistry, so
 * they need no set-up and no order. Indexes are written out as numbers, so a record added in the
 * middle of a table shifts what follows and makes the tests fail.
 */
#include "engine/params/ParameterId.h"
#include "engine/params/ParameterRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace
{
using namespace zorv::vortan;

// One expected record, found by space and index. Type and flags are plain ints, so the rows pin
// the numbers themselves and a renumbered value type shows up as a failure.
struct Row
{
    ParameterSpace space;
    uint64_t index;
    const char* name;
    int type;
    int flags;
    int defaultValue;
};

// Every group boundary of the two tables, first and last record of each group.
const Row kBoundaries[] = {
    {ParameterSpace::Combination, 0, "Combination Name (1 / 16)", 3, 0, 0},
    {ParameterSpace::Combination, 15, "Combination Name (16 / 16)", 3, 0, 0},
    {ParameterSpace::Combination, 16, "IFX1 Effect Type", 7, 0, 0},
    {ParameterSpace::Combination, 61, "MFX2 On/Off", 68, 0, 0},
    {ParameterSpace::Combination, 62, "MFX1 Return Level", 3, 0, 0},
    {ParameterSpace::Combination, 68, "Master EQ Low Gain", 11, 1, 0},
    {ParameterSpace::Combination, 76, "Master EQ High DMod", 26, 0, 0},
    {ParameterSpace::Combination, 77, "Master EQ Control Channel", 57, 0, 0},
    {ParameterSpace::Combination, 78, "Arpeggiator Gate Control", 94, 0, 0},
    {ParameterSpace::Combination, 81, "Arpeggiator Switch", 68, 1, 0},
    {ParameterSpace::Combination, 83, "Arpeggiator Run B", 68, 0, 0},
    {ParameterSpace::Combination, 84, "Arpeggiator A Pattern No.", 18, 0, 0},
    {ParameterSpace::Combination, 97, "Arpeggiator A Bottom Velocity", 25, 0, 1},
    {ParameterSpace::Combination, 98, "Arpeggiator B Pattern No.", 18, 0, 0},
    {ParameterSpace::Combination, 103, "Arpeggiator B Swing", 23, 0, 0},
    {ParameterSpace::Combination, 111, "Arpeggiator B Bottom Velocity", 25, 0, 1},
    {ParameterSpace::Combination, 112, "Category", 28, 0, 0},
    {ParameterSpace::Combination, 125, "Knob4 Assign Type", 33, 0, 4},
    {ParameterSpace::Combination, 126, "Timbre 1 Program No", 3, 0, 0},
    {ParameterSpace::Combination, 129, "Timbre 1 Status", 59, 0, 0},
    {ParameterSpace::Combination, 143, "Timbre 1 Bus Select", 63, 0, 2},
    {ParameterSpace::Combination, 176, "Timbre 2 Status", 59, 0, 1},
    {ParameterSpace::Combination, 190, "Timbre 2 Bus Select", 63, 0, 1},
    {ParameterSpace::Combination, 501, "Timbre 8 Velocity Zone Bottom Slope", 67, 0, 0},
    {ParameterSpace::Combination, 502, "Timbre 1 Program Name (1 / 16)", 3, 0, 0},
    {ParameterSpace::Combination, 570, "Timbre 1 Master EQ Low Gain", 11, 0, 0},
    {ParameterSpace::Combination, 678, "Timbre 1 Osc 1 Transpose", 51, 1, 0},
    {ParameterSpace::Combination, 6081, "Timbre 1 (Reserved)", 91, 0, 0},
    {ParameterSpace::Combination, 6358, "Timbre 2 Osc 1 Amp Level", 3, 1, 127},
    {ParameterSpace::Combination, 11708, "Timbre 3 IFX2 On/Off", 68, 0, 0},
    {ParameterSpace::Combination, 45221, "Timbre 8 Glowamp Send2 Level", 3, 0, 0},
    {ParameterSpace::Combination, 45222, "User Arp A Pattern Name 0", 3, 0, 32},
    {ParameterSpace::Combination, 45238, "User Arp A Pattern Parameter Octave Motion", 96, 0, 0},
    {ParameterSpace::Combination, 46022, "User Arp A Pattern Parameter Step 47 Tone_11", 1, 0, 0},
    {ParameterSpace::Combination, 46023, "User Arp B Pattern Name 0", 3, 0, 32},
    {ParameterSpace::Combination, 46823, "User Arp B Pattern Parameter Step 47 Tone_11", 1, 0, 0},
    {ParameterSpace::Combination, 46824, "Knob1", 3, 1, 0},
    {ParameterSpace::Combination, 46827, "Knob4", 3, 1, 0},
    {ParameterSpace::Combination, 46828, "IFX1 Specific Parameter (0 / 24)", 6, 0, 0},
    {ParameterSpace::Combination, 47002, "MFX2 Specific Parameter (24 / 24)", 6, 0, 0},
    {ParameterSpace::Combination, 47003, "Timbre 1 Solo", 81, 0, 0},
    {ParameterSpace::Combination, 47010, "Timbre 8 Solo", 81, 0, 0},
    {ParameterSpace::Combination, 47011, "Timbre 1 Mute", 82, 0, 0},
    {ParameterSpace::Combination, 47018, "Timbre 8 Mute", 82, 0, 0},
    {ParameterSpace::Combination, 47019, "Glowamp On/Off", 68, 0, 0},
    {ParameterSpace::Combination, 47020, "Glowamp Placement", 106, 0, 0},
    {ParameterSpace::Combination, 47022, "Glowamp Ultra Boost", 3, 0, 127},
    {ParameterSpace::Combination, 47023, "Glowamp Gain", 3, 0, 127},
    {ParameterSpace::Combination, 47028, "Glowamp Send2 Level", 3, 0, 0},
    {ParameterSpace::Global, 0, "Global MIDI Channel", 58, 0, 0},
    {ParameterSpace::Global, 10, "Control Assign MIDI", 83, 0, 83},
    {ParameterSpace::Global, 17, "After Touch Curve", 87, 0, 3},
    {ParameterSpace::Global, 18, "User Octave Scale 00 C", 88, 0, 0},
    {ParameterSpace::Global, 31, "User Octave Scale 01 C#", 88, 0, 0},
    {ParameterSpace::Global, 209, "User Octave Scale 15 B", 88, 0, 0},
    {ParameterSpace::Global, 210, "User All Notes Scale C-1", 88, 0, 0},
    {ParameterSpace::Global, 270, "User All Notes Scale C4", 88, 0, 0},
    {ParameterSpace::Global, 337, "User All Notes Scale G9", 88, 0, 0},
    {ParameterSpace::Global, 338, "Maximum Voice Number", 89, 0, 4},
    {ParameterSpace::Global, 346, "Enable Arpeggiator Latch", 73, 0, 0},
};

// The indexes follow from group sizes. With t counted from 0, a timbre's setup starts at 126 + 47
// * t, so Timbre 2 Status is 126 + 47 + 3 = 176; its program copy starts at 502 + 5590 * t; a user
// pattern takes 801 records, so B starts at 45222 + 801 = 46023. Timbres 1 and 2 both appear
// because their Status and Bus Select defaults differ.
TEST(CombinationAndGlobalTables, RecordsAtEveryGroupBoundary)
{
    for (const Row& row : kBoundaries)
    {
        const ParameterInfo info = ParameterRegistry::getInfo(row.index, row.space);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(info.name, row.name);
        EXPECT_EQ(info.valueType, row.type);
        EXPECT_EQ(info.flags, row.flags);
        EXPECT_EQ(info.defaultValue, row.defaultValue);
    }
}

TEST(CombinationAndGlobalTables, SizesAndHostFlags)
{
    EXPECT_EQ(ParameterRegistry::getTableSize(ParameterSpace::Combination), 47029u);
    EXPECT_EQ(ParameterRegistry::getTableSize(ParameterSpace::Global), 347u);
    // Walks a whole space and also checks that no record has an empty name. The masked flag is
    // added as a number, so the sum is a record count as long as the flag is worth 1.
    const auto flagged = [](ParameterSpace space)
    {
        int n = 0;
        for (uint64_t i = 0; i < ParameterRegistry::getTableSize(space); ++i)
        {
            const ParameterInfo& info = ParameterRegistry::findInfo(i, space);
            EXPECT_FALSE(info.name.empty()) << i;
            n += info.flags & kFlagHostAutomatable;
        }
        return n;
    };
    EXPECT_EQ(flagged(ParameterSpace::Combination), 428);
    EXPECT_EQ(flagged(ParameterSpace::Global), 0);
    // The last valid indexes are 47028 and 346. One past the end, getInfo still returns a record,
    // recognisable by its invalid value type or its empty name.
    EXPECT_EQ(ParameterRegistry::getInfo(47029, ParameterSpace::Combination).valueType, kInvalidValueType);
    EXPECT_EQ(ParameterRegistry::getInfo(347, ParameterSpace::Global).name, "");
}

TEST(CombinationAndGlobalTables, TimbreCopiesMirrorTheProgramSpace)
{
    // Every copy record is its program record behind "Timbre t ", except the program-level
    // controls (no host flag) and Volume, which becomes a reserved record.
    for (int t = 0; t < 8; ++t)
        for (uint64_t k = 0; k < 5590; ++k)
        {
            const ParameterInfo& program = ParameterRegistry::findInfo(k, ParameterSpace::Program);
            // For t = 7 and k = 5589 this is 502 + 39130 + 5589 = 45221, the last copy record,
            // directly below the user patterns.
            const ParameterInfo& copy = ParameterRegistry::findInfo(502 + 5590 * static_cast<uint64_t>(t) + k,
                                                                    ParameterSpace::Combination);
            // This is the record that becomes (Reserved) in a copy, at 502 + 5579 = 6081 for
            // Timbre 1, so its name cannot match the program's.
            if (k == 5579) continue;
            ASSERT_EQ(copy.name, "Timbre " + std::to_string(t + 1) + " " + program.name) << k;
            ASSERT_EQ(copy.valueType, program.valueType) << k;
            ASSERT_EQ(copy.defaultValue, program.defaultValue) << k;
            // These twelve indexes must have flags 0 in a copy, whatever the program record has.
            // For k = 68 the copy is record 570, Timbre 1 Master EQ Low Gain, with flags 0, while
            // the combination's own Master EQ Low Gain has flag 1.
            const bool programLevel = (k >= 68 && k <= 74) || k == 80 || (k >= 5400 && k <= 5403);
            ASSERT_EQ(copy.flags, programLevel ? 0 : program.flags) << k;
        }
}

// The prefix keeps the spaces apart: Master EQ Low Gain is record 68 in both the program and the
// combination table, and the two would get the same ID without it.
TEST(CombinationAndGlobalTables, ParameterIdsAreUniqueAcrossTheThreeSpaces)
{
    std::unordered_set<std::string> ids;
    size_t count = 0;
    const std::pair<ParameterSpace, const char*> spaces[] = {{ParameterSpace::Program, "prog_"},
                                                             {ParameterSpace::Combination, "combi_"},
                                                             {ParameterSpace::Global, "global_"}};
    for (const auto& [space, prefix] : spaces)
        for (uint64_t i = 0; i < ParameterRegistry::getTableSize(space); ++i)
        {
            const std::string id = makeParameterID(prefix + ParameterRegistry::findInfo(i, space).name);
            EXPECT_TRUE(ids.insert(id).second) << id;
            ++count;
        }
    // The sum is 52966. It catches a table that is empty or cut short, which the uniqueness check
    // alone would let pass.
    EXPECT_EQ(count, 5590u + 47029u + 347u);
}

} // namespace
