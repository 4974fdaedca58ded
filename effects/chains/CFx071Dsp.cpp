#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 131.0f, 25.0f},     // 32 "Ratio"
    {-40.0f, 0.0f, -25.0f},    // 33 "Threshold [dB]"
    {1.0f, 100.0f, 20.0f},     // 34 "Attack"
    {1.0f, 100.0f, 50.0f},     // 35 "Release"
    {-39.0f, 24.0f, 5.0f},     // 36 "Gain Adjust [dB]"
    {0.0f, 100.0f, 100.0f},    // 37 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},     // 38 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},     // 39 "Pre HEQ Gain [dB]"
    {1.0f, 230.0f, 25.0f},     // 40 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 41 "LFO Waveform"
    {0.0f, 115.0f, 0.0f},      // 42 "Delay Time [msec]"
    {0.0f, 100.0f, 50.0f},     // 43 "Depth"
    {-100.0f, 100.0f, -50.0f}, // 44 "Feedback"
    {-100.0f, 100.0f, 50.0f},  // 45 "Cho/Flng Wet/Dry"
    {0.0f, 1.0f, 0.0f},        // 46 "Output Mode"
    {0.0f, 1.0f, 0.0f},        // 47 "Routing": 0 "LMT -> FLNG", 1 "FLNG -> LMT"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroom, 1.0f / kChainHeadroom, true);

} // namespace

CFx071Dsp::CFx071Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 5, limiter);
    addSegment(37, 3, preEq);
    addSegment(40, 7, chorus);
    setRoutingIndex(47);
    writeClassDefaults();
}

void CFx071Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float e = routing.run(
                     m, [this](float u) { return limiter.process(u); },
                     [this](float u) { return chorus.process(u, preEq.process(u)); });
                 wet[0] = e;
                 wet[1] = routing.reversed() ? e : chorus.second();
             });
}

} // namespace zorv::vortan::effect
