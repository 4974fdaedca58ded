#pragma once

// The lane vectors of the SSE2 kernels, four lanes in SSE2 registers and one lane in
// scalar registers (with samples of the one lane side by side in a vector), for
// VoiceLaneKernel.h. Included inside an unnamed namespace after <emmintrin.h>, <bit> and
// <cmath>: VoiceRender.cpp builds them for SSE2, VoiceRenderWide.cpp builds the one lane
// again with fused multiply-adds for the processors that have AVX2 and FMA.

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

/** Four lanes in SSE2 registers. */
struct Lanes4
{
    static constexpr int kWidth = 4;
    using F = __m128;
    using I = __m128i;

    static F zero() { return _mm_setzero_ps(); }
    static I zeroI() { return _mm_setzero_si128(); }
    static F set(float x) { return _mm_set1_ps(x); }
    static I setInt(int32_t x) { return _mm_set1_epi32(x); }
    static I load(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(int32_t* p, I v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static F loadFloats(const float* p) { return _mm_loadu_ps(p); }
    static void storeFloats(float* p, F v) { _mm_storeu_ps(p, v); }
    static F toFloat(I v) { return _mm_cvtepi32_ps(v); }
    static I toInt(F v) { return _mm_cvtps_epi32(v); }
    static F mulAdd(F a, F b, F c) { return a * b + c; }
    static F min(F a, F b) { return _mm_min_ps(a, b); }
    static F max(F a, F b) { return _mm_max_ps(a, b); }
    static F keep(F mask, F a) { return _mm_and_ps(mask, a); }
    static F select(F mask, F a, F b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
    static I select(I mask, I a, I b)
    {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    static I add(I a, I b) { return _mm_add_epi32(a, b); }
    static I sub(I a, I b) { return _mm_sub_epi32(a, b); }
    static I bitAnd(I a, I b) { return _mm_and_si128(a, b); }
    static I bitXor(I a, I b) { return _mm_xor_si128(a, b); }
    static I greater(I a, I b) { return _mm_cmpgt_epi32(a, b); }
    static bool equal(I a, I b) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xFFFF; }
    template <int N> static I shiftRight(I v) { return _mm_srai_epi32(v, N); }
    template <int N> static I shiftLeft(I v) { return _mm_slli_epi32(v, N); }
    static int lanes(I m) { return _mm_movemask_ps(_mm_castsi128_ps(m)); }
    static I mask(int bits)
    {
        return _mm_setr_epi32((bits & 1) != 0 ? -1 : 0, (bits & 2) != 0 ? -1 : 0, (bits & 4) != 0 ? -1 : 0,
                              (bits & 8) != 0 ? -1 : 0);
    }
    static F floatMask(int bits) { return _mm_castsi128_ps(mask(bits)); }
    /** Each lane's two words, low word first. */
    static I pairs(const int32_t* v) { return _mm_setr_epi32(v[0], v[1], v[2], v[3]); }
    /** Each lane's four words: words 0 and 1 into `first`, 2 and 3 into `second`. */
    static void quads(const uint64_t* q, I& first, I& second)
    {
        const __m128i x01 =
            _mm_shuffle_epi32(_mm_set_epi64x(static_cast<long long>(q[1]), static_cast<long long>(q[0])),
                              _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i x23 =
            _mm_shuffle_epi32(_mm_set_epi64x(static_cast<long long>(q[3]), static_cast<long long>(q[2])),
                              _MM_SHUFFLE(3, 1, 2, 0));
        first = _mm_unpacklo_epi64(x01, x23);
        second = _mm_unpackhi_epi64(x01, x23);
    }
    /** The sums of the lanes of `a` and of `b`. */
    static void sums(F a, F b, float& sa, float& sb)
    {
        const __m128 t = _mm_add_ps(_mm_unpacklo_ps(a, b), _mm_unpackhi_ps(a, b)); // a0+a2 b0+b2 a1+a3 b1+b3
        const __m128 u = _mm_add_ps(t, _mm_movehl_ps(t, t));                       // a.. b..
        sa = _mm_cvtss_f32(u);
        sb = _mm_cvtss_f32(_mm_shuffle_ps(u, u, 1));
    }

    /** Lane k: the sum of the lanes of `v[k]`, for four vectors. */
    static F laneSums(const F* v)
    {
        const __m128 s01 = _mm_add_ps(_mm_unpacklo_ps(v[0], v[1]), _mm_unpackhi_ps(v[0], v[1]));
        const __m128 s23 = _mm_add_ps(_mm_unpacklo_ps(v[2], v[3]), _mm_unpackhi_ps(v[2], v[3]));
        return _mm_add_ps(_mm_movelh_ps(s01, s23), _mm_movehl_ps(s23, s01));
    }

    // For four samples of one lane side by side (lane 0 the earliest):
    /** Each lane takes the value N (1 or 2) lanes before it; the first N lanes take `front`'s first. */
    template <int N> static F delayed(F x, F front)
    {
        static_assert(N == 1 || N == 2);
        if constexpr (N == 1)
            return _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(x), 4)), front);
        else
            return _mm_shuffle_ps(front, x, _MM_SHUFFLE(1, 0, 0, 0));
    }
    /** Each lane takes the value N lanes before it; the first N lanes take 0. */
    template <int N> static F delayed(F x)
    {
        return _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(x), 4 * N));
    }
    /** The last lane in every lane. */
    static F last(F x) { return _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 3, 3)); }
    static float first(F x) { return _mm_cvtss_f32(x); }
    /** Set in the lanes that lie within -bound..bound (clear in a lane that is not a number). */
    static F insideMask(F x, float bound)
    {
        return _mm_and_ps(_mm_cmple_ps(x, _mm_set1_ps(bound)), _mm_cmpge_ps(x, _mm_set1_ps(-bound)));
    }
    static F allLanes() { return _mm_castsi128_ps(_mm_set1_epi32(-1)); }
    static bool allSet(F mask) { return _mm_movemask_ps(mask) == 0xF; }
    /** Whether every lane lies within -bound..bound (false for a lane that is not a number). */
    static bool within(F x, float bound) { return allSet(insideMask(x, bound)); }
};

