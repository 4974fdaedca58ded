#pragma once

// Type 010 "010: St. Random Filter": a stereo resonant band-pass whose centre moves in
// steps. A step clock samples a triangle oscillator or the step-random generator; the held
// value glides to its new level and sets the filter frequency. The right channel reads the
// same sources shifted by a phase offset.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"
#include "effects/framework/StepRandom.h"

#include <memory>

namespace zorv::vortan::effect
{

/** Work block of type 010. */
struct SFx010DspRamFx
{
    float damping[2];
    float inputGain[2];
    float depth;
    float manual;
    int32_t random; // all bits set for the random waveform
    int32_t stepIncrement;
    StepClock stepClock;
    StepRandom generator;
    int32_t oscillatorIncrement;
    uint32_t oscillatorPhase;
    uint32_t rightOffset;
    HeldLfo held;
    float glide;
};

class CFx010Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamWaveform = 32;
    static constexpr std::size_t kParamPhase = 33;
    static constexpr std::size_t kParamLfoFrequency = 34;
    static constexpr std::size_t kParamStepFrequency = 35;
    static constexpr std::size_t kParamSync = 36;
    static constexpr std::size_t kParamBpm = 37;
    static constexpr std::size_t kParamNote = 38;
    static constexpr std::size_t kParamTimes = 39;
    static constexpr std::size_t kParamStepNote = 40;
    static constexpr std::size_t kParamStepTimes = 41;
    static constexpr std::size_t kParamManual = 42;
    static constexpr std::size_t kParamDepth = 43;
    static constexpr std::size_t kParamResonance = 44;
    static constexpr std::size_t kLastParam = 44;

    CFx010Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx010Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    struct Channel
    {
        float band = 0.0f, low = 0.0f;
    };

    void writeRates(std::size_t sampleOffset);
    void writeDepth(std::size_t sampleOffset);
    void clearStates();

    std::unique_ptr<SFx010DspRamFx> work;
    Channel channels[2];
    float lfoValue = 25.0f;
    float stepValue = 10.0f;
    float depthBase = 20.0f;
    LfoSync sync;
    LfoSync stepSync;
};

} // namespace zorv::vortan::effect
