#pragma once

// Type 037 "037: Detune": a shift of -100 to +100 cents of the summed input through the
// windowed pitch shifter (a fixed window of 2048 samples at 48 kHz), with a delay and
// feedback; the shifted signal in both channels plus each channel's own dry signal.

#include "effects/framework/FxDsp.h"
#include "effects/framework/WindowedPitchShifter.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx037DspRamFx
{
    SPitchShiftRam shifter;
};

/** The detune's increment table for -200, -190, ..., +200 cents. */
extern const int32_t kDetuneIncrements[41];

class CFx037Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 36;

    CFx037Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx037Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteSourceChanged(std::size_t route, std::size_t sampleOffset) override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateIncrement(std::size_t sampleOffset);
    void attachRings();
    void clearState();

    std::unique_ptr<SFx037DspRamFx> work;
    float shiftCents = 20.0f;
    float levelFactor = 1.0f;
    float highDamp = 100.0f;
    float feedback = 0.0f;
    int delayValue = 0;
};

} // namespace zorv::vortan::effect
