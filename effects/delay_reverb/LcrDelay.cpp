/*
 * Runs a three-tap delay on one mono ring: each sample, the scaled input sum and the damped centre
 * tap are written to the ring, which is then read at three lengths to build left and right.
 * Parameters reach it through slotOf, which turns an index into a role, and setOwnParam, which
 * either queues a timed write into the work block or recomputes a tap length at once. The object
 * also keeps native values such as times, tempo and damping, so that a new sample rate or tempo
 * can rebuild what depends on them.
 */
#include "effects/delay_reverb/LcrDelay.h"

#include "effects/framework/AudioThreadMemory.h"

#include <algorithm>
#include <cstring>

namespace zorv::vortan::effect
{

namespace
{

// The indexes of the millisecond and the synchronised variants.
constexpr int kTimeIndex[3] = {32, 34, 36};
constexpr int kTimeLevelIndex[3] = {33, 35, 37};
constexpr int kNoteIndex[3] = {34, 37, 40};
constexpr int kTimesIndex[3] = {35, 38, 41};
constexpr int kSyncLevelIndex[3] = {36, 39, 42};

// clang-format off
#define VORTAN_LCR_FEEDBACK_ROWS(first)                                                    \
    {-100.0f, 100.0f, 10.0f}, /* first "Feedback (C Delay)" */                             \
    {0.0f, 100.0f, 0.0f},     /* "High Damp [%]" */                                         \
    {0.0f, 100.0f, 0.0f},     /* "Low Damp [%]" */                                          \
    {-100.0f, 100.0f, 0.0f},  /* "Input Level Dmod [%]" */                                  \
    {0.0f, 50.0f, 50.0f}      /* "Spread" */

// A row's position gives its parameter index, counted from 32, so the order must match the index
// arrays above. The longest time fits the 65536-sample line at 48000 Hz: 1360 ms * 48 = 65280
// samples.
constexpr FxParamRange kRanges043[] = {
    {0.0f, 1360.0f, 600.0f}, {0.0f, 50.0f, 50.0f},  // 32, 33 "L Delay Time [msec]", "L Delay Level"
    {0.0f, 1360.0f, 1000.0f}, {0.0f, 50.0f, 50.0f}, // 34, 35 "C Delay Time [msec]", "C Delay Level"
    {0.0f, 1360.0f, 400.0f}, {0.0f, 50.0f, 50.0f},  // 36, 37 "R Delay Time [msec]", "R Delay Level"
    VORTAN_LCR_FEEDBACK_ROWS(38),
};

// At 48000 Hz the longest time is 2730 * 48 = 131040 samples, just inside the 131072-sample line
// of 098.
constexpr FxParamRange kRanges098[] = {
    {0.0f, 2730.0f, 1600.0f}, {0.0f, 50.0f, 50.0f},
    {0.0f, 2730.0f, 2000.0f}, {0.0f, 50.0f, 50.0f},
    {0.0f, 2730.0f, 1400.0f}, {0.0f, 50.0f, 50.0f},
    VORTAN_LCR_FEEDBACK_ROWS(38),
};

// Sixteen rows, 32 to 47, against eleven in the millisecond tables. The five shared rows start at
// 43 here and at 38 there, which is why they are addressed from the end.
constexpr FxParamRange kRangesSynced[] = {
    {39.0f, 240.0f, 120.0f}, // 32 "BPM" (39 follows the tempo)
    {0.0f, 1.0f, 0.0f},      // 33 "Time Over? >"
    {2.0f, 9.0f, 2.0f}, {1.0f, 16.0f, 3.0f}, {0.0f, 50.0f, 20.0f}, // 34..36 L base note, times, level
    {2.0f, 9.0f, 8.0f}, {1.0f, 16.0f, 1.0f}, {0.0f, 50.0f, 20.0f}, // 37..39 C
    {2.0f, 9.0f, 4.0f}, {1.0f, 16.0f, 1.0f}, {0.0f, 50.0f, 20.0f}, // 40..42 R
    VORTAN_LCR_FEEDBACK_ROWS(43),
};
#undef VORTAN_LCR_FEEDBACK_ROWS
// clang-format on

constexpr FxParamRange kWetDry{0.0f, 100.0f, 50.0f};

} // namespace

// The first value must be a power of two, because process() wraps positions with lineLength - 1 as
// a bit mask.
const LcrDelayConfig kLcrDelay043{65536, false, true, ownParams(kRanges043, kWetDry)};
const LcrDelayConfig kLcrDelay098{131072, false, true, ownParams(kRanges098, kWetDry)};
// 049's line is the whole slot memory; it plays without the frame's ramps.
const LcrDelayConfig kLcrDelay049{262144, true, false, ownParams(kRangesSynced, kWetDry)};
const LcrDelayConfig kLcrDelay100{131072, true, true, ownParams(kRangesSynced, kWetDry)};

CLcrDelayDsp::CLcrDelayDsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity,
                           const LcrDelayConfig& config_)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), config(config_), work(std::make_unique<SLcrDelayRamFx>())
{
    *work = SLcrDelayRamFx{};
    work->line = slotDelayMemory;
    setParamCount(kFirstOwnParam + config.params.count);
    setOwnParams(config.params.ranges, config.params.count);
    const FxOwnParams& p = config.params;
    if (config.synced)
    {
        bpm = p.nativeDefault(32);
        for (int t = 0; t < 3; ++t)
        {
            note[t] = static_cast<int>(p.nativeDefault(static_cast<std::size_t>(kNoteIndex[t])));
            times[t] = static_cast<int>(p.nativeDefault(static_cast<std::size_t>(kTimesIndex[t])));
            timeMs[t] = 0.0f;
        }
    }
    else
    {
        // The millisecond variants never read tempo, note or times; they only get defined values
        // here.
        bpm = 120.0f;
        for (int t = 0; t < 3; ++t)
        {
            timeMs[t] = p.nativeDefault(static_cast<std::size_t>(kTimeIndex[t]));
            note[t] = 2;
            times[t] = 1;
        }
    }
    // Counting back from the last index finds the shared parameters in both layouts: feedback is
    // 42 - 4 = 38 with times in milliseconds and 47 - 4 = 43 when synchronised.
    const std::size_t last = p.lastIndex();
    feedback = p.nativeDefault(last - 4) / 100.0f;
    highDamp = p.nativeDefault(last - 3);
    lowDamp = p.nativeDefault(last - 2);
    inputDepth = p.nativeDefault(last - 1) / 100.0f;
    setMixLaw(true);
}

