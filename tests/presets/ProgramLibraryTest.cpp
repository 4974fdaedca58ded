// The program library: built-in and user entries, selection, loading, Init entries, the
// manager base's listeners and edited flag.

#include "PresetTestSupport.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/UserFolders.h"

#include <thread>

namespace zorv::vortan
{
namespace
{

using namespace test;

/** Every file and folder under the documents root, sorted. */
juce::Array<juce::File> documentFiles()
{
    // Folders are listed as well, so even an empty bank folder made by mistake would show.
    juce::Array<juce::File> files = user_folders::documentsRoot().findChildFiles(juce::File::findFilesAndDirectories, true);
    // The search promises no order; sorting lets two listings be compared directly.
    files.sort();
    return files;
}

TEST(ProgramLibrary, ListsTheBuiltInBanksOfBothModes)
{
    ProgramManager& manager = programManager();
    const auto& library = manager.getLibrary();
    juce::StringArray programBanks, combiBanks;
    for (const auto& [bank, slots] : library.at("Program"))
    {
        programBanks.add(bank);
        EXPECT_EQ(slots.size(), 128u) << bank;
    }
    for (const auto& [bank, slots] : library.at("Combi"))
    {
        combiBanks.add(bank);
        EXPECT_EQ(slots.size(), 128u) << bank;
    }
    // The id lists hold 29 program and 18 combination banks; without INT-E that leaves 28 and 17.
    EXPECT_EQ(programBanks.size(), 28) << programBanks.joinIntoString(" ");
    EXPECT_EQ(combiBanks.size(), 17) << combiBanks.joinIntoString(" ");
    EXPECT_FALSE(programBanks.contains("INT-E"));
    EXPECT_FALSE(combiBanks.contains("INT-E"));

    struct Case
    {
        const char* mode;
        const char* bank;
        int number;
        // The position in the mode's own id list: OPB-A is 5 for combinations, where no GM banks
        // come before it, but 16 for programs.
        int bankNumber;
    };
    for (const Case& c : {Case{"Program", "INT-A", 0, 0}, Case{"Program", "G", 10, 5}, Case{"Program", "g(9)", 1, 14},
                          Case{"Program", "OPB-I", 127, 24}, Case{"Combi", "OPB-A", 3, 5}, Case{"Combi", "INT-D", 9, 3}})
    {
        SCOPED_TRACE(juce::String(c.mode) + " " + c.bank);
        const Program* entry = manager.findEntry(c.mode, c.bank, c.number);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->builtIn);
        EXPECT_EQ(entry->bank, c.bank);
        EXPECT_EQ(entry->number, c.number);
        EXPECT_EQ(entry->bankNumber, c.bankNumber);
        EXPECT_EQ(entry->programNumber, c.number);
        // A built-in entry has no file, which sets it apart from a user slot that was read from
        // disc.
        EXPECT_EQ(entry->file, juce::File());
        // The name is looked up under INT-A whatever the entry's bank, because built-in entries do
        // not use the names that differ in some combination banks.
        EXPECT_EQ(entry->category,
                  preset_names::storedCategoryName(c.mode, "INT-A", entry->categoryIndex));
        EXPECT_EQ(entry->characters, preset_names::builtInCharacters(c.mode, c.bank, c.number));
        // The engine's lookup takes 0 for combinations and 1 for programs.
        const PresetNameEntry factory =
            sharedProcessor().getEngine().getFactoryPresetName(juce::String(c.mode) == "Combi" ? 0 : 1, c.bankNumber, c.number);
        // The factory name is cut to the entry's length before comparing, so the entry may be
        // shorter but must match from the start. The next check keeps it from being too short to
        // mean anything.
        EXPECT_EQ(entry->name.toStdString(), std::string(factory.name()).substr(0, static_cast<size_t>(entry->name.length())));
        EXPECT_GE(entry->name.length(), 16);
    }
    // Built-in combinations carry the ordinary names even where the third table differs.
    for (const Program& entry : library.at("Combi").at("OPB-D"))
        if (entry.categoryIndex == 14)
        {
            EXPECT_EQ(entry.category, "Rhythmic Pattern");
        }

