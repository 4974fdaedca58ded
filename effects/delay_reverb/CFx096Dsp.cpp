/*
 * Builds a rotating-speaker sound in stereo from the first effect input. Each sample passes an
 * overdrive with a peaking filter, then splits into a horn path and a rotor path, whose short
 * delay rings are read at moving positions and whose gains swing with the same phases. Parameter
 * and route handlers turn settings into coefficients and mostly queue them with a sample offset,
 * while process only reads them from the shared work block. Three switches hold the overdrive,
 * stop and speed states, which both parameters and routes can change. Resets and mix updates end
 * in restartSwitches, which realigns the sound with those states and empties the histories.
 */
#include "effects/delay_reverb/CFx096Dsp.h"

#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},      // 32 "Overdrive"
    {0.0f, 1.0f, 0.0f},      // 33 "Overdrive: Sw": "Toggle", "Moment"
    {0.0f, 100.0f, 30.0f},   // 34 "Overdrive Gain"
    {0.0f, 100.0f, 30.0f},   // 35 "Overdrive Level"
    {0.0f, 15.0f, 5.0f},     // 36 "Overdrive Tone"
    {0.0f, 1.0f, 1.0f},      // 37 "Speaker Simulator"
    {0.0f, 1.0f, 0.0f},      // 38 "Mode Switch": "Rotate", "Stop"
    {0.0f, 1.0f, 1.0f},      // 39 "Mode Switch: Sw"
    {0.0f, 1.0f, 0.0f},      // 40 "Speed Switch": "Slow", "Fast"
    {0.0f, 1.0f, 0.0f},      // 41 "Speed Switch: Sw"
    {0.0f, 100.0f, 52.0f},   // 42 "Horn Acceleration"
    {49.0f, 200.0f, 100.0f}, // 43 "Horn Ratio"
    {0.0f, 100.0f, 50.0f},   // 44 "Rotor Acceleration"
    {49.0f, 200.0f, 100.0f}, // 45 "Rotor Ratio"
    {0.0f, 100.0f, 50.0f},   // 46 "Horn/Rotor Balance"
    {0.0f, 100.0f, 50.0f},   // 47 "Mic Distance"
    {0.0f, 100.0f, 50.0f},   // 48 "Mic Spread"
};
constexpr FxOwnParams kOwn = ownParams(kRanges);

constexpr float kHeadroom = 3.2768f;
constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, false, true, FrameCrossFade::WithInput};

constexpr float kOverdriveSmoothing = 0.99609375f; // 255 / 256 per sample
// In 1/256 sample: 8960 stands for 35 samples and 14336 for 56. Multiplied by a sine of amplitude
// 0.5, they swing the horn taps by up to 17.5 or 28 samples.
constexpr float kFastDepth = 8960.0f, kSlowDepth = 14336.0f;
// One-pole step per sample, a time constant of 32768 samples, so the depth takes about 0.7 s at 48
// kHz to cover most of a change.
constexpr float kDepthStep = 1.0f / 32768.0f;
// Must exceed half the largest depth: 56 - 28 leaves the nearest horn read 28 samples behind the
// write, and the farthest is at 84.
constexpr float kTapCentre = 56.0f;
constexpr float kHornGainScale = 1.000030517578125f;
// The two add up to 1, which gives the low-pass unity gain at DC; change them together.
constexpr float kLowPassIn = 0.1015625f, kLowPassKeep = 0.8984375f;

/** The parabolic sine of a phase -1..1, amplitude 0.5. */
float halfSine(float p)
{
    // The sign is inverted: p = 0.5 gives -0.5 and p = -0.5 gives 0.5, with zeros at 0 and at both
    // ends, so the wrap makes no jump.
    return 2.0f * (std::fabs(p) - 1.0f) * p;
}

/** A phase stepped by d and wrapped back into -1..1. */
float advancePhase(float p, float d)
{
    // Wraps once and only at the top, so d must lie in 0..2: 0.9 stepped by 0.3 becomes 1.2, then
    // -0.8.
    p += d;
    return p > 1.0f ? p - 2.0f : p;
}

} // namespace

SFx096DspRamFx::SFx096DspRamFx()
    : hornSimulator(std::make_shared<CFx096SpeakerSimulator>(CFx096SpeakerSimulator::hornOff(),
                                                             CFx096SpeakerSimulator::hornOn())),
      rotorSimulator(std::make_shared<CFx096SpeakerSimulator>(CFx096SpeakerSimulator::rotorOff(),
                                                              CFx096SpeakerSimulator::rotorOn()))
{
    clear();
}