CLcrDelayDsp::~CLcrDelayDsp()
{
    work.reset();
}

// Maps an index to its role and tap. The same index can mean different things: 38 is the feedback
// in a millisecond variant, where the last index is 42, but the centre tap's note count in a
// synchronised one, where it is 47. An index without a role gives Role::None, which setOwnParam
// leaves without effect on the sound.
CLcrDelayDsp::Slot CLcrDelayDsp::slotOf(std::size_t index) const
{
    const std::size_t last = config.params.lastIndex();
    if (index < kFirstOwnParam || index > last) return {Role::None, 0};
    if (index == last) return {Role::Spread, 0};
    if (index == last - 1) return {Role::InputDepth, 0};
    if (index == last - 2) return {Role::LowDamp, 0};
    if (index == last - 3) return {Role::HighDamp, 0};
    if (index == last - 4) return {Role::Feedback, 0};
    const int i = static_cast<int>(index);
    for (int t = 0; t < 3; ++t)
    {
        if (config.synced)
        {
            if (i == kNoteIndex[t]) return {Role::Note, t};
            if (i == kTimesIndex[t]) return {Role::Times, t};
            if (i == kSyncLevelIndex[t]) return {Role::Level, t};
        }
        else
        {
            if (i == kTimeIndex[t]) return {Role::Time, t};
            if (i == kTimeLevelIndex[t]) return {Role::Level, t};
        }
    }
    if (config.synced && index == 32) return {Role::Bpm, 0};
    return {Role::None, 0}; // "Time Over? >": stored only
}

