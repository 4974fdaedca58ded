// MIDI program change with bank select, the sound it selects, and stepping through the library.

#include "PresetTestSupport.h"

#include "engine/core/VortanLibrary.h"

#include <chrono>
#include <thread>

namespace zorv::vortan
{
namespace
{

using namespace test;

/** Delivers messages (and lets timers fire) until done() or two seconds have passed. */
template <typename Done>
bool waitFor(Done done)
{
    // 200 rounds of 10 ms make the two seconds. The condition is tested before the first sleep, so
    // one that already holds costs no wait.
    for (int i = 0; i < 200 && !done(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        deliverMessages();
    }
    // Asked once more, so a change made by the last delivery still counts. The condition is called
    // repeatedly and must not change anything.
    return done();
}

/** Lets pending messages and timers run for a moment. */
void settle()
{
    // Waits about 100 ms without a condition, for changes whose result cannot be told from the
    // state before them.
    for (int i = 0; i < 10; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        deliverMessages();
    }
}

juce::String where(const Program* entry)
{
    // Gives text such as "Program INT-B 1", so a failed comparison shows both slots, and a missing
    // entry reads "none".
    return entry == nullptr ? juce::String("none") : entry->mode + " " + entry->bank + " " + juce::String(entry->number);
}

/** One host block carrying bank select MSB and LSB and a program change on the global channel. */
void sendProgramChange(juce::AudioProcessor& processor, int msb, int lsb, int number)
{
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    // Controllers 0 and 32 are the MIDI bank select pair. They stand at samples 0 and 1, ahead of
    // the program change at 2, because a bank select applies to the program change that follows
    // it.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 0, msb), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, lsb), 1);
    midi.addEvent(juce::MidiMessage::programChange(1, number), 2);
    processor.processBlock(buffer, midi);
}

struct ChangeCase
{
    const char* startMode; // the entry loaded first sets the engine's mode
    int msb, lsb, number;
    const char* selected;
};

// The block only records the request: the current entry must be unchanged when processBlock
// returns and must change once messages are delivered. The engine's mode decides whether a program
// or a combination is selected, and a bank select never switches it here.
TEST(ProgramChange, BankSelectAndProgramChangeSelectAndLoadOnTheMessageThread)
{
    auto& processor = sharedProcessor();
    ProgramManager& manager = programManager();
    processor.prepareToPlay(48000.0, 256);
    // A bank select that leads to no listed bank ends on INT-A of the same mode with the program
    // number kept: 0/4 with 9 gives "Program INT-A 9". Mapped pairs go to their bank, as 121/3 to
    // g(3) and 0/33 to USER-B.
    const ChangeCase cases[] = {
        {"Program", 121, 3, 10, "Program g(3) 10"}, {"Combi", 0, 33, 127, "Combi USER-B 127"},
        {"Program", 5, 0, 0, "Program INT-A 0"},    {"Program", 0, 4, 9, "Program INT-A 9"},
        {"Combi", 0, 4, 2, "Combi INT-A 2"},        {"Combi", 121, 0, 5, "Combi INT-A 5"},
        {"Program", 0, 35, 1, "Program USER-D 1"},  {"Program", 0, 18, 3, "Program INT-A 3"},
    };
    for (const ChangeCase& c : cases)
    {
        SCOPED_TRACE(juce::String(c.selected));
        // No case selects INT-B 1, so starting there makes each change visible.
        manager.selectProgram(c.startMode, "INT-B", 1);
        manager.loadProgram(manager.getCurrentProgram());
        RecordingListener listener;
        manager.addListener(&listener);
        sendProgramChange(processor, c.msb, c.lsb, c.number);
        EXPECT_EQ(where(manager.getCurrentProgram()), juce::String(c.startMode) + " INT-B 1") << "not on the audio thread";
        EXPECT_TRUE(waitFor([&] { return where(manager.getCurrentProgram()) == c.selected; }));
        // Removed before the ASSERT below can leave the test, since the shared manager would
        // otherwise keep a pointer to a dead local.
        manager.removeListener(&listener);
        ASSERT_FALSE(listener.heard.empty());
        EXPECT_EQ(listener.heard.back(), "received " + std::to_string(c.number)) << "told after loading";
        EXPECT_GE(listener.count("changed"), 1);
        EXPECT_EQ(processor.isCombiMode(), juce::String(c.startMode) == "Combi");
    }
    // Numbers outside 0..127 select nothing.
    manager.selectProgram("Program", "INT-B", 1);
    // A MIDI program change carries just 0..127, so the manager is called directly to hand it -1,
    // 128 and 1048576.
    for (const int number : {-1, 128, 1 << 20}) manager.programChange(number);
    EXPECT_EQ(where(manager.getCurrentProgram()), "Program INT-B 1");
    processor.releaseResources();
}

std::vector<float> renderHeldChord(juce::AudioProcessor& processor, int blocks)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, 512);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        // The notes start in the first block and are never released, so the chord is held through
        // all blocks.
        if (b == 0)
            for (const int note : {60, 64, 67}) midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8{100}), 0);
        processor.processBlock(buffer, midi);
        // Each block adds its left samples and then its right ones. The result suits comparison
        // with another run of the same length, not playback; 40 blocks give 40 * 2 * 512 = 40960
        // values.
        for (int ch = 0; ch < 2; ++ch)
            out.insert(out.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + buffer.getNumSamples());
    }
    return out;
}

double largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    // Different lengths count as a huge difference, so a check for closeness fails instead of
    // comparing just the common part.
    double largest = a.size() == b.size() ? 0.0 : 1e9;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(static_cast<double>(a[i]) - b[i]));
    return largest;
}

// Compares three processors: one changed over MIDI, one loaded directly with the same program, and
// one left on the first program. The first two must sound alike and the third must differ, for
// otherwise equal sound would prove nothing.
TEST(ProgramChange, TheSoundAndTheStateFollowTheChange)
{
    releaseSharedProcessor();
    // Must come before the processors below are built, as the first is expected to have the wave
    // data right after construction.
    ASSERT_TRUE(installWaveData());
    for (const bool withEditor : {false, true})
    {
        SCOPED_TRACE(withEditor ? "with the editor open" : "with no editor");
        VortanPluginAudioProcessor changed;
        ASSERT_TRUE(changed.isWaveDataLoaded());
        // createEditor hands over ownership. Declared after its processor, the editor is also
        // destroyed before it when an ASSERT leaves the loop early.
        std::unique_ptr<juce::AudioProcessorEditor> editor(withEditor ? changed.createEditor() : nullptr);
        changed.prepareToPlay(48000.0, 512);
        sendProgramChange(changed, 0, 1, 20); // INT-B 020
        ProgramManager& manager = *changed.getProgramManager();
        ASSERT_TRUE(waitFor([&] { return where(manager.getCurrentProgram()) == "Program INT-B 20"; }));

        VortanPluginAudioProcessor direct;
        direct.prepareToPlay(48000.0, 512);
        sendProgramChange(direct, 0, 0, 0); // the same history: one block with a change to INT-A 000
        // A new processor already stands on INT-A 0, so waitFor would return at once; a fixed
        // pause lets the change be handled before INT-B 20 is selected.
        settle();
        direct.getProgramManager()->selectProgram("Program", "INT-B", 20);
        direct.getProgramManager()->loadProgram(direct.getProgramManager()->getCurrentProgram());

        VortanPluginAudioProcessor unchanged;
        unchanged.prepareToPlay(48000.0, 512);
        sendProgramChange(unchanged, 0, 0, 0);
        settle();

        const std::vector<float> heard = renderHeldChord(changed, 40);
        const std::vector<float> expected = renderHeldChord(direct, 40);
        const std::vector<float> before = renderHeldChord(unchanged, 40);
        // Two silent renders would also be equal, so the expected sound must first be shown to be
        // there.
        EXPECT_GT(largestDifference(expected, std::vector<float>(expected.size(), 0.0f)), 0.01) << "the chord sounds";
        EXPECT_LT(largestDifference(heard, expected), 1e-4) << "the selected program sounds";
        EXPECT_GT(largestDifference(heard, before), 0.01) << "and not the one before";

        const juce::var state = stateOf(changed);
        const juce::var info = state["general_program_information"];
        EXPECT_EQ(info["bank"].toString() + " " + info["number"].toString(), "INT-B 20");
        // Compared as JSON text, since juce::var compares the objects it holds by identity and not
        // by content.
        EXPECT_EQ(juce::JSON::toString(state["dsp_settings"]), juce::JSON::toString(stateOf(direct)["dsp_settings"]));
        // The editor goes first, and its remaining messages are delivered while the processor
        // still exists.
        editor.reset();
        deliverMessages();
    }
    removeWaveData();
}

