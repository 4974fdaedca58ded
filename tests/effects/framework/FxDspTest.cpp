// The effect base class: timed writes, smoothing, the Wet/Dry law, the modulation
// routes and the common frame, measured on small probe effects.

#include "effects/framework/FxDsp.h"
#include "effects/framework/CoefficientWrites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorv::vortan::effect
{
namespace
{

/** An effect whose output is a level written through the write queue: out = level.
    Index 32 writes the level at the offset; the common frame is not run. */
class LevelProbe : public CFxDsp
{
public:
    // Thirty-three parameters make index 32 valid, one past the common ones. The default capacity
    // of four pending writes is what the overflow tests below count on.
    explicit LevelProbe(bool wetOnly = false, std::size_t capacity = 4) : CFxDsp(nullptr, wetOnly, capacity)
    {
        setParamCount(33);
    }

    float setParam(std::size_t index, float x, std::size_t offset) override
    {
        // The base sees the write first, so common indexes keep their usual effect. Only index 32
        // also goes through the queue, which keeps the address of level and writes x there when
        // its frame comes.
        CFxDsp::setParam(index, x, offset);
        if (index == 32) pushParamWrite(offset, &level, x);
        return x;
    }

    void process(const float* const*, float* const* out, std::size_t n) override
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            // Due writes are applied before level is read, so a write at offset i already shows in
            // frame i.
            applyDueWrites(i);
            out[0][i] = out[1][i] = level;
        }
    }

    std::vector<float> render(std::size_t n)
    {
        std::vector<float> l(n), r(n);
        float* out[2] = {l.data(), r.data()};
        // The input may be null because this probe's process never reads it.
        process(nullptr, out, n);
        return l;
    }

    // Starting at zero lets the tests tell a write that has not landed from one that has.
    float level = 0.0f;
};

/** The common frame with a fixed headroom and an identity algorithm that records the
    largest effect input it saw. */
class FrameProbe : public CFxDsp
{
public:
    FrameProbe(bool wetOnly, FrameConstants frameConstants)
        : CFxDsp(nullptr, wetOnly, 4), consts(frameConstants)
    {
        setParamCount(32);
    }

    void process(const float* const* in, float* const* out, std::size_t n) override
    {
        // The algorithm passes its input straight through, so whatever differs between input and
        // output comes from the gains, clips and cross-fade of the common frame.
        runFrame(in, out, n, consts,
                 [this](const FrameInput& frame, float wet[2])
                 {
                     for (int c = 0; c < 2; ++c)
                     {
                         // The peak covers both channels and is kept across render calls; nothing
                         // sets it back.
                         peakEffectInput = std::max(peakEffectInput, std::fabs(frame.effectInput[c]));
                         wet[c] = frame.effectInput[c];
                     }
                 });
    }

    /** Left output of a constant input. */
    std::vector<float> render(float input, std::size_t n)
    {
        std::vector<float> inL(n, input), inR(n, input), l(n), r(n);
        const float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {l.data(), r.data()};
        process(in, out, n);
        return l;
    }

    FrameConstants consts;
    float peakEffectInput = 0.0f;
};

/** The normalised value that selects a source on the 32-step scale. */
float indexToNormalizedSource(int source)
{
    // Aims at the middle of a step so that rounding cannot tip into a neighbour: source 24 gives
    // 24.5 / 32 = 0.765625, which scales back to 24.5 and selects 24.
    return (static_cast<float>(source) + 0.5f) / 32.0f;
}

// Returns the length when the value never appears, which no expected frame equals. Exact
// comparison works because the probe copies the written value without arithmetic.
std::size_t firstFrameAt(const std::vector<float>& v, float value)
{
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] == value) return i;
    return v.size();
}

TEST(FxDspWrites, OffsetZeroTakesEffectBeforeFrameZeroWhileTimedWritesWait)
{
    LevelProbe p;
    p.setParam(32, 0.3f, 20);
    // This write is made after the one for frame 20 yet must be heard first, so offset zero may
    // not wait behind entries already queued.
    p.setParam(32, 0.7f, 0);
    const auto out = p.render(64);
    EXPECT_EQ(out[0], 0.7f);
    EXPECT_EQ(firstFrameAt(out, 0.3f), 20u);
}