// Clears signal histories and the speed glides, so the speeds rise again from zero. Phases,
// Doppler depth and parameter values are kept.
void SFx096DspRamFx::clear()
{
    toneState = {};
    hornLowPassI = hornLowPassH = 0.0f;
    for (auto& part : stage) std::fill(std::begin(part), std::end(part), 0.0f);
    hornSimulator->clear();
    rotorSimulator->clear();
}

CFx096Dsp::CFx096Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity)
{
    // The rings lie back to back, so the slot memory must hold two lengths of kRingLength.
    hornRing.attach(slotDelayMemory, 0, kRingLength);
    rotorRing.attach(slotDelayMemory, kRingLength, kRingLength);
    work = std::make_unique<SFx096DspRamFx>();
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    registerSmoother(&overdriveTarget, &overdriveAmount, kOverdriveSmoothing);
    setMixLaw(true);
}

CFx096Dsp::~CFx096Dsp()
{
    work.reset();
}

float CFx096Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

// Recomputes everything from the stored switches and accelerations, so a caller stores its change
// first. The targets written here also replace any that route 3 set by hand.
void CFx096Dsp::updateRotorSpeeds(std::size_t sampleOffset)
{
    SFx096DspRamFx& w = *work;
    const RotarySpeeds s =
        rotarySpeeds(mode.state, speed.state, acceleration[kRotaryHorn], acceleration[kRotaryRotor]);
    // Stop and fast both take the shallower depth; only slow rotation uses the deeper one.
    pushParamWrite(sampleOffset, &w.depthTarget, mode.state || speed.state ? kFastDepth : kSlowDepth);
    for (int part = 0; part < 2; ++part)
    {
        pushParamWrite(sampleOffset, &w.target[part], s.target[part]);
        pushParamWrite(sampleOffset, &w.rate[part], s.rate[part]);
    }
}

void CFx096Dsp::updateTone(float db, std::size_t sampleOffset)
{
    // A boost of db at 2 kHz with a Q of 1.5, from the rate of the moment.
    const float w = kTwoPi * 2000.0f / sampleRate;
    // w / 3 is w / (2Q) for a Q of 1.5; at 48 kHz w is 0.262 and t about 0.087. The tangent is
    // computed only up to a quarter of the rate, and a constant takes over beyond that.
    const float t = w <= 1.5707964f ? std::tan(w / 3.0f) : 76.390007f;
    SFilterCoefficients c;
    designPeakingFromTan(std::pow(10.0f, db / 20.0f), t, w, c);
    pushCoefficients(*this, sampleOffset, work->tone, c);
}

float CFx096Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    const bool on = normalizedToBool(x);
    SFx096DspRamFx& w = *work;
    switch (index)
    {
    case kParamOverdrive:
        overdrive.setParam(on);
        pushParamWrite(sampleOffset, &overdriveTarget, on ? 1.0f : 0.0f);
        break;
    case kParamOverdriveSwitch:
        overdrive.moment = on;
        break;
    case kParamOverdriveGain:
        // Square law, scaled down by 256 / 64 here and up by 256 in process: 30 gives 0.0225, a
        // gain of 5.76, and 100 gives a gain of 64.
        pushParamWrite(sampleOffset, &w.drive, 0.25f * v * v / 10000.0f);
        break;
    case kParamOverdriveLevel:
        pushParamWrite(sampleOffset, &w.level, v * v / 10000.0f);
        break;
    case kParamOverdriveTone:
        updateTone(v, sampleOffset);
        break;
    case kParamSpeakerSimulator:
        w.hornSimulator->setOn(v != 0.0f);
        w.rotorSimulator->setOn(v != 0.0f);
        // Drops the filter histories, so that what one setting left behind does not ring on
        // through the other.
        w.hornSimulator->clear();
        w.rotorSimulator->clear();
        pushParamWrite(sampleOffset, &w.simulatorOn, v);
        break;
    case kParamMode:
        mode.setParam(on);
        updateRotorSpeeds(sampleOffset);
        break;
    case kParamModeSwitch:
        mode.moment = on;
        break;
    case kParamSpeed:
        speed.setParam(on);
        updateRotorSpeeds(sampleOffset);
        break;
    case kParamSpeedSwitch:
        speed.moment = on;
        break;
    case kParamHornAcceleration:
    case kParamRotorAcceleration:
        acceleration[index == kParamHornAcceleration ? kRotaryHorn : kRotaryRotor] = v;
        updateRotorSpeeds(sampleOffset);
        break;
    case kParamHornRatio:
    case kParamRotorRatio:
    {
        // 49 is "Stop": the phase holds where it is.
        const int part = index == kParamHornRatio ? kRotaryHorn : kRotaryRotor;
        pushParamWrite(sampleOffset, &w.ratio[part], rotaryRatioFactor(part, v));
        break;
    }
    case kParamBalance:
    {
        const RotaryBalance b = rotaryBalance(v);
        pushParamWrite(sampleOffset, &w.balance[kRotaryHorn], b.horn);
        pushParamWrite(sampleOffset, &w.balance[kRotaryRotor], b.rotor);
        break;
    }
    case kParamMicDistance:
    {
        // Halved because process forms 1 - f + 2fe with e in -0.5..0.5. A depth of 0.6 gives f =
        // 0.3 and a gain between 0.4 and 1, so the peak stays at 1 at any distance.
        const float f = rotaryHornMicDepth(v) * 0.5f;
        const float g = rotaryRotorMicDepth(v);
        pushParamWrite(sampleOffset, &w.micF, f);
        pushParamWrite(sampleOffset, &w.micFComplement, 1.0f - f);
        pushParamWrite(sampleOffset, &w.micG, g);
        pushParamWrite(sampleOffset, &w.micGComplement, 1.0f - g);
        // Runs from about -0.49 at distance 0 to 0 at 100. Being negative, it turns the rotor's
        // negative half-wave into a smaller positive bump.
        pushParamWrite(sampleOffset, &w.micNegative, (v * 16127.0f / 100.0f - 16127.0f) / 32768.0f);
        break;
    }
    default: // kParamMicSpread
    {
        const RotarySpreadGains g = rotarySpreadGains(v);
        // A full turn is 2 in phase, so 50 sets the second microphone 90 degrees ahead and 100
        // sets it opposite.
        pushParamWrite(sampleOffset, &w.spreadPhase, v / 100.0f);
        pushParamWrite(sampleOffset, &w.spreadD1, g.direct);
        pushParamWrite(sampleOffset, &w.spreadF1, g.crossed);
        pushParamWrite(sampleOffset, &w.spreadF2, g.crossed);
        pushParamWrite(sampleOffset, &w.spreadD2, g.direct);
        break;
    }
    }
    return x;
}

