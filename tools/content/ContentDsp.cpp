/*
 * Builds sound from periodic tables, envelopes and a small filter. Noise and band limiting work on
 * spectrum bins and return to samples through fft, which takes its swaps and twiddles from a plan
 * kept per thread. The renderers add into the caller's buffer, so tones and tiled tables can be
 * layered in one sound. Random phases come from the caller's Rng, so the order of draws is part of
 * the result.
 */
#include "tools/content/ContentDsp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace zorv::vortan::content
{

uint64_t hashText(std::string_view text) noexcept
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (char c : text)
    {
        h ^= static_cast<uint8_t>(c);
        h *= 0x100000001B3ull;
    }
    return h;
}

bool isPowerOfTwo(size_t n) noexcept
{
    // Clearing the lowest set bit leaves zero only for a single bit: 8 & 7 is 0, 6 & 5 is 4. Zero
    // would pass that test too, so it is refused first.
    return n != 0 && (n & (n - 1)) == 0;
}

namespace
{
/** What a transform of one size and direction reuses: the bit-reversal pairs and each stage's
    twiddles, made by the same recurrence the butterflies used to run (so every value is the
    same to the bit), once per thread instead of once per block. */
struct FftPlan
{
    size_t size = 0;
    bool inverse = false;
    std::vector<std::pair<uint32_t, uint32_t>> swaps;
    std::vector<std::complex<double>> twiddles; // stage by stage: len / 2 values for len = 2, 4, ...

    FftPlan(size_t n, bool inv) : size(n), inverse(inv)
    {
        // j counts in bit-reversed order: the carry runs from the top bit downwards. For n = 8 it
        // goes 4, 2, 6, 1, 5, 3, 7, and i < j keeps just (1,4) and (3,6). Keeping a pair from both
        // sides would swap it back.
        for (size_t i = 1, j = 0; i < n; ++i)
        {
            size_t bit = n >> 1;
            for (; (j & bit) != 0; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) swaps.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
        }
        for (size_t len = 2; len <= n; len <<= 1)
        {
            const double angle = 2.0 * std::numbers::pi / static_cast<double>(len) * (inverse ? 1.0 : -1.0);
            const std::complex<double> wlen(std::cos(angle), std::sin(angle));
            std::complex<double> w(1.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                twiddles.push_back(w);
                w *= wlen;
            }
        }
    }
};

// The plans sit behind pointers, so a returned reference stays valid when the vector grows. Each
// thread has its own list, so no lock is needed, but a reference must not outlive its thread.
const FftPlan& fftPlan(size_t n, bool inverse)
{
    // The generator's workers transform thousands of blocks of a few sizes each.
    thread_local std::vector<std::unique_ptr<FftPlan>> plans;
    for (const auto& plan : plans)
        if (plan->size == n && plan->inverse == inverse) return *plan;
    plans.push_back(std::make_unique<FftPlan>(n, inverse));
    return *plans.back();
}

/** a * b as the butterflies compute it for finite values, without the library's check for
    infinite and not-a-number parts. */
inline std::complex<double> times(std::complex<double> a, std::complex<double> b) noexcept
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
} // namespace

void fft(std::vector<std::complex<double>>& a, bool inverse)
{
    const size_t n = a.size();
    const FftPlan& plan = fftPlan(n, inverse);
    for (const auto& [i, j] : plan.swaps) std::swap(a[i], a[j]);
    // Walks the twiddles in the order the plan stored them, moving on by half after each stage: 1,
    // 2 and 4 values for n = 8.
    const std::complex<double>* stage = plan.twiddles.data();
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const size_t half = len / 2;
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double>* lo = a.data() + i;
            std::complex<double>* hi = lo + half;
            for (size_t k = 0; k < half; ++k)
            {
                const auto u = lo[k];
                const auto v = times(hi[k], stage[k]);
                lo[k] = u + v;
                hi[k] = u - v;
            }
        }
        stage += half;
    }
    if (inverse)
        for (auto& x : a) x /= static_cast<double>(n);
}

