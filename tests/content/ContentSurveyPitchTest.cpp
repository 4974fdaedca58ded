// The survey's fundamental: the partial bands of a program are measured from the pitch its
// note really sounds at, found in the octave the rendered note shows. Synthetic notes: a
// harmonic tone one or two octaves below the pitch asked for, one at it with a strong second
// harmonic, a faint hum an octave below, and noise.

#include "tools/banks/ContentSurvey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zorv::vortan::survey
{
namespace
{

/** 0.5 s of a harmonic tone: partial n at amplitude gains[n - 1]. */
std::vector<float> tone(double f0, const std::vector<double>& gains)
{
    std::vector<float> x(static_cast<size_t>(0.5 * kRate));
    for (size_t i = 0; i < x.size(); ++i)
    {
        double y = 0;
        for (size_t n = 0; n < gains.size(); ++n)
            y += gains[n] * std::sin(2 * vortan_test::kPi * f0 * double(n + 1) * double(i) / kRate);
        x[i] = static_cast<float>(0.2 * y);
    }
    return x;
}

TEST(ContentSurveyPitch, FundamentalIsTheOctaveTheNoteSounds)
{
    const std::vector<double> bright = {1, 0.5, 0.33, 0.25, 0.2, 0.17, 0.14, 0.12};
    struct Case
    {
        const char* what;
        std::vector<float> x;
        double expected;
    };
    std::vector<float> hum = tone(kMiddleC, {1, 0.9, 0.5});
    const std::vector<float> low = tone(kMiddleC / 2, {0.005}); // -46 dB
    for (size_t i = 0; i < hum.size(); ++i) hum[i] += low[i];
    std::vector<float> noise(static_cast<size_t>(0.5 * kRate));
    uint32_t seed = 1;
    for (float& s : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<float>(double(seed >> 8) / double(1u << 24) - 0.5) * 0.4f;
    }
    const Case cases[] = {
        {"an octave below", tone(kMiddleC / 2, bright), kMiddleC / 2},
        {"two octaves below", tone(kMiddleC / 4, bright), kMiddleC / 4},
        {"at the pitch, strong second harmonic", tone(kMiddleC, {0.6, 1, 0.7, 0.5}), kMiddleC},
        {"at the pitch over a faint hum an octave below", hum, kMiddleC},
        {"noise", noise, kMiddleC},
    };
    for (const Case& c : cases) EXPECT_NEAR(measuredFundamental(c.x, kMiddleC), c.expected, 0.01) << c.what;
}

} // namespace
} // namespace zorv::vortan::survey