    // Bank select: the factory values and the user banks; "INT-E" (MSB 0, LSB 4) maps to nothing.
    struct Select
    {
        bool combi;
        uint8_t msb, lsb;
        const char* bank;
    };
    for (const Select& s : {Select{false, 121, 3, "g(3)"}, Select{false, 120, 0, "g(d)"}, Select{false, 0, 8, "OPB-A"},
                            Select{false, 0, 33, "USER-B"}, Select{true, 0, 16, "OPB-I"}, Select{true, 0, 35, "USER-D"},
                            Select{false, 0, 4, ""}, Select{true, 0, 4, ""}})
    {
        const auto& map = manager.getBankSelectMap(s.combi);
        juce::String found;
        // Both levels are tested before at() is used, so an unmapped pair leaves the text empty
        // instead of throwing.
        if (map.count(s.msb) != 0 && map.at(s.msb).count(s.lsb) != 0) found = map.at(s.msb).at(s.lsb);
        EXPECT_EQ(found, juce::String(s.bank)) << int(s.msb) << " " << int(s.lsb);
    }
}

// A new processor is in program mode but also holds a combination in its edit area. The manager
// must name that one as its last combination, so a later switch to combination mode has an entry
// to return to.
TEST(ProgramLibrary, StartsOnTheFirstProgramWithTheFirstCombinationInTheEditArea)
{
    VortanPluginAudioProcessor fresh;
    const Program* current = fresh.getProgramManager()->getCurrentProgram();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->mode + " " + current->bank + " " + juce::String(current->number), "Program INT-A 0");
    EXPECT_FALSE(fresh.isCombiMode());
    EXPECT_EQ(fresh.getEngine().getCurrentCombinationBank(), 0);
    EXPECT_EQ(fresh.getEngine().getCurrentCombinationNumber(), 0);
    EXPECT_EQ(fresh.getProgramManager()->getLastCombination(),
              fresh.getProgramManager()->findEntry("Combi", "INT-A", 0));
    // Without any combination being selected, the first timbre's program name must already agree
    // with the engine's.
    EXPECT_EQ(fresh.getProgramManager()->getCombiTimbreProgram(0).programName,
              juce::String(fresh.getEngine().getTimbreProgramName(0, 0)));
}

// These tests scan a tree of their own into the library that the managers share. TearDown runs
// after a failed ASSERT too, so later tests do not see the fixture entries.
struct UserTree : ::testing::Test
{
    void TearDown() override { rescanUserFolder(); }
};

