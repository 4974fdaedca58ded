#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},        // 32 "Drive Mode"
    {1.0f, 100.0f, 50.0f},     // 33 "Drive"
    {0.0f, 50.0f, 10.0f},      // 34 "OD: Output Level"
    {0.0f, 49.0f, 4.0f},       // 35 "Low Cutoff[Hz]"
    {-18.0f, 18.0f, 12.0f},    // 36 "Low Cutoff: Gain [dB]"
    {1.0f, 63.0f, 30.0f},      // 37 "Mid1 Cutoff[Hz]"
    {0.0f, 15.0f, 3.0f},       // 38 "Mid1: Q"
    {-18.0f, 18.0f, 3.0f},     // 39 "Mid1: Gain [dB]"
    {0.0f, 55.0f, 37.0f},      // 40 "Mid2 Cutoff[Hz]"
    {0.0f, 15.0f, 10.0f},      // 41 "Mid2: Q"
    {-18.0f, 18.0f, -13.0f},   // 42 "Mid2: Gain [dB]"
    {1.0f, 230.0f, 25.0f},     // 43 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 44 "LFO Waveform"
    {0.0f, 115.0f, 0.0f},      // 45 "Delay Time [msec]"
    {0.0f, 100.0f, 50.0f},     // 46 "Depth"
    {-100.0f, 100.0f, -50.0f}, // 47 "Feedback"
    {-100.0f, 100.0f, 50.0f},  // 48 "Cho/Flng Wet/Dry"
    {0.0f, 1.0f, 0.0f},        // 49 "Output Mode"
    {0.0f, 1.0f, 0.0f},        // 50 "Routing": 0 "OD -> FLNG", 1 "FLNG -> OD"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroomThree, 1.0f / kChainHeadroomThree, false);

} // namespace

CFx080Dsp::CFx080Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 11, overdrive);
    addSegment(43, 7, chorus);
    setRoutingIndex(50);
    writeClassDefaults();
}

void CFx080Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float e = routing.run(
                     m, [this](float u) { return overdrive.process(u, stepRamp(0)); },
                     [this](float u) { return chorus.process(u, u); });
                 wet[0] = e;
                 wet[1] = routing.reversed() ? e : chorus.second();
             });
}

} // namespace zorv::vortan::effect
