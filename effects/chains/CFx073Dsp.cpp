/*
 * Combines a limiter and a two-tap delay in either order, with one mono result. The parameter
 * table feeds both stages through the index ranges set up in the constructor, and process passes
 * both as callbacks to the routing, which settles their order.
 */
#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

// Rows are matched to indices by position, starting at 32: index 39 is row 7, with range 0 to 138
// and default 100. Inserting a row shifts the later indices, so the segment starts and the routing
// index must move with it.
constexpr FxParamRange kRanges[] = {
    {0.0f, 131.0f, 25.0f},    // 32 "Ratio"
    {-40.0f, 0.0f, -25.0f},   // 33 "Threshold [dB]"
    {1.0f, 100.0f, 20.0f},    // 34 "Attack"
    {1.0f, 100.0f, 50.0f},    // 35 "Release"
    {-39.0f, 24.0f, 5.0f},    // 36 "Gain Adjust [dB]"
    {0.0f, 138.0f, 105.0f},   // 37 "Tap1 Time [msec]"
    {0.0f, 100.0f, 30.0f},    // 38 "Tap1 Level"
    {0.0f, 138.0f, 100.0f},   // 39 "Tap2 Time [msec]"
    {-100.0f, 100.0f, 20.0f}, // 40 "Feedback (Tap2)"
    {0.0f, 100.0f, 100.0f},   // 41 "High Damp [%]"
    {0.0f, 100.0f, 50.0f},    // 42 "Mt.Delay Wet/Dry"
    {0.0f, 1.0f, 0.0f},       // 43 "Routing": 0 "LMT -> DLY", 1 "DLY -> LMT"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroom, 1.0f / kChainHeadroom, false);

} // namespace

CFx073Dsp::CFx073Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 5, limiter);
    addSegment(37, 6, delay);
    setRoutingIndex(43);
    writeClassDefaults();
}

void CFx073Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float e = routing.run(
                     m, [this](float u) { return limiter.process(u); },
                     [this](float u) { return delay.process(u); });
                 wet[0] = wet[1] = e;
             });
}

} // namespace zorv::vortan::effect
