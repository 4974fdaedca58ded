/*
 * Runs the left effect input through a low-cut, a wah resonator, a drive curve, three equaliser
 * bands and a speaker filter, and gives both channels the result. Parameter setters keep native
 * values in members, and small write methods derive the work block's values from them, so
 * setSampleRate and clearStates can repeat those writes. Wah fade, sweep and output level go
 * through the base class's aux values, which process steps once per frame. Route 0 switches the
 * wah, route 1 sweeps it and route 2 moves the output level.
 */
#include "effects/dynamics_mod/CFx006Dsp.h"

#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},       // 32 "Wah"
    {0.0f, 1.0f, 1.0f},       // 33 "Wah: Sw"
    {-10.0f, 10.0f, 10.0f},   // 34 "Wah Sweep Range"
    {0.0f, 1.0f, 0.0f},       // 35 "Drive Mode"
    {1.0f, 100.0f, 50.0f},    // 36 "Drive"
    {0.0f, 10.0f, 5.0f},      // 37 "Pre Low-cut"
    {0.0f, 50.0f, 10.0f},     // 38 "Output Level"
    {20.0f, 1000.0f, 100.0f}, // 39 "Low Cutoff [Hz]"
    {-18.0f, 18.0f, 12.0f},   // 40 "Low Cutoff: Gain [dB]"
    {1.0f, 63.0f, 28.0f},     // 41 "Mid1 Cutoff [Hz]"
    {0.0f, 60.0f, 5.0f},      // 42 "Mid1: Q"
    {-18.0f, 18.0f, 3.0f},    // 43 "Mid1: Gain [dB]"
    {0.0f, 55.0f, 37.0f},     // 44 "Mid2 Cutoff [Hz]"
    {0.0f, 60.0f, 35.0f},     // 45 "Mid2: Q"
    {-18.0f, 18.0f, -13.0f},  // 46 "Mid2: Gain [dB]"
    {0.0f, 50.0f, 0.0f},      // 47 "Direct Mix"
    {0.0f, 1.0f, 1.0f},       // 48 "Speaker Simulation"
};

constexpr FxOwnParams kOwn = ownParams(kRanges);

constexpr FrameConstants kFrame{3.0f, 1.0f / 3.0f, false, true, FrameCrossFade::WithInput};

constexpr float kAlmostOne = 0.9999695f;
constexpr int kAuxWah = 0, kAuxSweep = 1, kAuxLevel = 2;

/** The speaker sections; the last two differ between overdrive and hi-gain. */
const OverdriveSpeakerSection kSpeaker[kSpeakerSections] = {
    {2000.0f, 3.2f, {std::pow(10.0f, -0.35f), std::pow(10.0f, -0.35f)}},
    {3200.0f, 3.9f, {std::pow(10.0f, 0.6f), std::pow(10.0f, 0.6f)}},
    {5000.0f, 2.2f, {std::pow(10.0f, 0.3f), std::pow(10.0f, 0.45f)}},
    {11800.0f, 1.2f, {std::pow(10.0f, -0.6f), std::pow(10.0f, -0.5f)}},
};

} // namespace

CFx006Dsp::CFx006Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx006DspRamFx>())
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    // The same values as the defaults in kRanges, so setSampleRate can design the bands before any
    // parameter has arrived. The two tables have to be changed together.
    bands[0] = {true, 100.0f, 1.0f, 12.0f};
    bands[1] = {false, curveHz300(28.0f), eqQCurve(5.0f), 3.0f};
    bands[2] = {false, curveHz500(37.0f), eqQCurve(35.0f), -13.0f};
}

CFx006Dsp::~CFx006Dsp()
{
    work.reset();
}

float CFx006Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

float CFx006Dsp::getRouteNeutralValue(std::size_t route)
{
    // The sweep rests at its top.
    return route == 1 ? 1.0f : CFxDsp::getRouteNeutralValue(route);
}

void CFx006Dsp::writeWahFade(std::size_t sampleOffset)
{
    pushAuxTarget(sampleOffset, kAuxWah, wahOn ? 1.0f : 0.0f);
}

// Turns the source value into a resonator position. A positive range rises from 0 and a negative
// one falls from 1: a source of 0.5 gives 0.75 for both +1 and -1, while a source of 1 gives the
// top for +1 and 0 for -1. Negative sources count as 0.
void CFx006Dsp::writeSweep(float m, std::size_t sampleOffset)
{
    const float b = std::max(m, 0.0f);
    const float c = sweepRange;
    const float position = std::clamp(c >= 0.0f ? (2.0f * b - b * b) * c : b * b * c + 1.0f, 0.0f, kAlmostOne);
    SFxDspRam& r = getRam();
    // Uses the slot's coefficient as it is at the time of the call, so a later change of that
    // coefficient needs this write again.
    pushParamWrite(sampleOffset, &r.auxStep[kAuxSweep], position * (kAlmostOne - r.auxCoeff[kAuxSweep]));
}

