#pragma once

// Numbers the editor draws: level meters, filter response curves and LFO shapes.

#include <array>
#include <atomic>
#include <vector>

namespace zorv::vortan
{

/** One point of a graph: x rising to the right, y rising downwards, both normally 0..1. */
struct GraphPoint
{
    float x;
    float y;
};

/** Pole (p) and zero (q) coefficients of the response graph for one cutoff value. */
struct FilterResponseCoefficients
{
    float p;
    float q;
};
extern const FilterResponseCoefficients kFilterResponseTable[100];

enum class FilterGraphKind
{
    ResonantLowPass = 0,
    LowPass = 1,
    HighPass = 2,
};

/** The response of a filter kind (0 resonant low-pass, 1 low-pass, 2 high-pass, any
    other flat) at a cutoff and resonance of 0..99, as points of the 155 x 79 graph. */
std::vector<GraphPoint> computeFilterResponse(int kind, int cutoff, int resonance);

class LfoWaveTable;

/** The points of an LFO shape (0..20) for the waveform display: 256 points of the middle
    of the row for the shapes 16, 17, 19 and 20, all 1,024 for the others. */
std::vector<GraphPoint> lfoWaveformPoints(const LfoWaveTable& table, int shape);

/** A meter reading that falls at 120 dB per second: 0..255 for -60..+6 dB. */
class MeterBallistics
{
public:
    int read(float peak, float updatesPerSecond);
    void reset() { previousLevel_ = -60.0f; }

private:
    float previousLevel_ = -60.0f;
};

/** Peaks of the output pair and of each timbre's routed buses, measured once per
    rendered chunk on the audio thread and read as meter levels on the message thread. */
class LevelMeters
{
public:
    static constexpr int kTimbres = 8;

    LevelMeters() { reset(); }
    void reset();

    /** Peak of each output channel over the chunk. */
    void measureOutput(const float* const* output, int frames);
    /** Peak of the timbre's bus pairs 2..7 (drum-kit routing) or 0..1, summed per channel;
        `timbreBuses` are the timbre's 20 buses (pair p: left 2p, right 2p + 1). */
    void measureTimbre(int timbre, const float* const* timbreBuses, bool drumRouting, int frames);
    /** A chunk in which none of the timbre's buses sounded. */
    void measureSilentTimbre(int timbre);
    /** A chunk whose output was silence. */
    void measureSilentOutput();

    int getOutputMeterLevel(int channel, float updatesPerSecond);
    int getTimbreMeterLevel(int timbre, int channel, float updatesPerSecond);

    float getOutputPeak(int channel) const
    {
        return outputPeaks_[channel & 1].load(std::memory_order_relaxed);
    }

private:
    std::array<std::atomic<float>, 2> outputPeaks_{};
    std::array<std::array<std::atomic<float>, 2>, kTimbres> timbrePeaks_{};
    std::array<MeterBallistics, 2> outputReadings_{};
    std::array<std::array<MeterBallistics, 2>, kTimbres> timbreReadings_{};
};

} // namespace zorv::vortan
