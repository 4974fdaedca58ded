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
#include <type_traits>

namespace zorv::vortan
{

namespace
{
// Lanes without a sample read here and stay at position 0.
alignas(16) const int16_t kSilentWave[4] = {};

inline __m128 held(__m128 z)
{
    return _mm_min_ps(_mm_max_ps(z, _mm_set1_ps(-32767.0f)), _mm_set1_ps(32767.0f));
}

inline __m128 stage(__m128 k, __m128 u, __m128& s)
{
    const __m128 y = held(_mm_sub_ps(u, _mm_mul_ps(k, _mm_sub_ps(u, s))));
    s = y;
    return y;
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
    Ramps already at their target on every lane stay there and are not stepped. */
struct Ramps
{
    __m128i current[kRampCount], step[kRampCount], target[kRampCount], rising[kRampCount];
    __m128 value[kRampCount];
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
        }
    }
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
};

/** One sample of the voice filter on four lanes. */
template <int Kinds> inline __m128 filter(__m128 x, __m128 a, __m128 resonance, __m128 bandLanes, __m128* s)
{
    __m128 lowPass = _mm_setzero_ps(), bandPass = _mm_setzero_ps();
    __m128 lp[4] = {s[0], s[1], s[2], s[3]};
    __m128 bp[4] = {s[0], s[1], s[2], s[3]};
    if constexpr ((Kinds & kLowPassOnly) != 0)
    {
        __m128 in = x;
        if constexpr ((Kinds & kResonant) != 0)
            in = _mm_sub_ps(x, _mm_mul_ps(_mm_mul_ps(resonance, lp[3]), _mm_set1_ps(1.0f / 16384.0f)));
        in = held(in);
        const __m128 y1 = stage(a, in, lp[0]);
        const __m128 y2 = stage(a, held(_mm_add_ps(y1, y1)), lp[1]);
        const __m128 y3 = stage(a, held(_mm_add_ps(y2, y2)), lp[2]);
        lowPass = stage(a, y3, lp[3]);
    }
    if constexpr ((Kinds & kBandPassOnly) != 0)
    {
        const __m128 b = _mm_mul_ps(resonance, _mm_set1_ps(1.0f / 32768.0f));
        const __m128 y1 = stage(a, x, bp[0]);
        const __m128 y2 = stage(a, held(_mm_add_ps(y1, y1)), bp[1]);
        const __m128 u = held(_mm_add_ps(y2, y2));
        const __m128 h1 = held(_mm_sub_ps(u, bp[2]));
        bp[2] = held(_mm_sub_ps(u, _mm_mul_ps(b, h1)));
        const __m128 h2 = held(_mm_sub_ps(h1, bp[3]));
        bp[3] = held(_mm_sub_ps(h1, _mm_mul_ps(b, h2)));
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
    for (int gi = 0; gi < groupCount; ++gi) catchUpGroup(gi, sample);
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
    int alive = 0;
    for (int l = 0; l < 4; ++l)
        if (g.state[l] == 1 && gi * 4 + l < maxVoices_) alive |= 1 << l;
    if (alive == 0) return;

    // Lane constants for the run.
    const int16_t* wave[4];
    int32_t low[4], high[4], dir[4], position[4], increment[4];
    int reading = 0, threePoint = 0, band = 0, reverse = 0;
    bool clamp = false;
    BusPairs outputs, sends1, sends2;
    for (int l = 0; l < 4; ++l)
    {
        wave[l] = kSilentWave;
        low[l] = high[l] = position[l] = increment[l] = 0;
        dir[l] = 1;
        if ((alive & (1 << l)) == 0) continue;
        if (g.filterType[l] != 0) band |= 1 << l;
        if (g.wave[l] != nullptr)
        {
            reading |= 1 << l;
            wave[l] = g.wave[l];
            low[l] = g.readLow[l];
            high[l] = g.readHigh[l];
            position[l] = g.position[l];
            if (g.reverse[l] != 0)
            {
                reverse |= 1 << l;
                dir[l] = -1;
            }
            if (g.threePoint[l] != 0) threePoint |= 1 << l;
            increment[l] = g.inLoop[l] != 0 && g.reverse[l] == 0 ? g.loopIncrement[l] : g.increment[l];
            // Reads reach two words past the position; only data at the edge of the wave
            // memory needs the reads held inside it.
            const int32_t lo = std::min({g.position[l], g.loopStart[l], g.end[l]});
            const int32_t hi = std::max({g.position[l], g.loopStart[l], g.end[l]});
            if (lo - 2 < low[l] || hi + 2 > high[l]) clamp = true;
        }
        const int base = 20 * (g.timbre[l] & 7);
        const int bus = g.outputBus[l];
        int pair = -1;
        if (bus == -1)
            pair = g.oscillator[l] & 1;
        else if (bus >= 0 && bus <= 5)
            pair = 2 + bus;
        if (pair >= 0) outputs.add(laneBus(base + 2 * pair), laneBus(base + 2 * pair + 1), l);
        const bool sendsSilent = g.rampCurrent[kRampSend1][l] == 0 && g.rampTarget[kRampSend1][l] == 0 &&
                                 g.rampCurrent[kRampSend2][l] == 0 && g.rampTarget[kRampSend2][l] == 0;
        if (!sendsSilent)
        {
            sends1.add(laneBus(base + 16), laneBus(base + 17), l);
            sends2.add(laneBus(base + 18), laneBus(base + 19), l);
        }
    }
    __m128 outputMask[4], send1Mask[4], send2Mask[4];
    for (int k = 0; k < 4; ++k)
    {
        outputMask[k] = _mm_castsi128_ps(laneMask(outputs.pair[k].lanes));
        send1Mask[k] = _mm_castsi128_ps(laneMask(sends1.pair[k].lanes));
        send2Mask[k] = _mm_castsi128_ps(laneMask(sends2.pair[k].lanes));
    }

    Ramps ramps(g);
    __m128i positions = load4(position), increments = load4(increment), fractions = load4(g.fraction);
    const __m128i backwards = laneMask(reverse);
    const __m128i end = load4(g.end);
    const __m128 interpolate3 = _mm_castsi128_ps(laneMask(threePoint));
    const __m128 bandLanes = _mm_castsi128_ps(laneMask(band));
    __m128 s[4] = {_mm_loadu_ps(g.filterState[0]), _mm_loadu_ps(g.filterState[1]),
                   _mm_loadu_ps(g.filterState[2]), _mm_loadu_ps(g.filterState[3])};
    _MM_TRANSPOSE4_PS(s[0], s[1], s[2], s[3]); // [lane][stage] -> [stage] across the lanes
    const int aliveAtStart = alive;

    // A lane passed its end (or its loop end): wrap it into the loop, or end the voice.
    // Rare; works on the lanes' values spilled to `p`, `f` and `n`.
    auto passEnd = [&](int lanes, unsigned sample, int32_t* p, int32_t* f, int32_t* n)
    {
        for (int l = 0; l < 4; ++l)
        {
            if ((lanes & (1 << l)) == 0) continue;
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
                alive &= ~(1 << l);
                reading &= ~(1 << l);
                wave[l] = kSilentWave;
                low[l] = high[l] = p[l] = f[l] = n[l] = 0;
                dir[l] = 1;
            }
        }
    };

    auto run = [&](auto filterKinds, auto anyThreePoint)
    {
        constexpr int Kinds = decltype(filterKinds)::value;
        constexpr bool ThreePoint = decltype(anyThreePoint)::value;
        // The run's state lives in locals (registers) and goes back at the end.
        __m128i pos = positions, frac = fractions, inc = increments;
        __m128 st[4] = {s[0], s[1], s[2], s[3]};
        Ramps r = ramps;
        alignas(16) int32_t at[4];
        __m128 sounding = _mm_castsi128_ps(laneMask(alive));
        auto read = [&](int l, int32_t p) -> int32_t
        { return wave[l][clamp ? std::clamp(p, low[l], high[l]) : p]; };
        for (unsigned i = from; i < to && alive != 0; ++i)
        {
            r.advance();

            // The interpolated read at the position.
            _mm_store_si128(reinterpret_cast<__m128i*>(at), pos);
            const int32_t a0 = at[0], a1 = at[1], a2 = at[2], a3 = at[3];
            const __m128 s0 =
                _mm_cvtepi32_ps(_mm_setr_epi32(read(0, a0), read(1, a1), read(2, a2), read(3, a3)));
            const __m128 s1 = _mm_cvtepi32_ps(_mm_setr_epi32(read(0, a0 + dir[0]), read(1, a1 + dir[1]),
                                                             read(2, a2 + dir[2]), read(3, a3 + dir[3])));
            const __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(frac), _mm_set1_ps(1.0f / 8192.0f));
            __m128 d = _mm_sub_ps(s1, s0);
            if constexpr (ThreePoint)
            {
                const __m128 s2 =
                    _mm_cvtepi32_ps(_mm_setr_epi32(read(0, a0 + 2 * dir[0]), read(1, a1 + 2 * dir[1]),
                                                   read(2, a2 + 2 * dir[2]), read(3, a3 + 2 * dir[3])));
                const __m128 curve =
                    _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_add_ps(s2, s0), _mm_set1_ps(0.5f)), s1),
                                          _mm_sub_ps(f, _mm_set1_ps(1.0f))),
                               d);
                d = select(interpolate3, curve, d);
            }
            const __m128 value = _mm_add_ps(s0, _mm_mul_ps(d, f));

            // The step along the sample: forward lanes add, reverse lanes take away.
            const __m128 heard = sounding; // a lane that ends here still sounds this sample
            const __m128i sum = _mm_add_epi32(frac, inc);
            frac = _mm_and_si128(sum, _mm_set1_epi32(8191));
            const __m128i advance =
                _mm_sub_epi32(_mm_xor_si128(_mm_srai_epi32(sum, 13), backwards), backwards);
            pos = _mm_add_epi32(pos, advance);
            const __m128i beyond =
                _mm_sub_epi32(_mm_xor_si128(_mm_sub_epi32(pos, end), backwards), backwards); // >= 0: passed
            const int passed =
                _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(beyond, _mm_set1_epi32(-1)))) & reading;
            if (passed != 0)
            {
                alignas(16) int32_t p[4], fr[4], n[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(p), pos);
                _mm_store_si128(reinterpret_cast<__m128i*>(fr), frac);
                _mm_store_si128(reinterpret_cast<__m128i*>(n), inc);
                passEnd(passed, i, p, fr, n);
                pos = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
                frac = _mm_load_si128(reinterpret_cast<const __m128i*>(fr));
                inc = _mm_load_si128(reinterpret_cast<const __m128i*>(n));
                sounding = _mm_castsi128_ps(laneMask(alive));
            }

            // Filter, amplitude, pan and sends.
            const __m128 x = _mm_mul_ps(_mm_mul_ps(r.value[kRampGain], _mm_set1_ps(1.0f / 65536.0f)), value);
            const __m128 a = _mm_mul_ps(r.value[kRampCutoffA], _mm_set1_ps(1.0f / 32768.0f));
            const __m128 y = filter<Kinds>(x, a, r.value[kRampResonance], bandLanes, st);
            const __m128 m = _mm_mul_ps(_mm_mul_ps(r.value[kRampAmplitude], y), _mm_set1_ps(1.0f / 65536.0f));
            const __m128 toBus = _mm_set1_ps(1.0f / 32768.0f);
            const __m128 left = _mm_mul_ps(_mm_mul_ps(r.value[kRampLeft], m), toBus);
            const __m128 right = _mm_mul_ps(_mm_mul_ps(r.value[kRampRight], m), toBus);
            for (int k = 0; k < outputs.count; ++k)
                addLanes(outputs.pair[k], _mm_and_ps(heard, outputMask[k]), left, right, i);
            if (sends1.count != 0)
            {
                const __m128 send1 = _mm_mul_ps(_mm_mul_ps(r.value[kRampSend1], toBus), m);
                const __m128 send2 = _mm_mul_ps(_mm_mul_ps(r.value[kRampSend2], toBus), m);
                for (int k = 0; k < sends1.count; ++k)
                    addLanes(sends1.pair[k], _mm_and_ps(heard, send1Mask[k]), send1, send1, i);
                for (int k = 0; k < sends2.count; ++k)
                    addLanes(sends2.pair[k], _mm_and_ps(heard, send2Mask[k]), send2, send2, i);
            }
        }
        positions = pos;
        fractions = frac;
        for (int k = 0; k < 4; ++k) s[k] = st[k];
        ramps = r;
    };
    // The kernel for the run: filter kinds present, resonance, three-point reads.
    int resonantLanes = 0;
    for (int l = 0; l < 4; ++l)
        if ((aliveAtStart & ~band & (1 << l)) != 0 &&
            (g.rampCurrent[kRampResonance][l] != 0 || g.rampTarget[kRampResonance][l] != 0))
            resonantLanes |= 1 << l;
    const int kinds = (band != 0 ? kBandPassOnly : 0) | (band != aliveAtStart ? kLowPassOnly : 0) |
                      (resonantLanes != 0 ? kResonant : 0);
    auto pick = [&](auto filterKinds)
    { threePoint != 0 ? run(filterKinds, std::true_type{}) : run(filterKinds, std::false_type{}); };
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
    _mm_store_si128(reinterpret_cast<__m128i*>(p), positions);
    _mm_store_si128(reinterpret_cast<__m128i*>(f), fractions);
    _MM_TRANSPOSE4_PS(s[0], s[1], s[2], s[3]);
    for (int l = 0; l < 4; ++l)
    {
        if ((reading & (1 << l)) != 0)
        {
            g.position[l] = p[l];
            g.fraction[l] = f[l];
        }
        if ((aliveAtStart & (1 << l)) != 0) _mm_storeu_ps(g.filterState[l], s[l]);
    }
}

} // namespace zorv::vortan
