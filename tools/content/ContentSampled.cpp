#include "tools/content/ContentSampled.h"

#include "engine/core/SampleTables.h"
#include "tests/support/Signal.h"
#include "tools/content/ContentDsp.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace zorv::vortan::content
{

std::vector<Sf2Zone> zonesAtVelocity(const Sf2Preset& preset, int velocity)
{
    std::vector<Sf2Zone> out;
    for (const auto& z : preset.zones)
    {
        if (velocity < z.velLo || velocity > z.velHi) continue;
        const bool sameRange =
            std::any_of(out.begin(), out.end(),
                        [&](const Sf2Zone& o) { return o.keyLo == z.keyLo && o.keyHi == z.keyHi; });
        if (!sameRange) out.push_back(z);
    }
    // A zone whose keys hold two or more other zones is a layer over them (a sine under a
    // bass, say): the zones beneath it are the instrument.
    std::vector<Sf2Zone> kept;
    for (const auto& z : out)
    {
        const auto inside = std::count_if(out.begin(), out.end(),
                                          [&](const Sf2Zone& o)
                                          { return &o != &z && o.keyLo >= z.keyLo && o.keyHi <= z.keyHi; });
        if (inside < 2) kept.push_back(z);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Sf2Zone& a, const Sf2Zone& b)
                     { return a.keyLo != b.keyLo ? a.keyLo < b.keyLo : a.keyHi < b.keyHi; });
    return kept;
}

namespace
{

constexpr double kPi = std::numbers::pi;

double besselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k)
    {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < 1e-12 * sum) break;
    }
    return sum;
}

/** A Kaiser-windowed sinc low-pass for resampling, tabulated at kPhases fractional offsets. */
class Resampler
{
public:
    static constexpr int kPhases = 512;

    /** passHz..stopHz is the transition band at the source rate; 85 dB stopband. */
    Resampler(double sourceRate, double passHz, double stopHz)
    {
        const double dw = 2 * kPi * (stopHz - passHz) / sourceRate;
        half = std::max(4, static_cast<int>(std::ceil((kAttenuation - 8.0) / (2.285 * dw) / 2.0)));
        const double fc = 0.5 * (passHz + stopHz) / sourceRate; // cycles per source sample
        taps = 2 * half;
        const std::vector<double>& window = windowOf(half);
        table.assign(static_cast<size_t>((kPhases + 1) * taps), 0.0f);
        // The filter is even: tap k of phase p is tap taps - 1 - k of phase kPhases - p, whose
        // offset d is exactly -d (p / kPhases is a binary fraction), so half the table is computed.
        for (int p = 0; p <= kPhases / 2; ++p)
            for (int k = 0; k < taps; ++k)
            {
                // Tap k weighs source sample i - half + 1 + k for a position i + p / kPhases.
                const double d = (k - half + 1) - static_cast<double>(p) / kPhases;
                const double w = window[static_cast<size_t>(p * taps + k)];
                const double x = 2 * fc * d;
                const double s = std::fabs(x) < 1e-12 ? 1.0 : std::sin(kPi * x) / (kPi * x);
                const auto value = static_cast<float>(2 * fc * s * w);
                table[static_cast<size_t>(p * taps + k)] = value;
                table[static_cast<size_t>((kPhases - p) * taps + taps - 1 - k)] = value;
            }
    }

    int halfWidth() const noexcept { return half; }

