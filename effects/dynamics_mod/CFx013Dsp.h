#pragma once

// Type 013 "013: Talking Modulator": a vowel filter. Four parallel resonators whose
// frequencies and bandwidths blend between three chosen vowel voices (bottom, center, top)
// under a position from a manual value and a modulation source, or from a triangle
// oscillator that can follow the tempo. Mono: both channels get the same wet signal.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr int kVoices = 5;
inline constexpr int kResonators = 4;

/** Frequency F and bandwidth W values of each voice and resonator, over 32767. */
extern const int32_t kVoiceFrequencies[kVoices][kResonators];
extern const int32_t kVoiceBandwidths[kVoices][kResonators];

/** Work block of type 013. Slots 0 top, 1 center, 2 bottom. */
struct SFx013DspRamFx
{
    uint32_t phase;
    int32_t increment;
    int32_t oscillatorMode;
    float slotFrequency[3][kResonators];
    float slotBandwidth[3][kResonators];
    float inputGain[kResonators];
};

class CFx013Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamSweepMode = 32;
    static constexpr std::size_t kParamManual = 33;
    static constexpr std::size_t kParamLfoFrequency = 34; // then sync, BPM, note, times
    static constexpr std::size_t kParamVoiceTop = 39;     // then center, bottom
    static constexpr std::size_t kParamShift = 42;
    static constexpr std::size_t kParamResonance = 43;
    static constexpr std::size_t kLastParam = 43;

    CFx013Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx013Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    struct Resonator
    {
        float band = 0.0f, low = 0.0f;
    };

    void writeSlot(int slot, std::size_t sampleOffset);
    void writeIncrement(std::size_t sampleOffset);
    void clearStates();

    std::unique_ptr<SFx013DspRamFx> work;
    Resonator resonators[kResonators];
    float manual = 0.25f;
    LfoRateParams rate;
    float shift = 0.0f;
    float resonance = 50.0f;
    int voices[3] = {1, 0, 2};
};

} // namespace zorv::vortan::effect
