// The modulation blocks measured from what they produce: LFO rates counted from the
// waveform, the ring's delays from an impulse, the all-pass chain's response from a sine.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zorv::vortan::effect
{
namespace
{

/** A CFxDsp only for its phase-increment conversion at a sample rate. */
class RateProbe : public CFxDsp
{
public:
    // The rate is set here because the same frequency needs a different increment at each sample
    // rate. The delay memory may be null since process() does nothing and the probe is only asked
    // for conversions.
    explicit RateProbe(float fs) : CFxDsp(nullptr, false, 4) { CFxDsp::setSampleRate(fs); }
    void process(const float* const*, float* const*, std::size_t) override {}
};

/** Cycles per second of the triangle driven by an increment, from its rising zero
    crossings once centred. */
double measuredLfoHz(int32_t increment, float fs, double seconds)
{
    const std::size_t n = static_cast<std::size_t>(seconds * fs);
    std::vector<float> wave(n);
    uint32_t phase = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        // The phase is unsigned so that passing 2^32 wraps to the start of the next cycle; a
        // signed sum would overflow, which is undefined.
        phase += static_cast<uint32_t>(increment);
        // The triangle runs from 0 to 1, so without the shift by 0.5 it would have no zero
        // crossings to count.
        wave[i] = lfoTriangle(phase) - 0.5f;
    }
    return vortan_test::zeroCrossingFrequency(wave, fs);
}

TEST(ModulationBlocks, SyncedAndFreeRatesMeasureAsSet)
{
    struct Case
    {
        bool sync;
        float bpm, tempo;
        int note, times;
        float frequency, modValue, amount;
        float fs;
        double hz;
    };
    // Worked rates: 120 BPM is 2 quarters a second; 90 BPM is 1.5 quarters or 3 eighths; 150 BPM
    // is 2.5 quarters, halved to 1.25 Hz by times 2. In the free cases 100 gives 2 Hz and 160
    // gives 5 Hz, and full modulation with amount 50 doubles 2 Hz to 4 Hz.
    const Case cases[] = {
        {true, 39.0f, 120.0f, 6, 1, 0, 0, 0, 48000.0f, 2.0},    // BPM 39 follows the tempo: a quarter at 120
        {true, 39.0f, 90.0f, 4, 1, 0, 0, 0, 48000.0f, 3.0},     // an eighth at 90
        {true, 150.0f, 120.0f, 6, 2, 0, 0, 0, 96000.0f, 1.25},  // BPM 150 ignores the tempo
        {false, 0, 120.0f, 6, 1, 100.0f, 0.0f, 0.0f, 48000.0f, 2.0},
        {false, 0, 120.0f, 6, 1, 160.0f, 0.0f, 0.0f, 44100.0f, 5.0},
        {false, 0, 120.0f, 6, 1, 100.0f, 1.0f, 50.0f, 48000.0f, 4.0},
    };
    for (const Case& c : cases)
    {
        LfoSync sync;
        sync.on = c.sync;
        sync.bpm = c.bpm;
        sync.note = c.note;
        sync.times = c.times;
        const float hz = c.sync ? sync.hz(c.tempo) : freeLfoRate(c.frequency, c.modValue, c.amount);
        const RateProbe probe(c.fs);
        const double measured = measuredLfoHz(toPhaseIncrement(probe.frequencyToPhaseIncrement(hz)), c.fs, 4.0);
        // The tolerance is relative, 0.0004 Hz at 2 Hz, so slow and fast cases are held to the
        // same precision.
        EXPECT_NEAR(measured, c.hz, c.hz * 2e-4) << "sync " << c.sync << " note " << c.note;
    }
}

TEST(ModulationBlocks, FreeRateNeverFallsBelowItsFloor)
{
    for (float frequency : {1.0f, 50.0f, 230.0f})
        for (float m : {-1.0f, -0.5f, 1.0f})
            for (float amount : {-115.0f, -60.0f, 115.0f})
            {
                EXPECT_GE(freeLfoRate(frequency, m, amount), 0.02f);
                EXPECT_GE(curveLfoHzModulated(frequency, m, amount), kLfoHzModulatedFloor);
            }
    // The lowest setting pulled down hard must land exactly on the floor, which shows that the
    // clamp is reached and not merely respected.
    EXPECT_EQ(freeLfoRate(1.0f, -1.0f, 115.0f), 0.02f);
}

TEST(ModulationBlocks, PhaseOffsetOfHalfACyclePutsTheChannelsInOpposition)
{
    for (float degrees : {180.0f, -180.0f})
    {
        const uint32_t d = phaseOffsetFromDegrees(degrees);
        EXPECT_EQ(d, 0x80000000u) << degrees;
        // The sum wraps like the running phase: 0xC0000000 plus half a cycle is 0x40000000, where
        // the triangle is 0.5, the mirror of its 0.5 at 0xC0000000.
        for (uint32_t p : {0u, 0x10000000u, 0x7FFFFFFFu, 0xC0000000u})
            EXPECT_NEAR(lfoTriangle(p + d), 1.0f - lfoTriangle(p), 1e-6f) << degrees;
    }
    EXPECT_EQ(phaseOffsetFromDegrees(0.0f), 0u);
    // A positive offset is stored as a lag: 90 degrees is minus 0x40000000, which modulo 2^32 is
    // 0xC0000000. At 180 degrees the sign makes no difference.
    EXPECT_EQ(phaseOffsetFromDegrees(90.0f), 0xC0000000u);
}

TEST(ModulationBlocks, WaveformsAndShape)
{
    struct Case
    {
        uint32_t phase;
        float triangle, sine;
    };
    // The quarter points fix the polarity: the triangle rises from 0 to its peak at half a cycle,
    // while the sine starts at its centre and falls first, reaching 0 at a quarter and 1 at three
    // quarters.
    for (const Case c : {Case{0u, 0.0f, 0.5f}, Case{0x40000000u, 0.5f, 0.0f}, Case{0x80000000u, 1.0f, 0.5f},
                         Case{0xC0000000u, 0.5f, 1.0f}})
    {
        EXPECT_FLOAT_EQ(lfoTriangle(c.phase), c.triangle);
        EXPECT_FLOAT_EQ(lfoSine(c.phase), c.sine);
    }
    for (float s : {-1.0f, -0.5f, 0.5f, 1.0f})
    {
        EXPECT_EQ(shapeBend(0.0f, s), 0.0f);
        EXPECT_EQ(shapeBend(1.0f, s), 1.0f);
        // Comparing the two truth values covers both directions: a positive shape lifts the
        // midpoint above 0.5, a negative one must not.
        EXPECT_EQ(shapeBend(0.5f, s) > 0.5f, s > 0.0f);
    }
}

TEST(ModulationBlocks, RingReadsTheDelayItIsAsked)
{
    std::vector<float> memory(64, 0.0f);
    DelayRing ring;
    // The ring gets 32 frames from index 16, so indices 0 to 15 and 48 to 63 remain as guard zones
    // for the checks at the end.
    ring.attach(memory.data(), 16, 32);
    std::vector<float> out;
    for (int i = 0; i < 40; ++i)
    {
        ring.write(i == 0 ? 1.0f : 0.0f);
        out.push_back(ring.read(5.25f));
    }
    // Reading 5.25 frames back mixes delays 5 and 6 linearly. At frame 5 the impulse sits at delay
    // 5 and weighs 0.75; at frame 6 it sits at delay 6 and weighs 0.25.
    EXPECT_NEAR(out[5], 0.75f, 1e-6f);
    EXPECT_NEAR(out[6], 0.25f, 1e-6f);
    for (int i : {0, 4, 7, 20}) EXPECT_EQ(out[i], 0.0f) << i;

    // Delay 0 is the frame just written; 31 the oldest still held.
    for (int i = 1; i <= 32; ++i) ring.write(static_cast<float>(i));
    EXPECT_EQ(ring.read(0.0f), 32.0f);
    EXPECT_EQ(ring.read(31.0f), 1.0f);
    // Nothing outside the region is touched.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(memory[i], 0.0f);
    for (int i = 48; i < 64; ++i) EXPECT_EQ(memory[i], 0.0f);
}

TEST(ModulationBlocks, StepClockStepsOncePerCycle)
{
    StepClock clock;
    int steps = 0;
    // A cycle is 2^32 and 2^32 / 2^22 = 1024, so the loop covers exactly 8 whole cycles.
    const int32_t increment = 1 << 22; // 1024 samples per cycle
    for (int i = 0; i < 1024 * 8; ++i) steps += clock.advance(increment) ? 1 : 0;
    EXPECT_EQ(steps, 8);
}

TEST(ModulationBlocks, AllpassChainPassesEveryFrequencyAtUnityGain)
{
    for (float a : {-0.9f, 0.0f, 0.6f})
        for (double hz : {100.0, 3000.0, 15000.0})
        {
            // A new chain for each pair keeps the filter state of one coefficient or frequency out
            // of the next measurement.
            AllpassChain4 chain;
            std::vector<float> out(16384);
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = chain.run(
                    0.5f * static_cast<float>(std::sin(2.0 * vortan_test::kPi * hz * static_cast<double>(i) / 48000.0)), a);
            // The first half is dropped because the chain starts from rest and its transient would
            // disturb the fit; only the settled sine must keep its amplitude of 0.5.
            const std::vector<float> tail(out.begin() + 8192, out.end());
            EXPECT_NEAR(vortan_test::fitSine(tail, hz, 48000.0).amplitude, 0.5, 1e-3) << a << " " << hz;
        }
}

} // namespace
} // namespace zorv::vortan::effect
