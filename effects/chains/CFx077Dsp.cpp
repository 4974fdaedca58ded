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
    {0.0f, 1.0f, 0.0f},       // 37 "LFO Waveform"
    {1.0f, 230.0f, 35.0f},    // 38 "LFO Frequency [Hz]"
    {0.0f, 100.0f, 90.0f},    // 39 "Manual"
    {0.0f, 100.0f, 30.0f},    // 40 "Depth"
    {-100.0f, 100.0f, 40.0f}, // 41 "Resonance"
    {0.0f, 1.0f, 0.0f},       // 42 "Phaser Output Mode"
    {-100.0f, 100.0f, 40.0f}, // 43 "Phaser Wet/Dry"
};

constexpr FrameConstants kFrame = chainFrame(1.0f, 1.0f, true);

} // namespace

CFx077Dsp::CFx077Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 2, exciter);
    addSegment(34, 3, preEq);
    addSegment(37, 7, phaser);
    writeClassDefaults();
}

void CFx077Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float y = exciter.process(preEq.process(m));
                 wet[0] = phaser.process(y);
                 wet[1] = phaser.right();
             });
}

} // namespace zorv::vortan::effect
