// Favourites, saving and deleting user presets.

#include "PresetTestSupport.h"

#include "plugin/UserFolders.h"
#include "support/LimitedFolder.h"

namespace zorv::vortan
{
namespace
{

using namespace test;

// Adds, removes, saves and deletes presets through the shared ProgramManager and checks that the
// favourites file, the library's flags and the preset files end up as expected. The fixture
// removes the favourites file before each test. Afterwards it deletes the file first, then reloads
// the favourites from nothing and rescans the user folder, so that flags and slots do not carry
// over. Saving inherits this for the save and delete test. Several checks write the favourites
// file by hand, to give the manager contents that its own calls would not produce.
struct Favourites : ::testing::Test
{
    void SetUp() override { file().deleteFile(); }
    void TearDown() override
    {
        file().deleteFile();
        programManager().loadFavourites();
        rescanUserFolder();
    }
    static juce::File file() { return programManager().getFavouritesFile(); }
    /** The framework's indented form (its line breaks as the text file writes them). */
    static juce::String indented(const juce::String& json)
    {
        // Parsing and printing keep the keys in the order written, so a comparison with this text
        // checks the order of modes and banks as well as the numbers.
        return juce::JSON::toString(juce::JSON::parse(json), false, 15).replace("\r\n", "\n");
    }
};

TEST_F(Favourites, AddAndRemoveKeepTheFileAndTheFlags)
{
    ProgramManager& manager = programManager();
    const Program* a = manager.findEntry("Program", "INT-B", 3);
    const Program* b = manager.findEntry("Combi", "OPB-A", 7);
    EXPECT_EQ(file(), user_folders::documentsRoot().getChildFile("Settings/Favourites.json"));

    struct Step
    {
        const char* action; // "add a", "remove b", "file <json>" (written by hand), ...
        const char* expected;
    };
    // Each step starts from the file the one before left, so the order counts. A second add writes
    // no second 3, a second remove changes nothing, and an emptied bank keeps its empty list.
    // Removing 3 from [3, 5, 3] gives [5, 3]: one call takes out the first match and leaves the
    // other.
    const Step steps[] = {
        {"add a", R"({"Program": {"INT-B": [3]}})"},
        {"add a", R"({"Program": {"INT-B": [3]}})"},
        {"add b", R"({"Program": {"INT-B": [3]}, "Combi": {"OPB-A": [7]}})"},
        {"remove a", R"({"Program": {"INT-B": []}, "Combi": {"OPB-A": [7]}})"},
        {"remove a", R"({"Program": {"INT-B": []}, "Combi": {"OPB-A": [7]}})"},
        {"file {\"Program\": {\"INT-B\": [3, 5, 3]}}", nullptr},
        {"remove a", R"({"Program": {"INT-B": [5, 3]}})"},
    };
    for (const Step& step : steps)
    {
        const juce::String action(step.action);
        SCOPED_TRACE(action);
        // The rest of the text goes into the file as it is. Such a step has no expected text, as
        // it sets up the next one.
        if (action.startsWith("file "))
            writeFixture(file(), action.fromFirstOccurrenceOf("file ", false, false));
        else if (action == "add a" || action == "add b")
            manager.addFavourite(action.endsWith("a") ? a : b);
        else
            manager.removeFavourite(action.endsWith("a") ? a : b);
        if (step.expected != nullptr)
        {
            EXPECT_EQ(file().loadFileAsString(), indented(step.expected));
        }
    }
    manager.addFavourite(b);
    EXPECT_TRUE(b->favourite);
    // Flag and file differ here on purpose: the last remove cleared the flag of a, while the
    // second 3 of the hand-written list is still in the file.
    EXPECT_FALSE(a->favourite);
    EXPECT_TRUE(manager.isInFavouritesFile("Program", "INT-B", 3));
    EXPECT_FALSE(manager.isInFavouritesFile("Program", "INT-B", 4));

    // Combinations come first, then programs; each by bank, then slot.
    manager.addFavourite(manager.findEntry("Program", "G", 1));
    manager.addFavourite(manager.findEntry("Program", "INT-A", 9));
    std::vector<juce::String> listed;
    for (const Program* entry : manager.getFavourites())
        listed.push_back(entry->mode + " " + entry->bank + " " + juce::String(entry->number));
    // INT-B 5 and 3 stand in the file but not in this list, which goes by the flags; no load has
    // run since the file was written by hand.
    EXPECT_EQ(listed, (std::vector<juce::String>{"Combi OPB-A 7", "Program G 1", "Program INT-A 9"}));
}

TEST_F(Favourites, OddFilesSetNoFlagAndDamagedOnesRaiseTheirText)
{
    ProgramManager& manager = programManager();
    // Holds an unknown bank, numbers out of range, a number as text, a path as a bank name, a mode
    // that is no object and two unknown modes. Of all these entries, INT-B 4 alone names a real
    // slot.
    writeFixture(file(), R"({"Program": {"NOPE": [1], "INT-B": [300, -1, "2", 1e300, 4], "../x": [1]},
                             "Combi": 5, "Weird": {"INT-A": [1]}, "Program ": {"INT-A": [2]}})");
    manager.loadFavourites();
    std::vector<juce::String> listed;
    for (const Program* entry : manager.getFavourites()) listed.push_back(entry->bank + " " + juce::String(entry->number));
    EXPECT_EQ(listed, std::vector<juce::String>{"INT-B 4"});