struct StepCase
{
    const char* mode;
    const char* bank;
    int number;
    bool next;
    const char* result;
};

// At either end of the list the current entry itself comes back, not null and not the other end.
// INT-E is skipped: after INT-D 127 come G 0 for programs and OPB-A 0 for combinations.
TEST(Stepping, RunsThroughTheListedBanksAndStopsAtTheEnds)
{
    ProgramManager& manager = programManager();
    const StepCase cases[] = {
        {"Program", "INT-D", 127, true, "Program G 0"},     {"Program", "G", 0, false, "Program INT-D 127"},
        {"Program", "USER-D", 127, true, "Program USER-D 127"}, {"Program", "INT-A", 0, false, "Program INT-A 0"},
        {"Program", "g(d)", 127, true, "Program OPB-A 0"},  {"Program", "OPB-I", 127, true, "Program USER-A 0"},
        {"Combi", "INT-D", 127, true, "Combi OPB-A 0"},     {"Combi", "OPB-A", 0, false, "Combi INT-D 127"},
        {"Combi", "USER-D", 127, true, "Combi USER-D 127"}, {"Program", "INT-B", 5, true, "Program INT-B 6"},
    };
    for (const StepCase& c : cases)
    {
        manager.selectProgram(c.mode, c.bank, c.number);
        EXPECT_EQ(where(manager.getAdjacentProgram(c.next)), juce::String(c.result))
            << c.mode << " " << c.bank << " " << c.number << (c.next ? " next" : " previous");
    }

    // From the held Init entry (number 5): the first listed bank.
    manager.selectProgram("Program", "INT-A", 5);
    // The held entry keeps the number 5 but has no neighbours of its own, so stepping goes on in
    // the first bank, to 6 or 4.
    manager.initialiseCurrentProgram();
    EXPECT_EQ(where(manager.getAdjacentProgram(true)), "Program INT-A 6");
    EXPECT_EQ(where(manager.getAdjacentProgram(false)), "Program INT-A 4");
    manager.selectProgram("Program", "nowhere", 0);
    // A failed selection leaves no current entry, and so nothing to step from.
    EXPECT_EQ(manager.getAdjacentProgram(true), nullptr);
}

TEST(Stepping, TheCategoryLockKeepsTheCategory)
{
    ProgramManager& manager = programManager();
    // All listed program entries in stepping order.
    std::vector<const Program*> order;
    // Walks from the first entry until stepping returns the entry it was given, which marks the
    // end of the list.
    for (const Program* p = manager.findEntry("Program", "INT-A", 0);;)
    {
        order.push_back(p);
        const Program* next = manager.stepProgram(true, p);
        if (next == p) break;
        p = next;
    }
    // The 29 program banks without INT-E, with 128 slots each, make 3584 entries.
    ASSERT_EQ(order.size(), 28u * 128u);
    // Switched on only after the walk, so the order above holds the entries of all categories.
    manager.setCategoryLock(true);
    for (const int category : {10, 3, 15})
    {
        std::vector<const Program*> ofCategory;
        for (const Program* p : order)
            if (p->categoryIndex == category) ofCategory.push_back(p);
        // Two are needed for the second and the second-last entry used below; with exactly two,
        // stepping back from the last gives the first.
        ASSERT_GE(ofCategory.size(), 2u) << category;
        manager.selectProgram("Program", ofCategory.front()->bank, ofCategory.front()->number);
        EXPECT_EQ(manager.getAdjacentProgram(true), ofCategory[1]) << "skips every other category";
        manager.selectProgram("Program", ofCategory.back()->bank, ofCategory.back()->number);
        EXPECT_EQ(manager.getAdjacentProgram(true), ofCategory.back()) << "none later: the current entry";
        EXPECT_EQ(manager.getAdjacentProgram(false), ofCategory[ofCategory.size() - 2]);
    }
    // The manager is shared, and a lock left on would change stepping in later tests.
    manager.setCategoryLock(false);
}

} // namespace
} // namespace zorv::vortan
