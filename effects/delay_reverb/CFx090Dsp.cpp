/*
 * Runs the mono input through two filters in series, feeds the result to twelve parallel feedback
 * combs and sums them to stereo. The parameter methods keep native values and turn them into
 * gains, coefficients and comb lengths, which reach the shared work block as writes tagged with a
 * sample offset. Both routes to the comb gains end in writeResonance: updateResonance recomputes
 * the gain pair first, while Tone reuses the pair of the last update. Within a sample each comb
 * works on the ring value fetched one sample earlier, so ringRead and combState carry the loops
 * from one process call to the next.
 */
#include "effects/delay_reverb/CFx090Dsp.h"

#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// Must hold the longest comb: at Tune -5 comb 0 needs 2 * 377 = 754 samples. The twelve rings
// together take 12288 floats of the slot memory.
constexpr std::size_t kRingLength = 1024;
constexpr float kHeadroom = 3.2f;

constexpr FxParamRange kRanges[] = {
    {0.0f, 100.0f, 50.0f}, // 32 "Sound Board Depth"
    {0.0f, 100.0f, 30.0f}, // 33 "Damper Depth"
    {1.0f, 100.0f, 90.0f}, // 34 "Tone"
    {0.0f, 36.0f, 20.0f},  // 35 "Mid Shape"
    {-5.0f, 5.0f, 0.0f},   // 36 "Tune"
};

constexpr FxOwnParams kParams = ownParams(kRanges);

/** Half the comb lengths per "Tune" step -5..5, combs 0..11: the semitones from about
    65.4 Hz to 123.7 Hz at Tune 0, a step moving them by about ten cents. */
// clang-format off
constexpr int16_t kTuning[11][kPianoBodyCombs] = {
    {377, 356, 336, 317, 300, 283, 267, 252, 238, 224, 212, 200},
    {375, 354, 334, 316, 298, 281, 265, 250, 236, 223, 210, 199},
    {373, 352, 332, 314, 296, 279, 264, 249, 235, 222, 209, 198},
    {371, 350, 330, 312, 294, 278, 262, 247, 234, 220, 208, 196},
    {369, 348, 329, 310, 293, 276, 261, 246, 232, 219, 207, 195},
    {367, 346, 327, 308, 291, 275, 259, 245, 231, 218, 206, 194},
    {365, 344, 325, 307, 289, 273, 258, 243, 230, 217, 205, 193},
    {362, 342, 323, 305, 288, 271, 256, 242, 228, 215, 203, 192},
    {360, 340, 321, 303, 286, 270, 255, 240, 227, 214, 202, 191},
    {358, 338, 319, 301, 284, 268, 253, 239, 226, 213, 201, 190},
    {356, 336, 317, 300, 283, 267, 252, 238, 224, 212, 200, 189},
};
// clang-format on

/** The fixed body shaping ahead of the Mid Shape cut (first order, n / 32768). */
constexpr SFilterCoefficients kShaping{12968.0f / 32768.0f, -5344.0f / 32768.0f, 0.0f, 25144.0f / 32768.0f,
                                       0.0f};

SPianoBodyCombLengths combLengthsOfTune(float tune)
{
    // The cast drops the fraction: Tune 0 gives row 5, and -0.5 gives 4.5 and so row 4. The clamp
    // keeps a value outside -5..5 inside the table.
    const int row = std::clamp(static_cast<int>(tune + 5.0f), 0, 10);
    SPianoBodyCombLengths lengths{};
    // Row 5, comb 0: 2 * 367 = 734 samples, a loop of 735 with the extra sample in process, about
    // 65.3 Hz at 48 kHz.
    for (int m = 0; m < kPianoBodyCombs; ++m) lengths.length[m] = 2 * kTuning[row][m];
    return lengths;
}

} // namespace

CFx090Dsp::CFx090Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_shared<SFx090DspRamFx>())
{
    *work = SFx090DspRamFx{};
    // The rings lie end to end, comb m starting at float 1024 * m, so no two combs share memory.
    for (int m = 0; m < kPianoBodyCombs; ++m)
        work->rings[m].attach(slotDelayMemory, kRingLength * static_cast<std::size_t>(m), kRingLength);
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    soundBoardDepth = kParams.nativeDefault(kParamSoundBoardDepth);
    damperDepth = kParams.nativeDefault(kParamDamperDepth);
    tone = kParams.nativeDefault(kParamTone);
    midShape = kParams.nativeDefault(kParamMidShape);
    tune = kParams.nativeDefault(kParamTune);
    work->shaping = kShaping;
    // process reads the current lengths for each sample, so they are filled in directly here as
    // well as written by updateTuning below.
    work->combLengths.setAll(combLengthsOfTune(tune));
    updateResonance(0);
    updateMidShape(0);
    updateTuning(0);
    setMixLaw(true);
}

CFx090Dsp::~CFx090Dsp()
{
    work.reset();
}

float CFx090Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case kParamSoundBoardDepth:
        soundBoardDepth = v;
        // Comes before updateResonance, which reads the modulation value of route 0 to choose its
        // branch.
        resetRouteValue(0);
        updateResonance(sampleOffset);
        break;
    case kParamDamperDepth:
        damperDepth = v;
        break;
    case kParamTone:
        tone = v;
        // Rewrites the block with the gains already held. A Damper Depth change that is still
        // waiting is not picked up here.
        writeResonance(sampleOffset);
        break;
    case kParamMidShape:
        midShape = v;
        updateMidShape(sampleOffset);
        break;
    default:
        tune = v;
        updateTuning(sampleOffset);
        break;
    }
    return x;
}

