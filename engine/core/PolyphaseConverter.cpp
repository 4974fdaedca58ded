/*
 * Converts the sample rate of up to two channels with a windowed-sinc low-pass split into phase
 * rows, blending linearly between neighbouring rows. setup has the designer work out the taps at
 * the input rate times the phase count, lays them out as rows and sets the steps of the walk.
 * process then follows input and output positions in units where one input spans phases x 16384,
 * and carries the leftover position, the fraction and the histories into the next block. Once
 * every window holds zeros, advanceSilence can make the same walk without summing, so both must
 * step identically.
 */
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
    // The reciprocal must come from the same shortened series as the window values, or the
    // window's peak would drift away from 1.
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
    // Kaiser's fit from stop-band attenuation to beta: 21 dB or less gives 0, a rectangular
    // window, and 100 dB gives 0.1102 x 91.3 = 10.06.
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
    // Rounding can push y a hair past 1 at the end taps; the clamp keeps the square root off a
    // negative number.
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
    // Only an odd length has a tap on the centre. There sin(x)/x would be 0/0; its limit is 1 and
    // the window is 1 too, so both factors drop out.
    if (i == c) return normalisedCutoff_ * gain_;
    const double x = (i - c) * angularCutoff_;
    return std::sin(x) / x * normalisedCutoff_ * gain_ * CKaiserWindowCoeffs::getCoefficient(i);
}

// ---------------------------------------------------------------------------
// Oversampled design

double COversamplingFilterCoeffs::getCoefficient(int i) const
{
    // A phase row takes only every factor-th tap, so its sum would be about 1/factor of the whole
    // filter's; the product restores the pass-band gain in each row.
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
    rowStorage_ = AudioThreadArray<float>(kRowStorage);
    // Each input sample is kept twice, one ring length apart, so the window behind any
    // position is one contiguous run.
    for (unsigned ch = 0; ch < channels_; ++ch) history_.emplace_back(2 * kHistorySize);
    silentInputs_ = AudioThreadArray<unsigned>(channels_);
}

void CFscBase::setAttenuation(double dB)
{
    designer_->setAttenuation(dB);
}

void CFscBase::setSeriesTerms(int n)
{
    designer_->setSeriesTerms(n);
}

