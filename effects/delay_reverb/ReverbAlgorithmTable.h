#pragma once

// The constant algorithm tables of the six reverb types (052 "Reverb Hall" to 057
// "Reverb BrightRoom"): ring sizes, delay lengths, output taps, gains and fixed
// equaliser coefficients. One reverb class serves 052..055 (layout A) and another
// 056 and 057 (layout B); the factory hands each object the table of its type.
//
// 40 words: words 0..5 are integers (the three ring lengths, each followed by its
// mask), words 6..39 floats. Delays and taps are samples at 48000 Hz stored as
// integral floats; gains and coefficients are multiples of 1/32768.

#include <cstdint>

namespace zorv::vortan::effect
{

struct ReverbAlgorithmTable
{
    int32_t integerWords[6]; // words 0..5
    float floatWords[34];    // words 6..39

    int32_t ringLength(int ring) const { return integerWords[2 * ring]; }
    int32_t ringMask(int ring) const { return integerWords[2 * ring + 1]; }
    /** Word 6..39 as a float; 0 outside that range. */
    float word(int index) const { return index >= 6 && index < 40 ? floatWords[index - 6] : 0.0f; }
};

inline constexpr uint64_t kFirstReverbType = 52;
inline constexpr uint64_t kLastReverbType = 57;

/** The table of a reverb type (52..57); nullptr for every other type. */
const ReverbAlgorithmTable* reverbAlgorithmTableForType(uint64_t effectType);

} // namespace zorv::vortan::effect
