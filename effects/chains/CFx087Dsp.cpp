#include "effects/chains/ChainTypes.h"

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 115.0f, 0.0f},      // 32 "Delay Time [msec]"
    {1.0f, 230.0f, 25.0f},     // 33 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 34 "LFO Waveform"
    {0.0f, 100.0f, 50.0f},     // 35 "Depth"
    {-100.0f, 100.0f, -50.0f}, // 36 "Feedback"
    {0.0f, 100.0f, 100.0f},    // 37 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},     // 38 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},     // 39 "Pre HEQ Gain [dB]"
    {-100.0f, 100.0f, 50.0f},  // 40 "Cho/Flng Wet/Dry"
    {0.0f, 138.0f, 105.0f},    // 41 "Tap1 Time [msec]"
    {0.0f, 100.0f, 30.0f},     // 42 "Tap1 Level"
    {0.0f, 138.0f, 100.0f},    // 43 "Tap2 Time [msec]"
    {-100.0f, 100.0f, 20.0f},  // 44 "Feedback (Tap2)"
    {0.0f, 100.0f, 50.0f},     // 45 "Mt.Delay Wet/Dry"
    {0.0f, 100.0f, 0.0f},      // 46 "High Damp [%]"
};

constexpr FrameConstants kFrame = chainFrame(1.0f, 1.0f, false);
// The class's parameter order onto the stages' own.
constexpr int kChorusOrder[5] = {ChorusFlangerStage::kDelayTime, ChorusFlangerStage::kRate,
                                 ChorusFlangerStage::kWaveform, ChorusFlangerStage::kDepth,
                                 ChorusFlangerStage::kFeedback};
constexpr int kChorusWetDry[1] = {ChorusFlangerStage::kWetDry};
constexpr int kDelayOrder[6] = {MultitapDelayStage::kTap1Time, MultitapDelayStage::kTap1Level,
                                MultitapDelayStage::kTap2Time, MultitapDelayStage::kFeedback,
                                MultitapDelayStage::kWetDry,   MultitapDelayStage::kHighDamp};

} // namespace

CFx087Dsp::CFx087Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxChainDsp(slotDelayMemory, wetOnly_, queueCapacity, ownParams(kRanges, {0.0f, 100.0f, 100.0f}))
{
    addSegment(32, 5, chorus, kChorusOrder);
    addSegment(37, 3, preEq);
    addSegment(40, 1, chorus, kChorusWetDry);
    addSegment(41, 6, delay, kDelayOrder);
    writeClassDefaults();
}

void CFx087Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 // The delay hears the chorus/flanger output of the previous frame.
                 const float earlier = routing.firstOut;
                 routing.firstOut = chorus.process(m, preEq.process(m));
                 wet[0] = wet[1] = delay.process(earlier);
             });
}

} // namespace zorv::vortan::effect
