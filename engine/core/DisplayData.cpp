/*
 * Produces the numbers behind the filter graph, the LFO outline and the level meters. The curves
 * keep no state: computeFilterResponse has responseDb evaluate a transfer function at each
 * frequency and scales the result to the graph, and lfoWaveformPoints reads a finished
 * LfoWaveTable. The meters are two halves joined by relaxed atomics: measure calls overwrite a
 * peak for each chunk, get calls load it and pass it through a MeterBallistics, which keeps state
 * between reads. Each chunk needs a measuring or a silent call, or the previous peak stays on
 * show.
 */
#include "engine/core/DisplayData.h"

#include "engine/core/LfoWaveTable.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace zorv::vortan
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Gain in dB at one frequency, given zInv = e^(-jw). Each kind sets a numerator and a denominator,
// and only the ratio of their magnitudes is used; an unknown kind gives 0 dB.
double responseDb(int kind, double p, double q, double e, double f, std::complex<double> zInv)
{
    using C = std::complex<double>;
    C n(1.0), d(1.0);
    switch (kind)
    {
    case 0:
    {
        // The denominator is (1 - p zInv)^4 (1 - q zInv) multiplied out, plus the feedback e f
        // zInv (zInv - q): four equal poles in a loop through a one-sample delay and a first-order
        // all-pass. At 0 Hz the gain is 1 / (1 + e), about -13.8 dB for e = 3.9.
        const double k = 4 * p + q + f * q * e;
        const double j = 4 * q * p + 6 * p * p + f * e;
        const double m = 6 * q * p * p + 4 * p * p * p;
        const double o = 4 * q * p * p * p + p * p * p * p;
        const double pp = q * p * p * p * p;
        const C z2 = zInv * zInv, z3 = z2 * zInv, z4 = z3 * zInv, z5 = z4 * zInv;
        n = f * (1.0 - q * zInv);
        d = 1.0 - k * zInv + j * z2 - m * z3 + o * z4 - pp * z5;
        break;
    }
    case 1:
        n = (1 - p) * (1 - p);
        d = (1.0 - p * zInv) * (1.0 - p * zInv);
        break;
    case 2:
        // The factor (1 + p)^2 / 4 makes the gain 1 at half the sample rate, where zInv is -1.
        n = (1 + p) * (1 + p) * (1.0 - zInv) * (1.0 - zInv);
        d = 4.0 * (1.0 - p * zInv) * (1.0 - p * zInv);
        break;
    default:
        return 0.0;
    }
    const double magnitude = std::abs(n) / std::max(std::abs(d), 1e-300);
    return 20.0 * std::log10(std::max(magnitude, 1e-300));
}
} // namespace

std::vector<GraphPoint> computeFilterResponse(int kind, int cutoff, int resonance)
{
    const FilterResponseCoefficients& c = kFilterResponseTable[std::clamp(cutoff, 0, 99)];
    const double p = c.p, q = c.q;
    // Feedback runs from 0 to 3.9, just short of the 4 at which an ideal four-pole loop
    // oscillates.
    const double e = std::clamp(resonance, 0, 99) * 3.9 / 99.0;
    const double f = std::pow(1.0 - p, 4.0);

    std::vector<GraphPoint> points;
    points.reserve(256);
    bool firstCounted = true;
    for (int i = 0; i < 1550; ++i)
    {
        // 120 steps an octave with 440 Hz at i = 775, so the sweep starts near 5 Hz and stops at i
        // = 1468, the first step above 24000 Hz.
        const double hz = 440.0 * std::pow(2.0, (i - 775) / 120.0);
        if (hz > 24000.0) break;
        const double w = 2.0 * kPi * hz / 48000.0;
        const std::complex<double> zInv = std::polar(1.0, -w);
        const double db = responseDb(kind, p, q, e, f, zInv);
        const float x = static_cast<float>(44.51612854 * (std::log10(hz) - 1.0) + 1.0);
        const float y = static_cast<float>(40.0 - (1.6 * db + 0.5));
        // Added whatever its level. At 5 Hz x is about -12.4, so the point lies left of the graph
        // and the line enters from its edge.
        if (i == 0) points.push_back({(x + 4.0f) / 155.0f, y / 79.0f});
        if (db < -90.0) continue;
        if (firstCounted)
        {
            firstCounted = false;
            if (y > 2.0f && y < 79.0f && x >= 30.0f && x < 205.0f) points.push_back({x / 155.0f, y / 79.0f});
        }
        else if (y > 2.0f && y < 80.0f && x > 2.0f && x < 154.0f)
        {
            // Points off the graph are left out, not clamped, so only levels from about -25 to +23
            // dB appear.
            points.push_back({x / 155.0f, y / 79.0f});
        }
    }
    return points;
}

