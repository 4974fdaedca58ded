// The shared effect test, run over every type that has its algorithm: with noise and a
// full-scale sine under random parameter writes at random offsets every output sample
// is finite and within full scale; after a reset the output fades in as the frame
// says; two fresh objects given the same input and writes produce identical output;
// process, setParam and setTempo allocate nothing after the first reset; the slot delay
// memory outside the type's region is left untouched; every parameter at 0 and at 1
// under loud noise stays finite, and silence in gives silence out after the tail.

#include "EffectConformanceTypes.h"
#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectFactory.h"
#include "effects/support/AllocationProbe.h"
#include "effects/support/EffectRig.h"
#include "support/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr std::size_t kRate = 48000;
constexpr std::size_t kMaxBlock = 2048;

/** One effect with its own delay memory and buffers. */
struct Bench
{
    Bench(uint64_t type, bool wetOnly, float memoryFill = 0.0f) : memory(kSlotDelayMemorySize, memoryFill)
    {
        effect = createEffectWithDefaults({48000.0f, 120.0f, memory.data(), wetOnly}, type);
        effect->reset();
    }

    std::vector<float> memory;
    std::shared_ptr<CFxDsp> effect;
    std::vector<float> inL = std::vector<float>(kMaxBlock), inR = std::vector<float>(kMaxBlock);
    std::vector<float> outL = std::vector<float>(kMaxBlock), outR = std::vector<float>(kMaxBlock);
};

/** The signal of frame i: 1 s of uniform noise, then 1 s of a full-scale 441 Hz sine. */
class Source
{
public:
    explicit Source(uint32_t seed) : rng(seed) {}
    void fill(float* l, float* r, std::size_t n, std::size_t& frame)
    {
        vortan_test::UniformReal noise(-1.0f, 1.0f);
        for (std::size_t i = 0; i < n; ++i, ++frame)
        {
            if (frame < kRate)
            {
                l[i] = noise(rng);
                r[i] = noise(rng);
            }
            else
            {
                const double p = 2.0 * 3.14159265358979 * 441.0 * static_cast<double>(frame) / kRate;
                l[i] = static_cast<float>(std::sin(p));
                r[i] = static_cast<float>(std::cos(p));
            }
        }
    }

private:
    std::mt19937 rng;
};

/** Runs 2 s through the effect with random writes and tempo changes; calls check on
    every block of output. */
