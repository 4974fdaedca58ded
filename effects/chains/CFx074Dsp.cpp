/*
 * Combines an equalised exciter with a compressor in either order and writes the same value to
 * both wet channels. The equaliser belongs to the exciter's side of the routing, so the two move
 * together when the order flips.
 */
#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {-100.0f, 100.0f, 50.0f}, // 32 "Exciter Blend"
    {0.0f, 70.0f, 20.0f},     // 33 "Emphatic Point"
    {0.0f, 100.0f, 100.0f},   // 34 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},    // 35 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},    // 36 "Pre HEQ Gain [dB]"
    {1.0f, 100.0f, 50.0f},    // 37 "Sensitivity"
    {1.0f, 100.0f, 50.0f},    // 38 "Attack"
    {0.0f, 100.0f, 10.0f},    // 39 "CMP: Output Level"
    {0.0f, 1.0f, 0.0f},       // 40 "Routing": 0 "XCT -> CMP", 1 "CMP -> XCT"
};

constexpr FrameConstants kFrame = chainFrame(1.0f, 1.0f, true);

} // namespace

CFx074Dsp::CFx074Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    // The segments join without gaps: 32 to 33, 34 to 36, 37 to 39, then routing at 40.
    addSegment(32, 2, exciter);
    addSegment(34, 3, preEq);
    addSegment(37, 3, compressor);
    setRoutingIndex(40);
    writeClassDefaults();
}

void CFx074Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 // The equaliser sits inside the exciter callback, so it never shapes the
                 // compressor's input on its own. The compressor takes its level from ramp 0,
                 // stepped when the callback runs.
                 const float e = routing.run(
                     m, [this](float u) { return exciter.process(preEq.process(u)); },
                     [this](float u) { return compressor.process(u, u, stepRamp(0)); });
                 wet[0] = wet[1] = e;
             });
}

} // namespace zorv::vortan::effect
