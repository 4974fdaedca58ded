/*
 * Splits the summed input into two filtered bands, delays and levels each by a rotating phase, and
 * mixes them to stereo. Settings and route values become speed targets, depths and gains pushed
 * into the work block, which process reads for each sample. Speed changes reach the phases through
 * two smoothing stages, so a new target alters rotation gradually. The filters, delay lines and
 * phases carry state between blocks, and clearState resets them together.
 */
#include "effects/dynamics_mod/CFx040Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},      // 32 "Mode Switch"
    {0.0f, 1.0f, 1.0f},      // 33 "Mode Switch: Sw"
    {0.0f, 1.0f, 0.0f},      // 34 "Speed Switch"
    {0.0f, 1.0f, 0.0f},      // 35 "Speed Switch: Sw"
    {0.0f, 100.0f, 52.0f},   // 36 "Horn Acceleration"
    {49.0f, 200.0f, 100.0f}, // 37 "Horn Ratio"
    {0.0f, 100.0f, 50.0f},   // 38 "Rotor Acceleration"
    {49.0f, 200.0f, 100.0f}, // 39 "Rotor Ratio"
    {0.0f, 100.0f, 50.0f},   // 40 "Horn/Rotor Balance"
    {0.0f, 100.0f, 50.0f},   // 41 "Mic Distance"
    {0.0f, 100.0f, 50.0f},   // 42 "Mic Spread"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});
// The two lines lie back to back, so the slot memory must hold at least 512 floats.
constexpr std::size_t kLineLength = 256;
constexpr int kHorn = kRotaryHorn, kRotor = kRotaryRotor;

/** Horn: band-passes near 2.75 kHz and 0.9 kHz; rotor: a second-order section and a
    first-order low-pass near 0.54 kHz (at 48 kHz). */
const std::array<int16_t, 10>& hornCoefficients()
{
    static const std::array<int16_t, 10> c = {2172, 0, -2173, 14203, -7040, 1185, 0, -1186, 15872, -7795};
    return c;
}

const std::array<int16_t, 10>& rotorCoefficients()
{
    static const std::array<int16_t, 10> c = {6070, -12002, 6070, 15892, -7733, 456, 456, 0, 7636, 0};
    return c;
}

// Everything but the band gains starts at 0. updateMix loads this image; the constructor only
// zeroes the block, so the band gains are 0 until then.
SFx040DspRamFx initialImage()
{
    SFx040DspRamFx image{};
    image.bandGain[kHorn] = 1.462890625f;
    image.bandGain[kRotor] = 0.708740234375f;
    return image;
}

} // namespace

CFx040SpeakerSimulator::CFx040SpeakerSimulator(const std::array<int16_t, 10>& coefficients)
{
    // The factor allows coefficients beyond 1: 14203 becomes about 1.734. Feedback terms carry
    // their sign already, so process adds them all.
    for (std::size_t i = 0; i < 10; ++i) c[i] = static_cast<float>(coefficients[i]) * 4.0f / 32768.0f;
}

float CFx040SpeakerSimulator::process(float in)
{
    const float y = c[0] * in + c[1] * x1 + c[2] * x2 + c[3] * y1 + c[4] * y2;
    x2 = x1;
    x1 = in;
    // y1 and y2 serve as the first section's output history and the second's input history, so
    // they may move on only after z has been computed.
    const float z = c[5] * y + c[6] * y1 + c[7] * y2 + c[8] * z1 + c[9] * z2;
    y2 = y1;
    y1 = y;
    z2 = z1;
    z1 = z;
    return z;
}

void CFx040SpeakerSimulator::clear()
{
    x1 = x2 = y1 = y2 = z1 = z2 = 0.0f;
}

CFx040Dsp::CFx040Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx040DspRamFx>()),
      hornFilter(std::make_shared<CFx040SpeakerSimulator>(hornCoefficients())),
      rotorFilter(std::make_shared<CFx040SpeakerSimulator>(rotorCoefficients()))
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    hornLine.attach(slotDelayMemory, 0, kLineLength);
    rotorLine.attach(slotDelayMemory, kLineLength, kLineLength);
}

CFx040Dsp::~CFx040Dsp()
{
    hornFilter.reset();
    rotorFilter.reset();
    work.reset();
}

float CFx040Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

