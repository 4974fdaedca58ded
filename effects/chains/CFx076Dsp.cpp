#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {-100.0f, 100.0f, 50.0f},  // 32 "Exciter Blend"
    {0.0f, 70.0f, 20.0f},      // 33 "Emphatic Point"
    {0.0f, 100.0f, 100.0f},    // 34 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},     // 35 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},     // 36 "Pre HEQ Gain [dB]"
    {1.0f, 230.0f, 25.0f},     // 37 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 38 "LFO Waveform"
    {0.0f, 115.0f, 0.0f},      // 39 "Delay Time [msec]"
    {0.0f, 100.0f, 50.0f},     // 40 "Depth"
    {-100.0f, 100.0f, -50.0f}, // 41 "Feedback"
    {-100.0f, 100.0f, 50.0f},  // 42 "Cho/Flng Wet/Dry"
    {0.0f, 1.0f, 0.0f},        // 43 "Output Mode"
};

constexpr FrameConstants kFrame = chainFrame(1.0f, 1.0f, true);

} // namespace

CFx076Dsp::CFx076Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 2, exciter);
    addSegment(34, 3, preEq);
    addSegment(37, 7, chorus);
    writeClassDefaults();
}

void CFx076Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float y = exciter.process(preEq.process(m));
                 wet[0] = chorus.process(y, y);
                 wet[1] = chorus.second();
             });
}

} // namespace zorv::vortan::effect