// Where a file lies decides its slot, not what its header says. Two of the six files here are
// listed: the invalid one, the empty one, the wrongly named one and the one outside a user bank
// are not.
TEST_F(UserTree, ListsSlotsByFolder)
{
    ProgramManager& manager = programManager();
    const juce::File tree = freshFolder("tree");
    const juce::File valid = writeFixture(
        tree.getChildFile("Program/USER-A/000.patch"),
        patchText("\"name\": \"Valid\", \"mode\": \"Program\", \"bank\": \"USER-A\", \"number\": 0, \"category\": "
                  "\"Bass            \", \"categoryIndex\": 8, \"author\": \"Me\", \"characters\": {\"type\": 2}, "
                  "\"user_sample_name_osc1_high\": \"Mine\", \"timbres\": [{\"user_sample_name_osc2_low\": \"T\"}]"));
    // The header claims another mode, bank and number, and its category index fits no integer
    // type, so both the placing and the number check are tested.
    const juce::File misnamed = writeFixture(tree.getChildFile("Program/USER-B/010.patch"),
                                             patchText("\"name\": \"Elsewhere\", \"mode\": \"Combi\", \"bank\": "
                                                       "\"USER-A\", \"number\": 3, \"categoryIndex\": 1e300"));
    // Cut off in the middle of a key, so it cannot be parsed as a document or as a header.
    const juce::File invalid = writeFixture(tree.getChildFile("Program/USER-C/005.patch"), "{\"general");
    const juce::File empty = writeFixture(tree.getChildFile("Combi/USER-D/127.patch"), "");
    // Slot files have three digits, so this one does not fill slot 1, although its content is
    // valid.
    writeFixture(tree.getChildFile("Program/USER-A/1.patch"), patchText("\"name\": \"Wrong name\""));
    writeFixture(tree.getChildFile("Program/INIT/000.patch"), patchText("\"name\": \"Not a bank\""));

    manager.scanFolder(1, 0, tree, {}, {});

    int userEntries = 0, initEntries = 0;
    for (const char* mode : {"Program", "Combi"})
        for (const juce::String& bank : UserBankList)
            for (int n = 0; n < 128; ++n)
            {
                const Program* entry = manager.findEntry(mode, bank, n);
                // No slot may be missing: one without a readable file holds an Init entry, so a
                // lookup in a user bank gives null just for a bad number.
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->mode, mode);
                EXPECT_EQ(entry->bank, bank);
                EXPECT_EQ(entry->number, n);
                EXPECT_EQ(entry->programNumber, n);
                EXPECT_EQ(entry->bankNumber, preset_names::bankNumberOf(mode, bank));
                EXPECT_FALSE(entry->builtIn);
                // The file tells a preset that was read from an Init entry standing in for an
                // empty slot.
                if (entry->file != juce::File())
                    ++userEntries;
                else
                {
                    ++initEntries;
                    EXPECT_EQ(entry->name, juce::String(mode) == "Combi" ? "Init Combi" : "Init Program");
                    EXPECT_EQ(entry->category, "Keyboard        ");
                    EXPECT_EQ(entry->categoryIndex, 0);
                }
            }
    EXPECT_EQ(userEntries, 2);
    // Two modes, four banks and 128 slots make 1024 entries; less the two that were read, 1022
    // remain.
    EXPECT_EQ(initEntries, 1022);

    const Program* first = manager.findEntry("Program", "USER-A", 0);
    EXPECT_EQ(first->name, "Valid");
    EXPECT_EQ(first->author, "Me");
    EXPECT_EQ(first->categoryIndex, 8);
    EXPECT_EQ(first->characters.at("type"), 2);
    // The fixture gives the type alone; a missing character reads as 0.
    EXPECT_EQ(first->characters.at("bright_dark"), 0);
    EXPECT_EQ(first->sampleNames[0], "Mine");
    // The first timbre's osc2_low name lies at index 3, while the program's own osc1_high name
    // lies at index 0.
    EXPECT_EQ(first->timbreSampleNames[3], "T");
    EXPECT_EQ(first->file, valid);

    const Program* moved = manager.findEntry("Program", "USER-B", 10);
    EXPECT_EQ(moved->name, "Elsewhere") << "a header naming another slot is listed where its file lies";
    EXPECT_EQ(moved->mode + moved->bank, "ProgramUSER-B");
    EXPECT_EQ(moved->categoryIndex, 0) << "1e300 is no category";
    // The slot named in the misplaced file's header must stay without a file, so the preset is not
    // listed twice.
    EXPECT_EQ(manager.findEntry("Combi", "USER-A", 3)->file, juce::File());

    EXPECT_EQ(invalid.loadFileAsString(), "{\"general") << "an invalid file is left unchanged";
    EXPECT_TRUE(empty.existsAsFile());
    EXPECT_EQ(manager.findEntry("Program", "INIT", 0), nullptr) << "only user bank folders are read";
}

// The linked file holds a valid preset and the link has a proper slot name, so the target's place
// outside the tree is the one reason to leave it out.
TEST_F(UserTree, ALinkOutOfTheFolderIsNotRead)
{
    ProgramManager& manager = programManager();
    const juce::File tree = freshFolder("links");
    const juce::File outside = writeFixture(freshFolder("outside").getChildFile("secret.patch"),
                                            patchText("\"name\": \"Outside\""));
    tree.getChildFile("Program/USER-A").createDirectory();
    ASSERT_TRUE(outside.createSymbolicLink(tree.getChildFile("Program/USER-A/004.patch"), true));
    manager.scanFolder(1, 0, tree, {}, {});
    // The slot falls back to an Init entry, just as it does for an unreadable file.
    EXPECT_EQ(manager.findEntry("Program", "USER-A", 4)->name, "Init Program");
}

TEST_F(UserTree, ASecondManagerDoesNotRescan)
{
    auto& processor = sharedProcessor();
    const juce::File file = programManager().getUserFolder().getChildFile("Program/USER-C/100.patch");
    // Written after the shared library was scanned, so it could appear only if the second manager
    // scanned again.
    writeFixture(file, patchText("\"name\": \"Late\""));
    ProgramManager second(processor, processor.getEngine());
    second.initialise();
    EXPECT_EQ(second.findEntry("Program", "USER-C", 100)->name, "Init Program");
    // Both managers return the same library object, so a change made through one is seen by the
    // other.
    EXPECT_EQ(&second.getLibrary(), &programManager().getLibrary());
    file.deleteFile();
    // Both managers act on the same processor, so the first selects and loads an entry again
    // before other tests rely on it.
    programManager().selectProgram("Program", "INT-A", 0);
    programManager().loadProgram(programManager().getCurrentProgram());
}

