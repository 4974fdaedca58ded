#pragma once

// The frame of the chained types 058 to 089: two mono stages run one after the other
// on the mono sum of the trimmed, clipped input, their result added to both output
// channels by the common effect frame (CFxDsp::runFrame with FrameConstants::mono).
//
// A chained class lists its own parameters as segments, each handing a run of DSP
// indices to one stage; the base converts the normalised value with the class's
// default table and lets the stage queue what it derives. "Routing", where a type has
// it, swaps the order of the two stages; the later stage always hears the earlier one
// one frame late (ChainRouting).

#include "effects/framework/FxDsp.h"
#include "effects/framework/FxOwnParams.h"
#include "effects/framework/StagedCoefficients.h"
#include "effects/framework/ValueCurves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorv::vortan::effect
{

class CFxChainDsp;

/** One stage of a chained type as its parameters see it. The per-frame code of each
    stage is a plain inline member of the stage, called by the type's process. */
class ChainStage
{
public:
    virtual ~ChainStage() = default;

    /** Converts and queues parameter `local` of the stage (v native, x normalised);
        returns what setParam reports. */
    virtual float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) = 0;

    /** Requeues every value that depends on the sample rate, at offset 0. */
    virtual void updateSampleRate(CFxChainDsp&) {}

    /** Clears signal state and the stage's delay memory. */
    virtual void clear() {}

    /** Modulation route 0 moved (only the stages that follow it act). */
    virtual void onRouteValue(CFxChainDsp&, std::size_t) {}
};

/** Chooses the inputs of the two stages and keeps their hand-over values. */
struct ChainRouting
{
    int32_t flag = 0; // 0: first -> second; all bits set: second -> first
    float firstOut = 0.0f;
    float secondOut = 0.0f;

    bool reversed() const { return flag != 0; }

    /** Runs both stages, the first stage's code first; returns the effect signal. */
    template <class First, class Second> float run(float m, First&& first, Second&& second)
    {
        const bool swap = reversed();
        const float inFirst = swap ? secondOut : m;
        const float inSecond = swap ? m : firstOut;
        firstOut = first(inFirst);
        secondOut = second(inSecond);
        return swap ? firstOut : secondOut;
    }

    void clear()
    {
        firstOut = 0.0f;
        secondOut = 0.0f;
    }
};

/** How one frame's constants look for a chained type. */
constexpr FrameConstants chainFrame(float headroom, float outputFactor, bool clipDryTerm,
                                    FrameCrossFade crossFade = FrameCrossFade::WithInput)
{
    return FrameConstants{headroom, outputFactor, clipDryTerm, true, crossFade};
}

inline constexpr float kChainHeadroom = 3.2768f;
inline constexpr float kChainHeadroomThree = 3.0f;
inline constexpr float kChainScaleThird = 0.333f;

class CFxChainDsp : public CFxDsp
{
public:
    /** `params`: the class's default table (rows 32 on and its Wet/Dry row). */
    CFxChainDsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity, FxOwnParams params);

    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

    /** Queues the target of spare ramp j (0..3); kept so a new rate requeues it. */
    void writeRampTarget(int j, float target, std::size_t sampleOffset);

    /** The slot delay memory from `offset` floats on. */
    float* chainMemory(std::size_t offset);

    bool isReversed() const { return routing.reversed(); }

protected:
    /** Hands DSP indices first..first+count-1 to the stage; `localOf` maps them onto the
        stage's own parameter order (nullptr: in order). */
    void addSegment(std::size_t first, std::size_t count, ChainStage& stage, const int* localOf = nullptr);
    void setRoutingIndex(std::size_t index) { routingIndex = index; }

    /** Writes the class default of every own parameter; the last step of a constructor. */
    void writeClassDefaults();

    float stepRamp(int j) { return stepAuxValue(j); }

    ChainRouting routing;

private:
    struct Segment
    {
        std::size_t first = 0;
        std::size_t count = 0;
        ChainStage* stage = nullptr;
        const int* localOf = nullptr;
    };

    FxOwnParams params;
    std::size_t routingIndex = 0; // 0: no "Routing"
    std::array<Segment, 4> segments{};
    std::size_t segmentCount = 0;
    std::array<ChainStage*, 4> stages{};
    std::size_t stageCount = 0;
    float rampTarget[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool rampUsed[4] = {false, false, false, false};
    std::vector<float> ownMemory; // only when the object was made without slot memory
};

/** c^(48000 / fs): a per-sample coefficient given for 48000 Hz at another rate. */
inline float perSampleAt(float c48k, float fs)
{
    return static_cast<float>(std::pow(static_cast<double>(c48k), 48000.0 / static_cast<double>(fs)));
}

} // namespace zorv::vortan::effect
