// The equalisers measured from their output: every band's gain at its centre frequency,
// and the graphic equaliser at 0 dB passing the signal unchanged.

#include "TypeTestSupport.h"
#include "effects/dynamics_mod/CFx008Dsp.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

/** Gain in dB of a small sine at hz through the rig, left and right. */
std::pair<double, double> gainDb(EffectRig& rig, double hz)
{
    constexpr double kAmplitude = 0.05;
    rig.silence(4800);
    const Stereo out = rig.run(sine(hz, kSecond / 2, kAmplitude));
    return {dbOf(settledLevel(out.left, hz), kAmplitude), dbOf(settledLevel(out.right, hz), kAmplitude)};
}

// Both equalisers see their input 3 times louder and give it back times 0.333.
const double kFrameDb = dbOf(0.999);

TEST(ParametricEq, EachBandsGainAtItsCentre)
{
    struct Case
    {
        int band;
        double centreHz, gainDb;
    };
    for (const Case c : {Case{1, 80, 12}, Case{1, 80, -12}, Case{2, 1000, 12}, Case{2, 1000, -12}, Case{3, 6300, 12},
                         Case{3, 6300, -12}, Case{4, 16000, 12}, Case{4, 16000, -12}})
    {
        EffectRig rig(7);
        rig.set(37 + 3 * static_cast<std::size_t>(c.band - 1), static_cast<float>(c.gainDb), -18, 18);
        const auto [left, right] = gainDb(rig, c.centreHz);
        EXPECT_NEAR(left, c.gainDb + kFrameDb, 0.2) << "band " << c.band << " at " << c.gainDb << " dB";
        EXPECT_NEAR(right, c.gainDb + kFrameDb, 0.2) << "band " << c.band << " at " << c.gainDb << " dB";
    }
}

TEST(GraphicEq, EachBandsGainAtItsCentre)
{
    for (int type : {0, 8})
        for (int band = 0; band < kGraphicBands; ++band)
            for (double gain : {12.0, -9.0})
            {
                EffectRig rig(8);
                rig.set(32, static_cast<float>(type), 0, 11);
                rig.set(34 + static_cast<std::size_t>(band), static_cast<float>(gain), -18, 18);
                const auto [left, right] = gainDb(rig, kGraphicCentres[type][band]);
                EXPECT_NEAR(left, gain + kFrameDb, 0.2) << "type " << type << " band " << band + 1;
                EXPECT_NEAR(right, gain + kFrameDb, 0.2) << "type " << type << " band " << band + 1;
            }
}

TEST(GraphicEq, TypeSixAtZeroDecibelsPassesTheSignalUnchanged)
{
    EffectRig rig(8);
    rig.set(32, 6, 0, 11);
    const Signal left = noise(kSecond / 4, 0.3f, 3), right = noise(kSecond / 4, 0.3f, 4);
    const Stereo out = rig.run(left, right);
    double worst = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i)
        worst = std::max({worst, std::fabs(out.left[i] - 0.999 * left[i]), std::fabs(out.right[i] - 0.999 * right[i])});
    EXPECT_LT(worst, 2e-4); // float rounding through seven sections
}

} // namespace
} // namespace zorv::vortan::effect::test