std::vector<GraphPoint> lfoWaveformPoints(const LfoWaveTable& table, int shape)
{
    constexpr float kFullScale = 32767.0f;
    std::vector<GraphPoint> points;
    int first = -1;
    // Start of the 256-point window, or -1 for the whole row. The last points read, 683 + 255 =
    // 938 and 306 + 255 = 561, stay inside the row, and x is stretched by four to fill the same
    // width.
    if (shape == 16)
        first = 683;
    else if (shape == 17 || shape == 19 || shape == 20)
        first = 306;
    if (first >= 0)
    {
        points.reserve(256);
        for (int k = 0; k < 256; ++k)
            points.push_back(
                {4.0f * static_cast<float>(k) / 1023.0f,
                 (1.0f - static_cast<float>(table.point(shape, first + k)) / kFullScale) * 0.5f});
        return points;
    }
    points.reserve(LfoWaveTable::kPoints);
    for (int k = 0; k < LfoWaveTable::kPoints; ++k)
        points.push_back({static_cast<float>(k) / 1023.0f,
                          (1.0f - static_cast<float>(table.point(shape, k)) / kFullScale) * 0.5f});
    return points;
}

int MeterBallistics::read(float peak, float updatesPerSecond)
{
    // A NaN or infinite peak counts as silence, and the floor of 0.001 (-60 dB) keeps the
    // logarithm finite.
    const float limited = std::clamp(std::isfinite(peak) ? peak : 0.0f, 0.001f, 2.0f);
    const float level = std::clamp(20.0f * std::log10(limited), -60.0f, 6.0f);
    const float ups = updatesPerSecond > 0.0f ? updatesPerSecond : 1.0f;
    const float fallen = std::clamp(previousLevel_ - 120.0f / ups, -60.0f, 6.0f);
    previousLevel_ = level;
    // Maps -60..+6 dB to 0..255; 0 dB reads 231.
    return static_cast<int>((std::max(fallen, level) + 60.0f) / 66.0f * 255.0f);
}

void LevelMeters::reset()
{
    for (auto& p : outputPeaks_) p.store(0.0f, std::memory_order_relaxed);
    for (auto& timbre : timbrePeaks_)
        for (auto& p : timbre) p.store(0.0f, std::memory_order_relaxed);
    for (auto& r : outputReadings_) r.reset();
    for (auto& timbre : timbreReadings_)
        for (auto& r : timbre) r.reset();
}

void LevelMeters::measureOutput(const float* const* output, int frames)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        float peak = 0.0f;
        // With this argument order a NaN sample compares false and leaves the peak as it was.
        for (int i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(output[ch][i]));
        outputPeaks_[static_cast<size_t>(ch)].store(peak, std::memory_order_relaxed);
    }
}

void LevelMeters::measureTimbre(int timbre, const float* const* timbreBuses, bool drumRouting, int frames)
{
    if (timbre < 0 || timbre >= kTimbres) return;
    const int firstPair = drumRouting ? 2 : 0;
    const int lastPair = drumRouting ? 7 : 1;
    for (int ch = 0; ch < 2; ++ch)
    {
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i)
        {
            float sum = 0.0f;
            // Samples are added with their signs before the peak is taken, so pairs in opposite
            // phase cancel as they would in a mix.
            for (int p = firstPair; p <= lastPair; ++p) sum += timbreBuses[2 * p + ch][i];
            peak = std::max(peak, std::fabs(sum));
        }
        timbrePeaks_[static_cast<size_t>(timbre)][static_cast<size_t>(ch)].store(peak,
                                                                                 std::memory_order_relaxed);
    }
}

void LevelMeters::measureSilentOutput()
{
    for (auto& peak : outputPeaks_) peak.store(0.0f, std::memory_order_relaxed);
}

void LevelMeters::measureSilentTimbre(int timbre)
{
    if (timbre < 0 || timbre >= kTimbres) return;
    for (auto& peak : timbrePeaks_[static_cast<size_t>(timbre)]) peak.store(0.0f, std::memory_order_relaxed);
}

int LevelMeters::getOutputMeterLevel(int channel, float updatesPerSecond)
{
    const size_t ch = static_cast<size_t>(channel & 1);
    return outputReadings_[ch].read(outputPeaks_[ch].load(std::memory_order_relaxed), updatesPerSecond);
}

int LevelMeters::getTimbreMeterLevel(int timbre, int channel, float updatesPerSecond)
{
    if (timbre < 0 || timbre >= kTimbres) return 0;
    const size_t t = static_cast<size_t>(timbre), ch = static_cast<size_t>(channel & 1);
    return timbreReadings_[t][ch].read(timbrePeaks_[t][ch].load(std::memory_order_relaxed), updatesPerSecond);
}

} // namespace zorv::vortan
