// The MIDI input filter as the engine root runs it: the global settings and the sound's
// assignable switches, written as parameters, shape what the host plays. Measured on the
// rendered output and on the events the voice engine takes.

#include "EngineTestRig.h"
#include "engine/core/VortanLibrary.h"
#include "engine/params/CombinationIndexes.h"
#include "engine/params/ProgramIndexes.h"
#include "support/EventTap.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace zorv::vortan;
namespace ci = combination_index;
namespace pi = program_index;

// Values written to the assign-type parameters of SW1 and SW2. The tests write type 0 for a switch
// that is to have no effect on notes or controllers.
constexpr int kOctaveDown = 3;
constexpr int kOctaveUp = 4;
constexpr int kJsXLock = 5;
constexpr int kRibbonLock = 8;
constexpr int kAfterTouchLock = 12;

// Indexes for setGlobalParameter. The enable switches tested further down are written by plain
// number, 11 to 13.
constexpr int kGlobalTranspose = 15;
constexpr int kGlobalVelocityCurve = 16;
constexpr int kGlobalAfterTouchCurve = 17;

/** An engine root playing the rig's 440 Hz sine program in program mode (or combination mode
    when asked), with a tap on the events its voice engine takes. */
class MidiInputEngine : public ::testing::Test, protected voice_test::SoundingEngine
{
protected:
    // Mode 1 is program mode. The combination tests call start(0) first, before writing any
    // parameter, so their writes go to the engine they then play.
    void SetUp() override { start(1); }
    // Plays 48000 samples and looks at the last 4800 values only, so the release has time to die
    // away. A note whose note-off went to the wrong key would still be sounding there and exceed
    // the 1e-4 limit.
    bool silentAfterRelease()
    {
        const std::vector<float> after = play(48000);
        return vortan_test::peakAbs(std::vector<float>(after.end() - 4800, after.end())) < 1e-4;
    }
    /** A program write, applied by the next chunk. */
    void program(uint64_t index, int value)
    {
        engine->setProgramParameter(index, value);
        block();
    }
    // Each write runs its own chunk, so the filter passes through the states in between: a switch
    // that is already on takes its new type while still on, and its on/off value follows one chunk
    // later.
    void switches(int sw1Type, bool sw1On, int sw2Type, bool sw2On)
    {
        program(pi::kSw1AssignType, sw1Type);
        program(pi::kSw1OnOff, sw1On ? 1 : 0);
        program(pi::kSw2AssignType, sw2Type);
        program(pi::kSw2OnOff, sw2On ? 1 : 0);
    }
    /** Sends one message through the filter and returns the events the voice engine took. */
    std::vector<TimedMidiEvent> send(int status, int data1, int data2)
    {
        // Events left from earlier writes or messages are dropped first, so the returned list
        // belongs to this message alone. A message the filter drops or holds gives an empty list.
        taken.clear();
        engine->handleMidiInput(static_cast<uint8_t>(status), static_cast<uint8_t>(data1),
                                static_cast<uint8_t>(data2), 0);
        // The chunk has to run before the list is read, because the tap records events as the
        // voice engine takes them.
        block();
        return events();
    }
    // Keeps the event and leaves out the sample position stored beside it; a test that checks
    // timing reads the taken list itself.
    std::vector<TimedMidiEvent> events() const
    {
        std::vector<TimedMidiEvent> out;
        for (const auto& t : taken) out.push_back(t.event);
        return out;
    }
};

// Key 69 with an octave up sounds as note 81, 880 Hz. Once the switch is off, an unshifted
// note-off would go to 69 and leave 81 sounding, so silence proves that the shift of the note-on
// was reused. The last note-on shows that a fresh press takes the current setting, 440 Hz.
TEST_F(MidiInputEngine, OctaveSwitchNoteOffReachesTheNoteItsNoteOnStarted)
{
    switches(kOctaveUp, true, 0, false);
    engine->handleMidiInput(0x90, 69, 100, 0);
    EXPECT_NEAR(pitch(), 880.0, 2.0);
    program(pi::kSw1OnOff, 0); // switched off while the key is held
    engine->handleMidiInput(0x80, 69, 0, 0);
    EXPECT_TRUE(silentAfterRelease());
    engine->handleMidiInput(0x90, 69, 100, 0);
    EXPECT_NEAR(pitch(), 440.0, 1.0);
}

