#pragma once

// Type 015 "015: St. Analog Record": a record player. A peaking pre-equaliser, surface
// noise from a pseudo-random sequence, a click once per revolution, and a flutter made by
// two first-order all-pass sections whose coefficient dips once per revolution.

#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

/** Phase steps per frame at 48000 Hz of 33 1/3, 45 and 78 revolutions per minute. */
inline constexpr uint32_t kRecordSpeedIncrements[3] = {49664, 67072, 116224};

/** Work block of type 015 (per channel L, R where it has two). */
struct SFx015DspRamFx
{
    uint32_t noiseState;
    float crackleWeight;
    float noise;
    float noiseTone;
    float noiseLevel;
    uint32_t rotationPhase;
    int32_t speedIncrement;
    float previousPosition;
    float click;
    float clickCoefficient;
    float clickLevel;
    float allpassBase;
    float flutterDepth;
    float trim;
    SBiquadHistory preEq[2];
    SFilterCoefficients preEqCoefficients;
    float allpassInput[2];
    float allpassFirst[2];
    float allpassSecond[2];
    float weightAllpassed;
    float weightDirect;
};

class CFx015Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamSpeed = 32;
    static constexpr std::size_t kParamFlutter = 33;
    static constexpr std::size_t kParamNoiseDensity = 34;
    static constexpr std::size_t kParamNoiseTone = 35;
    static constexpr std::size_t kParamNoiseLevel = 36;
    static constexpr std::size_t kParamClickLevel = 37;
    static constexpr std::size_t kParamEqTrim = 38;
    static constexpr std::size_t kParamEqCutoff = 39;
    static constexpr std::size_t kParamEqQ = 40;
    static constexpr std::size_t kParamEqGain = 41;
    static constexpr std::size_t kLastParam = 41;

    CFx015Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx015Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void writeLevel(std::size_t route, std::size_t sampleOffset);
    void writeSpeed(std::size_t sampleOffset);
    void writePreEq(std::size_t sampleOffset);
    void clearStates();

    std::unique_ptr<SFx015DspRamFx> work;
    int speed = 0;
    float levelBase[2] = {10.0f, 50.0f};
    float cornerHz = 6300.0f;
    float q = 1.0f;
    float gain = 1.0f;
};

} // namespace zorv::vortan::effect
