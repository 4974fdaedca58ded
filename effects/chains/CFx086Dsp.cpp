/*
 * Feeds an amplifier stage into a tremolo in a fixed order and copies the mono result to both wet
 * channels. With no order to choose, the constructor sets no routing index and process nests the
 * two calls directly.
 */
#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 2.0f, 0.0f},        // 32 "Amplifier Type"
    {0.0f, 4.0f, 2.0f},        // 33 "LFO Waveform"
    {-100.0f, 100.0f, -50.0f}, // 34 "LFO Shape"
    {1.0f, 230.0f, 170.0f},    // 35 "LFO Frequency [Hz]"
    {0.0f, 100.0f, 40.0f},     // 36 "Depth"
};

constexpr FrameConstants kFrame = chainFrame(1.0f, 1.0f, false, FrameCrossFade::FromSilence);

} // namespace

CFx086Dsp::CFx086Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges))
{
    addSegment(32, 1, amp);
    addSegment(33, 4, tremolo);
    writeClassDefaults();
}

void CFx086Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 // The tremolo depth comes from a ramp stepped here once per frame. C++ does not
                 // fix which argument is evaluated first, so neither call may depend on the other.
                 wet[0] = wet[1] = tremolo.process(amp.process(m), stepRamp(TremoloStage::kDepthRamp));
             });
}

} // namespace zorv::vortan::effect
