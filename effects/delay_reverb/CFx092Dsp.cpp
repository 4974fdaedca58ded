/*
 * A mono chain of low cut, wah, oversampled clipping drive, three-band equaliser and speaker
 * filters, sent equally to both outputs. Switches and levels that must not jump go through three
 * ramps, stepped once per sample in process, while other settings are written to the work block.
 * The wah switch, pedal and output level each combine a parameter with a modulation route, so they
 * are recomputed when either side changes. setSampleRate designs the filters and fills the
 * oversampling taps. The ring and phase histories live in slot memory, so attachMemory has to run
 * again whenever the work block is replaced.
 */
#include "effects/delay_reverb/CFx092Dsp.h"

#include "effects/framework/AudioThreadMemory.h"
#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},      // 32 "Wah"
    {0.0f, 1.0f, 1.0f},      // 33 "Wah.Sw"
    {-10.0f, 10.0f, 10.0f},  // 34 "Wah Sweep Range"
    {0.0f, 1.0f, 0.0f},      // 35 "Drive Mode": "OverDrive", "Hyper-Gain"
    {1.0f, 120.0f, 40.0f},   // 36 "Drive"
    {0.0f, 10.0f, 5.0f},     // 37 "Pre Low-cut"
    {0.0f, 50.0f, 10.0f},    // 38 "Output Level"
    {0.0f, 49.0f, 4.0f},     // 39 "Low Cutoff[Hz]"
    {-18.0f, 18.0f, 12.0f},  // 40 "Low Cutoff: Gain [dB]"
    {1.0f, 63.0f, 28.0f},    // 41 "Mid1 Cutoff[Hz]"
    {0.0f, 60.0f, 5.0f},     // 42 "Mid1: Q"
    {-18.0f, 18.0f, 3.0f},   // 43 "Mid1: Gain [dB]"
    {0.0f, 55.0f, 37.0f},    // 44 "Mid2 Cutoff[Hz]"
    {0.0f, 60.0f, 35.0f},    // 45 "Mid2: Q"
    {-18.0f, 18.0f, -13.0f}, // 46 "Mid2: Gain [dB]"
    {0.0f, 50.0f, 0.0f},     // 47 "Direct Mix"
    {0.0f, 1.0f, 1.0f},      // 48 "Speaker Simulation"
};
constexpr FxOwnParams kOwn = ownParams(kRanges);

// The first two factors are near reciprocals: 3.0 * 0.333 = 0.999.
constexpr FrameConstants kFrame{3.0f, 0.333f, false, true, FrameCrossFade::WithInput};

constexpr int kAuxWah = 0, kAuxPedal = 1, kAuxLevel = 2;
constexpr float kSpeakerInputGain = 0.17496261f;
// The drive clips at four points per input sample; the tap sets and histories are laid out in this
// many groups.
constexpr int kPhases = 4;

/** The first half of each tap set; the second half is the same values reversed. */
constexpr float kInterpolationHalf[8] = {0.012331509f, 0.246955082f, 0.456564426f, 0.158794194f,
                                         0.038696982f, 0.337946355f, 0.413545817f, 0.0872700959f};
// Each group of four is an interpolation group reversed and divided by 4: 0.158794 / 4 =
// 0.0396985. The full set of 16 sums to about 0.876, which is the gain for a steady signal at 48
// kHz.
constexpr float kDecimationHalf[8] = {0.0396985486f, 0.114141107f, 0.0617387705f, 0.00308287703f,
                                      0.021817524f, 0.103386454f, 0.0844865888f, 0.00967424456f};

/** The speaker cabinet; sections 3 and 4 follow "Drive Mode". */
const OverdriveSpeakerSection kSpeaker[kOverdriveSpeakerSections] = {
    {2000.0f, 3.2f, {std::pow(10.0f, -0.35f), std::pow(10.0f, -0.35f)}},
    {3200.0f, 3.9f, {std::pow(10.0f, 0.75f), std::pow(10.0f, 0.75f)}},
    {5000.0f, 2.2f, {std::pow(10.0f, 0.3f), std::pow(10.0f, 0.45f)}},
    {11800.0f, 1.2f, {std::pow(10.0f, -0.6f), std::pow(10.0f, -0.5f)}},
};

