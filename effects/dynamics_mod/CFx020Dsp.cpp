/*
 * Flanges left and right in separate delay lines, working in runs of samples instead of one at a
 * time. Each run first computes the read positions from the LFO, then passes the audio through the
 * lines with filtered feedback, and finally stores the state back for the next run. Setters queue
 * their values in sample or phase units. Whatever depends on the sample rate or tempo also keeps
 * its plain value in a member, so that setSampleRate and setTempo can work it out again.
 */
#include "effects/dynamics_mod/CFx020Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 140.0f, 0.0f},      // 32 "Delay Time [msec]"
    {0.0f, 1.0f, 0.0f},        // 33 "LFO Waveform"
    {-100.0f, 100.0f, -50.0f}, // 34 "LFO Shape"
    {-180.0f, 180.0f, 180.0f}, // 35 "LFO Phase [degree]"
    {1.0f, 230.0f, 25.0f},     // 36 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 37 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},    // 38 "BPM"
    {2.0f, 9.0f, 6.0f},        // 39 "Base Note"
    {1.0f, 16.0f, 1.0f},       // 40 "Base Note: Times"
    {0.0f, 100.0f, 50.0f},     // 41 "Depth"
    {-100.0f, 100.0f, -50.0f}, // 42 "Feedback"
    {0.0f, 100.0f, 0.0f},      // 43 "High Damp [%]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {-100.0f, 100.0f, -50.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::None};
// Length for one channel; the two rings lie one after the other, so the slot memory must hold
// 65536 floats.
constexpr std::size_t kRingLength = 32768;

// Gives ringCeiling its working value, with the other fields at zero. The constructor leaves the
// ceiling at 0, which would cut off positive ring input, so updateMix has to run before process.
SFx020DspRamFx initialImage()
{
    SFx020DspRamFx image{};
    image.ringCeiling = kRingInputCeiling;
    return image;
}

} // namespace

CFx020Dsp::CFx020Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx020DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setBipolarMix(true);
    setMixLaw(true);
    for (int c = 0; c < 2; ++c) ring[c].attach(slotDelayMemory, c * kRingLength, kRingLength);
}

CFx020Dsp::~CFx020Dsp()
{
    work.reset();
}

float CFx020Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx020Dsp::updateDelayTime(std::size_t sampleOffset)
{
    // One sample is added so that a delay of 0 ms still reads behind the write position.
    pushParamWrite(sampleOffset, &work->delay, curveTenthsBelow100(delayMs) * sampleRate * 0.001f + 1.0f);
}

void CFx020Dsp::updateLfoRate(std::size_t sampleOffset)
{
    // Route 0 shifts the rate by up to 115 either way at full amount and a route value of 1.
    const float hz = rate.hzModulated(tempo, getRouteModValue(0), denormalize(getRouteAmount(0), -115.0f, 115.0f));
    pushParamWriteInt(sampleOffset, &increment, toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

float CFx020Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx020DspRamFx& w = *work;
    switch (index)
    {
    case 32:
        delayMs = v;
        updateDelayTime(sampleOffset);
        break;
    case 33:
        // The switch is decided from the normalized x, not from the scaled v.
        pushParamWriteInt(sampleOffset, &sineWave, normalizedToBool(x) ? 1 : 0);
        break;
    case 34:
        pushParamWrite(sampleOffset, &shape, v * 0.01f);
        break;
    case 35:
        pushParamWriteInt(sampleOffset, &w.rightOffset, static_cast<int32_t>(phaseOffsetFromDegrees(v)));
        break;
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
        // Indices 36 to 40 map to 0 to 4 in LfoRateParams. Switching sync keeps the current route
        // value; the other changes reset it, before updateLfoRate reads it.
        if (rate.apply(index - 36, x, v) != LfoRateParams::Change::Sync) resetRouteValue(0);
        updateLfoRate(sampleOffset);
        break;
    case 41:
        depthValue = v;
        // depthValue keeps the plain setting because the curve needs the sample rate, and
        // setSampleRate has to apply it again.
        pushParamWrite(sampleOffset, &w.depth, curveDepth12(v, sampleRate));
        break;
    case 42:
        pushParamWrite(sampleOffset, &w.feedback, feedbackGain(v));
        break;
    default:
        highDamp = v;
        pushParamWrite(sampleOffset, &w.damping, v / 100.0f);
        break;
    }
    return x;
}

void CFx020Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateLfoRate(sampleOffset);
}

