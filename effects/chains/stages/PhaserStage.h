#pragma once

// The phaser stage: four first-order all-pass sections swept by an LFO below
// "Manual", the chain's output fed back to its input ("Resonance"), and the swept
// signal mixed with the stage input by "Phaser Wet/Dry". The right form can carry the
// swept part inverted ("Phaser Output Mode").
//
// "LFO Waveform" 0 selects the parabolic curve and 1 the triangle, as stored programs
// have always played it, although the value texts name them the other way round.

#include "effects/chains/ChainFrame.h"
#include "effects/framework/ModulationBlocks.h"

namespace zorv::vortan::effect
{

class PhaserStage final : public ChainStage
{
public:
    enum Param
    {
        kWaveform,   // "LFO Waveform"
        kRate,       // "LFO Frequency [Hz]" 1..230
        kManual,     // "Manual" 0..100
        kDepth,      // "Depth" 0..100
        kResonance,  // "Resonance" -100..100
        kOutputMode, // "Phaser Output Mode"
        kWetDry,     // "Phaser Wet/Dry" -100..100
    };

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;

    /** The right form of the last frame. */
    float right() const { return rightOut; }

    /** Returns the left form. */
    float process(float x)
    {
        phase += static_cast<uint32_t>(increment);
        const float lfo = triangle != 0 ? lfoTriangle(phase) : lfoSine(phase);
        const float c = std::clamp(manual - depth * lfo, -1.0f, 1.0f);
        const float p = chain.run(std::clamp(x + feedback * chain.lastOutput(), -1.0f, 1.0f), c);
        rightOut = sign * wet * p + dry * x;
        return wet * p + dry * x;
    }

private:
    void queueRate(CFxChainDsp& fx, std::size_t sampleOffset);

    float rateValue = 35.0f;
    int32_t triangle = 0;
    int32_t increment = 0;
    float manual = 0.9f;
    float depth = 0.0f;
    float feedback = 0.0f;
    float sign = 1.0f;
    float wet = 0.0f;
    float dry = 1.0f;
    uint32_t phase = 0;
    AllpassChain4 chain;
    float rightOut = 0.0f;
};

} // namespace zorv::vortan::effect
