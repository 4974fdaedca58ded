/*
 * Mutes or passes a delayed stereo signal according to a detector that reads the undelayed one, or
 * a stored trigger value. In process the weighted detector signal feeds a falling peak, the peak
 * drives a two-threshold switch, and the switch drives a smoothed level that becomes the gain. The
 * setters keep native values where a later sample-rate change or another setter needs them, and
 * queue the derived ones for the work block. The delay ring is the slot memory passed to the
 * constructor, which this class uses but does not free.
 */
#include "effects/dynamics_mod/CFx005Dsp.h"

#include "effects/dynamics_mod/DynamicsRules.h"
#include "effects/framework/AudioThreadMemory.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 3.0f, 2.0f},    // 32 "Envelope Select"
    {0.0f, 1.0f, 1.0f},    // 33 "Polarity"
    {0.0f, 100.0f, 50.0f}, // 34 "Threshold"
    {1.0f, 100.0f, 10.0f}, // 35 "Attack"
    {1.0f, 100.0f, 50.0f}, // 36 "Release"
    {0.0f, 100.0f, 0.0f},  // 37 "Delay Time [msec]"
};

constexpr FxOwnParams kOwn = ownParams(kRanges, {0.0f, 100.0f, 50.0f});

constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};

/** Detector weights {f1 trigger, f2 channel sum, f3 left, f4 right} of "Envelope Select". */
constexpr float kWeights[4][4] = {{1, 0, 0, 0}, {0, 1, 0.5f, 0.5f}, {0, 1, 1, 0}, {0, 1, 0, 1}};

// Half of the threshold tested in process. Adding it while open and subtracting it while closed
// means the gate opens at a peak of about 0.15 and stays open down to about 0.05.
constexpr float kHysteresis = 0.04998932f;

} // namespace

CFx005Dsp::CFx005Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx005DspRamFx>())
{
    // Must come before the ring pointer is set, or it would wipe it. The slot memory has to hold 2
    // * 8192 floats, as left and right are interleaved.
    std::memset(work.get(), 0, sizeof(SFx005DspRamFx));
    work->ring = slotDelayMemory;
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
}

CFx005Dsp::~CFx005Dsp()
{
    work.reset();
}

float CFx005Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

float CFx005Dsp::getParam(std::size_t index)
{
    // setCommonParam hands the source to the base class on a 32-step scale, so it is brought back
    // to this type's five steps here.
    if (index == 16) return sourceParamOnScale(CFxDsp::getParam(16), kTriggerSourceSteps);
    return CFxDsp::getParam(index);
}

void CFx005Dsp::writeSteps(std::size_t sampleOffset)
{
    pushParamWrite(sampleOffset, &work->attack, attackStepOf(stepIndexOf(attackValue)));
    // The quarter makes closing about four times slower than the plain release step would.
    pushParamWrite(sampleOffset, &work->release, releaseStepOf(stepIndexOf(releaseValue)) * 0.25f);
}

void CFx005Dsp::writeDelay(std::size_t sampleOffset)
{
    // The cast drops the fraction: 1 ms at 44100 gives 44 samples, and 100 ms at 48000 gives 4800.
    const auto samples = static_cast<int32_t>(static_cast<float>(delayMs) * sampleRate * 0.001f);
    pushParamWriteInt(sampleOffset, &work->delay, std::max(samples, 0));
}

float CFx005Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    SFx005DspRamFx& w = *work;
    if (index == 16)
    {
        const int source = normalizedToIndex(x, kTriggerSourceSteps, 0);
        CFxDsp::setCommonParam(16, indexToNormalized(source, 32, 0), sampleOffset);
        // With source 0 selected the trigger is dropped, so an earlier on state cannot hold the
        // gate.
        if (source == 0) pushParamWrite(sampleOffset, &w.trigger, 0.0f);
        return x;
    }
    if (index == 18)
    {
        // The source is a switch, and only the trigger-driven gate listens to it.
        if (envelopeSelect != 0) return x;
        CFxDsp::setCommonParam(18, x, sampleOffset);
        pushParamWrite(sampleOffset, &w.trigger, x > 0.5f ? 1.0f : 0.0f);
        return x;
    }
    return CFxDsp::setCommonParam(index, x, sampleOffset);
}

