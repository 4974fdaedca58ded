// The routing mix of the effect system, measured on its output with effects that pass
// their input unchanged (so that only the routing is seen).

#include "EffectSystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::vortan::effect::test
{
namespace
{

/** The master equaliser at 0 dB passes a signal apart from float rounding. */
constexpr float kTol = 1e-4f;

/** An effect that copies its input, also in a master slot. */
class UnityDsp : public CFxDsp
{
public:
    explicit UnityDsp(const EffectFactoryContext& c) : CFxDsp(c.delayMemory, c.wetOnly, 4) {}
    void process(const float* const* in, float* const* out, std::size_t n) override
    {
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < n; ++i) out[c][i] = in[c][i];
    }
};

std::shared_ptr<CFxDsp> makeUnity(const EffectFactoryContext& c, uint64_t)
{
    return std::make_shared<UnityDsp>(c);
}

class EffectMix : public ::testing::Test
{
protected:
    EffectMix() : rig(&makeUnity)
    {
        // Everything off and at zero level until a test says otherwise.
        for (int s = 0; s < 5; ++s) rig.setInsert(s, {0, 0, 0, 0, 64, 0, 0, 0});
        rig.setMaster(0, 0, 0, 0);
        rig.setMaster(1, 0, 0, 0);
        rig.program[176] = rig.program[177] = 127;
        apply();
    }

    void apply()
    {
        rig.fx->applyCurrentSettings();
        rig.render(0);
    }

    /** Fills an input with a constant. */
    void input(int index, float value)
    {
        std::fill(rig.inputs[index].begin(), rig.inputs[index].end(), value);
    }

    float outL(int i = 100) const { return rig.outputs[0][i]; }
    float outR(int i = 100) const { return rig.outputs[1][i]; }

    EffectSystemRig rig;
};

TEST_F(EffectMix, EmptySlotsGiveTheDryMix)
{
    EffectSystemRig real; // the real effects, every slot on type 000
    for (int s = 0; s < 5; ++s) real.setInsert(s, {0, 1, 0, 0, 64, 0, 0, 0});
    real.fx->applyCurrentSettings();
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < EffectSystemRig::kFrames; ++k)
            real.inputs[i][k] = 0.05f * std::sin(0.001f * static_cast<float>((i + 1) * k));
    real.render();
    for (int k = 0; k < EffectSystemRig::kFrames; ++k)
        for (int c = 0; c < 2; ++c)
        {
            float expected = real.inputs[14 + c][k];
            for (int s = 0; s < 5; ++s) expected += real.inputs[2 * s + c][k];
            ASSERT_NEAR(real.outputs[c][k], expected, kTol) << k;
        }
}

TEST_F(EffectMix, InsertOffPassesItsInputToTheMain)
{
    input(0, 0.1f);
    input(1, 0.2f);
    input(14, 0.3f);
    input(15, -0.1f);
    rig.render();
    EXPECT_NEAR(outL(), 0.4f, kTol);
    EXPECT_NEAR(outR(), 0.1f, kTol);
}

TEST_F(EffectMix, ChainFeedsTheNextSlotAndBypassesPanBusAndSends)
{
    rig.setInsert(0, {0, 1, 1, 0, 0, 7, 127, 127});
    rig.setInsert(1, {0, 1, 0, 0, 64, 0, 0, 0});
    rig.setMaster(0, 0, 1, 0);
    apply();
    input(0, 0.1f);
    input(2, 0.05f);
    rig.render();
    EXPECT_NEAR(outL(), 0.15f, kTol); // once, centred, nothing through the sends
    EXPECT_NEAR(outR(), 0.0f, kTol);
}

TEST_F(EffectMix, ChainOfTheLastSlotHasNoEffect)
{
    rig.setInsert(4, {0, 1, 1, 0, 64, 0, 0, 0});
    apply();
    input(8, 0.25f);
    rig.render();
    EXPECT_NEAR(outL(), 0.25f, kTol);
}

