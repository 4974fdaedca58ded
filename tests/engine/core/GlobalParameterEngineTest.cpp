// Global values, realtime knobs and assignable switches acting on a sounding engine root.

#include "engine/core/VortanLibrary.h"
#include "engine/params/ProgramIndexes.h"

#include "EngineTestRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace zorv::vortan;
namespace pi = program_index;

constexpr int kGlobalMidiChannel = 0;
constexpr int kGlobalMasterTune = 14;
constexpr int kGlobalTranspose = 15;
constexpr int kGlobalMaximumVoiceNumber = 338;
constexpr uint64_t kProgramKnob1 = 5400;
// Byte offset in the program edit block, unlike the parameter indexes above.
constexpr size_t kKnob1AssignByte = 212; // low 7 bits

/** A program-mode engine root playing the rig's 440 Hz sine program. */
class GlobalEngine : public ::testing::Test, protected voice_test::SoundingEngine
{
protected:
    void SetUp() override { start(1); }
    // A set parameter waits in a queue until audio is processed, so one block is rendered here to
    // make the change take effect before the caller checks it.
    void program(uint64_t index, int value)
    {
        engine->setProgramParameter(index, value);
        block();
    }
    // The tap keeps adding to `taken`, so a caller that wants the messages of one action must
    // clear the list first.
    int controlChangesTaken() const
    {
        int n = 0;
        for (const auto& t : taken) n += t.event.kind == TimedMidiEvent::ControlChange ? 1 : 0;
        return n;
    }
};

// Globals ----------------------------------------------------------------------------------

TEST_F(GlobalEngine, GlobalMidiChannelMovesTheProgramToThatChannel)
{
    engine->setGlobalParameter(kGlobalMidiChannel, 3);
    // The low four bits of the status byte are the channel: 0x90 plays on channel 0 and must stay
    // silent, 0x93 plays on channel 3.
    engine->handleMidiInput(0x90, 69, 100, 0);
    EXPECT_EQ(pitch(), 0.0);
    engine->handleMidiInput(0x93, 69, 100, 0);
    EXPECT_NEAR(pitch(), 440.0, 1.0);
}

TEST_F(GlobalEngine, TransposeStopsSoundingNotesAndShiftsTheNextOnes)
{
    engine->handleMidiInput(0x90, 69, 100, 0);
    ASSERT_NEAR(pitch(), 440.0, 1.0);
    engine->setGlobalParameter(kGlobalTranspose, 7);
    // No note-off was sent, so the silence comes from the change of transpose itself.
    EXPECT_EQ(pitch(), 0.0);
    // Key 62 plus 7 semitones is 69, the A at 440 Hz.
    engine->handleMidiInput(0x90, 62, 100, 0);
    EXPECT_NEAR(pitch(), 440.0, 1.0);
}

TEST_F(GlobalEngine, MasterTuneSetsThePitchOfA)
{
    engine->setGlobalParameter(kGlobalMasterTune, 450);
    engine->handleMidiInput(0x90, 69, 100, 0);
    EXPECT_NEAR(pitch(), 450.0, 1.0);
    // The write returns the value actually stored: 500 is limited to 460, as the read below
    // confirms.
    EXPECT_EQ(engine->writeGlobalParameter(kGlobalMasterTune, 500), 460);
    EXPECT_EQ(engine->getGlobalParameter(kGlobalMasterTune), 460);
}

TEST_F(GlobalEngine, MaximumVoiceNumberTable)
{
    // The count doubles with each value, 8 << value, so 3 gives 64. Values outside 0 to 5 are
    // limited first: 9 acts as 5 and -2 as 0.
    const std::pair<int, int> cases[] = {{0, 8}, {3, 64}, {4, 128}, {5, 256}, {9, 256}, {-2, 8}};
    for (const auto& [value, voices] : cases)
    {
        engine->setGlobalParameter(kGlobalMaximumVoiceNumber, value);
        EXPECT_EQ(engine->voiceEngine().getMaxVoices(), voices) << value;
    }
}

TEST_F(GlobalEngine, PitchBendReadsMinusOneToPlusOne)
{
    // The two data bytes form a 14-bit number, msb * 128 + lsb, with its centre at 0x40 * 128 =
    // 8192. Full bend, 16383, must read as 1, which 8191 / 8192 would miss. In the last row the
    // message goes to channel 16 & 15 = 0, while reading channel 16 itself gives 0.
    const struct
    {
        int channel, lsb, msb;
        float expected;
    } cases[] = {{0, 0, 0, -1.0f}, {2, 0x7F, 0x7F, 1.0f}, {5, 0, 0x40, 0.0f}, {16, 0x7F, 0x7F, 0.0f}};
    for (const auto& c : cases)
    {
        engine->handleMidiInput(static_cast<uint8_t>(0xE0 | (c.channel & 15)), static_cast<uint8_t>(c.lsb),
                                static_cast<uint8_t>(c.msb), 0);
        block();
        EXPECT_FLOAT_EQ(engine->getPitchBend(c.channel), c.expected) << "channel " << c.channel;
    }
    EXPECT_EQ(engine->getGlobalParameter(347), 0);
}

// Knobs --------------------------------------------------------------------------------------

