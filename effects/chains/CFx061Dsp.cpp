#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 100.0f, 100.0f},   // 32 "Trim"
    {20.0f, 1000.0f, 80.0f},  // 33 "Band1 Cutoff [Hz]"
    {0.0f, 15.0f, 9.0f},      // 34 "Band1: Q"
    {-18.0f, 18.0f, 0.0f},    // 35 "Band1: Gain [dB]"
    {0.0f, 59.0f, 19.0f},     // 36 "Band2 Cutoff [Hz]"
    {0.0f, 15.0f, 9.0f},      // 37 "Band2: Q"
    {-18.0f, 18.0f, 0.0f},    // 38 "Band2: Gain [dB]"
    {0.0f, 62.0f, 44.0f},     // 39 "Band3 Cutoff[Hz]"
    {0.0f, 15.0f, 9.0f},      // 40 "Band3: Q"
    {-18.0f, 18.0f, 0.0f},    // 41 "Band3: Gain [dB]"
    {0.0f, 55.0f, 47.0f},     // 42 "Band4 Cutoff [Hz]"
    {0.0f, 15.0f, 9.0f},      // 43 "Band4: Q"
    {-18.0f, 18.0f, 0.0f},    // 44 "Band4: Gain [dB]"
    {0.0f, 1.0f, 0.0f},       // 45 "LFO Waveform"
    {1.0f, 230.0f, 35.0f},    // 46 "LFO Frequency [Hz]"
    {0.0f, 100.0f, 90.0f},    // 47 "Manual"
    {0.0f, 100.0f, 30.0f},    // 48 "Depth"
    {-100.0f, 100.0f, 40.0f}, // 49 "Resonance"
    {0.0f, 1.0f, 0.0f},       // 50 "Phaser Output Mode"
    {-100.0f, 100.0f, 40.0f}, // 51 "Phaser Wet/Dry"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroomThree, kChainScaleThird, false);

} // namespace

CFx061Dsp::CFx061Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 13, eq);
    addSegment(45, 7, phaser);
    writeClassDefaults();
}

void CFx061Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 wet[0] = phaser.process(eq.process(m));
                 wet[1] = phaser.right();
             });
}

} // namespace zorv::vortan::effect