TEST_F(MidiInputEngine, OctaveSwitchAndTransposeTable)
{
    struct Case
    {
        const char* what;
        int sw1Type;
        bool sw1On;
        int sw2Type;
        bool sw2On;
        int transpose, channel, note, expected; // -1: dropped
    };
    // Octave shifts add up over both switches but act on the global channel only, while transpose
    // acts on channel 3 as well. Worked rows: 60 - 12 - 12 = 36, 60 - 5 + 12 = 67, and 110 + 24 =
    // 134, which lies outside 0 to 127 and is dropped rather than folded back into range.
    const Case cases[] = {
        {"octave up, global channel", kOctaveUp, true, 0, false, 0, 0, 60, 72},
        {"octave up, other channel", kOctaveUp, true, 0, false, 0, 1, 60, 60},
        {"octave up, switch off", kOctaveUp, false, 0, false, 0, 0, 60, 60},
        {"octave up on SW2", 0, false, kOctaveUp, true, 0, 0, 60, 72},
        {"both octave down", kOctaveDown, true, kOctaveDown, true, 0, 0, 60, 36},
        {"octave down below note 0", kOctaveDown, true, 0, false, 0, 0, 5, -1},
        {"transpose past 127", 0, false, 0, false, 24, 3, 110, -1},
        {"transpose and octave", kOctaveUp, true, 0, false, -5, 0, 60, 67},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written for every row, since the engine lives through the whole table and would keep the
        // transpose of the row before.
        engine->setGlobalParameter(kGlobalTranspose, c.transpose);
        switches(c.sw1Type, c.sw1On, c.sw2Type, c.sw2On);
        const auto on = send(0x90 | c.channel, c.note, 100);
        switches(0, false, 0, false); // the note-off still follows its note-on
        const auto off = send(0x80 | c.channel, c.note, 0);
        if (c.expected < 0)
        {
            // A note-on that was dropped must have its note-off dropped too, or the voice engine
            // would get a release for a note it never started. The continue also keeps the code
            // below from indexing empty lists.
            EXPECT_TRUE(on.empty());
            EXPECT_TRUE(off.empty());
            continue;
        }
        ASSERT_EQ(on.size(), 1u);
        ASSERT_EQ(off.size(), 1u);
        EXPECT_EQ(on[0].data1, c.expected);
        EXPECT_EQ(on[0].channel, c.channel);
        EXPECT_EQ(off[0].data1, c.expected);
    }
}

TEST_F(MidiInputEngine, CombinationModeShiftsByTheCombinationSwitches)
{
    start(0);
    program(pi::kSw1AssignType, kOctaveUp); // the program's switch does not count here
    // With the octave-up switch of the program on, 60 still comes out as 60, so the mode decides
    // which pair of switches is read.
    program(pi::kSw1OnOff, 1);
    ASSERT_EQ(send(0x90, 60, 100).at(0).data1, 60);
    engine->setCombinationParameter(ci::kSw1AssignType, kOctaveDown);
    engine->setCombinationParameter(ci::kSw1OnOff, 1);
    block();
    // 62 - 12 = 50. A different key is used because 60 is still down from the check above.
    EXPECT_EQ(send(0x90, 62, 100).at(0).data1, 50);
}

TEST_F(MidiInputEngine, VelocityAndAfterTouchCurveTable)
{
    struct Case
    {
        int global, curve, input, expected;
    };
    // Each row reads only the value its own curve shapes, so the other curve may keep the setting
    // of an earlier row. Velocity 0 has to stay 0: raised to 1 or more, the note-off would turn
    // into a note-on.
    const Case cases[] = {
        {kGlobalVelocityCurve, 1, 64, 22},     {kGlobalVelocityCurve, 2, 96, 68},
        {kGlobalVelocityCurve, 3, 32, 19},     {kGlobalVelocityCurve, 4, 1, 1},
        {kGlobalVelocityCurve, 5, 48, 63},     {kGlobalVelocityCurve, 6, 16, 26},
        {kGlobalVelocityCurve, 7, 120, 125},   {kGlobalVelocityCurve, 8, 8, 31},
        {kGlobalVelocityCurve, 8, 127, 127},   {kGlobalVelocityCurve, 1, 0, 0}, // stays a note-off
        {kGlobalAfterTouchCurve, 1, 64, 2},    {kGlobalAfterTouchCurve, 2, 88, 63},
        {kGlobalAfterTouchCurve, 3, 100, 100}, {kGlobalAfterTouchCurve, 4, 16, 32},
        {kGlobalAfterTouchCurve, 5, 127, 127}, {kGlobalAfterTouchCurve, 6, 1, 5},
        {kGlobalAfterTouchCurve, 7, 11, 21},   {kGlobalAfterTouchCurve, 8, 2, 79},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "global " << c.global << " curve " << c.curve << " in " << c.input);
        engine->setGlobalParameter(c.global, c.curve);
        // Velocity travels in the second data byte of a note-on and channel pressure in the first
        // byte of its message, so this flag picks both the message to send and the byte to
        // compare.
        const bool velocity = c.global == kGlobalVelocityCurve;
        // Curves act on every channel, not only the global one.
        const auto out = velocity ? send(0x95, 60, c.input) : send(0xD5, c.input, 0);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(velocity ? out[0].data2 : out[0].data1, c.expected);
    }
    engine->setGlobalParameter(kGlobalVelocityCurve, 9); // clamped to the last curve
    // The stored value itself is limited to 8, so reading the parameter back gives the curve that
    // is in use: input 8 gives 31, as in the curve 8 row of the table.
    EXPECT_EQ(engine->getGlobalParameter(kGlobalVelocityCurve), 8);
    EXPECT_EQ(send(0x90, 60, 8).at(0).data2, 31);
}

