#pragma once

// The amplifier table shared by the stereo amplifier simulation and the amp stage of
// the chained types: six second-order sections per amplifier type ("SS", "EL84",
// "6L6"), fixed values for 48000 Hz.

#include <cstdint>

namespace zorv::vortan::effect
{

inline constexpr int kAmpSimSections = 6;
inline constexpr int kAmpSimTypes = 3;

/** The six sections {b0, b1, b2, a1, a2} of each amplifier type, as integers over 32768. */
extern const int32_t kAmpSimCoefficients[kAmpSimTypes][kAmpSimSections][5];

/** The gain in front of the sections: 1.0 for "EL84", 0.25 for the others. */
inline float ampSimPreGain(int type)
{
    return type == 1 ? 1.0f : 0.25f;
}

} // namespace zorv::vortan::effect
