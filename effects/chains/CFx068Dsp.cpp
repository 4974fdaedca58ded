#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {1.0f, 100.0f, 50.0f},    // 32 "Sensitivity"
    {1.0f, 100.0f, 50.0f},    // 33 "Attack"
    {0.0f, 100.0f, 10.0f},    // 34 "CMP: Output Level"
    {0.0f, 100.0f, 100.0f},   // 35 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},    // 36 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},    // 37 "Pre HEQ Gain [dB]"
    {0.0f, 1.0f, 0.0f},       // 38 "LFO Waveform"
    {1.0f, 230.0f, 35.0f},    // 39 "LFO Frequency [Hz]"
    {0.0f, 100.0f, 90.0f},    // 40 "Manual"
    {0.0f, 100.0f, 30.0f},    // 41 "Depth"
    {-100.0f, 100.0f, 40.0f}, // 42 "Resonance"
    {0.0f, 1.0f, 0.0f},       // 43 "Phaser Output Mode"
    {-100.0f, 100.0f, 40.0f}, // 44 "Phaser Wet/Dry"
    {0.0f, 1.0f, 0.0f},       // 45 "Routing": 0 "CMP -> PHS", 1 "PHS -> CMP"
};

constexpr FrameConstants kFrame = chainFrame(1.0f, 1.0f, true);

} // namespace

CFx068Dsp::CFx068Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 3, compressor);
    addSegment(35, 3, preEq);
    addSegment(38, 7, phaser);
    setRoutingIndex(45);
    writeClassDefaults();
}

void CFx068Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float e = routing.run(
                     m,
                     [this](float u)
                     { return compressor.process(u, preEq.process(u), compressor.directLevel()); },
                     [this](float u) { return phaser.process(u); });
                 wet[0] = e;
                 wet[1] = routing.reversed() ? e : phaser.right();
             });
}

} // namespace zorv::vortan::effect