/** One lane in scalar registers: a group with a single voice sounding. `Fused`: a * b + c
    in one operation, where the processor has it; its chains are the one lane's bound.
    `SideBySide`: the vector that takes samples of the one lane side by side. */
template <bool Fused, typename SideBySide = Lanes4> struct LoneLane
{
    static constexpr int kWidth = 1;
    using Samples = SideBySide;
    using F = float;
    using I = int32_t;

    static F zero() { return 0.0f; }
    static I zeroI() { return 0; }
    static F set(float x) { return x; }
    static I setInt(int32_t x) { return x; }
    static I load(const int32_t* p) { return *p; }
    static void store(int32_t* p, I v) { *p = v; }
    static F loadFloats(const float* p) { return *p; }
    static void storeFloats(float* p, F v) { *p = v; }
    static F toFloat(I v) { return static_cast<float>(v); }
    static I toInt(F v) { return _mm_cvtss_si32(_mm_set_ss(v)); } // to nearest, as the vectors do
    // As minps and maxps have it: the second operand unless the first is below (above) it.
    static F mulAdd(F a, F b, F c)
    {
        if constexpr (Fused)
            return std::fma(a, b, c);
        else
            return a * b + c;
    }
    static F min(F a, F b) { return a < b ? a : b; }
    static F max(F a, F b) { return a > b ? a : b; }
    static F abs(F a) { return std::abs(a); }
    static F keep(F mask, F a) { return std::bit_cast<uint32_t>(mask) != 0 ? a : 0.0f; }
    static F select(F mask, F a, F b) { return std::bit_cast<uint32_t>(mask) != 0 ? a : b; }
    static I select(I mask, I a, I b) { return mask != 0 ? a : b; }
    static I add(I a, I b) { return static_cast<I>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
    static I sub(I a, I b) { return static_cast<I>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
    static I bitAnd(I a, I b) { return a & b; }
    static I bitXor(I a, I b) { return a ^ b; }
    static I greater(I a, I b) { return a > b ? -1 : 0; }
    static bool equal(I a, I b) { return a == b; }
    template <int N> static I shiftRight(I v) { return v >> N; }
    template <int N> static I shiftLeft(I v) { return static_cast<I>(static_cast<uint32_t>(v) << N); }
    static int lanes(I m) { return m & 1; }
    static I mask(int bits) { return (bits & 1) != 0 ? -1 : 0; }
    static F floatMask(int bits) { return std::bit_cast<float>(static_cast<uint32_t>(mask(bits))); }
    static I pairs(const int32_t* v) { return *v; }
    static void quads(const uint64_t* q, I& first, I& second)
    {
        first = static_cast<I>(static_cast<uint32_t>(*q));
        second = static_cast<I>(static_cast<uint32_t>(*q >> 32));
    }
    static void sums(F a, F b, float& sa, float& sb)
    {
        sa = a;
        sb = b;
    }
};
