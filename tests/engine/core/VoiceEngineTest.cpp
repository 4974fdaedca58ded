/*
 * Feeds a voice engine raw MIDI messages and checks when each one is taken and what state it
 * leaves behind. The fixture tests queue messages, render a block, and then read the engine's
 * getters, the edit area or the log that the event tap fills. Queued messages wait for a render
 * call, so results are read after it. The other tests use a bare engine to check rendering before
 * data is set and the limits of its setters.
 */
#include "engine/core/VoiceEngine.h"
#include "engine/params/CombinationRecordLayout.h"
#include "engine/params/ParameterMemory.h"

#include "support/EventTap.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace zorv::vortan;

using Taken = vortan_test::TakenEvent;
using vortan_test::recordTakenEvent;

// Gives the engine an edit area, no wave data and one 64-sample buffer per bus. `setData` has to
// come before the first render, since until then the engine leaves its events pending.
class VoiceEngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.setEventTap(&recordTakenEvent, &taken);
        engine.setData(nullptr, edit.combination, edit.program, edit.globals);
        for (int b = 0; b < VoiceEngine::kBusCount; ++b)
            buses[static_cast<size_t>(b)] = storage.data() + b * 64;
    }
    // `frames` may be at most 64 with the fixture's own buffers, because the bus pointers lie 64
    // samples apart. Longer renders must replace `buses` first.
    void render(unsigned frames, bool flush = true) { engine.render(buses.data(), frames, flush); }

    // The engine goes on using these arrays after `setData`: tests change them later and read back
    // what controllers wrote. Declared before the engine, they also outlive it.
    EditArea edit{};
    VoiceEngine engine{nullptr};
    std::vector<Taken> taken;
    std::vector<float> storage = std::vector<float>(VoiceEngine::kBusCount * 64, 0.0f);
    std::array<float*, VoiceEngine::kBusCount> buses{};
};

TEST_F(VoiceEngineFixture, EventsAreTakenAtTheirSample)
{
    engine.queueMidiEvent(0x90, 60, 100, 0);
    engine.queueMidiEvent(0x80, 60, 0, 17);
    engine.queueMidiEvent(0x90, 62, 90, 100); // beyond this 64-frame call
    render(64);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].sample, 0u);
    EXPECT_EQ(taken[1].sample, 17u);
    // The flush pulls the event meant for sample 100 into this call, at its last sample.
    EXPECT_EQ(taken[2].sample, 63u);
    EXPECT_EQ(taken[1].event.kind, TimedMidiEvent::Note);
    EXPECT_EQ(taken[1].event.data2, 0); // note off is a note with velocity 0
}

TEST_F(VoiceEngineFixture, WithoutFlushLateEventsKeepTheirOwnSample)
{
    engine.queueMidiEvent(0x90, 62, 90, 100);
    render(64, false);
    EXPECT_TRUE(taken.empty());
    // The second call covers samples 64 to 127. The reported position counts from the first
    // render, so it is 100 and not 36.
    render(64, true);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].sample, 100u);
}

TEST_F(VoiceEngineFixture, OutOfOrderEventsWaitBehindTheFirstNotYetDue)
{
    engine.queueMidiEvent(0xB0, 7, 10, 40);
    // This event is due earlier but was queued second. It waits behind the one at 40, and both are
    // taken there in queue order, which leaves the controller at 20.
    engine.queueMidiEvent(0xB0, 7, 20, 5);
    render(64);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].sample, 40u);
    EXPECT_EQ(taken[1].sample, 40u);
    EXPECT_EQ(engine.getController(0, 7), 20);
}

TEST_F(VoiceEngineFixture, ChannelStateFollowsTheMessages)
{
    struct Case
    {
        uint8_t status, d1, d2;
        int channel;
        // A plain function pointer is enough because the lambdas below capture nothing.
        int (*read)(const VoiceEngine&);
        int expected;
    };
    // Pitch bend is d2 * 128 + d1 - 8192: 0x40 and 0x00 give 0, twice 0x7F gives 16383 - 8192 =
    // 8191. The low four bits of the status are the channel.
    const Case cases[] = {
        {0xE0, 0x00, 0x40, 0, [](const VoiceEngine& e) { return e.getPitchBend(0); }, 0},
        {0xE1, 0x7F, 0x7F, 1, [](const VoiceEngine& e) { return e.getPitchBend(1); }, 8191},
        {0xE2, 0x00, 0x00, 2, [](const VoiceEngine& e) { return e.getPitchBend(2); }, -8192},
        {0xD3, 99, 0, 3, [](const VoiceEngine& e) { return e.getChannelPressure(3); }, 99},
        {0xC4, 42, 0, 4, [](const VoiceEngine& e) { return e.getProgramNumber(4); }, 42},
        {0xA5, 60, 77, 5, [](const VoiceEngine& e) { return e.getPolyPressure(5, 60); }, 77},
    };
    for (const Case& c : cases)
    {
        engine.queueMidiEvent(c.status, c.d1, c.d2, 0);
        render(1);
        EXPECT_EQ(c.read(engine), c.expected) << std::hex << int(c.status);
    }
}

