#pragma once

// Byte and bit accessors for the stored records (programs, combinations, drum kits,
// arpeggio patterns, effect blocks, bank images). Bit 0 is the least significant bit
// of a byte, multi-byte numbers are big-endian and signed fields are two's complement.
// Nothing here uses C bit-fields: every field is read and written through explicit
// masks so that the neighbouring bits of a byte always keep their values.

#include <cstddef>
#include <cstdint>

namespace zorv::vortan
{

inline constexpr uint8_t lowMask(int width) noexcept
{
    return width >= 8 ? uint8_t{0xFF} : static_cast<uint8_t>((1u << width) - 1u);
}

inline constexpr int readU8(const uint8_t* bytes, size_t offset) noexcept
{
    return bytes[offset];
}

inline constexpr int readS8(const uint8_t* bytes, size_t offset) noexcept
{
    return static_cast<int8_t>(bytes[offset]);
}

inline constexpr void writeU8(uint8_t* bytes, size_t offset, int value) noexcept
{
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
}

/** Sign-extends the low `width` bits of a value (width 1..32). */
inline constexpr int signExtend(uint32_t raw, int width) noexcept
{
    if (width >= 32) return static_cast<int32_t>(raw);
    const uint32_t mask = (1u << width) - 1u;
    const uint32_t sign = 1u << (width - 1);
    raw &= mask;
    return (raw & sign) != 0 ? static_cast<int>(raw) - static_cast<int>(1u << width) : static_cast<int>(raw);
}

/** Reads `width` bits starting at bit `shift` of one byte (unsigned). */
inline constexpr int readBits(const uint8_t* bytes, size_t offset, int shift, int width) noexcept
{
    return (bytes[offset] >> shift) & lowMask(width);
}

/** Reads `width` bits starting at bit `shift` of one byte as a two's complement number. */
inline constexpr int readSignedBits(const uint8_t* bytes, size_t offset, int shift, int width) noexcept
{
    return signExtend(static_cast<uint32_t>(readBits(bytes, offset, shift, width)), width);
}

/** Replaces `width` bits starting at bit `shift` with the low bits of value; other bits stay. */
inline constexpr void writeBits(uint8_t* bytes, size_t offset, int shift, int width, int value) noexcept
{
    const auto mask = static_cast<uint8_t>(lowMask(width) << shift);
    const auto bits = static_cast<uint8_t>((static_cast<uint32_t>(value) << shift) & mask);
    bytes[offset] = static_cast<uint8_t>((bytes[offset] & ~mask) | bits);
}

inline constexpr bool readBit(const uint8_t* bytes, size_t offset, int bit) noexcept
{
    return ((bytes[offset] >> bit) & 1) != 0;
}

inline constexpr void writeBit(uint8_t* bytes, size_t offset, int bit, bool on) noexcept
{
    writeBits(bytes, offset, bit, 1, on ? 1 : 0);
}

inline constexpr int readU16BE(const uint8_t* bytes, size_t offset) noexcept
{
    return (bytes[offset] << 8) | bytes[offset + 1];
}

inline constexpr int readS16BE(const uint8_t* bytes, size_t offset) noexcept
{
    return static_cast<int16_t>(static_cast<uint16_t>(readU16BE(bytes, offset)));
}

inline constexpr void writeU16BE(uint8_t* bytes, size_t offset, int value) noexcept
{
    bytes[offset] = static_cast<uint8_t>((value >> 8) & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(value & 0xFF);
}

inline constexpr uint32_t readU32BE(const uint8_t* bytes, size_t offset) noexcept
{
    return (uint32_t{bytes[offset]} << 24) | (uint32_t{bytes[offset + 1]} << 16) |
           (uint32_t{bytes[offset + 2]} << 8) | uint32_t{bytes[offset + 3]};
}

inline constexpr void writeU32BE(uint8_t* bytes, size_t offset, uint32_t value) noexcept
{
    bytes[offset] = static_cast<uint8_t>(value >> 24);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 16);
    bytes[offset + 2] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 3] = static_cast<uint8_t>(value);
}

