/*
 * Converts phaser parameters into the LFO increment, sweep centre and depth, feedback and mix
 * gains that process() reads per sample. Writes are queued at the given sample offset. The rate
 * setting is kept separately, because the phase increment has to be derived again when the sample
 * rate changes.
 */
#include "effects/chains/stages/PhaserStage.h"

namespace zorv::vortan::effect
{

void PhaserStage::queueRate(CFxChainDsp& fx, std::size_t sampleOffset)
{
    // Limits the LFO to 0.02..20 Hz whatever the curve yields.
    const float hz = std::clamp(curveRate4Seg(rateValue), 0.02f, 20.0f);
    fx.pushParamWriteInt(sampleOffset, &increment, toPhaseIncrement(fx.frequencyToPhaseIncrement(hz)));
}

float PhaserStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    switch (local)
    {
    case kWaveform:
        // An integer flag: process() tests it against zero, so -1 selects the triangle.
        fx.pushParamWriteInt(sampleOffset, &triangle, normalizedToBool(x) ? -1 : 0);
        break;
    case kRate:
        rateValue = v;
        queueRate(fx, sampleOffset);
        break;
    case kManual:
        fx.pushParamWrite(sampleOffset, &manual, x);
        break;
    case kDepth:
        fx.pushParamWrite(sampleOffset, &depth, 2.0f * curveDepth(v));
        break;
    case kResonance:
        fx.pushParamWrite(sampleOffset, &feedback, feedbackGain(v));
        break;
    case kOutputMode:
        // Applied to the wet part of the right output alone; the left output and both dry parts
        // keep their sign.
        fx.pushParamWrite(sampleOffset, &sign, normalizedToBool(x) ? -1.0f : 1.0f);
        break;
    case kWetDry:
    {
        const float m = v / 100.0f;
        fx.pushParamWrite(sampleOffset, &wet, wetGainLaw(m));
        fx.pushParamWrite(sampleOffset, &dry, dryGainLaw(m));
        break;
    }
    default:
        break;
    }
    return x;
}

void PhaserStage::updateSampleRate(CFxChainDsp& fx)
{
    queueRate(fx, 0);
}

void PhaserStage::clear()
{
    phase = 0;
    // The chain also holds the last output that process() feeds back, so it is cleared together
    // with the phase.
    chain.clear();
    rightOut = 0.0f;
}

} // namespace zorv::vortan::effect
