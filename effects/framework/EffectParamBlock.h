#pragma once

// The packing rule of an effect slot's 16-byte parameter block.
//
// The block has no layout of its own: the slot's effect type says which bits hold
// which parameter. A descriptor's field lies in a window of 1, 2 or 3 bytes starting
// at its byte offset, read as one big-endian number (1 byte when the mask is at most
// 0xFF, 2 when at most 0xFFFF, else 3). The field holds the value itself (not its
// distance from the minimum) in w bits from the mask's lowest set bit, w being the
// bit length of (maximum - minimum); negative values are stored in w-bit two's
// complement. Mask bits above those w bits, and every bit outside them, are never
// written, so neighbouring fields and stray bits keep their values.

#include "effects/framework/EffectParamDescriptor.h"

#include <cstddef>
#include <cstdint>

namespace zorv::vortan::effect
{

inline constexpr std::size_t kEffectParamBlockSize = 16;

/** Bit helpers of the packing rule (bit 0 = least significant bit). */
namespace bits
{
/** Number of bits needed to write x (0 for 0). */
constexpr int bitLength(uint64_t x)
{
    int n = 0;
    for (; x != 0; x >>= 1) ++n;
    return n;
}

/** Position of the lowest set bit, -1 for 0. */
constexpr int lowestSetBit(uint32_t mask)
{
    if (mask == 0) return -1;
    int n = 0;
    for (; (mask & 1u) == 0; mask >>= 1) ++n;
    return n;
}

/** Position of the highest set bit, -1 for 0. */
constexpr int highestSetBit(uint32_t mask)
{
    return bitLength(mask) - 1;
}

/** Bytes of the window that a mask needs: 1 up to 0xFF, 2 up to 0xFFFF, else 3. */
constexpr int windowLength(uint32_t mask)
{
    return mask <= 0xFFu ? 1 : (mask <= 0xFFFFu ? 2 : 3);
}

/** Reads n bytes (1..3) from p as one big-endian number. */
constexpr uint32_t readBigEndian(const uint8_t* p, int n)
{
    uint32_t w = 0;
    for (int i = 0; i < n; ++i) w = (w << 8) | p[i];
    return w;
}

/** Writes the low n bytes (1..3) of w to p, most significant first. */
constexpr void writeBigEndian(uint8_t* p, int n, uint32_t w)
{
    for (int i = n - 1; i >= 0; --i, w >>= 8) p[i] = static_cast<uint8_t>(w & 0xFFu);
}
} // namespace bits

/** Width in bits of a descriptor's value field: the bit length of (maximum - minimum). */
constexpr int fieldWidth(const EffectParamDescriptor& d)
{
    const int64_t span = int64_t{d.maximum} - int64_t{d.minimum};
    return span > 0 ? bits::bitLength(static_cast<uint64_t>(span)) : 0;
}

/** Reading and writing the packed parameter block of an effect slot. `block` points
    at the slot's 16 bytes; a null block reads like 16 zero bytes and is not written. */
struct EffectParamBlock
{
    /** The value of one descriptor's field, clamped to the descriptor's range. */
    static int32_t readField(const EffectParamDescriptor& d, const uint8_t* block);

    /** Clamps the value to the descriptor's range and stores it in its field. */
    static void writeField(const EffectParamDescriptor& d, uint8_t* block, int32_t value);

    /** The value of a column of an effect type; 0 when the type has no such column. */
    static int32_t unpack(uint64_t effectType, uint64_t column, const uint8_t* block);

    /** Stores a value into a column of an effect type; no change when the type has no
        such column. */
    static void pack(uint64_t effectType, uint64_t column, uint8_t* block, int32_t value);
};

} // namespace zorv::vortan::effect