// Derives both speed targets and glide rates from the two switches and the acceleration settings.
// It has to run after a change to any of these, and it replaces targets set by hand through route
// 2.
void CFx040Dsp::updateRotorTargets(std::size_t sampleOffset)
{
    SFx040DspRamFx& w = *work;
    const RotarySpeeds speeds = rotarySpeeds(mode.state, speed.state, acceleration[kHorn], acceleration[kRotor]);
    for (int b = 0; b < 2; ++b)
    {
        pushParamWrite(sampleOffset, &w.target[b], speeds.target[b]);
        pushParamWrite(sampleOffset, &w.glide[b], speeds.rate[b]);
    }
}

float CFx040Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx040DspRamFx& w = *work;
    const bool on = normalizedToBool(x);
    switch (index)
    {
    case 32:
        mode.setParam(on);
        updateRotorTargets(sampleOffset);
        break;
    case 33:
        // Has no effect on the speed by itself; the switch keeps it for later triggers.
        mode.moment = on;
        break;
    case 34:
        speed.setParam(on);
        updateRotorTargets(sampleOffset);
        break;
    case 35:
        speed.moment = on;
        break;
    case 36:
    case 38:
        acceleration[index == 36 ? kHorn : kRotor] = v;
        updateRotorTargets(sampleOffset);
        break;
    case 37:
        pushParamWrite(sampleOffset, &w.ratio[kHorn], rotaryRatioFactor(kRotaryHorn, v));
        break;
    case 39:
        pushParamWrite(sampleOffset, &w.ratio[kRotor], rotaryRatioFactor(kRotaryRotor, v));
        break;
    case 40:
    {
        const RotaryBalance b = rotaryBalance(v);
        pushParamWrite(sampleOffset, &w.hornWeight, b.horn);
        pushParamWrite(sampleOffset, &w.rotorWeight, b.rotor);
        break;
    }
    case 41:
    {
        const float horn = rotaryHornMicDepth(v), rotor = rotaryRotorMicDepth(v);
        pushParamWrite(sampleOffset, &w.hornModDepth, horn);
        // Depth and offset add up to 1, so the level peaks at 1 whatever the depth.
        pushParamWrite(sampleOffset, &w.hornModOffset, 1.0f - horn);
        // Uses the normalized x: the direct horn falls from about 0.6 at 0 to 0.4 at 0.5 and 0.2
        // at 1.
        pushParamWrite(sampleOffset, &w.hornDirect, 0.5999756f - 0.3999939f * x);
        pushParamWrite(sampleOffset, &w.rotorModDepth, rotor);
        pushParamWrite(sampleOffset, &w.rotorModOffset, 1.0f - rotor);
    }
        break;
    default:
    {
        // The normalized value is a phase offset, and since a revolution is 2, full spread sets
        // the horn microphones half a turn apart.
        pushParamWrite(sampleOffset, &w.spread, x);
        const RotarySpreadGains g = rotarySpreadGains(v);
        pushParamWrite(sampleOffset, &w.rotorDirectLeft, g.direct);
        // The right side mirrors the left: what is direct on one side is delayed on the other,
        // with the same pair of gains.
        pushParamWrite(sampleOffset, &w.rotorDelayedRight, g.direct);
        pushParamWrite(sampleOffset, &w.rotorDelayedLeft, g.crossed);
        pushParamWrite(sampleOffset, &w.rotorDirectRight, g.crossed);
        break;
    }
    }
    return x;
}

void CFx040Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0 || route == 1)
    {
        (route == 0 ? mode : speed).trigger(rotarySwitchPressed(*this, route));
        updateRotorTargets(sampleOffset);
    }
    else if (route == 2)
    {
        // Only the targets are replaced, so the speed moves to them at the glide rates last set.
        float target[2];
        manualRotarySpeeds(getRouteModValue(2), target);
        pushParamWrite(sampleOffset, &work->target[kHorn], target[kHorn]);
        pushParamWrite(sampleOffset, &work->target[kRotor], target[kRotor]);
    }
}

// Scales delays and depths so their times stay the same at any rate. At 48 kHz the left horn delay
// runs from 112 to 140 samples, the right from 108 to 144 and the rotor from 92 to 128. The depths
// are written directly into the work block, not queued.
void CFx040Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    const float scale = fs / 48000.0f;
    baseDelay[0] = 112.0f * scale;
    baseDelay[1] = 144.0f * scale;
    baseDelay[2] = 128.0f * scale;
    work->hornDepth[0] = 0.0005833333f * fs;
    work->hornDepth[1] = 0.00075f * fs;
    work->rotorDepth = 0.00075f * fs;
}