TEST_F(MidiInputEngine, EnableSwitchTable)
{
    struct Case
    {
        bool cc, programChange, afterTouch;
        int status, data1, data2;
        bool passes;
    };
    // The CC switch also gates pitch bend (0xE3), yet controller 123 passes without it.
    // Controllers 0 and 32 need both the CC and the program change switch, as the rows with just
    // one of them on show. The after-touch switch covers poly pressure (0xA0) and channel pressure
    // (0xD0) alike.
    const Case cases[] = {
        {false, true, true, 0xB0, 7, 90, false}, {false, true, true, 0xE3, 0, 90, false},
        {false, true, true, 0xB0, 123, 0, true}, {false, true, true, 0xB0, 0, 1, false},
        {true, false, true, 0xB0, 0, 1, false},  {true, false, true, 0xB4, 32, 1, false},
        {true, false, true, 0xC0, 5, 0, false},  {true, false, true, 0xB0, 7, 90, true},
        {true, true, true, 0xB0, 0, 1, true},    {true, true, true, 0xB0, 32, 1, true},
        {true, true, true, 0xC2, 5, 0, true},    {true, true, false, 0xA0, 60, 40, false},
        {true, true, false, 0xD9, 40, 0, false}, {true, true, true, 0xA9, 60, 40, true},
        {true, true, true, 0xD0, 40, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.status << std::dec << " " << c.data1 << " cc "
                                        << c.cc << " pc " << c.programChange << " at " << c.afterTouch);
        engine->setGlobalParameter(11, c.cc ? 1 : 0);
        engine->setGlobalParameter(12, c.programChange ? 1 : 0);
        engine->setGlobalParameter(13, c.afterTouch ? 1 : 0);
        EXPECT_EQ(send(c.status, c.data1, c.data2).size(), c.passes ? 1u : 0u);
    }
}

// A bend that arrives during the lock is kept, not lost, and is sent when the lock ends. The pitch
// therefore stays at 440 Hz under a full bend and jumps to 880 Hz on release.
TEST_F(MidiInputEngine, PitchBendLockHoldsTheBendUntilTheSwitchLetsGo)
{
    switches(kJsXLock, true, 0, false);
    engine->handleMidiInput(0x90, 69, 100, 0);
    engine->handleMidiInput(0xE0, 0x7F, 0x7F, 0); // full bend up: an octave with this program
    EXPECT_NEAR(pitch(), 440.0, 1.0);
    program(pi::kSw1OnOff, 0); // the last bend arrives when the lock ends
    EXPECT_NEAR(pitch(), 880.0, 3.0);

    // Without a bend during the lock nothing is released.
    program(pi::kSw1OnOff, 1);
    // Cleared after the lock is on, so the check sees just what the unlocking write produces.
    taken.clear();
    program(pi::kSw1OnOff, 0);
    EXPECT_TRUE(events().empty());

    // Reassigning the switch ends its lock as well.
    program(pi::kSw1OnOff, 1);
    engine->handleMidiInput(0xE0, 0, 0x40, 0); // centre
    EXPECT_NEAR(pitch(), 880.0, 3.0);
    // The switch is still on here; the change of type alone ends the lock and lets the held centre
    // bend through, which brings 880 Hz back to 440 Hz.
    program(pi::kSw1AssignType, 0);
    EXPECT_NEAR(pitch(), 440.0, 1.0);
}

