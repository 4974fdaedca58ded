#pragma once

// Small signal helpers of the content generator: a seeded random source, a radix-2
// FFT, band-limited periodic noise and the additive tone renderer that all tonal
// families share. Everything is deterministic: the same recipe gives the same bytes.

#include <complex>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zorv::vortan::content
{

/** xorshift64* random source with a fixed seed; identical streams on every platform. */
class Rng
{
public:
    explicit Rng(uint64_t seed) noexcept : state(seed != 0 ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next() noexcept
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    /** Uniform in [0, 1). */
    double uniform() noexcept { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    /** Uniform in [-1, 1). */
    double bipolar() noexcept { return 2.0 * uniform() - 1.0; }

private:
    uint64_t state;
};

/** A stable 64-bit hash of a text (FNV-1a), used to seed per-recipe random streams. */
uint64_t hashText(std::string_view text) noexcept;

/** In-place radix-2 FFT; size must be a power of two. inverse = true also scales by 1/n. */
void fft(std::vector<std::complex<double>>& data, bool inverse);

bool isPowerOfTwo(size_t n) noexcept;

/** Spectral weight of a frequency (Hz); used to shape noise. */
using SpectrumShape = double (*)(double frequency, const void* context);

/** One period (length L, a power of two) of noise whose bins 1.. lie between lowHz and
    highHz at the given sample rate, with 1/f^tilt weighting; RMS 1, no DC. */
std::vector<float> periodicNoise(size_t length, double rate, double lowHz, double highHz, double tilt,
                                 Rng& rng);

/** The gain of a band's edge at `fraction` of its top frequency: 1 up to 1 - `width` of
    it (nine tenths by default), then a raised-cosine fade to 0 at the top (the transition band
    the resampler of the sampled sounds leaves too), so that a partial leaves a zone's keys over
    a couple of semitones rather than at once. */
double bandEdge(double fraction, double width = 0.1) noexcept;

/** Removes every bin of a periodic table (power-of-two length) above maxBin, and DC, and
    fades the `width` below it (bandEdge). */
void bandLimitPeriodic(std::vector<float>& table, size_t maxBin, double width = 0.1);

/** Amplitude envelope of one partial: delay, raised-cosine attack, then a decay that
    reaches its sustain level exactly at `holdFrom` (samples) and holds it. For
    one-shots holdFrom is 0 and the decay runs exponentially toward 0. */
struct Envelope
{
    double delay = 0;      // seconds
    double attack = 0.002; // seconds
    double tau = 1e9;      // decay time constant, seconds
    double sustain = 1;    // level held from holdFrom on (looped sounds)
};

/** One sinusoid at an integer bin of the tone's table length. */
struct Partial
{
    int64_t bin = 0;
    double amp = 0;
    double phase = 0; // 0..1 of a cycle
    Envelope env;
};

/** A sum of partials on a table of `tableLength` points: partial k has frequency
    bin_k x rate / tableLength, so for looped tones every partial completes whole cycles
    in one table length and the sound is periodic from `holdFrom` on. */
struct Tone
{
    size_t tableLength = 65536;
    double rate = 48000;
    std::vector<Partial> partials;
};

/** Adds the tone into out[0..out.size()); holdFrom (samples) is where every envelope
    has reached its sustain (0 for one-shots: envelopes decay freely). */
void renderTone(const Tone& tone, size_t holdFrom, std::vector<float>& out);

/** Adds a periodic table (tiled) times an envelope into out. */
void renderTiled(const std::vector<float>& table, double gain, const Envelope& env, double rate,
                 size_t holdFrom, std::vector<float>& out);

/** Raises the first `frames` samples of x out of silence along a half cosine, so a voice
    that starts it steps no further than the sound itself does. */
void fadeIn(std::vector<float>& x, size_t frames) noexcept;

/** The envelope value at sample t (holdFrom as for renderTone). */
double envelopeAt(const Envelope& env, double rate, size_t holdFrom, size_t t) noexcept;

/** Two-pole state-variable filter (trapezoidal, stable up to Nyquist), used for the
    non-periodic parts: onsets, drums and one-shot effects. */
class Svf
{
public:
    Svf(double cutoffHz, double q, double rate) noexcept;
    void setCutoff(double cutoffHz, double q, double rate) noexcept;
    void process(double x) noexcept;
    double low = 0, band = 0, high = 0;

private:
    double k = 1, a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
};

} // namespace zorv::vortan::content
