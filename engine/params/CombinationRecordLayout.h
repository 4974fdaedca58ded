#pragma once

#include <cstddef>
#include <cstdint>

namespace zorv::vortan::combination
{

/** Byte positions inside the 448-byte combination record. */
inline constexpr size_t kTimbreRecordBase = 224;
inline constexpr size_t kTimbreRecordStride = 28;

inline constexpr size_t timbreByte(int timbre, size_t byteInTimbre)
{
    return kTimbreRecordBase + kTimbreRecordStride * static_cast<size_t>(timbre) + byteInTimbre;
}

// Fields of a timbre record (byte within the 28-byte record).
inline constexpr size_t kTimbreChannelStatusByte = 2; // bits 0..4 MIDI channel (16 = global), 5..7 status
inline constexpr size_t kTimbrePanByte = 11;
inline constexpr size_t kTimbreSend1Byte = 12;
inline constexpr size_t kTimbreSend2Byte = 13;
inline constexpr size_t kTimbreBusSelectByte = 16;
inline constexpr size_t kTimbreFilterByte2 = 18; // bit 7 Other Control Filter
inline constexpr uint8_t kOtherControlFilterBit = 0x80;

inline int timbreMidiChannel(const uint8_t* record, int timbre)
{
    return record[timbreByte(timbre, kTimbreChannelStatusByte)] & 0x1F;
}

inline int timbreStatus(const uint8_t* record, int timbre)
{
    return (record[timbreByte(timbre, kTimbreChannelStatusByte)] >> 5) & 0x07;
}

} // namespace zorv::vortan::combination
