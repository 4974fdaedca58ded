#pragma once

// The wah stage: two first-order all-pass sections in a negative feedback loop whose
// common coefficient moves between "Frequency Bottom" and "Frequency Top", driven by
// an envelope follower ("Auto"), modulation route 0 ("Dmod") or a triangle LFO
// ("LFO"), with an optional one-pole low-pass on the output.

#include "effects/chains/ChainFrame.h"
#include "effects/framework/ModulationBlocks.h"

namespace zorv::vortan::effect
{

struct WahConfig
{
    float releaseAt48k = 0.99951171875f;       // envelope release per sample
    float smoothingAt48k = 0.998443603515625f; // control smoothing per sample
    bool stepsRange = false;                   // bottom and top 0..61 on curveTime3SegB
};

class WahStage final : public ChainStage
{
public:
    enum Param
    {
        kBottom,    // "Frequency Bottom"
        kTop,       // "Frequency Top"
        kSweepMode, // "Sweep Mode": 0 Auto, 1 Dmod, 2 LFO
        kRate,      // "LFO Frequency [Hz]" 1..230
        kResonance, // "Resonance" 0..100
        kLowPass,   // "Low Pass Filter"
    };

    explicit WahStage(WahConfig config);

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;
    void onRouteValue(CFxChainDsp& fx, std::size_t sampleOffset) override { updateDmod(fx, sampleOffset); }

    float process(float x)
    {
        const float ax = x < 0.0f ? -x : x;
        env = std::max(release * env, ax);
        const float c = base - dmodOffset - autoRange * env;
        control = c + (control - c) * smoothing;
        phase += static_cast<uint32_t>(increment);
        const float tri = lfoTriangle(phase);
        const float a = std::clamp(control - lfoRange * tri, -1.0f, 1.0f);
        const float u = std::clamp(0.25f * x + feedback * yPrev, -1.0f, 1.0f);
        const float v = std::clamp(uPrev + a * (vPrev - u), -1.0f, 1.0f);
        const float y = std::clamp(vPrev + a * (yPrev - v), -1.0f, 1.0f);
        lowPassState = (1.0f - a) * y + a * lowPassState;
        uPrev = u;
        vPrev = v;
        yPrev = y;
        return 4.0f * (lowPass != 0 ? lowPassState : y);
    }

private:
    void updateRange(CFxChainDsp& fx, std::size_t sampleOffset);
    void updateDmod(CFxChainDsp& fx, std::size_t sampleOffset);

    WahConfig config;
    float bottom = 0.05f;
    float top = 0.35f;
    int mode = 0;
    float dmodRange = 0.0f;
    float release = 0.99951171875f;
    float smoothing = 0.998443603515625f;
    float base = 0.95f * 0.999969482421875f;
    float dmodOffset = 0.0f;
    float autoRange = 0.3f;
    float lfoRange = 0.0f;
    int32_t increment = 0;
    float feedback = -0.7f * 0.999969482421875f;
    int32_t lowPass = -1;
    float env = 0.0f;
    float control = 0.0f;
    uint32_t phase = 0;
    float uPrev = 0.0f;
    float vPrev = 0.0f;
    float yPrev = 0.0f;
    float lowPassState = 0.0f;
};

} // namespace zorv::vortan::effect
