#pragma once

// The three-band equaliser of the overdrive chains with wah (types 006 and 092): band 0 a
// first-order low shelf, bands 1 and 2 second-order peaking sections whose Q follows one
// curve of the parameter value.

#include "effects/framework/FilterDesign.h"

namespace zorv::vortan::effect
{

/** Q of a peaking band from its parameter value 0..60: 0.1 x + 0.5 below 25, 0.2 x - 2
    from 25 (0 gives 0.5, 5 gives 1.0, 25 gives 3.0, 60 gives 10.0). */
float eqQCurve(float x);

/** One band: a shelf takes its gain in dB, a peaking band as a linear factor. */
struct OverdriveEqBand
{
    bool shelf = false;
    float hz = 1000.0f;
    float q = 1.0f;
    float gainDb = 0.0f;
};

/** The band's coefficients at the rate fs: the shelf is designShelfFirstOrderB(gain dB,
    hz, fs) with b2 = a2 = 0; a peaking band is designPeaking(10^(gain / 20), hz, q, fs). */
SFilterCoefficients designOverdriveEqBand(const OverdriveEqBand& band, float fs);

} // namespace zorv::vortan::effect
