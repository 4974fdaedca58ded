// Silence after sound: an effect system told that its inputs are silent must give what it
// gives for inputs of zeros, tails and all, and the block after the silence must match too.

#include "EffectSystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr int kBlock = 512;
constexpr int kEqLowGain = 53, kEqMidGain = 54, kEqMidQ = 58;
/** -100 dBFS. */
constexpr float kFloor = 1.0e-5f;

struct SilenceCase
{
    const char* name;
    int masterType; // in master slot 1, fed by send 1
    bool rests;     // whether the system may stop running once the tail has gone
};

class SilentInputs : public ::testing::TestWithParam<SilenceCase>
{
protected:
    void SetUp() override
    {
        for (EffectSystemRig* rig : {&told, &zeros})
        {
            rig->setMaster(0, GetParam().masterType, 1, 0);
            rig->program[176] = rig->program[177] = 127;
            rig->fx->applyCurrentSettings();
            // The equaliser boosted and ringing, so that its state outlasts the input.
            rig->fx->setRoutingParam(kEqLowGain, 36, 0);
            rig->fx->setRoutingParam(kEqMidGain, 36, 0);
            rig->fx->setRoutingParam(kEqMidQ, 95, 0);
            rig->render(0);
        }
    }

    /** A block of noise into the dry main and send 1 of both systems. */
    void burst()
    {
        for (EffectSystemRig* rig : {&told, &zeros})
        {
            uint32_t seed = noiseSeed;
            for (int i = 0; i < kBlock; ++i)
                for (int input : {10, 11, 14, 15})
                {
                    seed = seed * 1664525u + 1013904223u;
                    rig->inputs[input][i] = 0.25f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
                }
        }
        noiseSeed = noiseSeed * 747796405u + 1u;
        told.render(kBlock);
        zeros.render(kBlock);
        for (EffectSystemRig* rig : {&told, &zeros}) rig->clearInputs();
    }

    /** A block of silence: told as such to one system, as zeros to the other. */
    void silence()
    {
        float* out[2] = {told.outputs[0].data(), told.outputs[1].data()};
        told.fx->render(nullptr, out, kBlock, 0);
        zeros.render(kBlock);
    }

    /** The largest difference of the two outputs over the block, both channels. */
    float difference() const
    {
        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
                worst = std::max(worst, std::fabs(told.outputs[c][i] - zeros.outputs[c][i]));
        return worst;
    }

    float peak(const EffectSystemRig& rig) const
    {
        float p = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i) p = std::max(p, std::fabs(rig.outputs[c][i]));
        return p;
    }

    EffectSystemRig told, zeros;
    uint32_t noiseSeed = 12345u;
};

TEST_P(SilentInputs, ToldSilenceGivesWhatZerosGiveAndTheNextSoundMatches)
{
    for (int round = 0; round < 2; ++round)
    {
        for (int b = 0; b < 4; ++b) burst();
        silence();
        // The tail rings on into the first silent block, in both.
        EXPECT_GT(peak(zeros), 1.0e-3f) << GetParam().name;
        bool rested = false;
        for (int b = 0; b < 200; ++b)
        {
            silence();
            ASSERT_LE(difference(), kFloor) << GetParam().name << " silent block " << b;
            rested = rested || told.fx->isOutputSilent();
        }
        EXPECT_EQ(rested, GetParam().rests) << GetParam().name;
        burst();
        EXPECT_LE(difference(), kFloor) << GetParam().name << " the block after the silence";
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, SilentInputs,
                         ::testing::Values(SilenceCase{"no effect", 0, true},
                                           SilenceCase{"hall reverb", 52, false},
                                           SilenceCase{"sequence delay", 51, false}),
                         [](const ::testing::TestParamInfo<SilenceCase>& each)
                         {
                             std::string name = each.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

} // namespace
} // namespace zorv::vortan::effect::test
