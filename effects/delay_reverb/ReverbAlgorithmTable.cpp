/*
 * Builds the constant tables of the six reverb types at compile time and looks them up by type
 * number. Two layout builders turn compact integer rows into the 40-word format: both put loop
 * times in words 6 to 9, then fill words 10 to 39 in an order of their own. A reader must
 * therefore know which layout its table has, since the same word number means different things in
 * each.
 */
#include "effects/delay_reverb/ReverbAlgorithmTable.h"

namespace zorv::vortan::effect
{

namespace
{

// Converts a fixed-point integer to a float, with 32768 as 1.0. Larger values are allowed: -65316
// becomes about -1.993.
constexpr float q15(int n)
{
    return static_cast<float>(n) / 32768.0f;
}

/** Words 6..9: the comb loop times in seconds, (delay - 1) / 48000. */
constexpr void setLoopTimes(ReverbAlgorithmTable& t, const int (&combs)[4])
{
    // A comb of 5451 samples gives 5450 / 48000, about 0.1135 s.
    for (int i = 0; i < 4; ++i)
        t.floatWords[i] = static_cast<float>(static_cast<double>(combs[i] - 1) / 48000.0);
}

// Copies values to consecutive words. Word 6 is the first float, so firstWord 10 starts at
// floatWords[4].
constexpr void setWords(ReverbAlgorithmTable& t, int firstWord, const float* values, int count)
{
    for (int i = 0; i < count; ++i) t.floatWords[firstWord - 6 + i] = values[i];
}

struct LayoutA
{
    int allpass[4];
    int combs[4];
    int taps[8];
    int allpassGains[4];
    int section0[5];
    int section1[3];
};

// Fills words 10..13 with all-pass delays, 14..17 with comb delays, 18..25 with output taps,
// 26..29 with all-pass gains, 30..37 with the two equaliser sections and 38..39 with shelf
// corners. reverbDsp reads these by number, so both must change together.
constexpr ReverbAlgorithmTable makeLayoutA(const LayoutA& a)
{
    ReverbAlgorithmTable t{{16384, 16383, 4096, 4095, 8192, 8191}, {}};
    setLoopTimes(t, a.combs);
    float w[30] = {};
    for (int i = 0; i < 4; ++i) w[i] = static_cast<float>(a.allpass[i]);
    for (int i = 0; i < 4; ++i) w[4 + i] = static_cast<float>(a.combs[i]);
    for (int i = 0; i < 8; ++i) w[8 + i] = static_cast<float>(a.taps[i]);
    for (int i = 0; i < 4; ++i) w[16 + i] = q15(a.allpassGains[i]);
    for (int i = 0; i < 5; ++i) w[20 + i] = q15(a.section0[i]);
    for (int i = 0; i < 3; ++i) w[25 + i] = q15(a.section1[i]);
    w[28] = 500.0f;
    w[29] = 1500.0f;
    setWords(t, 10, w, 30);
    return t;
}

struct LayoutB
{
    int rings[6];
    int combs[4];
    int combTaps[4];
};

// Fills words 10..13 with gains, 14..17 with all-pass delays, 18..21 with comb delays, 22..25 with
// comb taps, 26..29 with further taps, 30..33 with all-pass gains and 34..39 with constants. Only
// the rings, combs and comb taps come from the row; the rest is common to both types.
constexpr ReverbAlgorithmTable makeLayoutB(const LayoutB& b)
{
    ReverbAlgorithmTable t{{b.rings[0], b.rings[1], b.rings[2], b.rings[3], b.rings[4], b.rings[5]}, {}};
    setLoopTimes(t, b.combs);
    const int erGains[4] = {24576, 32767, 12288, 18432};
    const int allpass[4] = {695, 431, 480, 672};
    const int erTaps[4] = {585, 768, 1936, 2048};
    const int allpassGains[4] = {-21298, -21298, -24575, -4915};
    float w[30] = {};
    for (int i = 0; i < 4; ++i) w[i] = q15(erGains[i]);
    for (int i = 0; i < 4; ++i) w[4 + i] = static_cast<float>(allpass[i]);
    for (int i = 0; i < 4; ++i) w[8 + i] = static_cast<float>(b.combs[i]);
    for (int i = 0; i < 4; ++i) w[12 + i] = static_cast<float>(b.combTaps[i]);
    for (int i = 0; i < 4; ++i) w[16 + i] = static_cast<float>(erTaps[i]);
    for (int i = 0; i < 4; ++i) w[20 + i] = q15(allpassGains[i]);
    const float constants[6] = {100.02f, 5.0f, 1.5f, 500.0f, 1500.0f, 0.0f};
    for (int i = 0; i < 6; ++i) w[24 + i] = constants[i];
    setWords(t, 10, w, 30);
    return t;
}

// clang-format off
constexpr ReverbAlgorithmTable kTables[6] = {
    makeLayoutA({{1247, 1631, 1104, 1824}, {5451, 5279, 4847, 4799},
                 {2730, 234, 954, 2634, 474, 3834, 1914, 2874},
                 {-22937, -20971, -22937, -22937}, {32852, -65316, 32470, 65316, -32554},
                 {25220, -11372, 18916}}), // 052 Hall
    makeLayoutA({{1395, 2603, 1850, 1135}, {7103, 6623, 5951, 5519},
                 {2778, 3594, 2634, 1674, 1914, 1434, 1194, 714},
                 {-18252, -16941, -17596, -17662}, {32768, 0, 0, 0, 0},
                 {18044, -1436, 16152}}), // 053 SmoothHall
    makeLayoutA({{1247, 1631, 1104, 1824}, {5451, 5279, 4847, 4799},
                 {2730, 234, 954, 2634, 474, 3834, 1914, 2874},
                 {-22937, -20971, -22937, -22937}, {32768, 0, 0, 0, 0},
                 {33024, -30976, 31280}}), // 054 Wet Plate
    makeLayoutA({{1247, 1727, 2784, 2880}, {7199, 6479, 6095, 5039},
                 {1914, 234, 474, 1194, 1434, 1194, 954, 2874},
                 {-22937, -20972, -24576, -25559}, {32874, -65316, 32448, 65316, -32554},
                 {32768, 0, 0}}), // 055 Dry Plate
    makeLayoutB({{16384, 16383, 4096, 4095, 8192, 8191}, {4319, 3455, 2927, 2015},
                 {767, 1405, 1064, 992}}), // 056 Room
    // 057's pre-delay ring holds 16384 samples, as 056's: "Pre Delay [msec]" reaches
    // 200 ms (9601 samples), more than 8192 would hold.
    makeLayoutB({{16384, 16383, 4096, 4095, 8192, 8191}, {3119, 2639, 2495, 2111},
                 {2, 234, 138, 992}}), // 057 BrightRoom
};
// clang-format on

} // namespace

// The range test precedes the subtraction because the type is unsigned: 51 - 52 would wrap to a
// huge index. Rows must stay in type order, as type 54 reads row 2.
const ReverbAlgorithmTable* reverbAlgorithmTableForType(uint64_t effectType)
{
    if (effectType < kFirstReverbType || effectType > kLastReverbType) return nullptr;
    return &kTables[effectType - kFirstReverbType];
}

} // namespace zorv::vortan::effect
