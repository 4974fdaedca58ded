/*
 * Sets up the LFO speed, shape and depth that process() turns into a gain for each sample. The
 * rate drives both the phase increment and the smoothing of the "Vintage" shape, so queueRate()
 * renews the two together. Depth goes to a ramp whose value the caller passes back into process().
 */
#include "effects/chains/stages/TremoloStage.h"

namespace zorv::vortan::effect
{

void TremoloStage::queueRate(CFxChainDsp& fx, std::size_t sampleOffset)
{
    const float fs = fx.getSampleRate();
    const float hz = curveRate4Seg(rateValue);
    fx.pushParamWriteInt(sampleOffset, &increment, toPhaseIncrement(fx.frequencyToPhaseIncrement(hz)));
    fx.pushParamWrite(sampleOffset, &vintageSmoothing, perSampleAt(1.0f - 3.8310546875f * hz / fs, fs));
}

float TremoloStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    switch (local)
    {
    case kWaveform:
        // Drops any fraction and holds the result to the five shapes; process() treats 4 as its
        // default case.
        fx.pushParamWriteInt(sampleOffset, &waveform, std::clamp(static_cast<int32_t>(v), 0, 4));
        break;
    case kShape:
        fx.pushParamWrite(sampleOffset, &shape, v * 0.01f);
        break;
    case kRate:
        rateValue = v;
        queueRate(fx, sampleOffset);
        break;
    case kDepth:
        depthValue = x;
        fx.writeRampTarget(kDepthRamp, x, sampleOffset);
        break;
    default:
        break;
    }
    return x;
}

void TremoloStage::updateSampleRate(CFxChainDsp& fx)
{
    queueRate(fx, 0);
    // Depends on the sample rate alone, so it is set here directly and not in queueRate().
    sawSmoothing = perSampleAt(0.992156982421875f, fx.getSampleRate());
}

void TremoloStage::clear()
{
    phase = 0;
    // process() applies the depth stored by the previous call, so the first frame after a clear
    // has no modulation.
    saw = vintage = depth = 0.0f;
}

} // namespace zorv::vortan::effect
