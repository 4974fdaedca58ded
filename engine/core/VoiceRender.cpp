// The voice renderer: a group of four voice lanes is rendered over a run of samples in
// which none of its lanes is due for a control update and no event lands, with its state
// held in vector registers. Per sample: the eight ramps, the interpolated sample reads
// with loops and reverse playback, the voice filter, amplitude and the bus writes; at the
// end of the block the final clip stage on the buses that were written.
//
// Lanes differ in interpolation kind, direction and filter kind; those are settled once per
// run as lane masks and as the choice of filter kernel, so no sample branches on them.

#include "engine/core/VoiceEngine.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace zorv::vortan
{

namespace
{
// Lanes without a sample read here at position 0; every load of the kernels stays inside.
alignas(16) const int16_t kSilentWaveWords[8] = {};
const int16_t* const kSilentWave = kSilentWaveWords + 4;

inline __m128 held(__m128 z)
{
    return _mm_min_ps(_mm_max_ps(z, _mm_set1_ps(-32767.0f)), _mm_set1_ps(32767.0f));
}

inline __m128 select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline __m128i select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

inline __m128i laneMask(int bits)
{
    return _mm_setr_epi32((bits & 1) != 0 ? -1 : 0, (bits & 2) != 0 ? -1 : 0, (bits & 4) != 0 ? -1 : 0,
                          (bits & 8) != 0 ? -1 : 0);
}

inline __m128i load4(const int32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store4(int32_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

/** The eight ramps of a group: each lane moves by its step until it reaches its target.
    Ramps already at their target on every lane stay there and are not stepped. Between
    the samples where a lane reaches its target the ramps only add their steps; whole
    numbers below 2^24 add exactly in single precision, so there the values are summed as
    they are used. */
struct Ramps
{
    __m128i current[kRampCount], step[kRampCount], target[kRampCount], rising[kRampCount];
    __m128 value[kRampCount], freeStep[kRampCount];
    int moving = 0;

    explicit Ramps(const VoiceGroup& g)
    {
        for (int r = 0; r < kRampCount; ++r)
        {
            current[r] = load4(g.rampCurrent[r]);
            step[r] = load4(g.rampStep[r]);
            target[r] = load4(g.rampTarget[r]);
            rising[r] = _mm_cmpgt_epi32(step[r], _mm_setzero_si128());
            const bool settled = _mm_movemask_epi8(_mm_cmpeq_epi32(current[r], target[r])) == 0xFFFF;
            if (!settled) moving |= 1 << r;
            value[r] = _mm_cvtepi32_ps(current[r]);
            freeStep[r] = _mm_setzero_ps();
        }
    }
    /** The samples from now, at most `limit`, in which no lane reaches its target and the
        ramps only add; 0 when the next sample needs advance(). */
    unsigned plan(unsigned limit)
    {
        unsigned samples = limit;
        int stillMoving = 0;
        for (int r = 0; r < kRampCount; ++r)
        {
            if ((moving & (1 << r)) == 0) continue;
            alignas(16) int32_t c[4], s[4], t[4], free[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(c), current[r]);
            _mm_store_si128(reinterpret_cast<__m128i*>(s), step[r]);
            _mm_store_si128(reinterpret_cast<__m128i*>(t), target[r]);
            for (int l = 0; l < 4; ++l)
            {
                free[l] = 0;
                if (c[l] == t[l]) continue; // stays there
                stillMoving |= 1 << r;
                constexpr int32_t kExact = 1 << 24;
                if (c[l] <= -kExact || c[l] >= kExact || t[l] <= -kExact || t[l] >= kExact) return 0;
                // The first sample at which the lane reaches its target (advance()).
                int64_t reach = 1;
                if (s[l] > 0 && t[l] > c[l])
                    reach = (int64_t{t[l]} - c[l] + s[l] - 1) / s[l];
                else if (s[l] < 0 && t[l] < c[l])
                    reach = (int64_t{c[l]} - t[l]) / -int64_t{s[l]} + 1;
                else if (s[l] == 0 && t[l] < c[l])
                    continue; // never moves
                samples = static_cast<unsigned>(std::min<int64_t>(samples, reach - 1));
                free[l] = s[l];
            }
            freeStep[r] = _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(free)));
        }
        moving = stillMoving;
        return samples;
    }
    /** After a stretch from plan(): the sums become the ramps' positions again. */
    void settle()
    {
        for (int r = 0; r < kRampCount; ++r)
            if ((moving & (1 << r)) != 0) current[r] = _mm_cvtps_epi32(value[r]);
    }
    /** One sample in which lanes may reach their targets. */
    void advance()
    {
        for (int r = 0; r < kRampCount; ++r)
        {
            if ((moving & (1 << r)) == 0) continue;
            const __m128i next = _mm_add_epi32(current[r], step[r]);
            // Rising: reached when next >= target; otherwise when next < target.
            const __m128i below = _mm_cmpgt_epi32(target[r], next);
            const __m128i reached = _mm_xor_si128(below, rising[r]);
            current[r] = select(reached, target[r], next);
            value[r] = _mm_cvtepi32_ps(current[r]);
        }
    }
    void store(VoiceGroup& g) const
    {
        for (int r = 0; r < kRampCount; ++r) store4(g.rampCurrent[r], current[r]);
    }
};

enum FilterKinds : int
{
    kLowPassOnly = 1,  // low-pass with resonance on every lane
    kBandPassOnly = 2, // low-pass into high-pass on every lane
    kBothKinds = 3,
    kResonant = 4, // the low-pass lanes feed back: otherwise their resonance is 0 for the run
    // Coefficients within 0..1 and the input gain at most 1/2 for the run: a stage's output
    // then lies between its input and its state, so only the inputs need holding and the
    // stages' own feedback is three operations long.
    kSteady = 8,
};

/** Holds a stage's output at full scale, unless the run's coefficients keep it there. */
template <int Kinds> inline __m128 heldOutput(__m128 y)
{
    if constexpr ((Kinds & kSteady) != 0)
        return y;
    else
        return held(y);
}

/** One pole: from the input `u` toward the state `s` by `k` (`c` is 1 - k). Written as two
    products and a sum, the input and the state each reach the output in two operations. */
template <int Kinds> inline __m128 stage(__m128 k, __m128 c, __m128 u, __m128& s)
{
    const __m128 y = heldOutput<Kinds>(_mm_add_ps(_mm_mul_ps(c, u), _mm_mul_ps(k, s)));
    s = y;
    return y;
}

/** One sample of the voice filter on four lanes. */
template <int Kinds> inline __m128 filter(__m128 x, __m128 a, __m128 resonance, __m128 bandLanes, __m128* s)
{
    __m128 lowPass = _mm_setzero_ps(), bandPass = _mm_setzero_ps();
    const __m128 c = _mm_sub_ps(_mm_set1_ps(1.0f), a);
    __m128 lp[4] = {s[0], s[1], s[2], s[3]};
    __m128 bp[4] = {s[0], s[1], s[2], s[3]};
    if constexpr ((Kinds & kLowPassOnly) != 0)
    {
        __m128 in = x;
        if constexpr ((Kinds & kResonant) != 0)
            in = _mm_sub_ps(x, _mm_mul_ps(_mm_mul_ps(resonance, _mm_set1_ps(1.0f / 16384.0f)), lp[3]));
        in = held(in);
        const __m128 y1 = stage<Kinds>(a, c, in, lp[0]);
        const __m128 y2 = stage<Kinds>(a, c, held(_mm_add_ps(y1, y1)), lp[1]);
        const __m128 y3 = stage<Kinds>(a, c, held(_mm_add_ps(y2, y2)), lp[2]);
        lowPass = stage<Kinds>(a, c, y3, lp[3]);
    }
    if constexpr ((Kinds & kBandPassOnly) != 0)
    {
        const __m128 b = _mm_mul_ps(resonance, _mm_set1_ps(1.0f / 32768.0f));
        const __m128 y1 = stage<Kinds>(a, c, x, bp[0]);
        const __m128 y2 = stage<Kinds>(a, c, held(_mm_add_ps(y1, y1)), bp[1]);
        const __m128 u = held(_mm_add_ps(y2, y2));
        const __m128 h1 = held(_mm_sub_ps(u, bp[2]));
        bp[2] = heldOutput<Kinds>(_mm_sub_ps(u, _mm_mul_ps(b, h1)));
        const __m128 h2 = held(_mm_sub_ps(h1, bp[3]));
        bp[3] = heldOutput<Kinds>(_mm_sub_ps(h1, _mm_mul_ps(b, h2)));
        bandPass = h2;
    }
    if constexpr ((Kinds & kBothKinds) == kLowPassOnly)
    {
        for (int i = 0; i < 4; ++i) s[i] = lp[i];
        return lowPass;
    }
    else if constexpr ((Kinds & kBothKinds) == kBandPassOnly)
    {
        for (int i = 0; i < 4; ++i) s[i] = bp[i];
        return bandPass;
    }
    else
    {
        for (int i = 0; i < 4; ++i) s[i] = select(bandLanes, bp[i], lp[i]);
        return select(bandLanes, bandPass, lowPass);
    }
}

/** Whether the lanes' filter ramps stay within the ranges of kSteady over a run: each ramp
    moves only between its position and its target. */
inline bool steadyFilter(const VoiceGroup& g, int lanes, int bandLanes)
{
    auto within = [&](int ramp, int l, int32_t top)
    {
        return g.rampCurrent[ramp][l] >= 0 && g.rampCurrent[ramp][l] <= top && g.rampTarget[ramp][l] >= 0 &&
               g.rampTarget[ramp][l] <= top;
    };
    for (int l = 0; l < 4; ++l)
    {
        if ((lanes & (1 << l)) == 0) continue;
        if (!within(kRampGain, l, 32767) || !within(kRampCutoffA, l, 32768)) return false;
        if ((bandLanes & (1 << l)) != 0 && !within(kRampResonance, l, 32768)) return false;
    }
    return true;
}

/** Two buses that lanes of a group play into during a run (an output pair, or a send's
    two buses), with the lanes that do. Lanes sharing the buses are summed in registers
    first: one write per bus and sample. */
struct BusPair
{
    float* first = nullptr;
    float* second = nullptr;
    int lanes = 0;
};

/** The distinct pairs of one kind among the lanes; at most four. */
struct BusPairs
{
    BusPair pair[4];
    int count = 0;
    void add(float* first, float* second, int lane)
    {
        for (int k = 0; k < count; ++k)
            if (pair[k].first == first)
            {
                pair[k].lanes |= 1 << lane;
                return;
            }
        pair[count++] = {first, second, 1 << lane};
    }
};

/** Adds the lanes' `a` into `first` and their `b` into `second` at sample `i`. */
inline void addLanes(const BusPair& p, __m128 lanes, __m128 a, __m128 b, unsigned i)
{
    a = _mm_and_ps(lanes, a);
    b = _mm_and_ps(lanes, b);
    const __m128 t = _mm_add_ps(_mm_unpacklo_ps(a, b), _mm_unpackhi_ps(a, b)); // a0+a2 b0+b2 a1+a3 b1+b3
    const __m128 u = _mm_add_ps(t, _mm_movehl_ps(t, t));                       // a.. b..
    p.first[i] += _mm_cvtss_f32(u);
    p.second[i] += _mm_cvtss_f32(_mm_shuffle_ps(u, u, 1));
}

inline __m128i low16(__m128i v)
{
    return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
}

inline __m128i high16(__m128i v)
{
    return _mm_srai_epi32(v, 16);
}

/** Where each lane reads its sample words. */
struct LaneReads
{
    const int16_t* wave[4] = {kSilentWave, kSilentWave, kSilentWave, kSilentWave};
    // Away from the edges of the wave memory one load per lane and sample holds every word
    // the interpolation needs: it starts here, relative to the position.
    const int16_t* load[4] = {kSilentWave, kSilentWave, kSilentWave, kSilentWave};
    // At the edges each word is read on its own, held inside low..high.
    int32_t low[4] = {}, high[4] = {}, dir[4] = {1, 1, 1, 1};
};

/** The words a sample's interpolation needs: at the position, then one and two words on in
    the lane's direction. */
struct Words
{
    __m128 s0, s1, s2;
};

template <bool ThreePoint, bool Clamped>
inline Words readWords(const LaneReads& r, __m128i backwards, const int32_t* at)
{
    Words w{};
    if constexpr (Clamped)
    {
        auto read = [&](int l, int k) -> int32_t
        { return r.wave[l][std::clamp(at[l] + k * r.dir[l], r.low[l], r.high[l])]; };
        auto words = [&](int k)
        { return _mm_cvtepi32_ps(_mm_setr_epi32(read(0, k), read(1, k), read(2, k), read(3, k))); };
        w.s0 = words(0);
        w.s1 = words(1);
        if constexpr (ThreePoint) w.s2 = words(2);
    }
    else if constexpr (ThreePoint)
    {
        // Four words per lane from the position on (forward) or up to it (reverse).
        uint64_t q[4];
        for (int l = 0; l < 4; ++l) std::memcpy(&q[l], r.load[l] + at[l], sizeof(q[l]));
        const __m128i x01 =
            _mm_shuffle_epi32(_mm_set_epi64x(static_cast<long long>(q[1]), static_cast<long long>(q[0])),
                              _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i x23 =
            _mm_shuffle_epi32(_mm_set_epi64x(static_cast<long long>(q[3]), static_cast<long long>(q[2])),
                              _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i first = _mm_unpacklo_epi64(x01, x23);  // words 0 and 1 of each lane
        const __m128i second = _mm_unpackhi_epi64(x01, x23); // words 2 and 3
        const __m128i w0 = low16(first), w1 = high16(first), w2 = low16(second), w3 = high16(second);
        w.s0 = _mm_cvtepi32_ps(select(backwards, w3, w0));
        w.s1 = _mm_cvtepi32_ps(select(backwards, w2, w1));
        w.s2 = _mm_cvtepi32_ps(select(backwards, w1, w2));
    }
    else
    {
        // Two words per lane from the position (forward) or one word before it (reverse).
        int32_t v[4];
        for (int l = 0; l < 4; ++l) std::memcpy(&v[l], r.load[l] + at[l], sizeof(v[l]));
        const __m128i x = _mm_setr_epi32(v[0], v[1], v[2], v[3]);
        const __m128i w0 = low16(x), w1 = high16(x);
        w.s0 = _mm_cvtepi32_ps(select(backwards, w1, w0));
        w.s1 = _mm_cvtepi32_ps(select(backwards, w0, w1));
    }
    return w;
}

/** The lanes of a group during a run: which sound and read, where they read and the buses
    they play into. */
struct RunLanes
{
    int alive = 0, reading = 0;
    bool clamp = false;
    LaneReads reads;
    __m128i backwards, end;
    __m128 interpolate3, bandLanes;
    BusPairs outputs, sends1, sends2;

    /** Sets the loads for the kernel's reads (three-point: four words, else two). */
    void aim(bool threePoint)
    {
        for (int l = 0; l < 4; ++l)
            if ((reading & (1 << l)) != 0)
                reads.load[l] = reads.wave[l] + (reads.dir[l] > 0 ? 0 : (threePoint ? -3 : -1));
    }
    /** A lane whose voice ended: it reads zeros from here on and no longer sounds. */
    void silence(int l)
    {
        alive &= ~(1 << l);
        reading &= ~(1 << l);
        reads.wave[l] = reads.load[l] = kSilentWave;
        reads.low[l] = reads.high[l] = 0;
        reads.dir[l] = 1;
    }
};

/** The state of a run that moves sample by sample. */
struct RunState
{
    __m128i pos, frac, inc;
    __m128 filter[4]; // [stage] across the lanes
};

/** Renders the lanes over [from, to) or until none sounds. */
template <int Kinds, bool ThreePoint, bool Clamped, typename PassEnd>
void renderLanes(RunLanes& lanes, RunState& state, Ramps& ramps, unsigned from, unsigned to, PassEnd& passEnd)
{
    // Everything the samples need lives in locals (registers) and goes back at the end.
    __m128i pos = state.pos, frac = state.frac, inc = state.inc;
    __m128 st[4] = {state.filter[0], state.filter[1], state.filter[2], state.filter[3]};
    Ramps r = ramps;
    LaneReads reads = lanes.reads;
    int reading = lanes.reading;
    const __m128i backwards = lanes.backwards, end = lanes.end;
    const __m128 interpolate3 = lanes.interpolate3, bandLanes = lanes.bandLanes;
    const BusPairs outputs = lanes.outputs, sends1 = lanes.sends1, sends2 = lanes.sends2;
    __m128 outputMask[4], send1Mask[4], send2Mask[4];
    auto setMasks = [&]
    {
        for (int k = 0; k < 4; ++k)
        {
            outputMask[k] = _mm_castsi128_ps(laneMask(outputs.pair[k].lanes & lanes.alive));
            send1Mask[k] = _mm_castsi128_ps(laneMask(sends1.pair[k].lanes & lanes.alive));
            send2Mask[k] = _mm_castsi128_ps(laneMask(sends2.pair[k].lanes & lanes.alive));
        }
    };
    setMasks();
    const __m128 toBus = _mm_set1_ps(1.0f / 32768.0f);

    // The samples go in tiles, each in three passes: the reads into the filter input, the
    // filter, then amplitude, pan and the buses. A pass has little work per sample, so the
    // processor overlaps many samples of it; only the filter's own feedback stays serial.
    constexpr unsigned kTile = 64;
    __m128 tile[kTile];
    const __m128 noSteps[kRampCount] = {};
    for (unsigned i = from; i < to;)
    {
        // A stretch of samples in which the ramps only add, or one in which they may stop.
        const unsigned free = r.plan(to - i);
        const unsigned stop = free != 0 ? i + free : i + 1;
        if (free == 0) r.advance();
        const __m128* step = free != 0 ? r.freeStep : noSteps;
        while (i < stop)
        {
            unsigned n = std::min(kTile, stop - i);
            const int aliveBefore = lanes.alive;

            __m128 gain = r.value[kRampGain];
            for (unsigned k = 0; k < n; ++k)
            {
                gain = _mm_add_ps(gain, step[kRampGain]);
                // The interpolated read at the position.
                alignas(16) int32_t at[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(at), pos);
                const Words w = readWords<ThreePoint, Clamped>(reads, backwards, at);
                const __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(frac), _mm_set1_ps(1.0f / 8192.0f));
                __m128 d = _mm_sub_ps(w.s1, w.s0);
                if constexpr (ThreePoint)
                {
                    const __m128 curve = _mm_add_ps(
                        _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_add_ps(w.s2, w.s0), _mm_set1_ps(0.5f)), w.s1),
                                   _mm_sub_ps(f, _mm_set1_ps(1.0f))),
                        d);
                    d = select(interpolate3, curve, d);
                }
                const __m128 value = _mm_add_ps(w.s0, _mm_mul_ps(d, f));
                tile[k] = _mm_mul_ps(_mm_mul_ps(gain, _mm_set1_ps(1.0f / 65536.0f)), value);

                // The step along the sample: forward lanes add, reverse lanes take away.
                const __m128i sum = _mm_add_epi32(frac, inc);
                frac = _mm_and_si128(sum, _mm_set1_epi32(8191));
                pos = _mm_add_epi32(
                    pos, _mm_sub_epi32(_mm_xor_si128(_mm_srai_epi32(sum, 13), backwards), backwards));
                const __m128i beyond = _mm_sub_epi32(_mm_xor_si128(_mm_sub_epi32(pos, end), backwards),
                                                     backwards); // >= 0: passed
                const int passed =
                    _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(beyond, _mm_set1_epi32(-1)))) & reading;
                if (passed != 0)
                {
                    alignas(16) int32_t p[4], fr[4], nx[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(p), pos);
                    _mm_store_si128(reinterpret_cast<__m128i*>(fr), frac);
                    _mm_store_si128(reinterpret_cast<__m128i*>(nx), inc);
                    passEnd(passed, i + k, p, fr, nx);
                    pos = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
                    frac = _mm_load_si128(reinterpret_cast<const __m128i*>(fr));
                    inc = _mm_load_si128(reinterpret_cast<const __m128i*>(nx));
                    reads = lanes.reads;
                    reading = lanes.reading;
                    // A lane that ended here still sounds in this sample: the tile ends with it.
                    if (lanes.alive != aliveBefore) n = k + 1;
                }
            }

            __m128 cutoff = r.value[kRampCutoffA], resonance = r.value[kRampResonance];
            for (unsigned k = 0; k < n; ++k)
            {
                cutoff = _mm_add_ps(cutoff, step[kRampCutoffA]);
                resonance = _mm_add_ps(resonance, step[kRampResonance]);
                const __m128 a = _mm_mul_ps(cutoff, _mm_set1_ps(1.0f / 32768.0f));
                tile[k] = filter<Kinds>(tile[k], a, resonance, bandLanes, st);
            }

            __m128 amplitude = r.value[kRampAmplitude], leftLevel = r.value[kRampLeft],
                   rightLevel = r.value[kRampRight], send1Level = r.value[kRampSend1],
                   send2Level = r.value[kRampSend2];
            for (unsigned k = 0; k < n; ++k)
            {
                amplitude = _mm_add_ps(amplitude, step[kRampAmplitude]);
                leftLevel = _mm_add_ps(leftLevel, step[kRampLeft]);
                rightLevel = _mm_add_ps(rightLevel, step[kRampRight]);
                send1Level = _mm_add_ps(send1Level, step[kRampSend1]);
                send2Level = _mm_add_ps(send2Level, step[kRampSend2]);
                const __m128 m = _mm_mul_ps(_mm_mul_ps(amplitude, tile[k]), _mm_set1_ps(1.0f / 65536.0f));
                const __m128 left = _mm_mul_ps(_mm_mul_ps(leftLevel, m), toBus);
                const __m128 right = _mm_mul_ps(_mm_mul_ps(rightLevel, m), toBus);
                for (int q = 0; q < outputs.count; ++q)
                    addLanes(outputs.pair[q], outputMask[q], left, right, i + k);
                if (sends1.count != 0)
                {
                    const __m128 send1 = _mm_mul_ps(_mm_mul_ps(send1Level, toBus), m);
                    const __m128 send2 = _mm_mul_ps(_mm_mul_ps(send2Level, toBus), m);
                    for (int q = 0; q < sends1.count; ++q)
                        addLanes(sends1.pair[q], send1Mask[q], send1, send1, i + k);
                    for (int q = 0; q < sends2.count; ++q)
                        addLanes(sends2.pair[q], send2Mask[q], send2, send2, i + k);
                }
            }
            r.value[kRampGain] = gain;
            r.value[kRampCutoffA] = cutoff;
            r.value[kRampResonance] = resonance;
            r.value[kRampAmplitude] = amplitude;
            r.value[kRampLeft] = leftLevel;
            r.value[kRampRight] = rightLevel;
            r.value[kRampSend1] = send1Level;
            r.value[kRampSend2] = send2Level;
            i += n;
            if (lanes.alive != aliveBefore)
            {
                if (lanes.alive == 0)
                {
                    to = i; // nothing sounds on
                    break;
                }
                setMasks();
            }
        }
        if (free != 0) r.settle();
    }
    state.pos = pos;
    state.frac = frac;
    state.inc = inc;
    for (int k = 0; k < 4; ++k) state.filter[k] = st[k];
    ramps = r;
}
} // namespace

