/*
 * Maps parameters to the cutoff, width and gain of four peaking bands and designs their
 * coefficients for process(). The design has two steps: setBandFrequency() prewarps cutoff and
 * width into t and w, then updateBand() combines these with the gain. Cutoff, width and
 * sample-rate changes need both steps, a gain change just the second. The constructor runs the
 * same steps at 48000 Hz, so coefficients exist before the first write.
 */
#include "effects/chains/stages/ParametricEqStage.h"

namespace zorv::vortan::effect
{

namespace
{

// Indexed by the rounded Q value 0..15, so the table must keep 16 entries.
constexpr float kWidths[16] = {0.5f, 0.6f, 0.8f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f,
                               3.5f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f};

} // namespace

ParametricEqStage::ParametricEqStage(bool clampEachBand_) : clampEachBand(clampEachBand_)
{
    EqBandCoefficients c;
    for (int k = 0; k < 4; ++k)
    {
        t[k] = prewarpBandwidth(hz[k], width[k], &w[k], 48000.0f);
        designPeakingFromTan(gain[k], t[k], w[k], c[k]);
    }
    coefficients.setAll(c);
}

float ParametricEqStage::cutoffHz(int band, float x)
{
    switch (band)
    {
    case 0:
        return static_cast<float>(denormalizeToInt(x, 20.0f, 1000.0f));
    case 1:
        return curveHzTable19(static_cast<float>(denormalizeToInt(x, 0.0f, 59.0f)));
    case 2:
    {
        const int i = denormalizeToInt(x, 0.0f, 62.0f);
        // Steps of 100 Hz up to index 27, then 200 Hz: 0 gives 300 Hz, 27 gives 3000 Hz and 62
        // gives 3000 + 200 * 35 = 10000 Hz. Both formulas meet at 3000.
        return i <= 27 ? 100.0f * static_cast<float>(i + 3) : 3000.0f + 200.0f * static_cast<float>(i - 27);
    }
    default:
        return curveHz500(static_cast<float>(denormalizeToInt(x, 0.0f, 55.0f)));
    }
}

float ParametricEqStage::widthOf(float x)
{
    return kWidths[denormalizeToInt(x, 0.0f, 15.0f)];
}

void ParametricEqStage::setBandFrequency(CFxChainDsp& fx, int band, std::size_t sampleOffset)
{
    // Fills both t and w of the band; updateBand() must follow, as it reads them.
    t[band] = prewarpBandwidth(hz[band], width[band], &w[band], fx.getSampleRate());
    updateBand(fx, band, sampleOffset);
}

void ParametricEqStage::updateBand(CFxChainDsp& fx, int band, std::size_t sampleOffset)
{
    SFilterCoefficients c;
    // Relies on t and w from the last setBandFrequency(), which hold the cutoff and width for the
    // current rate.
    designPeakingFromTan(gain[band], t[band], w[band], c);
    coefficients.write(fx, sampleOffset, [&](EqBandCoefficients& all) { all[band] = c; });
}

float ParametricEqStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    if (local == kTrim)
    {
        fx.pushParamWrite(sampleOffset, &trim, v * 0.01f);
        return x;
    }
    // Parameters 1..12 come in threes after the trim. Parameter 5 gives band 4 / 3 = 1 with
    // remainder 1, the width of the second band; 13 would give band 4 and is ignored.
    const int band = (local - 1) / 3;
    if (band < 0 || band > 3) return x;
    switch ((local - 1) % 3)
    {
    case 0:
        hz[band] = cutoffHz(band, x);
        setBandFrequency(fx, band, sampleOffset);
        break;
    case 1:
        width[band] = widthOf(x);
        setBandFrequency(fx, band, sampleOffset);
        break;
    default:
        // Decibels to linear amplitude: 0 dB gives 1 and 20 dB gives 10.
        gain[band] = std::pow(10.0f, v / 20.0f);
        updateBand(fx, band, sampleOffset);
        break;
    }
    return x;
}

void ParametricEqStage::updateSampleRate(CFxChainDsp& fx)
{
    for (int k = 0; k < 4; ++k) setBandFrequency(fx, k, 0);
}

void ParametricEqStage::clear()
{
    // One input history is enough for the whole chain, since each later band uses the previous
    // band's y1 and y2 as its input history.
    x1 = x2 = 0.0f;
    for (int k = 0; k < 4; ++k) y1[k] = y2[k] = 0.0f;
}

} // namespace zorv::vortan::effect
