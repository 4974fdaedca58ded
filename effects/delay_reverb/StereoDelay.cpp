/*
 * Runs a stereo delay with damped feedback, in variants that a config selects: times in
 * milliseconds or synced to a tempo, the ring size, the starting routing and a clip ahead of the
 * line. Both sides share one interleaved ring. setOwnParam keeps native values and queues the
 * lengths, coefficients and glide targets made from them, so that tempo, rate and modulation
 * changes can work them out again. process handles runs of frames on local copies of the state and
 * stores them back after each run.
 */
#include "effects/delay_reverb/StereoDelay.h"

#include "effects/framework/AudioThreadMemory.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

// Own parameters past the length settings, in the order both layouts share.
enum Shared : std::size_t
{
    // Feedback left and right must stay 0 and 1, because setOwnParam uses them directly as the
    // channel number.
    kFeedbackL = 0,
    kFeedbackR,
    kHighDamp,
    kLowDamp,
    kInputDepth,
};

// The five shared parameters take 35 to 39 in the millisecond layout and 39 to 43 in the synced
// one, which lets one switch serve both.
constexpr std::size_t kFirstSharedMs = 35;     // 044, 099: after "Stereo/Cross" and the two times
constexpr std::size_t kFirstSharedSynced = 39; // 050, 101

// clang-format off
constexpr FxParamRange kRanges044[] = {
    {0.0f, 1.0f, 0.0f},       // 32 "Stereo/Cross"
    {0.0f, 6800.0f, 3000.0f}, // 33 "L Delay Time [msec]", tenths
    {0.0f, 6800.0f, 3000.0f}, // 34 "R Delay Time [msec]"
    {-100.0f, 100.0f, 15.0f}, {-100.0f, 100.0f, 15.0f}, // 35, 36 "L Feedback", "R Feedback"
    {0.0f, 100.0f, 0.0f}, {0.0f, 100.0f, 0.0f},         // 37, 38 "High Damp [%]", "Low Damp [%]"
    {-100.0f, 100.0f, 0.0f},                            // 39 "Input Level Dmod [%]"
    {-50.0f, 50.0f, 50.0f},                             // 40 "Spread"
};

// Same rows as kRanges044 except for the times, which reach 13600 tenths, or 1360 ms, and start at
// 800 ms.
constexpr FxParamRange kRanges099[] = {
    {0.0f, 1.0f, 0.0f},
    {0.0f, 13600.0f, 8000.0f},
    {0.0f, 13600.0f, 8000.0f},
    {-100.0f, 100.0f, 15.0f}, {-100.0f, 100.0f, 15.0f},
    {0.0f, 100.0f, 0.0f}, {0.0f, 100.0f, 0.0f},
    {-100.0f, 100.0f, 0.0f},
    {-50.0f, 50.0f, 50.0f},
};

// The synced types differ only in their default base notes. Adjust is given in percent here, while
// setOwnParam stores it in hundredths of a percent.
#define VORTAN_SYNCED_ROWS(leftNote, rightNote)                                           \
    {39.0f, 240.0f, 120.0f},                      /* 32 "BPM" (39 follows the tempo) */     \
    {2.0f, 9.0f, leftNote}, {2.0f, 9.0f, rightNote}, /* 33, 34 base notes */                 \
    {1.0f, 16.0f, 3.0f}, {1.0f, 16.0f, 3.0f},     /* 35, 36 times */                        \
    {-2.5f, 2.5f, 0.0f}, {-2.5f, 2.5f, 0.0f},     /* 37, 38 adjust [%] */                   \
    {-100.0f, 100.0f, 15.0f}, {-100.0f, 100.0f, 15.0f}, /* 39, 40 feedback */               \
    {0.0f, 100.0f, 0.0f}, {0.0f, 100.0f, 0.0f},   /* 41, 42 damping */                      \
    {-100.0f, 100.0f, 0.0f},                      /* 43 "Input Level Dmod [%]" */           \
    {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}        /* 44, 45 "Time Over?": stored only */

constexpr FxParamRange kRanges050[] = {VORTAN_SYNCED_ROWS(4.0f, 5.0f)};
constexpr FxParamRange kRanges101[] = {VORTAN_SYNCED_ROWS(2.0f, 2.0f)};
#undef VORTAN_SYNCED_ROWS
// clang-format on

constexpr FxParamRange kWetDry{0.0f, 100.0f, 50.0f};

} // namespace

