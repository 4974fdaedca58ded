/*
 * Combines a wah and an amplifier stage in either order, giving one mono result. Six parameters go
 * to the wah and one to the amplifier, while the last picks the order that process applies through
 * the routing.
 */
#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 100.0f, 5.0f},  // 32 "Frequency Bottom"
    {0.0f, 100.0f, 35.0f}, // 33 "Frequency Top"
    {0.0f, 2.0f, 0.0f},    // 34 "Sweep Mode"
    {1.0f, 230.0f, 35.0f}, // 35 "LFO Frequency [Hz]"
    {0.0f, 100.0f, 70.0f}, // 36 "Resonance"
    {0.0f, 1.0f, 1.0f},    // 37 "Low Pass Filter"
    {0.0f, 2.0f, 0.0f},    // 38 "Amplifier Type"
    {0.0f, 1.0f, 0.0f},    // 39 "Routing": 0 "WAH -> AMP", 1 "AMP -> WAH"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroomThree, kChainScaleThird, true);

} // namespace

CFx083Dsp::CFx083Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 6, wah);
    addSegment(38, 1, amp);
    setRoutingIndex(39);
    writeClassDefaults();
}

void CFx083Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 // The callback order carries the meaning of index 39: the first callback leads at
                 // 0 and the second leads at 1. Swapping them would invert the setting for the
                 // user.
                 const float e = routing.run(
                     m, [this](float u) { return wah.process(u); },
                     [this](float u) { return amp.process(u); });
                 wet[0] = wet[1] = e;
             });
}

} // namespace zorv::vortan::effect
