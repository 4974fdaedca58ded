#pragma once

// Small signal-measurement helpers shared by the audio tests.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace vortan_test
{

inline constexpr double kPi = 3.14159265358979323846;

inline double toDb(double ratio)
{
    return ratio > 0.0 ? 20.0 * std::log10(ratio) : -400.0;
}

namespace detail
{
/** Each stage's twiddles for transforms of size n (len / 2 values for len = 2, 4, ... n), made
    by the recurrence the butterflies once ran inline, so every value is the same to the bit;
    kept per thread, since the tests transform many blocks of a few sizes. */
inline const std::vector<std::complex<double>>& fftTwiddles(size_t n)
{
    thread_local std::deque<std::pair<size_t, std::vector<std::complex<double>>>> plans;
    for (const auto& [size, twiddles] : plans)
        if (size == n) return twiddles;
    std::vector<std::complex<double>> twiddles;
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * kPi / static_cast<double>(len);
        const std::complex<double> wl(std::cos(angle), std::sin(angle));
        std::complex<double> w(1.0);
        for (size_t k = 0; k < len / 2; ++k)
        {
            twiddles.push_back(w);
            w *= wl;
        }
    }
    return plans.emplace_back(n, std::move(twiddles)).second;
}

/** The Blackman-Harris window of magnitudeSpectrum over `size` samples, and its sum. */
inline const std::pair<std::vector<double>, double>& blackmanHarris(size_t size)
{
    thread_local std::deque<std::pair<size_t, std::pair<std::vector<double>, double>>> windows;
    for (const auto& [n, window] : windows)
        if (n == size) return window;
    std::vector<double> w(size);
    double sum = 0.0;
    for (size_t i = 0; i < size; ++i)
    {
        const double p = 2.0 * kPi * static_cast<double>(i) / static_cast<double>(size - 1);
        w[i] = 0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
        sum += w[i];
    }
    return windows.emplace_back(size, std::pair{std::move(w), sum}).second;
}
} // namespace detail

/** In-place radix-2 FFT; the size must be a power of two. */
inline void fft(std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    const std::complex<double>* stage = detail::fftTwiddles(n).data();
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const size_t half = len / 2;
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double>* lo = x.data() + i;
            std::complex<double>* hi = lo + half;
            for (size_t k = 0; k < half; ++k)
            {
                // The product written out: for finite values it is the library's, without
                // its check for infinite and not-a-number parts.
                const double re = hi[k].real() * stage[k].real() - hi[k].imag() * stage[k].imag();
                const double im = hi[k].real() * stage[k].imag() + hi[k].imag() * stage[k].real();
                const auto u = lo[k];
                lo[k] = {u.real() + re, u.imag() + im};
                hi[k] = {u.real() - re, u.imag() - im};
            }
        }
        stage += half;
    }
}

/** Magnitude spectrum (amplitude-normalised: a full-scale sine on a bin reads ~1.0)
    of the first power-of-two samples, under a 4-term Blackman-Harris window. */
inline std::vector<double> magnitudeSpectrum(const std::vector<float>& signal, size_t size)
{
    const auto& [window, windowSum] = detail::blackmanHarris(size);
    std::vector<std::complex<double>> x(size);
    for (size_t i = 0; i < size; ++i) x[i] = i < signal.size() ? signal[i] * window[i] : 0.0;
    fft(x);
    std::vector<double> mag(size / 2);
    for (size_t k = 0; k < size / 2; ++k) mag[k] = 2.0 * std::abs(x[k]) / windowSum;
    return mag;
}

/** Frequency of the strongest bin, refined by parabolic interpolation. */
inline double peakFrequency(const std::vector<float>& signal, size_t size, double rate)
{
    const auto mag = magnitudeSpectrum(signal, size);
    size_t best = 1;
    for (size_t k = 1; k < mag.size() - 1; ++k)
        if (mag[k] > mag[best]) best = k;
    const double a = std::log(mag[best - 1] + 1e-30), b = std::log(mag[best] + 1e-30),
                 c = std::log(mag[best + 1] + 1e-30);
    const double delta = 0.5 * (a - c) / (a - 2 * b + c);
    return (static_cast<double>(best) + delta) * rate / static_cast<double>(size);
}

