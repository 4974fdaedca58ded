#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorv::vortan
{

/** The scrambling of the installed wave data. The scheme is symmetric: applying it
    twice to the same bytes gives the original back, so the content generator
    scrambles with the same call that the engine root uses to unscramble.

    The three wave data files are the joined block cut in three, so the scheme
    runs over the joined block: byte i is XORed with byte (i mod 4) of the i/4-th
    word of a xorshift32 stream seeded with kWaveScrambleSeed. */
inline constexpr uint32_t kWaveScrambleSeed = 0x5A0F7A31u;

void scrambleWaveData(uint8_t* data, size_t length) noexcept;

/** The wave memory a voice reads, as little-endian words: the joined files as stored,
    unscrambled (for the tools and tests that play or inspect it outside the engine). */
std::vector<int16_t> unscrambledWaveWords(std::vector<uint8_t> stored);

} // namespace zorv::vortan
