#pragma once

// The one-pole damping stage of the effect algorithms: state = (1 - d) * input + d * state.
//
// A damping or pre-filter coefficient of exactly 1 would freeze the state, and a state
// frozen at a non-zero value is a lasting DC offset on the output. At 1 (or above, or
// NaN) the stage clears its state instead, so it holds 0 and stops following its input.

#include <cmath>

namespace zorv::vortan::effect
{

/** True when a damping coefficient no longer lets a one-pole state move. */
inline bool dampingFreezes(float d)
{
    return !(d < 1.0f);
}

/** One stage for a coefficient that does not freeze it (dampingFreezes(d) is false):
    a loop that has made that choice once runs this. */
inline float dampedStageMoving(float& state, float input, float d)
{
    state = (1.0f - d) * input + d * state;
    return state;
}

/** One stage, state = (1 - d) * input + d * state; a coefficient of 1 clears the state. */
inline float dampedStage(float& state, float input, float d)
{
    if (dampingFreezes(d))
        state = 0.0f;
    else
        dampedStageMoving(state, input, d);
    return state;
}

/** dampedStage whose state is clamped to -1..+1. */
inline float dampedStageClipped(float& state, float input, float d)
{
    if (dampingFreezes(d))
        state = 0.0f;
    else
    {
        const float v = (1.0f - d) * input + d * state;
        state = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    }
    return state;
}

} // namespace zorv::vortan::effect
