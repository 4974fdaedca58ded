#pragma once

// Type 091 "091: Stereo Multiband Limiter": each channel split into a low, a mid and a
// high band by three parallel band-pass filters, each band limited by its own
// detector (the law of the chained limiter stage), the limited bands summed and
// scaled by a smoothed make-up gain ("Gain Adjust [dB]", which route 0 can move).
// The channels are not linked. The band filters are fixed for 48000 Hz.

#include "effects/chains/stages/LimiterStage.h"
#include "effects/framework/FxDsp.h"

namespace zorv::vortan::effect
{

class CFx091Dsp final : public CFxDsp
{
public:
    static constexpr std::size_t kBands = 3;
    static constexpr std::size_t kLastParam = 39;

    CFx091Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    struct BandFilter
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };

    void updateTimes(std::size_t sampleOffset);
    void updateGainAdjust(std::size_t sampleOffset);

    float gainAdjust = 5.0f;
    int attackStep = 81; // n of "Attack" 20
    int releaseStep = 51;
    LimiterLaw law[kBands];
    float detectorScale[kBands] = {1.0f, 1.0f, 1.0f};
    BandFilter filter[2][kBands];
    LimiterDetector detector[2][kBands];
};

} // namespace zorv::vortan::effect
