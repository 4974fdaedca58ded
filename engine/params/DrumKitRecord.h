#pragma once

// DrumKitRecord (4,112 bytes): a 16-character name, then 128 keys of 32 bytes, each with a
// "Higher" and a "Lower" sample layer and the key's output settings. The kit is exposed as a
// run of 4,112 parameter offsets: 0..15 the name characters, 16 + 32 x key + field the keys.

#include "engine/params/ByteFields.h"
#include "engine/params/ParameterMemory.h"

#include <cstddef>
#include <cstdint>

namespace zorv::vortan
{

inline constexpr int kDrumKitKeyCount = 128;
inline constexpr int kDrumKitKeyFieldCount = 32;
inline constexpr size_t kDrumKitNameSize = 16;
inline constexpr size_t kDrumKitKeyOffset = 16;
inline constexpr size_t kDrumKitKeySize = 32;
inline constexpr size_t kDrumKitParameterCount = kDrumKitNameSize + kDrumKitKeyCount * kDrumKitKeyFieldCount;
static_assert(kDrumKitKeyOffset + kDrumKitKeyCount * kDrumKitKeySize == kDrumKitRecordSize);

/** The 32 fields of a key, positioned inside the key's 32 bytes. */
extern const TypedField kDrumKitKeyFields[kDrumKitKeyFieldCount];

/** Field values of every key of the first factory kit ("Standard Kit"), which are also the
    defaults of the kit parameters. Keys 0..20 and 109..127 carry the generic key settings. */
extern const int16_t kFactoryDrumKitKeyDefaults[kDrumKitKeyCount][kDrumKitKeyFieldCount];

/** The field of a kit parameter offset (0 .. 4111), positioned inside the kit record;
    codec None for the name characters and for offsets outside the kit. */
TypedField drumKitFieldAt(size_t parameterOffset) noexcept;

/** Reads a kit parameter: the name characters read 32 (a blank), other fields their bits. */
int readDrumKitParameter(const uint8_t* kit, size_t parameterOffset) noexcept;

/** Stores an already clamped value; name characters and offsets outside the kit are ignored. */
void storeDrumKitParameter(uint8_t* kit, size_t parameterOffset, int value) noexcept;

/** Writes every key field of the kit from the factory defaults; the name and the unused
    bytes stay as they are. */
void fillDrumKitKeysFromFactoryDefaults(uint8_t* kit) noexcept;

} // namespace zorv::vortan
