// Voices rendered together in lanes give each bus they play into (the output pair and both
// sends) the sum of what each gives alone, in four-lane and in eight-lane runs: the lanes'
// contributions are summed across the lanes a vector of samples at a time.

#include "VoiceTestRig.h"
#include "engine/core/VoiceLanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
using namespace voice_test;

constexpr double kBusSumTolerance = 1e-5; // -100 dBFS, as the reference renders allow
constexpr size_t kBusSumFrames = 2 * VoiceRig::kChunk;
constexpr std::array<int, 6> kSummedBuses = {0, 1, 16, 17, 18, 19}; // output pair, send 1, send 2

/** Buses kSummedBuses of the rig playing `keys` together, over kBusSumFrames. */
std::vector<std::vector<float>> renderKeysOnBuses(const std::vector<int>& keys)
{
    VoiceRig rig;
    rig.osc(vf::Send1, 60);
    rig.osc(vf::Send2, 90);
    rig.osc(vf::OutputPan, 30);
    rig.engine.setMaxVoices(16);
    for (int key : keys) rig.note(key, 50);
    std::vector<std::vector<float>> out(kSummedBuses.size());
    for (size_t done = 0; done < kBusSumFrames; done += VoiceRig::kChunk)
    {
        std::fill(rig.storage.begin(), rig.storage.end(), 0.0f);
        rig.engine.render(rig.buses.data(), VoiceRig::kChunk);
        for (size_t b = 0; b < kSummedBuses.size(); ++b)
            out[b].insert(out[b].end(), rig.buses[static_cast<size_t>(kSummedBuses[b])],
                          rig.buses[static_cast<size_t>(kSummedBuses[b])] + VoiceRig::kChunk);
    }
    return out;
}

class VoiceBusSum : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { zorv::vortan::allowWideLanes(GetParam()); }
    void TearDown() override { zorv::vortan::allowWideLanes(true); }
};

TEST_P(VoiceBusSum, EachBusOfEightVoicesIsTheSumOfEachAlone)
{
    const std::vector<int> keys = {45, 52, 57, 60, 64, 69, 72, 76};
    const auto together = renderKeysOnBuses(keys);
    std::vector<std::vector<float>> sum(kSummedBuses.size(), std::vector<float>(kBusSumFrames, 0.0f));
    for (int key : keys)
    {
        const auto alone = renderKeysOnBuses({key});
        for (size_t b = 0; b < kSummedBuses.size(); ++b)
            for (size_t i = 0; i < kBusSumFrames; ++i) sum[b][i] += alone[b][i];
    }
    for (size_t b = 0; b < kSummedBuses.size(); ++b)
    {
        double peak = 0.0;
        for (size_t i = 0; i < kBusSumFrames; ++i)
        {
            peak = std::max(peak, std::abs(static_cast<double>(together[b][i])));
            ASSERT_NEAR(together[b][i], sum[b][i], kBusSumTolerance)
                << "bus " << kSummedBuses[b] << " frame " << i;
        }
        EXPECT_GT(peak, 0.01) << "bus " << kSummedBuses[b] << " stays silent";
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, VoiceBusSum, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& lanes)
                         { return lanes.param ? "WideWhereAvailable" : "FourLanes"; });

} // namespace