/** The block as updateMix reloads it: the wah's constants, the ring mask and delay,
    every coefficient 0. */
SFx092DspRamFx initialImage()
{
    SFx092DspRamFx w{};
    for (SFilterCoefficients& c : w.eq) c = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (SFilterCoefficients& c : w.speaker) c = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    w.wahSlopeS = 1150.0f / 32768.0f;
    w.wahSlopeA = -4127.0f / 32768.0f;
    w.wahBaseS = 31571.0f / 32768.0f;
    w.wahBaseA = -28434.0f / 32768.0f;
    // Four slots of one {s, a} pair each, so the ring takes 8 floats. setSampleRate later adapts
    // the delay to the rate.
    w.wahMask = 3;
    w.wahDelay = 1;
    return w;
}

float onOff(bool on)
{
    return on ? 1.0f : 0.0f;
}

} // namespace

CFx092Dsp::CFx092Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx092DspRamFx>(initialImage()))
{
    attachMemory();
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    // Bands 1 and 2 start from the native defaults of the table, with frequency and Q already run
    // through their curves. No filter is designed here; setSampleRate does that.
    bands[0] = {true, 4.0f, 1.0f, 12.0f};
    bands[1] = {false, curveHz300(28.0f), eqQCurve(5.0f), 3.0f};
    bands[2] = {false, curveHz500(37.0f), eqQCurve(35.0f), -13.0f};
}

CFx092Dsp::~CFx092Dsp()
{
    work.reset();
}

void CFx092Dsp::attachMemory()
{
    SFx092DspRamFx& w = *work;
    // The three pointers are set or nulled together, which is why clearState and process test
    // wahRing alone.
    const bool attached = delayMemory != nullptr;
    w.wahRing = attached ? delayMemory + kWahRingOffset : nullptr;
    w.phaseInputs = attached ? delayMemory + kPhaseInputOffset : nullptr;
    w.phaseOutputs = attached ? delayMemory + kPhaseOutputOffset : nullptr;
}

float CFx092Dsp::getDefaultParam(std::size_t index)
{
    // The sweep follows source 10 by the class's own table.
    if (index == 20) return indexToNormalized(10, 32, 0);
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx092Dsp::updateWahSwitch(std::size_t sampleOffset)
{
    // With the source off the Wah parameter decides; in momentary mode the wah is on while the
    // route value is at least 0.5; otherwise each rise through 0.5 toggles it. Starting from off,
    // the values 0, 0.7, 0.9, 0.2, 0.8 give off, on, on, on, off.
    const float e = getRouteModValue(0);
    float state;
    if (getRouteSource(0) == kSourceOff)
        state = wah;
    else if (momentary)
        state = onOff(e >= 0.5f);
    else
    {
        state = lastWahState;
        if (lastRouteValue < 0.5f && e >= 0.5f) state = onOff(state == 0.0f);
    }
    pushAuxTarget(sampleOffset, kAuxWah, state);
    // Both are kept in every mode. A repeated call with an unchanged value is no new edge, and
    // entering toggle mode with the pedal held down does not flip the state.
    lastWahState = state;
    lastRouteValue = e;
}

void CFx092Dsp::updatePedal(std::size_t sampleOffset)
{
    // A route without a source acts as a fully pressed pedal.
    const float p = getRouteSource(1) == kSourceOff ? 1.0f : getRouteModValue(1);
    const float r = sweepRange;
    // With r in -1..1 the target stays in 0..1. A positive range rises from 0 to r, quickly at
    // first: p = 0.5 and r = 1 give 0.75. A negative range falls from 1 to 1 + r, slowly at first:
    // p = 0.5 and r = -1 also give 0.75. A range of 0 parks the wah at 1.
    pushAuxTarget(sampleOffset, kAuxPedal, r > 0.0f ? (2.0f * p - p * p) * r : p * p * r + 1.0f);
}

void CFx092Dsp::updateOutputLevel(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(2), -50.0f, 50.0f);
    // Output Level alone reaches 50 * 0.01 = 0.5; a route at full positive amount can add the
    // other half.
    pushAuxTarget(sampleOffset, kAuxLevel,
                  std::clamp((outputLevel + amount * getRouteModValue(2)) * 0.01f, 0.0f, 1.0f));
}