float CFx090Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx090Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateResonance(sampleOffset);
}

void CFx090Dsp::updateResonance(std::size_t sampleOffset)
{
    float d, c, b;
    // Exactly 0.5 still counts as pedal up. At Damper Depth 30 the pedal-down gains are (390 +
    // 31128) / 32768 = 0.962 for feedback and (4855 - 1006.6) / 32768 = 0.117 for excitation. At
    // depth 100 feedback reaches 0.990, still below 1, so the combs decay.
    if (getRouteModValue(0) > 0.5f) // pedal down
    {
        d = damperDepth * 33553.0f / 1000.0f;
        c = damperDepth * 1300.0f / 100.0f + 31128.0f;
        b = 4855.0f;
    }
    else
    {
        // More depth means a longer ring and a weaker drive: depth 50 gives feedback 0.770 and
        // excitation 0.614, depth 100 gives 0.919 and 0.228.
        d = soundBoardDepth * 126469.0f / 500.0f;
        c = soundBoardDepth * 9800.0f / 100.0f + 20315.0f;
        b = 32764.0f;
    }
    feedbackGain = c / 32768.0f;
    excitationGain = (b - d) / 32768.0f;
    writeResonance(sampleOffset);
}

void CFx090Dsp::writeResonance(std::size_t sampleOffset)
{
    // The order must match the members of SPianoBodyResonance, since the four floats are written
    // from excitation onwards. Tone 90 gives a damping of 0.1, Tone 100 gives none, and Tone 1
    // gives 0.99.
    const float block[4] = {excitationGain, feedbackGain, 1.0f - tone / 100.0f, 0.0f};
    pushParamWriteBlock(sampleOffset, &work->resonance.excitation, block);
}

void CFx090Dsp::updateMidShape(std::size_t sampleOffset)
{
    // A cut of Mid Shape / 2 dB at 1200 Hz with a Q of 2; 0 leaves the section flat.
    const float gain = std::pow(10.0f, -(midShape * 0.5f) / 20.0f);
    // 2 pi * 1200 / sampleRate, or 0.157 at 48 kHz. The default Mid Shape of 20 is a cut of 10 dB,
    // a gain of 0.316.
    const float w = 7539.822368615503f / sampleRate;
    const float t = w > kPi / 2.0f ? 76.39001f : std::tan(w / 4.0f);
    SFilterCoefficients section;
    designPeakingFromTan(gain, t, w, section);
    pushCoefficients(*this, sampleOffset, work->midShape, section);
}

void CFx090Dsp::updateTuning(std::size_t sampleOffset)
{
    const SPianoBodyCombLengths lengths = combLengthsOfTune(tune);
    work->combLengths.write(*this, sampleOffset, [&lengths](SPianoBodyCombLengths& l) { l = lengths; });
}

void CFx090Dsp::setSampleRate(float fs)
{
    // The comb lengths are sample counts and the Mid Shape section keeps the rate of
    // its last update: nothing is recomputed.
    CFxDsp::setSampleRate(fs);
    reset();
}

void CFx090Dsp::reset()
{
    CFxDsp::reset();
    SFx090DspRamFx& w = *work;
    // Clears the two filter histories and the rings but leaves gains, coefficients and comb
    // lengths as they are. ringRead also survives, so each comb still has one fetched sample to
    // play out.
    w.shapingHistory = {};
    w.midShapeHistory = {};
    // The combs keep their own states and ring down from them into cleared rings.
    for (DelayRing& ring : w.rings) ring.clear();
}

void CFx090Dsp::updateMix()
{
    CFxDsp::updateMix();
    reset();
}

void CFx090Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx090DspRamFx& w = *work;
    // Without ring memory there is nothing to run the combs on, so both outputs are filled with
    // silence, the dry signal included.
    if (w.rings[0].data == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, false, true, FrameCrossFade::WithInput};
    runFrame(in, out, n, kFrame,
             [&w](const FrameInput& f, float wet[2])
             {
                 const SPianoBodyResonance& res = w.resonance;
                 const float drive = f.effectInput[0] * res.excitation;
                 const float shaped = runBiquadClipped(w.shaping, w.shapingHistory, drive);
                 const float e = runBiquadClipped(w.midShape, w.midShapeHistory, shaped);
                 // The factor 1 - damping cancels the gain of the one-pole at DC, so Tone darkens
                 // the decay without changing the loop gain there. With feedback 0.77 and damping
                 // 0.1, loop is 0.693, and 0.693 / 0.9 gives 0.77 again.
                 const float loop = (1.0f - res.damping) * res.feedback;
                 const SPianoBodyCombLengths& lengths = w.combLengths.current();
                 float sum[2] = {0.0f, 0.0f};
                 for (int m = 0; m < kPianoBodyCombs; ++m)
                 {
                     // The comb sounds what it held one sample ago: its loop is the
                     // length plus one sample, damped by a one-pole of coefficient tau.
                     const float previous = w.combState[m];
                     const float y = loop * w.ringRead[m] + res.damping * previous;
                     w.combState[m] = y;
                     DelayRing& ring = w.rings[m];
                     ring.write(y + e);
                     // Fetched after the write and used in the next sample, which is where the
                     // loop gets its extra sample.
                     w.ringRead[m] = ring.at(static_cast<uint32_t>(lengths.length[m]));
                     sum[m & 1] += previous;
                 }
                 wet[0] = sum[0];
                 wet[1] = sum[1];
             });
}

} // namespace zorv::vortan::effect
