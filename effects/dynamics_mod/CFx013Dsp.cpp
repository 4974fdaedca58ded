/*
 * Filters one input channel through four parallel resonators whose sum goes to both outputs.
 * writeSlot turns the voice, shift and resonance settings into coefficients for three slots, and
 * process blends those slots each frame according to a position. That position is auxiliary value
 * 0, set by the manual parameter or the modulation source, or a triangle oscillator whose
 * increment writeIncrement derives from rate and tempo.
 */
#include "effects/dynamics_mod/CFx013Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

const int32_t kVoiceFrequencies[kVoices][kResonators] = {
    {3031, 5005, 11403, 16351}, {1019, 10747, 13713, 18120}, {1081, 2686, 11026, 17629},
    {1933, 9152, 12953, 15840}, {2048, 3392, 9109, 13946},
};
const int32_t kVoiceBandwidths[kVoices][kResonators] = {
    {8192, 8192, 2048, 2048}, {8192, 2048, 8192, 2048}, {8192, 4096, 2048, 2048},
    {8192, 4096, 4096, 4096}, {8192, 3328, 4096, 2048},
};

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},      // 32 "Sweep Mode"
    {0.0f, 100.0f, 50.0f},   // 33 "Manual Voice Control"
    {1.0f, 230.0f, 25.0f},   // 34 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},      // 35 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},  // 36 "BPM"
    {2.0f, 9.0f, 6.0f},      // 37 "Base Note"
    {1.0f, 16.0f, 1.0f},     // 38 "Base Note: Times"
    {0.0f, 4.0f, 1.0f},      // 39 "Voice Top"
    {0.0f, 4.0f, 0.0f},      // 40 "Voice Center"
    {0.0f, 4.0f, 2.0f},      // 41 "Voice Bottom"
    {-100.0f, 100.0f, 0.0f}, // 42 "Formant Shift"
    {0.0f, 100.0f, 50.0f},   // 43 "Resonance"
};

constexpr FxOwnParams kOwn = ownParams(kRanges);

constexpr FrameConstants kFrame{1.0f, 1.0f, false, true, FrameCrossFade::WithInput};

} // namespace

CFx013Dsp::CFx013Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx013DspRamFx>())
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
}

CFx013Dsp::~CFx013Dsp()
{
    work.reset();
}

float CFx013Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx013Dsp::writeSlot(int slot, std::size_t sampleOffset)
{
    // The clamp keeps the row index inside the tables whatever voices holds.
    const int n = std::clamp(voices[slot], 0, kVoices - 1);
    // Shift is asymmetric: +1 scales the frequencies by 1.4, -1 by 0.3, and 0 leaves them
    // unchanged.
    const float scale = shift > 0.0f ? 1.0f + 0.4f * shift : 1.0f + 0.7f * shift;
    for (int k = 0; k < kResonators; ++k)
    {
        pushParamWrite(sampleOffset, &work->slotFrequency[slot][k],
                       static_cast<float>(kVoiceFrequencies[n][k]) / 32767.0f * scale);
        // Resonance lowers the damping: at 50 a table value of 8192 gives 50 * 0.25 / 55, about
        // 0.227, and at 100 the damping is 0.
        pushParamWrite(sampleOffset, &work->slotBandwidth[slot][k],
                       (100.0f - resonance) * (static_cast<float>(kVoiceBandwidths[n][k]) / 32767.0f) / 55.0f);
    }
}

