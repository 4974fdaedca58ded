#pragma once

// The voice renderer's kernel, written once over a vector of lanes `V` (four lanes in SSE2
// registers, eight in AVX2 registers; see VoiceRender.cpp and VoiceRenderWide.cpp, each of
// which includes this inside an unnamed namespace after defining its `V`). Per sample: the
// eight ramps, the interpolated sample reads with loops and reverse playback, the voice
// filter, amplitude and the bus writes.
//
// Lanes differ in interpolation kind, direction and filter kind; those are settled once per
// run as lane masks and as the choice of filter kernel, so no sample branches on them.
// `V` gives the float vector `F` (whose + - * are the lanes' own), the integer vector `I`
// and the few operations below; every lane sees the same operations in the same order,
// whatever the width.

#include "engine/core/VoiceLanes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

/** The eight ramps of a run: each lane moves by its step until it reaches its target.
    Ramps already at their target on every lane stay there and are not stepped. Between
    the samples where a lane reaches its target the ramps only add their steps; whole
    numbers below 2^24 add exactly in single precision, so there the values are summed as
    they are used. */
template <typename V> struct Ramps
{
    using F = typename V::F;
    using I = typename V::I;
    static constexpr int W = V::kWidth;
    I current[kRampCount], step[kRampCount], target[kRampCount], rising[kRampCount];
    F value[kRampCount], freeStep[kRampCount];
    int moving = 0;

    explicit Ramps(const LaneRun& run)
    {
        for (int r = 0; r < kRampCount; ++r)
        {
            current[r] = V::load(run.rampCurrent[r]);
            step[r] = V::load(run.rampStep[r]);
            target[r] = V::load(run.rampTarget[r]);
            rising[r] = V::greater(step[r], V::zeroI());
            if (!V::equal(current[r], target[r])) moving |= 1 << r;
            value[r] = V::toFloat(current[r]);
            freeStep[r] = V::zero();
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
            alignas(32) int32_t c[W], s[W], t[W], free[W];
            V::store(c, current[r]);
            V::store(s, step[r]);
            V::store(t, target[r]);
            for (int l = 0; l < W; ++l)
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
            freeStep[r] = V::toFloat(V::load(free));
        }
        moving = stillMoving;
        return samples;
    }
    /** After a stretch from plan(): the sums become the ramps' positions again. */
    void settle()
    {
        for (int r = 0; r < kRampCount; ++r)
            if ((moving & (1 << r)) != 0) current[r] = V::toInt(value[r]);
    }
    /** One sample in which lanes may reach their targets. */
    void advance()
    {
        for (int r = 0; r < kRampCount; ++r)
        {
            if ((moving & (1 << r)) == 0) continue;
            const I next = V::add(current[r], step[r]);
            // Rising: reached when next >= target; otherwise when next < target.
            const I below = V::greater(target[r], next);
            const I reached = V::bitXor(below, rising[r]);
            current[r] = V::select(reached, target[r], next);
            value[r] = V::toFloat(current[r]);
        }
    }
    void store(LaneRun& run) const
    {
        for (int r = 0; r < kRampCount; ++r) V::store(run.rampCurrent[r], current[r]);
    }
};

/** The scale from what the lanes add into a bus (amplitude times pan level times the filtered
    sample, each a whole-number scale) to full scale: 1/65536 for the amplitude, 1/32768 for the
    pan law, 1/131072 for the output. All three are powers of two, so one product on the bus's
    final stage gives every sample exactly what the three products on every lane would. */
constexpr float kBusScale = 1.0f / 281474976710656.0f; // 2^-48

/** 1 to 8: how many samples on each of the samples side by side in a vector is. */
alignas(32) constexpr float kAhead[8] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};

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
    // Steady, and the high-pass inputs are not held: each stage is then the one pole
    // s = (1 - b) u + b s', two operations of feedback. The caller keeps the result only
    // where both stages' inputs show the holds would have held nothing.
    kUnheld = 16,
};

template <typename V> [[gnu::always_inline]] inline typename V::F held(typename V::F z)
{
    return V::min(V::max(z, V::set(-32767.0f)), V::set(32767.0f));
}

/** Holds a stage's output at full scale, unless the run's coefficients keep it there. */
template <typename V, int Kinds> [[gnu::always_inline]] inline typename V::F heldOutput(typename V::F y)
{
    if constexpr ((Kinds & kSteady) != 0)
        return y;
    else
        return held<V>(y);
}

/** One pole: from the input `u` toward the state `s` by `k` (`c` is 1 - k). Written as two
    products and a sum, the input and the state each reach the output in two operations. */
template <typename V, int Kinds>
[[gnu::always_inline]] inline typename V::F stage(typename V::F k, typename V::F c, typename V::F u,
                                                  typename V::F& s)
{
    const typename V::F y = heldOutput<V, Kinds>(V::mulAdd(k, s, c * u));
    s = y;
    return y;
}

/** A sample's filter coefficients: the stages' pull `a` toward their state and 1 - a, the
    low-pass feedback, the high-pass stages' `b` and 1 - b. */
template <typename V> struct FilterCoefficients
{
    typename V::F a, c, resonance, b, c2;
};

template <typename V>
[[gnu::always_inline]] inline FilterCoefficients<V> filterCoefficients(typename V::F cutoff,
                                                                       typename V::F resonance)
{
    const typename V::F a = cutoff * V::set(1.0f / 32768.0f), b = resonance * V::set(1.0f / 32768.0f);
    return {a, V::set(1.0f) - a, resonance, b, V::set(1.0f) - b};
}

/** One sample of the voice filter on the lanes. With kUnheld the first high-pass input
    goes to `firstHighPassInput` (the output is the second), for the caller's check. */
