// Record templates of the combination and global parameter tables.
#include "engine/params/CombinationTableData.h"

namespace zorv::vortan::combination_table
{

// Row order is the contract: the trailing numbers 0 to 46 are array positions, so inserting or
// swapping a row shifts the meaning of those after it. The 47 rows equal kTimbreFieldCount. A row
// beyond kTimbreSetupFieldCount fails to compile, while too few rows leave zero-initialized
// elements without a diagnostic. The last number is in the parameter's own counting, not the raw
// byte: 16 for MIDI Channel means global, and Program Bank 0 is INT-A. The five IFX patch rows
// look alike but end in 0 to 4, so each stays distinct.
const RecordTemplate kTimbreSetupRecords[kTimbreSetupFieldCount] = {
    {"Program No", 3, 0, 0},                  // 0
    {"Program Bank", 56, 0, 0},               // 1
    {"MIDI Channel", 57, 0, 16},              // 2
    {"Status", 59, 0, 0},                     // 3
    {"Volume", 3, 0, 100},                    // 4
    {"Pitch Bend Range", 60, 0, -25},         // 5
    {"Transpose", 61, 0, 0},                  // 6
    {"Detune", 52, 0, 0},                     // 7
    {"Delay Start", 46, 0, 0},                // 8
    {"Pan", 78, 0, 64},                       // 9
    {"Send 1 Level", 3, 0, 127},              // 10
    {"Send 2 Level", 3, 0, 127},              // 11
    {"Drum Kit IFX 1 Patch", 62, 0, 0},       // 12
    {"Drum Kit IFX 2 Patch", 62, 0, 1},       // 13
    {"Drum Kit IFX 3 Patch", 62, 0, 2},       // 14
    {"Drum Kit IFX 4 Patch", 62, 0, 3},       // 15
    {"Drum Kit IFX 5 Patch", 62, 0, 4},       // 16
    {"Bus Select", 63, 0, 2},                 // 17
    {"Program Change Filter", 73, 0, 1},      // 18
    {"After Touch Filter", 73, 0, 1},         // 19
    {"Damper Filter", 73, 0, 1},              // 20
    {"Portamento Filter", 73, 0, 1},          // 21
    {"JS(X) As AMS Filter", 73, 0, 1},        // 22
    {"JS(+Y) Filter", 73, 0, 1},              // 23
    {"JS(-Y) Filter", 73, 0, 1},              // 24
    {"Ribbon Filter", 73, 0, 1},              // 25
    {"Assign Knob1 Filter", 73, 0, 1},        // 26
    {"Assign Knob2 Filter", 73, 0, 1},        // 27
    {"Assign Knob3 Filter", 73, 0, 1},        // 28
    {"Assign Knob4 Filter", 73, 0, 1},        // 29
    {"Assign SW1 Filter", 73, 0, 1},          // 30
    {"Assign SW2 Filter", 73, 0, 1},          // 31
    {"Foot Pedal Sw Filter", 73, 0, 1},       // 32
    {"Other Control Filter", 73, 0, 1},       // 33
    {"Force Osc Mode", 64, 0, 0},             // 34
    {"Osc Mode", 79, 0, 0},                   // 35
    {"Arpeggiator Assign", 80, 0, 0},         // 36
    {"Use Program's scale", 93, 0, 0},        // 37
    {"Portamento Time", 65, 0, -1},           // 38
    {"Key Zone Top", 24, 0, 127},             // 39
    {"Key Zone Bottom", 24, 0, 0},            // 40
    {"Key Zone Top Slope", 66, 0, 0},         // 41
    {"Key Zone Bottom Slope", 66, 0, 0},      // 42
    {"Velocity Zone Top", 25, 0, 127},        // 43
    {"Velocity Zone Bottom", 25, 0, 1},       // 44
    {"Velocity Zone Top Slope", 67, 0, 0},    // 45
    {"Velocity Zone Bottom Slope", 67, 0, 0}, // 46
};

// Shares type number 57 with a timbre's MIDI Channel but ends in 0, not the 16 that means global
// there. It stands alone because its routing index breaks the run: 67 sends 51, 68 sends 53, and
// this one, 77, sends the 52 between them.
const RecordTemplate kMasterEqControlChannel = {"Master EQ Control Channel", 57, 0, 0};

// Position selects the arpeggiator, 0 for A and 1 for B, the same numbering setArpeggiatorRun
// takes, so the two rows must keep this order.
const RecordTemplate kArpeggiatorRunRecords[2] = {
    {"Arpeggiator Run A", 68, 0, 0},
    {"Arpeggiator Run B", 68, 0, 0},
};

// Here position and trailing number agree, 0 to 17. Names are not unique across the tables:
// Transpose is also a timbre row, with type 61 instead of 85, so a lookup by name alone would be
// ambiguous.
const RecordTemplate kGlobalHeadRecords[kGlobalHeadCount] = {
    {"Global MIDI Channel", 58, 0, 0},      // 0
    {"Control Assign JS-Y", 83, 0, 2},      // 1
    {"Control Assign Ribbon", 83, 0, 16},   // 2
    {"Control Assign Slider", 83, 0, 18},   // 3
    {"Control Assign SW1", 83, 0, 80},      // 4
    {"Control Assign SW2", 83, 0, 81},      // 5
    {"Control Assign Knob1", 83, 0, 17},    // 6
    {"Control Assign Knob2", 83, 0, 19},    // 7
    {"Control Assign Knob3", 83, 0, 20},    // 8
    {"Control Assign Knob4", 83, 0, 21},    // 9
    {"Control Assign MIDI", 83, 0, 83},     // 10
    {"Enable CC", 73, 0, 1},                // 11
    {"Enable COMBI/PROG Change", 73, 0, 1}, // 12
    {"Enable After Touch", 73, 0, 1},       // 13
    {"Master Tune", 84, 0, 440},            // 14
    {"Transpose", 85, 0, 0},                // 15
    {"Velocity Curve", 86, 0, 4},           // 16
    {"After Touch Curve", 87, 0, 3},        // 17
};

// The trailing numbers start at 338, so the array position is that number minus 338: Tempo Sync To
// Host, 340, is element 2. Numbers 18 to 337 belong to neither this table nor kGlobalHeadRecords.
// The latch row is the one type 73 entry here that ends in 0.
const RecordTemplate kGlobalTailRecords[kGlobalTailCount] = {
    {"Maximum Voice Number", 89, 0, 4},     // 338
    {"Output Gain", 90, 0, 0},              // 339
    {"Tempo Sync To Host", 73, 0, 1},       // 340
    {"Enable COMBI Arpeggiator", 73, 0, 1}, // 341
    {"Enable PROG Arpeggiator", 73, 0, 1},  // 342
    {"Enable IFX", 73, 0, 1},               // 343
    {"Enable MFX1", 73, 0, 1},              // 344
    {"Enable MFX2", 73, 0, 1},              // 345
    {"Enable Arpeggiator Latch", 73, 0, 0}, // 346
};

} // namespace zorv::vortan::combination_table
