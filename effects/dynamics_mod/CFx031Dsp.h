#pragma once

// Type 031 "031: Scratch": the mono input is recorded into a ring of 65536 samples while
// an envelope (of the input or of a gate) is above a threshold, and played back at a
// position that a controller (route 0) moves, like a record moved by hand. The
// scratched sound is heard only while the controller moves; the direct signal can stay,
// vanish or cross-fade with it.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx031DspRamFx
{
    float sensitivity;
    int32_t fromInput; // all bits set for "Input"
    float gate;
    float envelope;
    float decay;
    float triggerState;
    float threshold;
    float hysteresis;
    int32_t wasOn;
    int32_t onCounter;         // the last frame's
    int32_t onCounterBefore;   // the frame before's
    float control;             // K
    float position;            // P
    float positionSmoothing;   // a_p
    float smoothedControl;     // S
    float controlSmoothing;    // a_c
    float motion;              // M
    float motionSmoothing;     // a_m
    uint32_t offCounter;
    float crossFadeWeight;
    float constantWeight;
};

class CFx031Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 36;

    CFx031Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx031Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void updateResponse(std::size_t sampleOffset);
    void updateDecay(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx031DspRamFx> work;
    float response = 10.0f;
    float scratchResponse = 50.0f;
    bool fromInput = true;
    DelayRing ring;
};

} // namespace zorv::vortan::effect