template <typename V, int Kinds>
[[gnu::always_inline]] inline typename V::F filter(typename V::F x, const FilterCoefficients<V>& k,
                                                   typename V::F bandLanes, typename V::F* s,
                                                   typename V::F* firstHighPassInput = nullptr)
{
    using F = typename V::F;
    F lowPass = V::zero(), bandPass = V::zero();
    const F a = k.a, c = k.c;
    F lp[4] = {s[0], s[1], s[2], s[3]};
    F bp[4] = {s[0], s[1], s[2], s[3]};
    if constexpr ((Kinds & kLowPassOnly) != 0)
    {
        F in = x;
        if constexpr ((Kinds & kResonant) != 0) in = x - (k.resonance * V::set(1.0f / 16384.0f)) * lp[3];
        // A steady run's input gain is at most 1/2: without feedback its input is within full scale.
        if constexpr ((Kinds & kResonant) != 0 || (Kinds & kSteady) == 0) in = held<V>(in);
        const F y1 = stage<V, Kinds>(a, c, in, lp[0]);
        const F y2 = stage<V, Kinds>(a, c, held<V>(y1 + y1), lp[1]);
        const F y3 = stage<V, Kinds>(a, c, held<V>(y2 + y2), lp[2]);
        lowPass = stage<V, Kinds>(a, c, y3, lp[3]);
    }
    if constexpr ((Kinds & kBandPassOnly) != 0)
    {
        const F b = k.b;
        const F y1 = stage<V, Kinds>(a, c, x, bp[0]);
        const F y2 = stage<V, Kinds>(a, c, held<V>(y1 + y1), bp[1]);
        const F u = held<V>(y2 + y2);
        if constexpr ((Kinds & kUnheld) != 0)
        {
            static_assert((Kinds & kSteady) != 0);
            const F h1 = u - bp[2];
            bp[2] = V::mulAdd(b, bp[2], k.c2 * u);
            const F h2 = h1 - bp[3];
            bp[3] = V::mulAdd(b, bp[3], k.c2 * h1);
            *firstHighPassInput = h1;
            bandPass = h2;
        }
        else
        {
            const F h1 = held<V>(u - bp[2]);
            bp[2] = heldOutput<V, Kinds>(u - b * h1);
            const F h2 = held<V>(h1 - bp[3]);
            bp[3] = heldOutput<V, Kinds>(h1 - b * h2);
            bandPass = h2;
        }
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
        for (int i = 0; i < 4; ++i) s[i] = V::select(bandLanes, bp[i], lp[i]);
        return V::select(bandLanes, bandPass, lowPass);
    }
}

/** The samples of a tile: the kernel takes its passes over this many at a time. */
constexpr unsigned kTileSamples = 128;
/** A one-lane run's tile: longer, for its filter's pipeline of stages, which fills and drains
    once a tile. */
constexpr unsigned kLoneTileSamples = 256;

/** How many samples of a one-lane run go side by side in a vector; 1 for wider runs. */
template <typename V> constexpr unsigned sideBySide()
{
    if constexpr (V::kWidth == 1)
        return V::Samples::kWidth;
    else
        return 1;
}

/** The filter coefficients of a one-lane run's samples in a tile, worked out a vector of
    samples side by side at a time (the ramps' values and steps are whole numbers, so they are
    exact). Wider runs work theirs out sample by sample. With each vector come the products
    of its pulls, for filterSideBySide(): `pulls[0][k]` holds a_k a_{k-1}, each next row the
    products over twice as many samples, the last from the vector's first sample to k (b's
    likewise in `highPulls`). */
template <typename V, bool Lone = V::kWidth == 1> struct LoneLaneCoefficients
{
};

template <typename V> struct LoneLaneCoefficients<V, true>
{
    using S = typename V::Samples;
    static constexpr unsigned kSide = S::kWidth;
    static constexpr int kRows = std::countr_zero(kSide);
    static constexpr unsigned kTile = kLoneTileSamples;
    alignas(32) float a[kTile], c[kTile], resonance[kTile], b[kTile], c2[kTile];
    alignas(32) float pulls[kRows][kTile], highPulls[kRows][kTile];

    /** Samples [0, n) from the values before them and their steps, as far as the filter
        kernel `Kinds` takes them (the resonance only where it feeds back, the high-pass pulls
        only with band-pass lanes); with `Products`, the pulls' products too. While neither value
        moves, what an earlier tile of the run filled serves again. */
    template <int Kinds, bool Products>
    void fill(unsigned n, float cutoff, float cutoffStep, float resonanceValue, float resonanceStep)
    {
        constexpr bool kResonance = (Kinds & kResonant) != 0, kHigh = (Kinds & kBandPassOnly) != 0;
        const bool still = cutoffStep == 0.0f && resonanceStep == 0.0f;
        if (still && stillFor >= n && cutoff == stillCutoff && resonanceValue == stillResonance) return;
        stillFor = still ? n : 0;
        stillCutoff = cutoff;
        stillResonance = resonanceValue;
        const typename S::F ahead = S::loadFloats(kAhead);
        auto products = [](typename S::F pull, float(*rows)[kTile], unsigned k)
        {
            const typename S::F one = S::set(1.0f);
            pull = pull * S::template delayed<1>(pull, one);
            S::storeFloats(rows[0] + k, pull);
            if constexpr (kRows > 1)
            {
                pull = pull * S::template delayed<2>(pull, one);
                S::storeFloats(rows[1] + k, pull);
            }
            if constexpr (kRows > 2) S::storeFloats(rows[2] + k, pull * S::template delayed<4>(pull, one));
        };
        for (unsigned k = 0; k < n; k += kSide)
        {
            const float done = static_cast<float>(k);
            const FilterCoefficients<S> f = filterCoefficients<S>(
                S::set(cutoff + done * cutoffStep) + S::set(cutoffStep) * ahead,
                S::set(resonanceValue + done * resonanceStep) + S::set(resonanceStep) * ahead);
            S::storeFloats(a + k, f.a);
            S::storeFloats(c + k, f.c);
            if constexpr (kResonance) S::storeFloats(resonance + k, f.resonance);
            if constexpr (kHigh)
            {
                S::storeFloats(b + k, f.b);
                S::storeFloats(c2 + k, f.c2);
            }
            if constexpr (Products)
            {
                products(f.a, pulls, k);
                if constexpr (kHigh) products(f.b, highPulls, k);
            }
        }
    }
    /** Sample k's coefficients, those the kernel `Kinds` takes (the others 0). */
    template <int Kinds> FilterCoefficients<V> at(unsigned k) const
    {
        constexpr bool kResonance = (Kinds & kResonant) != 0, kHigh = (Kinds & kBandPassOnly) != 0;
        return {a[k], c[k], kResonance ? resonance[k] : 0.0f, kHigh ? b[k] : 0.0f, kHigh ? c2[k] : 1.0f};
    }

private:
    // The samples the last fill left for values that stand still (0: none), and those values.
    unsigned stillFor = 0;
    float stillCutoff = 0.0f, stillResonance = 0.0f;

public:
};

/** One pole on samples of one lane side by side, s_k = a_k s_{k-1} + y_k, as if the state
    before them were 0: the earlier samples' terms come in through the products of the pulls
    (`pulls`, a row of LoneLaneCoefficients each, at sample `k`). The state before them then
    adds in through the last row (see filterSideBySide()), so the pole's own feedback is one
    step per vector. */
template <typename S>
[[gnu::always_inline]] inline typename S::F
scanSideBySide(typename S::F a, const float (*pulls)[kLoneTileSamples], unsigned k, typename S::F y)
{
    y = S::mulAdd(a, S::template delayed<1>(y), y);
    y = S::mulAdd(S::loadFloats(pulls[0] + k), S::template delayed<2>(y), y);
    if constexpr (S::kWidth == 8) y = S::mulAdd(S::loadFloats(pulls[1] + k), S::template delayed<4>(y), y);
    return y;
}

