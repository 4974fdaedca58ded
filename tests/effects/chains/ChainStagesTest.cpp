// The stages of the chained types, each measured through a type that lets its output
// through unchanged: equaliser band gain, exciter impulse response and null, the
// compressor's look-ahead and its bound under loud input, the limiter at an infinite
// ratio, the phaser's comb and pass-through, tremolo periods, the decimator's hold
// and quantisation, the gate's thresholds, the reverb's decay steps and the tap times.

#include "effects/chains/ChainTypes.h"
#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

using vortan_test::levelAt;
using vortan_test::onset;
using vortan_test::peakAbs;
using vortan_test::toDb;

// At 48 kHz this is 0.1 s. Tests that look at an impulse frame by frame render this much silence
// first; those fed a steady sine skip the start of the output instead.
constexpr std::size_t kSettle = 4800;

TEST(ChainStages, AnEqualiserBandAtPlus12dBMeasures12dBAtItsCentre)
{
    struct Case
    {
        int band;
        float cutoff, lo, hi;
        double hz;
    };
    // Band 1 takes its cutoff as the frequency itself, within 20 to 1000. The other bands take a
    // step number, so 19 stands for 1000 Hz in band 2 and 47 for 16 kHz in band 4.
    const Case cases[] = {
        {1, 80, 20, 1000, 80}, {2, 19, 0, 59, 1000}, {3, 44, 0, 62, 6400}, {4, 47, 0, 55, 16000}};
    for (const Case& c : cases)
    {
        EffectRig rig(58);
        rig.setX(1, 1.0f).set(32, 100, 0, 100).set(45, 0, -100, 100); // exciter: a plain delay
        // Each band owns three consecutive indices from 33 on, so band 3 has 39 to 41. All four
        // are written on every pass, because a band left at another gain would add to the level
        // measured at the centre of the tested one.
        for (int band = 1; band <= 4; ++band)
            rig.set(static_cast<std::size_t>(34 + 3 * (band - 1)), 9, 0, 15)
                .set(static_cast<std::size_t>(35 + 3 * (band - 1)), band == c.band ? 12.0f : 0.0f, -18, 18);
        rig.set(static_cast<std::size_t>(33 + 3 * (c.band - 1)), c.cutoff, c.lo, c.hi);
        // The low level leaves room for the boost: 0.05 x 3.98 (12 dB) x the type's headroom of 3
        // is about 0.6, still below full scale.
        const Stereo out = rig.run(sine(c.hz, 19200, 0.05));
        EXPECT_NEAR(toDb(levelAt(slice(out.left, 9600, 19200), c.hz, 48000.0) / 0.05), 12.0, 0.2) << c.band;
    }
}

// The response checked is y[n] = x[n-d] - beta (x[n] - 2 x[n-d] + x[n-2d]). Blend 50 at point 20
// turns an impulse of 0.1 into -0.05, 0.2 and -0.05, three frames apart; the sum stays 0.1, so a
// constant input passes unchanged at any blend.
TEST(ChainStages, TheExciterAddsMinusBlendTimesTheSecondDifferenceOverD)
{
    struct Case
    {
        float blend, point;
        std::size_t d;
    };
    // The spacing d in these cases is 1 + point / 10: 20 gives 3, 0 gives 1 and 70 gives 8. The
    // longest response ends at frame 10 + 16, well inside the 64 rendered.
    for (const Case& c : {Case{50, 20, 3}, Case{100, 0, 1}, Case{-50, 70, 8}})
    {
        EffectRig rig(78); // exciter, then the multitap delay at Wet/Dry 0
        rig.setX(1, 1.0f).set(32, c.blend, -100, 100).set(33, c.point, 0, 70).set(34, 100, 0, 100);
        rig.set(35, 0, -15, 15).set(36, 0, -15, 15).set(42, 0, 0, 100);
        rig.silence(kSettle);
        const Stereo out = rig.run(impulse(64, 10, 0.1f));
        const float beta = c.blend / 100.0f;
        for (std::size_t i = 0; i < 64; ++i)
        {
            float expected = 0.0f;
            if (i == 10) expected = -beta * 0.1f;
            if (i == 10 + c.d) expected = (1.0f + 2.0f * beta) * 0.1f;
            if (i == 10 + 2 * c.d) expected = -beta * 0.1f;
            EXPECT_NEAR(out.left[i], expected, 1e-6f) << "blend " << c.blend << " frame " << i;
        }
    }
}