TEST_F(EffectMix, BusesAndSends)
{
    struct Case
    {
        int bus;
        int send1;
        float direct;  // share of the slot heard directly
        float through; // share heard through MFX 1
    };
    const Case cases[] = {
        {0, 0, 1.0f, 0.0f},   {0, 127, 1.0f, 1.4f}, {7, 127, 0.0f, 1.4f}, {7, 0, 0.0f, 0.0f},
        {1, 127, 0.0f, 0.0f}, {4, 127, 0.0f, 0.0f}, {6, 127, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        rig.setInsert(0, {0, 1, 0, 0, 64, c.bus, c.send1, 0});
        rig.setMaster(0, 0, 1, 0);
        rig.program[178] = 3; // stereo: the send stays on its side
        apply();
        input(0, 0.1f);
        rig.render();
        EXPECT_NEAR(outL(), 0.1f * (c.direct + c.through), kTol) << "bus " << c.bus << " send " << c.send1;
    }
}

TEST_F(EffectMix, MasterInputsAreMonoUnlessTheChainIsStereo)
{
    rig.setMaster(0, 0, 1, 0);
    for (int signal : {0, 1, 2, 3})
    {
        rig.program[178] = static_cast<uint8_t>(signal);
        apply();
        input(10, 0.2f);
        rig.render();
        EXPECT_NEAR(outL(), signal == 3 ? 0.2f : 0.1f, kTol) << signal;
        EXPECT_NEAR(outR(), signal == 3 ? 0.0f : 0.1f, kTol) << signal;
    }
}

TEST_F(EffectMix, ChainDirectionAndSignal)
{
    struct Case
    {
        int signal, direction;
        float left, right;
    };
    // MFX 1 gets 0.2 left, MFX 2 0.4 right; the chain level is 127 and MFX 2's return 0.
    const Case cases[] = {
        {3, 0, 0.2f, 0.0f},               // MFX 1 feeds MFX 2, whose return is silent
        {3, 1, 0.2f, 0.4f},               // MFX 2 feeds MFX 1
        {1, 1, 0.1f + 0.2f, 0.1f + 0.2f}, // mono inputs; "L ONLY" of MFX 2's (0.2, 0.2)
        {0, 1, 0.1f + 0.2f, 0.1f + 0.2f},
    };
    for (const Case& c : cases)
    {
        rig.setMaster(0, 0, 1, 0);
        rig.setMaster(1, 0, 1, 0);
        rig.program[176] = 127;
        rig.program[177] = 0;
        rig.program[178] = static_cast<uint8_t>(c.signal | (c.direction << 2) | 8);
        rig.program[179] = 127;
        apply();
        input(10, 0.2f);
        input(13, 0.4f);
        rig.render();
        EXPECT_NEAR(outL(), c.left, kTol) << c.signal << " " << c.direction;
        EXPECT_NEAR(outR(), c.right, kTol) << c.signal << " " << c.direction;
    }
}

TEST_F(EffectMix, ReturnIsHeardThreeSamplesLaterAcrossBlocks)
{
    rig.setMaster(0, 0, 1, 0);
    rig.program[178] = 3;
    apply();
    rig.inputs[10][2047] = 0.5f;
    rig.render();
    for (int i = 0; i < EffectSystemRig::kFrames; ++i) ASSERT_EQ(outL(i), 0.0f) << i;
    rig.clearInputs();
    rig.render(16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(outL(i), i == 2 ? 0.5f : 0.0f) << i;
}

TEST_F(EffectMix, MasterSlotOffIsSilentAndItsRingDelaysTheSilence)
{
    rig.setMaster(0, 0, 1, 0);
    rig.program[178] = 3;
    apply();
    rig.inputs[10][0] = 0.5f;
    rig.render(2);
    rig.fx->setRoutingParam(42, 0, 0); // off before the impulse comes back
    rig.clearInputs();
    rig.render(4);
    EXPECT_EQ(outL(1), 0.5f); // produced while on, three samples earlier
    rig.inputs[10][0] = 0.5f;
    rig.render(8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(outL(i), 0.0f) << i;
}

TEST_F(EffectMix, RoutingChangeAppliesAtTheStartOfTheNextBlock)
{
    rig.setInsert(0, {0, 1, 0, 0, 64, 0, 0, 0});
    apply();
    input(0, 0.1f);
    rig.fx->setRoutingParam(5, 7, 0); // bus "OFF"
    rig.render(32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(outL(i), 0.0f) << i;
}

TEST_F(EffectMix, Balance)
{
    struct Case
    {
        int pan;
        float fromLeftToLeft, fromRightToLeft, fromLeftToRight, fromRightToRight;
    };
    const float h = 23169.0f / 32767.0f;
    const Case cases[] = {
        {64, 1, 0, 0, 1},  {0, 1, 1, 0, 0},  {1, 1, 1, 0, 0},
        {127, 0, 0, 1, 1}, {32, 1, h, 0, h}, // the right input half way to the left
    };
    for (const Case& c : cases)
    {
        rig.setInsert(0, {0, 1, 0, 0, c.pan, 0, 0, 0});
        apply();
        rig.clearInputs();
        input(0, 0.1f);
        rig.render(8);
        EXPECT_NEAR(outL(4), 0.1f * c.fromLeftToLeft, 2e-3f) << c.pan;
        EXPECT_NEAR(outR(4), 0.1f * c.fromLeftToRight, 2e-3f) << c.pan;
        rig.clearInputs();
        input(1, 0.1f);
        rig.render(8);
        EXPECT_NEAR(outL(4), 0.1f * c.fromRightToLeft, 2e-3f) << c.pan;
        EXPECT_NEAR(outR(4), 0.1f * c.fromRightToRight, 2e-3f) << c.pan;
    }
}

TEST_F(EffectMix, GlobalSwitchesBypassInsertsAndSilenceMasters)
{
    rig.setInsert(0, {0, 1, 0, 0, 0, 0, 0, 0}); // panned hard left when it processes
    rig.setMaster(0, 0, 1, 0);
    rig.program[178] = 3;
    apply();
    rig.fx->setInsertEffectsEnabled(false);
    rig.fx->setMasterEffectEnabled(0, false);
    input(1, 0.1f);
    input(10, 0.3f);
    rig.render();
    // The bypassed slot's input still goes through the slot's balance.
    EXPECT_NEAR(outL(), 0.1f, kTol);
    EXPECT_NEAR(outR(), 0.0f, kTol);
}

} // namespace
} // namespace zorv::vortan::effect::test
