/*
 * Turns parameter values into tap lengths in samples, gains and a damping factor, which the inline
 * process() in the header reads for every sample. Tap times pass through a stepped millisecond
 * curve and then the current sample rate. Parameter writes carry a sample offset, while clear()
 * resets the audio state and leaves the settings alone.
 */
#include "effects/chains/stages/MultitapDelayStage.h"

#include <algorithm>

namespace zorv::vortan::effect
{

float tapTimeMs(TapTimeCurve curve, float x)
{
    const float top = curve == TapTimeCurve::Long ? 138.0f : 123.0f;
    const int fiveMsEnd = curve == TapTimeCurve::Long ? 100 : 70;
    const int v = denormalizeToInt(x, 0.0f, top);
    // The value is its own millisecond count up to 49. On the Long curve 60 gives 50 + 5 * 10 =
    // 100 ms, and 138 gives 50 + 250 + 380 = 680 ms. The Short curve leaves the 5 ms steps at 70
    // and reaches the same 680 ms at 123.
    if (v < 50) return static_cast<float>(v);
    if (v < fiveMsEnd) return 50.0f + 5.0f * static_cast<float>(v - 50);
    return 50.0f + 5.0f * static_cast<float>(fiveMsEnd - 50) + 10.0f * static_cast<float>(v - fiveMsEnd);
}

MultitapDelayStage::MultitapDelayStage(float* memory, MultitapConfig config_) : config(config_)
{
    ring.attach(memory, 0, kRingLength);
}

int32_t MultitapDelayStage::tapSamples(CFxChainDsp& fx, float x) const
{
    // The ring holds 680 ms at 48000 Hz; at higher rates a long tap is held at the
    // ring's end instead of wrapping round to a short one.
    const float samples = tapTimeMs(config.curve, x) * fx.getSampleRate() * 0.001f;
    return static_cast<int32_t>(std::min(samples, static_cast<float>(kRingLength - 1)));
}

float MultitapDelayStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    switch (local)
    {
    case kTap1Time:
        fx.pushParamWriteInt(sampleOffset, &tap1, tapSamples(fx, x));
        break;
    case kTap1Level:
        fx.pushParamWrite(sampleOffset, &tap1Level, x);
        break;
    case kTap2Time:
        fx.pushParamWriteInt(sampleOffset, &tap2, tapSamples(fx, x));
        break;
    case kFeedback:
        fx.pushParamWrite(sampleOffset, &feedback, feedbackGain(v * config.feedbackScale));
        break;
    case kHighDamp:
        // Kept as written so that updateSampleRate() can queue the damping factor again.
        highDampValue = v;
        fx.pushParamWrite(sampleOffset, &damp, v / 100.0f);
        break;
    case kWetDry:
        fx.pushParamWrite(sampleOffset, &wet, wetGainLaw(v * 0.01f));
        fx.pushParamWrite(sampleOffset, &dry, dryGainLaw(v * 0.01f));
        break;
    default:
        break;
    }
    return x;
}

void MultitapDelayStage::updateSampleRate(CFxChainDsp& fx)
{
    fx.pushParamWrite(0, &damp, highDampValue / 100.0f);
}

void MultitapDelayStage::clear()
{
    ring.clear();
    ring.position = 0;
    // Both values feed the next process() call, so an old tail would re-enter the emptied ring if
    // they stayed.
    damping = 0.0f;
    feedbackSample = 0.0f;
}

} // namespace zorv::vortan::effect