/** The voice filter of a one-lane run over the samples of a tile from the first while a
    vector's worth remain, that many samples of each stage at once: for the filters whose stages are linear
   over the run (steady, no resonance; the band-pass in its kUnheld form, which also tells in `inside` whether
   its first high-pass inputs and its outputs stayed within full scale). `out` may be `in`. Returns the
   samples done. The stages go skewed: in a step, stage i takes the samples that stage 0 took i steps before,
   so the four stages' work in a step is independent and their chains overlap. */
template <typename V, int Kinds>
unsigned filterSideBySide(const float* in, float* out, unsigned n, const LoneLaneCoefficients<V>& k,
                          float* st, bool* inside = nullptr)
{
    static_assert((Kinds & kSteady) != 0 && (Kinds & kResonant) == 0 && (Kinds & kBothKinds) != kBothKinds);
    using S = typename V::Samples;
    using F = typename S::F;
    constexpr bool kBandPass = (Kinds & kBothKinds) == kBandPassOnly;
    static_assert(!kBandPass || (Kinds & kUnheld) != 0);
    // Each stage's state in a register of its own.
    F s0 = S::set(st[0]), s1 = S::set(st[1]), s2 = S::set(st[2]), s3 = S::set(st[3]);
    constexpr unsigned Q = S::kWidth;
    // A stage takes two vectors of samples a step: both scans go side by side, then the state
    // before them adds into the first and the first's last state into the second. The state's
    // chain is one product and one move a vector, as for one vector, and the long scans of
    // the two overlap.
    struct Two
    {
        F first, second;
    };
    auto pole = [&](F& state, const float* pull, const float(*pulls)[kLoneTileSamples], const float* gain,
                    unsigned j, Two u)
    {
        const F y0 = scanSideBySide<S>(S::loadFloats(pull + j), pulls, j, S::loadFloats(gain + j) * u.first);
        const F y1 = scanSideBySide<S>(S::loadFloats(pull + j + Q), pulls, j + Q,
                                       S::loadFloats(gain + j + Q) * u.second);
        constexpr int kLast = std::countr_zero(Q) - 1;
        const F first = S::mulAdd(S::loadFloats(pulls[kLast] + j), state, y0);
        const F second = S::mulAdd(S::loadFloats(pulls[kLast] + j + Q), S::last(first), y1);
        state = S::last(second);
        return Two{first, second};
    };
    auto low = [&](F& state, unsigned j, Two u) { return pole(state, k.a, k.pulls, k.c, j, u); };
    // A high-pass stage gives its input less its state before each sample.
    auto high = [&](F& state, unsigned j, Two u)
    {
        const F before = state;
        const Two states = pole(state, k.b, k.highPulls, k.c2, j, u);
        return Two{u.first - S::template delayed<1>(states.first, before),
                   u.second - S::template delayed<1>(states.second, S::last(states.first))};
    };
    auto doubled = [](Two y) { return Two{held<S>(y.first + y.first), held<S>(y.second + y.second)}; };
    // The inputs of stages 1 to 3 for their next samples, from the stage before each.
    Two u1{S::zero(), S::zero()}, u2 = u1, u3 = u1;
    F within = S::allLanes();
    auto check = [&](Two x) {
        within =
            S::keep(within, S::keep(S::insideMask(x.first, 32767.0f), S::insideMask(x.second, 32767.0f)));
    };
    constexpr unsigned P = 2 * Q;
    const unsigned groups = n / P;
    // Stage i on the samples of step g (each stage's input from the stage before it).
    auto stage3 = [&](unsigned g)
    {
        const unsigned j = P * g;
        const Two y = kBandPass ? high(s3, j, u3) : low(s3, j, u3);
        if constexpr (kBandPass) check(y);
        S::storeFloats(out + j, y.first);
        S::storeFloats(out + j + Q, y.second);
    };
    auto stage2 = [&](unsigned g)
    {
        if constexpr (kBandPass)
        {
            u3 = high(s2, P * g, u2);
            check(u3);
        }
        else
        {
            u3 = low(s2, P * g, u2);
        }
    };
    auto stage1 = [&](unsigned g) { u2 = doubled(low(s1, P * g, u1)); };
    auto stage0 = [&](unsigned g) {
        u1 = doubled(low(s0, P * g, Two{S::loadFloats(in + P * g), S::loadFloats(in + P * g + Q)}));
    };
    // In a step the last stage goes first: each takes what the one before it gave in the step
    // before. The steps where every stage has a vector go in a loop of their own, without the
    // tests of the steps that fill and drain the pipeline.
    if (groups >= 3)
    {
        stage0(0);
        stage1(0);
        stage0(1);
        stage2(0);
        stage1(1);
        stage0(2);
        for (unsigned step = 3; step < groups; ++step)
        {
            stage3(step - 3);
            stage2(step - 2);
            stage1(step - 1);
            stage0(step);
        }
        stage3(groups - 3);
        stage2(groups - 2);
        stage1(groups - 1);
        stage3(groups - 2);
        stage2(groups - 1);
        stage3(groups - 1);
    }
    else
    {
        for (unsigned step = 0; step < groups + 3; ++step)
        {
            if (step >= 3 && step - 3 < groups) stage3(step - 3);
            if (step >= 2 && step - 2 < groups) stage2(step - 2);
            if (step >= 1 && step - 1 < groups) stage1(step - 1);
            if (step < groups) stage0(step);
        }
    }
    st[0] = S::first(s0);
    st[1] = S::first(s1);
    st[2] = S::first(s2);
    st[3] = S::first(s3);
    if (inside != nullptr) *inside = S::allSet(within);
    return P * groups;
}

/** Whether every value of `v` lies within -bound..bound, a vector `S` at a time. */
template <typename S> bool allWithin(const float* v, unsigned n, float bound)
{
    unsigned k = 0;
    bool inside = true;
    for (; k + S::kWidth <= n; k += S::kWidth) inside = inside && S::within(S::loadFloats(v + k), bound);
    for (; k < n; ++k) inside = inside && v[k] <= bound && v[k] >= -bound;
    return inside;
}

/** The words a sample's interpolation needs: at the position, then one and two words on in
    the lane's direction. */
template <typename V> struct Words
{
    typename V::F s0, s1, s2;
};

template <typename V> [[gnu::always_inline]] inline typename V::I low16(typename V::I v)
{
    return V::template shiftRight<16>(V::template shiftLeft<16>(v));
}

