/*
 * Feeds a mono reverb into a gate and puts the gated signal on both channels. Writes from index 32
 * on are split between the two stages by segments, while the common indices 16 and 18 are
 * intercepted because they also set the gate's key. The stages are called directly in a fixed
 * order, not through ChainRouting, so the gate hears the reverb of the same frame.
 */
#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

// Row k belongs to index 32 + k, so the order has to match the segments: rows 0 to 3 go to the
// reverb, rows 4 to 12 to the gate.
constexpr FxParamRange kRanges[] = {
    {0.1f, 10.0f, 3.0f},    // 32 "Reverb Time [sec]"
    {0.0f, 100.0f, 0.0f},   // 33 "High Damp [%]"
    {0.0f, 200.0f, 60.0f},  // 34 "Pre Delay [msec]"
    {0.0f, 100.0f, 100.0f}, // 35 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},  // 36 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},  // 37 "Pre HEQ Gain [dB]"
    {0.0f, 100.0f, 30.0f},  // 38 "Reverb Balance"
    {0.0f, 1.0f, 1.0f},     // 39 "Envelope Select": 0 "Dmod", 1 "Input"
    {0.0f, 100.0f, 0.0f},   // 40 "Input Reverb Mix(EnvSlctInpt)"
    {0.0f, 1.0f, 0.0f},     // 41 "Polarity": 0 "+", 1 "-"
    {0.0f, 100.0f, 50.0f},  // 42 "Threshold"
    {1.0f, 100.0f, 10.0f},  // 43 "Attack"
    {1.0f, 100.0f, 30.0f},  // 44 "Release"
};

constexpr FrameConstants kFrame = chainFrame(3.2678f, 1.0f / 3.2678f, true, FrameCrossFade::FromSilence);

/** The key's source is shown on five steps (route 0 only). */
constexpr int kKeySourceSteps = 5;

} // namespace

CFx089Dsp::CFx089Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 20.0f}))
{
    addSegment(32, 4, reverb);
    addSegment(36, 9, gate);
    writeClassDefaults();
}

float CFx089Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    if (index == 16)
    {
        // Moves the step from the five-step scale to the 32-step scale used by the base; getParam
        // converts back.
        const float onScale = indexToNormalized(normalizedToIndex(x, kKeySourceSteps, 0), 32, 0);
        CFxDsp::setCommonParam(index, onScale, sampleOffset);
        if (getRouteSource(0) == kSourceOff) gate.setDmodKey(*this, 0.0f, sampleOffset);
        return x;
    }
    if (index == 18)
    {
        // While the gate keys from its input, the write is not passed on, yet x is still reported.
        if (gate.keyFromInput()) return x;
        CFxDsp::setCommonParam(index, x, sampleOffset);
        gate.setDmodKey(*this, x > 0.5f ? 1.0f : 0.0f, sampleOffset);
        return x;
    }
    return CFxChainDsp::setCommonParam(index, x, sampleOffset);
}

float CFx089Dsp::getParam(std::size_t index)
{
    if (index == 16) return sourceParamOnScale(CFxDsp::getParam(16), kKeySourceSteps);
    return CFxDsp::getParam(index);
}

void CFx089Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 // Has to run before the gate, which takes r as its input.
                 const float r = reverb.process(frame.effectInput[0]);
                 wet[0] = wet[1] = gate.process(r, reverb.preDelayed(), reverb.trimmedInput());
             });
}

} // namespace zorv::vortan::effect