// The first number is the ring length in frames. It must be a power of two, since process wraps
// with length - 1 as a mask. At 48 kHz 32768 frames last about 682 ms and 65536 about 1365 ms,
// just above the longest settings of 680 and 1360 ms.
const StereoDelayConfig kStereoDelay044{32768, false, true, true, ownParams(kRanges044, kWetDry)};
const StereoDelayConfig kStereoDelay099{65536, false, false, false, ownParams(kRanges099, kWetDry)};
const StereoDelayConfig kStereoDelay050{32768, true, false, true, ownParams(kRanges050, kWetDry)};
const StereoDelayConfig kStereoDelay101{65536, true, false, true, ownParams(kRanges101, kWetDry)};

CStereoDelayDsp::CStereoDelayDsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity,
                                 const StereoDelayConfig& config_)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), config(config_),
      work(std::make_unique<SStereoDelayRamFx>())
{
    writeImage();
    setParamCount(kFirstOwnParam + config.params.count);
    setOwnParams(config.params.ranges, config.params.count);
    const FxOwnParams& p = config.params;
    const std::size_t first = config.synced ? kFirstSharedSynced : kFirstSharedMs;
    for (int c = 0; c < 2; ++c)
    {
        feedback[c] = p.nativeDefault(first + kFeedbackL + static_cast<std::size_t>(c)) / 100.0f;
        // The members of the timing mode not in use get fixed values; updateLength reads only
        // those of its own mode.
        timeTenths[c] = config.synced ? 0.0f : p.nativeDefault(33 + static_cast<std::size_t>(c));
        note[c] = config.synced ? static_cast<int>(p.nativeDefault(33 + static_cast<std::size_t>(c))) : 2;
        times[c] = config.synced ? static_cast<int>(p.nativeDefault(35 + static_cast<std::size_t>(c))) : 1;
        adjust[c] = 0;
    }
    bpm = config.synced ? p.nativeDefault(32) : 120.0f;
    highDamp = p.nativeDefault(first + kHighDamp);
    lowDamp = p.nativeDefault(first + kLowDamp);
    inputDepth = p.nativeDefault(first + kInputDepth) / 100.0f;
    setMixLaw(true);
}

CStereoDelayDsp::~CStereoDelayDsp()
{
    work.reset();
}

void CStereoDelayDsp::writeImage()
{
    *work = SStereoDelayRamFx{};
    // process tests this for non-zero only: -1 feeds a side from itself, 0 from the other side.
    const int32_t own = config.startsStereo ? -1 : 0;
    work->ownFeedback[0] = work->ownFeedback[1] = own;
    // The assignment above replaced the whole block, so the ring pointer has to be set again. It
    // may be null, in which case process writes silence.
    work->ring = delayMemory;
}

std::size_t CStereoDelayDsp::sharedIndex(std::size_t index) const
{
    const std::size_t first = config.synced ? kFirstSharedSynced : kFirstSharedMs;
    // An index outside the shared group gives SIZE_MAX, which matches no case and falls through to
    // the layout's own parameters.
    return index >= first && index <= first + kInputDepth ? index - first : SIZE_MAX;
}

float CStereoDelayDsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    const FxParamRange& r = config.params.range(index);
    SStereoDelayRamFx& w = *work;
    switch (sharedIndex(index))
    {
    case kFeedbackL:
    case kFeedbackR:
        feedback[sharedIndex(index)] = v / 100.0f;
        // This has to come before updateFeedback, which reads the value of route 0. Route 2 and
        // updateInputLevel are paired in the same way below.
        resetRouteValue(0);
        updateFeedback(sampleOffset);
        return x;
    case kHighDamp:
        highDamp = v;
        pushParamWrite(sampleOffset, &w.highDamp, highDampCoefficient(v));
        return x;
    case kLowDamp:
        lowDamp = v;
        pushParamWrite(sampleOffset, &w.lowDamp, lowDampCoefficient(v));
        return x;
    case kInputDepth:
        inputDepth = v / 100.0f;
        resetRouteValue(2);
        updateInputLevel(sampleOffset);
        return x;
    default:
        break;
    }
    if (!config.synced)
    {
        if (index == 32)
        {
            // The return value is snapped to 0 or 1, so the caller gets the state actually set and
            // not the raw position.
            const bool cross = normalizedToBool(x);
            pushParamWriteInt(sampleOffset, &w.ownFeedback[0], cross ? 0 : -1);
            pushParamWriteInt(sampleOffset, &w.ownFeedback[1], cross ? 0 : -1);
            return cross ? 1.0f : 0.0f;
        }
        if (index == 33 || index == 34)
        {
            const int c = static_cast<int>(index - 33);
            // Rounded to whole tenths of a millisecond, so 3000 stands for 300.0 ms.
            timeTenths[c] = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
            updateLength(c, sampleOffset);
        }
        if (index == 40)
        {
            // Maps -50..50 to 0..1. At 1 each output carries its own feedback signal, at 0.5 both
            // carry the same even mix, and at 0 they are swapped.
            pushParamWrite(sampleOffset, &w.spread[0], (v + 50.0f) / 100.0f);
            pushParamWrite(sampleOffset, &w.spread[1], (v + 50.0f) / 100.0f);
        }
        return x;
    }
    switch (index)
    {
    case 32:
        bpm = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        // Both sides take their length from the one tempo.
        updateLength(0, sampleOffset);
        updateLength(1, sampleOffset);
        return x;
    case 33:
    case 34:
        // Eight choices counted from 2 give the notes 2 to 9 of the range table. The return value
        // is the position of the chosen note, not x.
        note[index - 33] = normalizedToIndex(x, 8, 2);
        updateLength(static_cast<int>(index - 33), sampleOffset);
        return indexToNormalized(note[index - 33], 8, 2);
    case 35:
    case 36:
        times[index - 35] = normalizedToIndex(x, 16, 1);
        updateLength(static_cast<int>(index - 35), sampleOffset);
        return indexToNormalized(times[index - 35], 16, 1);
    case 37:
    case 38:
        // Whole hundredths of a percent, as the catalogue counts them.
        adjust[index - 37] = denormalizeToInt(x, -250.0f, 250.0f);
        updateLength(static_cast<int>(index - 37), sampleOffset);
        return x;
    default: // "Time Over?": stored only
        return x;
    }
}