// The silence counts restart at 0 although the histories are zeros, so after a design
// restsOnSilence turns true only when a full row length of zeros has been counted.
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
    // 600 taps over 64 phases need 10 per row, rounded up to 12 so that the sums can run in fours;
    // places past the last tap stay 0.
    length = (length + 3u) & ~3u;
    rowLength_ = length;

    // A design that does not fit leaves the rows null and designed_ false, and process then
    // returns 0 outputs.
    if (static_cast<size_t>(p + 1) * length <= rowStorage_.size() && length <= kHistorySize)
    {
        std::fill(rowStorage_.begin(), rowStorage_.end(), 0.0f);
        // Row p holds taps p, 2p, 3p and so on, which is row 0 moved by one input. It gives the
        // last real phase, p - 1, a neighbour to blend towards.
        for (unsigned r = 0; r <= p; ++r)
        {
            // Stored oldest tap first, in the order of the history window it meets.
            float* row = rowStorage_.data() + static_cast<size_t>(r) * length;
            for (unsigned j = 0; j < length; ++j)
            {
                // j counts inputs back from the newest, which meets tap r; each input further back
                // meets the tap p places on.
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
    // One output step in units of 1/16384 phase: from 44100 to 48000 Hz with 64 phases it is
    // 963379.2, against 1048576 for one input. The whole part moves the 64-bit position, and the
    // rest, 0.2, builds up in a float.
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
    // This is 2^-14, which turns the low 14 bits of a position into a blend weight from 0 to just
    // below 1.
    interpolationScale_ = 6.103515625e-05f;
    fractionMask_ = 0x3FFF;
}

void CFsCwInterpolation::setup(int taps, int inputRate, int cutoffHz, int phases, int integer, double gainDb,
                               int outputRate)
{
    CFscBase::setup(taps, inputRate, cutoffHz, phases, integer, gainDb, outputRate);
    cycleSteps_ = 0;
    cycleCarries_ = 0;
    if (!(outputStepFrac_ >= 0.5f && outputStepFrac_ < 1.0f)) return;
    const auto step = static_cast<uint32_t>(outputStepFrac_ * 16777216.0f);
    uint32_t a = 0, carries = 0;
    for (unsigned n = 0; n < kMaxCycle; ++n)
    {
        cycle_[n] = a;
        uint32_t carry = 0;
        a = stepUnits(a, step, carry);
        carries += carry;
        // With a step fraction of 0.75 the values are 0, 0.75, 0.5, 0.25 and then 0 again: 4 steps
        // with 3 carries. If no return comes in time, the count stays 0 and advanceSilence
        // searches an empty range.
        if (a == 0)
        {
            cycleSteps_ = n + 1;
            cycleCarries_ = carries;
            return;
        }
    }
}

namespace
{
/** The sums of `Count` history windows against the phase row at `g` of the way from row `r0`
    to row `r1`, four taps at a time (the rows' length is a multiple of four): each four taps
    of the row are worked out once for every window. Each window's taps go into two sums, so
    that their additions overlap. */
template <unsigned Count>
inline void blendedSums(const float* r0, const float* r1, float g, unsigned length,
                        const float* const* windows, float* sums)
{
    const __m128 towards = _mm_set1_ps(g);
    auto rowAt = [&](unsigned j)
    {
        const __m128 a = _mm_loadu_ps(r0 + j);
        return _mm_add_ps(a, _mm_mul_ps(towards, _mm_sub_ps(_mm_loadu_ps(r1 + j), a)));
    };
    __m128 s[Count], t[Count];
    for (unsigned c = 0; c < Count; ++c) s[c] = t[c] = _mm_setzero_ps();
    unsigned j = 0;
    for (; j + 8 <= length; j += 8)
    {
        const __m128 x = rowAt(j), y = rowAt(j + 4);
        for (unsigned c = 0; c < Count; ++c)
        {
            s[c] = _mm_add_ps(s[c], _mm_mul_ps(_mm_loadu_ps(windows[c] + j), x));
            t[c] = _mm_add_ps(t[c], _mm_mul_ps(_mm_loadu_ps(windows[c] + j + 4), y));
        }
    }
    if (j < length)
    {
        const __m128 x = rowAt(j);
        for (unsigned c = 0; c < Count; ++c)
            s[c] = _mm_add_ps(s[c], _mm_mul_ps(_mm_loadu_ps(windows[c] + j), x));
    }
    for (unsigned c = 0; c < Count; ++c)
    {
        __m128 u = _mm_add_ps(s[c], t[c]);
        u = _mm_add_ps(u, _mm_movehl_ps(u, u));
        sums[c] = _mm_cvtss_f32(_mm_add_ss(u, _mm_shuffle_ps(u, u, 1)));
    }
}
} // namespace

// Steps through the outputs due in this block, reading inputs only as far as each one needs. `out`
// must have room for all of them, about frames x output rate / input rate plus one, and must not
// share memory with `in`: when the rate goes up, outputs run ahead of inputs still to be read.
unsigned CFsCwInterpolation::process(const float* const* in, float* const* out, unsigned frames)
{
    if (!designed_ || inputStep_ == 0 || outputStepInt_ == 0) return 0;

    const uint64_t limit = static_cast<uint64_t>(frames) * inputStep_;
    const unsigned length = rowLength_;
    const unsigned channels = std::min(channels_, kMaxChannels);
    uint64_t t = outputPos_;
    unsigned w = writePos_;
    float f = fraction_;
    uint64_t acc = 0;
    unsigned read = 0;
    unsigned written = 0;
    // The walk's state in locals: the stores into the histories and outputs cannot move it.
    float* history[kMaxChannels] = {};
    unsigned silent[kMaxChannels] = {};
    for (unsigned ch = 0; ch < channels; ++ch)
    {
        history[ch] = history_[ch].data();
        silent[ch] = silentInputs_[ch];
    }

    // The channels share the positions: one walk serves them all.
    auto keep = [&]
    {
        ++w;
        for (unsigned ch = 0; ch < channels; ++ch)
        {
            const float x = in[ch][read];
            history[ch][w & kHistoryMask] = x;
            history[ch][(w & kHistoryMask) + kHistorySize] = x;
            // Inputs in a row that were exactly zero: once they fill the window the output is 0.
            silent[ch] = (silent[ch] + 1) * static_cast<unsigned>(x == 0.0f);
        }
        ++read;
        acc += inputStep_;
    };

    while (t < limit)
    {
        while (acc <= t) keep();
        // The newest input read starts at acc - inputStep_ <= t < acc, so p lies in 0..inputStep_
        // - 1. Its upper bits give a row of at most phases_ - 1, so row + 1 exists.
        const uint64_t p = inputStep_ - acc + t;
        const unsigned row = static_cast<unsigned>(p >> 14);
        const float g = static_cast<float>(p & interpolationMask_) * interpolationScale_;
        // The channels whose windows hold anything but zeros; the others give 0.
        const float* windows[kMaxChannels];
        unsigned live[kMaxChannels];
        unsigned count = 0;
        for (unsigned ch = 0; ch < channels; ++ch)
        {
            out[ch][written] = 0.0f;
            if (silent[ch] < length)
            {
                // The window ends on the newest sample's upper copy: at slot 0 with 12 taps it
                // runs from 1013 to 1024, crossing the ring's seam without a break.
                windows[count] = history[ch] + (w & kHistoryMask) + kHistorySize - (length - 1);
                live[count++] = ch;
            }
        }
        float sums[kMaxChannels];
        if (count == 2)
            blendedSums<2>(rows_[row], rows_[row + 1], g, length, windows, sums);
        else if (count == 1)
            blendedSums<1>(rows_[row], rows_[row + 1], g, length, windows, sums);
        for (unsigned c = 0; c < count; ++c) out[live[c]][written] = sums[c];
        ++written;
        stepOutput(t, f);
    }
    while (acc < limit) keep();
    for (unsigned ch = 0; ch < channels; ++ch) silentInputs_[ch] = silent[ch];
    // acc equals limit by now, so what remains is how far into the next block the next output
    // lies.
    outputPos_ = t - acc;
    writePos_ = w;
    fraction_ = f;
    return written;
}

bool CFsCwInterpolation::restsOnSilence() const
{
    const unsigned channels = std::min(channels_, kMaxChannels);
    for (unsigned ch = 0; ch < channels; ++ch)
        if (silentInputs_[ch] < rowLength_) return false;
    return true;
}

// The count returned, and the position and fraction left behind, must equal those of process for
// the same frames, or a change between the two would shift the signal.
unsigned CFsCwInterpolation::advanceSilence(unsigned frames)
{
    if (!designed_ || inputStep_ == 0 || outputStepInt_ == 0) return 0;
    const unsigned channels = std::min(channels_, kMaxChannels);
    // The same walk as process, over positions only.
    const uint64_t limit = static_cast<uint64_t>(frames) * inputStep_;
    uint64_t t = outputPos_;
    float f = fraction_;
    unsigned written = 0;
    // With a step fraction of at least 1/2 every sum of the float walk lies on the grid of
    // 2^-24 below 1, or of 2^-23 from 1 on, where a sum halfway between two floats goes to
    // the even one (a multiple of 4 units): whole units give the same fractions, sooner.
    constexpr float kUnit = 16777216.0f; // 2^24
    const float units = f * kUnit;
    if (outputStepFrac_ >= 0.5f && outputStepFrac_ < 1.0f && f >= 0.0f && f <= 1.0f &&
        units == std::floor(units))
    {
        const auto step = static_cast<uint32_t>(outputStepFrac_ * kUnit);
        auto a = static_cast<uint32_t>(units);
        // On a short cycle of the walk, whole rounds of it go at once: the fraction comes back
        // to where it was, the position moves on by the round's steps and carries.
        const auto onCycle = std::find(cycle_.begin(), cycle_.begin() + cycleSteps_, a);
        if (t < limit && onCycle != cycle_.begin() + cycleSteps_)
        {
            const uint64_t round = cycleSteps_ * outputStepInt_ + cycleCarries_;
            // Measuring to limit - 1 keeps every skipped output inside the block; the loop below
            // takes the remaining steps. If a round is 4 steps of 1000 with 3 carries, it spans
            // 4003, so from t = 0 with a limit of 10000 two rounds go at once, to 8006 with 8
            // outputs.
            const uint64_t rounds = (limit - 1 - t) / round;
            t += rounds * round;
            written += static_cast<unsigned>(rounds) * cycleSteps_;
        }
        while (t < limit)
        {
            ++written;
            uint32_t carry = 0;
            a = stepUnits(a, step, carry);
            t += outputStepInt_ + carry;
        }
        f = static_cast<float>(a) / kUnit;
    }
    else
        while (t < limit)
        {
            // With a step fraction below 1/2 the sums can fall on floats finer than 2^-24, which
            // whole units could not reproduce, so this walk steps exactly as process does.
            ++written;
            stepOutput(t, f);
        }
    // Two terms of at most 2^30 cannot wrap 32 bits, so a long silence never brings the count back
    // to a small value that would make the window look live. Row lengths stop at 1024, far below
    // the cap.
    constexpr unsigned kSilentCountLimit = 1u << 30;
    for (unsigned ch = 0; ch < channels; ++ch)
        silentInputs_[ch] =
            std::min(silentInputs_[ch], kSilentCountLimit) + std::min(frames, kSilentCountLimit);
    outputPos_ = t - limit;
    fraction_ = f;
    return written;
}

} // namespace zorv::vortan
