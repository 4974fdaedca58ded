/*
 * Pulls host blocks out of the sample rate adapter while small fake engines supply a known signal
 * at 48000 Hz. Each process() call makes the adapter ask its listener for as many engine frames as
 * it needs, and the fakes count those frames and keep their phase across calls. What arrives is
 * judged by level, purity and exact silence, or against a second stream produced another way. The
 * engine rate and the host rate are both set before the first block is pulled.
 */
#include "engine/core/SampleRateAdapter.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace zorv::vortan;
using vortan_test::kPi;

/** Stands in for the engine: a continuous sine at the engine rate. */
class SineEngine : public CFsConvListener
{
public:
    explicit SineEngine(double frequency, double amplitude = 0.5)
        : frequency_(frequency), amplitude_(amplitude)
    {
    }
    // Ignores the input. The right side is the negated left, so the two channels can be told
    // apart.
    void renderAudio(const float* const*, float* const* out, int frames) override
    {
        for (int i = 0; i < frames; ++i)
        {
            const float s = static_cast<float>(amplitude_ * std::sin(2.0 * kPi * frequency_ * n_ / 48000.0));
            out[0][i] = s;
            out[1][i] = -s;
            ++n_;
        }
        rendered += frames;
        ++calls;
    }
    // Frames requested so far, which shows how much engine audio the adapter consumed.
    long rendered = 0;
    int calls = 0;

private:
    double frequency_;
    double amplitude_;
    // Runs on across calls, so the sine is the same however the adapter divides its requests.
    long n_ = 0;
};

std::vector<float> runAdapter(SampleRateAdapter& adapter, int totalFrames, int block,
                              std::vector<float>* right = nullptr)
{
    // Prefilled with NaN, so a frame that the adapter never writes fails any later finite or
    // equality check instead of passing as silence.
    std::vector<float> left(static_cast<size_t>(totalFrames), std::numeric_limits<float>::quiet_NaN());
    std::vector<float> r(static_cast<size_t>(totalFrames), std::numeric_limits<float>::quiet_NaN());
    for (int done = 0; done < totalFrames; done += block)
    {
        // The last block may be shorter: 4096 frames in blocks of 333 end with one of 100.
        const int n = std::min(block, totalFrames - done);
        float* out[2] = {left.data() + done, r.data() + done};
        adapter.process(nullptr, out, n);
    }
    if (right != nullptr) *right = r;
    return left;
}

class AdapterAtHostRate : public ::testing::TestWithParam<int>
{
};

TEST_P(AdapterAtHostRate, OneKilohertzArrivesCleanAtItsLevel)
{
    const int rate = GetParam();
    SineEngine engine(1000.0);
    SampleRateAdapter adapter(&engine);
    adapter.setEngineRate(48000.0f);
    adapter.setHostRate(static_cast<float>(rate));

    // Frames dropped before the analysis, so that the start of the stream does not count as
    // distortion.
    const int settle = 4096;
    const int analysed = 32768;
    std::vector<float> right;
    const auto left = runAdapter(adapter, settle + analysed, 512, &right);

    // Catches leftover NaN from runAdapter() on both sides, before it could spoil the spectrum.
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << "frame " << i << " not written";

    const std::vector<float> tail(left.begin() + settle, left.end());
    EXPECT_NEAR(vortan_test::peakFrequency(tail, 32768, rate), 1000.0, 1.0);

    const auto fit = vortan_test::fitSine(tail, 1000.0, rate);
    EXPECT_NEAR(vortan_test::toDb(fit.amplitude / 0.5), 0.0, 0.1);

    // The residual is what remains after the fitted tone is removed, so its largest spectral line
    // covers aliases and images alike. It must lie 60 dB below the tone.
    const auto spectrum = vortan_test::magnitudeSpectrum(fit.residual, 32768);
    double worst = 0.0;
    for (double m : spectrum) worst = std::max(worst, m);
    EXPECT_LT(vortan_test::toDb(worst / fit.amplitude), -60.0);
}

INSTANTIATE_TEST_SUITE_P(HostRates, AdapterAtHostRate,
                         ::testing::Values(22050, 32000, 44100, 88200, 96000, 192000));