void CFx006Dsp::writeOutputLevel(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(2), -50.0f, 50.0f);
    // Base and modulation add up in percent before the clamp: a base of 10 with an amount of 25
    // and a source value of 1 gives 0.35.
    pushAuxTarget(sampleOffset, kAuxLevel, std::clamp((levelBase + amount * getRouteModValue(2)) * 0.01f, 0.0f, 1.0f));
}

void CFx006Dsp::writeDrive(std::size_t sampleOffset)
{
    // Both values depend on the mode, so a mode change has to come through here too. At a drive of
    // 50 the gain is 512 in hi-gain and 128 in overdrive.
    pushParamWrite(sampleOffset, &work->driveGain, (hiGain ? 1024.0f : 256.0f) * driveAmount);
    pushParamWrite(sampleOffset, &work->shaperScale, (hiGain ? 11796.0f : 7372.0f) / 32767.0f);
}

void CFx006Dsp::writeLowCut(std::size_t sampleOffset)
{
    const float p = preLowCut * 0.1f;
    // This is the feedback term of the low-cut in process, and its negative is the filter's pole.
    // A setting of 10 puts the pole near 0.977, 5 near 0.988, and everything below 2.34 stays at
    // about 0.9945. A pole nearer to 1 cuts less bass.
    pushParamWrite(sampleOffset, &work->lowCut, (std::max(p, 0.234f) * 767.0f - 32767.0f) / 32767.0f);
}

void CFx006Dsp::writeBand(int band, std::size_t sampleOffset)
{
    pushCoefficients(*this, sampleOffset, work->eq[band], designOverdriveEqBand(bands[band], sampleRate));
}

// Both variants are designed in setSampleRate, so a mode change only copies the two sections that
// differ.
void CFx006Dsp::loadSpeakerSet()
{
    work->speaker[2] = speakerSets[hiGain ? 1 : 0][0];
    work->speaker[3] = speakerSets[hiGain ? 1 : 0][1];
}

float CFx006Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx006DspRamFx& w = *work;
    switch (index)
    {
    case kParamWah:
        // wahBase remembers the parameter while wahOn follows the source, so clearStates can
        // return to the parameter's state.
        wahBase = wahOn = normalizedToBool(x);
        writeWahFade(sampleOffset);
        return x;
    case kParamWahSwitch:
        momentary = normalizedToBool(x);
        return x;
    case kParamSweepRange:
        // Only stored here; the next writeSweep call applies it.
        sweepRange = v * 0.1f;
        return x;
    case kParamDriveMode:
        hiGain = normalizedToBool(x);
        loadSpeakerSet();
        writeDrive(sampleOffset);
        return hiGain ? 1.0f : 0.0f;
    case kParamDrive:
        driveAmount = v / 100.0f;
        writeDrive(sampleOffset);
        return x;
    case kParamPreLowCut:
        preLowCut = v;
        writeLowCut(sampleOffset);
        return x;
    case kParamOutputLevel:
        levelBase = v;
        // Reset first, as writeOutputLevel reads the route's value.
        resetRouteValue(2);
        writeOutputLevel(sampleOffset);
        return x;
    case kParamDirectMix:
        pushParamWrite(sampleOffset, &w.directMix, v / 50.0f);
        return x;
    case kParamSpeaker:
        pushParamWriteInt(sampleOffset, &w.speakerOn, normalizedToBool(x) ? 1 : 0);
        return normalizedToBool(x) ? 1.0f : 0.0f;
    default:
        break;
    }
    // Indices 39 to 46 become equaliser parameters 0 to 7, and the returned band is the only one
    // redesigned. The other indices have to be handled above.
    writeBand(setOverdriveEqParam(bands, index - kParamLowCutoff, v, v), sampleOffset);
    return x;
}

void CFx006Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    switch (route)
    {
    case 0:
    {
        // In momentary mode the wah follows the source. Otherwise each rise through 0.5 flips it:
        // 0.2, 0.7, 0.9, 0.1 flips once.
        const bool level = getRouteModValue(0) >= 0.5f;
        if (momentary)
            wahOn = level;
        else if (level && !lastLevel)
            wahOn = !wahOn;
        // Updated in both modes, so leaving momentary mode with the source held high does not
        // count as a new rise.
        lastLevel = level;
        writeWahFade(sampleOffset);
        break;
    }
    case 1:
        writeSweep(getRouteModValue(1), sampleOffset);
        break;
    case 2:
        writeOutputLevel(sampleOffset);
        break;
    default:
        break;
    }
}