std::vector<float> periodicNoise(size_t length, double rate, double lowHz, double highHz, double tilt,
                                 Rng& rng)
{
    // A length of zero also takes this branch and returns an empty table. The cost grows with
    // length times the bins in the band, against the FFT used below.
    if (!isPowerOfTwo(length))
    {
        // Any length: sum the bins directly on a sine table of the same length.
        std::vector<double> sine(length), acc(length, 0.0);
        for (size_t i = 0; i < length; ++i)
            sine[i] = std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length));
        const double binHz = rate / static_cast<double>(length);
        for (size_t k = 1; k < length / 2; ++k)
        {
            const double f = static_cast<double>(k) * binHz;
            if (f < lowHz || f > highHz)
            {
                // A skipped bin still uses up one draw, as uniform() would. The phase of a bin
                // thus depends on its number and the seed, not on where the band starts.
                rng.next();
                continue;
            }
            // The factor -0.5 makes the power, not the amplitude, fall as 1/f^tilt. With tilt 1, a
            // bin at 4000 Hz gets amplitude 0.5 and so a quarter of the power at 1000 Hz.
            const double weight = std::pow(f / 1000.0, -0.5 * tilt);
            size_t index = static_cast<size_t>(rng.uniform() * static_cast<double>(length)) % length;
            for (size_t t = 0; t < length; ++t)
            {
                acc[t] += weight * sine[index];
                index += k;
                // k is below length / 2, so one subtraction is enough to wrap.
                if (index >= length) index -= length;
            }
        }
        double energy = 0;
        for (double x : acc) energy += x * x;
        // A band that holds no bin has no energy; the zero norm then gives silence instead of a
        // division by zero.
        const double norm = energy > 0 ? 1.0 / std::sqrt(energy / static_cast<double>(length)) : 0.0;
        std::vector<float> table(length);
        for (size_t i = 0; i < length; ++i) table[i] = static_cast<float>(acc[i] * norm);
        return table;
    }
    std::vector<std::complex<double>> spectrum(length);
    const double binHz = rate / static_cast<double>(length);
    for (size_t k = 1; k < length / 2; ++k)
    {
        const double f = static_cast<double>(k) * binHz;
        if (f < lowHz || f > highHz)
        {
            rng.next();
            continue;
        }
        const double weight = std::pow(f / 1000.0, -0.5 * tilt);
        const double phase = 2.0 * std::numbers::pi * rng.uniform();
        spectrum[k] = std::polar(weight, phase);
        // The mirrored conjugate makes the inverse transform real, so reading only the real part
        // below loses nothing but rounding.
        spectrum[length - k] = std::conj(spectrum[k]);
    }
    fft(spectrum, true);
    std::vector<float> table(length);
    double energy = 0;
    for (size_t i = 0; i < length; ++i) energy += spectrum[i].real() * spectrum[i].real();
    const double norm = energy > 0 ? 1.0 / std::sqrt(energy / static_cast<double>(length)) : 0.0;
    for (size_t i = 0; i < length; ++i) table[i] = static_cast<float>(spectrum[i].real() * norm);
    return table;
}

double bandEdge(double fraction, double width) noexcept
{
    // Written as a negation so that a not-a-number fraction also gives 0.
    if (!(fraction < 1.0)) return 0.0;
    if (fraction <= 1.0 - width) return 1.0;
    // Reached only when the fraction lies above 1 - width and below 1, so width is positive here.
    // At 0.95 with width 0.1 the angle is a quarter of pi and the gain 0.5.
    const double c = std::cos(0.5 * std::numbers::pi * (fraction - (1.0 - width)) / width); // 1 at the edge's foot, 0 at the top
    return c * c;
}

void bandLimitPeriodic(std::vector<float>& table, size_t maxBin, double width)
{
    const size_t n = table.size();
    std::vector<std::complex<double>> s(table.begin(), table.end());
    fft(s, false);
    s[0] = 0;
    for (size_t k = 1; k <= n / 2; ++k)
    {
        // Dividing by maxBin + 1 keeps maxBin itself just inside the edge. With maxBin 99 and
        // width 0.1, bin 90 passes whole, bin 95 at half and bin 100 not at all.
        const double g = bandEdge(static_cast<double>(k) / static_cast<double>(maxBin + 1), width);
        s[k] *= g;
        // Bin n / 2 is its own mirror; without the test it would be scaled twice.
        if (k != n - k) s[n - k] *= g;
    }
    fft(s, true);
    for (size_t i = 0; i < n; ++i) table[i] = static_cast<float>(s[i].real());
}