// Little-endian fields (the sample tables).

inline constexpr int readU16LE(const uint8_t* bytes, size_t offset) noexcept
{
    return bytes[offset] | (bytes[offset + 1] << 8);
}

inline constexpr int readS16LE(const uint8_t* bytes, size_t offset) noexcept
{
    return static_cast<int16_t>(static_cast<uint16_t>(readU16LE(bytes, offset)));
}

inline constexpr uint32_t readU32LE(const uint8_t* bytes, size_t offset) noexcept
{
    return uint32_t{bytes[offset]} | (uint32_t{bytes[offset + 1]} << 8) |
           (uint32_t{bytes[offset + 2]} << 16) | (uint32_t{bytes[offset + 3]} << 24);
}

inline constexpr void writeU16LE(uint8_t* bytes, size_t offset, int value) noexcept
{
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

inline constexpr void writeU32LE(uint8_t* bytes, size_t offset, uint32_t value) noexcept
{
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

/** Two-bit modulation direction: pattern 00 is 0, 01 is +1, 11 is -1 (10 reads -2, never written). */
inline constexpr int readDirection(const uint8_t* bytes, size_t offset, int shift) noexcept
{
    return readSignedBits(bytes, offset, shift, 2);
}

inline constexpr void writeDirection(uint8_t* bytes, size_t offset, int shift, int value) noexcept
{
    writeBits(bytes, offset, shift, 2, value < 0 ? 0b11 : (value > 0 ? 0b01 : 0b00));
}

/** How a field is held in its bytes. */
enum class FieldCodec : uint8_t
{
    None,             // not held in the record (kept elsewhere)
    Bits,             // unsigned: `width` bits from bit `shift` of byte `offset`
    SignedBits,       // the same bits read as two's complement
    FlagByte,         // the whole byte: reads 1 when any bit is set, writes 1 or 0
    Direction,        // two-bit modulation direction at bit `shift`
    LowBitsWholeByte, // reads the low `width` bits; a write stores the masked value in the whole byte
    Split,          // value bits 0..7 in byte `lowOffset`, bits 8.. in `width` bits from `shift` of `offset`
    SplitClearHigh, // as Split, and a write clears the rest of the high byte
    Word,           // unsigned 16-bit big-endian at `offset`
    SignedWord,     // signed 16-bit big-endian at `offset`
    WordBits,       // unsigned: `width` bits from bit `shift` of the big-endian 16-bit word at `offset`
};

/** Position of one field inside a record. Offsets count from the record's first byte. */
struct FieldSpec
{
    uint16_t offset;    // byte of the field (the high part for Split fields)
    uint16_t lowOffset; // byte of bits 0..7 of a Split field; equal to offset otherwise
    uint8_t shift;      // first bit inside the byte
    uint8_t width;      // number of bits inside that byte (for Split: of the high part)
    FieldCodec codec;
};

/** The same field in a record placed `delta` bytes further on. */
inline constexpr FieldSpec rebased(FieldSpec field, int delta) noexcept
{
    field.offset = static_cast<uint16_t>(field.offset + delta);
    field.lowOffset = static_cast<uint16_t>(field.lowOffset + delta);
    return field;
}

/** Smallest and largest value the field's bits can hold. */
inline constexpr int fieldMinimum(const FieldSpec& f) noexcept
{
    // Only the signed codecs go below 0 (no switch: the JUCE targets warn on unlisted codecs).
    if (f.codec == FieldCodec::SignedBits) return -(1 << (f.width - 1));
    if (f.codec == FieldCodec::Direction) return -2;
    if (f.codec == FieldCodec::SignedWord) return -32768;
    return 0;
}

inline constexpr int fieldMaximum(const FieldSpec& f) noexcept
{
    switch (f.codec)
    {
    case FieldCodec::None:
        return 0;
    case FieldCodec::Bits:
    case FieldCodec::LowBitsWholeByte:
        return lowMask(f.width);
    case FieldCodec::SignedBits:
        return (1 << (f.width - 1)) - 1;
    case FieldCodec::FlagByte:
        return 1;
    case FieldCodec::Direction:
        return 1;
    case FieldCodec::Split:
    case FieldCodec::SplitClearHigh:
        return (lowMask(f.width) << 8) | 0xFF;
    case FieldCodec::Word:
        return 0xFFFF;
    case FieldCodec::SignedWord:
        return 32767;
    case FieldCodec::WordBits:
        return static_cast<int>((1u << f.width) - 1u);
    }
    return 0;
}

/** Reads a field (sign-extended where the codec is signed). A None field reads 0. */
inline constexpr int readField(const uint8_t* record, const FieldSpec& f) noexcept
{
    switch (f.codec)
    {
    case FieldCodec::None:
        return 0;
    case FieldCodec::Bits:
    case FieldCodec::LowBitsWholeByte:
        return readBits(record, f.offset, f.shift, f.width);
    case FieldCodec::SignedBits:
        return readSignedBits(record, f.offset, f.shift, f.width);
    case FieldCodec::FlagByte:
        return record[f.offset] != 0 ? 1 : 0;
    case FieldCodec::Direction:
        return readDirection(record, f.offset, f.shift);
    case FieldCodec::Split:
    case FieldCodec::SplitClearHigh:
        return (readBits(record, f.offset, f.shift, f.width) << 8) | record[f.lowOffset];
    case FieldCodec::Word:
        return readU16BE(record, f.offset);
    case FieldCodec::SignedWord:
        return readS16BE(record, f.offset);
    case FieldCodec::WordBits:
        return (readU16BE(record, f.offset) >> f.shift) & static_cast<int>((1u << f.width) - 1u);
    }
    return 0;
}

/** Stores a value into a field; only the field's bits change (except where the codec
    owns the whole byte). The caller has already clamped the value to the field's range. */
inline constexpr void writeField(uint8_t* record, const FieldSpec& f, int value) noexcept
{
    switch (f.codec)
    {
    case FieldCodec::None:
        return;
    case FieldCodec::Bits:
    case FieldCodec::SignedBits:
        if (f.width == 1)
            writeBit(record, f.offset, f.shift, value != 0);
        else
            writeBits(record, f.offset, f.shift, f.width, value);
        return;
    case FieldCodec::LowBitsWholeByte:
        record[f.offset] = static_cast<uint8_t>(value & lowMask(f.width));
        return;
    case FieldCodec::FlagByte:
        record[f.offset] = value != 0 ? 1 : 0;
        return;
    case FieldCodec::Direction:
        writeDirection(record, f.offset, f.shift, value);
        return;
    case FieldCodec::Split:
        writeBits(record, f.offset, f.shift, f.width, value >> 8);
        record[f.lowOffset] = static_cast<uint8_t>(value & 0xFF);
        return;
    case FieldCodec::SplitClearHigh:
        record[f.offset] = static_cast<uint8_t>(((value >> 8) & lowMask(f.width)) << f.shift);
        record[f.lowOffset] = static_cast<uint8_t>(value & 0xFF);
        return;
    case FieldCodec::Word:
    case FieldCodec::SignedWord:
        writeU16BE(record, f.offset, value);
        return;
    case FieldCodec::WordBits:
    {
        const unsigned mask = ((1u << f.width) - 1u) << f.shift;
        const unsigned word = static_cast<unsigned>(readU16BE(record, f.offset));
        writeU16BE(record, f.offset,
                   static_cast<int>((word & ~mask) | ((static_cast<unsigned>(value) << f.shift) & mask)));
        return;
    }
    }
}

/** Stores a value limited to what the field's bits can hold, so that a later read gives
    back exactly what was stored. */
inline constexpr void writeFieldSaturated(uint8_t* record, const FieldSpec& f, int value) noexcept
{
    const int lo = fieldMinimum(f);
    const int hi = fieldMaximum(f);
    writeField(record, f, value < lo ? lo : (value > hi ? hi : value));
}

/** A field with the value type that clamps what is written to it. */
struct TypedField
{
    FieldSpec field;
    uint8_t valueType;
};

} // namespace zorv::vortan
