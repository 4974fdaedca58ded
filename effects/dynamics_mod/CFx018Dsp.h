#pragma once

// Type 018 "018: Multitap Cho/Delay": four taps on one long mono delay ring, each with
// its own time, modulation depth, level and pan; the taps read one triangle LFO at 0,
// 180, 90 and 270 degrees, and tap 1 feeds back.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr int kMultitapTaps = 4;

struct SFx018DspRamFx
{
    float increment; // LFO phase per sample, one cycle = 2
    float phase;     // -1..1
    float delay[kMultitapTaps]; // samples
    float depth[kMultitapTaps]; // samples
    float lastTap1;
};

class CFx018Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 49;

    CFx018Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx018Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateFeedback(std::size_t sampleOffset);
    void updateTapGains(int tap, std::size_t sampleOffset);
    void updateTapDelay(int tap, std::size_t sampleOffset);
    void updateTapDepth(int tap, std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx018DspRamFx> work;
    float rateHz = 1.0f;
    float feedback = 0.2f;
    float timeMs[kMultitapTaps] = {};
    float depthValue[kMultitapTaps] = {};
    float level[kMultitapTaps] = {};
    float pan[kMultitapTaps] = {};
    float gain[kMultitapTaps][2] = {};
    DelayRing ring;
};

} // namespace zorv::vortan::effect
