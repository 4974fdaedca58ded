#pragma once

// ArpeggioPatternRecord (320 bytes): a 16-character name, the pattern settings at 16..31 and
// 48 steps of 6 bytes from byte 32. Exposed as a run of 801 parameter offsets: 0..15 the name
// characters, 16..32 the 17 settings, 33 + 16 x step + field the steps.

#include "engine/params/ByteFields.h"
#include "engine/params/ParameterMemory.h"

#include <cstddef>
#include <cstdint>

namespace zorv::vortan
{

inline constexpr int kArpeggioHeaderFieldCount = 17;
inline constexpr int kArpeggioStepCount = 48;
inline constexpr int kArpeggioStepFieldCount = 16;
inline constexpr size_t kArpeggioNameSize = 16;
inline constexpr size_t kArpeggioStepOffset = 32;
inline constexpr size_t kArpeggioStepSize = 6;
inline constexpr size_t kArpeggioPatternParameterCount =
    kArpeggioNameSize + kArpeggioHeaderFieldCount + kArpeggioStepCount * kArpeggioStepFieldCount;
static_assert(kArpeggioStepOffset + kArpeggioStepCount * kArpeggioStepSize == kArpeggioPatternRecordSize);
static_assert(kArpeggioPatternParameterCount == 801);

/** Octave Motion, Arpeggio Type, Tone Mode, Fixed Note Mode, Length, Tone Note No.1..12. */
extern const TypedField kArpeggioHeaderFields[kArpeggioHeaderFieldCount];
/** Pitch Offset, Gate, Velocity, Flam, Tone_0..Tone_11, inside the step's 6 bytes. */
extern const TypedField kArpeggioStepFields[kArpeggioStepFieldCount];

/** The field of a pattern parameter offset (0 .. 800), positioned inside the pattern record;
    codec None for the name characters and for offsets outside the pattern. */
TypedField arpeggioPatternFieldAt(size_t parameterOffset) noexcept;

/** Reads a pattern parameter: the name characters read 32 (a blank), other fields their bits. */
int readArpeggioPatternParameter(const uint8_t* pattern, size_t parameterOffset) noexcept;

/** Stores an already clamped value; name characters and offsets outside are ignored. */
void storeArpeggioPatternParameter(uint8_t* pattern, size_t parameterOffset, int value) noexcept;

} // namespace zorv::vortan
