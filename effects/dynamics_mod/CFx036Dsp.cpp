/*
 * Multiplies the filtered input by a carrier oscillator that both channels share. carrierWord
 * derives the carrier's frequency either from the fixed frequency with route 0 or, in key-follow
 * mode, from the note on route 1; updateCarrier turns it into a phase step. A separate LFO, its
 * rate on route 2 and its depth on route 3, adds to that step in process. When neither the carrier
 * nor the LFO depth calls for movement, a smoothed flag fades the output to another signal.
 */
#include "effects/dynamics_mod/CFx036Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 100.0f, 70.0f},    // 32 "Pre LPF"
    {0.0f, 1.0f, 0.0f},       // 33 "OSC Mode"
    {0.0f, 228.0f, 120.0f},   // 34 "Fixed Frequency [Hz]"
    {-48.0f, 48.0f, 12.0f},   // 35 "Note Offset"
    {-100.0f, 100.0f, 0.0f},  // 36 "Note Fine"
    {1.0f, 230.0f, 170.0f},   // 37 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},       // 38 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},   // 39 "BPM"
    {2.0f, 9.0f, 6.0f},       // 40 "Base Note"
    {1.0f, 16.0f, 1.0f},      // 41 "Base Note: Times"
    {0.0f, 100.0f, 0.0f},     // 42 "LFO Depth"
};
constexpr FxOwnParams kParams = ownParams(kRanges);
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};

// Frequency words of the twelve notes of the top octave, and the octave divisors.
constexpr int32_t kNoteWord[12] = {11430, 12110, 12830, 13593, 14401, 15258,
                                   16165, 17126, 18144, 19223, 20366, 21578};
// Indexed by note / 12, which is 0 to 10 for notes 0 to 127. Note 69 takes word 19223 and divisor
// 32, giving 600, or about 439.5 Hz.
constexpr int32_t kOctaveDivisor[11] = {1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1};

} // namespace

CFx036Dsp::CFx036Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx036DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
}

CFx036Dsp::~CFx036Dsp()
{
    work.reset();
}

float CFx036Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

int32_t CFx036Dsp::carrierWord() const
{
    if (keyFollow)
    {
        // The clamp keeps both table lookups in range whatever the note offset adds.
        const int n = std::clamp(normalizedToIndex(getRouteModValue(1), 127, 0) + noteOffset + 1, 0, 127);
        int d = noteFine;
        int g;
        if (d >= 1)
            g = n + 1;
        else
        {
            g = std::max(n - 1, 0);
            d = -d;
        }
        // Fine tuning blends linearly with the neighbour above or below, and each note uses its
        // own octave divisor so that the blend also works across an octave border. Note 69 at fine
        // 50 gives 9611 / 32 + 10183 / 32 = 300 + 318 = 618, between 600 and 636.
        return (kNoteWord[n % 12] * (100 - d) / 100) / kOctaveDivisor[n / 12] +
               d * kNoteWord[g % 12] / 100 / kOctaveDivisor[std::min(g / 12, 10)];
    }
    const float f = curveHz3Seg(fixedFrequency) +
                    curveSignedHz3Seg(denormalize(getRouteAmount(0), -114.0f, 114.0f)) * getRouteModValue(0);
    // 512 / 375 equals 65536 / 48000, so 440 Hz becomes 600.7 and is truncated to 600.
    const float scaled = f * 512.0f / 375.0f;
    // Negative words and words of 32768 and above stop the carrier.
    if (!(scaled >= 0.0f) || scaled >= 32768.0f) return 0;
    return static_cast<int32_t>(scaled);
}

void CFx036Dsp::updateCarrier(std::size_t sampleOffset)
{
    // Moves the word into the upper half of the 32-bit phase step. carrierWord stays below 32768,
    // which keeps this product within a signed 32-bit integer.
    pushParamWriteInt(sampleOffset, &work->carrierIncrement, carrierWord() * 65536);
}

void CFx036Dsp::updateLfoRate(std::size_t sampleOffset)
{
    const float f = rate.hz(tempo, getRouteModValue(2), denormalize(getRouteAmount(2), -115.0f, 115.0f));
    pushParamWriteInt(sampleOffset, &work->lfoIncrement, toPhaseIncrement(frequencyToPhaseIncrement(f)));
}

