#pragma once

// Type "090: PianoBody/Damper Simulation": the resonance of a piano body added to a dry
// piano. The mono input sum passes a fixed shaping filter and a peaking cut at 1200 Hz
// ("Mid Shape"), then excites twelve damped combs tuned to the semitones of one octave
// (the sympathetic strings); even combs sound left, odd combs right. Route 0 (the damper
// pedal by default) switches between the pedal-up sound board setting (short decay) and
// the pedal-down damper setting (long decay, little excitation).

#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"
#include "effects/framework/StagedCoefficients.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr int kPianoBodyCombs = 12;

/** The delay of each comb in samples (twice its tuning table entry). */
struct SPianoBodyCombLengths
{
    int32_t length[kPianoBodyCombs];
};

/** The gains of the resonance, written as one block so that they change together. */
struct alignas(16) SPianoBodyResonance
{
    float excitation;
    float feedback;
    float damping; // the one-pole coefficient tau of each comb's loop
    float spare;
};

struct SFx090DspRamFx
{
    SPianoBodyResonance resonance;
    SFilterCoefficients shaping;
    SFilterCoefficients midShape;
    StagedCoefficients<SPianoBodyCombLengths> combLengths;
    SBiquadHistory shapingHistory;
    SBiquadHistory midShapeHistory;
    float ringRead[kPianoBodyCombs]; // what each comb read from its ring one sample ago
    float combState[kPianoBodyCombs];
    DelayRing rings[kPianoBodyCombs];
};

class CFx090Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamSoundBoardDepth = 32;
    static constexpr std::size_t kParamDamperDepth = 33;
    static constexpr std::size_t kParamTone = 34;
    static constexpr std::size_t kParamMidShape = 35;
    static constexpr std::size_t kParamTune = 36;
    static constexpr std::size_t kLastParam = 36;

    CFx090Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx090Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateResonance(std::size_t sampleOffset);
    void updateMidShape(std::size_t sampleOffset);
    void updateTuning(std::size_t sampleOffset);
    void writeResonance(std::size_t sampleOffset);

    std::shared_ptr<SFx090DspRamFx> work;
    float soundBoardDepth;
    float damperDepth;
    float tone;
    float midShape;
    float tune;
    // The gains of the last resonance update: a "Damper Depth" write alone waits for
    // the next one.
    float excitationGain = 0.0f;
    float feedbackGain = 0.0f;
};

} // namespace zorv::vortan::effect
