/*
 * Combines a limiter and a phaser whose order is set by a parameter. The constructor ties runs of
 * table rows to the two stages, and process gives runFrame a lambda that turns one input value
 * into two wet values. The result is stereo when the phaser comes last and the same on both sides
 * otherwise.
 */
#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 131.0f, 25.0f},    // 32 "Ratio"
    {-40.0f, 0.0f, -25.0f},   // 33 "Threshold [dB]"
    {1.0f, 100.0f, 20.0f},    // 34 "Attack"
    {1.0f, 100.0f, 50.0f},    // 35 "Release"
    {-39.0f, 24.0f, 5.0f},    // 36 "Gain Adjust [dB]"
    {0.0f, 1.0f, 0.0f},       // 37 "LFO Waveform"
    {1.0f, 230.0f, 35.0f},    // 38 "LFO Frequency [Hz]"
    {0.0f, 100.0f, 90.0f},    // 39 "Manual"
    {0.0f, 100.0f, 30.0f},    // 40 "Depth"
    {-100.0f, 100.0f, 40.0f}, // 41 "Resonance"
    {0.0f, 1.0f, 0.0f},       // 42 "Phaser Output Mode"
    {-100.0f, 100.0f, 40.0f}, // 43 "Phaser Wet/Dry"
    {0.0f, 1.0f, 0.0f},       // 44 "Routing": 0 "LMT -> PHS", 1 "PHS -> LMT"
};

constexpr FrameConstants kFrame = chainFrame(kChainHeadroom, 1.0f / kChainHeadroom, false);

} // namespace

CFx072Dsp::CFx072Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 5, limiter);
    addSegment(37, 7, phaser);
    setRoutingIndex(44);
    writeClassDefaults();
}

void CFx072Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float e = routing.run(
                     m, [this](float u) { return limiter.process(u); },
                     [this](float u) { return phaser.process(u); });
                 wet[0] = e;
                 // right() must be read after routing.run, which is what drives phaser.process for
                 // this frame. When reversed, the limiter comes last and yields a single value, so
                 // both sides take e.
                 wet[1] = routing.reversed() ? e : phaser.right();
             });
}

} // namespace zorv::vortan::effect