float CFx005Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx005DspRamFx& w = *work;
    switch (index)
    {
    case kParamEnvelopeSelect:
        // Used as a row index into kWeights, so it has to be 0 to 3. setCommonParam also reads it
        // to decide whether the trigger is listened to.
        envelopeSelect = kOwn.nativeInt(index, x);
        pushParamWrite(sampleOffset, &w.f1, kWeights[envelopeSelect][0]);
        pushParamWrite(sampleOffset, &w.f2, kWeights[envelopeSelect][1]);
        pushParamWrite(sampleOffset, &w.f3, kWeights[envelopeSelect][2]);
        pushParamWrite(sampleOffset, &w.f4, kWeights[envelopeSelect][3]);
        break;
    case kParamPolarity:
        pushParamWriteInt(sampleOffset, &w.polarity, kOwn.nativeInt(index, x) != 0 ? 1 : 0);
        break;
    case kParamThreshold:
        // The switching points stay fixed and the detector gain moves instead: 0 gives 1, 50 about
        // 0.51 and 100 about 0.02, so a higher setting needs a louder signal.
        pushParamWrite(sampleOffset, &w.detectorGain, 1.0f - v * 0.0097964415f);
        break;
    case kParamAttack:
        attackValue = v;
        writeSteps(sampleOffset);
        break;
    case kParamRelease:
        releaseValue = v;
        writeSteps(sampleOffset);
        break;
    case kParamDelayTime:
        delayMs = kOwn.nativeInt(index, x);
        writeDelay(sampleOffset);
        break;
    default:
        break;
    }
    return x;
}

void CFx005Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    // Runs after the base call because the delay in samples is worked out from the stored sample
    // rate.
    writeDelay(0);
    work->decay = std::pow(0.999725341796875f, 48000.0f / fs);
    writeSteps(0);
}

void CFx005Dsp::clearStates()
{
    SFx005DspRamFx& w = *work;
    // A zero hysteresis value reads as closed, so the gate starts shut. The write counter can keep
    // its position because the whole ring is zeroed.
    w.peak = w.hysteresis = w.level = 0.0f;
    zeroFloats(w.ring, 2 * kGateRingFrames);
    w.decay = std::pow(0.999725341796875f, 48000.0f / sampleRate);
}

void CFx005Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

// The work block is not replaced by a blank one here, since the ring pointer in it is set only in
// the constructor.
void CFx005Dsp::updateMix()
{
    CFxDsp::updateMix();
    CFxDsp::reset();
    clearStates();
}

void CFx005Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx005DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&w](const FrameInput& frame, float wet[2])
             {
                 const float cL = frame.effectInput[0], cR = frame.effectInput[1];
                 // The channel sum stays in for selections 1 to 3: selection 2 yields 2 * cL + cR,
                 // so the right channel still counts, at half the weight.
                 float t = w.f1 * w.trigger + w.f2 * (cL + cR) + w.f3 * cL + w.f4 * cR;
                 t = std::fabs(8.0f * w.detectorGain * clip(t));
                 w.peak = std::max(w.decay * w.peak, t);
                 // Judges the value stored by the previous frame, so the switch reacts one frame
                 // after the peak.
                 const bool open = w.hysteresis >= 0.09997864f;
                 w.hysteresis = open ? w.peak + kHysteresis : w.peak - kHysteresis;
                 const float delta = (open ? 1.0f : 0.0f) - w.level;
                 // Moves a fraction of the way to 1 or 0 each frame: from 0.5 with an attack step
                 // of 0.1 it goes to 0.55.
                 w.level += std::max(delta, 0.0f) * w.attack - std::max(-delta, 0.0f) * w.release;
                 const float gain = w.polarity != 0 ? 1.0f - w.level : w.level;
                 const uint32_t write = w.writeCounter % kGateRingFrames;
                 // Unsigned wrap-around is harmless because 8192 divides 2^32: counter 10 with
                 // delay 480 reads frame 7722. A ring length that is not a power of two would
                 // break this.
                 const uint32_t read = (w.writeCounter - static_cast<uint32_t>(w.delay)) % kGateRingFrames;
                 // Written before the read, so that a delay of zero returns the current frame.
                 w.ring[2 * write] = cL;
                 w.ring[2 * write + 1] = cR;
                 wet[0] = gain * w.ring[2 * read];
                 wet[1] = gain * w.ring[2 * read + 1];
                 ++w.writeCounter;
             });
}

} // namespace zorv::vortan::effect
