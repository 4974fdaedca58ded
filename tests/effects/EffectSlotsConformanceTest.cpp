// The shared effect test through the effect system: every listed type runs in each of
// the seven slots (a double-size type in each slot where it may sit: an insert slot
// with one after it, or a master slot), once chosen live and once loaded from a
// program record with arbitrary packed parameter bytes, under noise on all 16 inputs;
// every output sample is finite and bounded.

#include "EffectConformanceTypes.h"
#include "effects/framework/EffectSystemTestSupport.h"
#include "support/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr int kSlots = 7;
constexpr int kBlocks = 12;
constexpr int kFrames = 256;
// All 16 inputs at full-scale noise through five inserts, two master returns and the
// master equaliser: far above any sum the mix can make of bounded effect outputs.
constexpr float kBound = 64.0f;

bool isDoubleSize(uint64_t type)
{
    return type >= 90 && type <= 102;
}

/** The slots a type may sit in. */
bool maySit(uint64_t type, int slot)
{
    return !(isDoubleSize(type) && slot == 4);
}

/** The routing parameter of a slot's effect type and of its On/Off switch. */
int typeParam(int slot)
{
    return slot < 5 ? 8 * slot : 40 + 3 * (slot - 5);
}
int onParam(int slot)
{
    return slot < 5 ? 8 * slot + 2 : 42 + 3 * (slot - 5);
}

class SlotRun
{
public:
    void seed(uint32_t value) { rng.seed(value); }

    /** Renders kBlocks blocks of noise; counts the samples that are not finite or
        beyond the bound. */
    long render()
    {
        vortan_test::UniformReal noise(-1.0f, 1.0f);
        long bad = 0;
        for (int b = 0; b < kBlocks; ++b)
        {
            for (auto& input : rig.inputs)
                for (int i = 0; i < kFrames; ++i) input[static_cast<std::size_t>(i)] = noise(rng);
            rig.render(kFrames);
            for (const auto& output : rig.outputs)
                for (int i = 0; i < kFrames; ++i)
                {
                    const float v = output[static_cast<std::size_t>(i)];
                    if (!std::isfinite(v) || std::fabs(v) > kBound) ++bad;
                }
        }
        return bad;
    }

    void fillPackedBytes(uint8_t* record)
    {
        std::uniform_int_distribution<int> byte(0, 255);
        for (int i = 0; i < 16; ++i) record[i] = static_cast<uint8_t>(byte(rng));
    }

    /** The slot's record holds the type (on, with arbitrary packed bytes); the others
        are empty. */
    void store(int slot, uint64_t type)
    {
        std::fill(rig.program.begin(), rig.program.end(), uint8_t{0});
        if (slot < 5)
        {
            rig.setInsert(slot, {static_cast<int>(type), 1, 0, 0, 64, 0, 64, 64});
            fillPackedBytes(rig.insertRecord(slot));
        }
        else
        {
            rig.setMaster(slot - 5, static_cast<int>(type), 1, 0);
            fillPackedBytes(rig.masterRecord(slot - 5));
        }
    }

    std::mt19937 rng;
    EffectSystemRig rig;
};

std::string caseName(const ::testing::TestParamInfo<ConformanceType>& info)
{
    std::string name = std::to_string(info.param.type);
    return "type" + std::string(3 - std::min<std::size_t>(3, name.size()), '0') + name;
}

class EffectSlotsConformance : public ::testing::TestWithParam<ConformanceType>
{
protected:
    // One effect system for every type, as one engine switches its slots' types.
    static void SetUpTestSuite() { shared = new SlotRun(); }
    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }
    static SlotRun* shared;
};

SlotRun* EffectSlotsConformance::shared = nullptr;

TEST_P(EffectSlotsConformance, LoadedFromAProgramRecordInEachSlot)
{
    const uint64_t type = GetParam().type;
    SlotRun& run = *shared;
    run.seed(static_cast<uint32_t>(type) * 31u + 1u);
    for (int slot = 0; slot < kSlots; ++slot)
    {
        if (!maySit(type, slot)) continue;
        run.store(slot, type);
        run.rig.fx->applyCurrentSettings();
        EXPECT_EQ(run.render(), 0) << "slot " << slot;
        EXPECT_EQ(run.rig.fx->getSlot(slot).getActiveType(), type) << "slot " << slot;
    }
}

TEST_P(EffectSlotsConformance, ChosenLiveInEachSlot)
{
    const uint64_t type = GetParam().type;
    SlotRun& run = *shared;
    run.seed(static_cast<uint32_t>(type) * 17u + 3u);
    for (int slot = 0; slot < kSlots; ++slot)
    {
        if (!maySit(type, slot)) continue;
        run.store(slot, 0);
        run.rig.fx->applyCurrentSettings();
        run.render();
        // Choose the type while audio runs, as an edit does: the record and the slot.
        uint8_t* record = slot < 5 ? run.rig.insertRecord(slot) : run.rig.masterRecord(slot - 5);
        record[16] = static_cast<uint8_t>(type);
        run.rig.fx->setRoutingParam(typeParam(slot), static_cast<int>(type), 100);
        run.rig.fx->setRoutingParam(onParam(slot), 1, 100);
        EXPECT_EQ(run.render(), 0) << "slot " << slot;
        EXPECT_EQ(run.rig.fx->getSlot(slot).getActiveType(), type) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, EffectSlotsConformance, ::testing::ValuesIn(kConformanceTypes), caseName);

} // namespace
} // namespace zorv::vortan::effect::test
