#include "engine/core/PolyphaseConverter.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
}

// ---------------------------------------------------------------------------
// Kaiser window

CKaiserWindowCoeffs::CKaiserWindowCoeffs()
{
    inverseI0Beta_ = 1.0 / besselI0(beta_);
}

void CKaiserWindowCoeffs::setLength(int taps)
{
    taps_ = std::max(taps, 1);
    centre_ = (taps_ - 1) / 2.0;
    inverseSpan_ = taps_ > 1 ? 1.0 / (taps_ - 1) : 1.0;
}

double CKaiserWindowCoeffs::besselI0(double x) const
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k <= seriesTerms_; ++k)
    {
        term *= (x / 2.0) / k;
        sum += term * term;
    }
    return sum;
}

void CKaiserWindowCoeffs::setSeriesTerms(int n)
{
    seriesTerms_ = std::max(n, 1);
    updateBeta();
}

void CKaiserWindowCoeffs::setAttenuation(double dB)
{
    attenuation_ = dB;
    updateBeta();
}

void CKaiserWindowCoeffs::updateBeta()
{
    const double a = attenuation_;
    if (a <= 21.0)
        beta_ = 0.0;
    else if (a < 50.0)
        beta_ = 0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0);
    else
        beta_ = 0.1102 * (a - 8.7);
    inverseI0Beta_ = 1.0 / besselI0(beta_);
}

double CKaiserWindowCoeffs::getCoefficient(int i) const
{
    if (i < 0 || i >= taps_) return 0.0;
    const double y = (i - centre_) * 2.0 * inverseSpan_;
    const double r = std::max(0.0, 1.0 - y * y);
    return besselI0(beta_ * std::sqrt(r)) * inverseI0Beta_;
}

// ---------------------------------------------------------------------------
// Windowed-sinc low-pass

CFirLpfCoeffs::CFirLpfCoeffs()
{
    updateCutoff();
}

void CFirLpfCoeffs::setSampleRate(int fs)
{
    designRate_ = std::max(fs, 1);
    inverseRate_ = 1.0 / designRate_;
    updateCutoff();
}

void CFirLpfCoeffs::setCutoff(int hz)
{
    cutoff_ = hz;
    updateCutoff();
}

void CFirLpfCoeffs::setGainDb(double dB)
{
    gain_ = std::pow(10.0, dB / 20.0);
}

void CFirLpfCoeffs::updateCutoff()
{
    normalisedCutoff_ = 2.0 * cutoff_ * inverseRate_;
    angularCutoff_ = 2.0 * kPi * cutoff_ * inverseRate_;
}

double CFirLpfCoeffs::getCoefficient(int i) const
{
    if (i < 0 || i >= taps_) return 0.0;
    const double c = (taps_ - 1) / 2.0;
    if (i == c) return normalisedCutoff_ * gain_;
    const double x = (i - c) * angularCutoff_;
    return std::sin(x) / x * normalisedCutoff_ * gain_ * CKaiserWindowCoeffs::getCoefficient(i);
}

// ---------------------------------------------------------------------------
// Oversampled design

double COversamplingFilterCoeffs::getCoefficient(int i) const
{
    return CFirLpfCoeffs::getCoefficient(i) * factor_;
}

void COversamplingFilterCoeffs::setSampleRate(int rate)
{
    baseRate_ = rate;
    CFirLpfCoeffs::setSampleRate(static_cast<int>(rate * factor_));
}

void COversamplingFilterCoeffs::setOversampling(double factor)
{
    factor_ = factor;
    CFirLpfCoeffs::setSampleRate(static_cast<int>(factor_ * baseRate_));
}

// ---------------------------------------------------------------------------
// Converter base

void CFirLpfBase::design(int taps, int rate, int cutoffHz, int /*phases*/, int /*integer*/, double gainDb)
{
    if (!designer_) return;
    designer_->setLength(taps);
    designer_->setSampleRate(rate);
    designer_->setCutoff(cutoffHz);
    designer_->setGainDb(gainDb);
}

CFscBase::CFscBase(unsigned channels) : channels_(channels)
{
    designer_ = std::make_unique<COversamplingFilterCoeffs>();
    designer_->setAttenuation(100.0);
    designer_->setSeriesTerms(15);
    rowStorage_.assign(kRowStorage, 0.0f);
    // Each input sample is kept twice, one ring length apart, so the window behind any
    // position is one contiguous run.
    history_.assign(channels_, std::vector<float>(2 * kHistorySize, 0.0f));
    silentInputs_.assign(channels_, 0u);
}

void CFscBase::setAttenuation(double dB)
{
    designer_->setAttenuation(dB);
}

void CFscBase::setSeriesTerms(int n)
{
    designer_->setSeriesTerms(n);
}

void CFscBase::reset()
{
    for (auto& h : history_) std::fill(h.begin(), h.end(), 0.0f);
    std::fill(silentInputs_.begin(), silentInputs_.end(), 0u);
    writePos_ = 0;
    outputPos_ = 0;
    fraction_ = 0.0f;
}

