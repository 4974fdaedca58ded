#pragma once

// Record templates of the program parameter table: the groups whose names are composed
// by the builder (slot fields, oscillator fields, kit and pattern fields).

#include <cstdint>

namespace zorv::vortan::program_table
{

struct RecordTemplate
{
    const char* name; // full name, or the field-name piece of a composed name
    uint8_t valueType;
    uint8_t flags;
    int32_t defaultValue;
};

inline constexpr int kCommonRecordCount = 73; // indexes 62 .. 134
inline constexpr int kInsertSlotFieldCount = 8;
inline constexpr int kMasterSlotFieldCount = 3;
inline constexpr int kOscillatorFieldCount = 176;
inline constexpr int kDrumKitKeyFieldCount = 32;
inline constexpr int kArpeggioSettingCount = 17;
inline constexpr int kArpeggioStepFieldCount = 16;
inline constexpr int kGlowampRecordCount = 10;

extern const RecordTemplate kCommonRecords[kCommonRecordCount];
extern const RecordTemplate kInsertSlotRecords[kInsertSlotFieldCount];
extern const RecordTemplate kMasterSlotRecords[kMasterSlotFieldCount];
extern const RecordTemplate kOscillatorRecords[kOscillatorFieldCount];
extern const RecordTemplate kDrumKitKeyRecords[kDrumKitKeyFieldCount];
extern const RecordTemplate kArpeggioSettingRecords[kArpeggioSettingCount];
extern const RecordTemplate kArpeggioStepRecords[kArpeggioStepFieldCount];
extern const RecordTemplate kGlowampRecords[kGlowampRecordCount];

} // namespace zorv::vortan::program_table
