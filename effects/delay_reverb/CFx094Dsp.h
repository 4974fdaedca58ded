#pragma once

// Type "094: Multitap Cho/Dly": a mono line read by six taps, each with its own time,
// a depth of modulation by one shared triangle LFO at six phases (a chorus at short
// times, modulated echoes at long ones) and a status that keeps it on or off or fades
// it with route 0. Four panning presets place the taps; Tap 1 feeds back.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr int kMultitapChorusTaps = 6;

struct SFx094DspRamFx
{
    float increment;
    float phase;
    float baseDelay[kMultitapChorusTaps];
    float depth[kMultitapChorusTaps];
    float slope[kMultitapChorusTaps]; // b of the status
    float base[kMultitapChorusTaps];  // a of the status
    float left[kMultitapChorusTaps];
    float right[kMultitapChorusTaps];
    float feedbackSample;
    DelayRing ring;
};

class CFx094Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamFrequency = 32;
    static constexpr std::size_t kParamTap1Time = 33; // then depth and status; three per tap
    static constexpr std::size_t kParamPreset = 51;
    static constexpr std::size_t kParamFeedback = 52;
    static constexpr std::size_t kLastParam = 52;

    CFx094Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx094Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateTaps(std::size_t sampleOffset);
    void updateFeedback(std::size_t sampleOffset);
    void updateBaseDelays(std::size_t sampleOffset);
    void clearState();

    std::shared_ptr<SFx094DspRamFx> work;
    float levelTarget[kMultitapChorusTaps] = {};
    float level[kMultitapChorusTaps] = {};
    float lfoHz;
    float feedback;
    int preset;
    float timeMs[kMultitapChorusTaps];
    int status[kMultitapChorusTaps];
};

} // namespace zorv::vortan::effect