TEST(SampleRateAdapter, EqualRatesRenderStraightIntoTheHostBuffer)
{
    SineEngine viaAdapter(1000.0), direct(1000.0);
    SampleRateAdapter adapter(&viaAdapter);
    adapter.setEngineRate(48000.0f);
    adapter.setHostRate(48000.0f);
    const auto out = runAdapter(adapter, 4096, 333);

    std::vector<float> l(4096), r(4096);
    float* ref[2] = {l.data(), r.data()};
    direct.renderAudio(nullptr, ref, 4096);
    // Exact equality, although one side is rendered in blocks of 333 and the other in one call: at
    // equal rates no conversion arithmetic may touch the samples.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], l[i]) << "frame " << i;
}

TEST(SampleRateAdapter, FirstEightFramesAfterARedesignAreSilent)
{
    SineEngine engine(1000.0);
    SampleRateAdapter adapter(&engine);
    adapter.setEngineRate(48000.0f);
    for (float rate : {44100.0f, 96000.0f})
    {
        // The second pass changes the rate of a running adapter whose engine is already in
        // mid-sine, so the silence there cannot come from a sine starting at zero.
        adapter.setHostRate(rate);
        const auto out = runAdapter(adapter, 512, 512);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], 0.0f) << "rate " << rate << " frame " << i;
        // Shows that the silence ends within the block.
        EXPECT_GT(vortan_test::peakAbs(out), 0.1);
    }
}

TEST(SampleRateAdapter, HostBlockOf512At44100MakesTheEngineRenderAbout557Frames)
{
    SineEngine engine(1000.0);
    SampleRateAdapter adapter(&engine);
    adapter.setEngineRate(48000.0f);
    adapter.setHostRate(44100.0f);
    runAdapter(adapter, 512, 512);
    // 512 * 48000 / 44100 = 557.3, with one frame of leeway for rounding.
    EXPECT_NEAR(engine.rendered, 557, 1);
}

TEST(SampleRateAdapter, PhaseCountsFollowTheHostRate)
{
    struct Case
    {
        float rate;
        unsigned phases;
        unsigned rowLength;
    };
    // Phases times row length is 384 in each case: 16 * 24, 8 * 48, 4 * 96. Fewer phases go with
    // longer rows.
    for (const Case c : {Case{44100.0f, 16, 24}, Case{96000.0f, 8, 48}, Case{192000.0f, 4, 96}})
    {
        SineEngine engine(1000.0);
        SampleRateAdapter adapter(&engine);
        adapter.setEngineRate(48000.0f);
        adapter.setHostRate(c.rate);
        // One block is pulled before the counts are read.
        runAdapter(adapter, 64, 64);
        EXPECT_EQ(adapter.getInputPhases(), c.phases) << c.rate;
        EXPECT_EQ(adapter.getInputRowLength(), c.rowLength) << c.rate;
        EXPECT_EQ(adapter.getOutputPhases(), 16u) << c.rate;
    }
}

TEST(SampleRateAdapter, HugeHostBlocksGiveTheSameStreamAsSmallOnes)
{
    for (float rate : {22050.0f, 44100.0f, 192000.0f})
    {
        // Each adapter needs an engine of its own, since a shared one would advance its phase for
        // both.
        SineEngine a(1000.0), b(1000.0);
        SampleRateAdapter big(&a), small(&b);
        for (auto* adapter : {&big, &small})
        {
            adapter->setEngineRate(48000.0f);
            adapter->setHostRate(rate);
        }
        // One request for 32768 frames against 64 requests for 512.
        const auto one = runAdapter(big, 32768, 32768);
        const auto many = runAdapter(small, 32768, 512);
        for (size_t i = 0; i < one.size(); ++i)
            ASSERT_NEAR(one[i], many[i], 1e-6) << "rate " << rate << " frame " << i;
    }
}