struct SelectCase
{
    const char* mode;
    const char* bank;
    // Wide enough for 1 << 40 to arrive whole; cut to 32 bits it would be 0 and wrongly select the
    // first slot.
    int64_t index;
    const char* current; // "mode bank number" or "" for none
};

// A selection that finds nothing must leave no current entry and add nothing to the library. The
// bank INIT is special: it gives the held entry of the mode whatever the number, as 0, 5 and 9
// show.
TEST(ProgramLibrary, SelectionFindsOnlyListedEntries)
{
    ProgramManager& manager = programManager();
    const SelectCase cases[] = {
        {"Program", "INT-B", 5, "Program INT-B 5"},
        {"Program", "INIT", 0, "held Program"},
        {"Program", "INIT", 5, "held Program"},
        {"Combi", "INIT", 9, "held Combi"},
        {"Program", "INT-B", 128, ""},
        {"Program", "INT-B", -1, ""},
        {"Program", "INT-B", int64_t{1} << 40, ""},
        {"Program", "INT-E", 0, ""},
        {"Program", "nowhere", 0, ""},
        {"Combi", "G", 0, ""},
    };
    const auto banksBefore = manager.getLibrary().at("Program").size();
    for (const SelectCase& c : cases)
    {
        SCOPED_TRACE(juce::String(c.mode) + " " + c.bank + " " + juce::String(c.index));
        manager.selectProgram(c.mode, c.bank, c.index);
        const Program* current = manager.getCurrentProgram();
        juce::String seen;
        // Compared by address, since the held entries belong to the manager and not to the
        // library.
        if (current == &manager.getInitProgram(false) || current == &manager.getInitProgram(true))
            seen = "held " + current->mode;
        else if (current != nullptr)
            seen = current->mode + " " + current->bank + " " + juce::String(current->number);
        EXPECT_EQ(seen, juce::String(c.current));
        // Empty even after a failed selection, unlike the base class tested below.
        EXPECT_EQ(manager.getDisplayNameOverride(), "");
    }
    EXPECT_EQ(manager.getLibrary().at("Program").size(), banksBefore) << "a bad name adds no bank";

    // The base leaves its override on a failed selection and clears it on the next good one.
    ProgramManagerBase base(&sharedProcessor());
    base.selectProgram("Program", "nowhere", 0);
    EXPECT_EQ(base.getCurrentProgram(), nullptr);
    EXPECT_EQ(base.getDisplayNameOverride(), "--------");
    base.selectProgram("Program", "INT-A", 128);
    EXPECT_EQ(base.getDisplayNameOverride(), "--------");
    base.selectProgram("Program", "INT-A", 127);
    EXPECT_EQ(base.getDisplayNameOverride(), "");
    EXPECT_EQ(base.getCurrentProgram(), manager.findEntry("Program", "INT-A", 127));
    EXPECT_TRUE(base.writesCategoryInState()) << "before initialise";
    EXPECT_FALSE(manager.writesCategoryInState());
    manager.selectProgram("Program", "INT-A", 0);
}