TEST(FxDspWrites, TimedWritesApplyAtTheirFramesAndHoldBackLaterEntries)
{
    struct Case
    {
        std::size_t first, second;
        float firstValue, secondValue;
        // The frames at which each value is expected to land, which differ from the pushed offsets
        // when an earlier entry blocks a later one.
        std::size_t firstFrame, secondFrame;
    };
    // Pushed in the order 20, 10: the entry at 20 holds back the one behind it.
    const Case cases[] = {{10, 20, 0.25f, 0.5f, 10, 20}, {20, 10, 0.25f, 0.5f, 20, 20}};
    for (const Case& c : cases)
    {
        LevelProbe p;
        p.setParam(32, c.firstValue, c.first);
        p.setParam(32, c.secondValue, c.second);
        const auto out = p.render(64);
        EXPECT_EQ(out[0], 0.0f);
        if (c.firstFrame < c.secondFrame)
        {
            EXPECT_EQ(firstFrameAt(out, c.firstValue), c.firstFrame);
            EXPECT_EQ(firstFrameAt(out, c.secondValue), c.secondFrame);
        }
        else
        {
            // Both apply at frame 20, the later push last.
            EXPECT_EQ(firstFrameAt(out, c.secondValue), c.secondFrame);
            // Silence at frame 19 shows that the entry for frame 10 really waited. The first
            // value, 0.25, never appears in the output because 0.5 overwrites it within the same
            // frame.
            EXPECT_EQ(out[c.secondFrame - 1], 0.0f);
        }
    }
}

TEST(FxDspWrites, FifthWriteFlushesTheFourPending)
{
    LevelProbe p;
    // Write k carries 0.1 k for frame k. The fifth finds all four places taken, so the waiting
    // ones are applied on the spot and 0.4 is heard from frame 0 instead of frame 4, while the
    // fifth keeps its own frame.
    for (int k = 1; k <= 5; ++k) p.setParam(32, 0.1f * static_cast<float>(k), static_cast<std::size_t>(k));
    // The first four were written at once; the fourth is the level from frame 0.
    EXPECT_FLOAT_EQ(p.level, 0.4f);
    const auto out = p.render(16);
    EXPECT_FLOAT_EQ(out[4], 0.4f);
    EXPECT_FLOAT_EQ(out[5], 0.5f);
}

TEST(FxDspWrites, LaterPushWinsAtTheSameOffset)
{
    LevelProbe p;
    p.setParam(32, 0.2f, 8);
    // Both entries fall due in the same frame and are applied in push order, so 0.6 overwrites 0.2
    // before the frame is output.
    p.setParam(32, 0.6f, 8);
    const auto out = p.render(16);
    EXPECT_EQ(out[7], 0.0f);
    EXPECT_EQ(out[8], 0.6f);
}

TEST(FxDspWrites, ResetAppliesPendingWritesAndEmptiesTheQueue)
{
    LevelProbe p;
    p.setParam(32, 0.9f, 30);
    EXPECT_EQ(p.pendingWriteCount(), 1u);
    p.reset();
    EXPECT_EQ(p.pendingWriteCount(), 0u);
    // Read without rendering, which shows that reset itself carried out the write and did not
    // merely drop it.
    EXPECT_EQ(p.level, 0.9f);
}

/** A filter section written through the queue by pushCoefficients; the output tells
    per frame whether the section holds the old design (0), the new one (1) or a mix
    of both (-1). */
class SectionProbe : public LevelProbe
{
public:
    void writeSection(std::size_t offset) { pushCoefficients(*this, offset, section, kNew); }