TEST_F(GlobalEngine, KnobTypeTable)
{
    struct Case
    {
        int knob, type, value, controller, expected; // controller -1: master volume
    };
    // Values out of range are treated in two ways. Master volume is limited, so 200 becomes 127
    // and -20 becomes 0, while a controller keeps the low 7 bits, so 300 becomes 300 - 256 = 44.
    const Case cases[] = {
        {0, 5, 200, -1, 127}, {1, 29, 64, 0, 64}, {2, 9, 70, 10, 70},  {3, 1, 33, 17, 33}, {0, 124, 5, 95, 5},
        {1, 28, 99, 91, 99},  {2, 6, 300, 5, 44}, {7, 13, 12, 74, 12}, {3, 5, -20, -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "knob " << c.knob << " type " << c.type);
        // Knob numbers above 3 use the fourth knob's assignment, so the row with knob 7 sets the
        // type of knob 3.
        program(pi::kKnob1AssignType + static_cast<size_t>(std::min(c.knob, 3)), c.type);
        engine->setKnobValue(c.knob, 1, c.value);
        block();
        if (c.controller < 0)
            EXPECT_EQ(engine->getMasterVolume(), c.expected);
        else
            EXPECT_EQ(engine->getControllerValue(0, c.controller), c.expected);
    }

    // Off, and the types past 124 that only a record from outside holds, send nothing.
    for (int type : {0, 125, 127})
    {
        // The byte is written straight into the edit block, because program() would go through the
        // parameter path, which is not how such types get in.
        engine->withEngine([&] { engine->memory().edit.program[kKnob1AssignByte] = static_cast<uint8_t>(type); });
        // Drops the messages of the table above, so the count covers just this turn of the knob.
        taken.clear();
        engine->setKnobValue(0, 1, 50);
        block();
        EXPECT_EQ(controlChangesTaken(), 0) << type;
    }
}

TEST_F(GlobalEngine, KnobValuesFromTheProgramPostOnTheGlobalChannel)
{
    engine->setGlobalParameter(kGlobalMidiChannel, 4);
    program(pi::kKnob1AssignType + 2, 9); // Knob3: pan (CC10)
    program(kProgramKnob1 + 2, 20);
    // Setting the knob's program parameter is enough to send the controller, and it goes out on
    // global channel 4.
    EXPECT_EQ(engine->getControllerValue(4, 10), 20);
    EXPECT_EQ(engine->getKnobValue(2, 1), 20);
    // Taking the knob off the controller puts the controller back to its default.
    program(pi::kKnob1AssignType + 2, 0);
    EXPECT_EQ(engine->getControllerValue(4, 10), 64);

    program(pi::kKnob1AssignType, 5); // master volume, then away from it
    program(kProgramKnob1, 30);
    EXPECT_EQ(engine->getMasterVolume(), 30);
    program(pi::kKnob1AssignType, 0);
    // Master volume also returns to its default, 127, when the knob leaves it.
    EXPECT_EQ(engine->getMasterVolume(), 127);
}

// Switches -------------------------------------------------------------------------------------

TEST_F(GlobalEngine, SwitchStateTable)
{
    struct Case
    {
        int sw, type, controller; // -1: nothing is sent
    };
    // Type 1 gives the two switches different controllers, 80 and 81, while type 2 sends 65 from
    // either. The remaining types listed send no control change.
    const Case cases[] = {{0, 1, 80}, {1, 1, 81}, {0, 2, 65}, {1, 2, 65}, {0, 0, -1}, {1, 3, -1}, {0, 4, -1}};
    engine->setGlobalParameter(kGlobalMidiChannel, 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "SW" << c.sw + 1 << " type " << c.type);
        const uint64_t assign = c.sw == 0 ? pi::kSw1AssignType : pi::kSw2AssignType;
        const uint64_t onOff = c.sw == 0 ? pi::kSw1OnOff : pi::kSw2OnOff;
        program(assign, c.type);
        for (bool on : {true, false})
        {
            // Cleared after the assignment, so that messages from assigning or from the previous
            // position are not counted.
            taken.clear();
            program(onOff, on ? 1 : 0);
            if (c.controller < 0)
            {
                EXPECT_EQ(controlChangesTaken(), 0);
                continue;
            }
            // Exactly one message per change of position, asserted so that taken[0] exists below.
            ASSERT_EQ(controlChangesTaken(), 1);
            EXPECT_EQ(taken[0].event.channel, 2);
            EXPECT_EQ(engine->getControllerValue(2, c.controller), on ? 127 : 0);
        }
        // Frees the controller before the next row, where the other switch may use the same one,
        // as with 65 in the third and fourth rows.
        program(assign, 0);
    }
}

TEST_F(GlobalEngine, ReassigningASwitchResetsItsController)
{
    program(pi::kSw2AssignType, 2); // Portamento SW
    program(pi::kSw2OnOff, 1);
    ASSERT_EQ(engine->voiceEngine().getController(0, 65), 127);
    // The switch is still on here, so the return to the default comes from the reassignment and
    // not from switching off.
    program(pi::kSw2AssignType, 0);
    EXPECT_EQ(engine->voiceEngine().getController(0, 65), VoiceEngine::defaultControllerValue(65));

    program(pi::kSw1AssignType, 1); // Assignable SW: CC80
    program(pi::kSw1OnOff, 1);
    ASSERT_EQ(engine->getControllerValue(0, 80), 127);
    // Type 3 sends nothing, yet leaving type 1 must still bring controller 80 back from 127 to 0.
    program(pi::kSw1AssignType, 3);
    EXPECT_EQ(engine->getControllerValue(0, 80), 0);
}

} // namespace
