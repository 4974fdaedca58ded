#pragma once

// What the two rotary-speaker types (040 and 096) share: the switches that a parameter
// sets and a modulation source toggles or holds, the speeds of the horn and the rotor
// that the Mode and Speed switches or a manual source choose, with the glide rates set
// by the accelerations, and the microphone gains of "Mic Distance" and "Mic Spread".

#include "effects/framework/FxDsp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zorv::vortan::effect
{

enum RotaryPart : int
{
    kRotaryHorn = 0,
    kRotaryRotor = 1,
};

/** A switch with its parameter value, its current state, its "Moment" flag (false:
    "Toggle") and the level its source had at the last trigger. */
struct RotarySwitch
{
    bool param = false;
    bool state = false;
    bool moment = false;
    bool lastTrigger = false;

    /** A parameter write sets both the parameter value and the state. */
    void setParam(bool on) { param = state = on; }

    /** A new source level: with "Moment" the state follows it; with "Toggle" each rise
        to pressed flips the state and holding does nothing more. */
    void trigger(bool pressed)
    {
        if (moment)
        {
            state = pressed;
            return;
        }
        if (pressed && !lastTrigger) state = !state;
        lastTrigger = pressed;
    }

    /** After a reset the state is the parameter's again. */
    void restart()
    {
        state = param;
        lastTrigger = false;
    }
};

/** Whether route r's source holds a switch down: the distance from the middle for the
    joystick's X, else the raw source value, at 0.5 or above. */
inline bool rotarySwitchPressed(CFxDsp& fx, std::size_t route)
{
    const float level = fx.getRouteSource(route) == kSourceJoystickX ? std::fabs(fx.getRouteModValue(route))
                                                                      : fx.CFxDsp::getParam(18 + 4 * (route & 3));
    return level >= 0.5f;
}

/** Target speeds (0..1 of full speed) and glide rates of the horn and the rotor. */
struct RotarySpeeds
{
    float target[2];
    float rate[2]; // the step of each glide stage is rate / 256 per sample
};

/** Stopped: both targets 0 with the slower stop rates; else both 1.0 when fast and
    3675/32768 and 3720/32768 when slow, with the run rates. The rates grow with the
    accelerations (0..100). */
inline RotarySpeeds rotarySpeeds(bool stopped, bool fast, float hornAcceleration, float rotorAcceleration)
{
    auto rate = [](float acceleration, float scale, float base)
    { return static_cast<float>(static_cast<int16_t>(std::trunc(acceleration * scale / 100.0f + base))) / 32768.0f; };
    if (stopped) return {{0.0f, 0.0f}, {rate(hornAcceleration, 192.0f, 96.0f), rate(rotorAcceleration, 40.0f, 32.0f)}};
    return {{fast ? 1.0f : 3675.0f / 32768.0f, fast ? 1.0f : 3720.0f / 32768.0f},
            {rate(hornAcceleration, 480.0f, 416.0f), rate(rotorAcceleration, 120.0f, 64.0f)}};
}

/** The targets that a manual speed source with effective value e sets: the slow
    speeds at 0, full speed at 1. */
inline void manualRotarySpeeds(float e, float (&target)[2])
{
    target[kRotaryHorn] = std::clamp(e * 29092.0f / 32767.0f + 0.11215552f, 0.0f, 1.0f);
    target[kRotaryRotor] = std::clamp(e * 29047.0f / 32767.0f + 0.11352886f, 0.0f, 1.0f);
}

/** The phase step of a part at full speed for a "Horn Ratio" or "Rotor Ratio" of v
    (49 "Stop", else 50..200 percent of the part's own rate): per sample the phase
    (-1..1) moves by this / 256 times the speed. */
inline float rotaryRatioFactor(int part, float v)
{
    if (v <= 49.0f) return 0.0f;
    return v / 100.0f * (part == kRotaryHorn ? 2461.0f : 2314.0f) / 32768.0f;
}

/** The weights of the horn and the rotor at a "Horn/Rotor Balance" of v: the rotor
    alone at 0, both full at 50, the horn alone at 100. */
struct RotaryBalance
{
    float horn;
    float rotor;
};

inline RotaryBalance rotaryBalance(float v)
{
    return v < 50.0f ? RotaryBalance{v / 50.0f, 1.0f} : RotaryBalance{1.0f, 1.0f - (v - 50.0f) / 50.0f};
}

/** How deeply the horn's angle moves its microphone level at a "Mic Distance" of v
    (0..100): 0.234 close up to 0.961 far away. */
inline float rotaryHornMicDepth(float v)
{
    return (v * 23808.0f / 100.0f + 7680.0f) / 32768.0f;
}

/** The same of the rotor: 0.3125 to 0.547. */
inline float rotaryRotorMicDepth(float v)
{
    return (v * 7680.0f / 100.0f + 10240.0f) / 32768.0f;
}

/** The rotor's two microphone gains at a "Mic Spread" of v (0..100): the direct one
    (0.664 at 0, 1 from 50 up) and the crossed one (0.664 at 0, 0 from 50 up). */
struct RotarySpreadGains
{
    float direct;
    float crossed;
};

inline RotarySpreadGains rotarySpreadGains(float v)
{
    if (v >= 50.0f) return {1.0f, 0.0f};
    return {(v * 11007.0f / 50.0f + 21760.0f) / 32768.0f, (21760.0f - v * 21760.0f / 50.0f) / 32768.0f};
}

} // namespace zorv::vortan::effect
