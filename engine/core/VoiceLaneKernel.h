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

template <typename V> inline typename V::F held(typename V::F z)
{
    return V::min(V::max(z, V::set(-32767.0f)), V::set(32767.0f));
}

/** Holds a stage's output at full scale, unless the run's coefficients keep it there. */
template <typename V, int Kinds> inline typename V::F heldOutput(typename V::F y)
{
    if constexpr ((Kinds & kSteady) != 0)
        return y;
    else
        return held<V>(y);
}

/** One pole: from the input `u` toward the state `s` by `k` (`c` is 1 - k). Written as two
    products and a sum, the input and the state each reach the output in two operations. */
template <typename V, int Kinds>
inline typename V::F stage(typename V::F k, typename V::F c, typename V::F u, typename V::F& s)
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
inline FilterCoefficients<V> filterCoefficients(typename V::F cutoff, typename V::F resonance)
{
    const typename V::F a = cutoff * V::set(1.0f / 32768.0f), b = resonance * V::set(1.0f / 32768.0f);
    return {a, V::set(1.0f) - a, resonance, b, V::set(1.0f) - b};
}

/** One sample of the voice filter on the lanes. With kUnheld the first high-pass input
    goes to `firstHighPassInput` (the output is the second), for the caller's check. */
template <typename V, int Kinds>
inline typename V::F filter(typename V::F x, const FilterCoefficients<V>& k, typename V::F bandLanes,
                            typename V::F* s, typename V::F* firstHighPassInput = nullptr)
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
    alignas(32) float a[kTileSamples], c[kTileSamples], resonance[kTileSamples], b[kTileSamples],
        c2[kTileSamples];
    alignas(32) float pulls[kRows][kTileSamples], highPulls[kRows][kTileSamples];

    /** Samples [0, n) from the values before them and their steps; with `Products`, the
        pulls' products too. */
    template <bool Products>
    void fill(unsigned n, float cutoff, float cutoffStep, float resonanceValue, float resonanceStep)
    {
        const typename S::F ahead = S::loadFloats(kAhead);
        auto products = [](typename S::F pull, float(*rows)[kTileSamples], unsigned k)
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
            S::storeFloats(resonance + k, f.resonance);
            S::storeFloats(b + k, f.b);
            S::storeFloats(c2 + k, f.c2);
            if constexpr (Products)
            {
                products(f.a, pulls, k);
                products(f.b, highPulls, k);
            }
        }
    }
    FilterCoefficients<V> at(unsigned k) const { return {a[k], c[k], resonance[k], b[k], c2[k]}; }
};

/** One pole on samples of one lane side by side, s_k = a_k s_{k-1} + y_k, from `s`, the state
    before them (in every vector lane): the earlier samples' terms come in through the
    products of the pulls (`pulls`, a row of LoneLaneCoefficients each, at sample `k`), so the
    pole's own feedback is one step per vector. `s` becomes the last state; returns them all. */