    void process(const float* const*, float* const* out, std::size_t n) override
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            applyDueWrites(i);
            const float c[5] = {section.b0, section.b1, section.b2, section.a1, section.a2};
            const float d[5] = {kNew.b0, kNew.b1, kNew.b2, kNew.a1, kNew.a2};
            int fresh = 0;
            // Counting matches is enough because the old and new designs differ in every
            // coefficient; a count from 1 to 4 therefore means a half-written section.
            for (int k = 0; k < 5; ++k) fresh += c[k] == d[k] ? 1 : 0;
            out[0][i] = out[1][i] = fresh == 0 ? 0.0f : (fresh == 5 ? 1.0f : -1.0f);
        }
    }

    static constexpr SFilterCoefficients kNew{1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    SFilterCoefficients section{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

TEST(FxDspWrites, AFilterSectionIsNeverHalfWritten)
{
    // With a queue of four, these counts leave four, two, one and no places free when the five
    // coefficients arrive, so the section meets every kind of shortage that matters.
    for (std::size_t pending : {0u, 2u, 3u, 4u})
    {
        SectionProbe p;
        // The earlier writes are for frames 4 to 7, ahead of the section's frame 20, so they
        // cannot hold it back. They touch only level, which this probe does not output.
        for (std::size_t k = 0; k < pending; ++k) p.setParam(32, 0.1f * static_cast<float>(k + 1), 4 + k);
        p.writeSection(20);
        const auto out = p.render(32);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], i < 20 ? 0.0f : 1.0f) << "frame " << i << ", " << pending << " writes pending";
    }
}