// Controller 39 is the fine part of 7, 32 numbers higher. A fine value sent after the coarse one
// stays; a new coarse value sets it back to 0.
TEST_F(VoiceEngineFixture, CoarseControllerClearsItsFinePartner)
{
    engine.queueMidiEvent(0xB0, 7, 90, 0);
    engine.queueMidiEvent(0xB0, 39, 33, 0);
    render(1);
    EXPECT_EQ(engine.getController(0, 7), 90);
    EXPECT_EQ(engine.getController(0, 39), 33);

    engine.queueMidiEvent(0xB0, 39, 33, 0);
    engine.queueMidiEvent(0xB0, 7, 91, 0);
    render(1);
    EXPECT_EQ(engine.getController(0, 39), 0);
}

TEST_F(VoiceEngineFixture, ControllerDefaultsAfterReset)
{
    // Moves controller 7 off its default first, so that the 100 read below shows that the reset
    // worked.
    engine.queueMidiEvent(0xB0, 7, 1, 0);
    engine.queueMidiEvent(0xB0, 121, 0, 0);
    render(1);
    // 255 cannot arrive in a 7-bit MIDI value, so it stands apart from anything received.
    const std::pair<int, int> defaults[] = {{7, 100},  {8, 64},   {10, 64},  {16, 64},  {70, 64},   {79, 64},
                                            {11, 127}, {91, 127}, {93, 127}, {98, 127}, {101, 127}, {5, 255},
                                            {65, 255}, {21, 255}, {0, 0},    {64, 0},   {80, 0}};
    for (auto [cc, value] : defaults) EXPECT_EQ(engine.getController(0, cc), value) << "controller " << cc;
}

TEST_F(VoiceEngineFixture, PanControllerMovesListeningTimbres)
{
    using namespace combination;
    // Timbre 0 listens on channel 2 with Other Control Filter on; timbre 1 has it off;
    // timbre 2 follows the global channel (16) which is channel 0.
    edit.combination[timbreByte(0, kTimbreChannelStatusByte)] = 2;
    edit.combination[timbreByte(0, kTimbreFilterByte2)] = kOtherControlFilterBit;
    edit.combination[timbreByte(1, kTimbreChannelStatusByte)] = 2;
    edit.combination[timbreByte(2, kTimbreChannelStatusByte)] = 16;
    edit.combination[timbreByte(2, kTimbreFilterByte2)] = kOtherControlFilterBit;
    for (int t = 0; t < 3; ++t) edit.combination[timbreByte(t, kTimbrePanByte)] = 64;

    engine.queueMidiEvent(0xB2, 10, 0, 0);
    // The sends are crossed: controller 93 sets Send 1 and controller 91 sets Send 2.
    engine.queueMidiEvent(0xB2, 93, 50, 0);
    engine.queueMidiEvent(0xB0, 91, 20, 0);
    render(1);
    EXPECT_EQ(edit.combination[timbreByte(0, kTimbrePanByte)], 1); // 0 is stored as 1
    EXPECT_EQ(edit.combination[timbreByte(0, kTimbreSend1Byte)], 50);
    // Timbre 1 listens on the same channel, but its filter bit is clear, so its pan stays at 64.
    EXPECT_EQ(edit.combination[timbreByte(1, kTimbrePanByte)], 64);
    EXPECT_EQ(edit.combination[timbreByte(2, kTimbreSend2Byte)], 20);
}

TEST_F(VoiceEngineFixture, UnusedControllersAndSystemMessages)
{
    engine.queueMidiEvent(0xB0, 122, 5, 0);
    engine.queueMidiEvent(0xB0, 127, 5, 0);
    engine.queueMidiEvent(0xF8, 0, 0, 0);
    engine.queueMidiEvent(0xF0, 1, 2, 0);
    engine.queueMidiEvent(0xFE, 0, 0, 0);
    engine.queueMidiEvent(0x40, 0, 0, 0);
    // The two controllers and the clock are queued. The messages 0xF0 and 0xFE, and 0x40, which is
    // no status byte, are dropped on arrival.
    EXPECT_EQ(engine.getPendingEventCount(), 3);
    render(1);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[2].event.kind, TimedMidiEvent::Clock);
    // The two controller messages were taken but left volume at its default.
    EXPECT_EQ(engine.getController(0, 7), 100);
}

