// Voices rendered together in lanes give each bus they play into (the output pair and both
// sends) the sum of what each gives alone, in four-lane and in eight-lane runs: the lanes'
// contributions are summed across the lanes a vector of samples at a time, and each lane reads
// its own words, linear or three-point, forward or reverse, through loop wraps, the end of its
// sample and reads held inside the wave memory.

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
constexpr size_t kBusSumFrames = 6 * VoiceRig::kChunk;
constexpr std::array<int, 6> kSummedBuses = {0, 1, 16, 17, 18, 19}; // output pair, send 1, send 2

struct BusSumCase
{
    const char* name;
    int multisample;
    std::vector<int> threePointHeaders;
    uint8_t otherFlags; // besides kThreePoint, on those headers
    bool reverse;
    std::vector<int> keys;
};

/** Buses kSummedBuses of the rig playing `keys` together as `c` sets it up, over kBusSumFrames. */
std::vector<std::vector<float>> renderKeysOnBuses(const BusSumCase& c, const std::vector<int>& keys)
{
    VoiceRig rig;
    rig.setupProgram(c.multisample);
    for (int header : c.threePointHeaders)
        rig.setHeaderFlags(header, static_cast<uint8_t>(SampleHeader::kThreePoint | c.otherFlags));
    rig.osc(vf::HiReverse, c.reverse ? 1 : 0);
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
    // Twelve keys from an octave below the samples' root to three above: an eight-lane run and a
    // four-lane one, whose lanes step from half a word to eight words a sample.
    const std::vector<int> chord = {57, 60, 64, 66, 69, 71, 74, 78, 81, 88, 98, 105};
    const BusSumCase cases[] = {
        {"looped sine", kSine, {}, 0, false, {45, 52, 57, 60, 64, 69, 72, 76}},
        {"three-point sine", kSine, {0}, 0, false, chord},
        {"three-point sine, reverse switch, reads held inside the wave memory", kSine, {0}, 0, true, chord},
        {"three-point noise, reverse switch", kNoise, {3}, 0, true, chord},
        {"three-point ramp to its end", kRamp, {1}, SampleHeader::kLoopOff, false, chord},
        {"ramp to its start, reverse switch", kRamp, {}, 0, true, chord},
        {"stored reversed ramp, three-point",
         kRampStoredReversed,
         {2},
         SampleHeader::kStoredReversed,
         false,
         chord},
        {"a sine a zone, three-point in every other zone", kSineZones, {10, 12, 14, 16}, 0, false, chord},
    };
    for (const BusSumCase& c : cases)
    {
        const auto together = renderKeysOnBuses(c, c.keys);
        std::vector<std::vector<float>> sum(kSummedBuses.size(), std::vector<float>(kBusSumFrames, 0.0f));
        for (int key : c.keys)
        {
            const auto alone = renderKeysOnBuses(c, {key});
            for (size_t b = 0; b < kSummedBuses.size(); ++b)
                for (size_t i = 0; i < kBusSumFrames; ++i) sum[b][i] += alone[b][i];
        }
        for (size_t b = 0; b < kSummedBuses.size(); ++b)
        {
            double peak = 0.0;
            for (size_t i = 0; i < kBusSumFrames; ++i)
                peak = std::max(peak, std::abs(static_cast<double>(together[b][i])));
            const size_t i = firstDeparture(together[b], sum[b], kBusSumTolerance);
            EXPECT_EQ(i, kBusSumFrames) << c.name << ": bus " << kSummedBuses[b] << " departs at frame " << i;
            EXPECT_GT(peak, 0.01) << c.name << ": bus " << kSummedBuses[b] << " stays silent";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, VoiceBusSum, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& lanes)
                         { return lanes.param ? "WideWhereAvailable" : "FourLanes"; });

} // namespace
