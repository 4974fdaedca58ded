/*
 * Reads and writes one parameter of a packed block by treating up to three bytes as a single
 * number and masking out the field. pack and unpack find the descriptor by column and leave the
 * work to writeField and readField, which both test fieldFits before touching the block.
 */
#include "effects/framework/EffectParamBlock.h"

#include "effects/framework/EffectCatalogue.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

/** True when the descriptor's field can be addressed in a 16-byte block. */
bool fieldFits(const EffectParamDescriptor& d)
{
    return d.bitMask != 0 && d.minimum < d.maximum &&
           static_cast<std::size_t>(d.byteOffset) + static_cast<std::size_t>(bits::windowLength(d.bitMask)) <=
               kEffectParamBlockSize;
}

} // namespace

int32_t EffectParamBlock::readField(const EffectParamDescriptor& d, const uint8_t* block)
{
    // Without a readable field the result is the value of the range nearest to 0, for example 1
    // for a range of 1 to 10.
    if (block == nullptr || !fieldFits(d)) return std::max(d.minimum, std::min(0, d.maximum));
    const int n = bits::windowLength(d.bitMask);
    const int s = bits::lowestSetBit(d.bitMask);
    const int w = fieldWidth(d);
    const uint32_t window = bits::readBigEndian(block + d.byteOffset, n);
    const int64_t valueMask = (int64_t{1} << w) - 1;
    int64_t v = (static_cast<int64_t>(window & d.bitMask) >> s) & valueMask;
    // Undoes the two's complement: -64 to 63 has w = 7, so a raw 127 exceeds 63 and becomes 127 -
    // 128 = -1. With 0 to 100, a stray raw 120 becomes -8 and is clamped to 0, not 100.
    if (v > d.maximum) v -= int64_t{1} << w;
    return static_cast<int32_t>(std::clamp<int64_t>(v, d.minimum, d.maximum));
}

void EffectParamBlock::writeField(const EffectParamDescriptor& d, uint8_t* block, int32_t value)
{
    if (block == nullptr || !fieldFits(d)) return;
    const int s = bits::lowestSetBit(d.bitMask);
    const int w = fieldWidth(d);
    int64_t v = std::clamp<int64_t>(value, d.minimum, d.maximum);
    // In a 7-bit field -1 is stored as 127.
    if (v < 0) v += int64_t{1} << w;
    const uint64_t field = ((uint64_t{1} << w) - 1) << s;
    const int n = bits::windowLength(static_cast<uint32_t>(field));
    if (static_cast<std::size_t>(d.byteOffset) + static_cast<std::size_t>(n) > kEffectParamBlockSize) return;
    uint32_t window = bits::readBigEndian(block + d.byteOffset, n);
    window = (window & ~static_cast<uint32_t>(field)) |
             static_cast<uint32_t>((static_cast<uint64_t>(v) << s) & field);
    bits::writeBigEndian(block + d.byteOffset, n, window);
}

int32_t EffectParamBlock::unpack(uint64_t effectType, uint64_t column, const uint8_t* block)
{
    const EffectParamDescriptor* d = EffectCatalogue::findByColumn(effectType, column);
    return d != nullptr ? readField(*d, block) : 0;
}

void EffectParamBlock::pack(uint64_t effectType, uint64_t column, uint8_t* block, int32_t value)
{
    if (const EffectParamDescriptor* d = EffectCatalogue::findByColumn(effectType, column))
        writeField(*d, block, value);
}

} // namespace zorv::vortan::effect