void CFx092Dsp::updateDrive(std::size_t sampleOffset)
{
    // drive is already divided by 120, so the default 40 gives 85.3, or 1365.3 with the sixteen
    // times larger gain.
    pushParamWrite(sampleOffset, &work->driveGain, (hyperGain ? 4096.0f : 256.0f) * drive);
}

void CFx092Dsp::updateLowCut(std::size_t sampleOffset)
{
    // This is the feedback term of the low cut in process, with the pole at its negative. A
    // setting of 5 puts the pole at 0.988, a corner near 90 Hz at 48 kHz. The floor of 0.234 keeps
    // the pole just short of 1 when the setting is 0.
    pushParamWrite(sampleOffset, &work->lowCut, (std::max(preLowCut, 0.234f) * 767.0f / 10.0f - 32767.0f) / 32767.0f);
}

void CFx092Dsp::updateEqBand(int band, std::size_t sampleOffset)
{
    pushCoefficients(*this, sampleOffset, work->eq[band], designOverdriveEqBand(bands[band], sampleRate));
}

void CFx092Dsp::updateSpeakerFilters()
{
    OverdriveSpeakerDesign design;
    designOverdriveSpeaker(kSpeaker, sampleRate, design);
    // The first two sections have the same gains in both modes, so the design for mode 0 serves
    // both. The other two are kept once per mode.
    work->speaker[0] = design[0][0];
    work->speaker[1] = design[0][1];
    for (int mode = 0; mode < 2; ++mode)
    {
        speakerModeSets[mode][0] = design[mode][2];
        speakerModeSets[mode][1] = design[mode][3];
    }
}

void CFx092Dsp::loadSpeakerModeSet()
{
    // Copies sections designed earlier, so a mode change costs no filter design.
    // updateSpeakerFilters must have run first for the current rate.
    work->speaker[2] = speakerModeSets[hyperGain ? 1 : 0][0];
    work->speaker[3] = speakerModeSets[hyperGain ? 1 : 0][1];
}

float CFx092Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    // The base class stores the value first, because the updates below read the route's source,
    // amount and value back from it.
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    if (index == 16 || index == 18) updateWahSwitch(sampleOffset);
    if (index == 22) updatePedal(sampleOffset);
    if (index >= 24 && index <= 26) updateOutputLevel(sampleOffset);
    return result;
}

float CFx092Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    const bool on = normalizedToBool(x);
    switch (index)
    {
    case kParamWah:
        wah = static_cast<float>(normalizedToIndex(x, 2, 0));
        updateWahSwitch(sampleOffset);
        // Switches return the value they settled on, 0 or 1, while continuous parameters return x
        // unchanged.
        return wah;
    case kParamWahSwitch:
        momentary = on;
        updateWahSwitch(sampleOffset);
        return onOff(on);
    case kParamSweepRange:
        // Takes effect at the next pedal value.
        sweepRange = v / 10.0f;
        return x;
    case kParamDriveMode:
        // Set before the next two calls, which both read it to choose the speaker sections and the
        // drive gain.
        hyperGain = on;
        loadSpeakerModeSet();
        updateDrive(sampleOffset);
        pushParamWrite(sampleOffset, &work->modeGain, (hyperGain ? 11796.0f : 7372.0f) / 32768.0f);
        return onOff(on);
    case kParamDrive:
        drive = v / 120.0f;
        updateDrive(sampleOffset);
        return x;
    case kParamPreLowCut:
        preLowCut = v;
        updateLowCut(sampleOffset);
        return x;
    case kParamOutputLevel:
        outputLevel = v;
        // Comes before updateOutputLevel, which adds the route's contribution to the new level.
        resetRouteValue(2);
        updateOutputLevel(sampleOffset);
        return x;
    case kParamDirectMix:
        pushParamWrite(sampleOffset, &work->directMix, v / 50.0f);
        return x;
    case kParamSpeaker:
        pushParamWriteInt(sampleOffset, &work->speakerOn, on ? -1 : 0);
        return onOff(on);
    default:
        break;
    }
    // The remaining indices are the eight equaliser parameters, numbered from 0 here; the call
    // returns the band to redesign. For Low Cutoff the last argument maps 0..49 to 20..1000 Hz, so
    // 4 becomes 100 Hz.
    updateEqBand(setOverdriveEqParam(bands, index - kParamLowCutoff, v, 20.0f + 20.0f * v), sampleOffset);
    return x;
}

