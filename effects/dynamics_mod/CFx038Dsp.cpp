/*
 * Turns the pitch, fine and mode settings into a window length and a phase increment for the
 * inherited pitch shifter; no audio passes through this code. setOwnParam stores a setting and
 * then calls updateWindows or updateIncrement, which push the derived values into the shared work
 * block at the given sample offset. The increment is divided by a quarter of the window, so the
 * window has to be brought up to date first.
 */
#include "effects/dynamics_mod/CFx038Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace zorv::vortan::effect
{

namespace
{

std::array<int32_t, 49> pitchShiftTable()
{
    std::array<int32_t, 49> t{};
    for (int h = -24; h <= 24; ++h)
        t[static_cast<std::size_t>(h + 24)] =
            static_cast<int32_t>(std::lround((1.0 - std::pow(2.0, h / 12.0)) * 2097152.0));
    // The formula alone would give (1 - 4) x 2097152 = -6291456 here.
    t[48] = -6268772;
    return t;
}

const std::array<int32_t, 49> kTable = pitchShiftTable();

constexpr FxParamRange kRanges[] = {
    {0.0f, 2.0f, 0.0f},        // 32 "Mode"
    {-24.0f, 24.0f, -12.0f},   // 33 "Pitch Shift [1/2 tone]"
    {-100.0f, 100.0f, 0.0f},   // 34 "Fine [cent]"
    {-100.0f, 100.0f, 0.0f},   // 35 "Fine: Amt"
    {0.0f, 190.0f, 0.0f},      // 36 "Delay Time [msec]"
    {0.0f, 1.0f, 0.0f},        // 37 "Feedback Position"
    {-100.0f, 100.0f, 0.0f},   // 38 "Feedback"
    {0.0f, 100.0f, 100.0f},    // 39 "High Damp [%]"
    {-100.0f, 100.0f, 100.0f}, // 40 "Input Level Dmod [%]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});
constexpr uint32_t kInputLength = 8192;
constexpr int32_t kWindowOfMode[3] = {8192, 4096, 1024}; // "Slow", "Medium", "Fast"

} // namespace

int32_t pitchShiftTableEntry(int h)
{
    return kTable[static_cast<std::size_t>(std::clamp(h, -24, 24) + 24)];
}

CFx038Dsp::CFx038Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CPitchShiftDsp(slotDelayMemory, wetOnly_, queueCapacity, kInputLength)
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
}

float CFx038Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx038Dsp::updateWindows(std::size_t sampleOffset)
{
    // The lengths are meant for 48 kHz and scale with the rate, so 4096 becomes 3763 at 44.1 kHz.
    window = static_cast<int32_t>(std::trunc(static_cast<float>(kWindowOfMode[mode]) * sampleRate / 48000.0f));
    for (int32_t& wnd : work->window) pushParamWriteInt(sampleOffset, &wnd, window);
}

void CFx038Dsp::updateIncrement(std::size_t sampleOffset)
{
    // Integer arithmetic; divisions truncate towards zero and % keeps the dividend's sign.
    const float e = getRouteModValue(0);
    const float a = denormalize(getRouteAmount(0), -24.0f, 24.0f);
    // The factor is negative and bend is subtracted below, so a positive product of e and a raises
    // the pitch.
    const int64_t bend = static_cast<int64_t>(e * a * -100.0f);
    const int64_t c = 100 * int64_t{shift} - bend;
    const int64_t g = static_cast<int64_t>(static_cast<float>(fineAmount) * e);
    int64_t h = c / 100;
    // Taking the whole semitones back out leaves c + l as the odd cents of c plus both fine parts,
    // which may carry into h. With c = -1250 and fine = -70, h is -12 and c + l is -120, so m =
    // -20 and h = -13.
    const int64_t l = g + fine - 100 * h;
    int64_t m = (c + l) % 100;
    h = h + (c + l) / 100;
    // At either end the cents are dropped, so the result rests on the outermost table entry.
    if (h < -23)
    {
        h = -24;
        m = 0;
    }
    if (h >= 24)
    {
        h = 24;
        m = 0;
    }
    int64_t r = std::llabs(m);
    if (mode == 0 && r == 1) r = 2;
    const int64_t neighbour = std::clamp<int64_t>(m < 0 ? h - 1 : h + 1, -24, 24);
    const int64_t t = (100 - r) * pitchShiftTableEntry(static_cast<int>(h)) / 100;
    const int64_t u = r * pitchShiftTableEntry(static_cast<int>(neighbour)) / 100;
    const int64_t quarter = std::max<int64_t>(1, window / 4);
    // One octave down at 48 kHz with the 8192 window gives 1048576 x 256 / 2048 = 131072, pushed
    // doubled as 262144. A shorter window gives a larger increment for the same shift.
    const int64_t v = ((t + u) * 256) / quarter;
    pushParamWriteInt(sampleOffset, &work->increment, static_cast<int32_t>(2 * v));
    pushAuxTarget(sampleOffset, 1, v == 0 ? 1.0f : 0.0f);
}

float CFx038Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case 32:
        mode = normalizedToIndex(x, 3, 0);
        resetRouteValue(0);
        // Must precede updateIncrement, which reads the new window.
        updateWindows(sampleOffset);
        updateIncrement(sampleOffset);
        break;
    case 33:
    case 34:
        if (index == 33)
            shift = normalizedToIndex(x, 49, -24);
        else
            fine = normalizedToIndex(x, 201, -100);
        resetRouteValue(0);
        updateIncrement(sampleOffset);
        break;
    case 35:
        // Only stored; it takes effect the next time updateIncrement runs.
        fineAmount = normalizedToIndex(x, 201, -100);
        break;
    case 36:
        setDelayValue(kParams.nativeInt(index, x), sampleOffset);
        break;
    case 37:
        post = kParams.nativeInt(index, x) != 0;
        setFeedback(feedback, post, sampleOffset);
        break;
    case 38:
        feedback = v * 0.01f;
        setFeedback(feedback, post, sampleOffset);
        break;
    case 39:
        setHighDamp(v, sampleOffset);
        break;
    default:
        setInputLevelFactor(v * 0.01f, sampleOffset);
        break;
    }
    return x;
}

} // namespace zorv::vortan::effect
