/*
 * Feeds each channel into its own damped delay line and spreads both delayed signals over the two
 * outputs with gains from one LFO read at two phases. Setters and route callbacks queue lengths,
 * coefficients and the depth target; process consumes them frame by frame. The delay times,
 * damping and frequency are kept as members because setSampleRate sends them again. updateMix
 * clears the whole image, LFO phase included, so the coefficients have to be written again
 * afterwards.
 */
#include "effects/delay_reverb/CFx048Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

// Holds 680 ms at 48 kHz (32640 samples). At higher rates a long delay stops at 32767 samples,
// about 341 ms at 96 kHz.
constexpr std::size_t kRingLength = 32768;

// Row k belongs to parameter 32 + k; setOwnParam looks its range up by that index.
constexpr FxParamRange kRanges[] = {
    {0.0f, 680.0f, 500.0f},   // 32 "L Delay Time [msec]"
    {0.0f, 680.0f, 400.0f},   // 33 "R Delay Time [msec]"
    {-100.0f, 100.0f, 30.0f}, // 34 "L Feedback"
    {-100.0f, 100.0f, 40.0f}, // 35 "R Feedback"
    {0.0f, 100.0f, 0.0f},     // 36 "High Damp [%]"
    {0.0f, 100.0f, 0.0f},     // 37 "Low Damp [%]"
    {0.0f, 1.0f, 1.0f},       // 38 "LFO Waveform": "Triangle", "Sine"
    {-100.0f, 100.0f, 0.0f},  // 39 "LFO Shape"
    {1.0f, 230.0f, 16.0f},    // 40 "Panning Frequency [Hz]"
    {-180.0f, 180.0f, 90.0f}, // 41 "LFO Phase [degree]"
    {0.0f, 100.0f, 100.0f},   // 42 "Panning Depth"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});

} // namespace

CFx048Dsp::CFx048Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx048DspRamFx>())
{
    writeImage();
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    highDamp = kParams.nativeDefault(kParamHighDamp);
    lowDamp = kParams.nativeDefault(kParamLowDamp);
    frequency = kParams.nativeDefault(kParamFrequency);
    // Kept as 0..1, the same scale as the x that setOwnParam stores here.
    depth = normalize(kParams.nativeDefault(kParamDepth), 0.0f, 100.0f);
    delayMs[0] = kParams.nativeDefault(kParamDelayL);
    delayMs[1] = kParams.nativeDefault(kParamDelayL + 1);
    setMixLaw(true);
}

CFx048Dsp::~CFx048Dsp()
{
    work.reset();
}

void CFx048Dsp::writeImage()
{
    // Saved because the next line wipes the rings along with everything else, and restored once
    // each is attached to its half of the memory.
    const uint32_t position[2] = {work->ring[0].position, work->ring[1].position};
    *work = SFx048DspRamFx{};
    for (int c = 0; c < 2; ++c)
    {
        work->ring[c].attach(delayMemory, static_cast<std::size_t>(c) * kRingLength, kRingLength);
        work->ring[c].position = position[c];
    }
}

float CFx048Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    const FxParamRange& r = kParams.range(index);
    SFx048DspRamFx& w = *work;
    switch (index)
    {
    case kParamDelayL:
    case kParamDelayL + 1:
        // Whole tenths of a millisecond, as the catalogue counts them.
        delayMs[index - kParamDelayL] = static_cast<float>(denormalizeToInt(x, 0.0f, 6800.0f)) / 10.0f;
        updateLengths(sampleOffset);
        break;
    case kParamFeedbackL:
    case kParamFeedbackL + 1:
        pushParamWrite(sampleOffset, &w.feedbackGain[index - kParamFeedbackL], feedbackGain(v));
        break;
    case kParamHighDamp:
        highDamp = v;
        pushParamWrite(sampleOffset, &w.highDamp, highDampCoefficient(v));
        break;
    case kParamLowDamp:
        lowDamp = v;
        pushParamWrite(sampleOffset, &w.lowDamp, lowDampCoefficient(v));
        break;
    case kParamWaveform:
        pushParamWriteInt(sampleOffset, &w.sine, normalizedToBool(x) ? 1 : 0);
        break;
    case kParamShape:
        pushParamWrite(sampleOffset, &w.shape, v * 0.01f);
        break;
    case kParamFrequency:
        frequency = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        updateIncrement(sampleOffset);
        break;
    case kParamPhase:
    {
        // Tens of degrees; the extra half cycle makes phase 0 move both lines together.
        const float degrees = static_cast<float>(denormalizeToInt(x, -18.0f, 18.0f) * 10);
        // 90 degrees is 0.5 half cycles, and the added half cycle turns it into 270 degrees. The
        // sum is unsigned, so going past a full cycle wraps, as a phase should.
        const uint32_t offset = phaseFromHalfCycles(degrees / 180.0f) + 0x80000000u;
        pushParamWriteInt(sampleOffset, &w.phaseOffset, static_cast<int32_t>(offset));
        break;
    }
    default: // kParamDepth
        depth = x;
        // Must come before updatePanDepth, which reads the value of this route.
        resetRouteValue(0);
        updatePanDepth(sampleOffset);
        break;
    }
    return x;
}

