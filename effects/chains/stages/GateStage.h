#pragma once

// The gate of "089: Reverb - Gate": an envelope of a key (the reverb output mixed with
// the pre-delayed input, or a modulation source), a hysteresis that opens and closes
// the gate, a gain that moves toward open or closed at the attack and release rates,
// two first-order shelves behind it, and "Reverb Balance" against the trimmed input.

#include "effects/chains/ChainFrame.h"
#include "effects/chains/stages/PreEqBlock.h"

namespace zorv::vortan::effect
{

class GateStage final : public ChainStage
{
public:
    enum Param
    {
        kLowGain,   // "Pre LEQ Gain [dB]"
        kHighGain,  // "Pre HEQ Gain [dB]"
        kBalance,   // "Reverb Balance"
        kKeySelect, // "Envelope Select": 0 Dmod, 1 Input
        kKeyMix,    // "Input Reverb Mix(EnvSlctInpt)"
        kPolarity,  // "Polarity": 1 inverts the gate
        kThreshold, // "Threshold" 0..100
        kAttack,    // "Attack" 1..100
        kRelease,   // "Release" 1..100
    };

    GateStage();

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;

    bool keyFromInput() const { return keyInputNow; }
    void setDmodKey(CFxChainDsp& fx, float key, std::size_t sampleOffset)
    {
        fx.pushParamWrite(sampleOffset, &dmodKey, key);
    }

    /** r: the reverb output; p: the pre-delay output; x: the trimmed input. */
    float process(float r, float p, float x)
    {
        const float key = keyInput != 0 ? r * keyWet + p * keyDry : dmodKey;
        const float k = std::clamp(key, -1.0f, 1.0f) * 8.0f * thresholdFactor;
        envelope = std::max(envelope * envelopeDecay, k < 0.0f ? -k : k);
        const float t = hysteresis - reference >= 0.0f ? 0.5f : -0.5f;
        hysteresis = envelope + 2.0f * t * width;
        const float d = t + 0.5f - gain;
        gain += std::max(d, 0.0f) * attack - std::max(-d, 0.0f) * release;
        const float applied = invert != 0 ? 1.0f - gain : gain;
        const float gated = applied * lastReverb;
        lastReverb = r;
        const ShelfPair& c = shelves.current();
        const float yLow = c.low.b0 * gated + c.low.b1 * gated1 + c.low.a1 * low1;
        const float yHigh = c.high.b0 * low1 + c.high.b1 * low2 + c.high.a1 * high1;
        gated1 = gated;
        low2 = low1;
        low1 = yLow;
        high1 = yHigh;
        return yHigh * balanceWet + x * balanceDry;
    }

private:
    void design(CFxChainDsp& fx, std::size_t sampleOffset);
    void queueTimes(CFxChainDsp& fx, std::size_t sampleOffset);

    float lowGain = 1.0f;
    float highGain = 1.0f;
    int attackStep = 91; // n of "Attack" 10
    int releaseStep = 71;
    StagedCoefficients<ShelfPair> shelves;
    float balanceWet = 0.45f;
    float balanceDry = 0.85f;
    int32_t keyInput = -1;
    bool keyInputNow = true;
    float keyWet = 0.0f;
    float keyDry = 1.0f;
    int32_t invert = 0;
    float thresholdFactor = 0.5f;
    float attack = 1.0f;
    float release = 0.0f;
    float envelopeDecay = 0.999725341796875f;
    float reference = 0.0999755859375f;
    float width = 0.04998779296875f;
    float dmodKey = 0.0f;
    float envelope = 0.0f;
    float hysteresis = 0.0f;
    float gain = 0.0f;
    float lastReverb = 0.0f;
    float gated1 = 0.0f;
    float low1 = 0.0f;
    float low2 = 0.0f;
    float high1 = 0.0f;
};

} // namespace zorv::vortan::effect