void CFx036Dsp::updateDepth(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(3), -100.0f, 100.0f);
    // Only the lower end is limited, so modulation can take the depth above its parameter maximum.
    // At depth 1 the sweep peaks at about 0.02 x 2^31, a carrier word of roughly 655.
    pushAuxTarget(sampleOffset, 0, std::max(0.0f, depth + a * 0.01f * getRouteModValue(3)) * 0.019989014f);
}

float CFx036Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case 32:
        // Stored as well as queued, because setSampleRate writes both filter coefficients again
        // from it.
        preLpf = v;
        for (float& k : work->preFilter) pushParamWrite(sampleOffset, &k, v / 100.0f);
        break;
    case 33:
        keyFollow = normalizedToBool(x);
        resetRouteValue(0);
        updateCarrier(sampleOffset);
        break;
    case 34:
        fixedFrequency = v;
        resetRouteValue(0);
        updateCarrier(sampleOffset);
        break;
    case 35:
    case 36:
        if (index == 35)
            noteOffset = normalizedToIndex(x, 97, -48);
        else
            noteFine = normalizedToIndex(x, 201, -100);
        // Offset and fine tuning only matter in key-follow mode. They are stored in either case,
        // and the carrier picks them up when parameter 33 switches the mode on.
        if (keyFollow)
        {
            resetRouteValue(0);
            updateCarrier(sampleOffset);
        }
        break;
    case 42:
        depth = x;
        resetRouteValue(3);
        updateDepth(sampleOffset);
        break;
    default:
        if (rate.apply(index - 37, x, v) != LfoRateParams::Change::Sync) resetRouteValue(2);
        updateLfoRate(sampleOffset);
        break;
    }
    return x;
}

void CFx036Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    // A new note on route 1 is ignored while the carrier runs at its fixed frequency.
    if (route == 0 || (route == 1 && keyFollow)) updateCarrier(sampleOffset);
    if (route == 2) updateLfoRate(sampleOffset);
    if (route == 3) updateDepth(sampleOffset);
}

void CFx036Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateLfoRate(sampleOffset);
}

void CFx036Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateCarrier(0);
    updateLfoRate(0);
    updateDepth(0);
    for (float& k : work->preFilter) pushParamWrite(0, &k, preLpf / 100.0f);
}

void CFx036Dsp::reset()
{
    CFxDsp::reset();
    SFx036DspRamFx& w = *work;
    w.preState[0] = w.preState[1] = 0.0f;
    w.lfoPhase = w.carrierPhase = 0;
}

void CFx036Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
}

void CFx036Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx036DspRamFx& w = *work;
    SFxDspRam& r = getRam();
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const float m = stepAuxValue(0);
                 w.lfoPhase += static_cast<uint32_t>(w.lfoIncrement);
                 // Reading the phase as signed and taking its magnitude folds the ramp into a
                 // triangle from 0 to 2^31 and back. The conversion to float comes first because
                 // the magnitude of the lowest int32_t does not fit in an int32_t.
                 const float sweep = std::fabs(static_cast<float>(static_cast<int32_t>(w.lfoPhase))) * m;
                 w.carrierPhase += static_cast<uint32_t>(w.carrierIncrement) +
                                   static_cast<uint32_t>(static_cast<int64_t>(sweep));
                 // The stop flag rises towards 1 while the carrier does not move at all.
                 const float stopped =
                     static_cast<float>(w.carrierIncrement) * kTwoPowMinus31 + m <= 0.0f ? 1.0f : 0.0f;
                 const float c = r.auxCoeff[1];
                 // Aux value 1 serves as a one-pole smoother here, so the flag fades in and out
                 // without a step.
                 r.auxValue[1] = (1.0f - c) * stopped + c * r.auxValue[1];
                 const float s = r.auxValue[1];
                 const float carrier = lfoBipolarSine(w.carrierPhase) + w.preFilter[0];
                 for (int ch = 0; ch < 2; ++ch)
                 {
                     // "Pre LPF" 100 clears the filter rather than holding its last value.
                     const float y = dampedStage(w.preState[ch], frame.effectInput[ch], w.preFilter[ch]);
                     // Fades with s from the modulated signal y x carrier at 0 to -y at 1, so a
                     // halted carrier does not leave the output at a level set by wherever its
                     // phase stopped.
                     wet[ch] = y * carrier - (y * carrier + y) * s;
                 }
             });
}

} // namespace zorv::vortan::effect
