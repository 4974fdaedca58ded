#pragma once

// Type 039 "039: Pitch Shift Mod.": a small shift (in cents) of the summed input whose
// amount an LFO swings between "Pitch Shift [cent]" and that plus "Depth", placed in
// the stereo field by "Pan" against the unshifted input. Two heads half a window apart
// sweep a fixed window of 1024 samples, cross-faded by shaped windows.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx039DspRamFx
{
    float depthSpan;
    int32_t triangle; // all bits set for "Triangle", 0 for "Square"
    int32_t lfoIncrement;
    uint32_t lfoPhase;
    int32_t baseIncrement;
    uint32_t pitchPhase;
    float shiftedLeft, shiftedRight;      // gL, gR
    float leftToLeft, leftToRight;        // a, b
    float rightToLeft, rightToRight;      // c, d
};

class CFx039Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 40;

    CFx039Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx039Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    float incrementOf(float cents) const;
    void updateBaseIncrement(std::size_t sampleOffset);
    void updateDepthSpan(std::size_t sampleOffset);
    void updateRate(std::size_t sampleOffset);
    void updatePanGains(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx039DspRamFx> work;
    LfoRateParams rate{50.0f, {}};
    float shiftCents = -5.0f;
    float depthCents = -5.0f;
    float pan = 0.0f;
    float table[42] = {}; // increments for -200, -190, ..., +200 cents, then 0
    DelayRing ring;
};

} // namespace zorv::vortan::effect