TEST(ChainStages, ExciterBlendMinus25NullsTheEmphaticFrequency)
{
    EffectRig rig(78);
    rig.setX(1, 1.0f).set(32, -25, -100, 100).set(33, 20, 0, 70).set(34, 100, 0, 100).set(42, 0, 0, 100);
    const Stereo out = rig.run(sine(8000.0, 9600, 0.3));
    EXPECT_LT(levelAt(slice(out.left, 4800, 9600), 8000.0, 48000.0), 0.3 * 1e-4);
}

TEST(ChainStages, AnImpulseLeavesTheCompressor28FramesLater)
{
    EffectRig rig(66); // compressor, then the equaliser one frame later
    rig.setX(1, 1.0f).setX(48, 0.0f);
    // Without this the fade-in, which mixes in the untouched input, would put the onset at frame
    // 20 itself.
    rig.silence(kSettle);
    const Stereo out = rig.run(impulse(200, 20, 0.1f));
    EXPECT_EQ(onset(out.left, 1e-6), 20 + 28 + 1);
}

TEST(ChainStages, AFullScaleSineThroughTheTripledDetectorsStaysFinite)
{
    const Signal x = sine(1000.0, 48000, 1.0);
    for (uint64_t type : {67u, 68u, 69u, 74u})
        for (float sensitivity : {1.0f, 50.0f, 100.0f})
        {
            EffectRig rig(type);
            rig.setX(1, 1.0f).set(type == 74 ? 37 : 32, sensitivity, 1, 100);
            const Stereo out = rig.run(x);
            long bad = 0;
            for (float v : out.left) bad += !std::isfinite(v) || std::fabs(v) > 1.0f;
            EXPECT_EQ(bad, 0) << type << " sensitivity " << sensitivity;
            // Silence would also meet the bound above, so the settled half must carry a signal.
            EXPECT_GT(peakAbs(slice(out.left, 24000, 48000)), 1e-3) << type;
        }
}

TEST(ChainStages, Ratio131HoldsTheLimiterAtItsThreshold)
{
    double levels[2];
    int k = 0;
    // Through the headroom of 3.2768 these reach the limiter at about 0.33 and 0.82, both well
    // above its threshold of 0.1.
    for (double amplitude : {0.1, 0.25})
    {
        EffectRig rig(70);
        rig.setX(1, 1.0f).setX(50, 1.0f); // equaliser first, the limiter last
        rig.setX(32, 1.0f).set(33, -20, -40, 0).set(34, 1, 1, 100).set(35, 50, 1, 100).set(36, 0, -39, 24);
        const Stereo out = rig.run(sine(1000.0, 24000, amplitude));
        levels[k++] = peakAbs(slice(out.left, 12000, 24000));
    }
    // Threshold 0.1 x the gain of "Gain Adjust" 0 (16 x 10^-1.2), back through the headroom.
    const double expected = 0.1 * 16.0 * std::pow(10.0, -1.2) / 3.2768;
    // Both levels are held to the same figure, about 0.0308: an input 2.5 times as loud must leave
    // the output where it was.
    EXPECT_NEAR(levels[0], expected, 0.05 * expected);
    EXPECT_NEAR(levels[1], expected, 0.05 * expected);
}

