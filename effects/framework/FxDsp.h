#pragma once

// CFxDsp, the base of every effect algorithm (the 103 effect types and the master
// equaliser), and the per-sample frame that every effect class runs around its own
// algorithm.
//
// The base owns what all effects share and what makes their parameters
// sample-accurate and click-free:
// - a bounded queue of timed writes (ParamWriteEvent): a value written before a block
//   takes effect at an exact frame inside it;
// - one-pole smoothers stepped once per frame (the dry and wet gains and any the class
//   registers);
// - the state block SFxDspRam shared with the class's process code: constant vectors,
//   the three frame values that fade an effect in after every reset, the Wet/Dry value
//   and four auxiliary smoothed values;
// - the Wet/Dry law with its modulation, giving a smoothed dry and wet gain;
// - four modulation routes, each with a source (ModulationSource), an amount and the
//   source's current value;
// - the tempo, which feeds the tempo source.
//
// Parameter values cross this interface as normalised floats 0..1. Indexes 0..31 are
// the common ones handled here; a class's own parameters start at 32.
//
// Threading: an object is used by one thread at a time (the audio thread once the
// engine runs). Nothing here locks; after the first reset nothing used while audio
// runs allocates.

#include "effects/framework/DomainObject.h"

#include "effects/framework/EffectValueText.h"
#include "effects/framework/FloatLanes.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorv::vortan::effect
{

inline constexpr std::size_t kRouteCount = 4;
inline constexpr std::size_t kFirstOwnParam = 32;
inline constexpr std::size_t kDefaultWriteQueueCapacity = 4;
inline constexpr std::size_t kSlotDelayMemorySize = 262144;
inline constexpr float kGainSmoothing = 0.99612415f;
/** The most frames the frame passes to an algorithm in one run (see runFrameRuns). */
inline constexpr std::size_t kLongestFrameRun = 64;

// ---------------------------------------------------------------------------
// Modulation sources

/** The 32 sources that Wet/Dry and the four routes can follow. */
enum ModulationSource : uint32_t
{
    kSourceOff = 0,
    kSourceGate1 = 1,
    kSourceGate1Damper = 2,
    kSourceGate2 = 3,
    kSourceGate2Damper = 4,
    kSourceNoteNumber = 5,
    kSourceVelocity = 6,
    kSourceAfterTouch = 7,
    kSourceJoystickX = 8,
    kSourceJoystickPlusY = 9,
    kSourceJoystickMinusY = 10,
    kSourcePedal = 11,
    kSourceFxCtrl1 = 12,
    kSourceFxCtrl2 = 13,
    kSourceRibbon = 14,
    kSourceSlider = 15,
    kSourceKnob1Bipolar = 16,
    kSourceKnob2Bipolar = 17,
    kSourceKnob3Bipolar = 18,
    kSourceKnob4Bipolar = 19,
    kSourceKnob1 = 20,
    kSourceKnob2 = 21,
    kSourceKnob3 = 22,
    kSourceKnob4 = 23,
    kSourceDamper = 24,
    kSourcePortamentoSwitch = 25,
    kSourceSostenuto = 26,
    kSourceSwitch1 = 27,
    kSourceSwitch2 = 28,
    kSourceFootSwitch = 29,
    kSourceExternal = 30,
    kSourceTempo = 31,
};

/** True for the sources that rest at the middle of their range (8, 14, 16..19). */
bool isBipolarSource(std::size_t source);

/** The MIDI controller a source follows, -1 for the sources without one (and past 31). */
int controllerOfSource(std::size_t source);

/** 0.5 for a bipolar source, 0 otherwise. */
inline float neutralSourceValue(std::size_t source)
{
    return isBipolarSource(source) ? 0.5f : 0.0f;
}

/** The effective value of a source value: 0 for "Off", 2v - 1 for a bipolar source, v
    otherwise. */
inline float effectiveSourceValue(std::size_t source, float v)
{
    if (source == kSourceOff) return 0.0f;
    return isBipolarSource(source) ? 2.0f * v - 1.0f : v;
}

struct RouteOfParam
{
    std::size_t route = 0;
    bool valid = false;
};

/** Indexes 16, 20, 24 and 28 are the sources of routes 0..3. */
inline RouteOfParam routeOfSourceParam(std::size_t index)
{
    if (index >= 16 && index <= 28 && (index - 16) % 4 == 0) return {(index - 16) / 4, true};
    return {};
}

/** A stored source parameter re-read on a scale of `steps` (some types show their
    route 0 source on five steps): indexToNormalized(normalizedToIndex(x, 32, 0), steps, 0). */
float sourceParamOnScale(float storedSourceParam, int steps);

// ---------------------------------------------------------------------------
// The gain law

/** Dry gain of the mix law: y = 1 - |m|; 1.5 y below 0.5, else 0.5 y + 0.5. */
float dryGainLaw(float m);

/** Wet gain of the mix law: sign(m) * (1.5 |m| below 0.5, else 0.5 |m| + 0.5). */
float wetGainLaw(float m);

// ---------------------------------------------------------------------------
// State shared with the process code

/** The constant vectors, frame values, Wet/Dry and auxiliary values of one effect.
    Frame values: 0 bypass amount, 1 input gain, 2 output gain. */
struct alignas(16) SFxDspRam
{
    float vecOne[4];
    float vecMinusOne[4];
    float vecHalf[4];
    float vecTwoPow31[4];
    float vecTwoPowMinus31[4];
    float frameTarget[3];
    float frameValue[3];
    float frameCoeff[3];
    float frameStep[3];
    float wetDry;
    float auxValue[4];
    float auxCoeff[4];
    float auxStep[4];
};

/** The values every new SFxDspRam starts from. */
extern const SFxDspRam kFxDspRamTemplate;

/** One pending timed write. Kind 0 copies `value` (4 bytes), kind 1 copies `block`
    (16 bytes) to `destination`. */
struct ParamWriteEvent
{
    uint64_t sampleOffset = 0;
    int32_t kind = 0;
    void* destination = nullptr;
    uint32_t value = 0;
    float block[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

/** One one-pole smoother: current glides toward *target with the coefficient. */
struct Smoother
{
    float* target = nullptr;
    float* current = nullptr;
    float coefficient = 0.0f;
};

/** {minimum, maximum, default} of one own parameter, in the class's native units. */
struct FxParamRange
{
    float minimum;
    float maximum;
    float defaultValue;
};

/** A ramp that has come this close to its target is at the target. */
inline constexpr float kRampSettleDistance = 1.0f / 8388608.0f; // 2^-23

// ---------------------------------------------------------------------------

/** How the frame blends its result with the raw input while an effect fades in. */
enum class FrameCrossFade
{
    WithInput,   // out = y (1 - bypass) + bypass * in: rises from the raw input
    FromSilence, // out = y (1 - bypass): rises from silence
    None,        // out = y; the frame values are not stepped
};

/** The constants of a class's frame. */
struct FrameConstants
{
    float headroom = 1.0f;     // H: the effect sees the input H times louder, clipped
    float outputFactor = 1.0f; // G: applied to the mix (1 / H, or what the type says)
    bool clipDryTerm = false;  // the dry term is clamp(x) instead of x
    bool mono = false;         // the algorithm sees (clamp(xL) + clamp(xR)) / 2 on both sides
    FrameCrossFade crossFade = FrameCrossFade::WithInput;
};

/** The input of the algorithm for one frame: the trimmed inputs before the clip (the
    dry terms) and the clipped effect inputs. */
struct FrameInput
{
    float x[2];
    float effectInput[2];
};

/** The input and output of the algorithm for a run of m frames, per channel: the
    trimmed inputs (x), the clipped effect inputs and the wet signal to fill. */
struct FrameRun
{
    const float* x[2];
    const float* effectInput[2];
    float* wet[2];
    std::size_t m;
};

class CFxDsp : public corx::core::IDomainObject
{
public:
    CFxDsp(float* delayMemory, bool wetOnly, std::size_t queueCapacity);
    ~CFxDsp() override;

    CFxDsp(const CFxDsp&) = delete;
    CFxDsp& operator=(const CFxDsp&) = delete;

    // The virtual operations, in slot order (the destructor is slot 0).
    std::string getName() const override;
    void setName(const std::string& name) override;
    virtual void process(const float* const* in, float* const* out, std::size_t n) = 0;
    /** Writes parameter `index` with the normalised value x at the sample offset and
        returns the value it stands as. Indexes 0..31 go to setCommonParam. An own
        index (from 32, as setOwnParams declares them) is recorded, then passed with its
        native value to setOwnParam; an index above them is ignored. */
    virtual float setParam(std::size_t index, float x, std::size_t sampleOffset);
    virtual float getParam(std::size_t index);
    virtual float getDefaultParam(std::size_t index);
    virtual void setTempo(float bpm, std::size_t sampleOffset);
    virtual int getConstant();
    virtual void reservedHook();
    virtual void setSampleRate(float fs);
    virtual void reset();
    virtual void updateMix();
    virtual float getRouteNeutralValue(std::size_t route);
    virtual void onMixAmountChanged(std::size_t sampleOffset);
    virtual void onMixGainsChanged(std::size_t sampleOffset);
    virtual void onRouteSourceChanged(std::size_t route, std::size_t sampleOffset);
    virtual void onRouteValueChanged(std::size_t route, std::size_t sampleOffset);
    /** A common parameter (0..31): Wet/Dry, its modulation and the four routes. A class
        that answers some of them itself overrides this and calls the base for the rest. */
    virtual float setCommonParam(std::size_t index, float x, std::size_t sampleOffset);
    /** An own parameter of the class, already recorded: x normalised (clamped first when
        setOwnParams says so), v its native value over the index's range (x where the
        class declared no ranges). Returns the value setParam reports. */
    virtual float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset);

    // Timed writes: offset 0 writes at once, a later offset at that frame of the next
    // processed block. A full queue applies its pending writes first.
    void pushParamWrite(std::size_t sampleOffset, float* destination, float value);
    void pushParamWriteInt(std::size_t sampleOffset, int32_t* destination, int32_t value);
    void pushParamWriteBlock(std::size_t sampleOffset, float* destination, const float (&values)[4]);
    void applyPendingWrites();
    /** Makes room for `count` timed writes that must land together (the coefficients
        of one filter section): when they would not fit behind the pending writes, those
        are applied at once first, so a full queue never splits the group. */
    void reserveParamWrites(std::size_t count);

    void registerSmoother(float* target, float* current, float coefficient);

    float dryGain() const { return wetOnly ? 0.0f : dryGainCurrent; }
    float wetGain() const { return wetGainCurrent; }

    /** Sizes the record of parameter values 0..n-1; until setOwnParams says otherwise,
        the indexes from 32 below n are the class's own, without native ranges. */
    void setParamCount(std::size_t n);
    std::size_t getParamCount() const { return paramValues.size(); }
    /** Declares the class's own parameters: indexes 32 .. 32 + count - 1, with their
        native ranges `table` (nullptr: the class converts the values itself). With
        `clampValues`, a written value is taken as 0..1 (not a number as 0) before it is
        recorded. Called after setParamCount. */
    void setOwnParams(const FxParamRange* table, std::size_t count, bool clampValues = false);
    float toNativeValue(std::size_t index, float x) const;
    int64_t frequencyToPhaseIncrement(float hz) const;

    void setBipolarMix(bool on);
    void setMixLaw(bool on);
    float getMixValue() const;
    float getModulatedMix() const;
    void updateMixGains(std::size_t sampleOffset);
    float updateMixSourceValue();
    float updateRouteValue(std::size_t route);
    float resetMixSourceValue();
    float resetRouteValue(std::size_t route);
    void resetModulation(std::size_t sampleOffset);
    void resetController(int controller);

    /** The route-1 input level shared by the detune and pitch-shift delays: x = 1
        while route 1 is off, else applyModDepth(route 1's effective value, depthFactor);
        writes (1 - k) * 0.5 * x, k the coefficient of auxiliary value 0, as that value's
        step at the offset. */
    void updateRouteInputLevel(std::size_t sampleOffset, float depthFactor);

    // Read access for the effect system, tests and derived classes.
    float getSampleRate() const { return sampleRate; }
    float getTempo() const { return tempo; }
    bool isWetOnly() const { return wetOnly; }
    float* getDelayMemory() const { return delayMemory; }
    SFxDspRam& getRam() const { return *ram; }
    std::size_t getRouteSource(std::size_t route) const { return routeSource[route & 3]; }
    float getRouteModValue(std::size_t route) const { return routeModValue[route & 3]; }
    float getRouteAmount(std::size_t route) const { return routeAmount[route & 3]; }
    std::size_t getMixSource() const { return mixSource; }
    float getDryGainTarget() const { return dryGainTarget; }
    float getWetGainTarget() const { return wetGainTarget; }
    std::size_t pendingWriteCount() const { return queuedCount - appliedCount; }

protected:
    // --- The per-sample frame ---------------------------------------------------

    /** Applies the queued writes due at frame i, in queue order. */
    void applyDueWrites(std::size_t i)
    {
        while (appliedCount < queuedCount && writeQueue[appliedCount].sampleOffset <= i)
            applyWrite(writeQueue[appliedCount++]);
    }

    /** Steps every smoother once; a smoother that reaches its target snaps to it.
        Returns whether any of them moved. */
    bool stepSmoothers()
    {
        bool moved = false;
        for (Smoother& s : smoothers) moved |= stepSmoother(*s.target, *s.current, s.coefficient);
        return moved;
    }

    /** One step of a one-pole glide of `current` toward `target`, snapping to it once
        within 2^-23 or once the step no longer moves it; returns whether it moved. */
    static bool stepSmoother(float target, float& current, float coefficient)
    {
        const float v = current;
        float next = (1.0f - coefficient) * target + coefficient * v;
        if (next == v || std::abs(next - target) <= kRampSettleDistance) next = target;
        current = next;
        return next != v;
    }

    /** Steps the bypass amount, input gain and output gain once; each snaps to its
        target once it is within 2^-23 of it or the step no longer moves it. Returns
        whether any of them moved. */
    bool stepFrameValues()
    {
        SFxDspRam& r = *ram;
        bool moved = false;
        for (int j = 0; j < 3; ++j)
        {
            const float v = r.frameValue[j];
            moved |= stepFrameValue(j) != v;
        }
        return moved;
    }

    /** Steps frame value j (0 bypass amount, 1 input gain, 2 output gain) once, for
        the classes that step them at different stages of a block; returns it. */
    float stepFrameValue(int j)
    {
        SFxDspRam& r = *ram;
        const float v = r.frameValue[j];
        float next = v * r.frameCoeff[j] + r.frameStep[j];
        if (next == v || std::abs(next - r.frameTarget[j]) <= kRampSettleDistance) next = r.frameTarget[j];
        r.frameValue[j] = next;
        return next;
    }

    /** Queues the target of auxiliary value j (0..3) as its step (1 - coefficient) x
        target; a class re-queues its targets after setSampleRate changes the coefficient. */
    void pushAuxTarget(std::size_t sampleOffset, int j, float target)
    {
        SFxDspRam& r = *ram;
        pushParamWrite(sampleOffset, &r.auxStep[j & 3], (1.0f - r.auxCoeff[j & 3]) * target);
    }

    /** Steps auxiliary value j (0..3) once: value * coefficient + step. */
    float stepAuxValue(int j)
    {
        SFxDspRam& r = *ram;
        r.auxValue[j] = r.auxValue[j] * r.auxCoeff[j] + r.auxStep[j];
        return r.auxValue[j];
    }

    /** x clamped to -1..+1 (a value that is not a number passes). Written as two
        one-sided selects, which compile to min and max and vectorise. */
    static float clip(float x)
    {
        const float low = x < -1.0f ? -1.0f : x;
        return low > 1.0f ? 1.0f : low;
    }

    /** Runs the frame over n frames: due writes, smoothers, frame values, input stage,
        the algorithm, mix, output clip and cross-fade. `algorithm(const FrameInput&,
        float wet[2])` fills the wet signal of both channels.

        The block is cut at the frames where queued writes land. Within such a stretch
        the smoothers and frame values are stepped frame by frame only until a step
        moves none of them: from then on they stand still until the next write, so the
        rest of the stretch runs with fixed gains, its input and output stages as
        whole-chunk loops around the algorithm. An algorithm must therefore not move a
        registered smoother's target itself (it steps such a glide in its own code). */
    template <class Algorithm>
    void runFrame(const float* const* in, float* const* out, std::size_t n, const FrameConstants& consts,
                  Algorithm&& algorithm)
    {
        runFrame(
            in, out, n, consts, [] {}, algorithm);
    }

    /** runFrame that calls `prepare()` at the start of each stretch, once the writes
        due there have landed: an algorithm that keeps a working copy of what the
        writes reach (coefficients in vector form) refreshes it there. */
    template <class Prepare, class Algorithm>
    void runFrame(const float* const* in, float* const* out, std::size_t n, const FrameConstants& consts,
                  Prepare&& prepare, Algorithm&& algorithm)
    {
        runFrameRuns(in, out, n, consts, prepare,
                     [&algorithm](const FrameRun& run)
                     {
                         for (std::size_t k = 0; k < run.m; ++k)
                         {
                             const FrameInput frame{{run.x[0][k], run.x[1][k]},
                                                    {run.effectInput[0][k], run.effectInput[1][k]}};
                             float w[2] = {0.0f, 0.0f};
                             algorithm(frame, w);
                             run.wet[0][k] = w[0];
                             run.wet[1][k] = w[1];
                         }
                     });
    }

    /** The frame of runFrame for an algorithm that takes a run of frames at a time,
        `algorithm(const FrameRun&)`: a run is one frame while the smoothers move and up
        to kLongestFrameRun while they stand still, so an algorithm may hold what the run does not
        change (the timed writes land between runs) in locals across it. */
    template <class Prepare, class Algorithm>
    void runFrameRuns(const float* const* in, float* const* out, std::size_t n, const FrameConstants& consts,
                      Prepare&& prepare, Algorithm&& algorithm)
    {
        const bool ramps = consts.crossFade != FrameCrossFade::None;
        std::size_t i = 0;
        while (i < n)
        {
            applyDueWrites(i);
            prepare();
            const std::size_t end = nextWriteFrame(i, n);
            bool moving = true;
            for (; i < end && moving; ++i)
            {
                moving = stepSmoothers();
                if (ramps) moving |= stepFrameValues();
                runOneFrame(in, out, i, consts, algorithm);
            }
            if (i < end) runSteadyFrames(in, out, i, end, consts, algorithm);
            i = end;
        }
    }

    // Members a derived class reads directly.
    float sampleRate = 48000.0f;
    float tempo = 120.0f;
    float* const delayMemory;
    const bool wetOnly;
    std::vector<float> paramValues;

private:
    /** The frame at which the next queued write lands, at least i + 1, at most n. */
    std::size_t nextWriteFrame(std::size_t i, std::size_t n) const
    {
        if (appliedCount == queuedCount) return n;
        const uint64_t due = writeQueue[appliedCount].sampleOffset;
        return due <= i ? i + 1 : (due < n ? static_cast<std::size_t>(due) : n);
    }

    static FloatLanes clip(FloatLanes x) { return clipLanes(x); }

    /** Mix, output clip and cross-fade of one channel's frame (a float), or of four frames side
        by side (FloatLanes). */
    template <typename Value>
    static Value frameOutput(const FrameConstants& consts, Value wet, float wetGain, float dry, Value x,
                             Value raw, float outputGain, float bypass)
    {
        const Value dryTerm = consts.clipDryTerm ? clip(x) : x;
        const Value y = clip((wet * wetGain + dry * dryTerm) * outputGain * consts.outputFactor);
        switch (consts.crossFade)
        {
        case FrameCrossFade::WithInput:
            return y * (1.0f - bypass) + bypass * raw;
        case FrameCrossFade::FromSilence:
            return y * (1.0f - bypass);
        case FrameCrossFade::None:
            break;
        }
        return y;
    }

    /** Frame i with the gains as they stand (the smoothers are stepped by the caller). */
    template <class Algorithm>
    void runOneFrame(const float* const* in, float* const* out, std::size_t i, const FrameConstants& consts,
                     Algorithm& algorithm)
    {
        const SFxDspRam& r = *ram;
        const bool ramps = consts.crossFade != FrameCrossFade::None;
        const float inputGain = ramps ? r.frameValue[1] : 1.0f;
        const float outputGain = ramps ? r.frameValue[2] : 1.0f;
        const float raw[2] = {in[0][i], in[1][i]};
        float x[2];
        float effectInput[2];
        for (int c = 0; c < 2; ++c)
        {
            x[c] = raw[c] * inputGain * consts.headroom;
            effectInput[c] = clip(x[c]);
        }
        if (consts.mono) effectInput[0] = effectInput[1] = (effectInput[0] + effectInput[1]) * 0.5f;
        float wet[2] = {0.0f, 0.0f};
        algorithm(FrameRun{{&x[0], &x[1]}, {&effectInput[0], &effectInput[1]}, {&wet[0], &wet[1]}, 1});
        const float dry = dryGain();
        const float bypass = r.frameValue[0];
        for (int c = 0; c < 2; ++c)
            out[c][i] = frameOutput(consts, wet[c], wetGainCurrent, dry, x[c], raw[c], outputGain, bypass);
    }

    /** Frames [begin, end) while no smoother or frame value moves: the same arithmetic
        as runOneFrame, the input and output stages run a chunk at a time. */
    template <class Algorithm>
    void runSteadyFrames(const float* const* in, float* const* out, std::size_t begin, std::size_t end,
                         const FrameConstants& consts, Algorithm& algorithm)
    {
        constexpr std::size_t kChunk = kLongestFrameRun;
        const SFxDspRam& r = *ram;
        const bool ramps = consts.crossFade != FrameCrossFade::None;
        const float inputGain = ramps ? r.frameValue[1] : 1.0f;
        const float outputGain = ramps ? r.frameValue[2] : 1.0f;
        const float bypass = r.frameValue[0];
        const float h = consts.headroom;
        float x[2][kChunk];
        float effectInput[2][kChunk];
        float wet[2][kChunk];
        for (std::size_t start = begin; start < end; start += kChunk)
        {
            const std::size_t m = end - start < kChunk ? end - start : kChunk;
            const std::size_t whole = m & ~std::size_t{3};
            for (int c = 0; c < 2; ++c)
            {
                const float* src = in[c] + start;
                std::size_t k = 0;
                for (; k < whole; k += 4)
                {
                    const FloatLanes v = loadLanes(src + k) * inputGain * h;
                    storeLanes(x[c] + k, v);
                    storeLanes(effectInput[c] + k, clipLanes(v));
                }
                for (; k < m; ++k)
                {
                    x[c][k] = src[k] * inputGain * h;
                    effectInput[c][k] = clip(x[c][k]);
                }
            }
            if (consts.mono)
                for (std::size_t k = 0; k < m; ++k)
                    effectInput[0][k] = effectInput[1][k] = (effectInput[0][k] + effectInput[1][k]) * 0.5f;
            algorithm(FrameRun{{x[0], x[1]}, {effectInput[0], effectInput[1]}, {wet[0], wet[1]}, m});
            // Read after the algorithm, as runOneFrame does, though nothing moves them here.
            const float dry = dryGain();
            const float wetGain = wetGainCurrent;
            for (int c = 0; c < 2; ++c)
            {
                const float* src = in[c] + start;
                float* dst = out[c] + start;
                std::size_t k = 0;
                for (; k < whole; k += 4)
                    storeLanes(dst + k,
                               frameOutput(consts, loadLanes(wet[c] + k), wetGain, dry, loadLanes(x[c] + k),
                                           loadLanes(src + k), outputGain, bypass));
                for (; k < m; ++k)
                    dst[k] =
                        frameOutput(consts, wet[c][k], wetGain, dry, x[c][k], src[k], outputGain, bypass);
            }
        }
    }

    static void applyWrite(const ParamWriteEvent& e);
    ParamWriteEvent* nextQueueEntry(std::size_t sampleOffset);

    std::shared_ptr<SFxDspRam> ram;
    std::vector<ParamWriteEvent> writeQueue;
    std::size_t appliedCount = 0;
    std::size_t queuedCount = 0;
    std::size_t queueCapacity;
    std::vector<Smoother> smoothers;
    bool bipolarMix = false;
    bool mixLaw = false;
    float gainSmoothing = kGainSmoothing;
    float dryGainTarget = 0.0f;
    float dryGainCurrent = 0.0f;
    float wetGainTarget = 0.0f;
    float wetGainCurrent = 0.0f;
    std::size_t mixSource = 0;
    float mixAmount = 0.0f;
    float mixSourceValue = 0.0f;
    float mixModValue = 0.0f;
    std::array<std::size_t, kRouteCount> routeSource{};
    std::array<float, kRouteCount> routeAmount{};
    std::array<float, kRouteCount> routeSourceValue{};
    std::array<float, kRouteCount> routeModValue{};
    corx::core::DomainObjectController controller;
    const FxParamRange* paramRanges = nullptr;
    std::size_t ownParamCount = 0;
    bool clampOwnValues = false;
};

} // namespace zorv::vortan::effect
