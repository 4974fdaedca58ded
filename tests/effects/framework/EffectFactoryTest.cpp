// The effect factory: classes by type, reverb tables by type, and new effects that
// start from the catalogue defaults.

#include "effects/framework/EffectFactory.h"

#include "effects/delay_reverb/ReverbAlgorithmTable.h"
#include "effects/framework/CFxPassThroughDsp.h"
#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/ValueCurves.h"
#include "support/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace zorv::vortan::effect
{
namespace
{

class EffectFactoryTest : public ::testing::Test
{
protected:
    // Must be declared before context, whose initialiser takes memory.data(); members are
    // initialised in declaration order. The vector must not be resized afterwards, since context
    // keeps the raw pointer.
    std::vector<float> memory = std::vector<float>(kSlotDelayMemorySize);
    EffectFactoryContext context{48000.0f, 120.0f, memory.data(), false};
};

TEST_F(EffectFactoryTest, EveryTypeHasAnObjectAndNothingPastTheEnd)
{
    for (uint64_t type = 0; type < 103; ++type)
    {
        const auto e = createEffect(context, type);
        ASSERT_TRUE(e) << type;
        EXPECT_EQ(e->getDelayMemory(), memory.data());
    }
    EXPECT_FALSE(createEffect(context, 103));
    EXPECT_FALSE(createEffectWithDefaults(context, 103));
    // The largest 64-bit value must fail the range check too; narrowed to a signed type it would
    // become -1.
    EXPECT_FALSE(createEffect(context, UINT64_MAX));
}

TEST_F(EffectFactoryTest, ReverbTypesReceiveTheTableOfTheirType)
{
    const ReverbAlgorithmTable* seen[6] = {};
    for (uint64_t type = 52; type <= 57; ++type)
    {
        const auto e = createEffect(context, type);
        // A reverb type's table can be read here through the pass-through class alone. A null cast
        // means the type has another class, and the pointer comparison is skipped for it.
        const auto* standIn = dynamic_cast<const CFxPassThroughDsp*>(e.get());
        if (standIn == nullptr) continue; // the reverb class has landed
        seen[type - 52] = standIn->getAlgorithmTable();
        EXPECT_EQ(seen[type - 52], reverbAlgorithmTableForType(type));
    }
    EXPECT_NE(reverbAlgorithmTableForType(52), reverbAlgorithmTableForType(55));
    // 51 and 58 are the neighbours of the reverb range 52 to 57 and have no table.
    EXPECT_EQ(reverbAlgorithmTableForType(51), nullptr);
    EXPECT_EQ(reverbAlgorithmTableForType(58), nullptr);
    // The hall and the plate layouts: comb delays at words 14..17, the rooms at 18..21.
    EXPECT_EQ(reverbAlgorithmTableForType(52)->word(14), 5451.0f);
    EXPECT_EQ(reverbAlgorithmTableForType(55)->word(14), 7199.0f);
    EXPECT_EQ(reverbAlgorithmTableForType(56)->word(18), 4319.0f);
    EXPECT_EQ(reverbAlgorithmTableForType(57)->ringLength(0), 16384);
    // Word 6 restates the comb delay of word 14 in seconds, less one sample: 5450 / 48000 is about
    // 0.1135.
    EXPECT_FLOAT_EQ(reverbAlgorithmTableForType(52)->word(6), (5451.0f - 1.0f) / 48000.0f);
    EXPECT_FLOAT_EQ(reverbAlgorithmTableForType(53)->word(26), -18252.0f / 32768.0f);
}

TEST_F(EffectFactoryTest, NoEffectIsPreparedWithoutParameters)
{
    // Rate and tempo differ from the fixture's, so the values read back must come from this
    // context.
    const EffectFactoryContext c{44100.0f, 90.0f, memory.data(), false};
    const auto e = createEffectWithDefaults(c, 0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->getSampleRate(), 44100.0f);
    EXPECT_EQ(e->getTempo(), 90.0f);
    // The one row of type 0 has no DSP index, so there is no default to write and nothing is
    // queued.
    EXPECT_EQ(e->getParam(1), 0.0f); // never written
    EXPECT_EQ(e->pendingWriteCount(), 0u);
}

TEST_F(EffectFactoryTest, EveryParameterStartsAtItsNormalisedCatalogueDefault)
{
    for (uint64_t type = 0; type < 103; ++type)
    {
        const auto e = createEffectWithDefaults(context, type);
        const EffectTypeEntry* entry = EffectCatalogue::getEntry(type);
        for (int32_t i = 0; i < entry->count; ++i)
        {
            const EffectParamDescriptor& d = entry->params[i];
            if (d.dspIndex == kNoDspIndex) continue;
            // Compares addresses: a row is checked when a lookup by its index leads back to that
            // very row.
            if (EffectCatalogue::findByDspIndex(type, d.dspIndex) != &d) continue;
            // The default's place in its range, from 0 to 1. Type 3's index 34 runs from -40 to 0
            // with default -25, which gives 15 / 40 = 0.375.
            float expected = (static_cast<float>(d.defaultValue) - static_cast<float>(d.minimum)) /
                             static_cast<float>(d.maximum - d.minimum);
            // Sources are kept as one of 32 steps; the gate's trigger source (005) and
            // 089's key source read back on their own five steps.
            const bool fiveSteps = (type == 5 || type == 89) && d.dspIndex == 16;
            // A default between two steps reads back as the step it was stored as, so the expected
            // value takes the same trip to an index and back. Without it the comparison would fail
            // for such defaults.
            if (!fiveSteps && (d.dspIndex == 4 || routeOfSourceParam(d.dspIndex).valid))
                expected = indexToNormalized(normalizedToIndex(expected, 32, 0), 32, 0);
            EXPECT_FLOAT_EQ(e->getParam(d.dspIndex), expected) << type << " " << d.name;
        }
    }
}

TEST_F(EffectFactoryTest, DefaultNormalisation)
{
    struct Case
    {
        int32_t minimum, maximum, defaultValue;
        float expected;
    };
    // Rows with these ranges exist in the catalogue; the rule is the same everywhere.
    for (const Case c :
         {Case{0, 100, 50, 0.5f}, Case{-12, 12, 0, 0.5f}, Case{39, 240, 39, 0.0f}, Case{-10, 10, -10, 0.0f}})
    {
        // Searches the types for the first row with this exact range and default; found ends both
        // loops after one comparison.
        bool found = false;
        for (uint64_t type = 0; type < 103 && !found; ++type)
        {
            const EffectTypeEntry* entry = EffectCatalogue::getEntry(type);
            for (int32_t i = 0; i < entry->count && !found; ++i)
            {
                const EffectParamDescriptor& d = entry->params[i];
                // Indices below 32 are passed over because source parameters among them are
                // rounded to steps, which would blur the plain rule tested here.
                if (d.minimum != c.minimum || d.maximum != c.maximum || d.defaultValue != c.defaultValue ||
                    d.dspIndex < 32 || d.dspIndex == kNoDspIndex)
                    continue;
                found = true;
                const auto e = createEffectWithDefaults(context, type);
                EXPECT_FLOAT_EQ(e->getParam(d.dspIndex), c.expected) << type << " " << d.name;
            }
        }
        // Without this check a case whose range no longer occurs would pass without testing
        // anything.
        EXPECT_TRUE(found) << "no row of range " << c.minimum << ".." << c.maximum;
    }
}

TEST_F(EffectFactoryTest, StandInsPassTheSignalAndKeepTheirParameters)
{
    for (uint64_t type = 0; type < 103; ++type)
    {
        if (hasEffectAlgorithm(type)) continue;
        const auto e = createEffectWithDefaults(context, type);
        // Different constants per channel expose swapped or mixed channels. At 48 kHz the 2400
        // frames last 50 ms.
        std::vector<float> inL(2400, 0.5f), inR(2400, -0.25f), outL(2400), outR(2400);
        const float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        e->process(in, out, 2400);
        // The last frame is compared, so the check leaves room for a different signal at the start
        // of the block.
        EXPECT_FLOAT_EQ(outL.back(), 0.5f) << type;
        EXPECT_FLOAT_EQ(outR.back(), -0.25f) << type;
    }
    EXPECT_TRUE(hasEffectAlgorithm(0));
    EXPECT_TRUE(hasEffectAlgorithm(1));
    EXPECT_FALSE(hasEffectAlgorithm(103));
}

TEST_F(EffectFactoryTest, EveryTypeTakesItsCatalogueIndexesAndIgnoresTheOnesPastThem)
{
    // The fixed seed gives the same noise on each run, and both renders of a type read the same
    // input buffers.
    std::mt19937 rng(5);
    vortan_test::UniformReal noise(-0.5f, 0.5f);
    std::vector<float> inL(1024), inR(1024);
    for (std::size_t i = 0; i < inL.size(); ++i)
    {
        inL[i] = noise(rng);
        inR[i] = noise(rng);
    }
    const auto render = [&](CFxDsp& e)
    {
        std::vector<float> outL(inL.size()), outR(inR.size());
        const float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        e.process(in, out, inL.size());
        return std::vector<std::vector<float>>{outL, outR};
    };
    for (uint64_t type = 1; type < 103; ++type)
    {
        const EffectTypeEntry* entry = EffectCatalogue::getEntry(type);
        ASSERT_NE(entry, nullptr);
        // Starts just below the own range, so a type without own indices would be probed from
        // kFirstOwnParam. Rows without a DSP index are left out, as their 255 would otherwise
        // become the maximum.
        std::size_t last = kFirstOwnParam - 1;
        for (int32_t i = 0; i < entry->count; ++i)
            if (entry->params[i].dspIndex != kNoDspIndex)
                last = std::max<std::size_t>(last, entry->params[i].dspIndex);

        // Each own index the catalogue names is taken: it reads back as written.
        const auto e = createEffectWithDefaults(context, type);
        for (int32_t i = 0; i < entry->count; ++i)
        {
            const uint8_t index = entry->params[i].dspIndex;
            if (index == kNoDspIndex || index < kFirstOwnParam) continue;
            // Picks the end of the range farther from the current value, so a write that is
            // ignored cannot pass: 0.375 becomes 1 and 0.5 becomes 0.
            const float x = e->getParam(index) < 0.5f ? 1.0f : 0.0f;
            e->setParam(index, x, 0);
            EXPECT_EQ(e->getParam(index), x) << "type " << type << " index " << int{index};
        }

        // Writes past the last index leave the output bit for bit as it was, per channel.
        std::vector<float> memoryA(kSlotDelayMemorySize), memoryB(kSlotDelayMemorySize);
        const auto untouched = createEffectWithDefaults({48000.0f, 120.0f, memoryA.data(), false}, type);
        const auto written = createEffectWithDefaults({48000.0f, 120.0f, memoryB.data(), false}, type);
        // Probes the eight indices after the last one the catalogue names. setParam hands back the
        // value it was given, while getParam still reads 0 because nothing was stored.
        for (std::size_t index = last + 1; index < last + 9; ++index)
        {
            EXPECT_EQ(written->setParam(index, 0.9f, 0), 0.9f) << "type " << type << " index " << index;
            EXPECT_EQ(written->getParam(index), 0.0f) << "type " << type << " index " << index;
        }
        // Rendering comes after the writes, so a stray write that changed the effect's state would
        // show in the signal.
        const auto a = render(*untouched);
        const auto b = render(*written);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)), 0)
                << "type " << type << " channel " << c;
    }
}

} // namespace
} // namespace zorv::vortan::effect
