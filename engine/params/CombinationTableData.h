#pragma once

// Record templates of the combination and global parameter tables: the groups that exist only
// in those spaces (timbre set-up fields, the combination's own arpeggiator controls and the
// fixed global settings). Everything shared with the program space is composed from the
// program templates by the registry builders.

#include "engine/params/ProgramTableData.h"

namespace zorv::vortan::combination_table
{

using program_table::RecordTemplate;

inline constexpr int kTimbreSetupFieldCount = 47;
inline constexpr int kGlobalHeadCount = 18; // global 0 .. 17
inline constexpr int kGlobalTailCount = 9;  // global 338 .. 346

/** The 47 fields of a timbre set-up with timbre 1's defaults; timbres 2 .. 8 differ in
    Status (field 3, default 1) and Bus Select (field 17, default 1). */
extern const RecordTemplate kTimbreSetupRecords[kTimbreSetupFieldCount];

/** Combination index 77: "Master EQ Control Channel" (no program counterpart). */
extern const RecordTemplate kMasterEqControlChannel;
/** Combination indexes 82 and 83: "Arpeggiator Run A" and "Arpeggiator Run B". */
extern const RecordTemplate kArpeggiatorRunRecords[2];

/** Global indexes 0 .. 17 and 338 .. 346. */
extern const RecordTemplate kGlobalHeadRecords[kGlobalHeadCount];
extern const RecordTemplate kGlobalTailRecords[kGlobalTailCount];

} // namespace zorv::vortan::combination_table