float* VoiceEngine::laneBus(int bus)
{
    writtenBuses_[static_cast<size_t>(bus) >> 6] |= uint64_t{1} << (bus & 63);
    return renderBuses_[bus];
}

void VoiceEngine::beginRenderRuns(float* const* buses, unsigned frames)
{
    renderBuses_ = buses;
    renderFrames_ = frames;
    syncedTo_ = 0;
    groupRenderedTo_.fill(0);
    writtenBuses_.fill(0);
    retireCount_ = 0;
}

void VoiceEngine::endRenderRuns()
{
    syncVoices(renderFrames_);
    const unsigned frames = renderFrames_;
    const __m128 one = _mm_set1_ps(1.0f), minusOne = _mm_set1_ps(-1.0f);
    for (int b = 0; b < kBusCount; ++b)
    {
        if (!isBusWritten(b)) continue;
        float* out = renderBuses_[b];
        unsigned i = 0;
        // Clip to full scale; adding and taking away 1 drops what single precision
        // cannot hold beside it.
        for (; i + 4 <= frames; i += 4)
        {
            __m128 x = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(out + i), _mm_set1_ps(1.0f / 32768.0f)),
                                  _mm_set1_ps(0.25f));
            x = _mm_min_ps(_mm_max_ps(x, minusOne), one);
            _mm_storeu_ps(out + i, _mm_sub_ps(_mm_add_ps(x, one), one));
        }
        for (; i < frames; ++i)
        {
            const float x = std::clamp(out[i] * (1.0f / 32768.0f) * 0.25f, -1.0f, 1.0f);
            const float quantised = x + 1.0f;
            out[i] = quantised - 1.0f;
        }
    }
    renderBuses_ = nullptr;
}

