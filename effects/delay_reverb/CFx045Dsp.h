#pragma once

// Type "045: St. Multitap Delay": one line per channel with two taps; Tap 2 is fed
// back through the damping pair, Tap 1 joins the output at its own level. "Mode"
// crosses the line inputs (echoes that alternate sides) and/or the Tap 1 outputs, and
// "Spread" narrows, collapses or swaps the delayed image.

#include "effects/delay_reverb/DelayLineParts.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx045DspRamFx
{
    int32_t tap2[2]; // L, R
    int32_t tap1[2];
    float highDamp;
    float lowDamp;
    DampedTap damping[2];
    int32_t inputOwn[2]; // non-zero: the line takes its own channel's input and feedback
    int32_t tap1Own[2];  // non-zero: the output takes its own line's Tap 1
    float feedback[2];   // the Tap 2 values read in the previous frame
    float tap1Level[2];
    float spread[2];
    DelayRing ring[2];
};

class CFx045Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamMode = 32;
    static constexpr std::size_t kParamTap1Time = 33;
    static constexpr std::size_t kParamTap2Time = 34;
    static constexpr std::size_t kParamFeedback = 35;
    static constexpr std::size_t kParamTap1Level = 36;
    static constexpr std::size_t kParamHighDamp = 37;
    static constexpr std::size_t kParamLowDamp = 38;
    static constexpr std::size_t kParamInputDepth = 39;
    static constexpr std::size_t kParamSpread = 40;
    static constexpr std::size_t kLastParam = 40;

    CFx045Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx045Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteSourceChanged(std::size_t route, std::size_t sampleOffset) override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void writeImage();
    void updateLengths(std::size_t sampleOffset);
    void updateFeedback(std::size_t sampleOffset);
    void updateInputLevel(std::size_t sampleOffset);
    void updateSpread(std::size_t sampleOffset);
    void clearLines();

    std::unique_ptr<SFx045DspRamFx> work;
    float feedback;
    float inputDepth;
    float highDamp;
    float lowDamp;
    float spreadBase;
    float tap1Ms;
    float tap2Ms;
};

} // namespace zorv::vortan::effect