TEST(ChainStages, ThePhaserAtCoefficientZeroIsAFiveFrameCombAndAtOnePassesItsInput)
{
    auto render = [](float manual, float resonance)
    {
        EffectRig rig(61);
        // Index 51 is the phaser's own wet/dry, set to full wet so that no direct copy of the
        // impulse at frame 5 joins the comb.
        rig.setX(1, 1.0f).setX(47, manual).setX(48, 0.0f).set(49, resonance, -100, 100).setX(51, 1.0f);
        rig.silence(kSettle);
        return rig.run(impulse(40, 5, 0.2f)).left;
    };
    const float through = 0.2f * 3.0f * 0.333f; // the type's headroom and output scaling
    const Signal comb = render(0.0f, 50.0f);
    const float fb = 0.5f * 0.9999695f;
    for (std::size_t i = 0; i < 40; ++i)
    {
        float expected = 0.0f;
        // The impulse goes in at frame 5 and first comes out four frames later, at 9, with a value
        // of 0.1998. Each further trip round the loop takes five frames and about halves it:
        // 0.0999 at 14, 0.04995 at 19.
        if (i >= 9 && (i - 9) % 5 == 0) expected = through * std::pow(fb, static_cast<float>((i - 9) / 5));
        EXPECT_NEAR(comb[i], expected, 1e-6f) << "comb frame " << i;
    }
    const Signal pass = render(1.0f, 0.0f);
    for (std::size_t i = 0; i < 40; ++i)
        EXPECT_NEAR(pass[i], i == 5 ? through : 0.0f, 1e-6f) << "pass frame " << i;
}

/** Seconds between the first two gain minima of a 1 kHz carrier after `from`. */
double tremoloPeriod(const Signal& out, std::size_t from)
{
    // One cycle of the 1 kHz carrier, so each window's peak follows the tremolo and not the
    // carrier's phase. It also sets the resolution of the result, 1 ms.
    constexpr std::size_t kWindow = 48;
    std::vector<double> env;
    for (std::size_t s = from; s + kWindow <= out.size(); s += kWindow)
        env.push_back(peakAbs(slice(out, s, s + kWindow)));
    const double top = *std::max_element(env.begin(), env.end());
    std::size_t i = 0;
    // Moves the shared index on to the next window below 5 % of the top, or above 50 % of it, and
    // stops at the end if there is none. The gap between the two thresholds keeps ripple at the
    // bottom of one minimum from counting as a second.
    auto next = [&](bool low)
    {
        while (i < env.size() && (low ? env[i] >= 0.05 * top : env[i] <= 0.5 * top)) ++i;
        return i;
    };
    // Reaching a loud window first means that a start inside a minimum is not mistaken for its
    // beginning.
    next(false);
    const std::size_t first = next(true);
    next(false);
    const std::size_t second = next(true);
    return static_cast<double>((second - first) * kWindow) / 48000.0;
}

TEST(ChainStages, TheTremoloPeriodIsTheSampleRateOverItsFrequency)
{
    struct Case
    {
        float value;
        double hz;
    };
    for (const Case& c : {Case{1, 0.02}, Case{100, 2.0}, Case{230, 20.0}})
    {
        EffectRig rig(86);
        rig.setX(1, 1.0f).set(33, 0, 0, 4).set(34, 0, -100, 100).set(35, c.value, 1, 230).setX(36, 1.0f);
        // Time for the fade-in and for two minima one period apart, wherever the cycle starts. At
        // 0.02 Hz this comes to 87.6 s, or 4204800 frames.
        const auto frames = static_cast<std::size_t>(48000.0 * (1.75 / c.hz + 0.1));
        const Stereo out = rig.run(sine(1000.0, frames, 0.2), 2048);
        EXPECT_NEAR(tremoloPeriod(out.left, 4800), 1.0 / c.hz, 0.03 / c.hz) << c.hz;
    }
}