void VoiceEngine::syncVoices(unsigned sample)
{
    if (renderBuses_ == nullptr || sample <= syncedTo_) return;
    const int groupCount = (maxVoices_ + 3) / 4;
    for (int gi = 0; gi < groupCount; ++gi)
        if (!groupFree(gi)) catchUpGroup(gi, sample);
    syncedTo_ = sample;
    flushRetires();
}

void VoiceEngine::catchUpGroup(int gi, unsigned sample)
{
    if (renderBuses_ == nullptr) return;
    uint32_t& done = groupRenderedTo_[static_cast<size_t>(gi)];
    const unsigned from = std::max<unsigned>(done, syncedTo_);
    if (from >= sample) return;
    done = sample;
    renderGroupRun(gi, from, sample);
}

void VoiceEngine::deferRetire(int voice, unsigned sample, bool afterRender)
{
    if (retireCount_ >= static_cast<int>(retires_.size())) flushRetires();
    retires_[static_cast<size_t>(retireCount_++)] = {sample * 2u + (afterRender ? 1u : 0u), voice};
}

void VoiceEngine::flushRetires()
{
    const auto first = retires_.begin(), last = first + retireCount_;
    std::sort(first, last,
              [](const PendingRetire& a, const PendingRetire& b)
              { return a.order != b.order ? a.order < b.order : a.voice < b.voice; });
    for (auto r = first; r != last; ++r) retireVoice(r->voice);
    retireCount_ = 0;
}

