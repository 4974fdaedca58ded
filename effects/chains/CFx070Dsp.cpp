#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 131.0f, 25.0f},   // 32 "Ratio"
    {-40.0f, 0.0f, -25.0f},  // 33 "Threshold [dB]"
    {1.0f, 100.0f, 20.0f},   // 34 "Attack"
    {1.0f, 100.0f, 50.0f},   // 35 "Release"
    {-39.0f, 24.0f, 5.0f},   // 36 "Gain Adjust [dB]"
    {0.0f, 100.0f, 100.0f},  // 37 "Trim"
    {20.0f, 1000.0f, 80.0f}, // 38 "Band1 Cutoff [Hz]"
    {0.0f, 15.0f, 9.0f},     // 39 "Band1: Q"
    {-18.0f, 18.0f, 0.0f},   // 40 "Band1: Gain [dB]"
    {0.0f, 59.0f, 19.0f},    // 41 "Band2 Cutoff [Hz]"
    {0.0f, 15.0f, 9.0f},     // 42 "Band2: Q"
    {-18.0f, 18.0f, 0.0f},   // 43 "Band2: Gain [dB]"
    {0.0f, 62.0f, 44.0f},    // 44 "Band3 Cutoff[Hz]"
    {0.0f, 15.0f, 9.0f},     // 45 "Band3: Q"
    {-18.0f, 18.0f, 0.0f},   // 46 "Band3: Gain [dB]"
    {0.0f, 55.0f, 47.0f},    // 47 "Band4 Cutoff [Hz]"
    {0.0f, 15.0f, 9.0f},     // 48 "Band4: Q"
    {-18.0f, 18.0f, 0.0f},   // 49 "Band4: Gain [dB]"
    {0.0f, 1.0f, 0.0f},      // 50 "Routing": 0 "LMT -> PEQ", 1 "PEQ -> LMT"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroom, 1.0f / kChainHeadroom, false);

} // namespace

CFx070Dsp::CFx070Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 5, limiter);
    addSegment(37, 13, eq);
    setRoutingIndex(50);
    writeClassDefaults();
}

void CFx070Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float e = routing.run(
                     m, [this](float u) { return limiter.process(u); },
                     [this](float u) { return eq.process(u); });
                 wet[0] = wet[1] = e;
             });
}

} // namespace zorv::vortan::effect