TEST(SampleRateAdapter, UnusableHostRatesRenderSilence)
{
    for (float rate :
         {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SineEngine engine(1000.0);
        SampleRateAdapter adapter(&engine);
        adapter.setEngineRate(48000.0f);
        adapter.setHostRate(rate);
        // The buffers start as NaN, so passing means that zeros were really written.
        const auto out = runAdapter(adapter, 1024, 256);
        for (float s : out) ASSERT_EQ(s, 0.0f) << "rate " << rate;
        // The engine must not be asked for any audio while the host rate is unusable.
        EXPECT_EQ(engine.rendered, 0);
    }
}

TEST(SampleRateAdapter, ConstantInputConvertsAtUnityGain)
{
    CFsCwInterpolation converter(1);
    converter.setAttenuation(85.0);
    converter.setup(384, 44100, 22000, 16, 1, 0.0, 48000);
    std::vector<float> in(4096, 1.0f), out(8192, 0.0f);
    const float* i[1] = {in.data()};
    float* o[1] = {out.data()};
    // Going from 44100 to 48000, 4096 frames become about 4458, which fits in the 8192 of the
    // output buffer.
    const unsigned n = converter.process(i, o, 4096);
    ASSERT_GT(n, 4000u);
    // Looks at the last frame, where the start of the input no longer has an influence and a
    // constant 1.0 should come out as 1.0.
    EXPECT_NEAR(out[n - 1], 1.0f, 1e-3);
}

} // namespace

namespace
{
/** Bursts of a bright tone with long silences between them; says when it rendered silence
    only if `tells`, so two of them show whether the converters' silent walk changes anything. */
class BurstEngine : public CFsConvListener
{
public:
    explicit BurstEngine(bool tells) : tells_(tells) {}
    void renderAudio(const float* const*, float* const* out, int frames) override
    {
        bool silent = true;
        for (int i = 0; i < frames; ++i, ++n_)
        {
            // 3000 frames of sound in every 40000, starting at an odd phase.
            const long at = (n_ + 11) % 40000;
            const float s =
                at < 3000 ? static_cast<float>(0.9 * std::sin(2.0 * kPi * 15000.0 * n_ / 48000.0)) : 0.0f;
            out[0][i] = s;
            // The right side falls silent halfway through a burst while the left plays on, so one
            // channel carries zeros next to a sounding one.
            out[1][i] = at < 1500 ? -s : 0.0f;
            // Checking s is enough, because the right side is either -s or zero. A call counts as
            // silent only if every frame is.
            silent = silent && s == 0.0f;
        }
        silent_ = silent;
        framesPerCall.push_back(frames);
    }
    bool renderedSilence() const override { return tells_ && silent_; }
    // Log of request sizes, used to compare the two adapters' demands.
    std::vector<int> framesPerCall;

private:
    bool tells_;
    bool silent_ = false;
    long n_ = 0;
};
} // namespace

TEST(SampleRateAdapter, SilenceThatSkipsTheConvertersGivesTheSameStream)
{
    // 44.1, 32 and 88.2 kHz: the host side's walk repeats within a few steps, so its silence
    // goes in whole rounds; at 44.1 kHz the engine side's does not.
    for (const float rate : {44100.0f, 96000.0f, 32000.0f, 88200.0f})
    {
        BurstEngine told(true), untold(false);
        SampleRateAdapter quick(&told), full(&untold);
        for (SampleRateAdapter* a : {&quick, &full})
        {
            a->setEngineRate(48000.0f);
            a->setHostRate(rate);
        }
        // The full adapter gets explicit zeros as its input, the quick one none.
        const std::vector<float> zeros(509, 0.0f);
        const float* zeroInput[2] = {zeros.data(), zeros.data()};
        std::vector<float> ql(509), qr(509), fl(509), fr(509);
        // 800 blocks of 509 frames are 407200 host frames, about 443200 engine frames at 44.1 kHz
        // and so some eleven bursts. 509 does not divide the burst period, so the edges of sound
        // and silence fall at varying places within a block.
        for (int block = 0; block < 800; ++block)
        {
            float* q[2] = {ql.data(), qr.data()};
            float* f[2] = {fl.data(), fr.data()};
            quick.process(nullptr, q, 509);
            full.process(zeroInput, f, 509);
            for (int i = 0; i < 509; ++i)
            {
                // Exact equality: after skipped silence the converter must resume at the same
                // position and with the same history as if it had worked through the zeros.
                ASSERT_EQ(ql[static_cast<size_t>(i)], fl[static_cast<size_t>(i)])
                    << rate << " block " << block;
                ASSERT_EQ(qr[static_cast<size_t>(i)], fr[static_cast<size_t>(i)])
                    << rate << " block " << block;
            }
        }
        // Skipping must not change how many frames are requested per call either, or the engine's
        // timing would depend on silence.
        EXPECT_EQ(told.framesPerCall, untold.framesPerCall) << rate;
    }
}
