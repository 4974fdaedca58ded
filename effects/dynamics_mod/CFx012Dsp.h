#pragma once

// Type 012 "012: St. Sub Oscillator": adds a low sine-like oscillator whose level follows
// the envelope of each input channel. The oscillator runs at a fixed frequency or at a
// pitch below the played note, which reaches the effect as the note-number source.

#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

/** Work block of type 012. */
struct SFx012DspRamFx
{
    float inputGain;
    float lowPass;
    float envelopeGain;
    float decay;
    float shape;
    float smoothing;
    uint32_t phase;
    int32_t increment;
};

class CFx012Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamMode = 32;
    static constexpr std::size_t kParamInterval = 33;
    static constexpr std::size_t kParamFine = 34;
    static constexpr std::size_t kParamFixedFrequency = 35;
    static constexpr std::size_t kParamPreLpf = 36;
    static constexpr std::size_t kParamSensitivity = 37;
    static constexpr std::size_t kParamShape = 38;
    static constexpr std::size_t kLastParam = 38;

    CFx012Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx012Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    struct Channel
    {
        float a = 0.0f, b = 0.0f, peak = 0.0f, smoothed = 0.0f;
    };

    bool fixedMode() { return getParam(kParamMode) >= 0.5f; }
    void writeFrequency(std::size_t sampleOffset);
    void clearStates();

    std::unique_ptr<SFx012DspRamFx> work;
    Channel channels[2];
    float interval = -24.0f;
    float fine = 0.0f;
    float fixedHz = 60.0f;
};

} // namespace zorv::vortan::effect