    /** The band-limited values at source positions u[0] to u[kSide - 1]; `x` is padded with
        `half` samples of silence before index 0 and is long enough past them. The positions'
        sums run side by side (in registers, also in the sanitized builds), each in the order
        of one position's alone. */
    static constexpr int kSide = 4;
    void at(const std::vector<float>& x, const double* u, float* out) const noexcept
    {
        static_assert(kSide == 4, "the sums below are written out for four positions");
        const Position p0 = position(x, u[0]), p1 = position(x, u[1]), p2 = position(x, u[2]),
                       p3 = position(x, u[3]);
        float a0 = 0, a1 = 0, a2 = 0, a3 = 0, b0 = 0, b1 = 0, b2 = 0, b3 = 0;
        for (int k = 0; k < taps; ++k)
        {
            a0 += p0.s[k] * p0.r[k];
            b0 += p0.s[k] * p0.r[k + taps];
            a1 += p1.s[k] * p1.r[k];
            b1 += p1.s[k] * p1.r[k + taps];
            a2 += p2.s[k] * p2.r[k];
            b2 += p2.s[k] * p2.r[k + taps];
            a3 += p3.s[k] * p3.r[k];
            b3 += p3.s[k] * p3.r[k + taps];
        }
        out[0] = static_cast<float>(a0 + p0.a * (b0 - a0));
        out[1] = static_cast<float>(a1 + p1.a * (b1 - a1));
        out[2] = static_cast<float>(a2 + p2.a * (b2 - a2));
        out[3] = static_cast<float>(a3 + p3.a * (b3 - a3));
    }

private:
    static constexpr double kAttenuation = 85.0;

    /** Where one position reads: its first source sample, its phase's taps (the next phase's
        follow them) and how far it lies between the two. */
    struct Position
    {
        const float* s;
        const float* r;
        double a;
    };
    Position position(const std::vector<float>& x, double u) const noexcept
    {
        const double fl = std::floor(u);
        const auto i = static_cast<size_t>(static_cast<long>(fl) + half); // index in the padded x
        const double pf = (u - fl) * kPhases;
        const int p = std::min(kPhases - 1, static_cast<int>(pf));
        return {x.data() + i - static_cast<size_t>(half) + 1, table.data() + static_cast<size_t>(p * taps),
                pf - p};
    }

    /** The Kaiser window of a half width at the offsets of phases 0 to kPhases / 2, made once
        for each width: the generator's threads share them. */
    static const std::vector<double>& windowOf(int half)
    {
        static std::mutex lock;
        static std::map<int, std::unique_ptr<const std::vector<double>>> windows;
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (const auto found = windows.find(half); found != windows.end()) return *found->second;
        }
        const double beta = 0.1102 * (kAttenuation - 8.7);
        const double i0beta = besselI0(beta);
        const int taps = 2 * half;
        auto window = std::make_unique<std::vector<double>>(static_cast<size_t>((kPhases / 2 + 1) * taps));
        for (int p = 0; p <= kPhases / 2; ++p)
            for (int k = 0; k < taps; ++k)
            {
                const double d = (k - half + 1) - static_cast<double>(p) / kPhases;
                const double r = d / half;
                (*window)[static_cast<size_t>(p * taps + k)] =
                    std::fabs(r) >= 1 ? 0 : besselI0(beta * std::sqrt(1 - r * r)) / i0beta;
            }
        const std::lock_guard<std::mutex> hold(lock);
        return *windows.try_emplace(half, std::move(window)).first->second;
    }

    int half = 4, taps = 8;
    std::vector<float> table;
};

double keyHz(double key)
{
    return 440.0 * std::pow(2.0, (key - 69.0) / 12.0);
}

