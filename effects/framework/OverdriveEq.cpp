/*
 * Turns equaliser parameter values into band settings, and those into filter coefficients.
 * setOverdriveEqParam only stores a value and returns the band it touched; the coefficients follow
 * when designOverdriveEqBand runs on that band. Bands and results belong to the caller.
 */
#include "effects/framework/OverdriveEq.h"

#include "effects/framework/ValueCurves.h"

#include <cmath>

namespace zorv::vortan::effect
{

float eqQCurve(float x)
{
    return curveQ(x);
}

int setOverdriveEqParam(OverdriveEqBand (&bands)[3], std::size_t k, float v, float lowCutoffHz)
{
    if (k == 0) bands[0].hz = lowCutoffHz;
    if (k == 1) bands[0].gainDb = v;
    if (k < 2) return 0;
    // Must precede the band lookup: k = 8 would give band 3, past the array's end.
    if (k > 7) return -1;
    // For k = 6, 4 / 3 gives band 2 and remainder 1 selects its Q.
    const int band = 1 + static_cast<int>((k - 2) / 3);
    OverdriveEqBand& b = bands[band];
    switch ((k - 2) % 3)
    {
    case 0:
        b.hz = band == 1 ? curveHz300(v) : curveHz500(v);
        break;
    case 1:
        b.q = eqQCurve(v);
        break;
    default:
        b.gainDb = v;
        break;
    }
    return band;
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

void designOverdriveSpeaker(const OverdriveSpeakerSection (&sections)[kOverdriveSpeakerSections], float fs,
                            OverdriveSpeakerDesign& out)
{
    // Both modes share a section's corner and Q; only the gain differs.
    for (int s = 0; s < kOverdriveSpeakerSections; ++s)
        for (int mode = 0; mode < 2; ++mode)
            designPeaking(sections[s].gain[mode], sections[s].hz, sections[s].q, fs, out[mode][s]);
}

} // namespace zorv::vortan::effect