    // Valid JSON that is not an object, an empty file and a blank one all count as no favourites,
    // without an error.
    for (const char* text : {"[1, 2]", "", "  "})
    {
        writeFixture(file(), text);
        EXPECT_NO_THROW(manager.loadFavourites()) << text;
        EXPECT_TRUE(manager.getFavourites().empty()) << text;
    }

    writeFixture(file(), "{\"Program\": ");
    const std::string damaged = "Patch file " + file().getFullPathName().toStdString() + " is invalid: ";
    // Adding and asking read the file as well, so they raise the same error as loading. The
    // comparison stops after the fixed part, because the parser's own words follow it.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { manager.loadFavourites(); }, [&] { manager.addFavourite(manager.findEntry("Program", "INT-A", 1)); },
             [&] { manager.isInFavouritesFile("Program", "INT-A", 1); }})
        EXPECT_EQ(errorOf(call).substr(0, damaged.size()), damaged);

    // 100000 open brackets: a parser that went one call deeper for each would run out of stack, so
    // the depth has to be limited and reported.
    writeFixture(file(), juce::String::repeatedString("[", 100000));
    EXPECT_EQ(errorOf([&] { manager.loadFavourites(); }), damaged + "nested too deeply");

    // A processor starting on a damaged file starts all the same, with no favourites.
    VortanPluginAudioProcessor fresh;
    EXPECT_TRUE(fresh.getProgramManager()->getFavourites().empty());
}

// Adds nothing to the fixture; it gives the save test a suite name of its own.
struct Saving : Favourites
{
};

