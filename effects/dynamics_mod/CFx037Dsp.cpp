/*
 * Sets up a pitch shifter for small detunings, with delay, feedback and damping, on top of
 * CPitchShiftDsp. Its own part is to translate parameters: updateIncrement turns cents plus the
 * value of route 0 into a signed read increment through an interpolated table, and updateWindows
 * scales the window length with the sample rate. The remaining parameters are converted and handed
 * to the base class setters.
 */
#include "effects/dynamics_mod/CFx037Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

// clang-format off
const int32_t kDetuneIncrements[41] = {
    1787, 1704, 1618, 1535, 1447, 1359, 1274, 1185, 1099, 1010, 919, 832, 740, 652, 559, 466, 376, 282, 191, 95,
    0, -92, -189, -283, -381, -480, -575, -675, -771, -872, -974, -1072, -1175, -1274, -1378, -1482, -1583,
    -1689, -1791, -1898, -2002,
};
// clang-format on

namespace
{

constexpr FxParamRange kRanges[] = {
    {-100.0f, 100.0f, 20.0f},  // 32 "Pitch Shift [cent]"
    {0.0f, 190.0f, 0.0f},      // 33 "Delay Time [msec]"
    {-100.0f, 100.0f, 0.0f},   // 34 "Feedback"
    {0.0f, 100.0f, 100.0f},    // 35 "High Damp [%]"
    {-100.0f, 100.0f, 100.0f}, // 36 "Input Level Dmod [%]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});
constexpr uint32_t kInputLength = 16384;

} // namespace

CFx037Dsp::CFx037Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CPitchShiftDsp(slotDelayMemory, wetOnly_, queueCapacity, kInputLength)
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
}

float CFx037Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx037Dsp::updateWindows(std::size_t sampleOffset)
{
    // Keeps the window at about 43 ms: 2048 samples at 48 kHz, 4096 at 96 kHz.
    const int32_t window = static_cast<int32_t>(std::trunc(2048.0f * sampleRate / 48000.0f));
    for (int32_t& w : work->window) pushParamWriteInt(sampleOffset, &w, window);
}

void CFx037Dsp::updateIncrement(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(0), -100.0f, 100.0f);
    // The parameter is rounded and the route part truncated to whole cents. The clamp matches the
    // span of the table, whose 41 entries lie 10 cents apart from -200 to 200.
    const int c = std::clamp(static_cast<int>(std::lround(shiftCents)) +
                                 static_cast<int>(std::trunc(getRouteModValue(0) * a)),
                             -200, 200);
    const int l = c + 200, o = l / 10, m = l - 10 * o;
    // Interpolates between two entries: 25 cents gives o = 22 and m = 5, so (5 x -283 + 5 x -189)
    // / 40 = -59. At 200 cents o is 40 and m is 0, and the test on m avoids reading past the last
    // entry.
    const int r = ((m > 0 ? m * kDetuneIncrements[o + 1] : 0) + (10 - m) * kDetuneIncrements[o]) / 40;
    // A floating ratio of the rates, so that the shift does not vanish above 48 kHz.
    const float increment = static_cast<float>(r) * (48000.0f / sampleRate) * 512.0f;
    pushParamWriteInt(sampleOffset, &work->increment, static_cast<int32_t>(increment));
    // r is 0 only at exactly 0 cents, since even one cent up gives -92 / 40 = -2, so the flag
    // marks an unshifted setting.
    pushAuxTarget(sampleOffset, 1, r == 0 ? 1.0f : 0.0f);
}

float CFx037Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case 32:
        shiftCents = v;
        // The route value is reset before updateIncrement reads it, so the new shift starts from
        // the parameter alone.
        resetRouteValue(0);
        updateIncrement(sampleOffset);
        break;
    case 33:
        setDelayValue(kParams.nativeInt(index, x), sampleOffset);
        break;
    case 34:
        setFeedback(v * 0.01f, true, sampleOffset);
        break;
    case 35:
        setHighDamp(v, sampleOffset);
        break;
    default:
        setInputLevelFactor(v * 0.01f, sampleOffset);
        break;
    }
    return x;
}

} // namespace zorv::vortan::effect