// Applies one parameter: x is the normalised value, v the native one. Levels, damping and spread
// are queued for their sample offset, while tap lengths change at once. The return value is x,
// except for the stepped note and times, which return the normalised value of the step chosen.
float CLcrDelayDsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    const FxParamRange& r = config.params.range(index);
    const Slot s = slotOf(index);
    switch (s.role)
    {
    case Role::Time:
        timeMs[s.tap] = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        updateLength(s.tap);
        break;
    case Role::Level:
        // The native level runs from 0 to 50, so 50 gives a gain of 1 and the synchronised default
        // of 20 gives 0.4.
        pushParamWrite(sampleOffset, &work->level[s.tap], v / 50.0f);
        break;
    case Role::Bpm:
        bpm = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        for (int t = 0; t < 3; ++t) updateLength(t);
        break;
    case Role::Note:
        note[s.tap] = normalizedToIndex(x, 8, 2);
        updateLength(s.tap);
        return indexToNormalized(note[s.tap], 8, 2);
    case Role::Times:
        times[s.tap] = normalizedToIndex(x, 16, 1);
        updateLength(s.tap);
        return indexToNormalized(times[s.tap], 16, 1);
    case Role::Feedback:
        feedback = v / 100.0f;
        // The route value is reset before the update, since updateFeedback reads it to compute the
        // new target.
        resetRouteValue(0);
        updateFeedback(sampleOffset);
        break;
    case Role::HighDamp:
        highDamp = v;
        pushParamWrite(sampleOffset, &work->highDamp, highDampCoefficient(v));
        break;
    case Role::LowDamp:
        lowDamp = v;
        pushParamWrite(sampleOffset, &work->lowDamp, lowDampCoefficient(v));
        break;
    case Role::InputDepth:
        inputDepth = v / 100.0f;
        resetRouteValue(1);
        updateInputLevel(sampleOffset);
        break;
    case Role::Spread:
        // Maps 0..50 to 0.5..1. At 1 each output keeps its own side; at 0.5 both outputs get the
        // same average of the two sides.
        pushParamWrite(sampleOffset, &work->spread[0], v / 100.0f + 0.5f);
        pushParamWrite(sampleOffset, &work->spread[1], v / 100.0f + 0.5f);
        break;
    case Role::None:
        break;
    }
    return x;
}

float CLcrDelayDsp::getDefaultParam(std::size_t index)
{
    return config.params.defaultParam(index, CFxDsp::getDefaultParam(index));
}

// Recomputes one tap length in samples. Both helpers receive lineLength - 1 as the longest length,
// since a delay of the full line would wrap under the mask to a delay of zero.
void CLcrDelayDsp::updateLength(int tap)
{
    const int32_t longest = static_cast<int32_t>(config.lineLength - 1);
    // Written at once: a new length holds from the block in which it is applied.
    work->length[tap] = config.synced
                            ? tempoDelayLength(delayTempo(bpm, tempo), note[tap], times[tap], sampleRate, 0, longest)
                            : msDelayLength(timeMs[tap], sampleRate, longest);
}

// Sends the modulated feedback to auxiliary value 1, which process() steps once per sample as the
// loop gain.
void CLcrDelayDsp::updateFeedback(std::size_t sampleOffset)
{
    pushAuxTarget(sampleOffset, 1, modulatedFeedback(feedback, getRouteAmount(0), getRouteModValue(0)));
}

void CLcrDelayDsp::updateInputLevel(std::size_t sampleOffset)
{
    updateRouteInputLevel(sampleOffset, inputDepth);
}

