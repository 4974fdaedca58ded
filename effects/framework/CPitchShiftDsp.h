#pragma once

// The common part of the detune and pitch-shifter types: one work block (the windowed
// pitch shifter), one process, the delay, feedback, damping and input-level settings,
// and the route hooks (route 0 moves the shift, route 1 the input level). Each type
// adds its own parameters, windows and increment.

#include "effects/framework/FxDsp.h"
#include "effects/framework/WindowedPitchShifter.h"

#include <memory>

namespace zorv::vortan::effect
{

class CPitchShiftDsp : public CFxDsp
{
public:
    ~CPitchShiftDsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteSourceChanged(std::size_t route, std::size_t sampleOffset) override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

    const SPitchShiftRam& workBlock() const { return *work; }

protected:
    CPitchShiftDsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity, uint32_t inputLength);

    /** The phase increment and the bypass target from the shift and route 0. */
    virtual void updateIncrement(std::size_t sampleOffset) = 0;
    /** The window lengths at the current sample rate. */
    virtual void updateWindows(std::size_t sampleOffset) = 0;

    /** "Delay Time [msec]" as its rounded native value 0..190. */
    void setDelayValue(int value, std::size_t sampleOffset);
    /** The feedback amount (native / 100), fed back before the shifter ("Pre") or around
        the delay only ("Post"). */
    void setFeedback(float amount, bool post, std::size_t sampleOffset);
    void setHighDamp(float percent, std::size_t sampleOffset);
    /** "Input Level Dmod [%]" / 100; sets route 1 back to neutral. */
    void setInputLevelFactor(float factor, std::size_t sampleOffset);

    std::unique_ptr<SPitchShiftRam> work;

private:
    void writeFeedback(std::size_t sampleOffset);

    uint32_t inputLength;
    int delayValue = 0;
    float feedback = 0.0f;
    bool post = true;
    float highDamp = 100.0f;
    float levelFactor = 1.0f;
};

} // namespace zorv::vortan::effect