double envelopeAt(const Envelope& env, double rate, size_t holdFrom, size_t t) noexcept
{
    const double seconds = static_cast<double>(t) / rate;
    double ramp = 1.0;
    if (seconds < env.delay) return 0.0;
    // With an attack of zero this is never true once the delay has passed, so the division is not
    // reached.
    if (seconds < env.delay + env.attack)
        ramp = 0.5 - 0.5 * std::cos(std::numbers::pi * (seconds - env.delay) / env.attack);
    // The decay is timed from sample 0, not from the end of the delay, so a late partial enters
    // already partly decayed.
    if (holdFrom == 0) return ramp * std::exp(-seconds / env.tau);
    if (t >= holdFrom) return ramp * env.sustain;
    const double hold = static_cast<double>(holdFrom) / rate;
    const double endValue = std::exp(-hold / env.tau);
    // Rescales the decay to run from 1 at the start to 0 at the hold. With hold equal to tau and
    // sustain 0.5, halfway there g is about 0.38 and the level about 0.69.
    const double g = (std::exp(-seconds / env.tau) - endValue) / (1.0 - endValue);
    return ramp * (env.sustain + (1.0 - env.sustain) * g);
}

void renderTone(const Tone& tone, size_t holdFrom, std::vector<float>& out)
{
    const size_t n = tone.tableLength;
    std::vector<float> sine(n);
    for (size_t i = 0; i < n; ++i)
        sine[i] = static_cast<float>(
            std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n)));
    const double rate = tone.rate;
    std::vector<double> acc(out.size(), 0.0);
    for (const auto& p : tone.partials)
    {
        if (p.amp == 0.0 || p.bin <= 0) continue;
        // Both are reduced to below n, so the index needs only one subtraction per sample.
        const uint64_t bin = static_cast<uint64_t>(p.bin) % n;
        const auto offset = static_cast<uint64_t>(std::llround(p.phase * static_cast<double>(n))) % n;
        // Envelope by recurrence: e(t) = exp(-t / tau), exact hold from holdFrom on.
        const double q = std::exp(-1.0 / (p.env.tau * rate));
        // For one-shots these three values become 0, 1 and 0, which turns the level formula below
        // into plain e.
        const double endValue = holdFrom > 0 ? std::pow(q, static_cast<double>(holdFrom)) : 0.0;
        const double span = holdFrom > 0 ? 1.0 - endValue : 1.0;
        const double sustain = holdFrom > 0 ? p.env.sustain : 0.0;
        const size_t delay = static_cast<size_t>(p.env.delay * rate);
        // At least one sample, since the attack length is a divisor below.
        const size_t attack = std::max<size_t>(1, static_cast<size_t>(p.env.attack * rate));
        double e = 1.0;
        uint64_t index = offset;
        for (size_t t = 0; t < out.size(); ++t)
        {
            double level;
            if (holdFrom > 0 && t >= holdFrom)
                level = sustain;
            else
                level = sustain + (1.0 - sustain) * (e - endValue) / span;
            if (t < delay)
                level = 0.0;
            else if (t < delay + attack)
                level *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(t - delay) /
                                              static_cast<double>(attack));
            acc[t] += p.amp * level * sine[index];
            // Advances during the delay as well, matching envelopeAt.
            e *= q;
            index += bin;
            if (index >= n) index -= n;
        }
    }
    for (size_t t = 0; t < out.size(); ++t) out[t] += static_cast<float>(acc[t]);
}

void renderTiled(const std::vector<float>& table, double gain, const Envelope& env, double rate,
                 size_t holdFrom, std::vector<float>& out)
{
    if (table.empty() || gain == 0.0) return;
    for (size_t t = 0; t < out.size(); ++t)
        out[t] += static_cast<float>(gain * envelopeAt(env, rate, holdFrom, t) * table[t % table.size()]);
}

void fadeIn(std::vector<float>& x, size_t frames) noexcept
{
    // With frames = 4 the factors are 0, 0.15, 0.5 and 0.85. If x is shorter than frames, the ramp
    // is cut off before it reaches full level.
    for (size_t t = 0; t < std::min(frames, x.size()); ++t)
        x[t] *= static_cast<float>(
            0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(t) / static_cast<double>(frames)));
}

Svf::Svf(double cutoffHz, double q, double rate) noexcept
{
    setCutoff(cutoffHz, q, rate);
}

void Svf::setCutoff(double cutoffHz, double q, double rate) noexcept
{
    // The tangent grows without bound towards half the rate, so the cutoff stops at 0.45 of it,
    // 21600 Hz at 48000. The filter's memory is left alone, so the cutoff can move during a sound.
    const double g = std::tan(std::numbers::pi * std::clamp(cutoffHz, 10.0, 0.45 * rate) / rate);
    k = 1.0 / std::max(0.5, q);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void Svf::process(double x) noexcept
{
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    // Both states are updated only after v1 and v2 are worked out, because each of those needs the
    // old pair.
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    low = v2;
    band = v1;
    high = x - k * v1 - v2;
}

} // namespace zorv::vortan::content
