/*
 * Translates the bottom and top positions, sweep mode and LFO settings into the terms that
 * process() subtracts to form the all-pass coefficient. One range is shared out so that just the
 * chosen mode's source moves the filter, the other two getting zero. updateRange() must run before
 * updateDmod(), which multiplies by the range set there. Route 0 changes call updateDmod() on
 * their own.
 */
#include "effects/chains/stages/WahStage.h"

namespace zorv::vortan::effect
{

WahStage::WahStage(WahConfig config_) : config(config_) {}

void WahStage::updateRange(CFxChainDsp& fx, std::size_t sampleOffset)
{
    // The range is signed: a top below the bottom makes the sweep run the other way.
    const float r = std::clamp(top - bottom, -1.0f, 1.0f);
    fx.pushParamWrite(sampleOffset, &autoRange, mode == 0 ? r : 0.0f);
    fx.pushParamWrite(sampleOffset, &lfoRange, mode == 2 ? r : 0.0f);
    dmodRange = mode == 1 ? r : 0.0f;
}

void WahStage::updateDmod(CFxChainDsp& fx, std::size_t sampleOffset)
{
    // An empty range would make the divisions below divide by zero.
    if (top == bottom) return;
    float v = fx.getRouteModValue(0);
    const float p = bottom + (top - bottom) * v;
    if (p < 0.0f)
        v = -bottom / (top - bottom);
    else if (p >= 1.0f)
        v = (1.0f - bottom) / (top - bottom);
    fx.pushParamWrite(sampleOffset, &dmodOffset, v * dmodRange);
}

float WahStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    // Used by the Bottom and Top cases alone; other parameters work from v or x directly.
    const float position = (config.stepsRange ? curveTime3SegB(v) : v) / 100.0f;
    switch (local)
    {
    case kBottom:
        bottom = position;
        // The coefficient runs opposite to the position: bottom 0.05 gives about 0.95, and moving
        // towards the top lowers it.
        fx.pushParamWrite(sampleOffset, &base, (1.0f - bottom) * 0.999969482421875f);
        updateRange(fx, sampleOffset);
        updateDmod(fx, sampleOffset);
        return x;
    case kTop:
        top = position;
        updateRange(fx, sampleOffset);
        updateDmod(fx, sampleOffset);
        return x;
    case kSweepMode:
        mode = std::clamp(static_cast<int>(v), 0, 2);
        updateRange(fx, sampleOffset);
        updateDmod(fx, sampleOffset);
        return x;
    case kRate:
    {
        const float hz = std::clamp(curveRate4Seg(v), 0.02f, 20.0f);
        fx.pushParamWriteInt(sampleOffset, &increment, toPhaseIncrement(fx.frequencyToPhaseIncrement(hz)));
        return x;
    }
    case kResonance:
        // The minus sign makes the loop's feedback negative; 70 gives about -0.7. The last factor
        // keeps the size just below 1 at 100.
        fx.pushParamWrite(sampleOffset, &feedback, -(v / 100.0f) * 0.999969482421875f);
        return x;
    case kLowPass:
    {
        const bool on = normalizedToBool(x);
        fx.pushParamWriteInt(sampleOffset, &lowPass, on ? -1 : 0);
        return on ? 1.0f : 0.0f;
    }
    default:
        return x;
    }
}

void WahStage::updateSampleRate(CFxChainDsp& fx)
{
    const float fs = fx.getSampleRate();
    // Both factors are configured per sample at 48000 Hz and converted, so that the envelope and
    // control keep their timing at other rates.
    release = perSampleAt(config.releaseAt48k, fs);
    smoothing = perSampleAt(config.smoothingAt48k, fs);
}

void WahStage::clear()
{
    env = control = 0.0f;
    phase = 0;
    // These are the filter's memories: the previous input, the outputs of both all-pass sections
    // and the low-pass state. The last section's output also drives the feedback.
    uPrev = vPrev = yPrev = lowPassState = 0.0f;
}

} // namespace zorv::vortan::effect
