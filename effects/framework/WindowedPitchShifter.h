#pragma once

// The pitch shifter of the detune and pitch-shifter types: the mono input is written
// into an input ring and read back by two heads that sweep a window half a cycle apart,
// cross-faded by shaped windows; the result passes a delay ring with "Pre" or "Post"
// feedback and high damping. One phase increment sets the shift: the heads move at
// (1 - increment x window / 2^32) times the input's speed.

#include "effects/framework/DampedStage.h"
#include "effects/framework/ModulationBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorv::vortan::effect
{

struct SPitchShiftRam
{
    int32_t window[2]; // samples; always equal
    float preFeedback;
    float postFeedback;
    float last; // the feedback source y
    float damping;
    float dampState;
    int32_t increment;
    uint32_t phase;
    int32_t delay; // samples
    uint32_t inputMask;
    uint32_t outputMask;
    uint32_t counter;
    float* inputRing;
    float* outputRing;
};

/** One frame of the shifter: x the clipped stereo input, level the input level, bypass
    the smoothed bypass flag (1 passes the input without window modulation). Returns
    the shifted mono signal. */
inline float pitchShiftFrame(SPitchShiftRam& w, float xl, float xr, float level, float bypass)
{
    w.phase += static_cast<uint32_t>(w.increment);
    const float s = std::clamp((xl + xr) * level, -1.0f, 1.0f) + w.preFeedback * w.last;
    w.inputRing[w.counter & w.inputMask] = s;
    const float x1 = phaseToUnit(w.phase);
    const float x2 = phaseToUnit(w.phase + 0x7FFFFFFFu);
    auto head = [&](float x, int32_t window)
    {
        const float offset = (0.5f * x + 0.5f) * static_cast<float>(window);
        const uint32_t q = static_cast<uint32_t>(offset);
        const float u = offset - static_cast<float>(q);
        return (1.0f - u) * w.inputRing[(w.counter - q) & w.inputMask] +
               u * w.inputRing[(w.counter - q - 1) & w.inputMask];
    };
    // Each head is silent where its offset jumps.
    auto gain = [](float x)
    {
        const float g = std::min(1.427978515625f * std::fabs(x), 1.0f);
        const float v = 2.0f * g - g * g;
        return 0.65625f * v * v;
    };
    const float p = gain(x2) * head(x1, w.window[0]) + gain(x1) * head(x2, w.window[1]);
    w.outputRing[w.counter & w.outputMask] = std::clamp(p * (1.0f - bypass) + s * bypass + w.postFeedback * w.last, -1.0f, 1.0f);
    // "High Damp" 100 clears the path rather than holding its last value.
    w.last = dampedStage(w.dampState, w.outputRing[(w.counter - static_cast<uint32_t>(w.delay)) & w.outputMask], w.damping);
    ++w.counter;
    return w.last;
}

/** "Delay Time [msec]" 0..190: milliseconds below 100, then steps of 10 to 1000 ms;
    in samples. */
inline int32_t pitchShiftDelay(int value, float fs)
{
    const float ms = value < 100 ? static_cast<float>(value) : 100.0f + 10.0f * static_cast<float>(value - 100);
    return static_cast<int32_t>(std::max(0.0f, std::trunc(ms * fs * 0.001f)));
}

inline constexpr uint32_t kPitchShiftOutputLength = 65536;

/** Sets the masks and places the input ring (inputLength floats) at the start of the
    slot delay memory and the output ring right after it. */
inline void attachPitchShiftRings(SPitchShiftRam& w, float* memory, uint32_t inputLength)
{
    w.inputMask = inputLength - 1;
    w.outputMask = kPitchShiftOutputLength - 1;
    w.inputRing = memory;
    w.outputRing = memory != nullptr ? memory + inputLength : nullptr;
}

/** Clears the damping state, the last output, the phase and both rings. */
inline void clearPitchShift(SPitchShiftRam& w)
{
    w.dampState = w.last = 0.0f;
    w.phase = 0;
    if (w.inputRing != nullptr) zeroFloats(w.inputRing, w.inputMask + 1);
    if (w.outputRing != nullptr) zeroFloats(w.outputRing, w.outputMask + 1);
}

/** The bypass flag (auxiliary value 1) glides with its own coefficient of about
    4096 samples. */
inline float pitchShiftBypassSmoothing(float fs)
{
    return std::pow(0.999755859375f, 48000.0f / fs);
}

} // namespace zorv::vortan::effect