void CFx092Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateSpeakerFilters();
    // The drive mode's own sections follow the rate too.
    loadSpeakerModeSet();
    SFx092DspRamFx& w = *work;
    const float a = 48000.0f / fs;
    for (int k = 0; k < 8; ++k)
    {
        // Writing k and 15 - k together makes the sets symmetric, so phase 3 uses the taps of
        // phase 0 in reverse and phase 2 those of phase 1.
        w.interpolationTaps[k] = w.interpolationTaps[15 - k] = a * kInterpolationHalf[k];
        w.decimationTaps[k] = w.decimationTaps[15 - k] = a * kDecimationHalf[k];
    }
    updateLowCut(0);
    updateWahSwitch(0);
    updatePedal(0);
    updateOutputLevel(0);
    for (int b = 0; b < 3; ++b) updateEqBand(b, 0);
    // Keeps the loop delay of the wah near one sample at 48 kHz in time: 2 samples at 96 kHz, 4 at
    // 192 kHz. Four is the most the ring can hold.
    w.wahDelay = fs < 72000.0f ? 1 : (fs < 120000.0f ? 2 : (fs < 168000.0f ? 3 : 4));
}

void CFx092Dsp::clearState()
{
    SFx092DspRamFx& w = *work;
    if (w.wahRing != nullptr)
    {
        zeroFloats(w.wahRing, 8);
        // Three past values for each of the four phases, on both the input and the clipped side.
        zeroFloats(w.phaseInputs, 3 * kPhases);
        zeroFloats(w.phaseOutputs, 3 * kPhases);
    }
    std::fill(std::begin(w.eqH1), std::end(w.eqH1), 0.0f);
    std::fill(std::begin(w.eqH2), std::end(w.eqH2), 0.0f);
    for (SBiquadHistory& h : w.speakerHistory) h = {};
    w.lowCutInput = w.lowCutOutput = 0.0f;
}

void CFx092Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx092Dsp::updateMix()
{
    CFxDsp::updateMix();
    // The position survives the reload. Any value is valid because it is masked on use and the
    // ring is zeroed below.
    const uint32_t position = work->wahPosition;
    *work = initialImage();
    work->wahPosition = position;
    // The fresh image holds null pointers, so this must come before clearState, which would
    // otherwise skip the ring and phase histories.
    attachMemory();
    CFxDsp::reset();
    clearState();
}

