// The processor base: parameter keys, MIDI learn, held notes, the performance step, buses and
// the shared image cache, on a small processor of a dozen parameters.

#include "PluginTestSupport.h"
#include "support/StatelessProcessor.h"

#include <vector>

namespace zorv::vortan
{
namespace
{

// Stands in for a processor with an engine: what would go to the engine is counted in engineWrites
// or recorded in sent, where the tests read it back.
class SmallProcessor : public test::StatelessProcessor
{
public:
    SmallProcessor() : StatelessProcessor("small") {}

    DSPParameter* add(const juce::String& id, bool host)
    {
        // The callback captures this processor, so a parameter must not report a change after the
        // processor has gone.
        auto* p =
            new DSPParameter(this, [this](DSPParameter* changed) { applyParameterAndMarkChanged(*changed); });
        p->setIdentity(id, id);
        p->setRange(0.0f, 127.0f, 128, 0.0f);
        // The two flag values differ in the lowest bit alone, which is set exactly when the
        // parameter is a host one.
        p->setFlags(host ? 7 : 6, host);
        registerParameter(p);
        return p;
    }

    void createParameters() override
    {
        // Parameters 0, 3, 6 and 9 are internal and the other eight are host ones. The mix makes
        // registration order differ from key order, which the ordering test relies on.
        for (int i = 0; i < 12; ++i) add("p" + juce::String(i), i % 3 != 0);
        // The table needs one entry per key, so it is sized after the last registration.
        getMidiCCAssignments().reset(static_cast<int>(getParameterMap().size()));
    }
    void sendParameterToEngine(DSPParameter&) override { ++engineWrites; }
    void sendMidiToEngine(int status, int data1, int data2) override
    {
        sent.push_back({status, data1, data2});
    }
    // Lets a test run one performance step directly, without rendering an audio block.
    void step() { runPerformanceStep(); }

    struct Message
    {
        int status, data1, data2;
        // The defaulted comparison lets EXPECT_EQ compare whole vectors of messages.
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> sent;
    int engineWrites = 0;
};

TEST(ProcessorBase, GivesHostParametersTheirHostIndexAndTheOthersTheKeysAfter)
{
    SmallProcessor processor;
    // The internal parameter is registered first, yet the host one takes key 0 and moves it to key
    // 1. A key is therefore final only once the host parameters are all registered; a later
    // internal one just takes the next free key, here 2.
    DSPParameter* internal = processor.add("internal", false);
    DSPParameter* host = processor.add("host", true);
    EXPECT_EQ(processor.getDSPParameter(0), host);
    EXPECT_EQ(processor.getDSPParameter(1), internal);
    EXPECT_EQ(internal->getProcessorIndex(), 1);
    EXPECT_EQ(processor.getParameterIndex("host"), 0);
    DSPParameter* late = processor.add("late", false);
    EXPECT_EQ(processor.getParameterIndex("late"), 2);
    EXPECT_EQ(processor.getDSPParameter(processor.getParameterIndex("late")), late);
    EXPECT_EQ(processor.getParameterIndex("missing"), -1);
}

TEST(ProcessorBase, KeepsHostParametersFirstWhateverTheRegistrationOrder)
{
    SmallProcessor processor;
    processor.createAllParameters();
    const auto& map = processor.getParameterMap();
    const int hostCount = processor.getParameters().size();
    ASSERT_EQ(hostCount, 8);
    for (int key = 0; key < static_cast<int>(map.size()); ++key)
    {
        EXPECT_EQ(map[static_cast<size_t>(key)]->getProcessorIndex(), key);
        // JUCE gives a parameter index of -1 to a parameter that was not added to the processor,
        // so both sides are true for keys 0 to 7 and false for 8 to 11.
        EXPECT_EQ(key < hostCount, map[static_cast<size_t>(key)]->getParameterIndex() >= 0) << key;
    }
}

// Mask 1 admits channel 1 alone, the one that status 0xB0 addresses. The callback collects the
// reported keys in told, which stays empty until a test has the table deliver its changes.
class MidiLearn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.createAllParameters();
        processor.setMidiChannelMask(1);
        processor.getMidiCCAssignments().setChangeCallback([this](int key) { told.push_back(key); });
    }

