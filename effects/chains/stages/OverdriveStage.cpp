/*
 * Keeps the user values for drive, level and three equaliser bands, and derives from them the
 * gains and coefficients that process() uses. A change to any one field of a band redesigns that
 * whole band from its stored frequency, width and gain. The output level goes through a ramp and
 * is recomputed both on a parameter write and when modulation route 0 moves.
 */
#include "effects/chains/stages/OverdriveStage.h"

#include "effects/framework/OverdriveEq.h"

#include <cmath>

namespace zorv::vortan::effect
{

OverdriveStage::OverdriveStage(OverdriveConfig config_) : config(config_) {}

float OverdriveStage::qCurve(float v)
{
    // Each segment is a straight line in tenths: 2 gives (2 + 6) / 10 = 0.8, 5 gives (10 + 10) /
    // 10 = 2, and 12 gives (30 + 40) / 10 = 7. Everything below 1 shares the narrowest setting,
    // 0.5.
    if (v < 1.0f) return 0.5f;
    if (v < 3.0f) return (2.0f * (v - 1.0f) + 6.0f) / 10.0f;
    if (v < 9.0f) return (5.0f * (v - 3.0f) + 10.0f) / 10.0f;
    return (10.0f * (v - 9.0f) + 40.0f) / 10.0f;
}

void OverdriveStage::queueDrive(CFxChainDsp& fx, std::size_t sampleOffset)
{
    const float h = hiGain ? 1024.0f : 256.0f;
    // With driveValue 0.5 and the quarter scale, the gain is 0.5 * 256 * 0.25 = 32, or 128 in
    // hi-gain mode. process() clips after this gain, so a larger value means harder clipping.
    const float scale = config.quarterInGain ? 0.25f : 8191.0f / 32767.0f;
    fx.pushParamWrite(sampleOffset, &drive, driveValue * h * scale);
}

void OverdriveStage::updateLevel(CFxChainDsp& fx, std::size_t sampleOffset)
{
    const float amount = denormalize(fx.getRouteAmount(0), -50.0f, 50.0f);
    // The factor 0.02 maps 0..50 onto 0..1. A level of 10 without modulation gives 0.2; with 50
    // added by the route it would be 1.2 and is held at 1.
    const float target = std::clamp((levelValue + amount * fx.getRouteModValue(0)) * 0.02f, 0.0f, 1.0f);
    fx.writeRampTarget(config.levelRamp, target, sampleOffset);
}

void OverdriveStage::updateBand(CFxChainDsp& fx, int band, std::size_t sampleOffset)
{
    // The first field is true just for band 0, the low shelf; bands 1 and 2 are the peaking ones.
    const OverdriveEqBand b{band == 0, hz[band], width[band], gainDb[band]};
    const SFilterCoefficients c = designOverdriveEqBand(b, fx.getSampleRate());
    bands.write(fx, sampleOffset, [&](OverdriveBands& all) { all[band] = c; });
}

float OverdriveStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    switch (local)
    {
    case kDriveMode:
        hiGain = normalizedToBool(x);
        queueDrive(fx, sampleOffset);
        // The curve scale changes at once, the drive at the offset.
        curveScale = hiGain ? 11796.0f / 32768.0f : 7372.0f / 32768.0f;
        // Returns the switch position actually taken, not the raw x.
        return hiGain ? 1.0f : 0.0f;
    case kDrive:
        driveValue = v / 100.0f;
        queueDrive(fx, sampleOffset);
        return x;
    case kLevel:
        levelValue = v;
        // Comes before updateLevel() because that call reads the route's value.
        fx.resetRouteValue(0);
        updateLevel(fx, sampleOffset);
        return x;
    case kLowCutoff:
        // Steps of 20 Hz: 0 gives 20 Hz and 49 gives 1000 Hz.
        hz[0] = 20.0f + 20.0f * v;
        updateBand(fx, 0, sampleOffset);
        return x;
    case kMid1Cutoff:
    case kMid2Cutoff:
    {
        const int band = local == kMid1Cutoff ? 1 : 2;
        hz[band] = band == 1 ? curveHz300(v) : curveHz500(v);
        updateBand(fx, band, sampleOffset);
        return x;
    }
    case kMid1Q:
    case kMid2Q:
    {
        const int band = local == kMid1Q ? 1 : 2;
        width[band] = qCurve(v);
        updateBand(fx, band, sampleOffset);
        return x;
    }
    case kLowGain:
    case kMid1Gain:
    case kMid2Gain:
    {
        const int band = local == kLowGain ? 0 : (local == kMid1Gain ? 1 : 2);
        gainDb[band] = v;
        updateBand(fx, band, sampleOffset);
        return x;
    }
    default:
        return x;
    }
}

void OverdriveStage::updateSampleRate(CFxChainDsp& fx)
{
    // The drive gain and curve scale do not depend on the rate, so just the level target and the
    // band designs are renewed.
    updateLevel(fx, 0);
    for (int band = 0; band < 3; ++band) updateBand(fx, band, 0);
}

void OverdriveStage::clear()
{
    heldDriven = s1 = s2 = 0.0f;
    for (int k = 0; k < 3; ++k) y1[k] = y2[k] = 0.0f;
}

} // namespace zorv::vortan::effect
