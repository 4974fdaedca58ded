#pragma once

// Type 038 "038: Pitch Shifter": a shift of -24 to +24 semitones plus fine tune of the
// summed input through the windowed pitch shifter, with a window chosen by "Mode", a
// delay and "Pre" or "Post" feedback.

#include "effects/framework/FxDsp.h"
#include "effects/framework/WindowedPitchShifter.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx038DspRamFx
{
    SPitchShiftRam shifter;
};

/** (1 - 2^(h / 12)) x 2^21 for h = -24..24 semitones (clamped), with the top entry
    kept at its stated value -6268772: the increment that moves the heads at the
    shifted speed. */
int32_t pitchShiftTableEntry(int h);

class CFx038Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 40;

    CFx038Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx038Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteSourceChanged(std::size_t route, std::size_t sampleOffset) override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateWindows(std::size_t sampleOffset);
    void updateIncrement(std::size_t sampleOffset);
    void updateFeedback(std::size_t sampleOffset);

    std::unique_ptr<SFx038DspRamFx> work;
    int mode = 0;
    int32_t window = 8192;
    int shift = -12;
    int fine = 0;
    int fineAmount = 0;
    float levelFactor = 1.0f;
    float highDamp = 100.0f;
    bool post = false;
    float feedback = 0.0f;
    int delayValue = 0;
};

} // namespace zorv::vortan::effect