template <typename V, bool ThreePoint, bool Clamped>
[[gnu::always_inline]] inline Words<V> readWords(const LaneRun& r, const int16_t* const* load,
                                                 typename V::I backwards, const int32_t* at)
{
    using I = typename V::I;
    constexpr int W = V::kWidth;
    Words<V> w{};
    if constexpr (Clamped)
    {
        auto words = [&](int k)
        {
            alignas(32) int32_t v[W];
            for (int l = 0; l < W; ++l)
                v[l] = r.wave[l][std::clamp(at[l] + k * r.dir[l], r.low[l], r.high[l])];
            return V::toFloat(V::load(v));
        };
        w.s0 = words(0);
        w.s1 = words(1);
        if constexpr (ThreePoint) w.s2 = words(2);
    }
    else
    {
        static_assert(ThreePoint, "linear reads away from the edges take readPairs() and linearRead()");
        // Four words per lane from the position on (forward) or up to it (reverse).
        uint64_t q[W];
        for (int l = 0; l < W; ++l) std::memcpy(&q[l], load[l] + at[l], sizeof(q[l]));
        I first, second; // words 0 and 1 of each lane, words 2 and 3
        V::quads(q, first, second);
        const I w0 = low16<V>(first), w1 = V::template shiftRight<16>(first), w2 = low16<V>(second),
                w3 = V::template shiftRight<16>(second);
        w.s0 = V::toFloat(V::select(backwards, w3, w0));
        w.s1 = V::toFloat(V::select(backwards, w2, w1));
        w.s2 = V::toFloat(V::select(backwards, w1, w2));
    }
    return w;
}

/** Each lane's two words from its position on (forward) or from one word before it (reverse),
    low word first, as the linear reads take them. */
template <typename V>
[[gnu::always_inline]] inline typename V::I readPairs(const int16_t* const* load, const int32_t* at)
{
    int32_t v[V::kWidth];
    for (int l = 0; l < V::kWidth; ++l) std::memcpy(&v[l], load[l] + at[l], sizeof(v[l]));
    return V::pairs(v);
}

/** The linear reads' scale to the filter input: 1/65536 for the gain, 1/8192 for the reads. */
constexpr float kLinearReadScale = 1.0f / 536870912.0f; // 2^-29

/** The linear read between each lane's two words `x` (low word first; the word at the position
    is the low one, or the high one in the `backwards` lanes) at the fraction `frac` (13 bits),
    times 8192: the two words weighted by 8192 - frac and frac and summed in whole numbers,
    exactly, then made a float. `Forward`: no lane reads backwards. */
template <typename V, bool Forward>
[[gnu::always_inline]] inline typename V::F linearRead(typename V::I x, typename V::I frac,
                                                       typename V::I backwards)
{
    // The near word's weight in the low half, the far word's in the high half.
    typename V::I weights = V::add(V::template shiftLeft<16>(frac), V::sub(V::setInt(8192), frac));
    if constexpr (!Forward)
        weights = V::select(backwards,
                            V::add(V::template shiftLeft<16>(weights), V::template shiftRight<16>(weights)),
                            weights);
    return V::toFloat(V::pairProducts(x, weights));
}

/** Whether `V` reads every lane's two words in one gather from a common base. */
template <typename V> constexpr bool gathers()
{
    if constexpr (requires { V::kGathers; })
        return V::kGathers;
    else
        return false;
}

/** The value between the words `w` at the fraction `frac` (13 bits). */
template <typename V, bool ThreePoint>
[[gnu::always_inline]] inline typename V::F interpolated(const Words<V>& w, typename V::I frac,
                                                         typename V::F interpolate3)
{
    using F = typename V::F;
    const F f = V::toFloat(frac) * V::set(1.0f / 8192.0f);
    F d = w.s1 - w.s0;
    if constexpr (ThreePoint)
    {
        const F curve = ((w.s2 + w.s0) * V::set(0.5f) - w.s1) * (f - V::set(1.0f)) + d;
        d = V::select(interpolate3, curve, d);
    }
    return V::mulAdd(d, f, w.s0);
}

/** Whether `S` takes a one-lane run's three-point words for a vector of its samples from one
    load (windowRead()). */
template <typename S> constexpr bool readsWindows()
{
    if constexpr (requires { S::kWindows; })
        return S::kWindows;
    else
        return false;
}

/** The words of a window: a vector of one lane's samples reads within them while the lane's
    steps along its sample are short. */
constexpr int32_t kWindowWords = 16;

/** One lane's three-point reads for samples side by side in the vector `S`, from the window of
    kWindowWords words at `window`: forward the lane's position is the window's first word and
    the samples read on from it, reverse it is the window's last word and they read down from
    it. `t` holds each sample's distance from the position in 1/8192 words (its fraction in the
    low 13 bits), at most kWindowWords - 3 whole words. */
template <typename S, bool Reverse>
[[gnu::always_inline]] inline typename S::F windowRead(const int16_t* window, typename S::I t,
                                                       typename S::F interpolate3)
{
    using I = typename S::I;
    typename S::F low, high;
    S::window(window, low, high);
    // The three words' places in the window less 8, as pick() takes them.
    const I words = S::template shiftRight<13>(t);
    const I m0 = Reverse ? S::sub(S::setInt(kWindowWords - 9), words) : S::sub(words, S::setInt(8));
    const I step = S::setInt(Reverse ? -1 : 1);
    const I m1 = S::add(m0, step);
    const Words<S> w{S::pick(low, high, m0), S::pick(low, high, m1), S::pick(low, high, S::add(m1, step))};
    return interpolated<S, true>(w, S::bitAnd(t, S::setInt(8191)), interpolate3);
}

/** The reads of a one-lane run on samples side by side in the vector `S`, from sample `from`
    while a vector's worth remain and the lane does not pass its end in them: the reads of one
    sample at a time, on all of them at once (the steps along the sample are whole numbers, so
    the positions are known at once). Position, fraction and gain (a whole number, like its
    step) move on by the samples done; returns where it stopped. */
