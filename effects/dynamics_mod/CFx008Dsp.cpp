/*
 * Filters a stereo signal through seven peaking filters in series, each band feeding the next. A
 * type change redesigns the whole chain, while a gain change redesigns one band. Coefficients and
 * trim reach the work block through the write queue with a sample offset, and process loads them
 * into the lanes that hold the histories. The selected type and the gains are kept outside the
 * block, so design can rebuild coefficients from them at another sample rate.
 */
#include "effects/dynamics_mod/CFx008Dsp.h"

#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

// clang-format off
const float kGraphicCentres[kGraphicSets][kGraphicBands] = {
    {80, 220, 500, 1000, 2500, 6300, 14000},
    {120, 320, 630, 1200, 3200, 8000, 15000},
    {63, 180, 550, 1200, 3200, 7500, 15000},
    {80, 120, 420, 1500, 3000, 6500, 10000},
    {160, 320, 750, 1500, 3000, 6000, 12000},
    {120, 250, 500, 1000, 2000, 4000, 8000},
    {80, 120, 160, 250, 320, 500, 630},
    {63, 120, 250, 500, 1000, 2000, 4000},
    {800, 1000, 1200, 1600, 2500, 3200, 4000},
    {320, 500, 800, 1200, 2000, 3200, 5000},
    {5000, 6300, 8000, 10000, 12500, 14000, 15000},
    {1000, 2000, 4000, 6300, 8000, 12500, 14000},
};
// clang-format on

namespace
{

// Row i describes parameter 32 + i, so the seven gain rows must stay together and last for the
// band arithmetic in setOwnParam.
constexpr FxParamRange kRanges[] = {
    {0.0f, 11.0f, 0.0f},    // 32 "Type"
    {0.0f, 100.0f, 100.0f}, // 33 "Trim"
    {-18.0f, 18.0f, 0.0f},  // 34 "Band1 [dB]"
    {-18.0f, 18.0f, 0.0f},  {-18.0f, 18.0f, 0.0f}, {-18.0f, 18.0f, 0.0f},
    {-18.0f, 18.0f, 0.0f},  {-18.0f, 18.0f, 0.0f}, {-18.0f, 18.0f, 0.0f}, // to 40 "Band7 [dB]"
};

constexpr FxOwnParams kOwn = ownParams(kRanges);

// Input times 3, output times 0.333, no ramps and no cross-fade.
constexpr FrameConstants kFrame{3.0f, 0.333f, false, false, FrameCrossFade::None};

SFx008DspRamFx initialImage()
{
    SFx008DspRamFx image{};
    for (auto& band : image.coefficients)
        for (SFilterCoefficients& c : band) c = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Just the first band passes its input; the later ones start with all coefficients at 0.
    // Together with a trim of 0 this keeps the output silent until settings are written.
    image.coefficients[0][0].b0 = image.coefficients[0][1].b0 = 1.0f;
    return image;
}

} // namespace

CFx008Dsp::CFx008Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx008DspRamFx>(initialImage()))
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
}

CFx008Dsp::~CFx008Dsp()
{
    work.reset();
}

float CFx008Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx008Dsp::design(int band, std::size_t sampleOffset)
{
    SFilterCoefficients c;
    // The type must be 0 to 11 and the band 0 to 6, as both index the table unchecked. Type 0,
    // band 3 at +6 dB gives a peak at 1000 Hz with a factor of about 1.995.
    designPeaking(std::pow(10.0f, gainDb[band] / 20.0f), kGraphicCentres[type][band], 1.0f, sampleRate, c);
    pushCoefficients(*this, sampleOffset, work->coefficients[band], c);
}

float CFx008Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    if (index == kParamType)
    {
        type = kOwn.nativeInt(index, x);
        for (int b = 0; b < kGraphicBands; ++b) design(b, sampleOffset);
    }
    else if (index == kParamTrim)
        pushToAll(*this, sampleOffset, work->trim, v / 100.0f);
    else
    {
        // The remaining indices are gains: parameter 37 becomes band 3.
        const int band = static_cast<int>(index - kParamBand1);
        gainDb[band] = v;
        design(band, sampleOffset);
    }
    return x;
}

void CFx008Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    for (int b = 0; b < kGraphicBands; ++b) design(b, 0);
}

void CFx008Dsp::reset()
{
    CFxDsp::reset();
    for (BiquadLanes& band : bandLanes) band.clear();
}

void CFx008Dsp::updateMix()
{
    // The block returns to its initial image, but type and gainDb survive. Coefficients come back
    // through design, and trim through its parameter.
    CFxDsp::updateMix();
    *work = initialImage();
    reset();
}

void CFx008Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx008DspRamFx& w = *work;
    runFrame(
        in, out, n, kFrame,
        [this, &w]
        {
            for (int b = 0; b < kGraphicBands; ++b)
                bandLanes[b].load(&w.coefficients[b][0], &w.coefficients[b][1]);
        },
        [this, &w](const FrameInput& frame, float wet[2])
        {
            FloatLanes s = lanesOf(frame.effectInput[0] * w.trim[0], frame.effectInput[1] * w.trim[1]);
            // Order matters for the histories: each band filters the output of the one before it,
            // left and right side by side in lanes 0 and 1.
            for (BiquadLanes& band : bandLanes) s = band.run(s);
            wet[0] = s[0];
            wet[1] = s[1];
        });
}

} // namespace zorv::vortan::effect
