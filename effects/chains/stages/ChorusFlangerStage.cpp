/*
 * Turns the chorus and flanger parameters into queued values and resets the signal state they act
 * on. Rate and depth are also remembered as native values, so that updateSampleRate can derive
 * both again without a new parameter write.
 */
#include "effects/chains/stages/ChorusFlangerStage.h"

#include <algorithm>

namespace zorv::vortan::effect
{

ChorusFlangerStage::ChorusFlangerStage(float* memory, ChorusFlangerConfig config_) : config(config_)
{
    // The ring works in the owner's memory, which has to provide kRingLength floats from this
    // address on.
    ring.attach(memory, 0, kRingLength);
}

void ChorusFlangerStage::queueRate(CFxChainDsp& fx, std::size_t sampleOffset)
{
    const float hz = std::clamp(curveRate4Seg(rateValue), 0.02f, 20.0f);
    fx.pushParamWriteInt(sampleOffset, &increment, toPhaseIncrement(fx.frequencyToPhaseIncrement(hz)));
}

void ChorusFlangerStage::queueDepth(CFxChainDsp& fx, std::size_t sampleOffset)
{
    fx.pushParamWrite(sampleOffset, &depth, curveDepth12(depthValue, fx.getSampleRate()));
}

float ChorusFlangerStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    switch (local)
    {
    case kRate:
        rateValue = v;
        queueRate(fx, sampleOffset);
        return x;
    case kWaveform:
    {
        const bool sine = normalizedToBool(x);
        // The flag is the inverse of the parameter: sine stores 0, triangle stores -1, which is
        // all bits set.
        fx.pushParamWriteInt(sampleOffset, &triangle, sine ? 0 : -1);
        return sine ? 1.0f : 0.0f;
    }
    case kDelayTime:
    {
        // Three linear pieces with coarser steps towards the top: step 49 gives 4.9 ms, 50 gives
        // 5, 74 gives 9.8, 75 gives 10 and 115 gives 50.
        const int n = denormalizeToInt(x, 0.0f, 115.0f);
        float ms;
        if (n < 50)
            ms = 0.1f * static_cast<float>(n);
        else if (n < 75)
            ms = 5.0f + 0.2f * static_cast<float>(n - 50);
        else
            ms = 10.0f + static_cast<float>(n - 75);
        // The added 1 keeps the delay at one sample or more: at 48000 Hz, 0 ms gives 1 and 5 ms
        // gives 241.
        fx.pushParamWrite(sampleOffset, &baseDelay, ms * fx.getSampleRate() * 0.001f + 1.0f);
        return x;
    }
    case kDepth:
        depthValue = v;
        queueDepth(fx, sampleOffset);
        return x;
    case kFeedback:
        // Every type's feedback, 067's too, is kept below unity (1 - 2^-15): at "Feedback"
        // +100 a plain value / 100 in 067 made the ring a loop that nothing
        // decays, and it held an offset for ever.
        fx.pushParamWrite(sampleOffset, &feedback, feedbackGain(v));
        return x;
    case kWetDry:
    {
        const float m = v * 0.01f;
        fx.pushParamWrite(sampleOffset, &wet, wetGainLaw(m));
        fx.pushParamWrite(sampleOffset, &dry, dryGainLaw(m));
        return x;
    }
    case kOutputMode:
    {
        const bool on = normalizedToBool(x);
        fx.pushParamWriteInt(sampleOffset, &invert, on ? -1 : 0);
        return on ? 1.0f : 0.0f;
    }
    default:
        return x;
    }
}

void ChorusFlangerStage::updateSampleRate(CFxChainDsp& fx)
{
    queueRate(fx, 0);
    queueDepth(fx, 0);
}

void ChorusFlangerStage::clear()
{
    // Only signal state goes; the queued parameter values stay as they are.
    ring.clear();
    ring.position = 0;
    phase = 0;
    tap = firstOut = secondOut = 0.0f;
}

} // namespace zorv::vortan::effect
