#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {1.0f, 100.0f, 50.0f},   // 32 "Sensitivity"
    {1.0f, 100.0f, 50.0f},   // 33 "Attack"
    {0.0f, 100.0f, 10.0f},   // 34 "CMP: Output Level"
    {0.0f, 100.0f, 100.0f},  // 35 "Trim"
    {20.0f, 1000.0f, 80.0f}, // 36 "Band1 Cutoff [Hz]"
    {0.0f, 15.0f, 9.0f},     // 37 "Band1: Q"
    {-18.0f, 18.0f, 0.0f},   // 38 "Band1: Gain [dB]"
    {0.0f, 59.0f, 19.0f},    // 39 "Band2 Cutoff [Hz]"
    {0.0f, 15.0f, 9.0f},     // 40 "Band2: Q"
    {-18.0f, 18.0f, 0.0f},   // 41 "Band2: Gain [dB]"
    {0.0f, 62.0f, 44.0f},    // 42 "Band3 Cutoff[Hz]"
    {0.0f, 15.0f, 9.0f},     // 43 "Band3: Q"
    {-18.0f, 18.0f, 0.0f},   // 44 "Band3: Gain [dB]"
    {0.0f, 55.0f, 47.0f},    // 45 "Band4 Cutoff [Hz]"
    {0.0f, 15.0f, 9.0f},     // 46 "Band4: Q"
    {-18.0f, 18.0f, 0.0f},   // 47 "Band4: Gain [dB]"
    {0.0f, 1.0f, 0.0f},      // 48 "Routing": 0 "CMP -> PEQ", 1 "PEQ -> CMP"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroom, 1.0f / kChainHeadroom, true);

} // namespace

CFx066Dsp::CFx066Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 3, compressor);
    addSegment(35, 13, eq);
    setRoutingIndex(48);
    writeClassDefaults();
}

void CFx066Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float e = routing.run(
                     m, [this](float u) { return compressor.process(u, u, compressor.directLevel()); },
                     [this](float u) { return eq.process(u); });
                 wet[0] = wet[1] = e;
             });
}

} // namespace zorv::vortan::effect
