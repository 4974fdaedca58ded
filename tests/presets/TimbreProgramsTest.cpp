// The programs of combination timbres: built-in and user programs put into a timbre, the
// timbre reset and clear, and the remembered references.

#include "PresetTestSupport.h"

#include "engine/core/VortanLibrary.h"

namespace zorv::vortan
{
namespace
{

using namespace test;

// Every test works on the one shared manager and processor, so whatever a test assigns would carry
// over to the next. Timbres are counted from 0: timbre t has its program number at parameter 126 +
// 47 * t, its bank at 127 + 47 * t and its status at 129 + 47 * t.
struct TimbrePrograms : ::testing::Test
{
    void SetUp() override
    {
        // Selecting only names the combination; loading the current program then puts it in place,
        // so each test starts from the same one.
        manager().selectProgram("Combi", "INT-A", 1);
        manager().loadProgram(manager().getCurrentProgram());
    }
    void TearDown() override
    {
        manager().getLibrary(); // keep the library as the other suites expect it
        ProgramLibraryState& shared = manager().sharedLibrary();
        // Giving a timbre a program of INT-E adds that bank to the shared library, so it is taken
        // out again before the next test.
        shared.library["Program"].erase("INT-E");
        rescanUserFolder();
    }
    static ProgramManager& manager() { return programManager(); }
    static VortanPluginAudioProcessor& processor() { return sharedProcessor(); }
    static int plain(int index) { return static_cast<int>(processor().getCombinationParameter(index)->getPlainValue()); }
    // Joins name, bank and number so that one comparison covers all three. A cleared timbre reads
    // "Init Program||0", with an empty bank between the bars.
    static juce::String reference(int t)
    {
        const TimbreProgramRef r = manager().getCombiTimbreProgram(t);
        return r.programName + "|" + r.bankName + "|" + juce::String(r.programNumber);
    }
};

TEST_F(TimbrePrograms, BuiltInProgramsComeFromTheEngine)
{
    struct Case
    {
        int timbre;
        const char* bank;
        int number;
        // The engine's own number for the bank, which the timbre's bank parameter holds in place
        // of the name: "G" is 5 and "OPB-C" is 18.
        int engineBank;
        const char* name; // "" for the library entry's name
    };
    // For timbre 1 the bank is read at 127 + 47 = 174, the number at 173 and the status at 176;
    // for timbre 4 they lie at 315, 314 and 317.
    for (const Case& c : {Case{1, "G", 0, 5, ""}, Case{4, "OPB-C", 17, 18, ""}, Case{2, "INT-E", 10, 4, "Init Program"}})
    {
        SCOPED_TRACE(c.bank);
        RecordingListener listener;
        // The listener lives for one pass, so it counts a single assignment. It has to be removed
        // before the pass ends, or the shared manager would be left with a pointer to a destroyed
        // object.
        manager().addListener(&listener);
        manager().assignProgramToTimbre(c.timbre, c.bank, c.number);
        manager().removeListener(&listener);
        EXPECT_EQ(plain(127 + 47 * c.timbre), c.engineBank);
        EXPECT_EQ(plain(126 + 47 * c.timbre), c.number);
        EXPECT_EQ(processor().getEngine().getCombinationParameter(static_cast<uint64_t>(127 + 47 * c.timbre)), c.engineBank);
        const juce::String name = *c.name != 0 ? juce::String(c.name) : manager().findEntry("Program", c.bank, c.number)->name;
        EXPECT_EQ(reference(c.timbre), name + "|" + c.bank + "|" + juce::String(c.number));
        EXPECT_EQ(plain(126 + 47 * c.timbre + 3), 0) << "the timbre plays";
        EXPECT_EQ(listener.count("changed"), 1);
        // The timbre block holds the engine's values, and the parameters show them.
        const int start = ProgramManager::getTimbreBlockStart(c.timbre);
        for (const int offset : {15, 135, 400, 5589})
            EXPECT_EQ(plain(start + offset),
                      processor().getEngine().getCombinationParameter(static_cast<uint64_t>(start + offset)))
                << offset;
    }
    EXPECT_NE(manager().findEntry("Program", "INT-E", 10), nullptr) << "the timbre's bank joined the library";
}

TEST_F(TimbrePrograms, UserProgramsAreTakenByKey)
{
    auto& p = processor();
    const juce::String id400 = p.getProgramParameter(400)->getParameterIDRef();
    const juce::String id135 = p.getProgramParameter(135)->getParameterIDRef();
    // Both values are counted from the parameter's minimum, so they differ from it whatever it is;
    // the ranges must be at least 3 and 1 wide.
    const int v400 = static_cast<int>(p.getProgramParameter(400)->getMinValue()) + 3;
    const int v135 = static_cast<int>(p.getProgramParameter(135)->getMinValue()) + 1;
    // "index" values that name other parameters: only "key" counts.
    const juce::String settings = "[{\"index\": 7, \"key\": \"" + id400 + "\", \"value\": " + juce::String(v400) +
                                  "}, {\"index\": 400, \"key\": \"" + id135 + "\", \"value\": " + juce::String(v135) +
                                  "}, {\"key\": \"no_such_parameter\", \"value\": 5}, 12]";
    // Read by index, the second item would put v135 at 400 and leave 135 unset. The last two
    // items, an unknown key and a bare number, must be skipped without losing the first two.
    const juce::File file = writeFixture(manager().getUserFolder().getChildFile("Program/USER-B/003.patch"),
                                         patchText("\"name\": \"By Key\"", settings));
    manager().readUserSlot(file, "Program", "USER-B", 3);

    manager().assignProgramToTimbre(5, "USER-B", 3);
    const int start = ProgramManager::getTimbreBlockStart(5);
    EXPECT_EQ(plain(start + 400), v400);
    EXPECT_EQ(plain(start + 135), v135);
    EXPECT_EQ(processor().getEngine().getCombinationParameter(static_cast<uint64_t>(start + 400)), v400);
    // Zero is moved into the parameter's range: a range of 1 to 5 would give 1, one of -10 to 10
    // gives 0.
    EXPECT_EQ(plain(start + 200), std::clamp(0, static_cast<int>(p.getCombinationParameter(start + 200)->getMinValue()),
                                             static_cast<int>(p.getCombinationParameter(start + 200)->getMaxValue())))
        << "a parameter the file lacks becomes 0";
    EXPECT_EQ(reference(5), "By Key|USER-B|3");
    file.deleteFile();

    // A slot without a file: the program defaults.
    manager().readUserSlot(file, "Program", "USER-B", 3);
    manager().assignProgramToTimbre(6, "USER-B", 3);
    const int six = ProgramManager::getTimbreBlockStart(6);
    // A timbre's block follows the program's own numbering, so the value at six + 400 is held
    // against the default of program parameter 400.
    for (const int offset : {15, 135, 400, 2000})
        EXPECT_EQ(plain(six + offset), static_cast<int>(p.getProgramParameter(offset)->getDefaultPlainValue())) << offset;
    EXPECT_EQ(reference(6), "Init Program|USER-B|3");

    // An unreadable user file raises before anything changes.
    writeFixture(file, "[[[");
    // The text opens three arrays and closes none, so it cannot be parsed. The slot still gets an
    // entry, but one with an empty file.
    manager().readUserSlot(file, "Program", "USER-B", 3);
    const Program* entry = manager().findEntry("Program", "USER-B", 3);
    EXPECT_EQ(entry->file, juce::File()) << "the scan made it an Init entry";
    // TearDown rescans the user folder, so the fixture has to be gone by then.
    file.deleteFile();
}

TEST_F(TimbrePrograms, ResetAndClear)
{
    manager().assignProgramToTimbre(2, "INT-A", 9);
    // Clearing sets the status at 126 + 94 + 3 = 223 to 1, and the block goes back to the
    // combination parameters' defaults, not the program's.
    manager().clearCombiTimbre(2);
    EXPECT_EQ(plain(126 + 47 * 2 + 3), 1) << "the status parameter of timbre 3";
    EXPECT_EQ(reference(2), "Init Program||0");
    const int start = ProgramManager::getTimbreBlockStart(2);
    auto& p = processor();
    EXPECT_EQ(plain(start + 400), static_cast<int>(p.getCombinationParameter(start + 400)->getDefaultPlainValue()));

    manager().assignProgramToTimbre(2, "INT-A", 9);
    EXPECT_EQ(plain(126 + 47 * 2 + 3), 0);
    // Unlike clearing, this keeps the status of 0 that the second assignment brought back.
    manager().initialiseCombiTimbre(2);
    EXPECT_EQ(plain(126 + 47 * 2 + 3), 0) << "initialise leaves the status";

    // Out-of-range timbres and numbers change nothing.
    const juce::String before = reference(0);
    // Nothing here catches an exception, so these calls must return quietly as well as leave the
    // reference of timbre 0 alone.
    manager().assignProgramToTimbre(8, "INT-A", 1);
    manager().assignProgramToTimbre(-1, "INT-A", 1);
    manager().assignProgramToTimbre(0, "INT-A", 128);
    manager().assignProgramToTimbre(0, "nowhere", 1);
    EXPECT_EQ(reference(0), before);
}

} // namespace
} // namespace zorv::vortan