void CFx092Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx092DspRamFx& w = *work;
    if (w.wahRing == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& f, float wet[2])
             {
                 const float on = stepAuxValue(kAuxWah);
                 const float p = stepAuxValue(kAuxPedal);
                 const float level = stepAuxValue(kAuxLevel);

                 const float x = f.effectInput[0];
                 // A one-zero, one-pole high-pass: the difference of inputs removes DC, and the
                 // negative lowCut feeds the last output back.
                 const float m = x - w.lowCutInput - w.lowCut * w.lowCutOutput;
                 w.lowCutInput = x;
                 w.lowCutOutput = m;

                 // The wah: two cross-coupled sections through a ring of {s, a} pairs.
                 const float cA = p * w.wahSlopeA + w.wahBaseA;
                 // From p = 0 to p = 1, cS goes from 0.963 to 0.999 and cA from -0.868 to -0.994,
                 // so both stay below 1 in magnitude.
                 const float cS = p * w.wahSlopeS + w.wahBaseS;
                 float* const ring = w.wahRing;
                 const uint32_t iw = w.wahPosition & w.wahMask;
                 // The position counts down, so the pair written d samples ago lies d slots ahead.
                 // A delay of 4 wraps to the slot about to be written, which works because the
                 // read comes before the write.
                 const uint32_t ir = (w.wahPosition + w.wahDelay) & w.wahMask;
                 const float sRead = ring[2 * ir], aRead = ring[2 * ir + 1];
                 const float a = cA * (m - sRead) + m;
                 const float s = cS * (a + sRead) - aRead;
                 ring[2 * iw] = s;
                 ring[2 * iw + 1] = a;
                 --w.wahPosition;
                 // The ramp crossfades between the plain and the wah signal, so switching does not
                 // click. Halfway, u is 0.125 m + 2 s.
                 const float u = 0.25f * m * (1.0f - on) + 4.0f * s * on;

                 // The drive: four interpolated phases, each clipped, decimated again.
                 float sum = 0.0f;
                 for (int k = 0; k < kPhases; ++k)
                 {
                     const float* U = w.interpolationTaps + 4 * k;
                     const float* D = w.decimationTaps + 4 * k;
                     float* hu = w.phaseInputs + 3 * k;
                     float* hy = w.phaseOutputs + 3 * k;
                     // The newest input and three older ones give one interpolated point, which is
                     // amplified and then clipped. The clipped points go through the decimation
                     // taps in the same way, and the four phases add up to one output sample.
                     const float y = clip((U[0] * u + U[1] * hu[0] + U[2] * hu[1] + U[3] * hu[2]) * w.driveGain);
                     sum += D[0] * y + D[1] * hy[0] + D[2] * hy[1] + D[3] * hy[2];
                     // The histories shift after both sums have used them, oldest entry first.
                     hu[2] = hu[1];
                     hu[1] = hu[0];
                     hu[0] = u;
                     hy[2] = hy[1];
                     hy[1] = hy[0];
                     hy[0] = y;
                 }
                 const float sh = sum * w.modeGain;
                 const float bend = 1.0f - std::fabs(sh);
                 // A soft curve that folds back: sh = 0.2 gives 0.128, the peak of 0.148 comes at
                 // 1/3, and 0.5 gives only 0.125.
                 float e = clip(sh * bend * bend) * level;

                 // The equaliser: each section's outputs are the next one's inputs,
                 // and the last one keeps its own in the fourth pair.
                 for (int k = 0; k < 3; ++k)
                 {
                     const SFilterCoefficients& c = w.eq[k];
                     // At this point pair k + 1 still holds this section's own last two outputs,
                     // because it is shifted only in the next pass. Running the sections in
                     // another order would break this. The a terms are added, so the coefficients
                     // carry their own sign.
                     const float y = clip(c.b0 * e + c.b1 * w.eqH1[k] + c.b2 * w.eqH2[k] + c.a1 * w.eqH1[k + 1] +
                                          c.a2 * w.eqH2[k + 1]);
                     w.eqH2[k] = w.eqH1[k];
                     w.eqH1[k] = e;
                     e = y;
                 }
                 w.eqH2[3] = w.eqH1[3];
                 w.eqH1[3] = e;
                 // The direct part is u, taken before the drive. With the wah off, the 4 here
                 // cancels the 0.25 above, so a full Direct Mix adds m at its original level.
                 const float g = (u * w.directMix + e) * 4.0f;

                 // The speaker runs whether or not its output is used.
                 float speaker = g * kSpeakerInputGain;
                 // Keeping the histories current means switching the speaker on continues from the
                 // present signal, not from stale state.
                 for (int k = 0; k < kOverdriveSpeakerSections; ++k)
                     speaker = runBiquadClipped(w.speaker[k], w.speakerHistory[k], speaker);
                 wet[0] = wet[1] = w.speakerOn != 0 ? 4.0f * speaker : g;
             });
}

} // namespace zorv::vortan::effect