void CFx013Dsp::writeIncrement(std::size_t sampleOffset)
{
    const float hz = rate.hz(tempo, getRouteModValue(1), denormalize(getRouteAmount(1), -115.0f, 115.0f));
    pushParamWriteInt(sampleOffset, &work->increment, toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

// Index 18 pushes to the same auxiliary target as the manual parameter, so the later of the two
// sets the position.
float CFx013Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    // The source value itself (not its bipolar reading) places the voices.
    if (index == 18) pushAuxTarget(sampleOffset, 0, std::clamp(x * 0.5f, 0.0f, 0.5f));
    return result;
}

float CFx013Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case kParamSweepMode:
        work->oscillatorMode = normalizedToBool(x) ? 1 : 0;
        return x;
    case kParamManual:
        // Scales 0 to 100 down to 0 to 0.5, the position range process works with; 50 gives 0.25,
        // the pure center voice.
        manual = v * 0.005f;
        pushAuxTarget(sampleOffset, 0, manual);
        return x;
    case kParamShift:
        shift = v / 100.0f;
        for (int s = 0; s < 3; ++s) writeSlot(s, sampleOffset);
        return x;
    case kParamResonance:
        resonance = v;
        for (int s = 0; s < 3; ++s) writeSlot(s, sampleOffset);
        return x;
    default:
        break;
    }
    // Indexes 42 and 43 have returned above, so only 39 to 41 get here and map to slots 0 to 2.
    if (index >= kParamVoiceTop)
    {
        const int slot = static_cast<int>(index - kParamVoiceTop);
        voices[slot] = kOwn.nativeInt(index, x);
        writeSlot(slot, sampleOffset);
        return x;
    }
    const std::size_t group = index - kParamLfoFrequency;
    rate.apply(group, x, v);
    writeIncrement(sampleOffset);
    // Sync, note and times report what rate holds after apply instead of echoing x.
    if (group == 1) return rate.sync.on ? 1.0f : 0.0f;
    if (group == 3) return normalize(static_cast<float>(rate.sync.note), 2.0f, 9.0f);
    if (group == 4) return normalize(static_cast<float>(rate.sync.times), 1.0f, 16.0f);
    return x;
}

void CFx013Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 1) writeIncrement(sampleOffset);
}

void CFx013Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    writeIncrement(sampleOffset);
}

void CFx013Dsp::clearStates()
{
    SFxDspRam& r = getRam();
    // Derives the auxiliary step from manual, replacing what the modulation source may have left
    // there.
    r.auxStep[0] = (1.0f - r.auxCoeff[0]) * manual;
    for (Resonator& s : resonators) s = {};
    std::fill(std::begin(work->inputGain), std::end(work->inputGain), 1.0f);
}

void CFx013Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

void CFx013Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = SFx013DspRamFx{};
    CFxDsp::reset();
    clearStates();
}

void CFx013Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx013DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& frame, float wet[2])
             {
                 w.phase += static_cast<uint32_t>(w.increment);
                 const float u = frame.effectInput[0];
                 const float c = w.oscillatorMode != 0 ? 0.5f * lfoTriangle(w.phase) : getRam().auxValue[0];
                 // Positions 0, 0.25 and 0.5 give v of -1, 0 and 1, the pure bottom, center and
                 // top voices. The weights sum to 1 in between: 0.375 gives v = 0.5, half top and
                 // half center.
                 const float v = 4.0f * c - 1.0f;
                 const float weight[3] = {std::max(v, 0.0f), 1.0f - std::fabs(v), std::max(-v, 0.0f)};
                 float sum = 0.0f;
                 for (int k = 0; k < kResonators; ++k)
                 {
                     float f = 0.0f, r = 0.0f;
                     for (int s = 0; s < 3; ++s)
                     {
                         f += weight[s] * w.slotFrequency[s][k];
                         r += weight[s] * w.slotBandwidth[s][k];
                     }
                     Resonator& z = resonators[k];
                     // Band uses low from the previous frame, and low then uses the new band, so
                     // these two lines cannot be swapped. Clipping bounds both states when the
                     // damping is small.
                     z.band = clip((w.inputGain[k] * u - z.low - r * z.band) * f + z.band);
                     z.low = clip(f * z.band + z.low);
                     sum += z.band;
                 }
                 // Steps after the position was read, and in oscillator mode too, so the manual
                 // position keeps advancing while the oscillator is in control.
                 stepAuxValue(0);
                 wet[0] = wet[1] = sum;
             });
}

} // namespace zorv::vortan::effect
