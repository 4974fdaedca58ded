#include "effects/framework/OverdriveEq.h"

#include "effects/framework/ValueCurves.h"

#include <cmath>

namespace zorv::vortan::effect
{

float eqQCurve(float x)
{
    return curveQ(x);
}

SFilterCoefficients designOverdriveEqBand(const OverdriveEqBand& band, float fs)
{
    SFilterCoefficients c;
    if (band.shelf)
    {
        designShelfFirstOrderB(band.gainDb, band.hz, fs, c);
        c.b2 = 0.0f;
        c.a2 = 0.0f;
    }
    else
        designPeaking(std::pow(10.0f, band.gainDb / 20.0f), band.hz, band.q, fs, c);
    return c;
}

} // namespace zorv::vortan::effect
