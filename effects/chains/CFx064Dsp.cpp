/*
 * Runs a mono compressor and amplifier chain whose order is a parameter, and writes the one result
 * to both wet channels. The constructor ties runs of parameter indexes to the processors, and
 * process gives runFrame the per-frame work.
 */
#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

// Row order matters, as the first row is index 32: segments take 32-34, 35-37 and 38, leaving 39
// for the routing.
constexpr FxParamRange kRanges[] = {
    {1.0f, 100.0f, 50.0f},  // 32 "Sensitivity"
    {1.0f, 100.0f, 50.0f},  // 33 "Attack"
    {0.0f, 100.0f, 10.0f},  // 34 "CMP: Output Level"
    {0.0f, 100.0f, 100.0f}, // 35 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},  // 36 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},  // 37 "Pre HEQ Gain [dB]"
    {0.0f, 2.0f, 0.0f},     // 38 "Amplifier Type"
    {0.0f, 1.0f, 0.0f},     // 39 "Routing": 0 "CMP -> AMP", 1 "AMP -> CMP"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroomThree, kChainScaleThird, true);

} // namespace

CFx064Dsp::CFx064Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 3, compressor);
    addSegment(35, 3, preEq);
    addSegment(38, 1, amp);
    setRoutingIndex(39);
    writeClassDefaults();
}

void CFx064Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 // The equaliser belongs to the compressor's stage, so it follows the compressor
                 // in either order: with routing 1 it filters the amplifier's output, not the
                 // chain's input.
                 const float e = routing.run(
                     m, [this](float u) { return compressor.process(u, preEq.process(u), stepRamp(0)); },
                     [this](float u) { return amp.process(u); });
                 wet[0] = wet[1] = e;
             });
}

} // namespace zorv::vortan::effect
