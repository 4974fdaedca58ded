#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {1.0f, 100.0f, 50.0f},  // 32 "Sensitivity"
    {1.0f, 100.0f, 50.0f},  // 33 "Attack"
    {0.0f, 100.0f, 10.0f},  // 34 "CMP: Output Level"
    {0.0f, 100.0f, 100.0f}, // 35 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},  // 36 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},  // 37 "Pre HEQ Gain [dB]"
    {0.0f, 100.0f, 5.0f},   // 38 "Frequency Bottom"
    {0.0f, 100.0f, 35.0f},  // 39 "Frequency Top"
    {0.0f, 2.0f, 0.0f},     // 40 "Sweep Mode"
    {1.0f, 230.0f, 35.0f},  // 41 "LFO Frequency [Hz]"
    {0.0f, 100.0f, 70.0f},  // 42 "Resonance"
    {0.0f, 1.0f, 1.0f},     // 43 "Low Pass Filter"
    {0.0f, 1.0f, 0.0f},     // 44 "Routing": 0 "CMP -> WAH", 1 "WAH -> CMP"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroom, 1.0f / kChainHeadroom, true);

} // namespace

CFx063Dsp::CFx063Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 3, compressor);
    addSegment(35, 3, preEq);
    addSegment(38, 6, wah);
    setRoutingIndex(44);
    writeClassDefaults();
}

void CFx063Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float e = routing.run(
                     m, [this](float u) { return compressor.process(u, preEq.process(u), stepRamp(0)); },
                     [this](float u) { return wah.process(u); });
                 wet[0] = wet[1] = e;
             });
}

} // namespace zorv::vortan::effect