float CStereoDelayDsp::getDefaultParam(std::size_t index)
{
    return config.params.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CStereoDelayDsp::updateLength(int c, std::size_t sampleOffset)
{
    // A rate above 48 kHz cannot make a length wrap round the ring.
    const int32_t longest = static_cast<int32_t>(config.ringFrames - 1);
    // The length is limited to one frame less than the ring; a longer one would be masked down to
    // a short delay.
    const int32_t n = config.synced ? tempoDelayLength(delayTempo(bpm, tempo), note[c], times[c], sampleRate,
                                                       adjust[c], longest)
                                    : msDelayLength(timeTenths[c] / 10.0f, sampleRate, longest);
    pushParamWriteInt(sampleOffset, &work->length[c], n);
}

// Glide targets 1 and 2 are the left and right feedback gains that process multiplies by. Changing
// either side pushes both.
void CStereoDelayDsp::updateFeedback(std::size_t sampleOffset)
{
    // Route 0's value moves both sides, each by its own amount (route 0's and route 1's).
    for (int c = 0; c < 2; ++c)
        pushAuxTarget(sampleOffset, 1 + c,
                      modulatedFeedback(feedback[c], getRouteAmount(static_cast<std::size_t>(c)), getRouteModValue(0)));
}

void CStereoDelayDsp::updateInputLevel(std::size_t sampleOffset)
{
    // Without a source on route 2 the input passes at full level, whatever the depth is set to.
    const float level = getRouteSource(2) == kSourceOff ? 1.0f : applyModDepth(getRouteModValue(2), inputDepth);
    pushAuxTarget(sampleOffset, 0, level);
}

void CStereoDelayDsp::setTempo(float bpm_, std::size_t sampleOffset)
{
    // The base call goes first because updateLength uses the tempo member.
    CFxDsp::setTempo(bpm_, sampleOffset);
    updateLength(0, sampleOffset);
    updateLength(1, sampleOffset);
}

void CStereoDelayDsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateLength(0, 0);
    updateLength(1, 0);
    updateFeedback(0);
    updateInputLevel(0);
    // The damping coefficients do not depend on the rate, but sending them again restores the
    // stored settings after updateMix has put the work block back to its image.
    pushParamWrite(0, &work->highDamp, highDampCoefficient(highDamp));
    pushParamWrite(0, &work->lowDamp, lowDampCoefficient(lowDamp));
}

void CStereoDelayDsp::clearLines()
{
    SStereoDelayRamFx& w = *work;
    for (DampedTap& t : w.tap) t.clear();
    w.feedback[0] = w.feedback[1] = 0.0f;
    // Two floats per frame, as both sides share the ring. The counter may keep its value because
    // the whole ring is silent.
    if (w.ring != nullptr) zeroFloats(w.ring, 2 * config.ringFrames);
}

void CStereoDelayDsp::reset()
{
    CFxDsp::reset();
    clearLines();
}

void CStereoDelayDsp::updateMix()
{
    CFxDsp::updateMix();
    // The image comes before clearLines, which reaches the ring through the pointer that
    // writeImage sets.
    writeImage();
    CFxDsp::reset();
    clearLines();
}

