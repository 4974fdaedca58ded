/*
 * Translates a kit's flat parameter offsets into byte fields of its record, and reads, stores and
 * fills through that one translation. Name characters have no field, so reading yields a fixed
 * blank.
 */
#include "engine/params/DrumKitRecord.h"

namespace zorv::vortan
{

TypedField drumKitFieldAt(size_t parameterOffset) noexcept
{
    if (parameterOffset < kDrumKitNameSize || parameterOffset >= kDrumKitParameterCount)
        return {{0, 0, 0, 0, FieldCodec::None}, 3};
    // Offset 1173, for example, becomes 1157 after the name, which is key 36, field 5; the field
    // is then moved to that key's bytes, starting at 16 + 36 x 32 = 1168.
    const size_t keyParameter = parameterOffset - kDrumKitNameSize;
    const size_t key = keyParameter / kDrumKitKeyFieldCount;
    const TypedField& field = kDrumKitKeyFields[keyParameter % kDrumKitKeyFieldCount];
    return {rebased(field.field, static_cast<int>(kDrumKitKeyOffset + key * kDrumKitKeySize)),
            field.valueType};
}

int readDrumKitParameter(const uint8_t* kit, size_t parameterOffset) noexcept
{
    if (parameterOffset < kDrumKitNameSize) return ' ';
    return readField(kit, drumKitFieldAt(parameterOffset).field);
}

void storeDrumKitParameter(uint8_t* kit, size_t parameterOffset, int value) noexcept
{
    writeFieldSaturated(kit, drumKitFieldAt(parameterOffset).field, value);
}

void fillDrumKitKeysFromFactoryDefaults(uint8_t* kit) noexcept
{
    // The defaults are field values, not record bytes, so each goes through the field writer
    // instead of a block copy.
    for (int key = 0; key < kDrumKitKeyCount; ++key)
        for (int field = 0; field < kDrumKitKeyFieldCount; ++field)
            storeDrumKitParameter(kit,
                                  kDrumKitNameSize + static_cast<size_t>(key * kDrumKitKeyFieldCount + field),
                                  kFactoryDrumKitKeyDefaults[key][field]);
}

} // namespace zorv::vortan
