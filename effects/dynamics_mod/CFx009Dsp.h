/*
 * Separates what the audio loop reads from what the control calls remember. The work block holds
 * the derived values and running states that process uses, while the plain members keep the
 * settings from which the write methods derive them again. One setting may feed several block
 * fields, so a change goes through those methods and not straight into the block.
 */
#pragma once

// Type 009 "009: St. Wah/Auto Wah": a stereo resonant sweep filter whose position follows
// the input envelope, a modulation source, or a triangle oscillator that can follow the
// tempo.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

/** Work block of type 009. */
struct SFx009DspRamFx
{
    float detectorGain;
    float inputGain;
    float resonance;
    // Used as a flag: nonzero selects the low-passed tap.
    int32_t lowPass;
    float peak;
    float decay;
    float shape;
    // Equals 1 - bottom, scaled to just below 1, so a higher bottom setting gives a smaller filter
    // coefficient.
    float positionBase;
    float modulationTerm;
    // At most one of this, oscillatorRange and the member modulationRange is nonzero once
    // writeRanges' values have arrived.
    float envelopeRange;
    float position;
    float smoothing;
    // Unsigned, so a full cycle wraps without overflow trouble; a negative increment would still
    // add correctly modulo 2^32.
    uint32_t phase;
    int32_t increment;
    float oscillatorRange;
};

class CFx009Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamSweepMode = 32;
    static constexpr std::size_t kParamTop = 33;
    static constexpr std::size_t kParamBottom = 34;
    static constexpr std::size_t kParamLowPass = 35;
    static constexpr std::size_t kParamResponse = 36;
    static constexpr std::size_t kParamShape = 37;
    static constexpr std::size_t kParamLfoFrequency = 38;
    static constexpr std::size_t kParamResonance = 39;
    static constexpr std::size_t kParamSensitivity = 40;
    static constexpr std::size_t kParamSync = 41;
    static constexpr std::size_t kParamBpm = 42;
    static constexpr std::size_t kParamNote = 43;
    static constexpr std::size_t kParamTimes = 44;
    static constexpr std::size_t kLastParam = 44;

    CFx009Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx009Dsp() override;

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
        // s1 is the first stage's last input, s2 its last output and the second stage's last
        // input, and s3 the last output, which feeds back through resonance.
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, low = 0.0f;
    };

    void writeRanges(std::size_t sampleOffset);
    void writeSmoothing(std::size_t sampleOffset);
    void writeModulationTerm(std::size_t sampleOffset);
    void writeIncrement(std::size_t sampleOffset);
    void clearStates();

    std::unique_ptr<SFx009DspRamFx> work;
    Channel channels[2];
    // 0 sweeps by the envelope, 1 by route 0 and 2 by the oscillator.
    int mode = 0;
    // Top and bottom are fractions, the percent defaults 5 and 35 divided by 100.
    float top = 0.05f;
    float bottom = 0.35f;
    float response = 35.0f;
    float lfoValue = 35.0f;
    float modulationRange = 0.0f;
    LfoSync sync;
};

} // namespace zorv::vortan::effect