void VoiceEngine::renderGroupRun(int gi, unsigned from, unsigned to)
{
    VoiceGroup& g = groups_[static_cast<size_t>(gi)];
    RunLanes lanes;
    for (int l = 0; l < 4; ++l)
        if (g.state[l] == 1 && gi * 4 + l < maxVoices_) lanes.alive |= 1 << l;
    if (lanes.alive == 0) return;

    // Lane constants for the run.
    int threePoint = 0, band = 0, reverse = 0;
    int32_t position[4], increment[4], lowest[4] = {}, highest[4] = {};
    for (int l = 0; l < 4; ++l)
    {
        position[l] = increment[l] = 0;
        if ((lanes.alive & (1 << l)) == 0) continue;
        if (g.filterType[l] != 0) band |= 1 << l;
        if (g.wave[l] != nullptr)
        {
            lanes.reading |= 1 << l;
            lanes.reads.wave[l] = g.wave[l];
            lanes.reads.low[l] = g.readLow[l];
            lanes.reads.high[l] = g.readHigh[l];
            position[l] = g.position[l];
            if (g.reverse[l] != 0)
            {
                reverse |= 1 << l;
                lanes.reads.dir[l] = -1;
            }
            if (g.threePoint[l] != 0) threePoint |= 1 << l;
            increment[l] = g.inLoop[l] != 0 && g.reverse[l] == 0 ? g.loopIncrement[l] : g.increment[l];
            lowest[l] = std::min({g.position[l], g.loopStart[l], g.end[l]});
            highest[l] = std::max({g.position[l], g.loopStart[l], g.end[l]});
        }
        const int base = 20 * (g.timbre[l] & 7);
        const int bus = g.outputBus[l];
        int pair = -1;
        if (bus == -1)
            pair = g.oscillator[l] & 1;
        else if (bus >= 0 && bus <= 5)
            pair = 2 + bus;
        if (pair >= 0) lanes.outputs.add(laneBus(base + 2 * pair), laneBus(base + 2 * pair + 1), l);
        const bool sendsSilent = g.rampCurrent[kRampSend1][l] == 0 && g.rampTarget[kRampSend1][l] == 0 &&
                                 g.rampCurrent[kRampSend2][l] == 0 && g.rampTarget[kRampSend2][l] == 0;
        if (!sendsSilent)
        {
            lanes.sends1.add(laneBus(base + 16), laneBus(base + 17), l);
            lanes.sends2.add(laneBus(base + 18), laneBus(base + 19), l);
        }
    }
    // A lane's loads reach one word (three-point: three) past the position in its direction;
    // only data at the edge of the wave memory needs each read held inside it.
    const int reach = threePoint != 0 ? 3 : 1;
    for (int l = 0; l < 4; ++l)
        if ((lanes.reading & (1 << l)) != 0 &&
            ((reverse & (1 << l)) != 0 ? lowest[l] - reach < lanes.reads.low[l]
                                       : highest[l] + reach > lanes.reads.high[l]))
            lanes.clamp = true;
    lanes.backwards = laneMask(reverse);
    lanes.end = load4(g.end);
    lanes.interpolate3 = _mm_castsi128_ps(laneMask(threePoint));
    lanes.bandLanes = _mm_castsi128_ps(laneMask(band));
    lanes.aim(threePoint != 0);

    RunState state;
    state.pos = load4(position);
    state.inc = load4(increment);
    state.frac = load4(g.fraction);
    for (int k = 0; k < 4; ++k) state.filter[k] = _mm_loadu_ps(g.filterState[k]);
    _MM_TRANSPOSE4_PS(state.filter[0], state.filter[1], state.filter[2], state.filter[3]); // -> [stage][lane]
    Ramps ramps(g);
    const int aliveAtStart = lanes.alive;

    // A lane passed its end (or its loop end): wrap it into the loop, or end the voice.
    // Rare; works on the lanes' values spilled to `p`, `f` and `n`.
    auto passEnd = [&](int passed, unsigned sample, int32_t* p, int32_t* f, int32_t* n)
    {
        for (int l = 0; l < 4; ++l)
        {
            if ((passed & (1 << l)) == 0) continue;
            const int32_t e = g.end[l], loopStart = g.loopStart[l];
            bool ended = false;
            if (g.reverse[l] == 0)
            {
                if (g.loopOn[l] != 0 && loopStart < e)
                {
                    g.inLoop[l] = 1;
                    n[l] = g.loopIncrement[l];
                    p[l] += loopStart - e;
                    if (p[l] >= e) p[l] = loopStart + (p[l] - loopStart) % (e - loopStart);
                }
                else
                {
                    ended = true;
                }
            }
            else if (g.loopOn[l] != 0 && loopStart > e)
            {
                g.inLoop[l] = 1;
                p[l] += loopStart - e;
                if (p[l] <= e) p[l] = loopStart - (loopStart - p[l]) % (loopStart - e);
            }
            else
            {
                ended = true;
            }
            if (ended)
            {
                g.position[l] = p[l];
                g.fraction[l] = f[l];
                g.state[l] = -1;
                deferRetire(gi * 4 + l, sample, true);
                lanes.silence(l);
                p[l] = f[l] = n[l] = 0;
            }
        }
    };

    // The kernel for the run: filter kinds present, resonance, three-point reads, reads
    // held inside the wave memory.
    int resonantLanes = 0;
    for (int l = 0; l < 4; ++l)
        if ((aliveAtStart & ~band & (1 << l)) != 0 &&
            (g.rampCurrent[kRampResonance][l] != 0 || g.rampTarget[kRampResonance][l] != 0))
            resonantLanes |= 1 << l;
    const int kinds = (band != 0 ? kBandPassOnly : 0) | (band != aliveAtStart ? kLowPassOnly : 0) |
                      (resonantLanes != 0 ? kResonant : 0);
    auto withReads = [&](auto filterKinds, auto anyThreePoint)
    {
        constexpr int Kinds = decltype(filterKinds)::value;
        constexpr bool ThreePoint = decltype(anyThreePoint)::value;
        if constexpr ((Kinds & kSteady) != 0)
            renderLanes<Kinds, ThreePoint, false>(lanes, state, ramps, from, to, passEnd);
        else if (lanes.clamp)
            renderLanes<Kinds, ThreePoint, true>(lanes, state, ramps, from, to, passEnd);
        else
            renderLanes<Kinds, ThreePoint, false>(lanes, state, ramps, from, to, passEnd);
    };
    // Runs at the edges of the wave memory take the general filter: they are rare.
    const bool steady = !lanes.clamp && steadyFilter(g, aliveAtStart, band);
    auto pick = [&](auto filterKinds)
    {
        constexpr int Kinds = decltype(filterKinds)::value;
        auto withThreePoint = [&](auto kindsForRun) {
            threePoint != 0 ? withReads(kindsForRun, std::true_type{})
                            : withReads(kindsForRun, std::false_type{});
        };
        steady ? withThreePoint(std::integral_constant<int, Kinds | kSteady>{})
               : withThreePoint(std::integral_constant<int, Kinds>{});
    };
    switch (kinds)
    {
    case kLowPassOnly:
        pick(std::integral_constant<int, kLowPassOnly>{});
        break;
    case kLowPassOnly | kResonant:
        pick(std::integral_constant<int, kLowPassOnly | kResonant>{});
        break;
    case kBandPassOnly:
    case kBandPassOnly | kResonant:
        pick(std::integral_constant<int, kBandPassOnly>{});
        break;
    case kBothKinds:
        pick(std::integral_constant<int, kBothKinds>{});
        break;
    default:
        pick(std::integral_constant<int, kBothKinds | kResonant>{});
        break;
    }

    // The state goes back to the group.
    ramps.store(g);
    alignas(16) int32_t p[4], f[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(p), state.pos);
    _mm_store_si128(reinterpret_cast<__m128i*>(f), state.frac);
    _MM_TRANSPOSE4_PS(state.filter[0], state.filter[1], state.filter[2], state.filter[3]);
    for (int l = 0; l < 4; ++l)
    {
        if ((lanes.reading & (1 << l)) != 0)
        {
            g.position[l] = p[l];
            g.fraction[l] = f[l];
        }
        if ((aliveAtStart & (1 << l)) != 0) _mm_storeu_ps(g.filterState[l], state.filter[l]);
    }
}

} // namespace zorv::vortan