TEST_F(MidiInputEngine, AfterTouchLockReleasesEveryHeldPressure)
{
    switches(0, false, kAfterTouchLock, true);
    EXPECT_TRUE(send(0xA0, 60, 30).empty());
    EXPECT_TRUE(send(0xA0, 64, 90).empty());
    EXPECT_TRUE(send(0xD0, 50, 0).empty());
    EXPECT_EQ(send(0xA1, 60, 30).size(), 1u); // other channels are not locked
    taken.clear();
    program(pi::kSw2OnOff, 0);
    const auto released = events();
    // Two poly pressures, held separately by note, and one channel pressure. Had the notes shared
    // one slot, 60 would have lost its 30 to the later 90.
    ASSERT_EQ(released.size(), 3u);
    EXPECT_EQ(engine->voiceEngine().getPolyPressure(0, 60), 30);
    EXPECT_EQ(engine->voiceEngine().getPolyPressure(0, 64), 90);
    EXPECT_EQ(engine->voiceEngine().getChannelPressure(0), 50);
    EXPECT_EQ(taken.front().sample, taken.back().sample); // all at the chunk's first sample
}

TEST_F(MidiInputEngine, CombinationRibbonLockFollowsTheCombinationSwitch)
{
    start(0);
    engine->setCombinationParameter(ci::kSw2AssignType, kRibbonLock);
    engine->setCombinationParameter(ci::kSw2OnOff, 1);
    block();
    EXPECT_TRUE(send(0xB0, 16, 99).empty());
    EXPECT_EQ(send(0xB0, 1, 99).size(), 1u); // only the ribbon is locked
    engine->setCombinationParameter(ci::kSw2OnOff, 0);
    // The switch write takes effect with this chunk, and the held 99 is released then; before that
    // the controller value would not show it.
    block();
    EXPECT_EQ(engine->getControllerValue(0, 16), 99);
}

TEST_F(MidiInputEngine, InsertControllersMoveTheListeningSlots)
{
    start(0);
    // Insert slots 1 and 3 listen on channel 2, the others on channel 5.
    for (int slot = 0; slot < 5; ++slot)
    {
        // A slot's parameters start at 16 + 8 * slot. Field 1 is its channel, counted from 0 so
        // that 2 matches status 0xB2, and field 7 is the level that controller 91 moves. The third
        // slot has its level at 16 + 16 + 7 = 39.
        engine->setCombinationParameter(static_cast<uint64_t>(16 + 8 * slot + 1),
                                        slot == 0 || slot == 2 ? 2 : 5);
        // A common start value of 10 makes it visible which slots moved to 100 and which were left
        // alone.
        engine->setCombinationParameter(static_cast<uint64_t>(16 + 8 * slot + 7), 10);
    }
    block();
    send(0xB2, 91, 100);
    engine->withEngine(
        [&]
        {
            for (int slot = 0; slot < 5; ++slot)
                EXPECT_EQ(engine->readCombinationParameter(static_cast<uint64_t>(16 + 8 * slot + 7)),
                          slot == 0 || slot == 2 ? 100 : 10)
                    << "IFX" << slot + 1 << " Send 2 Level";
        });
    EXPECT_EQ(engine->getControllerValue(2, 91), 100); // and the voices still get it
}

// No slot channel is set here: a controller on channel 0 moves the same field in all five slots,
// field 4 for controller 8 and field 6 for controller 93, and the values land in the program's
// parameters.
TEST_F(MidiInputEngine, InsertControllersInProgramMode)
{
    send(0xB0, 8, 20);  // IFXn Pan
    send(0xB0, 93, 30); // IFXn Send 1 Level
    engine->withEngine(
        [&]
        {
            for (int slot = 0; slot < 5; ++slot)
            {
                EXPECT_EQ(engine->readProgramParameter(static_cast<uint64_t>(16 + 8 * slot + 4)), 20);
                EXPECT_EQ(engine->readProgramParameter(static_cast<uint64_t>(16 + 8 * slot + 6)), 30);
            }
        });
}

TEST_F(MidiInputEngine, MessagesKeptWhileAnotherThreadHoldsTheEngineAreStillFiltered)
{
    engine->setGlobalParameter(kGlobalTranspose, 12);
    // Two promises fix the order of the threads: held tells that the writer has the engine, done
    // tells it to let go. Both are captured by reference and must outlive the writer, which the
    // join below ensures.
    std::promise<void> held, done;
    std::thread writer(
        [&]
        {
            engine->withEngine(
                [&]
                {
                    held.set_value();
                    done.get_future().wait();
                });
        });
    // Without this wait the note could arrive before the writer holds the engine and take the
    // ordinary path, so the test would not reach the case it is for.
    held.get_future().wait();
    {
        // The audio thread cannot take the engine now and does not wait: the note is kept.
        const VortanLibrary::AudioThreadScope audio(*engine);
        engine->handleMidiInput(0x90, 57, 100, 0);
    }
    done.set_value();
    writer.join();
    // 57 + 12 = 69, which is 440 Hz; a kept note that bypassed the transpose would sound an octave
    // lower, at 220 Hz. The writer is joined first, so the engine is free to render.
    EXPECT_NEAR(pitch(), 440.0, 1.0);
}

} // namespace
