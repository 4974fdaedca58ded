#pragma once

// The three-band equaliser of the overdrive chains with wah (types 006 and 092): band 0 a
// first-order low shelf, bands 1 and 2 second-order peaking sections whose Q follows one
// curve of the parameter value; and the four peaking sections of their speaker-cabinet
// simulation, whose gains depend on the drive mode.

#include "effects/framework/FilterDesign.h"

#include <cstddef>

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

/** Stores the native value v of the k-th equaliser parameter in its band and returns
    the band: k = 0 the low cutoff (the caller's lowCutoffHz, as its type scales it),
    1 the low gain; 2, 3, 4 Mid1's cutoff (curveHz300), Q (eqQCurve) and gain; 5, 6, 7
    the same of Mid2 (cutoff by curveHz500). Gains in dB. -1 for k past 7. */
int setOverdriveEqParam(OverdriveEqBand (&bands)[3], std::size_t k, float v, float lowCutoffHz);

/** The band's coefficients at the rate fs: the shelf is designShelfFirstOrderB(gain dB,
    hz, fs) with b2 = a2 = 0; a peaking band is designPeaking(10^(gain / 20), hz, q, fs). */
SFilterCoefficients designOverdriveEqBand(const OverdriveEqBand& band, float fs);

inline constexpr int kOverdriveSpeakerSections = 4;

/** One peaking section of the speaker simulation: corner, Q and the linear gain in each
    drive mode (0 overdrive, 1 the higher-gain mode). */
struct OverdriveSpeakerSection
{
    float hz;
    float q;
    float gain[2];
};

using OverdriveSpeakerDesign = SFilterCoefficients[2][kOverdriveSpeakerSections];

/** designPeaking(gain, hz, q, fs) of every section in both modes: out[mode][section]. */
void designOverdriveSpeaker(const OverdriveSpeakerSection (&sections)[kOverdriveSpeakerSections], float fs,
                            OverdriveSpeakerDesign& out);

} // namespace zorv::vortan::effect
