/*
 * XORs bytes with a generated stream, in place or on the way to 16-bit words.
 */
#include "engine/core/WaveScramble.h"

namespace zorv::vortan
{

void scrambleWaveData(uint8_t* data, size_t length) noexcept
{
    if (data == nullptr) return;
    uint32_t state = kWaveScrambleSeed;
    size_t i = 0;
    // The stream restarts on every call, so a block cut in pieces must be joined first.
    while (i < length)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        for (int b = 0; b < 4 && i < length; ++b, ++i) data[i] ^= static_cast<uint8_t>(state >> (8 * b));
    }
}

std::vector<int16_t> unscrambledWaveWords(std::vector<uint8_t> stored)
{
    scrambleWaveData(stored.data(), stored.size());
    // Halving drops an odd last byte.
    std::vector<int16_t> words(stored.size() / 2);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<int16_t>(static_cast<uint16_t>(stored[2 * i] | (stored[2 * i + 1] << 8)));
    return words;
}

} // namespace zorv::vortan
