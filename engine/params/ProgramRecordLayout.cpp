// Field positions of the program record, slot records, oscillator blocks, kit keys and pattern steps.
#include "engine/params/ProgramRecord.h"

namespace zorv::vortan
{

const TypedField kInsertSlotRoutingFields[kInsertSlotFieldCount] = {
    {{16, 16, 0, 8, FieldCodec::Bits}, 7},  // Effect Type
    {{17, 17, 0, 6, FieldCodec::Bits}, 8},  // Control Channel
    {{17, 17, 6, 1, FieldCodec::Bits}, 68}, // On/Off
    {{17, 17, 7, 1, FieldCodec::Bits}, 68}, // Chain
    {{20, 20, 0, 8, FieldCodec::Bits}, 77}, // Pan
    {{21, 21, 0, 8, FieldCodec::Bits}, 10}, // Bus Select
    {{22, 22, 0, 8, FieldCodec::Bits}, 3},  // Send 1 Level
    {{23, 23, 0, 8, FieldCodec::Bits}, 3},  // Send 2 Level
};

const TypedField kMasterSlotRoutingFields[kMasterSlotFieldCount] = {
    {{16, 16, 0, 8, FieldCodec::Bits}, 7},  // Effect Type
    {{17, 17, 0, 6, FieldCodec::Bits}, 9},  // Control Channel
    {{17, 17, 6, 1, FieldCodec::Bits}, 68}, // On/Off
};

const TypedField kGlowampFields[kGlowampFieldCount] = {
    {{34, 34, 0, 1, FieldCodec::Bits}, 68},          // 5580 Glowamp On/Off
    {{34, 34, 1, 1, FieldCodec::Bits}, 106},         // 5581 Glowamp Placement
    {{58, 58, 0, 8, FieldCodec::SignedBits}, 3},     // 5582 Glowamp Input Trim
    {{59, 59, 0, 8, FieldCodec::SignedBits}, 3},     // 5583 Glowamp Ultra Boost
    {{82, 82, 0, 8, FieldCodec::SignedBits}, 3},     // 5584 Glowamp Gain
    {{83, 83, 0, 8, FieldCodec::SignedBits}, 3},     // 5585 Glowamp Output Level
    {{106, 106, 0, 8, FieldCodec::SignedBits}, 3},   // 5586 Glowamp Pan
    {{107, 107, 0, 8, FieldCodec::SignedBits}, 107}, // 5587 Glowamp Bus Select
    {{130, 130, 0, 8, FieldCodec::SignedBits}, 3},   // 5588 Glowamp Send1 Level
    {{131, 131, 0, 8, FieldCodec::SignedBits}, 3},   // 5589 Glowamp Send2 Level
};

// Indexes 62 to 134; 77 and 78 are kept by the arpeggiator, not in the record.
const TypedField kProgramCommonFields[kProgramCommonFieldCount] = {
    {{176, 176, 0, 8, FieldCodec::Bits}, 3},              // 62 MFX1 Return Level
    {{177, 177, 0, 8, FieldCodec::Bits}, 3},              // 63 MFX2 Return Level
    {{178, 178, 0, 2, FieldCodec::Bits}, 75},             // 64 MFX Chain Signal
    {{178, 178, 2, 1, FieldCodec::Bits}, 74},             // 65 MFX Chain Direction
    {{178, 178, 3, 1, FieldCodec::Bits}, 68},             // 66 MFX Chain On/Off
    {{179, 179, 0, 8, FieldCodec::Bits}, 3},              // 67 MFX Chain Level
    {{180, 180, 0, 8, FieldCodec::SignedBits}, 11},       // 68 Master EQ Low Gain
    {{181, 181, 0, 8, FieldCodec::SignedBits}, 11},       // 69 Master EQ Mid Gain
    {{182, 182, 0, 8, FieldCodec::SignedBits}, 11},       // 70 Master EQ High Gain
    {{183, 183, 0, 8, FieldCodec::Bits}, 12},             // 71 Master EQ Low Fc
    {{184, 184, 0, 8, FieldCodec::Bits}, 13},             // 72 Master EQ Mid Fc
    {{185, 185, 0, 8, FieldCodec::Bits}, 14},             // 73 Master EQ High Fc
    {{186, 186, 0, 8, FieldCodec::Bits}, 15},             // 74 Master EQ Mid Q
    {{187, 187, 0, 8, FieldCodec::Bits}, 26},             // 75 Master EQ Low DMod
    {{188, 188, 0, 8, FieldCodec::Bits}, 26},             // 76 Master EQ High DMod
    {{190, 190, 0, 8, FieldCodec::None}, 94},             // 77 Arpeggiator Gate Control (voice engine)
    {{191, 191, 0, 8, FieldCodec::None}, 94},             // 78 Arpeggiator Velocity Control (voice engine)
    {{192, 192, 0, 8, FieldCodec::Bits}, 17},             // 79 Arpeggiator Tempo
    {{193, 193, 0, 8, FieldCodec::FlagByte}, 68},         // 80 Arpeggiator Switch
    {{195, 194, 5, 1, FieldCodec::Split}, 18},            // 81 Arpeggiator Pattern No.
    {{195, 195, 0, 2, FieldCodec::Bits}, 19},             // 82 Arpeggiator Octave
    {{195, 195, 2, 3, FieldCodec::Bits}, 20},             // 83 Arpeggiator Resolution
    {{196, 196, 0, 8, FieldCodec::Bits}, 21},             // 84 Arpeggiator Gate
    {{197, 197, 0, 8, FieldCodec::Bits}, 22},             // 85 Arpeggiator Velocity
    {{198, 198, 0, 8, FieldCodec::SignedBits}, 23},       // 86 Arpeggiator Swing
    {{199, 199, 0, 1, FieldCodec::Bits}, 68},             // 87 Arpeggiator Sort On/Off
    {{199, 199, 1, 1, FieldCodec::Bits}, 68},             // 88 Arpeggiator Latch On/Off
    {{199, 199, 2, 1, FieldCodec::Bits}, 68},             // 89 Arpeggiator KeySync On/Off
    {{199, 199, 3, 1, FieldCodec::Bits}, 68},             // 90 Arpeggiator Keyboard On/Off
    {{200, 200, 0, 8, FieldCodec::Bits}, 24},             // 91 Arpeggiator Top Key
    {{201, 201, 0, 8, FieldCodec::Bits}, 24},             // 92 Arpeggiator Bottom Key
    {{202, 202, 0, 8, FieldCodec::Bits}, 25},             // 93 Arpeggiator Top Velocity
    {{203, 203, 0, 8, FieldCodec::Bits}, 25},             // 94 Arpeggiator Bottom Velocity
    {{204, 204, 0, 2, FieldCodec::Bits}, 69},             // 95 Common Oscillator Mode
    {{204, 204, 2, 1, FieldCodec::Bits}, 70},             // 96 Common Key Assign
    {{204, 204, 3, 1, FieldCodec::Bits}, 68},             // 97 Common Legato
    {{204, 204, 4, 2, FieldCodec::Bits}, 71},             // 98 Common Priority
    {{204, 204, 6, 1, FieldCodec::Bits}, 68},             // 99 Common Single Trigger
    {{204, 204, 7, 1, FieldCodec::Bits}, 68},             // 100 Common Hold
    {{205, 205, 0, 7, FieldCodec::Bits}, 27},             // 101 Common Bus Select
    {{205, 205, 7, 1, FieldCodec::Bits}, 68},             // 102 Common Use Drum Kit Setting
    {{206, 206, 0, 4, FieldCodec::LowBitsWholeByte}, 28}, // 103 Common Category
    {{207, 207, 0, 8, FieldCodec::Bits}, 29},             // 104 Common Scale Type
    {{208, 208, 0, 8, FieldCodec::Bits}, 30},             // 105 Common Scale Key
    {{209, 209, 0, 8, FieldCodec::Bits}, 31},             // 106 Common Random Intensity
    {{210, 210, 0, 6, FieldCodec::Bits}, 32},             // 107 Common SW1 Assign Type
    {{210, 210, 6, 1, FieldCodec::Bits}, 72},             // 108 Common SW1 Toggle/Momentary
    {{210, 210, 7, 1, FieldCodec::Bits}, 68},             // 109 Common SW1 On/Off
    {{211, 211, 0, 6, FieldCodec::Bits}, 32},             // 110 Common SW2 Assign Type
    {{211, 211, 6, 1, FieldCodec::Bits}, 72},             // 111 Common SW2 Toggle/Momentary
    {{211, 211, 7, 1, FieldCodec::Bits}, 68},             // 112 Common SW2 On/Off
    {{212, 212, 0, 7, FieldCodec::LowBitsWholeByte}, 33}, // 113 Common Knob1 Assign Type
    {{213, 213, 0, 7, FieldCodec::LowBitsWholeByte}, 33}, // 114 Common Knob2 Assign Type
    {{214, 214, 0, 7, FieldCodec::LowBitsWholeByte}, 33}, // 115 Common Knob3 Assign Type
    {{215, 215, 0, 7, FieldCodec::LowBitsWholeByte}, 33}, // 116 Common Knob4 Assign Type
    {{216, 216, 0, 8, FieldCodec::SignedBits}, 2},        // 117 Common Pitch EG Start Level
    {{217, 217, 0, 8, FieldCodec::Bits}, 0},              // 118 Common Pitch EG Attack Time
    {{218, 218, 0, 8, FieldCodec::SignedBits}, 2},        // 119 Common Pitch EG Attack Level
    {{219, 219, 0, 8, FieldCodec::Bits}, 0},              // 120 Common Pitch EG Decay Time
    {{220, 220, 0, 8, FieldCodec::Bits}, 0},              // 121 Common Pitch EG Release Time
    {{221, 221, 0, 8, FieldCodec::SignedBits}, 2},        // 122 Common Pitch EG Release Level
    {{222, 222, 0, 8, FieldCodec::Bits}, 36},             // 123 Common Pitch EG Level Mod AMS1 Source
    {{223, 223, 0, 8, FieldCodec::SignedBits}, 2},        // 124 Common Pitch EG Level Mod AMS1 Intensity
    {{224, 224, 0, 8, FieldCodec::Bits}, 36},             // 125 Common Pitch EG Level Mod AMS2 Source
    {{225, 225, 0, 8, FieldCodec::SignedBits}, 2},        // 126 Common Pitch EG Level Mod AMS2 Intensity
    {{226, 226, 0, 8, FieldCodec::Bits}, 36},             // 127 Common Pitch EG Time Mod AMS Source
    {{227, 227, 0, 8, FieldCodec::SignedBits}, 2},        // 128 Common Pitch EG Time Mod AMS Intensity
    {{228, 228, 0, 2, FieldCodec::Direction}, 43}, // 129 Common Pitch EG Level Mod AMS1 Start Direction
    {{228, 228, 2, 2, FieldCodec::Direction}, 43}, // 130 Common Pitch EG Level Mod AMS1 Attack Direction
    {{228, 228, 4, 2, FieldCodec::Direction}, 43}, // 131 Common Pitch EG Level Mod AMS2 Start Direction
    {{228, 228, 6, 2, FieldCodec::Direction}, 43}, // 132 Common Pitch EG Level Mod AMS2 Attack Direction
    {{229, 229, 0, 2, FieldCodec::Direction}, 43}, // 133 Common Pitch EG Time Mod AMS Attack Direction
    {{229, 229, 2, 2, FieldCodec::Direction}, 43}, // 134 Common Pitch EG Time Mod AMS Decay Direction
};

const TypedField kOscillatorFields[kOscillatorFieldCount] = {
    {{0, 0, 7, 1, FieldCodec::Bits}, 68},          // 0 Hi Start Offset
    {{0, 0, 6, 1, FieldCodec::Bits}, 68},          // 1 Hi Reverse
    {{0, 1, 0, 4, FieldCodec::Split}, 44},         // 2 Hi Sample No.
    {{2, 2, 0, 8, FieldCodec::Bits}, 45},          // 3 Hi Bank
    {{3, 3, 0, 8, FieldCodec::Bits}, 3},           // 4 Hi Level
    {{4, 4, 7, 1, FieldCodec::Bits}, 68},          // 5 Low Start Offset
    {{4, 4, 6, 1, FieldCodec::Bits}, 68},          // 6 Low Reverse
    {{4, 5, 0, 4, FieldCodec::Split}, 44},         // 7 Low Sample No.
    {{6, 6, 0, 8, FieldCodec::Bits}, 45},          // 8 Low Bank
    {{7, 7, 0, 8, FieldCodec::Bits}, 3},           // 9 Low Level
    {{8, 8, 0, 8, FieldCodec::Bits}, 46},          // 10 Delay Start
    {{9, 9, 0, 8, FieldCodec::Bits}, 25},          // 11 Velocity MultiSample Switch Lo->Hi
    {{10, 10, 0, 8, FieldCodec::Bits}, 25},        // 12 Velocity Zone Bottom
    {{11, 11, 0, 8, FieldCodec::Bits}, 25},        // 13 Velocity Zone Top
    {{12, 12, 0, 7, FieldCodec::Bits}, 47},        // 14 LFO 1 Waveform
    {{12, 12, 7, 1, FieldCodec::Bits}, 68},        // 15 LFO 1 Key Sync
    {{13, 13, 0, 8, FieldCodec::Bits}, 0},         // 16 LFO 1 Frequency
    {{14, 14, 0, 8, FieldCodec::SignedBits}, 2},   // 17 LFO 1 Offset
    {{15, 15, 0, 8, FieldCodec::Bits}, 0},         // 18 LFO 1 Delay
    {{16, 16, 0, 8, FieldCodec::Bits}, 0},         // 19 LFO 1 Fade
    {{17, 17, 7, 1, FieldCodec::Bits}, 68},        // 20 LFO 1 MIDI/Tempo Sync
    {{17, 17, 4, 3, FieldCodec::Bits}, 48},        // 21 LFO 1 Sync Base Note
    {{17, 17, 0, 4, FieldCodec::Bits}, 49},        // 22 LFO 1 Times
    {{18, 18, 0, 8, FieldCodec::Bits}, 41},        // 23 LFO 1 Time Mod AMS1 Source
    {{19, 19, 0, 8, FieldCodec::SignedBits}, 2},   // 24 LFO 1 Time Mod AMS1 Intensity
    {{20, 20, 0, 8, FieldCodec::Bits}, 41},        // 25 LFO 1 Time Mod AMS2 Source
    {{21, 21, 0, 8, FieldCodec::SignedBits}, 2},   // 26 LFO 1 Time Mod AMS2 Intensity
    {{22, 22, 0, 7, FieldCodec::Bits}, 47},        // 27 LFO 2 Waveform
    {{22, 22, 7, 1, FieldCodec::Bits}, 68},        // 28 LFO 2 Key Sync
    {{23, 23, 0, 8, FieldCodec::Bits}, 0},         // 29 LFO 2 Frequency
    {{24, 24, 0, 8, FieldCodec::SignedBits}, 2},   // 30 LFO 2 Offset
    {{25, 25, 0, 8, FieldCodec::Bits}, 0},         // 31 LFO 2 Delay
    {{26, 26, 0, 8, FieldCodec::Bits}, 0},         // 32 LFO 2 Fade
    {{27, 27, 7, 1, FieldCodec::Bits}, 68},        // 33 LFO 2 MIDI/Tempo Sync
    {{27, 27, 4, 3, FieldCodec::Bits}, 48},        // 34 LFO 2 Sync Base Note
    {{27, 27, 0, 4, FieldCodec::Bits}, 49},        // 35 LFO 2 Times
    {{28, 28, 0, 8, FieldCodec::Bits}, 37},        // 36 LFO 2 Time Mod AMS1 Source
    {{29, 29, 0, 8, FieldCodec::SignedBits}, 2},   // 37 LFO 2 Time Mod AMS1 Intensity
    {{30, 30, 0, 8, FieldCodec::Bits}, 37},        // 38 LFO 2 Time Mod AMS2 Source
    {{31, 31, 0, 8, FieldCodec::SignedBits}, 2},   // 39 LFO 2 Time Mod AMS2 Intensity
    {{32, 32, 0, 8, FieldCodec::SignedBits}, 50},  // 40 Octave
    {{33, 33, 0, 8, FieldCodec::SignedBits}, 51},  // 41 Transpose
    {{34, 35, 0, 16, FieldCodec::SignedWord}, 52}, // 42 Tune
    {{36, 36, 0, 8, FieldCodec::Bits}, 38},        // 43 Pitch Mod AMS Source
    {{37, 37, 0, 8, FieldCodec::SignedBits}, 4},   // 44 Pitch Mod AMS Intensity
    {{38, 38, 0, 8, FieldCodec::SignedBits}, 53},  // 45 Pitch Slope
    {{39, 39, 0, 8, FieldCodec::SignedBits}, 4},   // 46 Pitch EG Intensity
    {{40, 40, 0, 8, FieldCodec::Bits}, 36},        // 47 Pitch EG Mod AMS Source
    {{41, 41, 0, 8, FieldCodec::SignedBits}, 4},   // 48 Pitch EG Mod AMS Intensity
    {{42, 42, 0, 8, FieldCodec::SignedBits}, 4},   // 49 Pitch LFO1 Intensity
    {{43, 43, 0, 8, FieldCodec::SignedBits}, 4},   // 50 Pitch LFO2 Intensity
    {{44, 44, 0, 1, FieldCodec::Bits}, 73},        // 51 Portamento
    {{44, 44, 1, 1, FieldCodec::Bits}, 68},        // 52 Portamento Fingered
    {{45, 45, 0, 8, FieldCodec::Bits}, 3},         // 53 Portamento Time
    {{46, 46, 0, 8, FieldCodec::SignedBits}, 54},  // 54 Pitch JS(+X) Intensity
    {{47, 47, 0, 8, FieldCodec::SignedBits}, 54},  // 55 Pitch JS(-X) Intensity
    {{48, 48, 0, 8, FieldCodec::SignedBits}, 55},  // 56 Pitch Ribbon Intensity
    {{50, 50, 0, 8, FieldCodec::SignedBits}, 4},   // 57 Pitch LFO1 JS(+Y) Intensity
    {{51, 51, 0, 8, FieldCodec::SignedBits}, 4},   // 58 Pitch LFO2 JS(+Y) Intensity
    {{52, 52, 0, 8, FieldCodec::Bits}, 37},        // 59 Pitch LFO1 Intensity Mod AMS Source
    {{53, 53, 0, 8, FieldCodec::SignedBits}, 4},   // 60 Pitch LFO1 Intensity Mod AMS Intensity
    {{54, 54, 0, 8, FieldCodec::Bits}, 37},        // 61 Pitch LFO2 Intensity Mod AMS Source
    {{55, 55, 0, 8, FieldCodec::SignedBits}, 4},   // 62 Pitch LFO2 Intensity Mod AMS Intensity
    {{56, 56, 0, 8, FieldCodec::FlagByte}, 76},    // 63 Filter Type
    {{57, 57, 0, 8, FieldCodec::Bits}, 0},         // 64 Filter Trim
    {{58, 58, 0, 8, FieldCodec::Bits}, 0},         // 65 Filter Resonance
    {{59, 59, 0, 8, FieldCodec::Bits}, 34},        // 66 Filter Resonance Mod AMS Source
    {{60, 60, 0, 8, FieldCodec::SignedBits}, 2},   // 67 Filter Resonance Mod AMS Intensity
    {{61, 61, 0, 8, FieldCodec::Bits}, 35},        // 68 Filter EG Mod AMS Source
    {{62, 62, 0, 8, FieldCodec::Bits}, 37},        // 69 Filter LFO1 Mod AMS Source
    {{63, 63, 0, 8, FieldCodec::Bits}, 37},        // 70 Filter LFO2 Mod AMS Source
    {{64, 64, 0, 8, FieldCodec::Bits}, 0},         // 71 Filter A Frequency
    {{65, 65, 0, 8, FieldCodec::SignedBits}, 2},   // 72 Filter A Keyboard Track Intensity
    {{66, 66, 0, 8, FieldCodec::Bits}, 39},        // 73 Filter A Mod AMS1 Source
    {{67, 67, 0, 8, FieldCodec::SignedBits}, 2},   // 74 Filter A Mod AMS1 Intensity
    {{68, 68, 0, 8, FieldCodec::Bits}, 39},        // 75 Filter A Mod AMS2 Source
    {{69, 69, 0, 8, FieldCodec::SignedBits}, 2},   // 76 Filter A Mod AMS2 Intensity
    {{70, 70, 0, 8, FieldCodec::SignedBits}, 2},   // 77 Filter A EG Intensity
    {{71, 71, 0, 8, FieldCodec::SignedBits}, 2},   // 78 Filter A Velocity Intensity
    {{72, 72, 0, 8, FieldCodec::SignedBits}, 2},   // 79 Filter A LFO1 Intensity
    {{73, 73, 0, 8, FieldCodec::SignedBits}, 2},   // 80 Filter A LFO2 Intensity
    {{74, 74, 0, 8, FieldCodec::SignedBits}, 2},   // 81 Filter A LFO1 JS(-Y) Intensity
    {{75, 75, 0, 8, FieldCodec::SignedBits}, 2},   // 82 Filter A LFO2 JS(-Y) Intensity
    {{76, 76, 0, 8, FieldCodec::SignedBits}, 2},   // 83 Filter A EG Mod AMS Intensity
    {{77, 77, 0, 8, FieldCodec::SignedBits}, 2},   // 84 Filter A LFO1 Mod AMS Intensity
    {{78, 78, 0, 8, FieldCodec::SignedBits}, 2},   // 85 Filter A LFO2 Mod AMS Intensity
    {{79, 79, 0, 8, FieldCodec::Bits}, 0},         // 86 Filter B Frequency
    {{80, 80, 0, 8, FieldCodec::SignedBits}, 2},   // 87 Filter B Keyboard Track Intensity
    {{81, 81, 0, 8, FieldCodec::Bits}, 39},        // 88 Filter B Mod AMS1 Source
    {{82, 82, 0, 8, FieldCodec::SignedBits}, 2},   // 89 Filter B Mod AMS1 Intensity
    {{83, 83, 0, 8, FieldCodec::Bits}, 39},        // 90 Filter B Mod AMS2 Source
    {{84, 84, 0, 8, FieldCodec::SignedBits}, 2},   // 91 Filter B Mod AMS2 Intensity
    {{85, 85, 0, 8, FieldCodec::SignedBits}, 2},   // 92 Filter B EG Intensity
    {{86, 86, 0, 8, FieldCodec::SignedBits}, 2},   // 93 Filter B Velocity Intensity
    {{87, 87, 0, 8, FieldCodec::SignedBits}, 2},   // 94 Filter B LFO1 Intensity
    {{88, 88, 0, 8, FieldCodec::SignedBits}, 2},   // 95 Filter B LFO2 Intensity
    {{89, 89, 0, 8, FieldCodec::SignedBits}, 2},   // 96 Filter B LFO1 JS(-Y) Intensity
    {{90, 90, 0, 8, FieldCodec::SignedBits}, 2},   // 97 Filter B LFO2 JS(-Y) Intensity
    {{91, 91, 0, 8, FieldCodec::SignedBits}, 2},   // 98 Filter B EG Mod AMS Intensity
    {{92, 92, 0, 8, FieldCodec::SignedBits}, 2},   // 99 Filter B LFO1 Mod AMS Intensity
    {{93, 93, 0, 8, FieldCodec::SignedBits}, 2},   // 100 Filter B LFO2 Mod AMS Intensity
    {{94, 94, 0, 8, FieldCodec::SignedBits}, 2},   // 101 Filter EG Start Level
    {{95, 95, 0, 8, FieldCodec::Bits}, 0},         // 102 Filter EG Attack Time
    {{96, 96, 0, 8, FieldCodec::SignedBits}, 2},   // 103 Filter EG Attack Level
    {{97, 97, 0, 8, FieldCodec::Bits}, 0},         // 104 Filter EG Decay Time
    {{98, 98, 0, 8, FieldCodec::SignedBits}, 2},   // 105 Filter EG Break Point Level
    {{99, 99, 0, 8, FieldCodec::Bits}, 0},         // 106 Filter EG Slope Time
    {{100, 100, 0, 8, FieldCodec::SignedBits}, 2}, // 107 Filter EG Sustain Level
    {{101, 101, 0, 8, FieldCodec::Bits}, 0},       // 108 Filter EG Release Time
    {{102, 102, 0, 8, FieldCodec::SignedBits}, 2}, // 109 Filter EG Release Level
    {{103, 103, 0, 2, FieldCodec::Direction}, 43}, // 110 Filter EG Attack Time Mod AMS1 Direction
    {{103, 103, 2, 2, FieldCodec::Direction}, 43}, // 111 Filter EG Decay Time Mod AMS1 Direction
    {{103, 103, 4, 2, FieldCodec::Direction}, 43}, // 112 Filter EG Slope Time Mod AMS1 Direction
    {{103, 103, 6, 2, FieldCodec::Direction}, 43}, // 113 Filter EG Release Time Mod AMS1 Direction
    {{104, 104, 0, 2, FieldCodec::Direction}, 43}, // 114 Filter EG Attack Time Mod AMS2 Direction
    {{104, 104, 2, 2, FieldCodec::Direction}, 43}, // 115 Filter EG Decay Time Mod AMS2 Direction
    {{104, 104, 4, 2, FieldCodec::Direction}, 43}, // 116 Filter EG Slope Time Mod AMS2 Direction
    {{104, 104, 6, 2, FieldCodec::Direction}, 43}, // 117 Filter EG Release Time Mod AMS2 Direction
    {{105, 105, 0, 2, FieldCodec::Direction}, 43}, // 118 Filter EG Start Level Mod AMS Direction
    {{105, 105, 2, 2, FieldCodec::Direction}, 43}, // 119 Filter EG Attack Level Mod AMS Direction
    {{105, 105, 4, 2, FieldCodec::Direction}, 43}, // 120 Filter EG Break Level Mod AMS Direction
    {{106, 106, 0, 8, FieldCodec::Bits}, 36},      // 121 Filter EG Time Mod AMS1 Source
    {{107, 107, 0, 8, FieldCodec::SignedBits}, 2}, // 122 Filter EG Time Mod AMS1 Intensity
    {{108, 108, 0, 8, FieldCodec::Bits}, 36},      // 123 Filter EG Time Mod AMS2 Source
    {{109, 109, 0, 8, FieldCodec::SignedBits}, 2}, // 124 Filter EG Time Mod AMS2 Intensity
    {{110, 110, 0, 8, FieldCodec::Bits}, 36},      // 125 Filter EG Level Mod AMS Source
    {{111, 111, 0, 8, FieldCodec::SignedBits}, 2}, // 126 Filter EG Level Mod AMS Intensity
    {{112, 112, 0, 8, FieldCodec::Bits}, 24},      // 127 Filter KeyTrack Key Low
    {{113, 113, 0, 8, FieldCodec::SignedBits}, 2}, // 128 Filter KeyTrack Ramp Low
    {{114, 114, 0, 8, FieldCodec::Bits}, 24},      // 129 Filter KeyTrack Key High
    {{115, 115, 0, 8, FieldCodec::SignedBits}, 2}, // 130 Filter KeyTrack Ramp High
    {{116, 116, 0, 8, FieldCodec::Bits}, 3},       // 131 Amp Level
    {{117, 117, 0, 8, FieldCodec::SignedBits}, 2}, // 132 Amp Velocity Intensity
    {{118, 118, 0, 8, FieldCodec::Bits}, 40},      // 133 Amp Level Mod AMS Source
    {{119, 119, 0, 8, FieldCodec::SignedBits}, 2}, // 134 Amp Level Mod AMS Intensity
    {{120, 120, 0, 8, FieldCodec::SignedBits}, 2}, // 135 Amp LFO1 Intensity
    {{121, 121, 0, 8, FieldCodec::SignedBits}, 2}, // 136 Amp LFO2 Intensity
    {{122, 122, 0, 8, FieldCodec::Bits}, 37},      // 137 Amp LFO1 Intensity Mod AMS Source
    {{123, 123, 0, 8, FieldCodec::SignedBits}, 2}, // 138 Amp LFO1 Intensity Mod AMS Intensity
    {{124, 124, 0, 8, FieldCodec::Bits}, 37},      // 139 Amp LFO2 Intensity Mod AMS Source
    {{125, 125, 0, 8, FieldCodec::SignedBits}, 2}, // 140 Amp LFO2 Intensity Mod AMS Intensity
    {{126, 126, 0, 8, FieldCodec::Bits}, 0},       // 141 Amp EG Start Level
    {{127, 127, 0, 8, FieldCodec::Bits}, 0},       // 142 Amp EG Attack Time
    {{128, 128, 0, 8, FieldCodec::Bits}, 0},       // 143 Amp EG Attack Level
    {{129, 129, 0, 8, FieldCodec::Bits}, 0},       // 144 Amp EG Decay Time
    {{130, 130, 0, 8, FieldCodec::Bits}, 0},       // 145 Amp EG Break Point Level
    {{131, 131, 0, 8, FieldCodec::Bits}, 0},       // 146 Amp EG Slope Time
    {{132, 132, 0, 8, FieldCodec::Bits}, 0},       // 147 Amp EG Sustain Level
    {{133, 133, 0, 8, FieldCodec::Bits}, 0},       // 148 Amp EG Release Time
    {{134, 134, 0, 8, FieldCodec::Bits}, 36},      // 149 Amp EG Time Mod AMS1 Source
    {{135, 135, 0, 8, FieldCodec::SignedBits}, 2}, // 150 Amp EG Time Mod AMS1 Intensity
    {{136, 136, 0, 8, FieldCodec::Bits}, 36},      // 151 Amp EG Time Mod AMS2 Source
    {{137, 137, 0, 8, FieldCodec::SignedBits}, 2}, // 152 Amp EG Time Mod AMS2 Intensity
    {{138, 138, 0, 8, FieldCodec::Bits}, 36},      // 153 Amp EG Level Mod AMS Source
    {{139, 139, 0, 8, FieldCodec::SignedBits}, 2}, // 154 Amp EG Level Mod AMS Intensity
    {{140, 140, 0, 2, FieldCodec::Direction}, 43}, // 155 Amp EG Attack Time Mod AMS1 Direction
    {{140, 140, 2, 2, FieldCodec::Direction}, 43}, // 156 Amp EG Decay Time Mod AMS1 Direction
    {{140, 140, 4, 2, FieldCodec::Direction}, 43}, // 157 Amp EG Slope Time Mod AMS1 Direction
    {{140, 140, 6, 2, FieldCodec::Direction}, 43}, // 158 Amp EG Release Time Mod AMS1 Direction
    {{141, 141, 0, 2, FieldCodec::Direction}, 43}, // 159 Amp EG Attack Time Mod AMS2 Direction
    {{141, 141, 2, 2, FieldCodec::Direction}, 43}, // 160 Amp EG Decay Time Mod AMS2 Direction
    {{141, 141, 4, 2, FieldCodec::Direction}, 43}, // 161 Amp EG Slope Time Mod AMS2 Direction
    {{141, 141, 6, 2, FieldCodec::Direction}, 43}, // 162 Amp EG Release Time Mod AMS2 Direction
    {{142, 142, 0, 2, FieldCodec::Direction}, 43}, // 163 Amp EG Start Level Mod AMS Direction
    {{142, 142, 2, 2, FieldCodec::Direction}, 43}, // 164 Amp EG Attack Level Mod AMS Direction
    {{142, 142, 4, 2, FieldCodec::Direction}, 43}, // 165 Amp EG Break Level Mod AMS Direction
    {{144, 144, 0, 8, FieldCodec::Bits}, 24},      // 166 Amp KeyTrack Key Low
    {{145, 145, 0, 8, FieldCodec::SignedBits}, 2}, // 167 Amp KeyTrack Ramp Low
    {{146, 146, 0, 8, FieldCodec::Bits}, 24},      // 168 Amp KeyTrack Key High
    {{147, 147, 0, 8, FieldCodec::SignedBits}, 2}, // 169 Amp KeyTrack Ramp High
    {{149, 149, 0, 7, FieldCodec::Bits}, 78},      // 170 Output Pan
    {{149, 149, 7, 1, FieldCodec::Bits}, 73},      // 171 Output Use Drum Kit Setting
    {{150, 150, 0, 8, FieldCodec::Bits}, 34},      // 172 Output Pan Mod AMS Source
    {{151, 151, 0, 8, FieldCodec::SignedBits}, 2}, // 173 Output Pan Mod AMS Intensity
    {{152, 152, 0, 8, FieldCodec::Bits}, 3},       // 174 Output MFX1 Send Level
    {{153, 153, 0, 8, FieldCodec::Bits}, 3},       // 175 Output MFX2 Send Level
};

const TypedField kDrumKitKeyFields[kDrumKitKeyFieldCount] = {
    {{0, 0, 0, 8, FieldCodec::Bits}, 3},               // 0 Higher Bank
    {{1, 1, 0, 1, FieldCodec::Bits}, 68},              // 1 Higher Start Offset
    {{1, 1, 1, 1, FieldCodec::Bits}, 68},              // 2 Higher Reverse
    {{2, 3, 0, 6, FieldCodec::SplitClearHigh}, 105},   // 3 Higher Sample No
    {{4, 4, 0, 8, FieldCodec::SignedBits}, 2},         // 4 Higher Level
    {{5, 5, 0, 8, FieldCodec::SignedBits}, 94},        // 5 Higher Transpose
    {{6, 6, 0, 8, FieldCodec::SignedBits}, 2},         // 6 Higher Tune
    {{7, 7, 0, 8, FieldCodec::SignedBits}, 94},        // 7 Higher Attack Level
    {{8, 8, 0, 8, FieldCodec::SignedBits}, 94},        // 8 Higher Decay Level
    {{9, 9, 0, 8, FieldCodec::SignedBits}, 94},        // 9 Higher Cutoff Level
    {{10, 10, 0, 8, FieldCodec::SignedBits}, 94},      // 10 Higher Resonance Level
    {{12, 12, 0, 8, FieldCodec::Bits}, 3},             // 11 Lower Bank
    {{13, 13, 0, 1, FieldCodec::Bits}, 68},            // 12 Lower Start Offset
    {{13, 13, 1, 1, FieldCodec::Bits}, 68},            // 13 Lower Reverse
    {{14, 15, 0, 6, FieldCodec::SplitClearHigh}, 105}, // 14 Lower Sample No
    {{16, 16, 0, 8, FieldCodec::SignedBits}, 2},       // 15 Lower Level
    {{17, 17, 0, 8, FieldCodec::SignedBits}, 94},      // 16 Lower Transpose
    {{18, 18, 0, 8, FieldCodec::SignedBits}, 2},       // 17 Lower Tune
    {{19, 19, 0, 8, FieldCodec::SignedBits}, 94},      // 18 Lower Attack Level
    {{20, 20, 0, 8, FieldCodec::SignedBits}, 94},      // 19 Lower Decay Level
    {{21, 21, 0, 8, FieldCodec::SignedBits}, 94},      // 20 Lower Cutoff Level
    {{22, 22, 0, 8, FieldCodec::SignedBits}, 94},      // 21 Lower Resonance Level
    {{24, 24, 0, 8, FieldCodec::Bits}, 78},            // 22 Pan
    {{25, 25, 0, 8, FieldCodec::Bits}, 27},            // 23 Bus Select
    {{26, 26, 0, 8, FieldCodec::Bits}, 3},             // 24 Send 1 Level
    {{27, 27, 0, 8, FieldCodec::Bits}, 3},             // 25 Send 2 Level
    {{28, 28, 0, 8, FieldCodec::Bits}, 104},           // 26 Exclusive Group
    {{29, 29, 0, 1, FieldCodec::Bits}, 68},            // 27 Voice Assign
    {{29, 29, 1, 1, FieldCodec::Bits}, 68},            // 28 Single Trigger
    {{29, 29, 2, 1, FieldCodec::Bits}, 68},            // 29 Receive Note On
    {{29, 29, 3, 1, FieldCodec::Bits}, 68},            // 30 Receive Note Off
    {{30, 30, 0, 8, FieldCodec::Bits}, 25},            // 31 Velocity Sample Switch
};

const TypedField kArpeggioHeaderFields[kArpeggioHeaderFieldCount] = {
    {{16, 16, 0, 2, FieldCodec::Bits}, 96},  // 0 Octave Motion
    {{16, 16, 2, 2, FieldCodec::Bits}, 97},  // 1 Arpeggio Type
    {{16, 16, 4, 1, FieldCodec::Bits}, 98},  // 2 Tone Mode
    {{16, 16, 5, 1, FieldCodec::Bits}, 99},  // 3 Fixed Note Mode
    {{17, 17, 0, 8, FieldCodec::Bits}, 100}, // 4 Length (number of steps used)
    {{20, 20, 0, 8, FieldCodec::Bits}, 24},  // 5 Tone Note No.1
    {{21, 21, 0, 8, FieldCodec::Bits}, 24},  // 6 Tone Note No.2
    {{22, 22, 0, 8, FieldCodec::Bits}, 24},  // 7 Tone Note No.3
    {{23, 23, 0, 8, FieldCodec::Bits}, 24},  // 8 Tone Note No.4
    {{24, 24, 0, 8, FieldCodec::Bits}, 24},  // 9 Tone Note No.5
    {{25, 25, 0, 8, FieldCodec::Bits}, 24},  // 10 Tone Note No.6
    {{26, 26, 0, 8, FieldCodec::Bits}, 24},  // 11 Tone Note No.7
    {{27, 27, 0, 8, FieldCodec::Bits}, 24},  // 12 Tone Note No.8
    {{28, 28, 0, 8, FieldCodec::Bits}, 24},  // 13 Tone Note No.9
    {{29, 29, 0, 8, FieldCodec::Bits}, 24},  // 14 Tone Note No.10
    {{30, 30, 0, 8, FieldCodec::Bits}, 24},  // 15 Tone Note No.11
    {{31, 31, 0, 8, FieldCodec::Bits}, 24},  // 16 Tone Note No.12
};

const TypedField kArpeggioStepFields[kArpeggioStepFieldCount] = {
    {{0, 0, 0, 8, FieldCodec::SignedBits}, 101}, // 0 Pitch Offset
    {{1, 1, 0, 8, FieldCodec::Bits}, 108},       // 1 Gate
    {{2, 2, 0, 8, FieldCodec::Bits}, 109},       // 2 Velocity
    {{3, 3, 0, 8, FieldCodec::SignedBits}, 2},   // 3 Flam
    {{5, 5, 0, 1, FieldCodec::Bits}, 1},         // 4 Tone_0
    {{5, 5, 1, 1, FieldCodec::Bits}, 1},         // 5 Tone_1
    {{5, 5, 2, 1, FieldCodec::Bits}, 1},         // 6 Tone_2
    {{5, 5, 3, 1, FieldCodec::Bits}, 1},         // 7 Tone_3
    {{5, 5, 4, 1, FieldCodec::Bits}, 1},         // 8 Tone_4
    {{5, 5, 5, 1, FieldCodec::Bits}, 1},         // 9 Tone_5
    {{5, 5, 6, 1, FieldCodec::Bits}, 1},         // 10 Tone_6
    {{5, 5, 7, 1, FieldCodec::Bits}, 1},         // 11 Tone_7
    {{4, 4, 0, 1, FieldCodec::Bits}, 1},         // 12 Tone_8
    {{4, 4, 1, 1, FieldCodec::Bits}, 1},         // 13 Tone_9
    {{4, 4, 2, 1, FieldCodec::Bits}, 1},         // 14 Tone_10
    {{4, 4, 3, 1, FieldCodec::Bits}, 1},         // 15 Tone_11
};

} // namespace zorv::vortan
