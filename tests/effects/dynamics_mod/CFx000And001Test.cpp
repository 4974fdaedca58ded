// Type 000 passes the signal through; type 001's measured response follows its
// amplifier table.

#include "effects/dynamics_mod/CFx000Dsp.h"
#include "effects/dynamics_mod/CFx001Dsp.h"
#include "effects/framework/EffectFactory.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace zorv::vortan::effect
{
namespace
{

// The output buffers start at 9.0, a value neither input holds, so an untouched buffer can be told
// from a copied or cleared one. With wetOnly set, process must write nothing; otherwise both
// channels must equal their inputs exactly.
TEST(CFx000Dsp, CopiesInAnInsertSlotAndLeavesAMasterSlotsOutput)
{
    for (bool wetOnly : {false, true})
    {
        CFx000Dsp e(nullptr, wetOnly);
        std::vector<float> inL = {0.5f, -2.0f, 0.25f}, inR = {1.5f, 0.0f, -0.75f};
        std::vector<float> outL(3, 9.0f), outR(3, 9.0f);
        const float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        e.process(in, out, 3);
        EXPECT_EQ(outL, wetOnly ? std::vector<float>(3, 9.0f) : inL);
        EXPECT_EQ(outR, wetOnly ? std::vector<float>(3, 9.0f) : inR);
    }
}

/** Magnitude of the six sections of an amplifier type at a frequency, with the wet
    factor 4 and the pre-gain. */
double tableGain(int type, double hz)
{
    const double w = 2.0 * vortan_test::kPi * hz / 48000.0;
    // On the unit circle z1 is a delay of one sample and z2 of two, so the loop evaluates each
    // section's transfer function at hz.
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    // Type 1 starts from 4 x 1 = 4, types 0 and 2 from 4 x 0.25 = 1.
    std::complex<double> h = 4.0 * (type == 1 ? 1.0 : 0.25);
    for (const auto& q : kAmpSimCoefficients[type])
    {
        const double b0 = q[0] / 32768.0, b1 = q[1] / 32768.0, b2 = q[2] / 32768.0;
        const double a1 = q[3] / 32768.0, a2 = q[4] / 32768.0;
        // The sections run in series, so their responses multiply. The minus signs mean the table
        // stores a1 and a2 as gains added to past outputs.
        h *= (b0 + b1 * z1 + b2 * z2) / (1.0 - a1 * z1 - a2 * z2);
    }
    return std::abs(h);
}

// Effects made here hold a raw pointer to the fixture's memory: they must not outlive the test,
// and two alive at once would share the same buffer.
class AmpSimulation : public ::testing::Test
{
protected:
    std::shared_ptr<CFxDsp> make(int type)
    {
        auto e = createEffectWithDefaults({48000.0f, 120.0f, memory.data(), false}, 1);
        // Halving maps types 0, 1 and 2 to the parameter values 0, 0.5 and 1.
        e->setParam(CFx001Dsp::kParamAmplifierType, static_cast<float>(type) / 2.0f, 0);
        e->reset();
        return e;
    }

    /** Steady-state amplitude of a sine through the effect. */
    static double measure(CFxDsp& e, double hz, double amplitude)
    {
        const std::size_t n = 48000;
        std::vector<float> in(n), outL(n), outR(n);
        for (std::size_t i = 0; i < n; ++i)
            in[i] = static_cast<float>(
                amplitude * std::sin(2.0 * vortan_test::kPi * hz * static_cast<double>(i) / 48000.0));
        const float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {outL.data(), outR.data()};
        e.process(ins, outs, n);
        // The first half second is dropped so the fit sees only the settled sine; just the left
        // channel is measured.
        const std::vector<float> tail(outL.begin() + 24000, outL.end());
        return vortan_test::fitSine(tail, hz, 48000.0).amplitude;
    }

    std::vector<float> memory = std::vector<float>(kSlotDelayMemorySize);
};

TEST_F(AmpSimulation, MeasuredResponseFollowsTheTable)
{
    for (int type = 0; type < 3; ++type)
        for (double hz : {80.0, 200.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0})
        {
            const double expected = tableGain(type, hz);
            // The predicted output stays at or below 0.4, since clipping would break the
            // comparison with a linear response. A gain of 2 gives an input of 0.2; a gain of 0.5
            // is capped at 0.5 and comes out at 0.25.
            const double amplitude = std::min(0.5, 0.4 / expected);
            auto e = make(type);
            const double measured = measure(*e, hz, amplitude) / amplitude;
            EXPECT_NEAR(vortan_test::toDb(measured), vortan_test::toDb(expected), 0.05)
                << "type " << type << " at " << hz << " Hz";
        }
}

TEST_F(AmpSimulation, FreshEffectPlaysItsDefaultType)
{
    // The defaults are written again after creation, so the wet path is not silent.
    auto e = createEffectWithDefaults({48000.0f, 120.0f, memory.data(), false}, 1);
    e->reset();
    const double expected = tableGain(0, 1000.0);
    EXPECT_NEAR(vortan_test::toDb(measure(*e, 1000.0, 0.1) / 0.1), vortan_test::toDb(expected), 0.05);
}

TEST_F(AmpSimulation, AmplifierTypeSelection)
{
    struct Case
    {
        float x;
        int type;
        float preGain;
    };
    // The value 0.49 must still select type 0: doubled it is 0.98, which rounding to nearest would
    // turn into type 1.
    for (const Case c :
         {Case{0.0f, 0, 0.25f}, Case{0.49f, 0, 0.25f}, Case{0.5f, 1, 1.0f}, Case{1.0f, 2, 0.25f}})
    {
        CFx001Dsp e(memory.data(), false);
        EXPECT_EQ(e.setParam(32, c.x, 0), c.x);
        EXPECT_EQ(e.workBlock().preGain[0], c.preGain) << c.x;
        EXPECT_EQ(e.workBlock().preGain[1], c.preGain) << c.x;
        for (int k = 0; k < kAmpSimSections; ++k)
            EXPECT_EQ(e.workBlock().coefficients[k][1].a1, kAmpSimCoefficients[c.type][k][3] / 32768.0f)
                << c.x;
    }
}

TEST_F(AmpSimulation, DryMixIsTheTrimmedInputClipped)
{
    auto e = make(1);
    e->setParam(1, 0.0f, 0);
    e->reset();
    const std::size_t n = 4800;
    std::vector<float> in(n), outL(n), outR(n);
    for (std::size_t i = 0; i < n; ++i) in[i] = 0.9f * std::sin(static_cast<float>(i) * 0.01f);
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    e->process(ins, outs, n);
    // The first 2400 samples are left to settle. Comparing sample by sample also proves that the
    // dry path adds no delay.
    for (std::size_t i = 2400; i < n; ++i) ASSERT_NEAR(outL[i], in[i], 1e-6f) << i;
}

// The order matters: writing 0.5 selects type 1 with pre-gain 1, and the later updateMix
// overwrites that with 0. The type has to be written again afterwards for the wet path to sound.
TEST_F(AmpSimulation, UpdateMixSilencesTheWetPathUntilTheTypeIsWritten)
{
    CFx001Dsp e(memory.data(), false);
    e.setParam(32, 0.5f, 0);
    e.updateMix();
    EXPECT_EQ(e.workBlock().preGain[0], 0.0f);
    EXPECT_EQ(e.workBlock().coefficients[0][0].b0, 1.0f);
    EXPECT_EQ(e.workBlock().coefficients[1][0].b0, 0.0f);
}

} // namespace
} // namespace zorv::vortan::effect