// Switching to a mode returns to the entry last used there, and switching to the mode already
// active does nothing. Both modes therefore get an entry loaded first.
TEST(ProgramLibrary, SwitchModeAndInitialise)
{
    auto& processor = sharedProcessor();
    ProgramManager& manager = programManager();
    manager.selectProgram("Combi", "INT-B", 2);
    manager.loadProgram(manager.getCurrentProgram());
    manager.selectProgram("Program", "INT-A", 5);
    manager.loadProgram(manager.getCurrentProgram());
    EXPECT_FALSE(processor.isCombiMode());

    manager.switchMode(true);
    EXPECT_EQ(manager.getCurrentProgram(), manager.findEntry("Program", "INT-A", 5)) << "already in program mode";
    // False asks for combinations and true for programs.
    manager.switchMode(false);
    EXPECT_EQ(manager.getCurrentProgram(), manager.findEntry("Combi", "INT-B", 2));
    EXPECT_TRUE(processor.isCombiMode());
    manager.switchMode(false);
    EXPECT_EQ(manager.getCurrentProgram(), manager.findEntry("Combi", "INT-B", 2));
    manager.switchMode(true);
    EXPECT_EQ(manager.getCurrentProgram(), manager.findEntry("Program", "INT-A", 5));

    RecordingListener listener;
    manager.addListener(&listener);
    manager.initialiseCurrentProgram();
    manager.removeListener(&listener);
    const Program* held = manager.getCurrentProgram();
    ASSERT_NE(held, nullptr);
    // The Init entry keeps the number of the entry it replaced, here 5, but its bank becomes INIT.
    EXPECT_EQ(held->name + " " + held->bank + " " + juce::String(held->number), "Init Program INIT 5");
    // Initialising tells listeners twice, so code that reacts to the notice must bear being called
    // again for the same entry.
    EXPECT_EQ(listener.count("changed"), 2);
    // The held entry does not become the last program, so the place in the library is not lost.
    EXPECT_EQ(manager.getLastProgram(), manager.findEntry("Program", "INT-A", 5));
    DSPParameterVortan* level = processor.getProgramParameter(400);
    EXPECT_EQ(level->getValue(), level->getDefaultValue());

    // Loading a built-in entry clears the edited flag.
    manager.setEdited(true);
    manager.selectProgram("Program", "INT-A", 1);
    manager.loadProgram(manager.getCurrentProgram());
    EXPECT_FALSE(manager.isEdited());
    // Lets the notices posted by setEdited go out here instead of in the next test.
    deliverMessages();
}

// Changes one parameter in each mode, writes the preset, then loads it in another processor and
// compares the whole parameter list. The fresh processor shares the library but none of the edited
// values, so these must come from the file.
TEST(ProgramLibrary, ProgramsAndCombinationsReadBackIntoAFreshProcessor)
{
    auto& processor = sharedProcessor();
    ProgramManager& manager = programManager();
    struct Case
    {
        const char* mode;
        const char* source;
        int changed; // an index whose value the test changes before writing
    };
    std::vector<std::pair<juce::String, juce::File>> written;
    std::vector<std::vector<float>> expected;
    for (const Case& c : {Case{"Program", "INT-B", 400}, Case{"Combi", "INT-C", 502 + 5590 + 400}})
    {
        const bool combi = juce::String(c.mode) == "Combi";
        manager.selectProgram(c.mode, c.source, 7);
        manager.loadProgram(manager.getCurrentProgram());
        DSPParameterVortan* p = combi ? processor.getCombinationParameter(c.changed) : processor.getProgramParameter(c.changed);
        // Goes to the end of the range where the value is not: from the minimum to the maximum,
        // and from anything else to the minimum. The value therefore leaves the one loaded from
        // the factory preset.
        setPlain(*p, p->getPlainValue() == p->getMinValue() ? p->getMaxValue() : p->getMinValue());
        // Also makes the bank folder, which the write below needs.
        const juce::File file = manager.makeProgramPath(c.mode, "USER-A", 0);
        manager.writeProgramFile(file, combi ? "combi_" : "prog_", true);
        // Puts the new file into its library slot; the processor built later finds it there
        // without a scan.
        manager.readUserSlot(file, c.mode, "USER-A", 0);
        std::vector<float> values;
        // Copied now, because the next case loads another entry into the same processor.
        for (DSPParameterVortan* q : manager.getParameterList(combi)) values.push_back(q->getPlainValue());
        expected.push_back(values);
        written.emplace_back(c.mode, file);
    }

    VortanPluginAudioProcessor fresh;
    ProgramManager& other = *fresh.getProgramManager();
    for (size_t i = 0; i < written.size(); ++i)
    {
        const bool combi = written[i].first == "Combi";
        other.selectProgram(written[i].first, "USER-A", 0);
        other.loadProgram(other.getCurrentProgram());
        EXPECT_EQ(other.getCurrentProgram(), other.findEntry(written[i].first, "USER-A", 0));
        EXPECT_EQ(fresh.isCombiMode(), combi);
        const auto list = other.getParameterList(combi);
        int differing = 0;
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k]->getPlainValue() != expected[i][k] && ++differing < 5)
                ADD_FAILURE() << written[i].first << " " << list[k]->getParameterIDRef() << ": "
                              << list[k]->getPlainValue() << " != " << expected[i][k];
        EXPECT_EQ(differing, 0) << written[i].first;
        written[i].second.deleteFile();
    }
    // The files are gone, so the library must drop the entries that still point to them.
    rescanUserFolder();
    manager.selectProgram("Program", "INT-A", 0);
    manager.loadProgram(manager.getCurrentProgram());
}

