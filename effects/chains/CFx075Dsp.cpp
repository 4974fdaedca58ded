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
    {0.0f, 131.0f, 25.0f},    // 37 "Ratio"
    {-40.0f, 0.0f, -25.0f},   // 38 "Threshold [dB]"
    {1.0f, 100.0f, 20.0f},    // 39 "Attack"
    {1.0f, 100.0f, 50.0f},    // 40 "Release"
    {-39.0f, 24.0f, 5.0f},    // 41 "Gain Adjust [dB]"
    {0.0f, 1.0f, 0.0f},       // 42 "Routing": 0 "XCT -> LMT", 1 "LMT -> XCT"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroom, 1.0f / kChainHeadroom, true);

} // namespace

CFx075Dsp::CFx075Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 2, exciter);
    addSegment(34, 3, preEq);
    addSegment(37, 5, limiter);
    setRoutingIndex(42);
    writeClassDefaults();
}

void CFx075Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float e = routing.run(
                     m, [this](float u) { return exciter.process(preEq.process(u)); },
                     [this](float u) { return limiter.process(u); });
                 wet[0] = wet[1] = e;
             });
}

} // namespace zorv::vortan::effect
