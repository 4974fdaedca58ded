// A voice sounding alone in its group renders in a run of one lane, four samples at a time
// where it can; the same voice rendered in four lanes gives the same signal, on each bus of
// its output pair, through loop wraps, the end of a sample, reverse reads and both filters
// (the band-pass driven hard enough that its high-pass inputs are held).

#include "VoiceTestRig.h"
#include "engine/core/VoiceLanes.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace voice_test;

constexpr double kTolerance = 1e-5; // -100 dBFS, as the reference renders allow

struct LoneVoiceCase
{
    const char* name;
    int multisample;
    uint8_t headerFlags;
    int key, velocity;
    int filterType, filterA, filterB; // filterType -1: the rig's default filter
    bool reverse;
};

/** The voice's left and right output buses over `frames`, one-lane runs allowed or not. */
std::vector<std::vector<float>> renderLoneVoice(const LoneVoiceCase& c, bool oneLane, size_t frames)
{
    zorv::vortan::allowOneLaneRuns(oneLane);
    VoiceRig rig;
    rig.setupProgram(c.multisample);
    rig.setHeaderFlags(c.multisample == kRampStoredReversed ? 2
                       : c.multisample == kNoise            ? 3
                                                            : 0,
                       c.headerFlags);
    if (c.filterType >= 0)
    {
        rig.osc(vf::FilterType, c.filterType);
        rig.osc(vf::FilterAFrequency, c.filterA);
        rig.osc(vf::FilterAFrequency + vf::kFilterBFieldOffset, c.filterB);
    }
    rig.osc(vf::HiReverse, c.reverse ? 1 : 0);
    rig.note(c.key, c.velocity);
    std::vector<std::vector<float>> channels(2);
    for (size_t done = 0; done < frames; done += VoiceRig::kChunk)
    {
        rig.engine.render(rig.buses.data(), VoiceRig::kChunk);
        for (int bus = 0; bus < 2; ++bus)
            channels[static_cast<size_t>(bus)].insert(channels[static_cast<size_t>(bus)].end(),
                                                      rig.buses[static_cast<size_t>(bus)],
                                                      rig.buses[static_cast<size_t>(bus)] + VoiceRig::kChunk);
    }
    zorv::vortan::allowOneLaneRuns(true);
    return channels;
}

TEST(VoiceLoneLane, OneLaneRunsSoundAsFourLaneRunsOnEachBus)
{
    const LoneVoiceCase cases[] = {
        {"looped sine, default filter", kSine, 0, 69, 100, -1, 0, 0, false},
        {"three-point sine, high key", kSine, SampleHeader::kThreePoint, 103, 90, -1, 0, 0, false},
        {"three-point sine, near its root", kSine, SampleHeader::kThreePoint, 71, 90, -1, 0, 0, false},
        {"three-point noise, reverse switch", kNoise, SampleHeader::kThreePoint, 64, 100, -1, 0, 0, true},
        {"noise wrapping its loop fast", kNoise, 0, 108, 100, 0, 80, 0, false},
        {"ramp to its end", kRamp, 0, 93, 100, -1, 0, 0, false},
        {"stored reversed ramp, three-point", kRampStoredReversed,
         SampleHeader::kStoredReversed | SampleHeader::kThreePoint, 81, 100, -1, 0, 0, false},
        {"stored reversed ramp, three-point, low key", kRampStoredReversed,
         SampleHeader::kStoredReversed | SampleHeader::kThreePoint, 52, 100, -1, 0, 0, false},
        {"reverse switch", kRamp, 0, 81, 100, -1, 0, 0, true},
        {"band-pass on loud noise, high-pass inputs held now and then", kNoise, 0, 69, 127, 1, 99, 70, false},
        {"band-pass on loud noise, high-pass inputs held often", kNoise, 0, 69, 127, 1, 99, 90, false},
        {"band-pass, open", kNoise, 0, 69, 100, 1, 70, 40, false},
    };
    constexpr size_t kFrames = 8 * VoiceRig::kChunk;
    for (const LoneVoiceCase& c : cases)
    {
        const auto oneLane = renderLoneVoice(c, true, kFrames);
        const auto fourLanes = renderLoneVoice(c, false, kFrames);
        for (size_t bus = 0; bus < 2; ++bus)
        {
            const std::vector<float>& a = oneLane[bus];
            const std::vector<float>& b = fourLanes[bus];
            EXPECT_GT(vortan_test::peakAbs(b), 0.005) << c.name << " bus " << bus << " is silent";
            const size_t i = firstDeparture(a, b, kTolerance);
            EXPECT_EQ(i, a.size()) << c.name << " bus " << bus << " departs at frame " << i;
        }
    }
}

} // namespace