// An unreadable file leaves an Init entry in its slot. Loading that entry must set the defaults
// and not keep the sound that was there before.
TEST(ProgramLibrary, AUserSlotWithoutAReadableFileLoadsTheDefaults)
{
    auto& processor = sharedProcessor();
    ProgramManager& manager = programManager();
    const juce::File file = writeFixture(manager.getUserFolder().getChildFile("Program/USER-C/001.patch"), "{broken");
    manager.readUserSlot(file, "Program", "USER-C", 1);
    EXPECT_EQ(manager.findEntry("Program", "USER-C", 1)->name, "Init Program");
    DSPParameterVortan* level = processor.getProgramParameter(400);
    // Moved first, so that a load which touched nothing would be noticed.
    setPlain(*level, level->getMinValue() + 1);
    manager.selectProgram("Program", "USER-C", 1);
    manager.loadProgram(manager.getCurrentProgram());
    EXPECT_EQ(level->getValue(), level->getDefaultValue());
    EXPECT_FALSE(processor.isCombiMode());
    file.deleteFile();
    // Read again once the file is gone, which brings the shared library back in line with the
    // disc.
    manager.readUserSlot(file, "Program", "USER-C", 1);
}

// ---------------------------------------------------------------------------------------
// Listeners and the edited flag

TEST(ProgramManagerBase, EditedFlagNoticesArriveLaterAndOnce)
{
    ProgramManagerBase base(&sharedProcessor());
    RecordingListener listener;
    base.addListener(&listener);
    struct Case
    {
        std::vector<bool> sets;
        std::vector<std::string> heard;
    };
    // Setting the same value again posts nothing. Two real changes post two notices, but each
    // tells the flag as it is on delivery, so true followed by false is heard as "unedited" twice.
    for (const Case& c : {Case{{true, true}, {"edited"}}, Case{{true, false}, {"unedited", "unedited"}},
                          Case{{false}, {}}})
    {
        // Brings the flag to a known state; the notice this may post is delivered and cleared
        // before counting starts. The first case needs that, as it leaves the flag set.
        base.setEdited(false);
        deliverMessages();
        listener.heard.clear();
        for (const bool b : c.sets) base.setEdited(b);
        EXPECT_TRUE(listener.heard.empty()) << "told later, not at once";
        deliverMessages();
        EXPECT_EQ(listener.heard, c.heard);
    }

    // A notice posted by a manager that is gone reaches nobody.
    RecordingListener late;
    {
        ProgramManagerBase shortLived(&sharedProcessor());
        // The listener outlives the manager here, so a notice that still arrived would be recorded
        // rather than crash the test.
        shortLived.addListener(&late);
        shortLived.setEdited(true);
    }
    deliverMessages();
    EXPECT_TRUE(late.heard.empty());

    // Off the message thread the notice waits for the message thread's pick-up.
    listener.heard.clear();
    // The flag was left false by the last case, so this is a real change. Joining first means the
    // flag has been set before messages are delivered.
    std::thread([&] { base.setEdited(true); }).join();
    deliverMessages();
    EXPECT_TRUE(listener.heard.empty());
    // Delivering messages is not enough for a change from another thread; this call picks it up,
    // and the delivery after it tells the listener.
    base.deliverPendingNotices();
    deliverMessages();
    EXPECT_EQ(listener.heard, std::vector<std::string>{"edited"});
}

// A listener added twice is told twice for each change, but a single removal drops both entries:
// its count stays at 2 while the other listener goes from 1 to 2.
TEST(ProgramManagerBase, ListenersAreToldInOrderAsOftenAsAdded)
{
    ProgramManagerBase base(&sharedProcessor());
    RecordingListener a, b;
    base.addListener(&a);
    base.addListener(&b);
    base.addListener(&a);
    base.notifyProgramChanged();
    EXPECT_EQ(a.count("changed"), 2);
    EXPECT_EQ(b.count("changed"), 1);
    base.removeListener(&a);
    base.notifyProgramChanged();
    EXPECT_EQ(a.count("changed"), 2);
    EXPECT_EQ(b.count("changed"), 2);

    base.programChange(3);
    EXPECT_EQ(b.count("received 3"), 0) << "no map entry, nobody told";
}

} // namespace
} // namespace zorv::vortan

