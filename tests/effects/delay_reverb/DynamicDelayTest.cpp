// The dynamic delay (047) measured from its output: with "Control Target" "Out" and
// "Polarity" "-" the echo is muted while the input stays above the threshold and comes
// back at full level once the input has stopped and the release has run.

#include "effects/support/EffectRig.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

/** The wet level of the echo of a burst, 680 ms (plus the 97-frame input delay) later. */
double echoLevel(int target, float burstSeconds)
{
    EffectRig r(47, true);
    r.setX(1, 1.0f);
    r.set(32, static_cast<float>(target), 0.0f, 2.0f);
    r.set(33, 1.0f, 0.0f, 1.0f); // "-"
    r.set(34, 50.0f, 0.0f, 100.0f);
    r.set(35, 0.0f, 0.0f, 100.0f);
    r.set(36, 1.0f, 1.0f, 100.0f);
    r.set(37, 1.0f, 1.0f, 100.0f);
    r.set(38, 680.0f, 0.0f, 680.0f);
    r.set(39, 680.0f, 0.0f, 680.0f);
    r.set(40, 0.0f, -100.0f, 100.0f);
    r.set(41, 0.0f, 0.0f, 100.0f);
    r.set(42, 0.0f, 0.0f, 100.0f);
    r.set(43, 100.0f, -100.0f, 100.0f);
    r.silence(4800);
    Signal in = sine(500.0, 48000 + 9600, 0.25);
    for (std::size_t i = static_cast<std::size_t>(burstSeconds * 48000.0f); i < in.size(); ++i) in[i] = 0.0f;
    const Stereo out = r.run(in);
    // The echo of the burst's first 100 ms.
    return rms(slice(out.left, 32640 + 97 + 480, 32640 + 97 + 4800));
}

TEST(DynamicDelay, OutMinusMutesTheEchoWhileTheInputPlaysAndReleasesAfter)
{
    const double free = echoLevel(0, 0.15f); // "None": the echo as it is
    EXPECT_GT(free, 0.1);
    EXPECT_NEAR(echoLevel(1, 0.15f), free, 0.01 * free);  // the input stopped long before
    EXPECT_LT(echoLevel(1, 1.2f), 1e-3 * free);           // the input still plays
}

} // namespace
} // namespace zorv::vortan::effect::test