void CFx096Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 3)
    {
        // Manual control replaces only the two target speeds; the glide rates and the Doppler
        // depth stay as the switches last set them.
        float target[2];
        manualRotarySpeeds(getRouteModValue(3), target);
        pushParamWrite(sampleOffset, &work->target[kRotaryHorn], target[kRotaryHorn]);
        pushParamWrite(sampleOffset, &work->target[kRotaryRotor], target[kRotaryRotor]);
        return;
    }
    // Routes 0, 1 and 2 press the overdrive, mode and speed switches; the new state must be in
    // place before the writes below read it.
    RotarySwitch& s = route == 0 ? overdrive : (route == 1 ? mode : speed);
    s.trigger(rotarySwitchPressed(*this, route));
    if (route == 0)
        pushParamWrite(sampleOffset, &overdriveTarget, overdrive.state ? 1.0f : 0.0f);
    else
        updateRotorSpeeds(sampleOffset);
}

void CFx096Dsp::restartSwitches()
{
    overdrive.restart();
    mode.restart();
    speed.restart();
    // The sound follows the switches as they are now, not as a source had left them.
    overdriveTarget = overdriveAmount = overdrive.state ? 1.0f : 0.0f;
    // Needs the restarted switch states, so it follows the three restart calls.
    updateRotorSpeeds(0);
    hornRing.clear();
    rotorRing.clear();
    work->clear();
}

void CFx096Dsp::reset()
{
    CFxDsp::reset();
    restartSwitches();
}

// A mix update also restarts the effect: rings and filter histories are emptied, so no tail
// survives it.
void CFx096Dsp::updateMix()
{
    CFxDsp::updateMix();
    CFxDsp::reset();
    restartSwitches();
}