template <typename S, bool ThreePoint, bool Reverse>
unsigned readSideBySideAlong(const LaneRun& lanes, float* tile, unsigned from, unsigned n, float& gain,
                             float gainStep, int32_t& pos, int32_t& frac, int32_t inc, int32_t end)
{
    using F = typename S::F;
    using I = typename S::I;
    unsigned k = from;
    const int16_t* const load = lanes.load[0];
    constexpr int Q = S::kWidth;
    const int16_t* loads[Q];
    std::fill(loads, loads + Q, load);
    const bool reading = (lanes.reading & 1) != 0;
    // The direction and the interpolation kind are the lane's own: the selections on them fold away.
    constexpr int32_t backwards = Reverse ? -1 : 0;
    const I backward = S::setInt(backwards);
    const F interpolate3 = S::floatMask(ThreePoint ? (1 << Q) - 1 : 0);
    alignas(32) int32_t steps[Q];
    for (int l = 0; l < Q; ++l) steps[l] = l * inc;
    const I ahead = S::load(steps);
    // Forward adds, reverse takes away.
    auto along = [&](int32_t p, int32_t words) { return p + ((words ^ backwards) - backwards); };
    int32_t p = pos, f = frac;
    F gains = S::set(gain) + S::set(gainStep) * S::loadFloats(kAhead);
    const F gainsAhead = S::set(static_cast<float>(Q) * gainStep);
    for (; k + Q <= n; k += Q)
    {
        const int32_t total = f + Q * inc;
        const int32_t after = along(p, total >> 13);
        if (reading && ((after - end) ^ backwards) - backwards >= 0) break; // it passes its end in these
        const I t = S::add(S::setInt(f), ahead);
        // Each sample's place: the position and its steps along the sample.
        auto places = [&](int32_t* at) {
            S::store(at, S::add(S::setInt(p),
                                S::sub(S::bitXor(S::template shiftRight<13>(t), backward), backward)));
        };
        if constexpr (ThreePoint)
        {
            // Within one window, all of which the lane may read: one load for the vector.
            F read;
            bool windowed = false;
            if constexpr (readsWindows<S>())
            {
                windowed = reading && (f + (Q - 1) * inc) >> 13 <= kWindowWords - 3 &&
                           (Reverse ? p - (kWindowWords - 1) >= lanes.low[0]
                                    : p + (kWindowWords - 1) <= lanes.high[0]);
                if (windowed)
                    read =
                        windowRead<S, Reverse>(load + p - (Reverse ? kWindowWords - 4 : 0), t, interpolate3);
            }
            if (!windowed)
            {
                alignas(32) int32_t at[Q];
                places(at);
                read =
                    interpolated<S, ThreePoint>(readWords<S, ThreePoint, false>(lanes, loads, backward, at),
                                                S::bitAnd(t, S::setInt(8191)), interpolate3);
            }
            S::storeFloats(tile + k, (gains * S::set(1.0f / 65536.0f)) * read);
        }
        else
        {
            alignas(32) int32_t at[Q];
            places(at);
            S::storeFloats(tile + k, (gains * S::set(kLinearReadScale)) *
                                         linearRead<S, !Reverse>(readPairs<S>(loads, at),
                                                                 S::bitAnd(t, S::setInt(8191)), backward));
        }
        p = after;
        f = total & 8191;
        gains = gains + gainsAhead;
    }
    gain = gain + static_cast<float>(k - from) * gainStep;
    pos = p;
    frac = f;
    return k;
}

template <typename S, bool ThreePoint>
unsigned readSideBySide(const LaneRun& lanes, float* tile, unsigned from, unsigned n, float& gain,
                        float gainStep, int32_t& pos, int32_t& frac, int32_t inc, int32_t end,
                        int32_t backwards)
{
    if (inc < 0 || from + S::kWidth > n) return from;
    return backwards != 0 ? readSideBySideAlong<S, ThreePoint, true>(lanes, tile, from, n, gain, gainStep,
                                                                     pos, frac, inc, end)
                          : readSideBySideAlong<S, ThreePoint, false>(lanes, tile, from, n, gain, gainStep,
                                                                      pos, frac, inc, end);
}

/** Over samples [0, n): `group(k)` takes samples from k `Side` at a time and returns where it
    stopped, then `one(k)` takes up to `Side` on their own; with `Side` 1, `one` takes every
    sample. `one` may shorten `n`. */
template <unsigned Side, typename Group, typename One>
inline void inGroups(const unsigned& n, Group group, One one)
{
    if constexpr (Side > 1)
    {
        for (unsigned k = 0; k < n;)
        {
            k = group(k);
            for (const unsigned until = k + Side; k < until && k < n; ++k) one(k);
        }
    }
    else
    {
        for (unsigned k = 0; k < n; ++k) one(k);
    }
}

/** Adds the lanes' `a` into `first` and their `b` into `second` at sample `i`. */
template <typename V>
[[gnu::always_inline]] inline void addLanes(const LaneRun::BusPair& p, typename V::F lanes, typename V::F a,
                                            typename V::F b, unsigned i)
{
    float sa, sb;
    V::sums(V::keep(lanes, a), V::keep(lanes, b), sa, sb);
    p.first[i] += sa;
    p.second[i] += sb;
}

/** Adds, for the `V::kWidth` samples from `i`, the sums over the lanes of `a` into `first`
    and of `b` into `second` (sample k's lanes in `a[k]`, `b[k]`). */
template <typename V>
[[gnu::always_inline]] inline void addLaneSums(const LaneRun::BusPair& p, typename V::F lanes,
                                               const typename V::F* a, const typename V::F* b, unsigned i)
{
    using F = typename V::F;
    constexpr int W = V::kWidth;
    F kept[W];
    for (int k = 0; k < W; ++k) kept[k] = V::keep(lanes, a[k]);
    const F sa = V::laneSums(kept);
    F sb = sa;
    if (b != a)
    {
        for (int k = 0; k < W; ++k) kept[k] = V::keep(lanes, b[k]);
        sb = V::laneSums(kept);
    }
    V::storeFloats(p.first + i, V::loadFloats(p.first + i) + sa);
    V::storeFloats(p.second + i, V::loadFloats(p.second + i) + sb);
}

/** The amplitude, pan and bus pass of a one-lane run on samples side by side in the vector
    `S`, from the tile's first sample while a vector's worth remain: the operations of one
    sample at a time, on all of them at once. While the ramps only add (`adding`) their values
    are whole numbers that add exactly, so the samples take value + 1, 2, ... steps at once;
    otherwise their steps are 0. Returns the samples done; the ramps' values move on by them. */