/** The decimator stage alone, its coefficients written through a chained type. */
struct DecimatorBench
{
    // The sampling value is passed as it stands, while the resolution is passed as its place in
    // the range 4 to 25: 4 bits become 0 and 24 bits 20/21.
    DecimatorBench(float samplingValue, int bits)
    {
        stage.writeParam(host, DecimatorStage::kPreFilter, 0.0f, 0.0f, 0);
        stage.writeParam(host, DecimatorStage::kSampling, samplingValue, 0.0f, 0);
        stage.writeParam(host, DecimatorStage::kHighDamp, 0.0f, 0.0f, 0);
        stage.writeParam(host, DecimatorStage::kResolution, 0.0f,
                         normalize(static_cast<float>(bits), 4.0f, 25.0f), 0);
    }
    Signal run(const Signal& in)
    {
        Signal out(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) out[i] = stage.process(in[i], 1.0f);
        return out;
    }
    // Must stay declared before the host, which is built from its data pointer; members are
    // initialised in the order of declaration.
    std::vector<float> memory = std::vector<float>(kSlotDelayMemorySize);
    CFx084Dsp host{memory.data(), false};
    DecimatorStage stage;
};

TEST(ChainStages, TheDecimatorHoldsEachValueForItsPeriod)
{
    Signal ramp(480);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.001f * static_cast<float>(i);
    // The hold is 480 / value frames. The ramp changes on every frame, so a repeated sample is a
    // held one, and at 24 bits the rounding is far too fine to make two of its 0.001 steps equal.
    for (auto [value, frames] : {std::pair{480.0f, 1u}, std::pair{240.0f, 2u}, std::pair{120.0f, 4u}})
        EXPECT_EQ(vortan_test::holdLength(DecimatorBench(value, 24).run(ramp), 8), frames) << value;
}

TEST(ChainStages, FourBitResolutionRoundsTowardMinusInfinityInEighths)
{
    // In eighths, 0.3 is 2.4 and goes down to 2, and -0.3 is -2.4 and goes down to -3. Full scale
    // would be 8, but the highest step is 7. Eighths are exact in a float, so the comparison can
    // be exact.
    for (auto [in, held] : {std::pair{0.3f, 0.25f}, std::pair{-0.3f, -0.375f}, std::pair{1.0f, 0.875f}})
    {
        const Signal out = DecimatorBench(480.0f, 4).run(Signal(16, in));
        EXPECT_EQ(out[15], held) << in;
    }
}

/** 089 with the gate keyed by the pre-delayed input, fast attack and release, the
    reverb alone at the output. */
EffectRig keyedGate()
{
    EffectRig rig(89);
    rig.setX(1, 1.0f).set(32, 1, 0.1f, 10).set(34, 0, 0, 200).set(35, 100, 0, 100).setX(38, 1.0f);
    // Index 39 at 1 keys the gate from the input, and index 41 at 0 makes a loud key open it; the
    // reverb time test below uses both the other way round.
    rig.setX(39, 1.0f).setX(40, 0.0f).setX(41, 0.0f).setX(42, 0.0f).setX(43, 0.0f).setX(44, 0.0f);
    return rig;
}

TEST(ChainStages, TheGateOpensAndClosesAtItsThresholds)
{
    // The envelope is 8 x the trimmed key (the input x 3.2678): it opens at 0.14996 and
    // closes below 0.04999.
    struct Case
    {
        double held, then;
        bool open;
    };
    // The input is multiplied by 8 x 3.2678 = 26.14: 0.0062 gives 0.162 and opens, 0.0053 gives
    // 0.139 and does not. After 0.01 has opened the gate, 0.0023 gives 0.060 and holds it open,
    // while 0.0017 gives 0.044 and lets it close.
    const Case cases[] = {
        {0.0062, 0.0062, true}, {0.0053, 0.0053, false}, {0.01, 0.0023, true}, {0.01, 0.0017, false}};
    for (const Case& c : cases)
    {
        EffectRig rig = keyedGate();
        Signal x = sine(200.0, 96000, c.held);
        const Signal tail = sine(200.0, 48000, c.then);
        // The second level replaces the last second. 48000 frames are 200 whole cycles, so the two
        // sines join in phase, without a click that could disturb the key.
        std::copy(tail.begin(), tail.end(), x.begin() + 48000);
        const Stereo out = rig.run(x);
        const double level = vortan_test::peakAbs(slice(out.left, 84000, 96000));
        if (c.open)
            EXPECT_GT(level, 1e-5) << c.held << " then " << c.then;
        else
            EXPECT_LT(level, 1e-9) << c.held << " then " << c.then;
    }
}