TEST(FxDspMix, GainTargetsFollowTheLaw)
{
    struct Case
    {
        bool bipolar, law;
        float wetDry, dry, wet;
    };
    const Case cases[] = {
        {false, false, 0.0f, 1.0f, 0.0f}, {false, false, 0.3f, 0.7f, 0.3f},
        {false, true, 0.0f, 1.0f, 0.0f},  {false, true, 0.5f, 0.75f, 0.75f},
        {false, true, 1.0f, 0.0f, 1.0f},  {true, true, 0.25f, 0.75f, -0.75f},
        {true, false, 0.0f, 0.0f, -1.0f}, {true, true, 0.5f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        LevelProbe p;
        // The mix settings go in before Wet/Dry, so the write computes both targets under them. In
        // the bipolar cases 0.25 stands for 2 * 0.25 - 1 = -0.5, which gives the negative wet
        // gain.
        p.setBipolarMix(c.bipolar);
        p.setMixLaw(c.law);
        p.setParam(1, c.wetDry, 0);
        EXPECT_FLOAT_EQ(p.getDryGainTarget(), c.dry) << c.bipolar << c.law << " " << c.wetDry;
        EXPECT_FLOAT_EQ(p.getWetGainTarget(), c.wet) << c.bipolar << c.law << " " << c.wetDry;
    }
}

TEST(FxDspMix, ModulationMovesTheMixAndWritingWetDryCancelsIt)
{
    LevelProbe p;
    // The added 0.01 puts the value just inside step 14, clear of its lower edge.
    p.setParam(4, 14.0f / 32.0f + 0.01f, 0); // "Ribbon", bipolar
    p.setParam(5, 1.0f, 0);
    p.setParam(1, 0.5f, 0);
    EXPECT_FLOAT_EQ(p.getParam(6), 0.5f);
    p.setParam(6, 0.5f, 0); // centred: no change
    EXPECT_FLOAT_EQ(p.getWetGainTarget(), 0.5f);
    p.setParam(6, 0.75f, 0); // +0.5 with amount +1
    EXPECT_FLOAT_EQ(p.getWetGainTarget(), 1.0f);
    // Writing Wet/Dry returns the modulation value to its neutral 0.5, so the earlier offset of
    // +0.5 no longer counts and the wet target falls from 1 to 0.5.
    p.setParam(1, 0.5f, 0);
    EXPECT_FLOAT_EQ(p.getParam(6), 0.5f);
    EXPECT_FLOAT_EQ(p.getWetGainTarget(), 0.5f);
}

TEST(FxDspMix, WritingOnlyTheAmountChangesNothingUntilTheNextRecomputation)
{
    LevelProbe p;
    p.setParam(4, 9.0f / 32.0f + 0.01f, 0); // "JS+Y (CC#1)"
    p.setParam(1, 0.2f, 0);
    // m comes to -0.3 and the wet target is held at 0. The amount has not been written here: a
    // centred amount would leave the target at 0.2, so the result rests on a fresh effect starting
    // at the low end.
    p.setParam(6, 0.5f, 0); // amount 0 means -1: m = 0.2 - 0.5
    EXPECT_FLOAT_EQ(p.getWetGainTarget(), 0.0f);
    p.setParam(5, 1.0f, 0);
    EXPECT_FLOAT_EQ(p.getWetGainTarget(), 0.0f);
    // The same value is written again only to force a recomputation, which now picks up the new
    // amount: 0.2 + 0.5 = 0.7.
    p.setParam(6, 0.5f, 0);
    EXPECT_FLOAT_EQ(p.getWetGainTarget(), 0.7f);
}

TEST(FxDspMix, WetOnlyHasNoDryGain)
{
    LevelProbe p(true);
    p.setParam(1, 0.0f, 0);
    p.reset();
    // The target still follows the mix law at Wet/Dry 0, whereas the gain in use stays at zero, so
    // the two have to be checked apart.
    EXPECT_EQ(p.getDryGainTarget(), 1.0f);
    EXPECT_EQ(p.dryGain(), 0.0f);
}

TEST(FxDspRoutes, TempoSourceReceivesBpmOver127)
{
    struct Case
    {
        float bpm, expected;
    };
    for (const Case c : {Case{127.0f, 1.0f}, Case{240.0f, 240.0f / 127.0f}, Case{60.0f, 60.0f / 127.0f}})
    {
        LevelProbe p;
        // Route sources sit at 16 + 4 * route, so index 20 belongs to route 1, and the value 1.0
        // picks the last of the 32 sources.
        p.setParam(20, 1.0f, 0); // route 1 on source 31
        p.setTempo(c.bpm, 0);
        // The quotient is not limited to 1: 240 bpm arrives as about 1.89.
        EXPECT_FLOAT_EQ(p.getRouteModValue(1), c.expected);
        EXPECT_EQ(p.getRouteModValue(0), 0.0f);
        EXPECT_EQ(p.getTempo(), c.bpm);
    }
}

TEST(FxDspRoutes, ResetControllerReturnsMatchingSourcesToNeutral)
{
    struct Case
    {
        int source;
        int controller;
        float expected; // source value after resetController
    };
    const Case cases[] = {
        {24, 64, 0.0f}, // "Damper (CC#64)"
        {1, 64, 0.9f},  // "Gate 1" follows no controller
        {16, 17, 0.5f}, // "Knob 1 [-/+]", bipolar
        {20, 17, 0.0f}, // "Knob 1 [+]"
        {31, 64, 0.9f}, // "Tempo"
        {9, 2, 0.9f},   // "JS+Y (CC#1)" is not CC#2
        {10, 2, 0.0f},  // "JS-Y"
    };
    for (const Case& c : cases)
    {
        LevelProbe p;
        p.setParam(24, indexToNormalizedSource(c.source), 0);
        // Index 24 selects the source of route 2 and index 26 holds that source's value. The 0.9
        // differs from both neutral values, 0 and 0.5, so an untouched value can be told from a
        // reset one.
        p.setParam(26, 0.9f, 0);
        p.resetController(c.controller);
        EXPECT_FLOAT_EQ(p.getParam(26), c.expected) << "source " << c.source;
    }
}

TEST(FxDspParams, SourceIndexesReadBackOnThe32StepScale)
{
    LevelProbe p;
    p.setParam(4, 1.0f, 0);
    EXPECT_FLOAT_EQ(p.getParam(4), 1.0f);
    EXPECT_EQ(p.getMixSource(), 31u);
    p.setParam(4, 0.5f, 0);
    // The step is what reads back, not the written number: 0.5 selects step 16, which returns as
    // 16 / 31, about 0.516. Only the two ends of the scale come back unchanged in this way of
    // counting.
    EXPECT_FLOAT_EQ(p.getParam(4), 16.0f / 31.0f);
    EXPECT_EQ(p.getParam(255), 0.0f);
    EXPECT_EQ(p.getParam(1000), 0.0f);
    // Out of range, a read gives zero and a write just hands its argument back.
    EXPECT_EQ(p.setParam(1000, 0.3f, 0), 0.3f);
}

TEST(FxDspParams, DefaultsOfTheCommonIndexes)
{
    LevelProbe p;
    // From index 16 on, the pattern 0, 0.5, 0.5, 0 repeats once for each of the four routes.
    const float expected[32] = {0, 1,    1,    1, 0, 0.5f, 0.5f, 0, 0, 0,    0,    0, 0, 0,    0,    0,
                                0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0};
    for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(p.getDefaultParam(i), expected[i]) << i;
    EXPECT_EQ(p.getParam(0), 0.0f);
    EXPECT_EQ(p.getParam(2), 1.0f);
    EXPECT_EQ(p.getParam(3), 1.0f);
    EXPECT_EQ(p.getConstant(), 6);
}

TEST(FxDspParams, RouteOfSourceParam)
{
    // The loop runs beyond 31 so that 32 and 36, which continue the spacing of four, are shown to
    // be rejected.
    for (std::size_t index = 0; index < 40; ++index)
    {
        const RouteOfParam r = routeOfSourceParam(index);
        const bool isSource = index == 16 || index == 20 || index == 24 || index == 28;
        EXPECT_EQ(r.valid, isSource) << index;
        if (isSource)
        {
            EXPECT_EQ(r.route, (index - 16) / 4);
        }
    }
}

/** An effect with three own parameters over native ranges, recording what reaches its
    hooks. */
class OwnParamProbe : public CFxDsp
{
public:
    explicit OwnParamProbe(bool clampValues = false) : CFxDsp(nullptr, false, 4)
    {
        setParamCount(kFirstOwnParam + 3);
        setOwnParams(kRanges, 3, clampValues);
    }
    void process(const float* const*, float* const*, std::size_t) override {}
    float setCommonParam(std::size_t index, float x, std::size_t offset) override
    {
        common.push_back(index);
        // Forwarding to the base after recording keeps the normal handling of common indexes in
        // place, which the test checks by reading the values back.
        return CFxDsp::setCommonParam(index, x, offset);
    }
    float setOwnParam(std::size_t index, float x, float v, std::size_t offset) override
    {
        // getParam is called inside the hook so that the record shows whether the new value was
        // already stored at that moment.
        own.push_back({index, x, v, offset, getParam(index)});
        // Index 34 answers with a number other than the one written, so a test can see that the
        // hook's answer reaches the caller.
        return index == 34 ? 0.25f : x;
    }

    struct Write
    {
        std::size_t index;
        float x, v;
        std::size_t offset;
        float recorded; // getParam(index) as the hook runs
    };
    // Normalised values spread linearly from the first number to the second: 0.25 on index 33
    // becomes -12 + 0.25 * 24 = -6.
    static constexpr FxParamRange kRanges[3] = {
        {0.0f, 100.0f, 0.0f}, {-12.0f, 12.0f, 0.0f}, {1.0f, 3.0f, 1.0f}};
    std::vector<std::size_t> common;
    std::vector<Write> own;
};

TEST(FxDspParams, OwnIndexesReachTheHookRecordedAndNativeWhileLaterOnesAreIgnored)
{
    OwnParamProbe p;
    EXPECT_EQ(p.setParam(32, 0.5f, 7), 0.5f);
    EXPECT_EQ(p.setParam(33, 0.25f, 0), 0.25f);
    EXPECT_EQ(p.setParam(34, 1.0f, 0), 0.25f); // the hook's answer is what setParam reports
    EXPECT_EQ(p.setParam(35, 0.9f, 0), 0.9f);  // past the last own index: ignored
    EXPECT_EQ(p.setParam(1000, 0.9f, 0), 0.9f);
    // Five writes were made but only three records exist, so indexes 35 and 1000 never reached the
    // hook.
    ASSERT_EQ(p.own.size(), 3u);
    const OwnParamProbe::Write expected[3] = {
        {32, 0.5f, 50.0f, 7, 0.5f}, {33, 0.25f, -6.0f, 0, 0.25f}, {34, 1.0f, 3.0f, 0, 1.0f}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(p.own[i].index, expected[i].index);
        EXPECT_EQ(p.own[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(p.own[i].v, expected[i].v) << i;
        EXPECT_EQ(p.own[i].offset, expected[i].offset) << i;
        EXPECT_EQ(p.own[i].recorded, expected[i].recorded) << i; // recorded before the hook
    }
    EXPECT_EQ(p.getParam(35), 0.0f);
    EXPECT_TRUE(p.common.empty());

    // Common indexes go to the common hook alone, and the base still handles them.
    p.setParam(1, 0.3f, 0);
    p.setParam(9, 0.7f, 0);
    EXPECT_EQ(p.common, (std::vector<std::size_t>{1, 9}));
    EXPECT_EQ(p.own.size(), 3u);
    EXPECT_EQ(p.getParam(1), 0.3f);
    EXPECT_EQ(p.getParam(9), 0.7f);
}

TEST(FxDspParams, ClampedOwnValuesAreTakenAsZeroToOneBeforeTheyAreRecorded)
{
    struct Case
    {
        float written, taken;
    };
    // The cases cover a value above the range, one below it, one that is not a number, which is
    // taken as 0, and one that must pass unchanged.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-0.5f, 0.0f}, Case{NAN, 0.0f}, Case{0.3f, 0.3f}})
    {
        OwnParamProbe clamped(true), plain(false);
        EXPECT_EQ(clamped.setParam(32, c.written, 0), c.taken) << c.written;
        EXPECT_EQ(clamped.getParam(32), c.taken) << c.written;
        EXPECT_EQ(clamped.own.at(0).v, c.taken * 100.0f) << c.written;
        // Without clamping the value passes as written (a value that is not a number too).
        const float asWritten = plain.setParam(32, c.written, 0);
        // A NaN is unequal even to itself, so that case needs its own test beside the plain
        // comparison.
        EXPECT_TRUE(asWritten == c.written || (std::isnan(asWritten) && std::isnan(c.written))) << c.written;
    }
    // An ignored index is not clamped.
    OwnParamProbe clamped(true);
    EXPECT_EQ(clamped.setParam(40, 1.5f, 0), 1.5f);
}

TEST(FxDspFrame, FadesInFromTheRawInputAfterReset)
{
    // Wet-only with Wet/Dry 0: the settled effect output is silence, so the output is
    // the bypass amount times the input.
    FrameProbe p(true, FrameConstants{});
    p.setSampleRate(48000.0f);
    // k is the factor by which the raw input's share shrinks per frame. It is read after the
    // sample rate is set and checked for 48 kHz.
    const float k = p.getRam().frameCoeff[0];
    EXPECT_NEAR(k, 0.98680254f, 1e-7f);
    p.setParam(1, 0.0f, 0);
    p.reset();
    const auto out = p.render(0.5f, 2400);
    EXPECT_FLOAT_EQ(out[0], 0.5f * k);
    // The first frame already carries one factor of k, so frame 99 carries k to the power 100.
    EXPECT_NEAR(out[99], 0.5f * std::pow(k, 100.0f), 1e-6f);
    // Plain decay would still leave about 6e-8 here, so the exact zero holds only because the
    // bypass amount snaps to its target.
    EXPECT_EQ(out[1200], 0.0f); // 25 ms: settled and snapped
    EXPECT_EQ(out.back(), 0.0f);
}

TEST(FxDspFrame, FirstFrameMixesRawInputAndEffectByK)
{
    FrameConstants consts;
    consts.headroom = 2.0f;
    consts.outputFactor = 1.0f; // the effect output is twice the input gain
    FrameProbe p(false, consts);
    p.setSampleRate(48000.0f);
    p.setParam(1, 1.0f, 0);
    p.reset();
    const float k = p.getRam().frameCoeff[0];
    const auto out = p.render(0.25f, 1300);
    // Both gains start from zero at reset and have taken one step towards 1 by the first frame.
    const float inputGain = 1.0f - k, outputGain = 1.0f - k;
    // The raw input keeps the share k and the effect gets the rest. With k near 0.9868 the first
    // sample is about 0.2467, almost wholly raw input; once settled, the effect gives 0.25 * 2 =
    // 0.5.
    EXPECT_FLOAT_EQ(out[0], k * 0.25f + (1.0f - k) * (0.25f * inputGain * 2.0f * outputGain));
    EXPECT_FLOAT_EQ(out[1299], 0.5f);
}

TEST(FxDspFrame, HeadroomClipsTheEffectInputButNotTheDryTerm)
{
    FrameConstants consts;
    consts.headroom = 3.2768f;
    consts.outputFactor = 1.0f / 3.2768f;
    FrameProbe p(false, consts);
    p.setSampleRate(48000.0f);
    p.setParam(1, 0.0f, 0); // dry only
    p.reset();
    const auto out = p.render(1.0f, 4800);
    // An input of 1.0 times the headroom would be 3.2768, so a peak of exactly 1 shows the clip at
    // work.
    EXPECT_EQ(p.peakEffectInput, 1.0f);
    // If the dry signal were taken from the clipped input and scaled by the output factor, only
    // about 0.305 would remain.
    EXPECT_NEAR(out.back(), 1.0f, 1e-6f);
    // Half scale: the dry path carries the input at unity.
    const auto half = p.render(0.5f, 10);
    EXPECT_NEAR(half.back(), 0.5f, 1e-6f);
}

TEST(FxDspFrame, OutputIsClippedBeforeTheCrossFade)
{
    FrameConstants consts;
    consts.headroom = 1.0f;
    consts.outputFactor = 4.0f;
    FrameProbe p(false, consts);
    p.setSampleRate(48000.0f);
    p.setParam(1, 1.0f, 0);
    p.reset();
    const auto out = p.render(0.9f, 4800);
    // The effect output would reach 0.9 * 4 = 3.6 without the clip. Limited to 1 and cross-faded
    // with a raw input of 0.9, it stays within 1 during the fade too.
    for (float v : out) EXPECT_LE(std::fabs(v), 1.0f);
    EXPECT_EQ(out.back(), 1.0f);
}

TEST(FxDspFrame, TimedWetDryWriteChangesTheOutputFromItsFrame)
{
    FrameProbe p(true, FrameConstants{});
    p.setSampleRate(48000.0f);
    p.setParam(1, 0.5f, 0);
    p.reset();
    // After this the fade and the gains are at rest, so the write at frame 10 is the only thing
    // that can move the output.
    p.render(0.5f, 4800); // settle
    p.setParam(1, 1.0f, 10);
    const auto out = p.render(0.5f, 64);
    EXPECT_FLOAT_EQ(out[9], 0.25f);
    // Frame 9 still holds 0.5 * 0.5 = 0.25; the glide takes its first step in the very frame of
    // the write.
    EXPECT_GT(out[10], 0.25f);
}

TEST(FxDspFrame, SmoothersSettleOnTheirTarget)
{
    FrameProbe p(false, FrameConstants{});
    p.setSampleRate(48000.0f);
    p.setParam(1, 1.0f, 0);
    p.reset();
    // Writing after the reset makes the gains glide from fully wet to fully dry. The exact
    // comparisons below need them to land on their targets, not just come close.
    p.setParam(1, 0.0f, 0);
    p.render(0.0f, 48000);
    EXPECT_EQ(p.wetGain(), 0.0f);
    EXPECT_EQ(p.dryGain(), 1.0f);
}

TEST(FxDspFrame, PhaseIncrement)
{
    LevelProbe p;
    p.setSampleRate(48000.0f);
    EXPECT_EQ(p.frequencyToPhaseIncrement(0.0f), 0);
    // A full cycle spans 2^32, so a quarter of the sample rate gives 2^30. At 1 Hz the quotient is
    // about 89478.49 and the fraction is lost.
    EXPECT_EQ(p.frequencyToPhaseIncrement(12000.0f), 1073741824);
    EXPECT_EQ(p.frequencyToPhaseIncrement(1.0f), 89478);
}

TEST(FxDspLaw, FreeGainLawFunctions)
{
    struct Case
    {
        float m, dry, wet;
    };
    // These points fit straight lines that bend at m = 0.5: dry falls as 1 - |m| / 2 and then as
    // 1.5 (1 - m), while wet rises as 1.5 m and then as (1 + m) / 2. For m = 0.75 that gives 0.375
    // and 0.875; a negative m flips the sign of wet only.
    for (const Case c : {Case{0.0f, 1.0f, 0.0f}, Case{0.5f, 0.75f, 0.75f}, Case{1.0f, 0.0f, 1.0f},
                         Case{-0.25f, 0.875f, -0.375f}, Case{0.75f, 0.375f, 0.875f}})
    {
        EXPECT_FLOAT_EQ(dryGainLaw(c.m), c.dry) << c.m;
        EXPECT_FLOAT_EQ(wetGainLaw(c.m), c.wet) << c.m;
    }
}

} // namespace
} // namespace zorv::vortan::effect