template <typename S>
unsigned outputSideBySide(const LaneRun& lanes, const float* tile, unsigned n, unsigned at, bool adding,
                          float* value, const float* step, const float* outputMask, const float* send1Mask,
                          const float* send2Mask)
{
    using F = typename S::F;
    using I = typename S::I;
    constexpr int kFirst = kRampAmplitude, kLast = kRampSend2;
    constexpr int Q = S::kWidth;
    const unsigned done = n - n % Q;
    if (done == 0) return 0;
    I base[kRampCount], ahead[kRampCount];
    for (int r = kFirst; r <= kLast; ++r)
    {
        const int32_t v = adding ? static_cast<int32_t>(value[r]) : 0,
                      d = adding ? static_cast<int32_t>(step[r]) : 0;
        alignas(32) int32_t offsets[Q];
        for (int l = 0; l < Q; ++l) offsets[l] = v + (l + 1) * d;
        base[r] = S::load(offsets);
        ahead[r] = S::setInt(Q * d);
    }
    auto levels = [&](int r) { return adding ? S::toFloat(base[r]) : S::set(value[r]); };
    for (unsigned k = 0; k < done; k += Q)
    {
        // Unscaled, as the kernel's own pass (kBusScale).
        const F m = levels(kRampAmplitude) * S::loadFloats(tile + k);
        const F left = levels(kRampLeft) * m;
        const F right = levels(kRampRight) * m;
        auto add = [&](const LaneRun::BusPair& p, float mask, F a, F b)
        {
            const F lanesMask = S::set(mask);
            S::storeFloats(p.first + at + k, S::loadFloats(p.first + at + k) + S::keep(lanesMask, a));
            S::storeFloats(p.second + at + k, S::loadFloats(p.second + at + k) + S::keep(lanesMask, b));
        };
        for (int q = 0; q < lanes.outputs.count; ++q) add(lanes.outputs.pair[q], outputMask[q], left, right);
        if (lanes.sends1.count != 0)
        {
            const F send1 = levels(kRampSend1) * m;
            const F send2 = levels(kRampSend2) * m;
            for (int q = 0; q < lanes.sends1.count; ++q)
                add(lanes.sends1.pair[q], send1Mask[q], send1, send1);
            for (int q = 0; q < lanes.sends2.count; ++q)
                add(lanes.sends2.pair[q], send2Mask[q], send2, send2);
        }
        for (int r = kFirst; r <= kLast; ++r) base[r] = S::add(base[r], ahead[r]);
    }
    if (adding)
        for (int r = kFirst; r <= kLast; ++r)
            value[r] = static_cast<float>(static_cast<int32_t>(value[r]) +
                                          static_cast<int32_t>(done) * static_cast<int32_t>(step[r]));
    return done;
}

