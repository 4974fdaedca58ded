// A slot brought back to its fresh state keeps nothing of what its effects played: for
// each of the 103 types, a slot that has played noise through the type and is then
// restored renders, given the type and its parameters again, the same signal as a new
// slot given them, bit for bit, on each channel.

#include "effects/framework/MultiEffect.h"
#include "effects/support/EffectRig.h"
#include "support/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr std::size_t kBlock = 512;
constexpr std::size_t kUsedFrames = 48 * kBlock;
constexpr std::size_t kCompareFrames = 24 * kBlock;

/** Chooses the type and gives it parameters drawn from the type's own seed. */
void chooseType(MultiEffect& slot, uint64_t type)
{
    slot.setEffectType(0, type);
    std::mt19937 rng(static_cast<uint32_t>(1000 + type));
    vortan_test::UniformReal x(0.0f, 1.0f);
    for (std::size_t index : catalogueParameters(type)) slot.setParam(index, x(rng), type, 0);
}

/** Plays the two signals through the slot in blocks. */
Stereo play(MultiEffect& slot, const Signal& left, const Signal& right)
{
    Stereo out{Signal(left.size()), Signal(left.size())};
    for (std::size_t start = 0; start < left.size(); start += kBlock)
    {
        const auto n = static_cast<uint32_t>(std::min(kBlock, left.size() - start));
        const float* in[2] = {left.data() + start, right.data() + start};
        float* o[2] = {out.left.data() + start, out.right.data() + start};
        slot.process(in, o, n);
    }
    return out;
}

/** The first frame at which the two signals differ in their bits, -1 when none does. */
long firstBitDifference(const Signal& a, const Signal& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<long>(i);
    return -1;
}

class EffectFreshState : public ::testing::TestWithParam<uint64_t>
{
};

TEST_P(EffectFreshState, ARestoredSlotRendersAsANewOne)
{
    const uint64_t type = GetParam();
    const Signal left = noise(kCompareFrames, 0.5f, 3), right = noise(kCompareFrames, 0.5f, 4);

    auto used = std::make_unique<MultiEffect>(false);
    chooseType(*used, type);
    play(*used, noise(kUsedFrames, 1.0f, 5), noise(kUsedFrames, 1.0f, 6));
    used->restoreFreshState();
    chooseType(*used, type);
    const Stereo restored = play(*used, left, right);
    used.reset();

    MultiEffect fresh(false);
    chooseType(fresh, type);
    const Stereo expected = play(fresh, left, right);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(firstBitDifference(restored[c], expected[c]), -1) << "type " << type << ", channel " << c;
}

INSTANTIATE_TEST_SUITE_P(AllTypes, EffectFreshState, ::testing::Range<uint64_t>(0, 103),
                         [](const ::testing::TestParamInfo<uint64_t>& type)
                         { return "Type" + std::to_string(type.param); });

} // namespace
} // namespace zorv::vortan::effect::test