TEST(ChainStages, EveryStepOfReverbTimeLengthensTheDecay)
{
    double previous = 0.0;
    for (int seconds = 1; seconds <= 10; ++seconds)
    {
        EffectRig rig(89);
        // The gate keyed by "Dmod" with no source stays shut, "Polarity" - opens it fully.
        rig.setX(1, 1.0f).set(32, static_cast<float>(seconds), 0.1f, 10).setX(33, 0.0f).set(34, 0, 0, 200);
        rig.setX(38, 1.0f).setX(39, 0.0f).setX(41, 1.0f);
        rig.silence(kSettle);
        Signal x = impulse(72000, 0, 0.2f);
        const Stereo out = rig.run(x);
        // Measured from 1 to 1.5 s after the impulse, where the decay rate outweighs the early
        // echoes. For the first setting the comparison with 0 merely asks for some tail.
        const double tail = rms(slice(out.left, 48000, 72000));
        EXPECT_GT(tail, previous * 1.05) << seconds << " s";
        previous = tail;
    }
}

TEST(ChainStages, TapValue70EchoesAt150ms)
{
    struct Case
    {
        uint64_t type;
        std::size_t first; // "Tap1 Delay Time [msec]"
        float feedbackLo;
    };
    for (const Case& c : {Case{62, 45, -50}, Case{82, 43, -100}})
    {
        EffectRig rig(c.type);
        rig.setX(1, 1.0f).set(c.first, 70, 0, 123).setX(c.first + 1, 1.0f).set(c.first + 2, 0, 0, 123);
        rig.set(c.first + 3, 0, c.feedbackLo, -c.feedbackLo).setX(c.first + 4, 0.0f).setX(c.first + 5, 1.0f);
        rig.silence(kSettle);
        const Stereo out = rig.run(impulse(14400, 100, 0.2f));
        const std::size_t direct = peakIndex(slice(out.left, 0, 3000));
        // The search starts 75 ms after the direct sound, past its peak and well before the echo.
        // Taking the difference of the two peaks cancels the delay of the stages ahead of the
        // taps.
        const std::size_t echo = peakIndex(slice(out.left, 0, 14400), direct + 3600);
        EXPECT_EQ(echo - direct, 7200u) << c.type;
    }
}

TEST(ChainStages, AtTwiceTheRateALongTapIsHeldAtTheRingsEnd)
{
    // 680 ms at 96000 Hz is 65280 frames, twice the ring: the tap stays at its longest
    // instead of wrapping round to 32512.
    EffectRig rig(62, false, 96000.0f);
    rig.setX(1, 1.0f).set(45, 123, 0, 123).setX(46, 1.0f).set(47, 0, 0, 123).set(48, 0, -50, 50);
    rig.setX(49, 0.0f).setX(50, 1.0f);
    // Twice as many frames as kSettle, for the same 0.1 s at this rate.
    rig.silence(9600);
    const Stereo out = rig.run(impulse(40000, 100, 0.2f));
    const std::size_t direct = peakIndex(slice(out.left, 0, 3000));
    // The direct peak lies below frame 3000, so an echo 32767 later still falls within the 40000
    // rendered. A wrapped tap would be found too, 255 frames earlier, and fail the comparison.
    EXPECT_EQ(peakIndex(out.left, direct + 1000) - direct, 32767u);
}

} // namespace
} // namespace zorv::vortan::effect::test
