#pragma once

// The first-order pre-equaliser shelves in front of the reverbs and the early
// reflections: a gain in dB on a low (kind 0) or high (kind 1) shelf whose corner is
// given as its one-pole all-pass coefficient.

#include "effects/framework/FilterDesign.h"

#include <cmath>

namespace zorv::vortan::effect
{

/** The shelf's b0, b1 and a1: 10^(-|dB| / 20) signed by the gain, in double precision. */
inline SFilterCoefficients preShelf(float gainDb, float allpassCoeff, int kind)
{
    const double m = std::pow(10.0, -std::fabs(static_cast<double>(gainDb)) * 0.05);
    SFilterCoefficients c;
    designShelfFromTanDb(static_cast<float>(gainDb < 0.0f ? -m : m), allpassCoeff, kind, c);
    return c;
}

} // namespace zorv::vortan::effect