void CFx020Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    // The base class call comes first so that updateLfoRate works with the new tempo.
    CFxDsp::setTempo(bpm, sampleOffset);
    updateLfoRate(sampleOffset);
}

void CFx020Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateDelayTime(0);
    updateLfoRate(0);
    pushParamWrite(0, &work->depth, curveDepth12(depthValue, fs));
    pushParamWrite(0, &work->damping, highDamp / 100.0f);
}

void CFx020Dsp::clearState()
{
    phase = 0;
    // The last read and its filtered copy feed the loop, so they must go silent together with the
    // rings.
    for (int c = 0; c < 2; ++c) work->lastRead[c] = work->damped[c] = 0.0f;
    for (DelayRing& r : ring) r.clear();
}

void CFx020Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx020Dsp::updateMix()
{
    // Replacing the work block zeroes delay, depth, feedback, damping and the right channel's
    // offset, which stay so until parameter writes set them again.
    CFxDsp::updateMix();
    *work = initialImage();
    CFxDsp::reset();
    clearState();
}

void CFx020Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx020DspRamFx& w = *work;
    runFrameRuns(
        in, out, n, kFrame, [] {},
        [&](const FrameRun& run)
        {
            // The state runs in locals: the ring stores cannot reach it.
            float damped[2] = {w.damped[0], w.damped[1]};
            float lastRead[2] = {w.lastRead[0], w.lastRead[1]};
            // The copies work on the same sample memory as the members and differ in their
            // position, which is why the position alone is copied back below.
            DelayRing rings[2] = {ring[0], ring[1]};
            uint32_t p = phase;
            const float damping = w.damping;
            const float feedback = w.feedback;
            const float ceiling = w.ringCeiling;
            const float depth = w.depth;
            const float delay = w.delay;
            const float bend = shape;
            const bool sine = sineWave != 0;
            const auto step = static_cast<uint32_t>(increment);
            const auto rightOffset = static_cast<uint32_t>(w.rightOffset);
            // The read positions do not depend on the signal: the sweep of the whole
            // run first, then the line.
            float at[2][kLongestFrameRun];
            // The arrays hold kLongestFrameRun positions, so run.m must not exceed it.
            for (std::size_t k = 0; k < run.m; ++k)
            {
                // k + 1 because the phase moves before it is used: a run of 3 reads p plus 1, 2
                // and 3 steps. The update after the loop then lands on the last of these, so runs
                // join without a jump, and unsigned overflow is the wrap of the cycle.
                const uint32_t left = p + static_cast<uint32_t>(k + 1) * step;
                at[0][k] = shapeBend(lfoWave(sine, left), bend) * depth + delay;
                at[1][k] = shapeBend(lfoWave(sine, left - rightOffset), bend) * depth + delay;
            }
            p += static_cast<uint32_t>(run.m) * step;
            for (std::size_t k = 0; k < run.m; ++k)
                for (int c = 0; c < 2; ++c)
                {
                    // Filters the read of the previous sample, so the loop has one extra sample of
                    // delay.
                    dampedStage(damped[c], lastRead[c], damping);
                    const float x = run.effectInput[c][k];
                    // Limits the sum of input and feedback before storage, so strong feedback
                    // cannot build up without bound. With this argument order a NaN sum compares
                    // false and becomes -1.
                    const float ringIn = std::min(ceiling, std::max(-1.0f, feedback * damped[c] + x));
                    rings[c].write(ringIn);
                    lastRead[c] = rings[c].read(at[c][k]);
                    run.wet[c][k] = lastRead[c];
                }
            for (int c = 0; c < 2; ++c)
            {
                w.damped[c] = damped[c];
                w.lastRead[c] = lastRead[c];
                // Without this the next run would write over the same stretch of the ring.
                ring[c].position = rings[c].position;
            }
            phase = p;
        });
}

} // namespace zorv::vortan::effect