void CFx040Dsp::clearState()
{
    // Both switches restart before the targets are derived from their states.
    mode.restart();
    speed.restart();
    updateRotorTargets(0);
    SFx040DspRamFx& w = *work;
    for (int b = 0; b < 2; ++b)
    {
        // No glide after a reset.
        w.stage1[b] = w.stage2[b] = w.target[b];
        w.phase[b] = 0.0f;
    }
    hornLine.clear();
    rotorLine.clear();
    hornFilter->clear();
    rotorFilter->clear();
}

void CFx040Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx040Dsp::updateMix()
{
    CFxDsp::updateMix();
    // Saved because the new image would zero the depths, which only setSampleRate computes.
    const SFx040DspRamFx kept = *work;
    *work = initialImage();
    // The sample-rate depths are not part of the image's state.
    work->hornDepth[0] = kept.hornDepth[0];
    work->hornDepth[1] = kept.hornDepth[1];
    work->rotorDepth = kept.rotorDepth;
    CFxDsp::reset();
    clearState();
}

void CFx040Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx040DspRamFx& w = *work;
    SFxDspRam& r = getRam();
    for (std::size_t i = 0; i < n; ++i)
    {
        // Comes first so that a write queued for sample i already applies to that sample.
        applyDueWrites(i);
        stepSmoothers();
        stepFrameValues();
        const float inputGain = r.frameValue[1], outputGain = r.frameValue[2], bypass = r.frameValue[0];
        const float rawL = in[0][i], rawR = in[1][i];
        const float a = clip((inputGain * rawL + inputGain * rawR) * 0.2f);
        const float horn = hornFilter->process(a) * w.bandGain[kHorn];
        float drum = rotorFilter->process(a) * w.bandGain[kRotor];
        for (int b = 0; b < 2; ++b)
        {
            const float k = w.glide[b] / 256.0f;
            // Two one-pole stages in series: the second follows the first, so a speed change sets
            // in softly instead of with a sudden bend.
            w.stage1[b] = k * w.target[b] + (1.0f - k) * w.stage1[b];
            w.stage2[b] = (1.0f - k) * w.stage2[b] + k * w.stage1[b];
            // A product of 0.064 gives a step of 0.00025, thus 8000 samples per revolution, or 6
            // turns a second at 48 kHz. Only the upper edge wraps, so speeds must not be negative.
            w.phase[b] += w.stage2[b] * w.ratio[b] / 256.0f;
            if (w.phase[b] > 1.0f) w.phase[b] -= 2.0f;
        }
        hornLine.write(horn);
        // A parabola that is 1 at phase 0 and 0 at +/-1. The rotor level is applied before the
        // line is written, so the delayed signal carries it too, whereas the horn is stored
        // unmodulated and levelled after reading.
        const float turn = 1.0f - w.phase[kRotor] * w.phase[kRotor];
        drum *= w.rotorModDepth * turn + w.rotorModOffset;
        rotorLine.write(drum);
        const float hp = w.phase[kHorn];
        float p2 = hp + w.spread;
        if (p2 > 1.0f) p2 -= 2.0f;
        // The left delay grows with |hp| while the right one shrinks with |p2|, so even at zero
        // spread the two sides bend in pitch in opposite directions.
        const float hornL = hornLine.read(std::fabs(hp) * w.hornDepth[0] + baseDelay[0]);
        const float hornR = hornLine.read(baseDelay[1] - std::fabs(p2) * w.hornDepth[1]);
        const float drumDelayed = rotorLine.read(baseDelay[2] - turn * w.rotorDepth);
        const float wetL = (hornL * (w.hornModDepth * std::fabs(hp) + w.hornModOffset) + horn * w.hornDirect) * w.hornWeight +
                           (drumDelayed * w.rotorDelayedLeft + drum * w.rotorDirectLeft) * w.rotorWeight;
        const float wetR = (hornR * (w.hornModDepth * std::fabs(p2) + w.hornModOffset) + horn * w.hornDirect) * w.hornWeight +
                           (drumDelayed * w.rotorDelayedRight + drum * w.rotorDirectRight) * w.rotorWeight;
        const float dry = dryGain();
        const float wetGainNow = wetGain();
        // The dry part takes the input gain but not the 0.2 scaling or the clipping. With bypass
        // at 1 the output is exactly the raw input, free of all gains.
        out[0][i] = (clip(wetL) * wetGainNow + dry * inputGain * rawL) * outputGain * (1.0f - bypass) + bypass * rawL;
        out[1][i] = (clip(wetR) * wetGainNow + dry * inputGain * rawR) * outputGain * (1.0f - bypass) + bypass * rawR;
    }
}

} // namespace zorv::vortan::effect
