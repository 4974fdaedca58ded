#pragma once

// Type 037 "037: Detune": a shift of -100 to +100 cents of the summed input through the
// windowed pitch shifter (a fixed window of 2048 samples at 48 kHz), with a delay and
// feedback; the shifted signal in both channels plus each channel's own dry signal.

#include "effects/framework/CPitchShiftDsp.h"

namespace zorv::vortan::effect
{

using SFx037DspRamFx = SPitchShiftRam;

/** The detune's increment table for -200, -190, ..., +200 cents. */
extern const int32_t kDetuneIncrements[41];

class CFx037Dsp : public CPitchShiftDsp
{
public:
    static constexpr std::size_t kLastParam = 36;

    CFx037Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);

    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;

private:
    void updateIncrement(std::size_t sampleOffset) override;
    void updateWindows(std::size_t sampleOffset) override;

    float shiftCents = 20.0f;
};

} // namespace zorv::vortan::effect