/** Renders the run's lanes over [from, to) or until none sounds. */
template <typename V, int Kinds, bool ThreePoint, bool Clamped>
void renderLanes(LaneRun& lanes, unsigned from, unsigned to)
{
    using F = typename V::F;
    using I = typename V::I;
    constexpr int W = V::kWidth;
    // Everything the samples need lives in locals (registers) and goes back at the end.
    I pos = V::load(lanes.position), frac = V::load(lanes.fraction), inc = V::load(lanes.increment);
    F st[4];
    for (int k = 0; k < 4; ++k) st[k] = V::loadFloats(lanes.filter[k]);
    Ramps<V> r(lanes);
    const int16_t* load[W];
    std::copy(lanes.load, lanes.load + W, load);
    int reading = lanes.reading;
    const I backwards = V::mask(lanes.reverse), end = V::load(lanes.end);
    const F interpolate3 = V::floatMask(lanes.threePoint), bandLanes = V::floatMask(lanes.band);
    const LaneRun::BusPairs& outputs = lanes.outputs;
    const LaneRun::BusPairs& sends1 = lanes.sends1;
    const LaneRun::BusPairs& sends2 = lanes.sends2;
    F outputMask[W], send1Mask[W], send2Mask[W];
    auto setMasks = [&]
    {
        for (int k = 0; k < W; ++k)
        {
            if (k < outputs.count) outputMask[k] = V::floatMask(outputs.pair[k].lanes & lanes.alive);
            if (k < sends1.count) send1Mask[k] = V::floatMask(sends1.pair[k].lanes & lanes.alive);
            if (k < sends2.count) send2Mask[k] = V::floatMask(sends2.pair[k].lanes & lanes.alive);
        }
    };
    setMasks();

    // Where the vector has gathers, the reading lanes' two words come in one, at offsets from
    // the first reading lane's load, when every read of the run lies within 2^30 words of it
    // (lanes no longer reading are masked off and read 0, as from the silent wave). A lane's
    // load stays where it is for the run: it only leaves the reading lanes.
    constexpr bool kGather = gathers<V>() && !ThreePoint && !Clamped;
    const int16_t* gatherBase = nullptr;
    I gatherOffsets = V::zeroI(), gatherMask = V::zeroI();
    if constexpr (kGather)
    {
        alignas(32) int32_t offsets[W] = {};
        constexpr int32_t kReach = 1 << 29;
        const int16_t* base = nullptr;
        bool inside = true;
        for (int l = 0; l < W && inside; ++l)
        {
            if ((reading & (1 << l)) == 0) continue;
            if (base == nullptr) base = load[l];
            const intptr_t words =
                (reinterpret_cast<intptr_t>(load[l]) - reinterpret_cast<intptr_t>(base)) / intptr_t{2};
            inside =
                words >= -kReach && words <= kReach && lanes.low[l] >= -kReach && lanes.high[l] <= kReach;
            offsets[l] = static_cast<int32_t>(words);
        }
        if (inside && base != nullptr)
        {
            gatherBase = base;
            gatherOffsets = V::load(offsets);
            gatherMask = V::mask(reading);
        }
    }

    // The samples go in tiles, each in three passes: the reads into the filter input, the
    // filter, then amplitude, pan and the buses. A pass has little work per sample, so the
    // processor overlaps many samples of it; only the filter's own feedback stays serial. A
    // one-lane run would leave all but one vector lane idle: its passes take samples side by
    // side where they can.
    constexpr unsigned kTile = W == 1 ? kLoneTileSamples : kTileSamples;
    F tile[kTile];
    // A lone lane's filter is bound by its stages' feedback: where the stages are linear over
    // the run, a vector of samples of each goes at once (filterSideBySide()).
    constexpr bool kUnheldFirst = W == 1 && Kinds == (kBandPassOnly | kSteady);
    constexpr bool kLinearLowPass = W == 1 && Kinds == (kLowPassOnly | kSteady);
    F spare[kUnheldFirst ? kTile : 1], firstInputs[kUnheldFirst ? kTile : 1];
    LoneLaneCoefficients<V> lone;
    F noSteps[kRampCount];
    for (auto& s : noSteps) s = V::zero();
    for (unsigned i = from; i < to;)
    {
        // A stretch of samples in which the ramps only add, or one in which they may stop.
        const unsigned free = r.plan(to - i);
        const unsigned stop = free != 0 ? i + free : i + 1;
        if (free == 0) r.advance();
        const F* step = free != 0 ? r.freeStep : noSteps;
        while (i < stop)
        {
            unsigned n = std::min(kTile, stop - i);
            const int aliveBefore = lanes.alive;
            F* filtered = tile;

            F gain = r.value[kRampGain];
            // Sample k's interpolated read at the lanes' places `at` and fractions `fr`, each lane's
            // words from `loads`.
            auto readAt = [&](auto gathered, unsigned k, const int32_t* at, I fr, const int16_t* const* loads)
            {
                constexpr bool kForward = (decltype(gathered)::value & 2) != 0;
                gain = gain + step[kRampGain];
                if constexpr (!ThreePoint && !Clamped)
                {
                    tile[k] = (gain * V::set(kLinearReadScale)) *
                              linearRead<V, kForward>(readPairs<V>(loads, at), fr, backwards);
                }
                else
                {
                    const Words<V> w = readWords<V, ThreePoint, Clamped>(
                        lanes, loads, kForward ? V::zeroI() : backwards, at);
                    tile[k] =
                        (gain * V::set(1.0f / 65536.0f)) * interpolated<V, ThreePoint>(w, fr, interpolate3);
                }
            };
            // Reads lane by lane in a run of several lanes go in two passes over the tile: first
            // every sample's places (the positions step along the sample and wrap or end at their
            // ends), then the words at them. The second pass takes each lane's place from memory
            // rather than out of the vector, and no sample's reads wait on the positions' chain.
            // A lane's load stays where it is in the tile: one that ends ends the tile with it.
            // (Reads held inside the wave memory read the lanes' own bounds, which an end clears.)
            constexpr bool kTwoPasses = W > 1 && !Clamped;
            alignas(32) int32_t places[kTwoPasses ? kTile : 1][W];
            I fractions[kTwoPasses ? kTile : 1];
            const int16_t* tileLoad[W];
            std::copy(load, load + W, tileLoad);
            // One sample: the interpolated read at the position (or, in two passes, the place kept
            // for it), then the step along the sample.
            auto readOne = [&](auto gathered, unsigned k)
            {
                // Bit 0: the words in one gather, else lane by lane; bit 1: no lane reads backwards.
                constexpr int kRead = decltype(gathered)::value;
                constexpr bool kGathered = (kRead & 1) != 0, kForward = (kRead & 2) != 0;
                // The lane type as this read's own, so a kind that cannot gather never names
                // the gather, not even in a branch this read leaves out.
                using G = std::conditional_t<(kRead >= 0), V, V>;
                if constexpr (kGathered)
                {
                    gain = gain + step[kRampGain];
                    const I x = G::gatherPairs(gatherBase, V::add(gatherOffsets, pos), gatherMask);
                    tile[k] = (gain * V::set(kLinearReadScale)) * linearRead<V, kForward>(x, frac, backwards);
                }
                else if constexpr (kTwoPasses)
                {
                    V::store(places[k], pos);
                    fractions[k] = frac;
                }
                else
                {
                    alignas(32) int32_t at[W];
                    V::store(at, pos);
                    readAt(gathered, k, at, frac, load);
                }

                // Forward lanes add, reverse lanes take away.
                const I sum = V::add(frac, inc);
                frac = V::bitAnd(sum, V::setInt(8191));
                I beyond; // >= 0: passed
                if constexpr (kForward)
                {
                    pos = V::add(pos, V::template shiftRight<13>(sum));
                    beyond = V::sub(pos, end);
                }
                else
                {
                    pos =
                        V::add(pos, V::sub(V::bitXor(V::template shiftRight<13>(sum), backwards), backwards));
                    beyond = V::sub(V::bitXor(V::sub(pos, end), backwards), backwards);
                }
                const int passed = V::lanes(V::greater(beyond, V::setInt(-1))) & reading;
                if (passed != 0)
                {
                    alignas(32) int32_t p[W], fr[W], nx[W];
                    V::store(p, pos);
                    V::store(fr, frac);
                    V::store(nx, inc);
                    lanes.passEnd(lanes.context, lanes, passed, i + k, p, fr, nx);
                    pos = V::load(p);
                    frac = V::load(fr);
                    inc = V::load(nx);
                    std::copy(lanes.load, lanes.load + W, load);
                    reading = lanes.reading;
                    if constexpr (kGather) gatherMask = V::mask(reading);
                    // A lane that ended here still sounds in this sample: the tile ends with it.
                    if (lanes.alive != aliveBefore) n = k + 1;
                }
            };
            auto readAll = [&](auto gathered)
            {
                inGroups<Clamped ? 1 : sideBySide<V>()>(
                    n,
                    [&](unsigned k)
                    {
                        if constexpr (W == 1)
                            return readSideBySide<typename V::Samples, ThreePoint>(
                                lanes, tile, k, n, gain, step[kRampGain], pos, frac, inc, end, backwards);
                        else
                            return k;
                    },
                    [&](unsigned k) { readOne(gathered, k); });
                if constexpr (kTwoPasses && (decltype(gathered)::value & 1) == 0)
                    for (unsigned k = 0; k < n; ++k) readAt(gathered, k, places[k], fractions[k], tileLoad);
            };
            const bool forward = lanes.reverse == 0;
            if (kGather && gatherBase != nullptr)
            {
                if constexpr (kGather)
                    forward ? readAll(std::integral_constant<int, 3>{})
                            : readAll(std::integral_constant<int, 1>{});
            }
            else
            {
                forward ? readAll(std::integral_constant<int, 2>{})
                        : readAll(std::integral_constant<int, 0>{});
            }

            F cutoff = r.value[kRampCutoffA], resonance = r.value[kRampResonance];
            if constexpr (W == 1)
            {
                lone.template fill<Kinds, kUnheldFirst || kLinearLowPass>(n, cutoff, step[kRampCutoffA],
                                                                          resonance, step[kRampResonance]);
                cutoff = cutoff + static_cast<float>(n) * step[kRampCutoffA];
                resonance = resonance + static_cast<float>(n) * step[kRampResonance];
            }
            auto coefficients = [&](unsigned k)
            {
                if constexpr (W == 1)
                {
                    return lone.template at<Kinds>(k);
                }
                else
                {
                    cutoff = cutoff + step[kRampCutoffA];
                    resonance = resonance + step[kRampResonance];
                    return filterCoefficients<V>(cutoff, resonance);
                }
            };
            if constexpr (kUnheldFirst)
            {
                // A lone lane's band-pass: first without the holds of the high-pass inputs,
                // kept where they would hold nothing.
                F before[4];
                std::copy(st, st + 4, before);
                bool inside = true;
                const unsigned along =
                    filterSideBySide<V, Kinds | kUnheld>(tile, spare, n, lone, st, &inside);
                for (unsigned k = along; k < n; ++k)
                    spare[k] =
                        filter<V, Kinds | kUnheld>(tile[k], coefficients(k), bandLanes, st, &firstInputs[k]);
                using S = typename V::Samples;
                if (inside && allWithin<S>(spare + along, n - along, 32767.0f) &&
                    allWithin<S>(firstInputs + along, n - along, 32767.0f))
                    filtered = spare;
                else
                    std::copy(before, before + 4, st);
            }
            if (filtered == tile)
            {
                unsigned k = 0;
                if constexpr (kLinearLowPass) k = filterSideBySide<V, Kinds>(tile, tile, n, lone, st);
                if constexpr (W > 1)
                {
                    // The ramps' values and steps are whole numbers here (Ramps), so a sample's
                    // cutoff and resonance are the first ones plus its steps, exactly; while
                    // neither moves, one set of coefficients serves the tile.
                    const F cutoffStep = step[kRampCutoffA], resonanceStep = step[kRampResonance];
                    constexpr int kFilterRamps = (1 << kRampCutoffA) | (1 << kRampResonance);
                    if (free == 0 || (r.moving & kFilterRamps) == 0)
                    {
                        const FilterCoefficients<V> still = filterCoefficients<V>(cutoff, resonance);
                        for (; k < n; ++k) tile[k] = filter<V, Kinds>(tile[k], still, bandLanes, st);
                    }
                    else
                    {
                        for (; k < n; ++k)
                        {
                            const F ahead = V::set(static_cast<float>(k + 1));
                            tile[k] =
                                filter<V, Kinds>(tile[k],
                                                 filterCoefficients<V>(cutoff + ahead * cutoffStep,
                                                                       resonance + ahead * resonanceStep),
                                                 bandLanes, st);
                        }
                        cutoff = cutoff + V::set(static_cast<float>(n)) * cutoffStep;
                        resonance = resonance + V::set(static_cast<float>(n)) * resonanceStep;
                    }
                }
                else
                {
                    for (; k < n; ++k) tile[k] = filter<V, Kinds>(tile[k], coefficients(k), bandLanes, st);
                }
            }

            unsigned k = 0;
            if constexpr (W == 1)
                k = outputSideBySide<typename V::Samples>(lanes, filtered, n, i, free != 0, r.value, step,
                                                          outputMask, send1Mask, send2Mask);
            F amplitude = r.value[kRampAmplitude], leftLevel = r.value[kRampLeft],
              rightLevel = r.value[kRampRight], send1Level = r.value[kRampSend1],
              send2Level = r.value[kRampSend2];
            const bool sends = sends1.count != 0;
            // A sample's contributions to the output pairs and, `WithSends`, to the sends, lane by lane.
            auto contributions = [&](auto withSends, unsigned at, F& left, F& right, F& send1, F& send2)
            {
                amplitude = amplitude + step[kRampAmplitude];
                leftLevel = leftLevel + step[kRampLeft];
                rightLevel = rightLevel + step[kRampRight];
                send1Level = send1Level + step[kRampSend1];
                send2Level = send2Level + step[kRampSend2];
                // Unscaled: the bus's final stage applies the scales (kBusScale).
                const F m = amplitude * filtered[at];
                left = leftLevel * m;
                right = rightLevel * m;
                if constexpr (decltype(withSends)::value)
                {
                    send1 = send1Level * m;
                    send2 = send2Level * m;
                }
            };
            if constexpr (W > 1)
            {
                // A vector of samples at a time: their lanes' sums go to the buses as one vector.
                auto groups = [&](auto withSends)
                {
                    constexpr bool kSends = decltype(withSends)::value;
                    for (; k + W <= n; k += W)
                    {
                        F left[W], right[W], send1[kSends ? W : 1], send2[kSends ? W : 1];
                        for (int j = 0; j < W; ++j)
                            contributions(withSends, k + j, left[j], right[j], send1[kSends ? j : 0],
                                          send2[kSends ? j : 0]);
                        for (int q = 0; q < outputs.count; ++q)
                            addLaneSums<V>(outputs.pair[q], outputMask[q], left, right, i + k);
                        if constexpr (kSends)
                        {
                            for (int q = 0; q < sends1.count; ++q)
                                addLaneSums<V>(sends1.pair[q], send1Mask[q], send1, send1, i + k);
                            for (int q = 0; q < sends2.count; ++q)
                                addLaneSums<V>(sends2.pair[q], send2Mask[q], send2, send2, i + k);
                        }
                    }
                };
                sends ? groups(std::true_type{}) : groups(std::false_type{});
            }
            for (; k < n; ++k)
            {
                F left, right, send1 = V::zero(), send2 = V::zero();
                contributions(std::true_type{}, k, left, right, send1, send2);
                for (int q = 0; q < outputs.count; ++q)
                    addLanes<V>(outputs.pair[q], outputMask[q], left, right, i + k);
                if (sends)
                {
                    for (int q = 0; q < sends1.count; ++q)
                        addLanes<V>(sends1.pair[q], send1Mask[q], send1, send1, i + k);
                    for (int q = 0; q < sends2.count; ++q)
                        addLanes<V>(sends2.pair[q], send2Mask[q], send2, send2, i + k);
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
    V::store(lanes.position, pos);
    V::store(lanes.fraction, frac);
    V::store(lanes.increment, inc);
    for (int k = 0; k < 4; ++k) V::storeFloats(lanes.filter[k], st[k]);
    r.store(lanes);
}

/** The final stage of a bus the voices wrote, `V` frames at a time: scaled (kBusScale) and
    clipped to full scale; adding and taking away 1 drops what single precision cannot hold
    beside it. */
template <typename V> void clipBus(float* out, unsigned frames)
{
    using F = typename V::F;
    constexpr unsigned W = V::kWidth;
    const F one = V::set(1.0f), minusOne = V::set(-1.0f);
    unsigned i = 0;
    for (; i + W <= frames; i += W)
    {
        const F x = V::min(V::max(V::loadFloats(out + i) * V::set(kBusScale), minusOne), one);
        V::storeFloats(out + i, (x + one) - one);
    }
    for (; i < frames; ++i)
    {
        const float x = std::clamp(out[i] * kBusScale, -1.0f, 1.0f);
        const float quantised = x + 1.0f;
        out[i] = quantised - 1.0f;
    }
}

/** Renders a run with the kernel its lanes need: filter kinds present, resonance, steady
    coefficients, three-point reads, reads held inside the wave memory. */
template <typename V> void renderRun(LaneRun& run, unsigned from, unsigned to)
{
    auto withReads = [&](auto filterKinds, auto anyThreePoint)
    {
        constexpr int Kinds = decltype(filterKinds)::value;
        constexpr bool ThreePoint = decltype(anyThreePoint)::value;
        if constexpr ((Kinds & kSteady) != 0)
            renderLanes<V, Kinds, ThreePoint, false>(run, from, to);
        else if (run.clamp)
            renderLanes<V, Kinds, ThreePoint, true>(run, from, to);
        else
            renderLanes<V, Kinds, ThreePoint, false>(run, from, to);
    };
    auto pick = [&](auto filterKinds)
    {
        constexpr int Kinds = decltype(filterKinds)::value;
        auto withThreePoint = [&](auto kindsForRun)
        {
            run.threePoint != 0 ? withReads(kindsForRun, std::true_type{})
                                : withReads(kindsForRun, std::false_type{});
        };
        run.steady ? withThreePoint(std::integral_constant<int, Kinds | kSteady>{})
                   : withThreePoint(std::integral_constant<int, Kinds>{});
    };
    switch (run.kinds)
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
}