/** First-order high shelf: gain 1 below about pivotHz, `gain` above. */
struct Shelf
{
    double b0 = 1, b1 = 0, a1 = 0, x1 = 0, y1 = 0;
    Shelf(double gain, double pivotHz, double rate)
    {
        const double k = std::tan(kPi * pivotHz / rate);
        b0 = (gain + k) / (1 + k);
        b1 = (k - gain) / (1 + k);
        a1 = (k - 1) / (1 + k);
    }
    double operator()(double x) noexcept
    {
        const double y = b0 * x + b1 * x1 - a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

/** The tone-matching shelf of `db`: one first-order stage up to kShelfStageDb, a second at
    the same pivot for the rest (twice as steep above the pivot, so a recording far duller
    or brighter than its neighbours meets them without a deeper cut of its top alone). */
constexpr double kShelfStageDb = 20.0;
constexpr double kMostShelfDb = 2 * kShelfStageDb;
struct MatchShelf
{
    Shelf first, second;
    MatchShelf(double db, double pivotHz, double rate)
        : first(std::pow(10.0, std::clamp(db, -kShelfStageDb, kShelfStageDb) / 20), pivotHz, rate),
          second(std::pow(10.0, (db - std::clamp(db, -kShelfStageDb, kShelfStageDb)) / 20), pivotHz, rate)
    {
    }
    double operator()(double x) noexcept { return second(first(x)); }
};

/** The window of the centroid's transforms: a Hann window times the Blackman-Harris window
    of the test signal library's spectrum, the window the content survey's spectra take (its
    Hann windows pass through that spectrum). A sound whose colour moves over its first
    0.3 s (a sweep, a decaying stroke) is then weighed over time as the survey weighs it,
    so the cuts and the matches aim at the steps it measures. */
constexpr size_t kCentroidWindow = 4096;
const std::vector<double>& centroidWindow()
{
    static const std::vector<double> window = []
    {
        const std::vector<double>& blackmanHarris =
            vortan_test::detail::blackmanHarris(kCentroidWindow).first;
        std::vector<double> w(kCentroidWindow);
        for (size_t t = 0; t < kCentroidWindow; ++t)
            w[t] = (0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(t) / kCentroidWindow)) *
                   blackmanHarris[t];
        return w;
    }();
    return window;
}

/** The power spectrum of the first kMeasureFrames samples: half-overlapping windows of
    4096 (centroidWindow) summed. */
const std::vector<double>& spanPower(const std::vector<float>& x)
{
    // Measured tens of thousands of times: each thread keeps its buffers.
    thread_local std::vector<std::complex<double>> a(kCentroidWindow);
    thread_local std::vector<double> power(kCentroidWindow / 2);
    const auto& window = centroidWindow();
    std::fill(power.begin(), power.end(), 0.0);
    const size_t n = std::min(x.size(), kMeasureFrames);
    for (size_t at = 0; at == 0 || at + kCentroidWindow <= n; at += kCentroidWindow / 2)
    {
        for (size_t t = 0; t < kCentroidWindow; ++t) a[t] = at + t < n ? x[at + t] * window[t] : 0.0;
        fft(a, false);
        for (size_t k = 1; k < kCentroidWindow / 2; ++k) power[k] += std::norm(a[k]);
    }
    return power;
}

/** Spectral centroid (Hz, power-weighted: a weak noise floor does not move it) of the
    first kMeasureFrames samples at `rate`, and their power, counting the bins up to `top`. */
std::pair<double, double> centroidAndPower(const std::vector<double>& power, double rate, size_t top)
{
    double sum = 0, weighted = 0;
    for (size_t k = 1; k < std::min(top + 1, power.size()); ++k)
    {
        sum += power[k];
        weighted += power[k] * static_cast<double>(k) * rate / kCentroidWindow;
    }
    return {weighted / std::max(sum, 1e-20), sum};
}

double centroidOf(const std::vector<float>& x, double rate)
{
    return centroidAndPower(spanPower(x), rate, kCentroidWindow).first;
}

/** The shelf gain (dB) that moves the centroid of x by `octaves`. */
double shelfGainFor(const std::vector<float>& x, double rate, double pivot, double octaves)
{
    const double base = centroidOf(x, rate);
    double lo = -kMostShelfDb - 4, hi = kMostShelfDb + 4;
    std::vector<float> y(std::min(x.size(), kMeasureFrames));
    for (int i = 0; i < 16; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        MatchShelf f(mid, pivot, rate);
        for (size_t t = 0; t < y.size(); ++t) y[t] = static_cast<float>(f(x[t]));
        (std::log2(centroidOf(y, rate) / base) < octaves ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

/** Cuts a one-shot where its tail sinks into the recording's noise floor (or 60 dB below its
    loudest moment) and fades it out over the last 20 ms it keeps. */
void trimTail(std::vector<float>& x, double rate)
{
    const auto window = static_cast<size_t>(0.01 * rate);
    std::vector<double> env;
    for (size_t at = 0; at + window <= x.size(); at += window)
    {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) sum += static_cast<double>(x[i]) * x[i];
        env.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    if (env.size() < 8) return;
    const double loudest = *std::max_element(env.begin(), env.end());
    // The floor: the quietest tenth of the recording's last quarter.
    std::vector<double> last(env.end() - static_cast<long>(env.size() / 4), env.end());
    std::sort(last.begin(), last.end());
    const double floor = last[last.size() / 10];
    const double threshold = std::max(loudest * std::pow(10.0, -50.0 / 20.0), 1.4 * floor);
    size_t keep = env.size();
    while (keep > 1 && env[keep - 1] < threshold) --keep;
    const size_t n = std::min(x.size(), (keep + 2) * window);
    // What is cut short of its floor fades over its last tenth, so the cut is not heard.
    const size_t fade = keep + 2 < env.size() ? 2 * window : std::max(2 * window, n / 10);
    x.resize(n);
    for (size_t k = 0; k < std::min(fade, n); ++k)
        x[n - 1 - k] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(k) / fade));
}

} // namespace

std::pair<double, double> levelAndCentroid(const std::vector<float>& x)
{
    double energy = 0;
    const size_t n = std::min(x.size(), kMeasureFrames);
    for (size_t t = kLevelFrom; t < n; ++t) energy += static_cast<double>(x[t]) * x[t];
    return {10 * std::log10(energy / static_cast<double>(kMeasureFrames - kLevelFrom) + 1e-20),
            centroidOf(x, 48000.0)};
}

double reachOf(const SampleData& sample)
{
    // Over `count` words from the start, components above `db`: a steady component of
    // amplitude A gives A x count / 2 in its bin.
    auto reachOver = [&](size_t count, double db)
    {
        size_t n = 1;
        while (n < count) n <<= 1;
        std::vector<std::complex<double>> a(n);
        for (size_t t = 0; t < count; ++t) a[t] = sample.words[t] / 32768.0;
        fft(a, false);
        const double threshold = std::pow(10.0, db / 20.0) * static_cast<double>(count) / 2;
        size_t top = 0;
        for (size_t k = 1; k < n / 2; ++k)
            if (std::abs(a[k]) > threshold) top = k;
        return static_cast<double>(top + 1) * sample.rate / static_cast<double>(n);
    };
    // The onset on its own too, where it stands out of the floor: a strike's or a key's click
    // is short, and over all the words it would sink under it.
    return std::max(reachOver(sample.words.size(), -72.0),
                    reachOver(std::min<size_t>(sample.words.size(), 2048), -54.0));
}

std::pair<double, double> stepBelow(const std::vector<float>& x, double hz)
{
    const auto& power = spanPower(x);
    const auto [all, allPower] = centroidAndPower(power, 48000.0, kCentroidWindow);
    const auto [kept, keptPower] =
        centroidAndPower(power, 48000.0, static_cast<size_t>(hz / 48000.0 * kCentroidWindow));
    if (!(allPower > 0) || !(keptPower > 0) || !(kept > 0)) return {-100.0, -10.0};
    return {10 * std::log10(keptPower / allPower), std::log2(kept / all)};
}

std::vector<float> playSampleData(const SampleData& s, double semis, size_t frames)
{
    std::vector<float> out(frames, 0.0f);
    const double rate = 48000.0 * std::pow(2.0, ratePitchForRate(s.rate) / 1536.0);
    const double step = std::pow(2.0, (semis + s.fineTune / 100.0) / 12.0) * rate / 48000.0;
    double pos = s.start;
    for (size_t t = 0; t < frames; ++t)
    {
        const auto i = static_cast<size_t>(pos);
        const double f = pos - static_cast<double>(i);
        // As a voice reads it: linearly, or through the parabola over three words where the
        // sample asks for that (three words follow its last played one, so i + 2 is in reach).
        const double s0 = s.words[i], s1 = s.words[i + 1];
        double d = s1 - s0;
        if (s.threePoint) d += ((s.words[i + 2] + s0) * 0.5 - s1) * (f - 1.0);
        out[t] = static_cast<float>((s0 + d * f) / 32768.0);
        pos += step;
        if (pos >= s.end)
        {
            if (!s.loops) break;
            pos += static_cast<double>(s.loopStart) - s.end;
        }
    }
    return out;
}

SampleData sampleFromSoundFont(const SampleRecipe& recipe, const SoundFont& sf)
{
    const auto& p = recipe.params;
    // A sample number as given, or the count (none) where it is missing or negative.
    const auto sampleNumber = [&](const char* key)
    {
        const double n = p.num(key, -1);
        return n >= 0 && n < static_cast<double>(sf.samples.size()) ? static_cast<size_t>(n)
                                                                    : sf.samples.size();
    };
    const size_t index = sampleNumber("smp");
    if (index >= sf.samples.size()) throw std::runtime_error("no such SoundFont sample");
    const Sf2Sample& s = sf.samples[index];
    const double srcRate = s.rate;
    // The sample's words with the zone's offsets applied.
    auto wordsOf = [&](const Sf2Sample& from, long& first)
    {
        first = std::clamp<long>(static_cast<long>(from.start) + static_cast<long>(p.num("s0", 0)), 0,
                                 static_cast<long>(from.end));
        const long last = std::clamp<long>(static_cast<long>(from.end) + static_cast<long>(p.num("s1", 0)),
                                           first, static_cast<long>(from.end));
        std::vector<float> words(static_cast<size_t>(last - first));
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = sf.data[static_cast<size_t>(first) + i] / 32768.0f;
        return words;
    };
    long first = 0;
    std::vector<float> x = wordsOf(s, first);
    if (x.size() < 64) throw std::runtime_error("SoundFont sample \"" + s.name + "\" is too short");
    // A drum's other channel is mixed in: the wave memory holds one channel a sample.
    const bool drum = p.num("drum", 0) != 0;
    if (const size_t other = sampleNumber("mix"); drum && other < sf.samples.size())
    {
        long otherFirst = 0;
        const std::vector<float> y = wordsOf(sf.samples[other], otherFirst);
        if (sf.samples[other].rate != s.rate)
            throw std::runtime_error("the channels of \"" + s.name + "\" differ in rate");
        x.resize(std::max(x.size(), y.size()), 0.0f);
        for (size_t i = 0; i < x.size(); ++i) x[i] = 0.5f * (x[i] + (i < y.size() ? y[i] : 0.0f));
    }
    // No DC.
    {
        double y = 0, prevIn = 0;
        const double a = 1.0 - 2.0 * kPi * 8.0 / srcRate;
        for (auto& v : x)
        {
            y = v - prevIn + a * y;
            prevIn = v;
            v = static_cast<float>(y);
        }
    }
    bool loops = !drum && p.num("loop", 0) != 0;
    long loopStart = static_cast<long>(s.loopStart) + static_cast<long>(p.num("l0", 0)) - first;
    long loopEnd = static_cast<long>(s.loopEnd) + static_cast<long>(p.num("l1", 0)) - first;
    // A copy for keys well over the root may be made shorter than the line asks (span).
    const auto cap = static_cast<long>(p.num("span", p.num("length", 2.0)) * srcRate);
    const double f0 = keyHz(recipe.rootKey - p.num("cents", 0) / 100.0);
    if (loops && (loopStart < 0 || loopEnd > static_cast<long>(x.size()) || loopEnd - loopStart < 8))
        loops = false, loopStart = 0, loopEnd = 0;
    const bool ownLoop = loops && loopEnd > cap;
    if (!loops && static_cast<long>(x.size()) > cap)
    {
        // A one-shot longer than the length fades out at its end (a drum over its last
        // fifth, so a cymbal dies away rather than stops).
        x.resize(static_cast<size_t>(cap));
        const size_t fade = std::min(x.size(), drum ? x.size() / 5 : static_cast<size_t>(0.05 * srcRate));
        for (size_t k = 0; k < fade; ++k)
            x[x.size() - 1 - k] *=
                static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(k) / fade));
    }
    // The zone's volume decay, laid in up to where the loop holds.
    const double fall = p.num("fall", 0);
    long holdFrom = static_cast<long>(x.size());
    long loopLength = 0;
    if (ownLoop)
    {
        // A loop of whole periods near a fifth of a second, ending at the length.
        const double period = srcRate / f0;
        loopLength =
            static_cast<long>(std::lround(std::max(1.0, std::round(0.2 * srcRate / period)) * period));
        loopLength = std::min(loopLength, cap / 3);
        loopEnd = cap;
        loopStart = loopEnd - loopLength;
        holdFrom = loopStart - loopLength;
    }
    else if (loops)
    {
        loopLength = loopEnd - loopStart;
        holdFrom = loopStart;
    }
    if (fall > 0)
        for (long t = 0; t < static_cast<long>(x.size()); ++t)
            x[static_cast<size_t>(t)] *= static_cast<float>(
                std::pow(10.0, -fall * static_cast<double>(std::min(t, holdFrom)) / srcRate / 20.0));
    if (drum)
    {
        trimTail(x, srcRate);
        // The stroke starts at once: a recording's lead-in below 40 dB under its peak goes,
        // but for half a millisecond faded in.
        float peak = 0;
        for (float v : x) peak = std::max(peak, std::fabs(v));
        const auto audible = static_cast<size_t>(
            std::find_if(x.begin(), x.end(), [&](float v) { return std::fabs(v) >= 0.01f * peak; }) -
            x.begin());
        const auto lead = static_cast<size_t>(0.0005 * srcRate);
        const size_t from = audible > lead ? audible - lead : 0;
        x.erase(x.begin(), x.begin() + static_cast<long>(from));
        for (size_t t = 0; t < lead && t < x.size() && from > 0; ++t)
            x[t] *= static_cast<float>(t) / static_cast<float>(lead);
    }
    if (ownLoop)
    {
        // Cross-fade the loop's body with what precedes it, so its end leads into its start.
        for (long t = loopStart; t < loopEnd; ++t)
        {
            const double g = (static_cast<double>(t - loopStart) + 0.5) / static_cast<double>(loopLength);
            const auto i = static_cast<size_t>(t);
            x[i] = static_cast<float>(x[i] * std::cos(0.5 * kPi * g) +
                                      x[i - static_cast<size_t>(loopLength)] * std::sin(0.5 * kPi * g));
        }
    }
    if (loops)
        x.resize(static_cast<size_t>(loopEnd));
    else
    {
        // A one-shot ends at silence.
        const size_t fade = std::min(x.size(), static_cast<size_t>(0.005 * srcRate));
        for (size_t k = 0; k < fade; ++k)
            x[x.size() - 1 - k] *= static_cast<float>(static_cast<double>(k) / static_cast<double>(fade));
    }

    // Resample: the rate the zone is made at, band-limited for its top key.
    const double dstRate = recipe.rate;
    double ratio = dstRate / srcRate;
    long outLoop = 0;
    const double actualRate = 48000.0 * std::pow(2.0, ratePitchForRate(dstRate) / 1536.0);
    // A drum plays from its header alone, with no fine tune: its pitch, the kit's shift
    // included, lies in the resampling.
    const double speed = drum ? std::pow(2.0, p.num("shift", 0) / 1200.0) : 1.0;
    if (drum) ratio = actualRate / (srcRate * speed);
    if (loops)
    {
        // A whole number of words in the loop; the fine tune takes up the difference.
        outLoop = std::max<long>(8, std::lround(static_cast<double>(loopLength) * ratio));
        ratio = static_cast<double>(outLoop) / static_cast<double>(loopLength);
    }
    const double cents = drum ? 0.0 : p.num("cents", 0) + 1200.0 * std::log2(actualRate / (srcRate * ratio));
    const int coarseFine = static_cast<int>(std::lround(cents));
    const double semis = (recipe.topKey - recipe.rootKey) + coarseFine / 100.0;
    // Source frequencies (a drum's resampling ratio holds its pitch shift).
    const double stopHz = std::min({drum ? 0.45 * srcRate * ratio : 0.45 * dstRate, 0.45 * srcRate,
                                    kBandLimitHz / std::pow(2.0, std::max(0.0, semis) / 12.0) / speed});
    const double passHz = stopHz - std::max(bandEdgeWidth(recipe.topKey) * stopHz, 400.0);
    const Resampler rs(srcRate, std::max(50.0, passHz), stopHz);
    const int h = rs.halfWidth();

    std::vector<float> padded(static_cast<size_t>(h), 0.0f);
    padded.insert(padded.end(), x.begin(), x.end());
    size_t outCount = 0, best = 0;
    const size_t window = 256;
    if (loops)
    {
        constexpr size_t settle = 160;
        const auto from =
            static_cast<size_t>(std::ceil(static_cast<double>(loopStart + h + 1) * ratio)) + settle;
        outCount = from + window + static_cast<size_t>(outLoop) + 4;
        // The loop repeats past its end for as far as the filter reads.
        const size_t need = static_cast<size_t>(static_cast<double>(outCount) / ratio) + 2 * h + 8;
        while (padded.size() < need + static_cast<size_t>(h))
            for (long t = loopStart; t < loopEnd; ++t) padded.push_back(x[static_cast<size_t>(t)]);
        best = from;
    }
    else
    {
        outCount =
            static_cast<size_t>(std::ceil(static_cast<double>(x.size()) * ratio)) + static_cast<size_t>(h);
        // Silence past the end for as far as the filter reads.
        padded.resize(static_cast<size_t>(static_cast<double>(outCount) / ratio) +
                          3 * static_cast<size_t>(h) + 8,
                      0.0f);
    }
    // Whole groups of positions: the few made past the last are dropped, and what they read
    // past the padding is silence.
    std::vector<float> y((outCount + Resampler::kSide - 1) / Resampler::kSide * Resampler::kSide);
    padded.resize(std::max(padded.size(), static_cast<size_t>(static_cast<double>(y.size()) / ratio) +
                                              3 * static_cast<size_t>(h) + 8),
                  0.0f);
    for (size_t t = 0; t < y.size(); t += Resampler::kSide)
    {
        double u[Resampler::kSide];
        for (int j = 0; j < Resampler::kSide; ++j)
            u[j] = static_cast<double>(t + static_cast<size_t>(j)) / ratio;
        rs.at(padded, u, y.data() + t);
    }
    y.resize(outCount);
    double shelfDb = 0;
    if (const double bright = p.num("match", 0); bright != 0 || p.has("filter"))
    {
        // Past `settle` words into the periodic part the shelf's own memory has died away,
        // so the filtered loop joins as the unfiltered one does.
        // The shelf turns above the second harmonic, so it shapes low notes as well.
        const double pivot = std::clamp(1.5 * keyHz(recipe.rootKey), 60.0, 4000.0);
        shelfDb = p.has("filter")
                      ? p.num("filter", 0)
                      : std::clamp(shelfGainFor(y, dstRate, pivot, bright), -kMostShelfDb, kMostShelfDb);
        MatchShelf f(shelfDb, pivot, dstRate);
        for (auto& v : y) v = static_cast<float>(f(v));
    }

    // A recording cut from a longer one may begin at full swing: a tone rises out of silence
    // over the half millisecond its first words last at the zone's top key, so a note does not
    // tick (a drum keeps its stroke).
    if (!drum)
        fadeIn(y, std::min(y.size() / 4, static_cast<size_t>(0.0005 * dstRate * std::pow(2.0, semis / 12))));

    int fine = coarseFine;
    if (p.num("tuned", 0) != 0)
    {
        // Tuned by ear: the strongest component near the root key in the last half second.
        const size_t n = std::min(y.size(), static_cast<size_t>(0.5 * dstRate));
        const double expected =
            keyHz(recipe.rootKey) * std::pow(2.0, -coarseFine / 1200.0) * dstRate / actualRate;
        std::vector<double> candidates;
        for (double f = expected * 0.985; f <= expected * 1.015; f += expected * 0.0001)
            candidates.push_back(f);
        // Four frequencies' filters run side by side over the samples (the last group's
        // missing ones on a copy of its last).
        double strongest = expected, bestPower = -1;
        for (size_t from = 0; from < candidates.size(); from += 4)
        {
            const size_t count = std::min<size_t>(4, candidates.size() - from);
            double c[4];
            for (size_t j = 0; j < 4; ++j)
                c[j] = 2 * std::cos(2 * kPi * candidates[from + std::min(j, count - 1)] / dstRate);
            const double c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
            double s10 = 0, s11 = 0, s12 = 0, s13 = 0, s20 = 0, s21 = 0, s22 = 0, s23 = 0;
            for (size_t t = y.size() - n; t < y.size(); ++t)
            {
                const double v = y[t];
                const double s00 = v + c0 * s10 - s20, s01 = v + c1 * s11 - s21, s02 = v + c2 * s12 - s22,
                             s03 = v + c3 * s13 - s23;
                s20 = s10, s21 = s11, s22 = s12, s23 = s13;
                s10 = s00, s11 = s01, s12 = s02, s13 = s03;
            }
            const double s1[4] = {s10, s11, s12, s13}, s2[4] = {s20, s21, s22, s23};
            for (size_t j = 0; j < count; ++j)
            {
                const double power = s1[j] * s1[j] + s2[j] * s2[j] - c[j] * s1[j] * s2[j];
                if (power > bestPower) bestPower = power, strongest = candidates[from + j];
            }
        }
        fine = static_cast<int>(std::lround(coarseFine + 1200.0 * std::log2(expected / strongest)));
    }
    double peak = 0;
    for (float v : y) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    if (!(peak > 0)) throw SilentSample("silent sample: " + recipe.identity());
    const double gain = std::pow(10.0, kTargetPeakDb / 20.0) * 32767.0 / peak;
    std::vector<int16_t> q(y.size());
    for (size_t t = 0; t < y.size(); ++t)
        q[t] = static_cast<int16_t>(std::clamp<long>(std::lround(y[t] * gain), -32767, 32767));

    SampleData out;
    out.rate = dstRate;
    out.fineTune = fine;
    out.matchFilter = shelfDb;
    out.madePeak = peak;
    constexpr uint32_t lead = 2;
    out.words.assign(lead, 0);
    if (loops)
    {
        // The loop begins where the step into it is smallest, so its seam is no larger
        // than a step inside it.
        const size_t from = best;
        long bestStep = 1L << 30;
        for (size_t t = from; t < from + std::min<size_t>(window, static_cast<size_t>(outLoop) - 1); ++t)
        {
            const long step = std::labs(static_cast<long>(q[t]) - static_cast<long>(q[t - 1]));
            if (step < bestStep) bestStep = step, best = t;
        }
        const size_t L = static_cast<size_t>(outLoop);
        out.words.insert(out.words.end(), q.begin(), q.begin() + static_cast<long>(best + L));
        for (size_t k = 0; k < 3; ++k) out.words.push_back(q[best + k]);
        out.start = lead;
        out.loopStart = lead + static_cast<uint32_t>(best);
        out.end = out.loopStart + static_cast<uint32_t>(L);
        out.loops = true;
    }
    else
    {
        // Trailing silence is dropped; the last words fade to zero.
        size_t n = q.size();
        while (n > 1 && q[n - 1] == 0) --n;
        out.words.insert(out.words.end(), q.begin(), q.begin() + static_cast<long>(n));
        out.words.insert(out.words.end(), 3, 0);
        out.start = lead;
        out.end = lead + static_cast<uint32_t>(n);
        out.loopStart = out.start;
        out.loops = false;
    }
    out.reverseStart = out.end - 1;
    out.reverseEnd = out.start;
    // A drum's alternate start skips 3 ms of its stroke (a click is hardly longer), a tone's 10 ms.
    out.alternateStart =
        std::min(out.start + static_cast<uint32_t>((drum ? 0.003 : 0.01) * dstRate), out.end - 1);
    return out;
}

} // namespace zorv::vortan::content