template <class Check>
void drive(Bench& b, const std::vector<std::size_t>& params, uint32_t seed, Check&& check)
{
    std::mt19937 rng(seed);
    Source source(seed + 1);
    std::size_t frame = 0;
    while (frame < 2 * kRate)
    {
        const std::size_t n = std::uniform_int_distribution<std::size_t>(1, kMaxBlock)(rng);
        const int writes = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int w = 0; w < writes && !params.empty(); ++w)
        {
            const std::size_t index =
                params[std::uniform_int_distribution<std::size_t>(0, params.size() - 1)(rng)];
            const float x = vortan_test::UniformReal(0.0f, 1.0f)(rng);
            b.effect->setParam(index, x, std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
        }
        if (std::uniform_int_distribution<int>(0, 15)(rng) == 0)
            b.effect->setTempo(vortan_test::UniformReal(40.0f, 240.0f)(rng),
                               std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
        source.fill(b.inL.data(), b.inR.data(), n, frame);
        const float* in[2] = {b.inL.data(), b.inR.data()};
        float* out[2] = {b.outL.data(), b.outR.data()};
        b.effect->process(in, out, n);
        check(b, n);
    }
}

/** The normalised value of Wet/Dry 0 (the middle for a bipolar Wet/Dry). */
float wetDryZero(uint64_t type)
{
    const float minimum = static_cast<float>(EffectCatalogue::getMin(type, 1));
    const float maximum = static_cast<float>(EffectCatalogue::getMax(type, 1));
    return maximum > minimum ? -minimum / (maximum - minimum) : 0.0f;
}

std::string caseName(const ::testing::TestParamInfo<ConformanceType>& info)
{
    std::string name = std::to_string(info.param.type);
    return "type" + std::string(3 - std::min<std::size_t>(3, name.size()), '0') + name;
}

class EffectConformance : public ::testing::TestWithParam<ConformanceType>
{
};

TEST_P(EffectConformance, OutputStaysFiniteAndWithinFullScale)
{
    for (bool wetOnly : {false, true})
    {
        Bench b(GetParam().type, wetOnly);
        long bad = 0;
        drive(b, catalogueParameters(GetParam().type), 11u + static_cast<uint32_t>(GetParam().type),
              [&](const Bench& bench, std::size_t n)
              {
                  for (std::size_t i = 0; i < n; ++i)
                      for (float v : {bench.outL[i], bench.outR[i]})
                          if (!std::isfinite(v) || std::fabs(v) > 1.0f) ++bad;
              });
        EXPECT_EQ(bad, 0) << "wetOnly " << wetOnly;
    }
}

TEST_P(EffectConformance, FadesInAfterReset)
{
    const ConformanceType c = GetParam();
    // Wet-only with Wet/Dry at 0: the settled output of the frame is silence, so what
    // is heard is the share of the raw input. The level stays below full scale after
    // every type's headroom, so the dry path is not clipped.
    constexpr float kLevel = 0.25f;
    for (bool wetOnly : {false, true})
    {
        Bench b(c.type, wetOnly);
        b.effect->setParam(1, wetDryZero(c.type), 0);
        b.effect->reset();
        std::fill(b.inL.begin(), b.inL.end(), kLevel);
        std::fill(b.inR.begin(), b.inR.end(), -kLevel);
        const float* in[2] = {b.inL.data(), b.inR.data()};
        float* out[2] = {b.outL.data(), b.outR.data()};
        b.effect->process(in, out, 1600);
        const float k = b.effect->getRam().frameCoeff[0];
        switch (c.fadeIn)
        {
        case FadeIn::None:
            // An effect without fade leaves a master slot's output as it was (tested
            // elsewhere) and copies in an insert slot.
            if (!wetOnly)
            {
                EXPECT_NEAR(b.outL[0], kLevel * c.dryScale, 1e-6f);
                EXPECT_NEAR(b.outR[1599], -kLevel * c.dryScale, 1e-6f);
            }
            break;
        case FadeIn::FromInput:
            if (wetOnly && c.dryInMasterSlot)
            {
                // The exception: its own dry part at unity once faded in.
                EXPECT_NEAR(b.outL[1599], kLevel, 1e-3f);
            }
            else if (wetOnly)
            {
                EXPECT_NEAR(b.outL[0], kLevel * k, 1e-6f);
                EXPECT_NEAR(b.outL[239], kLevel * std::pow(k, 240.0f), 1e-5f);
                EXPECT_EQ(b.outL[1599], 0.0f);
            }
            else
            {
                // Wet/Dry 0 in an insert slot: the dry path at unity once faded in; the
                // first frame is mostly the raw input.
                EXPECT_NEAR(b.outL[0], kLevel, kLevel * 2.0f * (1.0f - k));
                EXPECT_NEAR(b.outR[1599], -kLevel * c.dryScale, 1e-6f);
            }
            break;
        case FadeIn::FromSilence:
            if (wetOnly)
            {
                EXPECT_NEAR(b.outL[0], 0.0f, 1e-6f);
                EXPECT_EQ(b.outL[1599], 0.0f);
            }
            break;
        }
    }
}

TEST_P(EffectConformance, FreshObjectsAreDeterministic)
{
    Bench a(GetParam().type, false), b(GetParam().type, false);
    std::vector<float> outA, outB;
    drive(a, catalogueParameters(GetParam().type), 5u,
          [&](const Bench& x, std::size_t n)
          { outA.insert(outA.end(), x.outL.begin(), x.outL.begin() + static_cast<std::ptrdiff_t>(n)); });
    drive(b, catalogueParameters(GetParam().type), 5u,
          [&](const Bench& x, std::size_t n)
          { outB.insert(outB.end(), x.outL.begin(), x.outL.begin() + static_cast<std::ptrdiff_t>(n)); });
    ASSERT_EQ(outA.size(), outB.size());
    EXPECT_EQ(std::memcmp(outA.data(), outB.data(), outA.size() * sizeof(float)), 0);
}

TEST_P(EffectConformance, ProcessSetParamAndSetTempoAllocateNothing)
{
    Bench b(GetParam().type, false);
    const std::vector<std::size_t> params = catalogueParameters(GetParam().type);
    long allocations = 0;
    {
        const AllocationProbe probe;
        drive(b, params, 3u, [](const Bench&, std::size_t) {});
        allocations = probe.count();
    }
    EXPECT_EQ(allocations, 0);
}

TEST_P(EffectConformance, LeavesTheSlotMemoryOutsideItsRegionUntouched)
{
    const ConformanceType c = GetParam();
    Bench b(c.type, false, std::numeric_limits<float>::quiet_NaN());
    drive(b, catalogueParameters(c.type), 7u, [](const Bench&, std::size_t) {});
    b.effect->updateMix();
    b.effect->reset();
    long touched = 0;
    for (std::size_t i = 0; i < b.memory.size(); ++i)
        if ((i < c.memoryBegin || i >= c.memoryEnd) && !std::isnan(b.memory[i])) ++touched;
    EXPECT_EQ(touched, 0);
}

/** Loud noise into a fresh effect with one parameter written; returns the number of
    samples that are not finite, and the peak of the last 100 ms after tailSeconds of
    silence. */
struct ExtremeRun
{
    long notFinite = 0;
    float tailPeak = 0.0f;
};

ExtremeRun runExtreme(const ConformanceType& c, std::size_t index, float x)
{
    Bench b(c.type, false);
    b.effect->setParam(index, x, 0);
    std::mt19937 rng(static_cast<uint32_t>(index) * 2u + (x > 0.5f ? 1u : 0u));
    vortan_test::UniformReal noise(-1.0f, 1.0f);
    const float* in[2] = {b.inL.data(), b.inR.data()};
    float* out[2] = {b.outL.data(), b.outR.data()};
    ExtremeRun run;
    const std::size_t loud = kRate / 2, quiet = static_cast<std::size_t>(c.tailSeconds * kRate) + kRate / 10;
    for (std::size_t frame = 0; frame < loud + quiet; frame += 480)
    {
        for (std::size_t i = 0; i < 480; ++i)
        {
            const bool sounding = frame < loud;
            b.inL[i] = sounding ? noise(rng) : 0.0f;
            b.inR[i] = sounding ? noise(rng) : 0.0f;
        }
        b.effect->process(in, out, 480);
        for (std::size_t i = 0; i < 480; ++i)
            for (float v : {b.outL[i], b.outR[i]})
            {
                if (!std::isfinite(v)) ++run.notFinite;
                if (frame >= loud + quiet - kRate / 10) run.tailPeak = std::max(run.tailPeak, std::fabs(v));
            }
    }
    return run;
}

TEST_P(EffectConformance, EveryParameterAtItsEndsStaysFiniteAndFallsSilent)
{
    const ConformanceType c = GetParam();
    for (std::size_t index : catalogueParameters(c.type))
    {
        for (float x : {0.0f, 1.0f})
        {
            const ExtremeRun run = runExtreme(c, index, x);
            EXPECT_EQ(run.notFinite, 0) << "index " << index << " at " << x;
            const bool sustains = index >= 32 && ((c.sustainingParams >> (index - 32)) & 1u) != 0;
            if (!c.ownSound && !sustains)
            {
                EXPECT_LT(run.tailPeak, 1.0e-5f) << "index " << index << " at " << x;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, EffectConformance, ::testing::ValuesIn(kConformanceTypes), caseName);

} // namespace
} // namespace zorv::vortan::effect::test
