#pragma once

// Type 038 "038: Pitch Shifter": a shift of -24 to +24 semitones plus fine tune of the
// summed input through the windowed pitch shifter, with a window chosen by "Mode", a
// delay and "Pre" or "Post" feedback.

#include "effects/framework/CPitchShiftDsp.h"

namespace zorv::vortan::effect
{

using SFx038DspRamFx = SPitchShiftRam;

/** (1 - 2^(h / 12)) x 2^21 for h = -24..24 semitones (clamped), with the top entry
    kept at its stated value -6268772: the increment that moves the heads at the
    shifted speed. */
int32_t pitchShiftTableEntry(int h);

class CFx038Dsp : public CPitchShiftDsp
{
public:
    static constexpr std::size_t kLastParam = 40;

    CFx038Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);

    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;

private:
    void updateWindows(std::size_t sampleOffset) override;
    void updateIncrement(std::size_t sampleOffset) override;

    int mode = 0;
    int32_t window = 8192;
    int shift = -12;
    int fine = 0;
    int fineAmount = 0;
    bool post = false;
    float feedback = 0.0f;
};

} // namespace zorv::vortan::effect
