/*
 * Combines a decimator and a compressor in either order, giving one mono result. Both stages get
 * their settings from the table through the segments, but their output levels reach process by
 * different ways: a chain ramp for the decimator, the stage's own value for the compressor.
 */
#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 1.0f},      // 32 "Pre LPF Sw"
    {10.0f, 480.0f, 120.0f}, // 33 "Sampling Frequency [kHz]"
    {0.0f, 100.0f, 58.0f},   // 34 "High Damp [%]"
    {4.0f, 24.0f, 24.0f},    // 35 "Resolution"
    {0.0f, 100.0f, 100.0f},  // 36 "Deci.Output Level"
    {1.0f, 100.0f, 50.0f},   // 37 "Sensitivity"
    {1.0f, 100.0f, 50.0f},   // 38 "Attack"
    {0.0f, 100.0f, 10.0f},   // 39 "CMP: Output Level"
    {0.0f, 1.0f, 0.0f},      // 40 "Routing": 0 "DECI -> CMP", 1 "CMP -> DECI"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroom, 1.0f / kChainHeadroom, false);

} // namespace

CFx085Dsp::CFx085Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges))
{
    addSegment(32, 5, decimator);
    addSegment(37, 3, compressor);
    setRoutingIndex(40);
    writeClassDefaults();
}

void CFx085Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 // The ramp is stepped inside the decimator callback, so it moves on when that
                 // stage runs. A second stepRamp call for the same ramp in one frame would advance
                 // it twice.
                 const float e = routing.run(
                     m,
                     [this](float u) { return decimator.process(u, stepRamp(DecimatorStage::kLevelRamp)); },
                     [this](float u) { return compressor.process(u, u, compressor.directLevel()); });
                 wet[0] = wet[1] = e;
             });
}

} // namespace zorv::vortan::effect
