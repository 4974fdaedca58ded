#pragma once

// Type 040 "040: Rotary Speaker": a two-way rotating loudspeaker. Two fixed filter
// chains split the summed input into a horn and a rotor band; each band turns at its
// own speed, gliding towards a slow, fast or stopped target; the horn is picked up by
// two microphones whose delays and levels follow its angle, the rotor by one delay
// plus a direct path.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"
#include "effects/framework/RotarySpeaker.h"

#include <array>
#include <memory>

namespace zorv::vortan::effect
{

/** One of the two band filters: two biquad sections from fixed 16-bit coefficients
    (used as v x 4 / 32768), with their state. */
class CFx040SpeakerSimulator
{
public:
    explicit CFx040SpeakerSimulator(const std::array<int16_t, 10>& coefficients);

    float process(float in);
    void clear();

private:
    float c[10];
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f, z1 = 0.0f, z2 = 0.0f;
};

struct SFx040DspRamFx
{
    float bandGain[2]; // horn, rotor
    float target[2];
    float glide[2];
    float ratio[2];
    float stage1[2];
    float stage2[2];
    float phase[2]; // -1..1, one revolution = 2
    float spread;
    float hornDepth[2]; // left, right microphone
    float rotorDepth;
    float unused;
    float rotorModDepth, rotorModOffset;
    float hornModDepth, hornModOffset, hornDirect;
    float rotorDelayedLeft, rotorDirectLeft, rotorDelayedRight, rotorDirectRight;
    float hornWeight, rotorWeight;
};

class CFx040Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 42;

    CFx040Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx040Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

    void updateRotorTargets(std::size_t sampleOffset);

private:
    void clearState();

    std::unique_ptr<SFx040DspRamFx> work;
    float acceleration[2] = {52.0f, 50.0f}; // horn, rotor
    float baseDelay[3] = {112.0f, 144.0f, 128.0f}; // horn left, horn right, rotor
    RotarySwitch mode{false, false, true, false}; // state true: stopped
    RotarySwitch speed;                           // state true: fast
    std::shared_ptr<CFx040SpeakerSimulator> hornFilter;
    std::shared_ptr<CFx040SpeakerSimulator> rotorFilter;
    DelayRing hornLine;
    DelayRing rotorLine;
};

} // namespace zorv::vortan::effect