namespace zorv::vortan
{
namespace
{

using namespace test;

// The host may restore a state on a thread of its own. The manager must wait for the message
// thread, and then shows the held Init entry carrying the restored name instead of the library
// entry the state was saved from.
TEST(ProgramLibrary, AStateRestoredOnAHostThreadReachesTheManagerOnTheMessageThread)
{
    auto& processor = sharedProcessor();
    ProgramManager& manager = programManager();
    manager.selectProgram("Program", "INT-A", 0);
    manager.loadProgram(manager.getCurrentProgram());
    const juce::var state = stateOf(processor);
    // A juce::var shares the object it holds, so this changes the state itself and not a copy.
    state["general_program_information"].getDynamicObject()->setProperty("name", "From The Host");
    const juce::String text = PluginProcessorBase::toStateText(state);
    // Another entry is made current, so a switch made too early would be seen.
    manager.selectProgram("Program", "INT-B", 4);

    // The text is used by reference and its size is counted in UTF-8 bytes, so it must stay alive
    // until the thread has been joined.
    std::thread host([&] { processor.setStateInformation(text.toRawUTF8(), static_cast<int>(text.getNumBytesAsUTF8())); });
    host.join();
    EXPECT_EQ(manager.getCurrentProgram(), manager.findEntry("Program", "INT-B", 4)) << "nothing changed off the message thread";
    deliverMessages();
    ASSERT_EQ(manager.getCurrentProgram(), &manager.getInitProgram(false));
    EXPECT_EQ(manager.getCurrentProgram()->name, "From The Host");
}

TEST(ProgramLibrary, HostileNumbersSelectNothingAndWriteNothing)
{
    auto& processor = sharedProcessor();
    ProgramManager& manager = programManager();
    // Made before the listing is taken, because the fixture written later would create this folder
    // and show up as a difference.
    manager.getUserFolder().getChildFile("Program/USER-D").createDirectory();
    const juce::Array<juce::File> before = documentFiles();
    // Pasted in as raw JSON, so wrong types are tried as well as bad ranges. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold exactly.
    for (const char* number : {"-5", "128", "1e300", "-1e300", "\"7\"", "[3]", "9007199254740993"})
    {
        SCOPED_TRACE(number);
        manager.selectProgram("Program", "INT-A", 0);
        processor.readState(juce::JSON::parse("{\"general_program_information\": {\"mode\": \"Program\", \"bank\": "
                                              "\"INT-B\", \"number\": " + juce::String(number) + "}}"),
                            true, false);
        // No current entry is accepted, and so is one from INT-B. Staying on INT-A 0, selected
        // just before, would fail.
        const Program* current = manager.getCurrentProgram();
        if (current != nullptr)
        {
            EXPECT_EQ(current->mode + current->bank, "ProgramINT-B") << "at most an entry of that bank";
        }
    }
    // A user file whose header names an impossible slot still loads as its own slot.
    const juce::File file = writeFixture(manager.getUserFolder().getChildFile("Program/USER-D/002.patch"),
                                         patchText("\"name\": \"Huge\", \"mode\": \"Program\", \"bank\": \"USER-D\", "
                                                   "\"number\": 1e300, \"vortan_bank_number\": -1e300"));
    // Slot and mode are passed in, so the impossible numbers in the header have no say in where
    // the entry goes.
    manager.readUserSlot(file, "Program", "USER-D", 2);
    manager.selectProgram("Program", "USER-D", 2);
    manager.loadProgram(manager.getCurrentProgram());
    EXPECT_EQ(manager.getCurrentProgram(), manager.findEntry("Program", "USER-D", 2));
    file.deleteFile();
    manager.readUserSlot(file, "Program", "USER-D", 2);
    // With the fixture deleted, the listing must equal the first one, so neither the bad numbers
    // nor the loading made a file or folder.
    EXPECT_EQ(documentFiles(), before);
}

} // namespace
} // namespace zorv::vortan
