#pragma once

// Type 019 "019: Ensemble": three taps on a short mono delay ring, each swept by the
// sum of a slow LFO and a fast "Shimmer" LFO at -90, 0 and +90 degrees; the left
// output sums the first two taps, the right output the last two.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

/** The ensemble keeps all its state in the class; its work block holds nothing. */
struct SFx019DspRamFx
{
};

class CFx019Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 34;

    CFx019Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx019Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateSpeed(std::size_t sampleOffset);
    void updateDepth(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx019DspRamFx> work;
    float speed = 50.0f;
    float depth = 50.0f;
    float shimmerWeight = 0.0f;
    float baseDelay = 0.0f;
    float depthTarget = 0.0f;
    float depthCurrent = 0.0f;
    DelayRing ring;
    uint32_t slowPhase = 0;
    int32_t slowIncrement = 0;
    int32_t fastIncrement = 0;
    uint32_t fastPhase = 0;
};

} // namespace zorv::vortan::effect
