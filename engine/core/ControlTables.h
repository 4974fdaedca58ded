#pragma once

// Read-only tables of the voice controls: envelope rates, level and pan curves, pitch
// ratios, scales, LFO shapes and filter coefficients. Every table is read through the
// bounded lookups below, which hold the index inside the table.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zorv::vortan::tables
{

// Envelopes and amplifier (ControlTablesData.cpp) --------------------------------------
extern const uint16_t kTimeToRate[100];
extern const uint16_t kExponentialModulation[256];
extern const uint16_t kFirstRampSpeed[64];
extern const uint16_t kVelocityGain[256];
extern const int16_t kPortamentoRate[128];
extern const uint16_t kPanLawLeft[128];
extern const uint16_t kPanLawRight[128];

// Filters (ControlTablesData.cpp) ------------------------------------------------------
extern const uint16_t kResonanceLimit[33];
extern const uint16_t kInputGainByResonance[33];
extern const uint16_t kCutoffCoefficient[513];

// Scales in cents (ControlTablesData.cpp) ----------------------------------------------
extern const int8_t kPureMajorDegree[12];
extern const int8_t kPureMajorKey[12];
extern const int8_t kPureMinorDegree[12];
extern const int8_t kPureMinorKey[12];
extern const int8_t kArabic[12];
extern const int8_t kPythagoras[12];
extern const int8_t kWerkmeister[12];
extern const int8_t kKirnberger[12];
extern const int8_t kSlendro[12];
extern const int8_t kPelog[12];

// Shaped and computed tables (ControlTablesShaped.cpp, tools/voice_tables) ------------
extern const uint8_t kVelocityCurves[8][128];   // curves 1..8
extern const uint8_t kAfterTouchCurves[8][128]; // curves 1..8
extern const uint16_t kFallingRate[100][8];
extern const uint32_t kPitchRatio[224];
extern const uint16_t kFinePitch[256];
extern const int16_t kIntensityCurve[256]; // index x + 128, x in -128..127
extern const int8_t kStretchTuning[140];   // index note + 12
extern const uint16_t kLfoFrequency[100];
extern const uint16_t kLfoFade[100];
extern const uint16_t kSineQuarter[64];
extern const int16_t kExponentialLfo[128];
extern const uint16_t kGuitarLfo[256];
extern const uint16_t kPanPosition[128];

/** Tempo-synchronised LFO base lengths in arpeggiator ticks, by "Sync Base Note". */
inline constexpr int kSyncBaseTicks[8] = {48, 64, 96, 128, 192, 256, 384, 768};

/** Key-zone slope widths in semitones, by slope code. */
inline constexpr int kKeySlopeWidth[16] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 18, 24, 30, 36, 48, 60, 72};

// Bounded lookups --------------------------------------------------------------------------

template <typename T, size_t N> constexpr T at(const T (&table)[N], int64_t index) noexcept
{
    return table[static_cast<size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(N) - 1))];
}

/** Velocity curve 1..8 at 0..127 (a curve number outside 1..8 reads curve 4, the identity). */
constexpr int velocityCurve(int curve, int value) noexcept
{
    if (curve < 1 || curve > 8) curve = 4;
    return at(kVelocityCurves[curve - 1], value);
}

constexpr int afterTouchCurve(int curve, int value) noexcept
{
    if (curve < 1 || curve > 8) curve = 3;
    return at(kAfterTouchCurves[curve - 1], value);
}

/** The intensity curve f(x), x held to -128..127. */
constexpr int intensity(int x) noexcept
{
    return at(kIntensityCurve, static_cast<int64_t>(x) + 128);
}

/** Interpolates a 33-point table (points 1024 apart) at position 0..32767 and beyond. */
constexpr int interpolate33(const uint16_t (&table)[33], int position) noexcept
{
    const int p = std::clamp(position, 0, 32 * 1024);
    const int i = std::min(p >> 10, 31);
    const int f = p - (i << 10);
    return table[i] + (((table[i + 1] - table[i]) * f) >> 10);
}

/** Start delay in 96-sample steps for a "Delay Start" value 0..96; -1 for KEY OFF (97 and above). */
constexpr int delayStartSteps(int value) noexcept
{
    if (value < 0) value = 0;
    if (value <= 25) return value;
    if (value <= 40) return 5 * value - 100;
    if (value <= 56) return 25 * (value - 36);
    if (value <= 96) return 50 * (value - 46);
    return -1;
}

constexpr int keySlopeFactor(int code) noexcept
{
    return 65536 / (kKeySlopeWidth[code & 15] + 1);
}

constexpr int velocitySlopeWidth(int code) noexcept
{
    return 8 * (code & 15);
}

constexpr int velocitySlopeFactor(int code) noexcept
{
    return (code & 15) == 0 ? 65536 : 65536 / (8 * (code & 15));
}

} // namespace zorv::vortan::tables