TEST_F(Saving, SaveWritesTheSlotAndMakesItCurrent)
{
    auto& processor = sharedProcessor();
    ProgramManager& manager = programManager();
    RecordingListener listener;
    // The listener is a local object, so it has to be removed again before the test ends.
    manager.addListener(&listener);

    // Built-in entries and held Init entries are not saved.
    manager.selectProgram("Program", "INT-A", 3);
    manager.loadProgram(manager.getCurrentProgram());
    EXPECT_FALSE(manager.canSaveProgram());
    manager.initialiseCurrentProgram();
    EXPECT_EQ(manager.getCurrentProgram()->bank, "INIT");
    EXPECT_FALSE(manager.canSaveProgram());
    listener.heard.clear();
    // With an entry that cannot be saved this does nothing: no error, no message to listeners and
    // no folder for the INIT bank.
    manager.saveProgram();
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_FALSE(manager.getUserFolder().getChildFile("Program/INIT").exists());

    // The save dialog's path, in combination mode, into a slot the favourites file lists.
    manager.selectProgram("Combi", "INT-A", 0);
    manager.loadProgram(manager.getCurrentProgram());
    // Marked before the save, to show that writing the slot drops the flag in the library while
    // the number stays in the favourites file.
    manager.addFavourite(manager.findEntry("Combi", "USER-C", 7));
    manager.selectProgram("Combi", "USER-C", 7);
    listener.heard.clear();
    manager.writeProgram("Combi", "USER-C", 7, {"Typed", "Me", {{"type", 3}}, 14});
    // The number is padded to three digits, so slot 7 becomes 007.patch.
    const juce::File written = manager.getUserFolder().getChildFile("Combi/USER-C/007.patch");
    ASSERT_TRUE(written.existsAsFile());
    const Program* slot = manager.findEntry("Combi", "USER-C", 7);
    EXPECT_EQ(manager.getCurrentProgram(), slot);
    EXPECT_EQ(slot->name, "Typed");
    EXPECT_EQ(slot->category, "Rhythmic Pattern");
    EXPECT_FALSE(slot->favourite) << "the flag returns at the next favourites load";
    EXPECT_TRUE(manager.isInFavouritesFile("Combi", "USER-C", 7));
    EXPECT_EQ(slot->file, written);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"aboutToBeSaved", "saved", "changed"}));
    const juce::var header = manager.readPatchHeader(written)["general_program_information"];
    // Joins three header fields, "Typed", "USER-C" and "7", to check them at once as read back
    // from the file.
    EXPECT_EQ(header["name"].toString() + header["bank"].toString() + header["number"].toString(), "TypedUSER-C7");
    EXPECT_TRUE(manager.canSaveProgram());

    // saveProgramAs names the slot as given.
    manager.selectProgram("Program", "INT-A", 0);
    manager.loadProgram(manager.getCurrentProgram());
    manager.saveProgramAs("Program", "USER-A", 9, "As Given", "Her");
    EXPECT_EQ(manager.findEntry("Program", "USER-A", 9)->name, "As Given");
    EXPECT_TRUE(manager.getUserFolder().getChildFile("Program/USER-A/009.patch").existsAsFile());
    // Naming a built-in bank as the target throws, unlike saveProgram() on a built-in entry, which
    // silently does nothing.
    EXPECT_THROW(manager.saveProgramAs("Program", "INT-A", 9, "Nope", ""), std::runtime_error);

    // A read-only bank folder raises and leaves the old file whole; the sound stays edited.
    const juce::String before = written.loadFileAsString();
    manager.selectProgram("Combi", "USER-C", 7);
    manager.setEdited(true);
    listener.heard.clear();
    std::string notMounted;
    {
        const LimitedFolder locked = LimitedFolder::readOnly(written.getParentDirectory());
        // A branch instead of a skip at this point, so the delete checks below run even where
        // mounting is refused.
        if (locked.available())
        {
            EXPECT_EQ(errorOf([&] { manager.saveProgram(); }),
                      "Could not overwrite file " + written.getFullPathName().toStdString() + ".");
            EXPECT_EQ(written.loadFileAsString(), before);
            EXPECT_TRUE(manager.isEdited());
            // Listeners hear of the attempt, but neither "saved" nor "changed" follows when the
            // write fails.
            EXPECT_EQ(listener.heard, std::vector<std::string>{"aboutToBeSaved"});
        }
        else
            notMounted = locked.reason();
    }
    manager.removeListener(&listener);
    deliverMessages();

    // Deleting: the favourite's number goes first, then the file; the entry stays current.
    manager.deleteProgram(manager.getCurrentProgram());
    EXPECT_FALSE(written.exists());
    EXPECT_FALSE(manager.isInFavouritesFile("Combi", "USER-C", 7));
    // The entry is reset in place: the pointer taken before the delete still names the current
    // entry, now with the Init name and no file.
    EXPECT_EQ(manager.getCurrentProgram(), slot);
    EXPECT_EQ(slot->name, "Init Combi");
    EXPECT_EQ(slot->file, juce::File());

    // A damaged favourites file stops a delete before the preset file goes.
    const juce::File other = manager.getUserFolder().getChildFile("Program/USER-A/009.patch");
    writeFixture(file(), "{");
    EXPECT_THROW(manager.deleteProgram(manager.findEntry("Program", "USER-A", 9)), std::runtime_error);
    EXPECT_TRUE(other.existsAsFile());
    // The damaged file has to go, or the deletes below would throw as well.
    file().deleteFile();

    // Only the slot's own file is deleted.
    const juce::File bystander = writeFixture(freshFolder("bystander").getChildFile("009.patch"), "{}");
    // A copy of the slot's entry whose file points elsewhere, at a file that also has the name
    // 009.patch. Bank and number match the slot, so the path alone tells them apart.
    Program pretender = *manager.findEntry("Program", "USER-A", 9);
    pretender.file = bystander;
    manager.deleteProgram(manager.findEntry("Program", "USER-A", 9));
    EXPECT_FALSE(other.exists());
    manager.deleteProgram(&pretender);
    EXPECT_TRUE(bystander.existsAsFile());
    (void)processor;
    if (!notMounted.empty()) GTEST_SKIP() << "mounting is not allowed, the failed save not run: " << notMounted;
}

TEST(ProgramNames, LegalOnlyWhenUnchangedAndNotBlank)
{
    // A colon, slash, question mark or double quote makes a name illegal, and so does a name that
    // is empty or all spaces.
    const std::pair<const char*, bool> cases[] = {
        {"Grand Piano", true}, {"A:B", false}, {"   ", false}, {"", false},
        {"a/b", false},        {"Pad?", false}, {"Bass 2", true}, {"x\"y", false},
    };
    for (const auto& [name, legal] : cases) EXPECT_EQ(ProgramManager::isLegalProgramName(name), legal) << name;
}

} // namespace
} // namespace zorv::vortan
