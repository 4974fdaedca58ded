/*
 * Declares the effect and the work block through which its parameter methods and its audio loop
 * exchange values.
 */
#pragma once

// Type 033 "033: St. Env. Tremolo": a tremolo whose LFO speed and depth follow an
// envelope of the input level.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

// Mixes values written by the parameter methods with running state owned by process. Queued writes
// are given addresses inside this block, so it is cleared in place and not reallocated.
struct SFx033DspRamFx
{
    float sensitivity;
    float envelope;
    float decay;
    float envelopeShape;
    float smoothedEnvelope;
    float envelopeSmoothing;
    float depth;
    float envelopeDepth;
    // Signed phase step added at full envelope; a negative span slows the LFO as the input gets
    // louder.
    int32_t incrementSpan;
    uint32_t phase;
    int32_t baseIncrement;
    // Holds the bits of an unsigned phase; process casts it back before adding.
    int32_t rightOffset;
    float vintageSmoothing;
    float vintage[2];
    int32_t waveform; // 0 triangle, 1 sine, 2 vintage
    float shape;
};

class CFx033Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 40;

    CFx033Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx033Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void updateRates(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx033DspRamFx> work;
    // Kept in parameter units because updateRates needs both values whichever of the two changes.
    float frequency = 170.0f;
    float frequencyAmount = -100.0f;
};

} // namespace zorv::vortan::effect
