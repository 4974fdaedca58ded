// The drum-kit and arpeggio-pattern managers and the multisample lists.

#include "PresetTestSupport.h"

#include "engine/core/SampleTables.h"
#include "engine/core/VortanLibrary.h"
#include "engine/params/BankNames.h"
#include "plugin/UserFolders.h"
#include "presets/ArpeggioPatternManager.h"
#include "presets/DrumKitManager.h"
#include "presets/MultisampleList.h"

namespace zorv::vortan
{
namespace
{

using namespace test;

// Checks how drum kits, arpeggio patterns and multisamples are listed, and which parameters change
// when a kit or pattern is applied. The first two tests build their own managers on the shared
// processor and call initialise() before reading any group; groupsOf reduces a manager to pairs of
// id and size in list order. Names are compared with the engine's tables, and applied values are
// read back from both engine and processor. The multisample tests collect rows through filters and
// set the shared list of user sample names, which they empty again at the end.
std::vector<std::pair<juce::String, size_t>> groupsOf(const BuiltInGroupManager& manager)
{
    std::vector<std::pair<juce::String, size_t>> groups;
    for (const juce::String& id : manager.getGroupIds()) groups.emplace_back(id, manager.getGroup(id)->size());
    return groups;
}

TEST(KitsAndPatterns, GroupsTitlesNamesAndCounts)
{
    auto& processor = sharedProcessor();
    // Taken before the managers exist and with all subfolders, so a file or folder they create
    // anywhere below would show in the comparison at the end.
    const juce::Array<juce::File> documentsBefore =
        user_folders::documentsRoot().findChildFiles(juce::File::findFilesAndDirectories, true);

    using Groups = std::vector<std::pair<juce::String, size_t>>;
    // The sizes add up to 79 kits and, below, 307 patterns. The running numbers and the totals
    // further down depend on these sizes and on the order of the groups.
    const Groups kits{{"FACTORY", 16},  {"OPB-PCM03", 16}, {"OPB-PCM04", 16}, {"OPB-PCM05", 2},
                      {"OPB-PCM06", 1}, {"OPB-PCM07", 7},  {"OPB-PCM09", 12}, {"GM", 9}};
    const Groups patterns{{"FACTORY", 205},  {"OPB-PCM02", 16}, {"OPB-PCM04", 16}, {"OPB-PCM05", 16},
                          {"OPB-PCM06", 16}, {"OPB-PCM07", 16}, {"OPB-PCM08", 6},  {"OPB-PCM09", 16}};
    // Twice: a second processor's managers rebuild only their own group lists.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        DrumKitManager kitManager(processor, processor.getEngine());
        ArpeggioPatternManager patternManager(processor, processor.getEngine());
        patternManager.initialise();
        kitManager.initialise();
        EXPECT_EQ(groupsOf(kitManager), kits);
        EXPECT_EQ(groupsOf(patternManager), patterns);
        // The index into the bank names is one above the number in the group id: OPB-PCM03 has
        // name 4, and the pattern group OPB-PCM02 has name 3.
        EXPECT_EQ(kitManager.getGroupTitles()[1], juce::String(std::string(sampleBankName(4))));
        // OPB-PCM07 and OPB-PCM06 share a title, so a title does not identify a group; the id
        // does.
        EXPECT_EQ(kitManager.getGroupTitles()[5], kitManager.getGroupTitles()[4]);
        EXPECT_EQ(kitManager.getGroupTitles()[7], "GM");
        EXPECT_EQ(patternManager.getGroupTitles()[1], juce::String(std::string(sampleBankName(3))));
        EXPECT_EQ(patternManager.getAdjacentProgram(true), nullptr);
        EXPECT_EQ(kitManager.getAdjacentProgram(false), nullptr);
        EXPECT_TRUE(kitManager.canSaveProgram());
        // Each manager keeps a library of its own, so kits and patterns do not mix with each other
        // or with the programs.
        EXPECT_NE(&kitManager.getLibrary(), &patternManager.getLibrary());
        EXPECT_NE(&kitManager.getLibrary(), &programManager().getLibrary());

        struct Entry
        {
            const BuiltInGroupManager& manager;
            const char* group;
            size_t number;
            const char* name;
            // The position counted through all groups: the sizes of the groups before, plus the
            // number. OPB-PCM09 number 11 is 16 + 16 + 16 + 2 + 1 + 7 + 11 = 69.
            int running;
        };
        for (const Entry& e : {Entry{kitManager, "FACTORY", 0, "Standard Kit    ", 0},
                               Entry{kitManager, "OPB-PCM03", 15, "User's Slot     ", 31},
                               Entry{kitManager, "GM", 0, "STANDARD        ", 70},
                               Entry{kitManager, "OPB-PCM09", 11, "Techno Perc     ", 69},
                               Entry{patternManager, "FACTORY", 5, "Guitar Strum 1  ", 5},
                               Entry{patternManager, "FACTORY", 0, "UP              ", 0},
                               Entry{patternManager, "OPB-PCM02", 0, "StringsRit 01   ", 205},
                               Entry{patternManager, "OPB-PCM09", 15, "Bs/Rf-Full On   ", 306}})
        {
            const Program& entry = e.manager.getGroup(e.group)->at(e.number);
            EXPECT_EQ(entry.name, e.name) << e.group << " " << e.number;
            EXPECT_EQ(entry.programNumber, e.running);
            EXPECT_EQ(entry.number, static_cast<int64_t>(e.number));
            EXPECT_EQ(entry.bank, e.group);
            EXPECT_TRUE(entry.builtIn);
            EXPECT_EQ(entry.mode, "");
        }
        // Every kit shows the same name in the library as in the engine's kit-name table.
        int kit = 0;
        // The counter moves on by one for each entry across all groups, so this also checks that
        // the groups come in the order of the engine's table.
        for (const juce::String& group : kitManager.getGroupIds())
            for (const Program& entry : *kitManager.getGroup(group))
                EXPECT_EQ(entry.name.trimEnd(), juce::String(getDrumKitName(BuiltinBanks::instance(), kit++)))
                    << group << " " << entry.number;
        EXPECT_EQ(kit, 79);
        // ... and as its record in the bank memory carries.
        for (int k = 0; k < 79; ++k)
        {
            const BuiltinBanks& banks = BuiltinBanks::instance();
            // The first 16 kits, the FACTORY group, are read from the image; those from 16 on are
            // found by their running number.
            const uint8_t* record = k < 16 ? banks.imageDrumKit(0, k) : banks.findDrumKit(k);
            ASSERT_NE(record, nullptr) << "kit " << k;
            // The name fills the first 16 bytes of the record, so the length is given instead of
            // relying on an end mark, and the padding is cut before comparing.
            EXPECT_EQ(juce::String(std::string(reinterpret_cast<const char*>(record), 16)).trimEnd(),
                      juce::String(getDrumKitName(BuiltinBanks::instance(), k)))
                << "kit " << k;
        }
        // Every pattern shows the same name in the browser as on the pattern page.
        DSPParameter* pattern = processor.findParameter("prog_arpeggiator_pattern_no.");
        ASSERT_NE(pattern, nullptr);
        const std::vector<ParameterValueText>& pageTexts = pattern->getValueTexts();
        int listed = 0;
        for (const juce::String& group : patternManager.getGroupIds())
            for (const Program& entry : *patternManager.getGroup(group))
            {
                // Must stop the test before the next line, which uses the number as an index
                // without a check.
                ASSERT_LT(static_cast<size_t>(entry.programNumber), pageTexts.size());
                EXPECT_EQ(juce::String(pageTexts[static_cast<size_t>(entry.programNumber)].text).trimEnd(),
                          entry.name.trimEnd())
                    << group << " " << entry.number;
                ++listed;
            }
        // Proves that the loops above went through every group; with empty groups they would pass
        // without comparing anything.
        EXPECT_EQ(listed, 307);
    }
    EXPECT_EQ(user_folders::documentsRoot().findChildFiles(juce::File::findFilesAndDirectories, true), documentsBefore)
        << "these managers create and write nothing there";
}

// One call of applyProgram: which entry is applied, the target property that says where to, and
// the parameters that should hold new values afterwards.
struct ApplyCase
{
    // True takes the entry from the kit manager, false from the pattern manager.
    bool kit;
    const char* group;
    size_t number;
    const char* property; // target property, or null for no property
    int value;
    std::vector<std::pair<int, int>> written; // (index, value); empty: nothing changes
};

TEST(KitsAndPatterns, ApplyingWritesTheStatedParameters)
{
    auto& processor = sharedProcessor();
    DrumKitManager kits(processor, processor.getEngine());
    ArpeggioPatternManager patterns(processor, processor.getEngine());
    patterns.initialise();
    kits.initialise();
    ProgramManager& manager = programManager();
    auto& engine = processor.getEngine();

    for (const bool combi : {false, true})
    {
        SCOPED_TRACE(combi ? "combination mode" : "program mode");
        // Loading a combination or a program decides which set of parameters the applied entry
        // goes to.
        manager.selectProgram(combi ? "Combi" : "Program", "INT-A", 0);
        manager.loadProgram(manager.getCurrentProgram());
        // The values written are running numbers: pattern OPB-PCM04 3 is 205 + 16 + 3 = 224, and
        // kit OPB-PCM05 1 is 16 + 16 + 16 + 1 = 49. A kit also sets the parameter after its number
        // to 0. In combination mode timbre 8 or -1, arpeggiator 2 and a missing property change
        // nothing, while in program mode timbre 9 writes the same two parameters as timbre 0.
        const std::vector<ApplyCase> cases =
            combi ? std::vector<ApplyCase>{{false, "FACTORY", 5, "arpeggiator", 1, {{98, 5}}},
                                           {false, "OPB-PCM04", 3, "arpeggiator", 0, {{84, 224}}},
                                           {true, "GM", 0, "timbre", 3, {{17410, 0}, {17409, 70}}},
                                           {true, "FACTORY", 9, "timbre", 0, {{502 + 138, 0}, {502 + 137, 9}}},
                                           {true, "GM", 1, "timbre", 8, {}},
                                           {true, "GM", 1, "timbre", -1, {}},
                                           {false, "FACTORY", 7, "arpeggiator", 2, {}},
                                           {false, "FACTORY", 7, nullptr, 0, {}}}
                  : std::vector<ApplyCase>{{false, "FACTORY", 5, "arpeggiator", 0, {{81, 5}}},
                                           {true, "GM", 0, "timbre", 0, {{138, 0}, {137, 70}}},
                                           {true, "OPB-PCM05", 1, "timbre", 9, {{138, 0}, {137, 49}}}};
        for (const ApplyCase& c : cases)
        {
            SCOPED_TRACE(juce::String(c.group) + " " + juce::String(static_cast<int>(c.number)) + " " +
                         (c.property != nullptr ? c.property : "none") + " " + juce::String(c.value));
            // The cast gives both branches a common type; the two managers are different classes,
            // and the conditional would not compile without it.
            const BuiltInGroupManager& owner = c.kit ? static_cast<BuiltInGroupManager&>(kits) : patterns;
            const Program* entry = &owner.getGroup(c.group)->at(c.number);
            juce::var target(new juce::DynamicObject());
            if (c.property != nullptr) target.getDynamicObject()->setProperty(c.property, c.value);
            // What every index a case could write holds before.
            std::map<int, int> before;
            // Lists every index that some case of this mode writes, so a value that lands on
            // another case's parameter is noticed.
            const std::vector<int> watched = combi ? std::vector<int>{84, 98, 17409, 17410, 502 + 137, 502 + 138}
                                                   : std::vector<int>{81, 137, 138};
            for (const int index : watched)
                before[index] = combi ? engine.getCombinationParameter(static_cast<uint64_t>(index))
                                      : engine.getProgramParameter(static_cast<uint64_t>(index));
            (c.kit ? static_cast<ProgramManagerBase&>(kits) : patterns).applyProgram(entry, target);
            // Starts as a copy of the old values, so an index that the case does not name must
            // still hold what it held.
            std::map<int, int> expected = before;
            for (const auto& [index, value] : c.written) expected[index] = value;
            for (const auto& [index, value] : expected)
            {
                const int now = combi ? engine.getCombinationParameter(static_cast<uint64_t>(index))
                                      : engine.getProgramParameter(static_cast<uint64_t>(index));
                EXPECT_EQ(now, value) << index;
                // The processor's parameter has to follow the engine's value, or the two would
                // disagree about the kit or pattern in use.
                const DSPParameterVortan* p = combi ? processor.getCombinationParameter(index) : processor.getProgramParameter(index);
                EXPECT_EQ(static_cast<int>(p->getPlainValue()), now) << "parameter " << index;
            }
        }
        const juce::var none;
        // A target that is no object and a null entry must both be taken without a crash; no value
        // is compared after them.
        kits.applyProgram(&kits.getGroup("GM")->at(2), none);
        kits.applyProgram(nullptr, juce::var(new juce::DynamicObject()));
    }
    // Puts the shared processor back into program mode for the tests that follow.
    manager.selectProgram("Program", "INT-A", 0);
    manager.loadProgram(manager.getCurrentProgram());
}

TEST(MultisampleList, RowsByCategoryAndSearch)
{
    // One vector serves all filters. As its size is checked after each collect, rows from an
    // earlier filter must not stay in it.
    std::vector<MultisampleListEntry> rows;
    struct Case
    {
        bool limit;
        int category;
        const char* search;
        int rows;
    };
    // Without the limit the category has no effect. With it, 24 and -1 lie outside the named
    // categories and list all 1406 rows, like no limit at all.
    for (const Case& c :
         {Case{false, 0, "", 1406}, Case{true, 20, "", 193}, Case{true, 24, "", 1406},
          Case{true, -1, "", 1406}, Case{true, 0, "", 25}, Case{true, 14, "", 37}, Case{true, 22, "", 78}})
    {
        EXPECT_EQ((MultisampleFilter{c.limit, c.category, c.search}.collect(rows)), c.rows) << c.category;
        EXPECT_EQ(static_cast<int>(rows.size()), c.rows);
    }

    MultisampleFilter{false, 0, ""}.collect(rows);
    int internal = 0;
    for (const MultisampleListEntry& row : rows) internal += row.bank == 0 ? 1 : 0;
    EXPECT_EQ(internal, 425);
    // Stored names keep their padding to 16 characters in the rows.
    EXPECT_EQ(rows.front().name.length(), 16);
    EXPECT_EQ(rows.front().name, juce::String(std::string(storedMultisampleName(0, 0))));

    // Category 20 joins two banks: rows 0 to 112 are the 113 of bank 7, and rows 113 to 192 are
    // the 80 of bank 8, whose index starts again at 0.
    MultisampleFilter{true, 20, ""}.collect(rows);
    EXPECT_EQ(rows[0].bank, 7);
    EXPECT_EQ(rows[112].bank, 7);
    EXPECT_EQ(rows[113].bank, 8);
    EXPECT_EQ(rows[113].index, 0);
    EXPECT_EQ(rows[192].index, 79);

    // The search folds case: every row holds the letters, every name holding them is a row.
    MultisampleFilter{false, 0, ""}.collect(rows);
    // Counted by hand over the full list, to have a number that does not come from the filter's
    // own search.
    int holding = 0;
    for (const MultisampleListEntry& row : rows) holding += row.name.toUpperCase().contains("PIANO") ? 1 : 0;
    // Without a single match the searches below would pass with empty lists.
    ASSERT_GT(holding, 0);
    for (const char* search : {"piano", "PIANO", "PiAnO"})
    {
        EXPECT_EQ((MultisampleFilter{false, 0, search}.collect(rows)), holding) << search;
        for (const MultisampleListEntry& row : rows) EXPECT_TRUE(row.name.toUpperCase().contains("PIANO"));
    }

    EXPECT_EQ(multisampleCategoryName(0), "Piano");
    EXPECT_EQ(multisampleCategoryName(14), "Drum Wave");
    // Categories and bank names do not run in step: 20 takes name 7 but 22 takes name 10, so one
    // cannot be worked out from the other by a fixed offset.
    EXPECT_EQ(multisampleCategoryName(20), juce::String(std::string(SampleBankNames[7])));
    EXPECT_EQ(multisampleCategoryName(22), juce::String(std::string(SampleBankNames[10])));
    EXPECT_EQ(multisampleCategoryName(23), "User");
    EXPECT_EQ(multisampleCategoryName(24), "---");
    EXPECT_EQ(multisampleCategoryName(-1), "---");

    setUserSampleNameList({"One", "Two"});
    EXPECT_EQ(getUserSampleNameList(), juce::StringArray({"One", "Two"}));
    // Emptied again because the list is shared: names left here would add rows to the counts of
    // other tests.
    setUserSampleNameList({});
}

TEST(MultisampleList, TheUserCategoryListsTheUserNamesBySlotAfterTheOthers)
{
    // The engine's list: slot 0 holds the empty name, imports follow in slot order.
    setUserSampleNameList({"", "Tape Choir", "Glass Pad", "Choir Loop"});
    std::vector<MultisampleListEntry> rows;
    struct Case
    {
        bool limit;
        int category;
        const char* search;
        std::vector<int> slots; // the user rows, in order
        int rows;
    };
    // Slot 0 has an empty name and gets no row, so three names give 1406 + 3 = 1409 rows without a
    // limit. The search "choir" finds slots 1 and 3 whatever the case of the letters, and category
    // 0 keeps its 25 rows.
    for (const Case& c : {Case{true, 23, "", {1, 2, 3}, 3}, Case{true, 23, "choir", {1, 3}, 2},
                          Case{false, 0, "", {1, 2, 3}, 1409}, Case{true, 0, "", {}, 25}})
    {
        SCOPED_TRACE(c.search);
        EXPECT_EQ((MultisampleFilter{c.limit, c.category, c.search}.collect(rows)), c.rows) << c.category;
        std::vector<int> slots;
        for (const MultisampleListEntry& row : rows)
            if (row.bank == 1)
            {
                slots.push_back(row.index);
                EXPECT_EQ(row.category, 23);
                // Holds after a search too: with "choir" the second row has index 3 and must show
                // the name of slot 3.
                EXPECT_EQ(row.name, getUserSampleNameList()[row.index]);
            }
        EXPECT_EQ(slots, c.slots) << c.category;
        // The place at the end can be checked in the full list alone, since a limited one has no
        // expansion board rows before the user's.
        if (!c.limit)
        {
            EXPECT_EQ(rows.back().bank, 1) << "after the expansion boards";
        }
    }
    setUserSampleNameList({});
}

} // namespace
} // namespace zorv::vortan
