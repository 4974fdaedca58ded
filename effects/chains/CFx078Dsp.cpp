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
    {0.0f, 138.0f, 105.0f},   // 37 "Tap1 Time [msec]"
    {0.0f, 100.0f, 30.0f},    // 38 "Tap1 Level"
    {0.0f, 138.0f, 100.0f},   // 39 "Tap2 Time [msec]"
    {-100.0f, 100.0f, 20.0f}, // 40 "Feedback (Tap2)"
    {0.0f, 100.0f, 58.0f},    // 41 "High Damp [%]"
    {0.0f, 100.0f, 50.0f},    // 42 "Mt.Delay Wet/Dry"
};

constexpr FrameConstants kFrame = chainFrame(1.0f, 1.0f, true);

} // namespace

CFx078Dsp::CFx078Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 2, exciter);
    addSegment(34, 3, preEq);
    addSegment(37, 6, delay);
    writeClassDefaults();
}

void CFx078Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float y = exciter.process(preEq.process(m));
                 wet[0] = wet[1] = delay.process(y);
             });
}

} // namespace zorv::vortan::effect
