#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},       // 32 "Drive Mode"
    {1.0f, 100.0f, 50.0f},    // 33 "Drive"
    {0.0f, 50.0f, 10.0f},     // 34 "OD: Output Level"
    {0.0f, 49.0f, 4.0f},      // 35 "Low Cutoff[Hz]"
    {-18.0f, 18.0f, 12.0f},   // 36 "Low Cutoff: Gain [dB]"
    {1.0f, 63.0f, 30.0f},     // 37 "Mid1 Cutoff[Hz]"
    {0.0f, 15.0f, 10.0f},     // 38 "Mid1: Q"
    {-18.0f, 18.0f, 3.0f},    // 39 "Mid1: Gain [dB]"
    {0.0f, 55.0f, 37.0f},     // 40 "Mid2 Cutoff[Hz]"
    {0.0f, 15.0f, 10.0f},     // 41 "Mid2: Q"
    {-18.0f, 18.0f, -13.0f},  // 42 "Mid2: Gain [dB]"
    {0.0f, 123.0f, 105.0f},   // 43 "Tap1 Delay Time [msec]"
    {0.0f, 100.0f, 30.0f},    // 44 "Tap1 Level"
    {0.0f, 123.0f, 100.0f},   // 45 "Tap2 Delay Time [msec]"
    {-100.0f, 100.0f, 20.0f}, // 46 "Feedback (Tap2)"
    {0.0f, 100.0f, 58.0f},    // 47 "High Damp [%]"
    {0.0f, 100.0f, 50.0f},    // 48 "Mt.Delay Wet/Dry"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroomThree, 1.0f / kChainHeadroomThree, false);

} // namespace

CFx082Dsp::CFx082Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 11, overdrive);
    addSegment(43, 6, delay);
    writeClassDefaults();
}

void CFx082Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 wet[0] = wet[1] = delay.process(overdrive.process(m, stepRamp(0)));
             });
}

} // namespace zorv::vortan::effect