TEST_F(VoiceEngineFixture, FullRingNeverOverwritesAPendingEvent)
{
    for (int i = 0; i < 1024; ++i) engine.queueMidiEvent(0xB0, 20, i & 127, 10);
    EXPECT_EQ(engine.getPendingEventCount(), 1024);
    // The ring is full at 1024, so this new event is dropped and the pending ones stay. Controller
    // 21 therefore still reads 255 after the render.
    engine.queueMidiEvent(0xB0, 21, 1, 10);
    EXPECT_EQ(engine.getPendingEventCount(), 1024);
    render(64);
    EXPECT_EQ(taken.size(), 1024u);
    EXPECT_EQ(engine.getController(0, 21), 255);
}

TEST(VoiceEngine, RenderBeforeSetDataTouchesNothing)
{
    VoiceEngine engine(nullptr);
    // Filled with a value other than zero, so that clearing the buses would show up as well as
    // adding to them.
    std::vector<float> storage(VoiceEngine::kBusCount * 8, 0.25f);
    std::array<float*, VoiceEngine::kBusCount> buses{};
    for (int b = 0; b < VoiceEngine::kBusCount; ++b) buses[static_cast<size_t>(b)] = storage.data() + b * 8;
    engine.queueMidiEvent(0x90, 60, 100, 0);
    engine.render(buses.data(), 8);
    EXPECT_EQ(engine.getPendingEventCount(), 1);
    for (float s : storage) ASSERT_EQ(s, 0.25f);
}

TEST(VoiceEngine, SettersIgnoreOutOfRangeValues)
{
    VoiceEngine engine(nullptr);
    // The accepted range is 420 to 460 Hz. A value just outside either end leaves the offset as it
    // was.
    engine.setMasterTune(419);
    engine.setMasterTune(461);
    EXPECT_EQ(engine.getMasterTuneOffset(), 0);
    // Pitch follows the frequency ratio, so equal distances in Hz give unequal offsets: 20 Hz down
    // is -103, 20 Hz up is 99.
    const std::pair<unsigned, int> tunes[] = {{420, -103}, {430, -51}, {440, 0},
                                              {450, 50},   {455, 74},  {460, 99}};
    for (auto [hz, offset] : tunes)
    {
        engine.setMasterTune(hz);
        EXPECT_EQ(engine.getMasterTuneOffset(), offset) << hz;
    }
    engine.setMaxVoices(0);
    // Both 0 and 257 are ignored and the initial 128 remains; 256 is the largest count accepted.
    engine.setMaxVoices(257);
    EXPECT_EQ(engine.getMaxVoices(), 128);
    engine.setMaxVoices(256);
    EXPECT_EQ(engine.getMaxVoices(), 256);
    // Channels run from 0 to 15, so 16 is ignored.
    engine.setGlobalChannel(16);
    EXPECT_EQ(engine.getGlobalChannel(), 0);
}

// The period is 15000 / tempo in samples: 125 at the initial 120 BPM, 250 at 60 and 62.5 at 240,
// so it need not be a whole number.
TEST(VoiceEngine, TempoSetsTheTickPeriod)
{
    VoiceEngine engine(nullptr);
    EXPECT_DOUBLE_EQ(engine.getTickPeriod(), 125.0);
    engine.setTempo(60.0f);
    EXPECT_DOUBLE_EQ(engine.getTickPeriod(), 250.0);
    engine.setTempo(240.0f);
    EXPECT_DOUBLE_EQ(engine.getTickPeriod(), 62.5);
    // The resulting period is left open for these tempos. It must be finite and above one sample,
    // and infinity would pass the first check alone.
    for (float bad : {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        engine.setTempo(bad);
        EXPECT_GT(engine.getTickPeriod(), 1.0) << bad;
        EXPECT_TRUE(std::isfinite(engine.getTickPeriod()));
    }
}

TEST_F(VoiceEngineFixture, ArpeggiatorClockTicksEvery125SamplesAt120Bpm)
{
    // The fixture's buffers hold 64 samples per bus, too few for the 875-sample call below.
    std::vector<float> big(VoiceEngine::kBusCount * 1000, 0.0f);
    for (int b = 0; b < VoiceEngine::kBusCount; ++b) buses[static_cast<size_t>(b)] = big.data() + b * 1000;
    // Samples 0 to 124 hold no tick; the first falls on sample 125, which the next call renders.
    // After 125 + 1 + 875 = 1001 samples the eighth tick, at sample 1000, has just been counted.
    engine.render(buses.data(), 125);
    EXPECT_EQ(engine.getTickCount(), 0);
    engine.render(buses.data(), 1);
    EXPECT_EQ(engine.getTickCount(), 1);
    engine.render(buses.data(), 875);
    EXPECT_EQ(engine.getTickCount(), 8);
}

} // namespace