// The base class goes first, because updateLength reads the stored tempo. Millisecond taps do not
// depend on it and are left alone.
void CLcrDelayDsp::setTempo(float bpm_, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm_, sampleOffset);
    if (config.synced)
        for (int t = 0; t < 3; ++t) updateLength(t);
}

// The base call must come first, so that the lengths below are computed from the new rate.
// Everything is rebuilt from the native values kept in the object, not from the old coefficients.
void CLcrDelayDsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateInputLevel(0);
    updateFeedback(0);
    pushParamWrite(0, &work->lowDamp, lowDampCoefficient(lowDamp));
    pushParamWrite(0, &work->highDamp, highDampCoefficient(highDamp));
    for (int t = 0; t < 3; ++t) updateLength(t);
}

// Silences the ring and the centre tap's filter state together; clearing only one would let the
// other feed old sound back into the loop. The write counter can stay where it is, as an all-zero
// ring sounds the same from any position.
void CLcrDelayDsp::clearLine()
{
    if (work->line != nullptr) zeroFloats(work->line, config.lineLength);
    work->centre.clear();
}

void CLcrDelayDsp::reset()
{
    CFxDsp::reset();
    clearLine();
}

void CLcrDelayDsp::updateMix()
{
    CFxDsp::updateMix();
    *work = SLcrDelayRamFx{};
    // The wipe above also nulled the line pointer. It has to be restored before clearLine, which
    // skips the ring when the pointer is null.
    work->line = delayMemory;
    CFxDsp::reset();
    clearLine();
}

void CLcrDelayDsp::onRouteSourceChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 1) updateInputLevel(sampleOffset);
}

// Route 0 modulates the feedback and route 1 the input level; other routes have no effect here.
void CLcrDelayDsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateFeedback(sampleOffset);
    if (route == 1) updateInputLevel(sampleOffset);
}

// Renders one block through the shared frame, which calls the lambda with each input sample and
// takes the two wet samples from it. Without slot memory it outputs silence and leaves the state
// untouched.
void CLcrDelayDsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SLcrDelayRamFx& w = *work;
    if (w.line == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    const uint32_t mask = config.lineLength - 1;
    const FrameConstants frame{1.0f, 1.0f, false, false,
                               config.frameRamps ? FrameCrossFade::WithInput : FrameCrossFade::None};
    runFrame(in, out, n, frame,
             [this, &w, mask](const FrameInput& f, float wet[2])
             {
                 const float inputLevel = stepAuxValue(0);
                 const float gain = stepAuxValue(1);
                 // The centre filter still holds the previous sample's output, because it runs
                 // further down. The feedback loop is therefore length[1] + 1 samples long. The
                 // clip bounds what enters the ring, even with a feedback gain near 1 or -1.
                 const float u = clip((f.effectInput[0] + f.effectInput[1]) * inputLevel + gain * w.centre.highPass);
                 const uint32_t j = w.counter & mask;
                 ++w.counter;
                 w.line[j] = u;
                 // The write comes before the reads, so a length of 0 returns the current sample.
                 // The unsigned subtraction may wrap: with j = 10, a length of 100 and a
                 // 65536-sample line, the mask gives 65446, which is 90 samples before the end.
                 const float xL = w.line[(j - static_cast<uint32_t>(w.length[0])) & mask];
                 const float xC = w.line[(j - static_cast<uint32_t>(w.length[1])) & mask];
                 const float xR = w.line[(j - static_cast<uint32_t>(w.length[2])) & mask];
                 w.centre.run(xC, w.highDamp, w.lowDamp);
                 const float aL = xL * w.level[0] + xC * w.level[1];
                 const float aR = xR * w.level[2] + xC * w.level[1];
                 // The centre part is equal in aL and aR, so it cancels in the difference and the
                 // spread moves only the side taps.
                 wet[0] = aR + (aL - aR) * w.spread[0];
                 wet[1] = aL + (aR - aL) * w.spread[1];
             });
}

} // namespace zorv::vortan::effect
