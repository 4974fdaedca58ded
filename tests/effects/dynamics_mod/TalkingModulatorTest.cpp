// The talking modulator: the manual position selects a voice's formants, and its
// oscillator sweeps the voices once per cycle.

#include "TypeTestSupport.h"
#include "effects/dynamics_mod/CFx013Dsp.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zorv::vortan::effect::test
{
namespace
{

/** The resonance frequency of a state-variable resonator with frequency coefficient f. */
double formantHz(int voice, int resonator)
{
    const double f = kVoiceFrequencies[voice][resonator] / 32767.0;
    return 48000.0 / vortan_test::kPi * std::asin(f / 2.0);
}

TEST(TalkingModulator, ManualPositionPutsTheFormantsOfItsVoice)
{
    // Default voices: top 1, center 0, bottom 2.
    struct Case
    {
        float manual;
        int voice;
    };
    for (const Case c : {Case{0, 2}, Case{50, 0}, Case{100, 1}})
    {
        EffectRig rig(13);
        rig.set(33, c.manual, 0, 100);
        rig.silence(4800);
        const Stereo out = rig.run(noise(2 * kSecond, 0.1f, 2));
        const std::vector<double> power = vortan_test::averagedPowerSpectrum(tail(out.left, kSecond / 4), 4096);
        const double binHz = 48000.0 / 4096.0;
        // The two strongest spectral peaks (local maxima over +-5 bins) are formants of
        // the voice, within 5 %.
        std::vector<std::pair<double, std::size_t>> peaks;
        for (std::size_t b = 6; b + 6 < power.size(); ++b)
        {
            bool top = true;
            for (std::size_t d = 1; d <= 5 && top; ++d) top = power[b] >= power[b - d] && power[b] >= power[b + d];
            if (top) peaks.push_back({power[b], b});
        }
        std::sort(peaks.rbegin(), peaks.rend());
        ASSERT_GE(peaks.size(), 2u);
        for (std::size_t p = 0; p < 2; ++p)
        {
            const double hz = static_cast<double>(peaks[p].second) * binHz;
            double nearest = 1e9;
            for (int k = 0; k < kResonators; ++k)
                nearest = std::min(nearest, std::fabs(hz - formantHz(c.voice, k)) / formantHz(c.voice, k));
            EXPECT_LT(nearest, 0.05) << "manual " << c.manual << " voice " << c.voice << " peak at " << hz << " Hz";
        }
    }
}

TEST(TalkingModulator, OscillatorSweepsOncePerCycle)
{
    EffectRig rig(13);
    rig.set(32, 1, 0, 1);
    rig.set(34, 50, 1, 230); // 1 Hz
    const Stereo out = rig.run(noise(5 * kSecond, 0.1f, 3));
    EXPECT_NEAR(vortan_test::envelopePeriod(tail(out.left, kSecond / 2), 48000.0, 0.6, 1.6), 1.0, 0.02);
}

} // namespace
} // namespace zorv::vortan::effect::test
