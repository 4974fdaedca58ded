#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},        // 32 "Phs LFO Waveform"
    {1.0f, 230.0f, 35.0f},     // 33 "Phs LFO Frequency [Hz]"
    {0.0f, 100.0f, 90.0f},     // 34 "Phs Manual"
    {0.0f, 100.0f, 30.0f},     // 35 "Phs Depth"
    {-100.0f, 100.0f, 40.0f},  // 36 "Phs Resonance"
    {-100.0f, 100.0f, 40.0f},  // 37 "Phaser Wet/Dry"
    {0.0f, 100.0f, 100.0f},    // 38 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},     // 39 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},     // 40 "Pre HEQ Gain [dB]"
    {1.0f, 230.0f, 25.0f},     // 41 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 42 "LFO Waveform"
    {0.0f, 115.0f, 0.0f},      // 43 "Delay Time [msec]"
    {0.0f, 100.0f, 50.0f},     // 44 "Flng Depth"
    {-100.0f, 100.0f, -50.0f}, // 45 "Feedback"
    {-100.0f, 100.0f, 50.0f},  // 46 "Cho/Flng Wet/Dry"
    {0.0f, 1.0f, 0.0f},        // 47 "Output Mode"
};

constexpr FrameConstants kFrame = chainFrame(1.0f, 1.0f, true);
// The phaser has no output mode here.
constexpr int kPhaserOrder[6] = {PhaserStage::kWaveform, PhaserStage::kRate,      PhaserStage::kManual,
                                 PhaserStage::kDepth,    PhaserStage::kResonance, PhaserStage::kWetDry};

} // namespace

CFx088Dsp::CFx088Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 6, phaser, kPhaserOrder);
    addSegment(38, 3, preEq);
    addSegment(41, 7, chorus);
    writeClassDefaults();
}

void CFx088Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float p = phaser.process(m);
                 wet[0] = chorus.process(p, preEq.process(p));
                 wet[1] = chorus.second();
             });
}

} // namespace zorv::vortan::effect
