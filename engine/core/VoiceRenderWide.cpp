// The voice renderer's kernel on eight lanes in AVX2 registers, and on one lane with fused
// multiply-adds and eight of its samples side by side. Only this file's own functions are
// built for AVX2 and FMA (everything it includes is built before the target is set), and
// they run only where the processor has both (wideLanesAvailable()).

#include "engine/core/VoiceLanes.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace zorv::vortan
{

namespace
{
/** Eight lanes in AVX2 registers: lanes 0 to 3 in the low half, 4 to 7 in the high. */
struct Lanes8
{
    static constexpr int kWidth = 8;
    using F = __m256;
    using I = __m256i;

    static F zero() { return _mm256_setzero_ps(); }
    static I zeroI() { return _mm256_setzero_si256(); }
    static F set(float x) { return _mm256_set1_ps(x); }
    static I setInt(int32_t x) { return _mm256_set1_epi32(x); }
    static I load(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(int32_t* p, I v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static F loadFloats(const float* p) { return _mm256_loadu_ps(p); }
    static void storeFloats(float* p, F v) { _mm256_storeu_ps(p, v); }
    static F toFloat(I v) { return _mm256_cvtepi32_ps(v); }
    static I toInt(F v) { return _mm256_cvtps_epi32(v); }
    static F mulAdd(F a, F b, F c) { return a * b + c; }
    static F min(F a, F b) { return _mm256_min_ps(a, b); }
    static F max(F a, F b) { return _mm256_max_ps(a, b); }
    static F keep(F mask, F a) { return _mm256_and_ps(mask, a); }
    static F select(F mask, F a, F b) { return _mm256_blendv_ps(b, a, mask); }
    static I select(I mask, I a, I b) { return _mm256_blendv_epi8(b, a, mask); }
    static I add(I a, I b) { return _mm256_add_epi32(a, b); }
    static I sub(I a, I b) { return _mm256_sub_epi32(a, b); }
    static I bitAnd(I a, I b) { return _mm256_and_si256(a, b); }
    static I bitXor(I a, I b) { return _mm256_xor_si256(a, b); }
    static I greater(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
    static bool equal(I a, I b) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1; }
    template <int N> static I shiftRight(I v) { return _mm256_srai_epi32(v, N); }
    template <int N> static I shiftLeft(I v) { return _mm256_slli_epi32(v, N); }
    static int lanes(I m) { return _mm256_movemask_ps(_mm256_castsi256_ps(m)); }
    static I mask(int bits)
    {
        const __m256i bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
        return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(bits), bit), bit);
    }
    static F floatMask(int bits) { return _mm256_castsi256_ps(mask(bits)); }
    /** Each lane's two words, low word first. */
    static I pairs(const int32_t* v)
    {
        return _mm256_setr_epi32(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    }
    /** Each lane's two signed words times the two of `weights`, summed. */
    static I pairProducts(I words, I weights) { return _mm256_madd_epi16(words, weights); }
    static constexpr bool kGathers = true;
    /** The two words at `base` + `offsets` (in words) of the lanes in `mask`; 0 in the others. */
    static I gatherPairs(const int16_t* base, I offsets, I mask)
    {
        return _mm256_mask_i32gather_epi32(zeroI(), reinterpret_cast<const int*>(base), offsets, mask, 2);
    }
    /** A one-lane run's three-point reads take the words of eight of its samples from one load
        of 16 words (windowRead()). */
    static constexpr bool kWindows = true;
    /** The 16 words from `p` as floats: words 0 to 7 in `low`, 8 to 15 in `high`. */
    static void window(const int16_t* p, F& low, F& high)
    {
        low = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
        high = _mm256_cvtepi32_ps(
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8))));
    }
    /** Lane k: word m[k] + 8 of a window(), for `m` within -8..7 (below 0 from `low`). */
    static F pick(F low, F high, I m)
    {
        return _mm256_blendv_ps(_mm256_permutevar8x32_ps(high, m), _mm256_permutevar8x32_ps(low, m),
                                _mm256_castsi256_ps(m));
    }
    /** Each lane's four words: words 0 and 1 into `first`, 2 and 3 into `second`. */
    static void quads(const uint64_t* q, I& first, I& second)
    {
        // Per half: lanes 0 1 (4 5) then 2 3 (6 7), each two words as one 32-bit pair.
        const __m256i x01 = _mm256_shuffle_epi32(
            _mm256_setr_epi64x(static_cast<long long>(q[0]), static_cast<long long>(q[1]),
                               static_cast<long long>(q[4]), static_cast<long long>(q[5])),
            _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i x23 = _mm256_shuffle_epi32(
            _mm256_setr_epi64x(static_cast<long long>(q[2]), static_cast<long long>(q[3]),
                               static_cast<long long>(q[6]), static_cast<long long>(q[7])),
            _MM_SHUFFLE(3, 1, 2, 0));
        first = _mm256_unpacklo_epi64(x01, x23);
        second = _mm256_unpackhi_epi64(x01, x23);
    }
    /** The sums of the lanes of `a` and of `b`. */
    static void sums(F a, F b, float& sa, float& sb)
    {
        const __m128 a4 = _mm_add_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1));
        const __m128 b4 = _mm_add_ps(_mm256_castps256_ps128(b), _mm256_extractf128_ps(b, 1));
        const __m128 t = _mm_add_ps(_mm_unpacklo_ps(a4, b4), _mm_unpackhi_ps(a4, b4));
        const __m128 u = _mm_add_ps(t, _mm_movehl_ps(t, t));
        sa = _mm_cvtss_f32(u);
        sb = _mm_cvtss_f32(_mm_shuffle_ps(u, u, 1));
    }
    /** Lane k: the sum of the lanes of `v[k]`, for eight vectors. */
    static F laneSums(const F* v)
    {
        const __m256 h01 = _mm256_hadd_ps(v[0], v[1]), h23 = _mm256_hadd_ps(v[2], v[3]);
        const __m256 h45 = _mm256_hadd_ps(v[4], v[5]), h67 = _mm256_hadd_ps(v[6], v[7]);
        // Vectors 0 to 3, then 4 to 7: the sums of their low halves, then of their high halves.
        const __m256 h0123 = _mm256_hadd_ps(h01, h23), h4567 = _mm256_hadd_ps(h45, h67);
        return _mm256_add_ps(_mm256_permute2f128_ps(h0123, h4567, 0x20),
                             _mm256_permute2f128_ps(h0123, h4567, 0x31));
    }

    // For eight samples of one lane side by side (lane 0 the earliest), as in Lanes4:
    /** Each lane takes the value N (1, 2 or 4) lanes before it; the first N lanes take `front`'s
        (a value in every lane). */
    template <int N> static F delayed(F x, F front)
    {
        static_assert(N == 1 || N == 2 || N == 4);
        const __m256 t = _mm256_permute2f128_ps(front, x, 0x20); // front's low half, x's low half
        if constexpr (N == 4)
            return t;
        else
            return _mm256_castsi256_ps(
                _mm256_alignr_epi8(_mm256_castps_si256(x), _mm256_castps_si256(t), 16 - 4 * N));
    }
    /** Each lane takes the value N lanes before it; the first N lanes take 0. */
    template <int N> static F delayed(F x) { return delayed<N>(x, zero()); }
    /** The last lane in every lane. */
    static F last(F x) { return _mm256_permutevar8x32_ps(x, _mm256_set1_epi32(7)); }
    static float first(F x) { return _mm256_cvtss_f32(x); }
    /** Set in the lanes that lie within -bound..bound (clear in a lane that is not a number). */
    static F insideMask(F x, float bound)
    {
        return _mm256_and_ps(_mm256_cmp_ps(x, set(bound), _CMP_LE_OQ),
                             _mm256_cmp_ps(x, set(-bound), _CMP_GE_OQ));
    }
    static F allLanes() { return _mm256_castsi256_ps(_mm256_set1_epi32(-1)); }
    static bool allSet(F mask) { return _mm256_movemask_ps(mask) == 0xFF; }
    /** Whether every lane lies within -bound..bound (false for a lane that is not a number). */
    static bool within(F x, float bound) { return allSet(insideMask(x, bound)); }
};

#include "engine/core/VoiceLanes4.h"
using Lanes1 = LoneLane<true, Lanes8>;
#include "engine/core/VoiceLaneKernel.h"
} // namespace

void renderLaneRun8(LaneRun& run, unsigned from, unsigned to)
{
    renderRun<Lanes8>(run, from, to);
}

void renderLaneRun1Wide(LaneRun& run, unsigned from, unsigned to)
{
    renderRun<Lanes1>(run, from, to);
}

void clipBusWide(float* out, unsigned frames)
{
    clipBus<Lanes8>(out, frames);
}

} // namespace zorv::vortan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
