#pragma once

// Four floats computed side by side in one vector register: the arithmetic of each lane
// is the scalar arithmetic, operation for operation, so code may move between the two
// forms without changing a bit.

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zorv::vortan::effect
{

using FloatLanes = float __attribute__((vector_size(16)));

inline FloatLanes lanesOf(float a, float b, float c = 0.0f, float d = 0.0f)
{
    return FloatLanes{a, b, c, d};
}

/** The four floats from p on (any alignment). */
inline FloatLanes loadLanes(const float* p)
{
    FloatLanes v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

/** Stores the four lanes from p on (any alignment). */
inline void storeLanes(float* p, FloatLanes v)
{
    std::memcpy(p, &v, sizeof(v));
}

/** Each lane clamped to -1..+1 as the scalar clip does (a lane that is not a number
    stays so). */
inline FloatLanes clipLanes(FloatLanes y)
{
    const FloatLanes lo = {-1.0f, -1.0f, -1.0f, -1.0f};
    const FloatLanes hi = {1.0f, 1.0f, 1.0f, 1.0f};
#if defined(__SSE2__)
    // maxps and minps return their second operand when either is not a number, so
    // with the bound first they pass such a lane through as the comparison does.
    return _mm_min_ps(hi, _mm_max_ps(lo, y));
#else
    y = y < lo ? lo : y;
    return y > hi ? hi : y;
#endif
}

} // namespace zorv::vortan::effect
