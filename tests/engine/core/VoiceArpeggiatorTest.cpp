// The arpeggiators driven by the voice engine's clock, measured from rendered onsets.

#include "VoiceTestRig.h"
#include "engine/core/Arpeggiator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace voice_test;
namespace lay = zorv::vortan::arpeggiator_layout;

// Sets up a program whose arpeggiator is enabled in the globals, in the program and in the engine.
// The tests adjust this before they play a note.
class ArpeggiatedProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.edit->globals[voice_fields::global::kEnableProgramArpeggiator] = 1;
        uint8_t* p = rig.program();
        p[lay::kSwitchByte] = 1;
        uint8_t* block = p + lay::kProgramBlock;
        block[lay::kPatternLow] = 0;            // P000:UP
        block[lay::kOctaveResolution] = 1 << 2; // one octave, resolution 1 (48 ticks)
        block[lay::kGate] = 25;
        block[lay::kVelocity] = 100;
        // The key and velocity windows are fully open, so key 69 at velocity 100 falls inside
        // them.
        block[lay::kTopKey] = 127;
        block[lay::kBottomKey] = 0;
        block[lay::kTopVelocity] = 127;
        block[lay::kBottomVelocity] = 1;
        rig.engine.enterProgramMode();
        rig.engine.setArpeggiatorsRunning(true);
    }
    VoiceRig rig;
};

// One step is 48 ticks of 125 samples, which makes 6000. The 40000 samples leave room for more
// than the five onsets asked for.
TEST_F(ArpeggiatedProgram, StepsEvery6000SamplesAt120Bpm)
{
    rig.note(69, 100);
    const auto out = rig.render(40000);
    const auto at = onsets(out);
    ASSERT_GE(at.size(), 5u);
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_NEAR(static_cast<double>(at[i] - at[i - 1]), 6000.0, 50.0) << "step " << i;
}

// Half the tempo doubles the tick to 250 samples, so a step is 48 * 250 = 12000.
TEST_F(ArpeggiatedProgram, TempoMovesTheStepLength)
{
    rig.engine.setTempo(60.0f);
    rig.note(69, 100);
    const auto at = onsets(rig.render(60000));
    ASSERT_GE(at.size(), 3u);
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_NEAR(static_cast<double>(at[i] - at[i - 1]), 12000.0, 50.0) << "step " << i;
}

// At 6000 samples a step the arpeggiator would give several onsets in 30000 samples; the key
// played directly gives one.
TEST_F(ArpeggiatedProgram, SwitchOffLetsTheKeyPlayDirectly)
{
    rig.engine.setArpeggiatorsRunning(false);
    rig.program()[lay::kSwitchByte] = 0;
    rig.note(69, 100);
    const auto at = onsets(rig.render(30000));
    EXPECT_EQ(at.size(), 1u);
}

} // namespace