    SmallProcessor processor;
    std::vector<int> told;
};

TEST_F(MidiLearn, BindsTheArmedParameterAndMovesAControllerToItsNewOwner)
{
    MidiCCAssignments& table = processor.getMidiCCAssignments();
    // kArm in place of a controller number makes key 5 wait for the next controller that can be
    // learned. The message that binds it also sets it, so value 127 arrives as 1.0.
    table.assign(5, MidiCCAssignments::kArm);
    EXPECT_TRUE(processor.handleMidiMessage(0xB0, 30, 127));
    EXPECT_EQ(table.getAssignedCC(5), 30);
    EXPECT_FLOAT_EQ(processor.getDSPParameter(5)->getValue(), 1.0f);

    table.assign(9, 30);
    EXPECT_EQ(table.getAssignedCC(5), -1);
    EXPECT_EQ(table.getAssignedCC(9), 30);
    EXPECT_TRUE(told.empty()) << "the changes wait for the message thread's poll";
    table.deliverPendingChanges();
    // Both the key that lost controller 30 and the one that gained it are reported, since the
    // display of either is out of date.
    EXPECT_NE(std::find(told.begin(), told.end(), 5), told.end());
    EXPECT_NE(std::find(told.begin(), told.end(), 9), told.end());
}

TEST_F(MidiLearn, NeverLearnsTheWheelOrTheChannelModeControllers)
{
    MidiCCAssignments& table = processor.getMidiCCAssignments();
    // Controller 1 is the modulation wheel, and MIDI reserves 120 to 127 for channel mode
    // messages. The key is armed afresh for each number, so that every one meets a waiting
    // parameter.
    for (int cc : {1, 120, 121, 123, 127})
    {
        table.assign(4, MidiCCAssignments::kArm);
        processor.handleMidiMessage(0xB0, static_cast<uint8_t>(cc), 64);
        EXPECT_EQ(table.getAssignedCC(4), -1) << cc;
    }
    // Controller 0 can be learned like others; since -1 stands for no controller, 0 must not be
    // read as unassigned.
    table.assign(4, MidiCCAssignments::kArm);
    processor.handleMidiMessage(0xB0, 0, 64);
    EXPECT_EQ(table.getAssignedCC(4), 0);
}

TEST_F(MidiLearn, PassesControllersThatNoParameterOwnsAndIgnoresOtherChannels)
{
    // The result tells whether the message was consumed: false leaves it for the engine. A bound
    // controller is consumed at value 0 too, as the last check shows.
    EXPECT_FALSE(processor.handleMidiMessage(0xB0, 7, 100)) << "volume reaches the engine";
    processor.getMidiCCAssignments().assign(2, 11);
    EXPECT_FALSE(processor.handleMidiMessage(0xB1, 11, 100)) << "channel 2 is not in the mask";
    EXPECT_TRUE(processor.handleMidiMessage(0xB0, 11, 0));
}

TEST_F(MidiLearn, DrivesAnInvertedParameterUpsideDown)
{
    processor.getDSPParameter(3)->setInverted(true);
    processor.getMidiCCAssignments().assign(3, 40);
    // Upright, 127 would give 1.0; the inversion turns it into 0.0.
    processor.handleMidiMessage(0xB0, 40, 127);
    EXPECT_FLOAT_EQ(processor.getDSPParameter(3)->getValue(), 0.0f);
}

TEST(MidiCCAssignments, NeverCallsBackAfterTheTableIsGone)
{
    int calls = 0;
    {
        MidiCCAssignments table;
        table.reset(4);
        table.setChangeCallback([&calls](int) { ++calls; });
        // The change is still pending when the scope destroys the table. Delivering messages
        // afterwards would run a callback left in the queue, and calls outlives the table so that
        // it could be counted.
        table.assign(1, 20);
    }
    test::deliverMessages();
    EXPECT_EQ(calls, 0);
}

// The table alone, at the size of the instrument's: a controller drives one key and a key
// answers one controller, learning binds the armed key, and every key a change touched reaches
// the change callback once, in key order, at the next delivery.
constexpr int kTableKeys = 53000;

struct LearnTable
{
    // The callback holds a pointer to this object, so a LearnTable must stay where it was made and
    // not be copied or moved.
    LearnTable()
    {
        table.reset(kTableKeys);
        table.setChangeCallback([this](int key) { delivered.push_back(key); });
    }
    /** The keys delivered since the last call. */
    std::vector<int> deliver()
    {
        // Clearing first makes the result cover this delivery alone; an empty result means that
        // nothing was pending.
        delivered.clear();
        table.deliverPendingChanges();
        return delivered;
    }
    MidiCCAssignments table;
    std::vector<int> delivered;
};

TEST(MidiCCAssignments, AControllerHasOneKeyAndAKeyOneController)
{
    // The steps run in order on one table, each starting from the bindings the last one left. A
    // bound list names just the keys worth checking, while delivered must match exactly.
    struct Step
    {
        int key, controller;
        std::vector<std::pair<int, int>> bound; // key, controller afterwards
        std::vector<int> delivered;
    };
    const Step steps[] = {
        {52000, 74, {{52000, 74}}, {52000}},
        {7, 74, {{7, 74}, {52000, -1}}, {7, 52000}}, // the controller moves to another key
        {7, 1, {{7, 1}}, {7}},                       // the key takes another controller
        {52990, 0, {{52990, 0}, {7, 1}}, {52990}},   // controller 0 and the last keys work
        {7, MidiCCAssignments::kNone, {{7, -1}, {52990, 0}}, {7}},
        {kTableKeys, 5, {{52990, 0}}, {}}, // a key outside the table changes nothing
    };
    LearnTable t;
    for (const Step& step : steps)
    {
        t.table.assign(step.key, step.controller);
        for (const auto& [key, controller] : step.bound)
            EXPECT_EQ(t.table.getAssignedCC(key), controller) << "key " << key << " after " << step.key;
        // Delivering after each step keeps its changes apart from the next one's. When 74 moves
        // from 52000 to 7 both keys are due, and they come in key order, not in the order they
        // changed.
        EXPECT_EQ(t.deliver(), step.delivered) << "after " << step.key << " -> " << step.controller;
    }
    // Keys without a controller are absent from the map, so only 52990 is left, bound to
    // controller 0.
    const auto assignments = t.table.getAssignments();
    EXPECT_EQ(assignments.size(), 1u);
    EXPECT_EQ(assignments.at(52990), 0);
}

TEST(MidiCCAssignments, LearningBindsTheArmedKeyOnceAndResetUnbindsAll)
{
    LearnTable t;
    t.table.assign(300, MidiCCAssignments::kArm);
    EXPECT_EQ(t.table.getArmedParameter(), 300);
    // A refused controller leaves the key armed, which is why the same number binds it on the next
    // line. handleController returns the key it drives, or -1 for none.
    EXPECT_EQ(t.table.handleController(20, false), -1) << "learning is off";
    EXPECT_EQ(t.table.handleController(20, true), 300);
    EXPECT_EQ(t.table.getArmedParameter(), -1);
    EXPECT_EQ(t.table.handleController(21, true), -1) << "nothing is armed any more";
    EXPECT_EQ(t.table.getAssignedCC(300), 20);
    // Arming and binding both concern key 300, yet it is reported once.
    EXPECT_EQ(t.deliver(), std::vector<int>{300});

    t.table.assign(301, 21);
    t.table.reset(kTableKeys);
    EXPECT_EQ(t.table.getAssignedCC(300), -1);
    EXPECT_EQ(t.table.getAssignedCC(301), -1);
    EXPECT_EQ(t.table.handleController(20, false), -1);
    EXPECT_EQ(t.table.size(), kTableKeys);
}

TEST(MidiCCAssignments, DeliversEachTouchedKeyOnceInKeyOrderAndEveryKeyAfterAFlood)
{
    LearnTable t;
    // Twelve assignments touch three keys. Their controllers are 900 % 128 = 4, 40 and 12, all
    // different, so no key takes another's controller and the list holds just these three.
    for (int round = 0; round < 3; ++round)
        for (int key : {900, 40, 900, 12}) t.table.assign(key, key % 128);
    EXPECT_EQ(t.deliver(), (std::vector<int>{12, 40, 900}));
    EXPECT_TRUE(t.deliver().empty());

    // More changes than the table keeps between two deliveries: every key is delivered.
    for (int i = 0; i < 2000; ++i) t.table.assign(i, i % 128);
    // The loop touched keys 0 to 1999 only, but past its limit the table reports all 53000, so a
    // listener may be told of keys that did not change. The next delivery is empty again.
    const std::vector<int> all = t.deliver();
    ASSERT_EQ(all.size(), static_cast<size_t>(kTableKeys));
    EXPECT_EQ(all.front(), 0);
    EXPECT_EQ(all.back(), kTableKeys - 1);
    EXPECT_TRUE(t.deliver().empty());
}

TEST(ProcessorBase, KeepsTheHeldNotesOfEveryChannel)
{
    SmallProcessor processor;
    processor.setMidiChannelMask(1);
    // Status 0x93 is a note-on for channel 4, which mask 1 leaves out. Its second message has
    // velocity 0, which MIDI defines as a release, so 60 is not among the notes held at the end.
    processor.handleMidiMessage(0x93, 60, 100);
    processor.handleMidiMessage(0x90, 64, 90);
    processor.handleMidiMessage(0x90, 67, 80);
    processor.handleMidiMessage(0x93, 60, 0);
    int count = 0;
    // This gives access to the live atomic list and writes its length to count; readHeldNotes
    // below returns a separate copy that carries the velocities as well.
    const std::atomic<int>* keys = processor.getPerformanceState().getHeldNotes(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(keys[0].load(), 64) << "the list keeps the order of the presses";
    EXPECT_EQ(keys[1].load(), 67);
    const PerformanceState::HeldNotes copy = processor.getPerformanceState().readHeldNotes();
    ASSERT_EQ(copy.count, 2);
    EXPECT_EQ(copy.notes[0], 64);
    EXPECT_EQ(copy.velocities[0], 90);
    EXPECT_EQ(copy.notes[1], 67);
    EXPECT_EQ(copy.velocities[1], 80);
    processor.setMidiChannelMask(2);
    processor.getPerformanceState().getHeldNotes(count);
    EXPECT_EQ(count, 0) << "a new channel mask empties the held list";
}

TEST(ProcessorBase, SendsTheOnScreenControlsOnceEach)
{
    SmallProcessor processor;
    PerformanceState& state = processor.getPerformanceState();
    // The request packs the note into the low eight bits and the velocity above them: 25660 is
    // note 60 at velocity 100.
    state.noteRequest = 60 + 256 * 100;
    state.pitchRequest = 1.0f;
    state.modRequest = 0.5f;
    state.setControllerValue(64, 127);
    state.setControllerValue(7, 90);
    processor.step();
    using M = SmallProcessor::Message;
    // Full pitch bend is 16383, sent as two data bytes of 0x7F; 0.5 of the wheel is 63.5, sent as
    // 63. Controllers go out by number, so 7 precedes 64 although it was set later.
    const std::vector<M> expected = {
        {0x90, 60, 100}, {0xE0, 0x7F, 0x7F}, {0xB0, 1, 63}, {0xB0, 7, 90}, {0xB0, 64, 127}};
    EXPECT_EQ(processor.sent, expected);
    processor.sent.clear();
    // Zero asks for the release of the sounding note, sent with velocity 64. The bend, wheel and
    // controllers are unchanged and must not be sent again.
    state.noteRequest = 0;
    processor.step();
    EXPECT_EQ(processor.sent, (std::vector<M>{{0x80, 60, 64}}));
}

TEST(ProcessorBase, AcceptsMonoAndStereoOutputsOnly)
{
    SmallProcessor processor;
    auto layout = [](const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout l;
        l.outputBuses.add(set);
        return l;
    };
    EXPECT_TRUE(processor.checkBusesLayoutSupported(layout(juce::AudioChannelSet::mono())));
    EXPECT_TRUE(processor.checkBusesLayoutSupported(layout(juce::AudioChannelSet::stereo())));
    EXPECT_FALSE(processor.checkBusesLayoutSupported(layout(juce::AudioChannelSet::create5point1())));
    // The channel index counts from 0 and the name from 1.
    EXPECT_EQ(processor.getOutputChannelName(1), "2");
}

TEST(ProcessorBase, EmptiesTheSharedImageCacheWithTheLastInstance)
{
    SharedImageCache& cache = PluginProcessorBase::getSharedImageCache();
    // Read before the two instances are made, because a processor kept by another test may still
    // be using the cache. The last check expects an empty cache only if there was none.
    const int before = PluginProcessorBase::getImageCacheUsers();
    auto first = std::make_unique<SmallProcessor>();
    auto second = std::make_unique<SmallProcessor>();
    {
        // The inner scope ends the lock before an instance is deleted, so a destructor that needs
        // the same mutex cannot block on it.
        std::lock_guard<std::mutex> lock(cache.accessMutex);
        cache.images["x"] = std::make_shared<EnhancedImage>();
    }
    first.reset();
    EXPECT_EQ(cache.images.size(), 1u);
    second.reset();
    EXPECT_EQ(cache.images.empty(), before == 0);
}

} // namespace
} // namespace zorv::vortan