float CFx048Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx048Dsp::updateLengths(std::size_t sampleOffset)
{
    for (int c = 0; c < 2; ++c)
        pushParamWriteInt(sampleOffset, &work->length[c],
                          msDelayLength(delayMs[c], sampleRate, static_cast<int32_t>(kRingLength - 1)));
}

void CFx048Dsp::updatePanDepth(std::size_t sampleOffset)
{
    // The route amount becomes -1..1, scales the modulation value and is added to the knob. A
    // depth of 0.6 with an amount of 50 and a modulation value of 1 gives 1.1, held at 1.
    const float d =
        std::clamp(denormalize(getRouteAmount(0), -100.0f, 100.0f) * 0.01f * getRouteModValue(0) + depth, 0.0f, 1.0f);
    // Sets the target of aux value 0, which process steps once per frame.
    pushAuxTarget(sampleOffset, 0, d);
}

void CFx048Dsp::updateIncrement(std::size_t sampleOffset)
{
    // The parameter is a whole step from 1 to 230 that curveRate4Seg turns into a rate, not a
    // frequency to be used directly.
    pushParamWriteInt(sampleOffset, &work->increment,
                      toPhaseIncrement(frequencyToPhaseIncrement(curveRate4Seg(frequency))));
}

void CFx048Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateLengths(sampleOffset);
}

void CFx048Dsp::setSampleRate(float fs)
{
    // Has to come first: updateLengths converts milliseconds with the stored sampleRate.
    CFxDsp::setSampleRate(fs);
    updateLengths(0);
    pushParamWrite(0, &work->highDamp, highDampCoefficient(highDamp));
    pushParamWrite(0, &work->lowDamp, lowDampCoefficient(lowDamp));
    updateIncrement(0);
}

void CFx048Dsp::clearLines()
{
    // Leaves the LFO accumulator alone, so clearing the lines does not restart the panning.
    for (int c = 0; c < 2; ++c)
    {
        work->damping[c].clear();
        work->ring[c].clear();
    }
}

void CFx048Dsp::reset()
{
    CFxDsp::reset();
    clearLines();
}

void CFx048Dsp::updateMix()
{
    CFxDsp::updateMix();
    // Attaches the rings again, so it has to run before clearLines empties them.
    writeImage();
    CFxDsp::reset();
    clearLines();
}

void CFx048Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updatePanDepth(sampleOffset);
}

void CFx048Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx048DspRamFx& w = *work;
    if (w.ring[0].data == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& f, float wet[2])
             {
                 float h[2];
                 for (int c = 0; c < 2; ++c)
                 {
                     // The highPass value still belongs to the previous frame; the run call below
                     // renews it for the next one.
                     w.ring[c].write(f.effectInput[c] + w.feedbackGain[c] * w.damping[c].highPass);
                     h[c] = w.damping[c].run(w.ring[c].at(static_cast<uint32_t>(w.length[c])), w.highDamp, w.lowDamp);
                 }
                 w.accumulator += static_cast<uint32_t>(w.increment);
                 const bool sine = w.sine != 0;
                 const float w1 = lfoWave(sine, w.accumulator);
                 // The unsigned subtraction wraps within the cycle, so no range check is needed.
                 const float w2 = lfoWave(sine, w.accumulator - static_cast<uint32_t>(w.phaseOffset));
                 const float d = stepAuxValue(0);
                 // At depth 0 each line stays on its own side. Where shapeBend returns its input
                 // unchanged, the left line gets 1 - d * w1 on the left and d * w1 on the right:
                 // with d = 1 and w1 = 0.25 that is 0.75 and 0.25, a constant sum. The right line
                 // does the same with w2.
                 wet[0] = h[0] * (1.0f - d * shapeBend(w1, w.shape)) + h[1] * d * (1.0f - shapeBend(1.0f - w2, w.shape));
                 wet[1] = h[1] * (1.0f - d * shapeBend(w2, w.shape)) + h[0] * d * (1.0f - shapeBend(1.0f - w1, w.shape));
             });
}

} // namespace zorv::vortan::effect