template <typename S>
inline typename S::F poleSideBySide(typename S::F a, const float (*pulls)[kTileSamples], unsigned k,
                                    typename S::F y, typename S::F& s)
{
    y = S::mulAdd(a, S::template delayed<1>(y), y);
    y = S::mulAdd(S::loadFloats(pulls[0] + k), S::template delayed<2>(y), y);
    if constexpr (S::kWidth == 8) y = S::mulAdd(S::loadFloats(pulls[1] + k), S::template delayed<4>(y), y);
    const typename S::F states =
        S::mulAdd(S::loadFloats(pulls[std::countr_zero(unsigned{S::kWidth}) - 1] + k), s, y);
    s = S::last(states);
    return states;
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
    auto low = [&](F& state, unsigned j, F u)
    { return poleSideBySide<S>(S::loadFloats(k.a + j), k.pulls, j, S::loadFloats(k.c + j) * u, state); };
    // A high-pass stage gives its input less its state before each sample.
    auto high = [&](F& state, unsigned j, F u)
    {
        const F before = state;
        const F states =
            poleSideBySide<S>(S::loadFloats(k.b + j), k.highPulls, j, S::loadFloats(k.c2 + j) * u, state);
        return u - S::template delayed<1>(states, before);
    };
    // The inputs of stages 1 to 3 for their next samples, from the stage before each.
    F u1 = S::zero(), u2 = S::zero(), u3 = S::zero();
    F within = S::allLanes();
    auto check = [&](F x) { within = S::keep(within, S::insideMask(x, 32767.0f)); };
    constexpr unsigned Q = S::kWidth;
    const unsigned groups = n / Q;
    for (unsigned step = 0; step < groups + 3; ++step)
    {
        // The last stage first: each takes what the one before it gave in the step before.
        if (step >= 3 && step - 3 < groups)
        {
            const unsigned j = Q * (step - 3);
            const F y = kBandPass ? high(s3, j, u3) : low(s3, j, u3);
            if constexpr (kBandPass) check(y);
            S::storeFloats(out + j, y);
        }
        if (step >= 2 && step - 2 < groups)
        {
            const unsigned j = Q * (step - 2);
            if constexpr (kBandPass)
            {
                u3 = high(s2, j, u2);
                check(u3);
            }
            else
            {
                u3 = low(s2, j, u2);
            }
        }
        if (step >= 1 && step - 1 < groups)
        {
            const F y = low(s1, Q * (step - 1), u1);
            u2 = held<S>(y + y);
        }
        if (step < groups)
        {
            const F y = low(s0, Q * step, S::loadFloats(in + Q * step));
            u1 = held<S>(y + y);
        }
    }
    st[0] = S::first(s0);
    st[1] = S::first(s1);
    st[2] = S::first(s2);
    st[3] = S::first(s3);
    if (inside != nullptr) *inside = S::allSet(within);
    return Q * groups;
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

template <typename V> inline typename V::I low16(typename V::I v)
{
    return V::template shiftRight<16>(V::template shiftLeft<16>(v));
}

/** The two words of each lane's interpolation from its pair of words `x` (low word first). */
template <typename V> inline Words<V> pairWords(typename V::I x, typename V::I backwards)
{
    const typename V::I w0 = low16<V>(x), w1 = V::template shiftRight<16>(x);
    return {V::toFloat(V::select(backwards, w1, w0)), V::toFloat(V::select(backwards, w0, w1)), V::zero()};
}

template <typename V, bool ThreePoint, bool Clamped>
inline Words<V> readWords(const LaneRun& r, const int16_t* const* load, typename V::I backwards,
                          const int32_t* at)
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
    else if constexpr (ThreePoint)
    {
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
    else
    {
        // Two words per lane from the position (forward) or one word before it (reverse).
        int32_t v[W];
        for (int l = 0; l < W; ++l) std::memcpy(&v[l], load[l] + at[l], sizeof(v[l]));
        w = pairWords<V>(V::pairs(v), backwards);
    }
    return w;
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
inline typename V::F interpolated(const Words<V>& w, typename V::I frac, typename V::F interpolate3)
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
        alignas(32) int32_t at[Q];
        S::store(at,
                 S::add(S::setInt(p), S::sub(S::bitXor(S::template shiftRight<13>(t), backward), backward)));
        const Words<S> w = readWords<S, ThreePoint, false>(lanes, loads, backward, at);
        S::storeFloats(tile + k,
                       (gains * S::set(1.0f / 65536.0f)) *
                           interpolated<S, ThreePoint>(w, S::bitAnd(t, S::setInt(8191)), interpolate3));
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
inline void addLanes(const LaneRun::BusPair& p, typename V::F lanes, typename V::F a, typename V::F b,
                     unsigned i)
{
    float sa, sb;
    V::sums(V::keep(lanes, a), V::keep(lanes, b), sa, sb);
    p.first[i] += sa;
    p.second[i] += sb;
}

/** Adds, for the `V::kWidth` samples from `i`, the sums over the lanes of `a` into `first`
    and of `b` into `second` (sample k's lanes in `a[k]`, `b[k]`). */
template <typename V>
inline void addLaneSums(const LaneRun::BusPair& p, typename V::F lanes, const typename V::F* a,
                        const typename V::F* b, unsigned i)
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
    const F toBus = S::set(1.0f / 32768.0f);
    for (unsigned k = 0; k < done; k += Q)
    {
        const F m = (levels(kRampAmplitude) * S::loadFloats(tile + k)) * S::set(1.0f / 65536.0f);
        const F left = (levels(kRampLeft) * m) * toBus;
        const F right = (levels(kRampRight) * m) * toBus;
        auto add = [&](const LaneRun::BusPair& p, float mask, F a, F b)
        {
            const F lanesMask = S::set(mask);
            S::storeFloats(p.first + at + k, S::loadFloats(p.first + at + k) + S::keep(lanesMask, a));
            S::storeFloats(p.second + at + k, S::loadFloats(p.second + at + k) + S::keep(lanesMask, b));
        };
        for (int q = 0; q < lanes.outputs.count; ++q) add(lanes.outputs.pair[q], outputMask[q], left, right);
        if (lanes.sends1.count != 0)
        {
            const F send1 = (levels(kRampSend1) * toBus) * m;
            const F send2 = (levels(kRampSend2) * toBus) * m;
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
            outputMask[k] = V::floatMask(outputs.pair[k].lanes & lanes.alive);
            send1Mask[k] = V::floatMask(sends1.pair[k].lanes & lanes.alive);
            send2Mask[k] = V::floatMask(sends2.pair[k].lanes & lanes.alive);
        }
    };
    setMasks();
    const F toBus = V::set(1.0f / 32768.0f);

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
    constexpr unsigned kTile = kTileSamples;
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
            // One sample: the interpolated read at the position, then the step along the sample.
            auto readOne = [&](auto gathered, unsigned k)
            {
                gain = gain + step[kRampGain];
                // Bit 0: the words in one gather, else lane by lane; bit 1: no lane reads backwards.
                constexpr int kRead = decltype(gathered)::value;
                constexpr bool kGathered = (kRead & 1) != 0, kForward = (kRead & 2) != 0;
                // The lane type as this read's own, so a kind that cannot gather never names
                // the gather, not even in a branch this read leaves out.
                using G = std::conditional_t<(kRead >= 0), V, V>;
                Words<V> w;
                if constexpr (kGathered && kForward)
                {
                    const I x = G::gatherPairs(gatherBase, V::add(gatherOffsets, pos), gatherMask);
                    w = {V::toFloat(low16<V>(x)), V::toFloat(V::template shiftRight<16>(x)), V::zero()};
                }
                else if constexpr (kGathered)
                {
                    w = pairWords<V>(G::gatherPairs(gatherBase, V::add(gatherOffsets, pos), gatherMask),
                                     backwards);
                }
                else
                {
                    alignas(32) int32_t at[W];
                    V::store(at, pos);
                    w = readWords<V, ThreePoint, Clamped>(lanes, load, kForward ? V::zeroI() : backwards, at);
                }
                tile[k] =
                    (gain * V::set(1.0f / 65536.0f)) * interpolated<V, ThreePoint>(w, frac, interpolate3);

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
                lone.template fill<kUnheldFirst || kLinearLowPass>(n, cutoff, step[kRampCutoffA], resonance,
                                                                   step[kRampResonance]);
                cutoff = cutoff + static_cast<float>(n) * step[kRampCutoffA];
                resonance = resonance + static_cast<float>(n) * step[kRampResonance];
            }
            auto coefficients = [&](unsigned k)
            {
                if constexpr (W == 1)
                {
                    return lone.at(k);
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
                const F m = (amplitude * filtered[at]) * V::set(1.0f / 65536.0f);
                left = (leftLevel * m) * toBus;
                right = (rightLevel * m) * toBus;
                if constexpr (decltype(withSends)::value)
                {
                    send1 = (send1Level * toBus) * m;
                    send2 = (send2Level * toBus) * m;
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

/** The final stage of a bus the voices wrote, `V` frames at a time: scaled and clipped to
    full scale; adding and taking away 1 drops what single precision cannot hold beside it. */
template <typename V> void clipBus(float* out, unsigned frames)
{
    using F = typename V::F;
    constexpr unsigned W = V::kWidth;
    const F one = V::set(1.0f), minusOne = V::set(-1.0f);
    unsigned i = 0;
    for (; i + W <= frames; i += W)
    {
        // The two scales (1/32768, 1/4) are powers of two: one product gives the same.
        const F x = V::min(V::max(V::loadFloats(out + i) * V::set(1.0f / 131072.0f), minusOne), one);
        V::storeFloats(out + i, (x + one) - one);
    }
    for (; i < frames; ++i)
    {
        const float x = std::clamp(out[i] * (1.0f / 131072.0f), -1.0f, 1.0f);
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
