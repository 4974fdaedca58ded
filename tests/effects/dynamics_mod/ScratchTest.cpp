// The scratch effect's output: with the control at rest only the direct signal (as
// "Direct Mix" says) is heard; moving the control brings in the recording.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(Scratch, ControlAtRestPlaysOnlyTheDirectSignal)
{
    struct Case
    {
        float directMix; // 0 "Always On", 1 "Always Off", 2 "Cross Fade"
        double gain;     // of the mono sum of the input
    };
    for (const Case c : {Case{0, 1.0}, Case{1, 0.0}, Case{2, 1.0}})
    {
        EffectRig rig(31);
        rig.set(36, c.directMix, 0, 2).set(1, 100, 0, 100);
        rig.route(0, kSourceRibbon, 0.5f); // the ribbon at its middle: the control rests
        rig->reset();
        const Signal left = sine(700.0, 24000, 0.2), right = sine(300.0, 24000, 0.1);
        const Stereo out = rig.run(left, right);
        for (int ch = 0; ch < 2; ++ch)
        {
            double worst = 0.0;
            for (std::size_t i = 12000; i < 24000; ++i)
                worst = std::max(worst, std::fabs(out[ch][i] - c.gain * 0.5 * (left[i] + right[i])));
            EXPECT_LT(worst, 1e-3) << c.directMix << " ch " << ch;
        }
    }
}

TEST(Scratch, MovingTheControlBringsInTheRecording)
{
    EffectRig rig(31);
    rig.set(36, 1, 0, 2).set(1, 100, 0, 100); // "Always Off": only the scratch is heard
    rig.route(0, kSourceRibbon, 0.5f);
    rig->reset();
    const Signal tone = sine(500.0, 48000, 0.25);
    const Stereo still = rig.run(slice(tone, 0, 24000));
    EXPECT_LT(rms(slice(still.left, 12000, 24000)), 1e-4);
    // Sweep the ribbon during the second half.
    Stereo moved{Signal(), Signal()};
    for (std::size_t block = 0; block < 24000 / 480; ++block)
    {
        rig->setParam(18, 0.5f + 0.4f * static_cast<float>(block % 10) / 10.0f, 0);
        const Stereo part = rig.run(slice(tone, 24000 + block * 480, 24000 + (block + 1) * 480));
        moved.left.insert(moved.left.end(), part.left.begin(), part.left.end());
    }
    EXPECT_GT(rms(moved.left), 0.01);
}

} // namespace
} // namespace zorv::vortan::effect::test
