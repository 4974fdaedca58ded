#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {1.0f, 100.0f, 50.0f},   // 32 "Sensitivity"
    {1.0f, 100.0f, 50.0f},   // 33 "Attack"
    {0.0f, 100.0f, 10.0f},   // 34 "CMP: Output Level"
    {0.0f, 1.0f, 0.0f},      // 35 "Drive Mode"
    {1.0f, 100.0f, 50.0f},   // 36 "Drive"
    {0.0f, 50.0f, 10.0f},    // 37 "OD: Output Level"
    {0.0f, 49.0f, 4.0f},     // 38 "Low Cutoff[Hz]"
    {-18.0f, 18.0f, 12.0f},  // 39 "Low Cutoff: Gain [dB]"
    {1.0f, 63.0f, 30.0f},    // 40 "Mid1 Cutoff[Hz]"
    {0.0f, 15.0f, 10.0f},    // 41 "Mid1: Q"
    {-18.0f, 18.0f, 3.0f},   // 42 "Mid1: Gain [dB]"
    {0.0f, 55.0f, 37.0f},    // 43 "Mid2 Cutoff[Hz]"
    {0.0f, 15.0f, 10.0f},    // 44 "Mid2: Q"
    {-18.0f, 18.0f, -13.0f}, // 45 "Mid2: Gain [dB]"
    {0.0f, 1.0f, 0.0f},      // 46 "Routing": 0 "CMP -> OD", 1 "OD -> CMP"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroom, 1.0f / kChainHeadroom, true);

} // namespace

CFx065Dsp::CFx065Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 3, compressor);
    addSegment(35, 11, overdrive);
    setRoutingIndex(46);
    writeClassDefaults();
}

void CFx065Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float e = routing.run(
                     m, [this](float u) { return compressor.process(u, u, stepRamp(0)); },
                     [this](float u) { return overdrive.process(u, stepRamp(1)); });
                 wet[0] = wet[1] = e;
             });
}

} // namespace zorv::vortan::effect