void CFx006Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    OverdriveSpeakerDesign design;
    designOverdriveSpeaker(kSpeaker, fs, design);
    for (int s = 0; s < kSpeakerSections; ++s)
    {
        // The first two sections have equal gains for both modes in kSpeaker, so one design serves
        // both. If those gains ever differ, these sections need a second set as well.
        if (s < 2)
            work->speaker[s] = design[0][s];
        else
        {
            speakerSets[0][s - 2] = design[0][s];
            speakerSets[1][s - 2] = design[1][s];
        }
    }
    loadSpeakerSet();
    writeLowCut(0);
    writeWahFade(0);
    writeSweep(1.0f, 0);
    writeOutputLevel(0);
    for (int b = 0; b < 3; ++b) writeBand(b, 0);
}

void CFx006Dsp::clearStates()
{
    SFx006DspRamFx& w = *work;
    wahOn = wahBase;
    // A source that is still high after a reset counts as a new rise.
    lastLevel = false;
    writeWahFade(0);
    writeSweep(1.0f, 0);
    for (int k = 0; k < 3; ++k) w.eqHistory[k] = {};
    for (SBiquadHistory& h : w.speakerHistory) h = {};
    w.lowCutInput = w.lowCutOutput = w.driveInput = 0.0f;
}

void CFx006Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

void CFx006Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = SFx006DspRamFx{};
    // Sets the coefficients to zero explicitly, whatever the struct's own initialisers are. The
    // filters then need setSampleRate or a parameter write to be filled again.
    for (SFilterCoefficients& c : work->eq) c = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (SFilterCoefficients& c : work->speaker) c = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    CFxDsp::reset();
    // Comes after the block is blanked because it queues wah fade and sweep anew. It does not
    // restore drive, low-cut or direct mix.
    clearStates();
}

void CFx006Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx006DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& frame, float wet[2])
             {
                 const float u = frame.effectInput[0];
                 // Subtracting the previous input removes a constant offset, and the feedback term
                 // restores the higher frequencies.
                 const float y = u - w.lowCutInput - w.lowCut * w.lowCutOutput;
                 w.lowCutInput = u;
                 w.lowCutOutput = y;
                 const float fade = stepAuxValue(kAuxWah);
                 const float s = stepAuxValue(kAuxSweep);
                 const float level = stepAuxValue(kAuxLevel);
                 // a sets how long the resonator rings and r its pitch. At 48000 Hz the resonance
                 // lies near 2 kHz for s = 0 and near 0.4 kHz for s = 1, where it is also sharper.
                 // The product of the poles is -a, about 0.994 at s = 1, so s must not run far
                 // past 1 or the filter becomes unstable.
                 const float a = -0.8677633f - 0.12594989f * s;
                 const float r = 0.96349984f + 0.035096288f * s;
                 const float t = (1.0f + a) * y - a * w.wah0;
                 const float wah = r * t - w.wah1 + r * w.wah0;
                 w.wah0 = wah;
                 w.wah1 = t;
                 const float v = (1.0f - fade) * 0.25f * y + fade * wah;
                 // The curve works on the input stored by the previous frame, so this has to stay
                 // above the line that overwrites driveInput. The shape q * (1 - |q|)^2 peaks at
                 // |q| = 1/3 with about 0.148 and bends back down beyond it.
                 const float q = w.driveInput * w.shaperScale;
                 const float bend = 1.0f - std::fabs(q);
                 float e = bend * bend * q * level;
                 w.driveInput = clip(v * w.driveGain);
                 for (int k = 0; k < 3; ++k) e = runBiquadClipped(w.eq[k], w.eqHistory[k], e);
                 // The direct part is taken before the drive, so the output level and the
                 // equaliser do not affect it.
                 const float m = clip((v * w.directMix + e) * 4.0f);
                 // Lowers the signal to about a fifth before the clipped sections; with the factor
                 // of 4 at the end the path has a gain of 0.8 apart from the filters.
                 float speaker = m * 6553.0f / 32767.0f;
                 // Runs even with the speaker switched off, so the filter histories are up to date
                 // when it is switched on.
                 for (int k = 0; k < kSpeakerSections; ++k)
                     speaker = runBiquadClipped(w.speaker[k], w.speakerHistory[k], speaker);
                 wet[0] = wet[1] = w.speakerOn != 0 ? 4.0f * speaker : m;
             });
}

} // namespace zorv::vortan::effect
