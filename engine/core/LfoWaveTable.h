#pragma once

// A precomputed picture of every LFO waveform for the waveform display: 1,024 points of each
// of the 21 "Waveform" shapes, made with the voice LFOs' shape rules. The random shapes come
// from the table's own generator with a fixed seed, so the picture is the same every time.

#include <cstdint>

namespace zorv::vortan
{

class LfoWaveTable
{
public:
    static constexpr int kWaveCount = 21;
    static constexpr int kPoints = 1024;
    static constexpr int kFirstRandomWave = 15;
    static constexpr int32_t kRandomSeed = 0x78373130;
    /** Phase step per point of the random rows (the LFO frequency 384 per update). */
    static constexpr int kRandomRowStep = 384;

    /** Fills every row. */
    LfoWaveTable() noexcept;

    /** Point `index` (0..1,023) of row `waveform` (0..20); 0 outside. */
    int32_t point(int waveform, int index) const noexcept;

    /** The 1,024 points of a row; nullptr for a waveform outside 0..20. */
    const int32_t* row(int waveform) const noexcept;

    /** One value (-0x7FFF..0x7FFF, with the shapes' own extremes 32768 and -32768) of a waveform
        at a 16-bit phase. The periodic shapes 0..14 read `phase`; the random shapes 15..20 read
        and update the evaluation state, whose phase the row builder advances. Above 20: 0. */
    int evaluate(int waveform, int phase) noexcept;

    /** The shared sine at step 0..255 (256 steps a cycle) from the 64-entry quarter table. */
    static int sineLookup(int step) noexcept;

    /** The exponential table at phase / 512, interpolated toward the next entry by
        (phase mod 512) / 512; the last segment (phase above 65023) is not interpolated. */
    int exponentialSawUp(int phase) const noexcept;

private:
    void clearState() noexcept;
    /** Moves the evaluation state of a random row one point on. */
    void advance(int waveform) noexcept;
    /** One draw of the generator: (seed * 195) >> 8 as a signed 16-bit value, seed *= 625. */
    int draw() noexcept;
    /** The step magnitude of the random shapes: draw / 4 & 0x3FFF, at least 1. */
    int drawStep() noexcept;
    int periodicValue(int waveform, int x) const noexcept;

    int32_t points_[kWaveCount][kPoints];

    int32_t vectorCountdownStep_ = 35;
    int32_t top_ = 0x7FFF;
    int32_t bottom_ = -0x7FFF;
    int32_t exponentialSize_ = 128;

    int16_t exponential_[128];

    uint16_t phase_ = 0;
    int16_t randomValue_ = 0;
    int16_t randomStep_ = 0;
    int32_t countdown_ = 0;
    uint8_t flags_ = 0; // bit 1: new cycle

    int32_t seed_ = kRandomSeed;
};

} // namespace zorv::vortan