void CStereoDelayDsp::onRouteSourceChanged(std::size_t route, std::size_t sampleOffset)
{
    // Only the input level looks at whether a source is assigned, so a new source on another route
    // needs no update here.
    if (route == 2) updateInputLevel(sampleOffset);
}

void CStereoDelayDsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    // Route 1 contributes just its amount to the right feedback, so a change of its value has no
    // effect.
    if (route == 0) updateFeedback(sampleOffset);
    if (route == 2) updateInputLevel(sampleOffset);
}

void CStereoDelayDsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SStereoDelayRamFx& w = *work;
    if (w.ring == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    const uint32_t mask = config.ringFrames - 1;
    const bool clipLine = config.clipLine;
    // Synced types have neither a cross switch nor a spread, so they skip the routing step.
    const bool crossable = !config.synced;
    constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};
    runFrameRuns(
        in, out, n, kFrame, [] {},
        [this, &w, mask, clipLine, crossable](const FrameRun& run)
        {
            // The glides and the line state run in locals: the ring stores cannot
            // reach them.
            SFxDspRam& r = getRam();
            // Glide 0 is the input level, 1 and 2 are the feedback gains.
            float level = r.auxValue[0];
            float gain[2] = {r.auxValue[1], r.auxValue[2]};
            const float coeff[3] = {r.auxCoeff[0], r.auxCoeff[1], r.auxCoeff[2]};
            const float step[3] = {r.auxStep[0], r.auxStep[1], r.auxStep[2]};
            float* const line = w.ring;
            uint32_t counter = w.counter;
            float feedback[2] = {w.feedback[0], w.feedback[1]};
            DampedTap tap[2] = {w.tap[0], w.tap[1]};
            // Lengths, damping and routing are read once and hold for all frames of the run.
            const uint32_t length[2] = {static_cast<uint32_t>(w.length[0]),
                                        static_cast<uint32_t>(w.length[1])};
            const float highDamp = w.highDamp;
            const float lowDamp = w.lowDamp;
            const bool own[2] = {w.ownFeedback[0] != 0, w.ownFeedback[1] != 0};
            const float spread[2] = {w.spread[0], w.spread[1]};
            for (std::size_t k = 0; k < run.m; ++k)
            {
                // Each glide closes in on step / (1 - coeff). With coeff 0.9 and step 0.1 a value
                // of 0 moves to 0.1, then 0.19, and on towards 1.
                level = level * coeff[0] + step[0];
                gain[0] = gain[0] * coeff[1] + step[1];
                gain[1] = gain[1] * coeff[2] + step[2];
                const uint32_t j = counter & mask;
                for (int c = 0; c < 2; ++c)
                {
                    // The feedback is the damped output of the previous frame, and for the first
                    // frame of a run the one saved from the run before.
                    float u = run.effectInput[c][k] * level + gain[c] * feedback[c];
                    // Clipping ahead of the store bounds what the loop can build up at high
                    // feedback.
                    if (clipLine) u = clip(u);
                    line[2 * j + static_cast<uint32_t>(c)] = u;
                }
                float y[2];
                for (int c = 0; c < 2; ++c)
                {
                    // Unsigned wrap and the mask keep the index inside the ring: with 32768
                    // frames, j 100 and length 14400 it is 18468. The write came first, so a
                    // length of 0 would read the current frame.
                    const uint32_t at = (j - length[c]) & mask;
                    y[c] = tap[c].run(line[2 * at + static_cast<uint32_t>(c)], highDamp, lowDamp);
                }
                if (crossable)
                {
                    // A side that is not fed from itself takes the other side's output, so echoes
                    // change sides on every pass.
                    feedback[0] = own[0] ? y[0] : y[1];
                    feedback[1] = own[1] ? y[1] : y[0];
                    // The outputs are mixed from the routed signals, so in cross mode with full
                    // spread the left output carries the right line.
                    run.wet[0][k] = feedback[1] + (feedback[0] - feedback[1]) * spread[0];
                    run.wet[1][k] = feedback[0] + (feedback[1] - feedback[0]) * spread[1];
                }
                else
                {
                    feedback[0] = run.wet[0][k] = y[0];
                    feedback[1] = run.wet[1][k] = y[1];
                }
                // The counter may overflow, because the ring length divides 2^32 and the masked
                // index simply carries on.
                ++counter;
            }
            // Everything advanced in locals must be stored back, or the next run would start from
            // old glide values and an old position.
            r.auxValue[0] = level;
            r.auxValue[1] = gain[0];
            r.auxValue[2] = gain[1];
            w.counter = counter;
            w.feedback[0] = feedback[0];
            w.feedback[1] = feedback[1];
            w.tap[0] = tap[0];
            w.tap[1] = tap[1];
        });
}

} // namespace zorv::vortan::effect
