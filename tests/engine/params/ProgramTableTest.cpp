/*
 * Tests the table that describes each program parameter by name, value type, host flag and
 * default, and the ids made from those names. Most tests look records up in the shared registry by
 * index and compare them with literal rows, or walk the whole index range for properties such as
 * legal defaults and unique names. One test builds a prefixed copy into a table of its own, and
 * another rebuilds the registry to show that its records stay where they are. Indexes are fixed
 * numbers that other code depends on, so an inserted or reordered record shows up here.
 */
#include "engine/params/DrumKitRecord.h"
#include "engine/params/ParameterId.h"
#include "engine/params/ParameterRegistry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zorv::vortan
{
namespace
{

struct RecordCase
{
    // Used for the lookup and the failure trace but not compared, so rows for invalid or copied
    // records can leave it at 0.
    uint64_t index;
    const char* name;
    int type;
    int flags;
    int defaultValue;
};

// First and last index of every group of the program space, and the records other code
// relies on by number.
const RecordCase kProgramRecords[] = {
    {0, "Program Name (1 / 16)", 3, 0, 0},
    {15, "Program Name (16 / 16)", 3, 0, 0},
    {16, "IFX1 Effect Type", 7, 0, 0},
    {17, "IFX1 Control Channel", 8, 0, 0},
    {36, "IFX3 Pan", 77, 0, 64},
    {55, "IFX5 Send 2 Level", 3, 0, 127},
    {56, "MFX1 Effect Type", 7, 0, 0},
    {57, "MFX1 Control Channel", 9, 0, 0},
    {61, "MFX2 On/Off", 68, 0, 0},
    {62, "MFX1 Return Level", 3, 0, 0},
    {65, "MFX Chain Direction", 74, 0, 1},
    {68, "Master EQ Low Gain", 11, 1, 0},
    {74, "Master EQ Mid Q", 15, 1, 5},
    {75, "Master EQ Low DMod", 26, 0, 0},
    {80, "Arpeggiator Switch", 68, 1, 0},
    {81, "Arpeggiator Pattern No.", 18, 0, 0},
    {94, "Arpeggiator Bottom Velocity", 25, 0, 1},
    {95, "Common Oscillator Mode", 69, 0, 0},
    {134, "Common Pitch EG Time Mod AMS Decay Direction", 43, 0, 0},
    {135, "Osc 1 Hi Start Offset", 68, 0, 0},
    {158, "Osc 1 LFO 1 Time Mod AMS1 Source", 41, 0, 14},
    {171, "Osc 1 LFO 2 Time Mod AMS1 Source", 37, 0, 14},
    {176, "Osc 1 Transpose", 51, 1, 0},
    {190, "Osc 1 Pitch JS(-X) Intensity", 54, 0, -2},
    {310, "Osc 1 Output MFX2 Send Level", 3, 0, 127},
    {311, "Osc 2 Hi Start Offset", 68, 0, 0},
    {382, "Osc 2 Filter A Frequency", 0, 1, 99},
    {441, "Osc 2 Filter KeyTrack Ramp High", 2, 0, -43},
    {486, "Osc 2 Output MFX2 Send Level", 3, 0, 127},
    {487, "User DrumKit Parameter Name 0", 3, 0, 32},
    {502, "User DrumKit Parameter Name 15", 3, 0, 32},
    {503, "User DrumKit Parameter C-1 Higher Bank", 3, 0, 0},
    {557, "User DrumKit Parameter C#-1 Pan", 78, 0, 64},
    {4013, "User DrumKit Parameter C#8 Pan", 78, 0, 64},
    {4598, "User DrumKit Parameter G9 Velocity Sample Switch", 25, 0, 1},
    {4599, "User Arp Pattern Name 0", 3, 0, 32},
    {4614, "User Arp Pattern Name 15", 3, 0, 32},
    {4615, "User Arp Pattern Parameter Octave Motion", 96, 0, 0},
    {4619, "User Arp Pattern Parameter Length", 100, 0, 1},
    {4631, "User Arp Pattern Parameter Tone Note No.12", 24, 0, 60},
    {4632, "User Arp Pattern Parameter Step 0 Pitch Offset", 101, 0, 0},
    {4634, "User Arp Pattern Parameter Step 0 Velocity", 109, 0, 128},
    {5399, "User Arp Pattern Parameter Step 47 Tone_11", 1, 0, 0},
    {5400, "Knob1", 3, 1, 0},
    {5403, "Knob4", 3, 1, 0},
    {5404, "IFX1 Specific Parameter (0 / 24)", 6, 0, 0},
    {5529, "MFX1 Specific Parameter (0 / 24)", 6, 0, 0},
    {5578, "MFX2 Specific Parameter (24 / 24)", 6, 0, 0},
    {5579, "Volume", 3, 0, 127},
    {5580, "Glowamp On/Off", 68, 0, 0},
    {5581, "Glowamp Placement", 106, 0, 1},
    {5587, "Glowamp Bus Select", 107, 0, 0},
    {5589, "Glowamp Send2 Level", 3, 0, 0},
};

// Compares four fields, so a mismatch in one does not hide the others.
void expectRecord(const ParameterInfo& info, const RecordCase& c)
{
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.valueType, c.type);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(info.defaultValue, c.defaultValue);
}

TEST(ProgramTable, RecordsAtGroupBoundaries)
{
    for (const auto& c : kProgramRecords)
    {
        SCOPED_TRACE(c.index);
        expectRecord(ParameterRegistry::getInfo(c.index, ParameterSpace::Program), c);
    }
    // Drum keys take 32 records each, starting at 503: key 61 with field 22 is 503 + 32 * 61 + 22
    // = 2477.
    EXPECT_EQ(ParameterRegistry::getInfo(2477, ParameterSpace::Program).name,
              "User DrumKit Parameter C#4 Pan");
}

TEST(ProgramTable, CountsAndHostFlags)
{
    ASSERT_EQ(ParameterRegistry::getTableSize(ParameterSpace::Program), 5590u);
    int flagged = 0;
    for (uint64_t i = 0; i < 5590; ++i)
    {
        const auto& info = ParameterRegistry::findInfo(i, ParameterSpace::Program);
        ASSERT_FALSE(info.name.empty()) << i;
        ASSERT_LT(info.flags, 2) << i;
        ASSERT_NE(info.valueType, kInvalidValueType) << i;
        // Flags are 0 or 1, as asserted above, so the sum is the number of flagged records.
        flagged += info.flags;
    }
    EXPECT_EQ(flagged, 64);
}

TEST(ProgramTable, InvalidRecordForUnknownSpaceOrIndex)
{
    const RecordCase invalid{0, "", 92, 0, 0};
    expectRecord(ParameterRegistry::getInfo(5590, ParameterSpace::Program), invalid);
    // The low 32 bits of this index are zero, so a lookup that cut it to 32 bits would return
    // record 0 instead of the invalid one.
    expectRecord(ParameterRegistry::getInfo(uint64_t{1} << 40, ParameterSpace::Program), invalid);
    // Values outside the known spaces must lead to the same invalid record as a bad index.
    expectRecord(ParameterRegistry::getInfo(0, static_cast<ParameterSpace>(2)), invalid);
    expectRecord(ParameterRegistry::getInfo(0, static_cast<ParameterSpace>(7)), invalid);
}

TEST(ProgramTable, DrumKeyDefaultsComeFromTheFirstFactoryKit)
{
    // The 32 defaults shared by the sampled keys 0, 20, 109 and 127. The two arrays below belong
    // to keys 36 and 60, which have defaults of their own.
    const int generic[32] = {0, 0, 0, 0, 0, 0, 0,  0, 0,   0,   0, 0, 0, 0, 0, 0,
                             0, 0, 0, 0, 0, 0, 64, 0, 127, 127, 0, 0, 0, 1, 0, 1};
    const int c2[32] = {0, 0, 0, 0, 99, 0, 0,  0, 0, 0,  0, 0, 1, 0, 0, 99,
                        0, 0, 0, 9, 0,  0, 64, 2, 8, 10, 0, 1, 0, 1, 0, 62};
    const int c4[32] = {0,  0, 0, 104, -10, -1, 0,  0, 1, 0,  0, 0, 1, 0, 104, -10,
                        -1, 0, 0, 0,   0,   0,  80, 0, 0, 25, 0, 1, 0, 1, 0,   110};
    // The index is 503 + 32 * key + field, so key 127 with field 31 lands on 4598, the last
    // drum-kit record.
    const auto defaultOf = [](int key, int field)
    { return ParameterRegistry::findInfo(503 + 32 * key + field, ParameterSpace::Program).defaultValue; };
    for (int f = 0; f < 32; ++f)
    {
        SCOPED_TRACE(f);
        for (int key : {0, 20, 109, 127}) EXPECT_EQ(defaultOf(key, f), generic[f]) << key;
        EXPECT_EQ(defaultOf(36, f), c2[f]);
        EXPECT_EQ(defaultOf(60, f), c4[f]);
    }
    // Every default is a legal value of its field.
    for (int i = 503; i <= 4598; ++i)
    {
        const auto& info = ParameterRegistry::findInfo(i, ParameterSpace::Program);
        // A default that clamping would change lies outside the range of its own value type.
        EXPECT_EQ(ParameterRegistry::clampValue(info.valueType, info.defaultValue), info.defaultValue) << i;
    }
}

TEST(ProgramTable, TimbreCopyDiffersOnlyInPrefixFlagsAndReserved)
{
    // A local table, so the registry that the other tests read is left alone.
    ParameterRegistry::Table table;
    ParameterRegistry::buildProgramTable(table, 10, "Timbre 1 ", 0);
    // The copy starts at record 10, so program index i is found at 10 + i.
    ASSERT_EQ(table.size(), 10u + 5590u);
    int flagged = 0;
    for (uint64_t i = 0; i < 5590; ++i)
    {
        const auto& own = ParameterRegistry::findInfo(i, ParameterSpace::Program);
        const auto& copy = table[10 + i];
        flagged += copy.flags;
        // Volume has no counterpart in a timbre. Its place is kept by a reserved record, checked
        // below, so that the indexes after it do not shift.
        if (i == 5579) continue;
        ASSERT_EQ(copy.name, "Timbre 1 " + own.name) << i;
        ASSERT_EQ(copy.valueType, own.valueType) << i;
        ASSERT_EQ(copy.defaultValue, own.defaultValue) << i;
    }
    // Twelve fewer than the 64 of the program table: records 68 and 5403, for example, are flagged
    // there but not here, while 176 keeps its flag.
    EXPECT_EQ(flagged, 52);
    expectRecord(table[10 + 5579], {0, "Timbre 1 (Reserved)", 91, 0, 0});
    EXPECT_EQ(table[10 + 68].flags, 0);
    EXPECT_EQ(table[10 + 176].flags, 1);
    EXPECT_EQ(table[10 + 5403].flags, 0);
}

TEST(ProgramTable, ParameterIdsAreUnique)
{
    std::set<std::string> ids;
    // A second, simpler folding that neither merges nor drops characters. Names must stay distinct
    // under it too, so no two differ by case alone.
    std::set<std::string> folded;
    for (uint64_t i = 0; i < 5590; ++i)
    {
        const std::string& name = ParameterRegistry::findInfo(i, ParameterSpace::Program).name;
        // insert() reports false when the id is already in the set, which means that two names
        // folded to the same id.
        EXPECT_TRUE(ids.insert(makeParameterID("prog_" + name)).second) << name;
        std::string f;
        for (char c : name)
            f += (c == ' ' || c == '(' || c == ')') ? '_' : static_cast<char>(std::tolower(c));
        EXPECT_TRUE(folded.insert(f).second) << name;
    }
    // The final dot survives, whereas the brackets and the slash in the next name do not.
    EXPECT_EQ(makeParameterID("prog_Osc 2 Hi Sample No."), "prog_osc_2_hi_sample_no.");
    EXPECT_EQ(makeParameterID("prog_Program Name (1 / 16)"), "prog_program_name_1_16");
}

TEST(ProgramTable, BuildingAgainKeepsEveryRecord)
{
    // Keeps the address, not a copy. A rebuild that reallocated the table would move the record
    // and leave references held elsewhere dangling.
    const ParameterInfo* before = &ParameterRegistry::findInfo(176, ParameterSpace::Program);
    ParameterRegistry::build();
    ParameterRegistry::build();
    EXPECT_EQ(&ParameterRegistry::findInfo(176, ParameterSpace::Program), before);
    EXPECT_EQ(before->name, "Osc 1 Transpose");
}

TEST(ProgramTable, ModSourceTypes)
{
    // The range is 34 to 41 with both ends included; 33 and 42 are its nearest neighbours outside.
    EXPECT_FALSE(ParameterRegistry::isModSourceType(33));
    EXPECT_TRUE(ParameterRegistry::isModSourceType(34));
    EXPECT_TRUE(ParameterRegistry::isModSourceType(41));
    EXPECT_FALSE(ParameterRegistry::isModSourceType(42));
}

TEST(ParameterId, FoldsNamesIntoIds)
{
    // The expected ids fit folding pairs of underscores once, from left to right: two spaces give
    // one underscore, but three give two. Slashes vanish, brackets act like spaces, and
    // underscores at the end are dropped while a leading one stays. "Level (dB)" thus becomes
    // "level_db": the space and the opening bracket merge, and the closing bracket is trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"a  b", "a_b"},
        {"a   b", "a__b"},
        {"Level (dB)", "level_db"},
        {"x/", "x"},
        {"", ""},
        {"prog_MFX Chain On/Off", "prog_mfx_chain_onoff"},
        {"combi_Timbre 1 JS(X) As AMS Filter", "combi_timbre_1_js_x_as_ams_filter"},
        {"Output Type", "output_type"},
        {"Combi Timbre1 Name", "combi_timbre1_name"},
        {"_lead", "_lead"},
        {"a____", "a"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(makeParameterID(in), out) << in;
}

} // namespace
} // namespace zorv::vortan
