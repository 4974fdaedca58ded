/*
 * Checks that drum kit and arpeggio pattern parameters, addressed by index, land in the right bits
 * of their packed records and read back unchanged. Each test starts from a zeroed record, and
 * where neighbours matter it plants bits around the field before storing and comparing raw bytes.
 * Name characters are the exception: they read as 32 whatever the record holds.
 */
#include "engine/params/ArpeggioPatternRecord.h"
#include "engine/params/DrumKitRecord.h"
#include "engine/params/ParameterRegistry.h"

#include <gtest/gtest.h>

#include <array>

namespace zorv::vortan
{
namespace
{

// Turns a key and a field into a parameter index: the name characters come first, then 32 indexes
// for each key.
size_t keyField(int key, int field)
{
    return kDrumKitNameSize + static_cast<size_t>(key * 32 + field);
}

TEST(DrumKitRecord, NameCharactersReadBlankAndIgnoreWrites)
{
    std::array<uint8_t, kDrumKitRecordSize> kit{};
    kit[3] = 'K';
    EXPECT_EQ(readDrumKitParameter(kit.data(), 3), 32);
    storeDrumKitParameter(kit.data(), 3, 65);
    EXPECT_EQ(kit[3], 'K');
}

TEST(DrumKitRecord, SampleNumberUsesFourteenBits)
{
    std::array<uint8_t, kDrumKitRecordSize> kit{};
    const size_t first = kDrumKitKeyOffset + 32 * 5 + 2; // key 5, Higher Sample No bytes
    // These two bits lie above the fourteen: 16383 is 0x3FFF, so the store must leave 0x3F and
    // 0xFF and clear the planted 0xC0.
    kit[first] = 0xC0;
    storeDrumKitParameter(kit.data(), keyField(5, 3), 16383);
    EXPECT_EQ(kit[first], 0x3F);
    EXPECT_EQ(kit[first + 1], 0xFF);
    EXPECT_EQ(readDrumKitParameter(kit.data(), keyField(5, 3)), 16383);
    // The top of the drum sample range is the field's top: nothing stores a value that reads back
    // differently.
    const int clamped = ParameterRegistry::clampValue(105, 16384);
    storeDrumKitParameter(kit.data(), keyField(5, 3), clamped);
    EXPECT_EQ(readDrumKitParameter(kit.data(), keyField(5, 3)), clamped);
}

TEST(DrumKitRecord, UnusedBytesSurviveFieldWrites)
{
    std::array<uint8_t, kDrumKitRecordSize> kit{};
    const size_t key = kDrumKitKeyOffset + 32 * 60;
    kit[key + 11] = 0x11;
    kit[key + 23] = 0x23;
    kit[key + 31] = 0x31;
    // Storing -1 at all 32 field indexes would disturb bytes 11, 23 and 31 if a field mapped to
    // them.
    for (int field = 0; field < 32; ++field) storeDrumKitParameter(kit.data(), keyField(60, field), -1);
    EXPECT_EQ(kit[key + 11], 0x11);
    EXPECT_EQ(kit[key + 23], 0x23);
    EXPECT_EQ(kit[key + 31], 0x31);
}

TEST(DrumKitRecord, FactoryDefaultsRoundTrip)
{
    std::array<uint8_t, kDrumKitRecordSize> kit{};
    fillDrumKitKeysFromFactoryDefaults(kit.data());
    for (int key = 0; key < kDrumKitKeyCount; ++key)
        for (int field = 0; field < kDrumKitKeyFieldCount; ++field)
            ASSERT_EQ(readDrumKitParameter(kit.data(), keyField(key, field)),
                      kFactoryDrumKitKeyDefaults[key][field])
                << key << " " << field;
}

TEST(ArpeggioPatternRecord, ToneBitsLeaveTheOtherTones)
{
    std::array<uint8_t, kArpeggioPatternRecordSize> pattern{};
    const size_t step = 3;
    const size_t mask = kArpeggioStepOffset + step * kArpeggioStepSize + 4;
    const size_t tone9 = kArpeggioNameSize + kArpeggioHeaderFieldCount + step * 16 + 4 + 9;
    pattern[mask] = 0xF0;
    storeArpeggioPatternParameter(pattern.data(), tone9, 1);
    // The tones form a mask over two bytes, high byte first: tone 9 is bit 1 of the first byte, so
    // 0xF0 becomes 0xF2, and tone 0 is bit 0 of the second.
    EXPECT_EQ(pattern[mask], 0xF2);
    EXPECT_EQ(pattern[mask + 1], 0x00);
    EXPECT_EQ(readArpeggioPatternParameter(pattern.data(), tone9), 1);
    storeArpeggioPatternParameter(pattern.data(), tone9, 0);
    EXPECT_EQ(pattern[mask], 0xF0);

    const size_t tone0 = tone9 - 9;
    storeArpeggioPatternParameter(pattern.data(), tone0, 1);
    EXPECT_EQ(pattern[mask + 1], 0x01);
}

TEST(ArpeggioPatternRecord, HeaderAndNames)
{
    std::array<uint8_t, kArpeggioPatternRecordSize> pattern{};
    pattern[0] = 'P';
    EXPECT_EQ(readArpeggioPatternParameter(pattern.data(), 0), 32);
    pattern[16] = 0xC0;
    storeArpeggioPatternParameter(pattern.data(), 16, 3);     // Octave Motion, bits 0..1
    storeArpeggioPatternParameter(pattern.data(), 16 + 1, 2); // Arpeggio Type, bits 2..3
    storeArpeggioPatternParameter(pattern.data(), 16 + 3, 1); // Fixed Note Mode, bit 5
    // 0xC0 | 3 | 2 << 2 | 1 << 5 = 0xEB: three fields share the byte and its top two bits stay.
    EXPECT_EQ(pattern[16], 0xEB);
    storeArpeggioPatternParameter(pattern.data(), 16 + 16, 61); // Tone Note No.12
    EXPECT_EQ(pattern[31], 61);
    storeArpeggioPatternParameter(pattern.data(), 33 + 16 * 47, -48); // Step 47 Pitch Offset
    // Negative offsets are kept in two's complement: 256 - 48 = 208 = 0xD0.
    EXPECT_EQ(pattern[32 + 6 * 47], 0xD0);
    EXPECT_EQ(readArpeggioPatternParameter(pattern.data(), 33 + 16 * 47), -48);
    // 33 + 16 * 48 = 801 is one past the last field of step 47.
    EXPECT_EQ(readArpeggioPatternParameter(pattern.data(), 801), 0);
}

} // namespace
} // namespace zorv::vortan