struct SineFit
{
    double amplitude = 0.0;
    double phase = 0.0; // radians: the signal is amplitude * sin(w i + phase)
    std::vector<float> residual;
};

/** Least-squares fit of a sine of known frequency (with offset); returns its
    amplitude and what is left of the signal once it is removed. */
inline SineFit fitSine(const std::vector<float>& signal, double frequency, double rate)
{
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    const double w = 2.0 * kPi * frequency / rate;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const double s = std::sin(w * static_cast<double>(i)), c = std::cos(w * static_cast<double>(i));
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += signal[i] * s;
        yc += signal[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    SineFit fit;
    fit.amplitude = std::sqrt(a * a + b * b);
    fit.phase = std::atan2(b, a);
    fit.residual.resize(signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        fit.residual[i] = static_cast<float>(signal[i] - a * std::sin(w * static_cast<double>(i)) -
                                             b * std::cos(w * static_cast<double>(i)));
    return fit;
}

/** Power spectrum averaged over half-overlapping segments of `size` samples (Welch). */
inline std::vector<double> averagedPowerSpectrum(const std::vector<float>& signal, size_t size)
{
    std::vector<double> sum(size / 2, 0.0);
    int segments = 0;
    for (size_t start = 0; start + size <= signal.size(); start += size / 2, ++segments)
    {
        const std::vector<float> part(signal.begin() + static_cast<std::ptrdiff_t>(start),
                                      signal.begin() + static_cast<std::ptrdiff_t>(start + size));
        const auto mag = magnitudeSpectrum(part, size);
        for (size_t k = 0; k < mag.size(); ++k) sum[k] += mag[k] * mag[k];
    }
    for (double& v : sum) v /= std::max(segments, 1);
    return sum;
}

/** Frequency from the rising zero crossings (interpolated) between the first and the last
    one: accurate to a small fraction of a cent for a clean periodic signal. 0 when fewer
    than two crossings. */
inline double zeroCrossingFrequency(const std::vector<float>& signal, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < signal.size(); ++i)
    {
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            const double t = static_cast<double>(i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
            if (first < 0.0) first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings >= 2 ? (crossings - 1) * rate / (last - first) : 0.0;
}

inline double peakAbs(const std::vector<float>& v)
{
    double p = 0.0;
    for (float s : v) p = std::max(p, static_cast<double>(std::fabs(s)));
    return p;
}

/** Index of the first sample at or after `from` whose magnitude exceeds the threshold;
    -1 when there is none. */
inline long onset(const std::vector<float>& signal, double threshold, size_t from = 0)
{
    for (size_t i = from; i < signal.size(); ++i)
        if (std::fabs(signal[i]) > threshold) return static_cast<long>(i);
    return -1;
}

/** The most common length of the runs of equal consecutive samples between `from` and
    the end (the first and last runs, which may be cut, are not counted): how many
    frames a sample-and-hold keeps each value. 0 when there are fewer than three runs. */
inline size_t holdLength(const std::vector<float>& signal, size_t from = 0)
{
    std::vector<size_t> runs;
    size_t start = from;
    for (size_t i = from + 1; i <= signal.size(); ++i)
        if (i == signal.size() || signal[i] != signal[i - 1])
        {
            runs.push_back(i - start);
            start = i;
        }
    if (runs.size() < 3) return 0;
    size_t best = 0, bestCount = 0;
    for (size_t k = 1; k + 1 < runs.size(); ++k)
    {
        size_t c = 0;
        for (size_t j = 1; j + 1 < runs.size(); ++j) c += runs[j] == runs[k] ? 1u : 0u;
        if (c > bestCount) best = runs[k], bestCount = c;
    }
    return best;
}

/** Period in seconds of the level envelope of a signal (an LFO sweep, a tremolo, a
    repeating click): the RMS envelope in 1 ms windows, then the strongest peak of its
    autocorrelation between minSeconds and maxSeconds, refined by parabolic
    interpolation. 0 when the signal is too short. */
inline double envelopePeriod(const std::vector<float>& signal, double rate, double minSeconds,
                             double maxSeconds)
{
    const size_t window = std::max<size_t>(1, static_cast<size_t>(rate / 1000.0));
    std::vector<double> env;
    for (size_t start = 0; start + window <= signal.size(); start += window)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i) sum += static_cast<double>(signal[i]) * signal[i];
        env.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    double mean = 0.0;
    for (double v : env) mean += v;
    mean /= std::max<size_t>(env.size(), 1);
    for (double& v : env) v -= mean;
    const double step = static_cast<double>(window) / rate;
    const size_t lo = std::max<size_t>(1, static_cast<size_t>(minSeconds / step));
    const size_t hi = static_cast<size_t>(maxSeconds / step) + 1;
    if (hi + 1 >= env.size() || lo >= hi) return 0.0;
    auto correlation = [&](size_t lag)
    {
        double sum = 0.0;
        for (size_t i = 0; i + lag < env.size(); ++i) sum += env[i] * env[i + lag];
        return sum / static_cast<double>(env.size() - lag);
    };
    size_t best = lo;
    double bestValue = correlation(lo);
    for (size_t lag = lo + 1; lag <= hi; ++lag)
    {
        const double c = correlation(lag);
        if (c > bestValue) best = lag, bestValue = c;
    }
    const double a = correlation(best - 1), b = bestValue, c = correlation(best + 1);
    const double denominator = a - 2.0 * b + c;
    const double delta = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return (static_cast<double>(best) + delta) * step;
}

/** Amplitude of the component of a signal at a known frequency (least-squares fit). */
inline double levelAt(const std::vector<float>& signal, double frequency, double rate)
{
    return fitSine(signal, frequency, rate).amplitude;
}

/** T60 in seconds of an impulse response from its backward-integrated energy (the
    Schroeder curve), fitted between fromDb and toDb below the total: by default -15 to
    -45 dB, past the early part where onsets and all-passes still ring. */
inline double schroederT60(const std::vector<float>& h, double rate, double fromDb = -15.0, double toDb = -45.0)
{
    std::vector<double> edc(h.size() + 1, 0.0);
    for (size_t i = h.size(); i-- > 0;) edc[i] = edc[i + 1] + static_cast<double>(h[i]) * h[i];
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    long count = 0;
    for (size_t i = 0; i < h.size(); ++i)
    {
        const double db = 10.0 * std::log10(edc[i] / edc[0]);
        if (db > fromDb) continue;
        if (db < toDb) break;
        const double t = static_cast<double>(i) / rate;
        sx += t;
        sy += db;
        sxx += t * t;
        sxy += t * db;
        ++count;
    }
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return -60.0 / slope;
}

/** Magnitudes |X(k)| of the DFT over `size` samples (a power of two, zero-padded) of a
    response that has died away within them: no window, since nothing is cut. */
inline std::vector<double> responseSpectrum(const std::vector<float>& response, size_t size)
{
    std::vector<std::complex<double>> x(size);
    for (size_t i = 0; i < size && i < response.size(); ++i) x[i] = response[i];
    fft(x);
    std::vector<double> mag(size / 2);
    for (size_t k = 0; k < size / 2; ++k) mag[k] = std::abs(x[k]);
    return mag;
}

/** The frequency of the strongest bin of a magnitude spectrum over `size` samples
    between lo and hi hertz (the whole spectrum by default), refined by a parabola
    through the logarithms of it and its neighbours. */
inline double spectrumPeak(const std::vector<double>& mag, size_t size, double rate, double lo = 0.0,
                           double hi = 1.0e12)
{
    const double step = rate / static_cast<double>(size);
    const size_t first = std::max<size_t>(1, static_cast<size_t>(lo / step));
    const size_t last = std::min(mag.size() - 2, static_cast<size_t>(hi / step));
    size_t best = first;
    for (size_t k = first; k <= last; ++k)
        if (mag[k] > mag[best]) best = k;
    const double a = std::log(mag[best - 1] + 1e-300), b = std::log(mag[best] + 1e-300),
                 c = std::log(mag[best + 1] + 1e-300);
    const double denominator = a - 2.0 * b + c;
    return (static_cast<double>(best) + (denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0)) * step;
}

/** The magnitude at the bin nearest to hz of a magnitude spectrum over `size` samples. */
inline double spectrumLevelAt(const std::vector<double>& mag, size_t size, double rate, double hz)
{
    const size_t k = static_cast<size_t>(std::lround(hz * static_cast<double>(size) / rate));
    return k < mag.size() ? mag[k] : 0.0;
}

/** The first index at which two signals differ, -1 when they are the same. */
inline long firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

} // namespace vortan_test