void CFscBase::design(int taps, int rate, int cutoffHz, int phases, int /*integer*/, double gainDb)
{
    rows_.fill(nullptr);
    designed_ = false;
    outputStepFrac_ = 0.0f;
    const unsigned p = static_cast<unsigned>(std::clamp(phases, 1, kMaxRows - 1));
    phases_ = p;

    designer_->setSampleRate(rate);
    designer_->setOversampling(static_cast<double>(p));
    designer_->setLength(taps);
    designer_->setCutoff(cutoffHz);
    designer_->setGainDb(gainDb);

    const unsigned t = static_cast<unsigned>(std::max(taps, 1));
    unsigned length = (t + p - 1) / p;
    length = (length + 3u) & ~3u;
    rowLength_ = length;

    if (static_cast<size_t>(p + 1) * length <= rowStorage_.size() && length <= kHistorySize)
    {
        std::fill(rowStorage_.begin(), rowStorage_.end(), 0.0f);
        for (unsigned r = 0; r <= p; ++r)
        {
            // Stored oldest tap first, in the order of the history window it meets.
            float* row = rowStorage_.data() + static_cast<size_t>(r) * length;
            for (unsigned j = 0; j < length; ++j)
            {
                const unsigned index = r + j * p;
                if (index < t)
                    row[length - 1 - j] =
                        static_cast<float>(designer_->getCoefficient(static_cast<int>(index)));
            }
            rows_[r] = row;
        }
        designed_ = true;
    }
    reset();
}

void CFscBase::setup(int taps, int inputRate, int cutoffHz, int phases, int integer, double gainDb,
                     int outputRate)
{
    design(taps, inputRate, cutoffHz, phases, integer, gainDb);
    const double step = static_cast<double>(inputRate) * phases_ / std::max(outputRate, 1) * kPhaseOne;
    outputStepInt_ = static_cast<uint64_t>(step);
    outputStepFrac_ = static_cast<float>(step - std::floor(step));
    inputStep_ = static_cast<uint64_t>(phases_) * kPhaseOne;
    reset();
}

// ---------------------------------------------------------------------------
// Interpolating converter

CFsCwInterpolation::CFsCwInterpolation(unsigned channels) : CFscBase(channels)
{
    interpolationScale_ = 6.103515625e-05f;
    fractionMask_ = 0x3FFF;
}

namespace
{
/** The window's sums against two adjacent phase rows, four taps at a time. */
inline void windowSums(const float* window, const float* r0, const float* r1, unsigned length, float& a,
                       float& b)
{
    // Two sums per row, so that their additions overlap.
    __m128 sa = _mm_setzero_ps(), sb = _mm_setzero_ps();
    __m128 ta = _mm_setzero_ps(), tb = _mm_setzero_ps();
    unsigned j = 0;
    for (; j + 8 <= length; j += 8)
    {
        const __m128 x = _mm_loadu_ps(window + j), y = _mm_loadu_ps(window + j + 4);
        sa = _mm_add_ps(sa, _mm_mul_ps(x, _mm_loadu_ps(r0 + j)));
        sb = _mm_add_ps(sb, _mm_mul_ps(x, _mm_loadu_ps(r1 + j)));
        ta = _mm_add_ps(ta, _mm_mul_ps(y, _mm_loadu_ps(r0 + j + 4)));
        tb = _mm_add_ps(tb, _mm_mul_ps(y, _mm_loadu_ps(r1 + j + 4)));
    }
    if (j < length)
    {
        const __m128 x = _mm_loadu_ps(window + j);
        sa = _mm_add_ps(sa, _mm_mul_ps(x, _mm_loadu_ps(r0 + j)));
        sb = _mm_add_ps(sb, _mm_mul_ps(x, _mm_loadu_ps(r1 + j)));
    }
    sa = _mm_add_ps(sa, ta);
    sb = _mm_add_ps(sb, tb);
    // a0+a2 b0+b2 a1+a3 b1+b3, then the pairs.
    const __m128 t2 = _mm_add_ps(_mm_unpacklo_ps(sa, sb), _mm_unpackhi_ps(sa, sb));
    const __m128 sum = _mm_add_ps(t2, _mm_movehl_ps(t2, t2));
    a = _mm_cvtss_f32(sum);
    b = _mm_cvtss_f32(_mm_shuffle_ps(sum, sum, 1));
}
} // namespace

unsigned CFsCwInterpolation::process(const float* const* in, float* const* out, unsigned frames)
{
    if (!designed_ || inputStep_ == 0 || outputStepInt_ == 0) return 0;

    const uint64_t limit = static_cast<uint64_t>(frames) * inputStep_;
    const unsigned length = rowLength_;
    uint64_t t = outputPos_;
    unsigned w = writePos_;
    float f = fraction_;
    uint64_t acc = 0;
    unsigned read = 0;
    unsigned written = 0;

    // The channels share the positions: one walk serves them all.
    auto keep = [&]
    {
        ++w;
        for (unsigned ch = 0; ch < channels_; ++ch)
        {
            float* hist = history_[ch].data();
            const float x = in[ch][read];
            hist[w & kHistoryMask] = x;
            hist[(w & kHistoryMask) + kHistorySize] = x;
            // Inputs in a row that were exactly zero: once they fill the window the output is 0.
            silentInputs_[ch] = x == 0.0f ? silentInputs_[ch] + 1 : 0;
        }
        ++read;
        acc += inputStep_;
    };

    while (t < limit)
    {
        while (acc <= t) keep();
        const uint64_t p = inputStep_ - acc + t;
        const unsigned row = static_cast<unsigned>(p >> 14);
        const float g = static_cast<float>(p & interpolationMask_) * interpolationScale_;
        const float* r0 = rows_[row];
        const float* r1 = rows_[row + 1];
        for (unsigned ch = 0; ch < channels_; ++ch)
        {
            float a = 0.0f;
            float b = 0.0f;
            if (silentInputs_[ch] < length)
                windowSums(history_[ch].data() + (w & kHistoryMask) + kHistorySize - (length - 1), r0, r1,
                           length, a, b);
            out[ch][written] = (1.0f - g) * a + g * b;
        }
        ++written;

        f += outputStepFrac_;
        t += outputStepInt_;
        if (f >= 1.0f)
        {
            ++t;
            f -= 1.0f;
        }
    }
    while (acc < limit) keep();
    outputPos_ = t - acc;
    writePos_ = w;
    fraction_ = f;
    return written;
}

} // namespace zorv::vortan