void CFx096Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    if (hornRing.data == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    SFx096DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& f, float wet[2])
             {
                 const float x = f.effectInput[0];

                 // The overdrive: an inverting soft clip, its level and the presence boost.
                 const float l = clip(x * w.drive * 256.0f);
                 // Parabola with slope 2 at zero that flattens at full scale: 0.5 becomes -0.75, 1
                 // becomes -1 and -0.5 becomes 0.75.
                 const float shaped = (l * l - 2.0f * std::fabs(l)) * (l > 0.0f ? 1.0f : -1.0f);
                 const float u = clip(shaped) * w.level;
                 const SFilterCoefficients& t = w.tone;
                 SBiquadHistory& th = w.toneState;
                 // The feedback terms are added, so a1 and a2 must be stored with the sign already
                 // turned. The older history values are shifted before the newer ones are
                 // overwritten.
                 const float y = t.b0 * u + t.b1 * th.x1 + t.b2 * th.x2 + t.a1 * th.y1 + t.a2 * th.y2;
                 th.x2 = th.x1;
                 th.x1 = u;
                 th.y2 = th.y1;
                 th.y1 = y;
                 const float od = overdriveAmount;
                 const float a = (1.0f - od) * x + od * y;

                 // The speeds, each through three glide stages, and the Doppler depth.
                 float speedNow[2];
                 for (int part = 0; part < 2; ++part)
                 {
                     // Each stage feeds on the one just updated, so a speed change starts gently
                     // instead of with a kink. k must stay within 0..1 for the glide to settle.
                     const float k = w.rate[part] / 256.0f;
                     float* st = w.stage[part];
                     st[0] = (1.0f - k) * st[0] + k * w.target[part];
                     st[1] = (1.0f - k) * st[1] + k * st[0];
                     st[2] = (1.0f - k) * st[2] + k * st[1];
                     speedNow[part] = st[2];
                 }
                 w.depth = w.depthTarget * kDepthStep + w.depthPrevious - w.depthPrevious * kDepthStep;
                 w.depthPrevious = w.depth;
                 // Drops the fraction to whole samples: 10000 >> 8 is 39. The targets stay well
                 // inside the int16_t range.
                 const float depth = static_cast<float>(static_cast<int16_t>(std::trunc(w.depth)) >> 8);

                 // The horn: two microphones at two angles of it.
                 w.phase[kRotaryHorn] = advancePhase(w.phase[kRotaryHorn], w.ratio[kRotaryHorn] / 256.0f * speedNow[0]);
                 const float hornA = w.phase[kRotaryHorn];
                 const float e = halfSine(hornA);
                 const float d = halfSine(advancePhase(hornA, w.spreadPhase));
                 const float gJ = 2.0f * w.micF * e + w.micFComplement;
                 const float gK = 2.0f * w.micF * d + w.micFComplement;
                 // Moves against gJ: about 0 at e = 0.5, where gJ peaks, and about 1 at e = -0.5,
                 // so the filtered tap takes over as the direct one fades.
                 const float gI = 0.5f - kHornGainScale * e;
                 const float gH = 0.5f - kHornGainScale * d;

                 // The rotor: one turning source, louder on the near half.
                 w.phase[kRotaryRotor] =
                     advancePhase(w.phase[kRotaryRotor], w.ratio[kRotaryRotor] / 256.0f * speedNow[1]);
                 const float rotorB = w.phase[kRotaryRotor];
                 const float m = 2.0f * halfSine(rotorB);
                 const float facing = m >= 0.0f ? m : m * w.micNegative;
                 // facing lies in 0..1, so the gain moves between 1 - micG and 1.
                 const float rotorAm = facing * w.micG + w.micGComplement;

                 const bool simulated = w.simulatorOn == 1.0f;
                 CFx096SpeakerSimulator& horn = *w.hornSimulator;
                 CFx096SpeakerSimulator& rotor = *w.rotorSimulator;
                 // The horn is driven at about 0.2 with the simulator and 0.25 without, and the
                 // output gain is chosen by the same flag.
                 hornRing.write(horn.process(a * (simulated ? 1638.0f : 2066.0f) / 8192.0f) *
                                horn.outputGain(simulated));
                 // The taps move in opposite directions: at depth 56 and e = 0.5 they read 28 and
                 // 84 samples back, so the pitch rises on one side while it falls on the other.
                 const float tapJ = hornRing.read(kTapCentre - depth * e);
                 const float tapK = hornRing.read(kTapCentre + depth * e);
                 w.hornLowPassI = kLowPassIn * hornRing.read(kTapCentre - depth * d) + kLowPassKeep * w.hornLowPassI;
                 w.hornLowPassH = kLowPassIn * hornRing.read(kTapCentre + depth * d) + kLowPassKeep * w.hornLowPassH;
                 const float rotorY = rotor.process(a * 1033.0f / 8192.0f) * rotor.outputGain(simulated) * rotorAm;
                 // The level swing is already in the sample, so the delayed tap carries it too.
                 rotorRing.write(rotorY);
                 // m spans -1..1, so the delay swings between 36 and 108 samples, independent of
                 // the speed switches.
                 const float tapR = rotorRing.read(36.0f * m + 72.0f);

                 const float hornL = tapJ * gJ + w.hornLowPassI * gI;
                 const float hornR = tapK * gK + w.hornLowPassH * gH;
                 // Left takes the undelayed rotor directly and the moving tap crossed, right the
                 // reverse; equal gains would make both sides the same.
                 const float rotorL = tapR * w.spreadF2 + rotorY * w.spreadD1;
                 const float rotorR = tapR * w.spreadD2 + rotorY * w.spreadF1;
                 wet[0] = hornL * w.balance[kRotaryHorn] + rotorL * w.balance[kRotaryRotor];
                 wet[1] = hornR * w.balance[kRotaryHorn] + rotorR * w.balance[kRotaryRotor];
             });
}

} // namespace zorv::vortan::effect
