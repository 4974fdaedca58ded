// Record templates of the program parameter table.
#include "engine/params/ProgramTableData.h"

namespace zorv::vortan::program_table
{

// The position of a record decides its parameter index: position n stands for index 62 + n.
// Arpeggiator Tempo at position 17 is therefore 79, and the last record at position 72 is 134. The
// numbers at the line ends help the reader and are not checked by the compiler, so a record
// inserted or removed in the middle silently moves those after it. A list shorter than the
// declared count still compiles, and C++ fills the rest with null names and zeros; a longer list
// is a compile error. Names in this group are complete and need no prefix.
const RecordTemplate kCommonRecords[kCommonRecordCount] = {
    {"MFX1 Return Level", 3, 0, 0},                                // 62
    {"MFX2 Return Level", 3, 0, 0},                                // 63
    {"MFX Chain Signal", 75, 0, 0},                                // 64
    {"MFX Chain Direction", 74, 0, 1},                             // 65
    {"MFX Chain On/Off", 68, 0, 0},                                // 66
    {"MFX Chain Level", 3, 0, 127},                                // 67
    {"Master EQ Low Gain", 11, 1, 0},                              // 68
    {"Master EQ Mid Gain", 11, 1, 0},                              // 69
    {"Master EQ High Gain", 11, 1, 0},                             // 70
    {"Master EQ Low Fc", 12, 1, 3},                                // 71
    {"Master EQ Mid Fc", 13, 1, 29},                               // 72
    {"Master EQ High Fc", 14, 1, 75},                              // 73
    {"Master EQ Mid Q", 15, 1, 5},                                 // 74
    {"Master EQ Low DMod", 26, 0, 0},                              // 75
    {"Master EQ High DMod", 26, 0, 0},                             // 76
    {"Arpeggiator Gate Control", 94, 0, 0},                        // 77
    {"Arpeggiator Velocity Control", 94, 0, 0},                    // 78
    {"Arpeggiator Tempo", 17, 0, 120},                             // 79
    {"Arpeggiator Switch", 68, 1, 0},                              // 80
    {"Arpeggiator Pattern No.", 18, 0, 0},                         // 81
    {"Arpeggiator Octave", 19, 0, 0},                              // 82
    {"Arpeggiator Resolution", 20, 0, 1},                          // 83
    {"Arpeggiator Gate", 21, 0, 80},                               // 84
    {"Arpeggiator Velocity", 22, 0, 128},                          // 85
    {"Arpeggiator Swing", 23, 0, 0},                               // 86
    {"Arpeggiator Sort On/Off", 68, 0, 1},                         // 87
    {"Arpeggiator Latch On/Off", 68, 0, 0},                        // 88
    {"Arpeggiator KeySync On/Off", 68, 0, 0},                      // 89
    {"Arpeggiator Keyboard On/Off", 68, 0, 0},                     // 90
    {"Arpeggiator Top Key", 24, 0, 127},                           // 91
    {"Arpeggiator Bottom Key", 24, 0, 0},                          // 92
    {"Arpeggiator Top Velocity", 25, 0, 127},                      // 93
    {"Arpeggiator Bottom Velocity", 25, 0, 1},                     // 94
    {"Common Oscillator Mode", 69, 0, 0},                          // 95
    {"Common Key Assign", 70, 0, 0},                               // 96
    {"Common Legato", 68, 0, 0},                                   // 97
    {"Common Priority", 71, 0, 2},                                 // 98
    {"Common Single Trigger", 68, 0, 0},                           // 99
    {"Common Hold", 68, 0, 0},                                     // 100
    {"Common Bus Select", 27, 0, 1},                               // 101
    {"Common Use Drum Kit Setting", 68, 0, 0},                     // 102
    {"Common Category", 28, 0, 0},                                 // 103
    {"Common Scale Type", 29, 0, 0},                               // 104
    {"Common Scale Key", 30, 0, 0},                                // 105
    {"Common Random Intensity", 31, 0, 0},                         // 106
    {"Common SW1 Assign Type", 32, 0, 1},                          // 107
    {"Common SW1 Toggle/Momentary", 72, 0, 0},                     // 108
    {"Common SW1 On/Off", 68, 0, 0},                               // 109
    {"Common SW2 Assign Type", 32, 0, 1},                          // 110
    {"Common SW2 Toggle/Momentary", 72, 0, 0},                     // 111
    {"Common SW2 On/Off", 68, 0, 0},                               // 112
    {"Common Knob1 Assign Type", 33, 0, 1},                        // 113
    {"Common Knob2 Assign Type", 33, 0, 2},                        // 114
    {"Common Knob3 Assign Type", 33, 0, 3},                        // 115
    {"Common Knob4 Assign Type", 33, 0, 4},                        // 116
    {"Common Pitch EG Start Level", 2, 0, 0},                      // 117
    {"Common Pitch EG Attack Time", 0, 0, 0},                      // 118
    {"Common Pitch EG Attack Level", 2, 0, 0},                     // 119
    {"Common Pitch EG Decay Time", 0, 0, 0},                       // 120
    {"Common Pitch EG Release Time", 0, 0, 0},                     // 121
    {"Common Pitch EG Release Level", 2, 0, 0},                    // 122
    {"Common Pitch EG Level Mod AMS1 Source", 36, 0, 0},           // 123
    {"Common Pitch EG Level Mod AMS1 Intensity", 2, 0, 0},         // 124
    {"Common Pitch EG Level Mod AMS2 Source", 36, 0, 0},           // 125
    {"Common Pitch EG Level Mod AMS2 Intensity", 2, 0, 0},         // 126
    {"Common Pitch EG Time Mod AMS Source", 36, 0, 0},             // 127
    {"Common Pitch EG Time Mod AMS Intensity", 2, 0, 0},           // 128
    {"Common Pitch EG Level Mod AMS1 Start Direction", 43, 0, 0},  // 129
    {"Common Pitch EG Level Mod AMS1 Attack Direction", 43, 0, 0}, // 130
    {"Common Pitch EG Level Mod AMS2 Start Direction", 43, 0, 0},  // 131
    {"Common Pitch EG Level Mod AMS2 Attack Direction", 43, 0, 0}, // 132
    {"Common Pitch EG Time Mod AMS Attack Direction", 43, 0, 0},   // 133
    {"Common Pitch EG Time Mod AMS Decay Direction", 43, 0, 0},    // 134
};

// These are the fields of one insert slot. The names are only the last piece, because the slot
// part is put in front when the full name is composed. The list is laid out several records to a
// line, so count across and then down: Pan is position 4 and Send 2 Level is position 7. Control
// Channel has value type 8 here but 9 in the master slots, and Pan has type 77 where the
// oscillator and drum kit pans use 78, so records that look alike can't be copied between groups
// without checking the type. Pan starts at 64 and both sends start at 127.
const RecordTemplate kInsertSlotRecords[kInsertSlotFieldCount] = {
    {"Effect Type", 7, 0, 0},    {"Control Channel", 8, 0, 0}, {"On/Off", 68, 0, 0},
    {"Chain", 68, 0, 0},         {"Pan", 77, 0, 64},           {"Bus Select", 10, 0, 0},
    {"Send 1 Level", 3, 0, 127}, {"Send 2 Level", 3, 0, 127},
};

// The three positions carry the same field names in the same order as the start of the insert slot
// list, so position 0 is the effect type in both, but the two lists have to stay separate. Control
// Channel uses value type 9 here instead of 8, and a master slot has no chain, pan, bus or send
// fields. A new field belongs at the end, with the count in the header raised to match, because an
// insertion before On/Off would change the position of that field.
const RecordTemplate kMasterSlotRecords[kMasterSlotFieldCount] = {
    {"Effect Type", 7, 0, 0},
    {"Control Channel", 9, 0, 0},
    {"On/Off", 68, 0, 0},
};

// The line-end numbers are offsets within one oscillator, not parameter indexes. Several runs
// repeat at a fixed distance and should be edited in pairs. The Low sample fields are the Hi
// fields plus 5, LFO 2 is LFO 1 plus 13, and Filter B is Filter A plus 15, so Filter A EG
// Intensity at 77 has its twin at 92. The LFO runs differ in one respect: their AMS sources have
// type 41 for LFO 1 and 37 for LFO 2. Defaults can be negative, as with -2 at offset 55 and -43 at
// 130, which is why the default is a signed field.
const RecordTemplate kOscillatorRecords[kOscillatorFieldCount] = {
    {"Hi Start Offset", 68, 0, 0},                           // 0
    {"Hi Reverse", 68, 0, 0},                                // 1
    {"Hi Sample No.", 44, 0, 0},                             // 2
    {"Hi Bank", 45, 0, 0},                                   // 3
    {"Hi Level", 3, 0, 127},                                 // 4
    {"Low Start Offset", 68, 0, 0},                          // 5
    {"Low Reverse", 68, 0, 0},                               // 6
    {"Low Sample No.", 44, 0, 0},                            // 7
    {"Low Bank", 45, 0, 0},                                  // 8
    {"Low Level", 3, 0, 127},                                // 9
    {"Delay Start", 46, 0, 0},                               // 10
    {"Velocity MultiSample Switch Lo->Hi", 25, 0, 1},        // 11
    {"Velocity Zone Bottom", 25, 0, 1},                      // 12
    {"Velocity Zone Top", 25, 0, 127},                       // 13
    {"LFO 1 Waveform", 47, 0, 0},                            // 14
    {"LFO 1 Key Sync", 68, 0, 0},                            // 15
    {"LFO 1 Frequency", 0, 0, 70},                           // 16
    {"LFO 1 Offset", 2, 0, 0},                               // 17
    {"LFO 1 Delay", 0, 0, 0},                                // 18
    {"LFO 1 Fade", 0, 0, 0},                                 // 19
    {"LFO 1 MIDI/Tempo Sync", 68, 0, 0},                     // 20
    {"LFO 1 Sync Base Note", 48, 0, 0},                      // 21
    {"LFO 1 Times", 49, 0, 1},                               // 22
    {"LFO 1 Time Mod AMS1 Source", 41, 0, 14},               // 23
    {"LFO 1 Time Mod AMS1 Intensity", 2, 0, 0},              // 24
    {"LFO 1 Time Mod AMS2 Source", 41, 0, 19},               // 25
    {"LFO 1 Time Mod AMS2 Intensity", 2, 0, 0},              // 26
    {"LFO 2 Waveform", 47, 0, 0},                            // 27
    {"LFO 2 Key Sync", 68, 0, 0},                            // 28
    {"LFO 2 Frequency", 0, 0, 70},                           // 29
    {"LFO 2 Offset", 2, 0, 0},                               // 30
    {"LFO 2 Delay", 0, 0, 0},                                // 31
    {"LFO 2 Fade", 0, 0, 0},                                 // 32
    {"LFO 2 MIDI/Tempo Sync", 68, 0, 0},                     // 33
    {"LFO 2 Sync Base Note", 48, 0, 0},                      // 34
    {"LFO 2 Times", 49, 0, 1},                               // 35
    {"LFO 2 Time Mod AMS1 Source", 37, 0, 14},               // 36
    {"LFO 2 Time Mod AMS1 Intensity", 2, 0, 0},              // 37
    {"LFO 2 Time Mod AMS2 Source", 37, 0, 19},               // 38
    {"LFO 2 Time Mod AMS2 Intensity", 2, 0, 0},              // 39
    {"Octave", 50, 0, 0},                                    // 40
    {"Transpose", 51, 1, 0},                                 // 41
    {"Tune", 52, 0, 0},                                      // 42
    {"Pitch Mod AMS Source", 38, 0, 17},                     // 43
    {"Pitch Mod AMS Intensity", 4, 0, 0},                    // 44
    {"Pitch Slope", 53, 0, 10},                              // 45
    {"Pitch EG Intensity", 4, 1, 0},                         // 46
    {"Pitch EG Mod AMS Source", 36, 0, 15},                  // 47
    {"Pitch EG Mod AMS Intensity", 4, 0, 0},                 // 48
    {"Pitch LFO1 Intensity", 4, 0, 0},                       // 49
    {"Pitch LFO2 Intensity", 4, 0, 0},                       // 50
    {"Portamento", 73, 1, 0},                                // 51
    {"Portamento Fingered", 68, 0, 0},                       // 52
    {"Portamento Time", 3, 1, 0},                            // 53
    {"Pitch JS(+X) Intensity", 54, 0, 2},                    // 54
    {"Pitch JS(-X) Intensity", 54, 0, -2},                   // 55
    {"Pitch Ribbon Intensity", 55, 0, 2},                    // 56
    {"Pitch LFO1 JS(+Y) Intensity", 4, 0, 0},                // 57
    {"Pitch LFO2 JS(+Y) Intensity", 4, 0, 0},                // 58
    {"Pitch LFO1 Intensity Mod AMS Source", 37, 0, 17},      // 59
    {"Pitch LFO1 Intensity Mod AMS Intensity", 4, 0, 0},     // 60
    {"Pitch LFO2 Intensity Mod AMS Source", 37, 0, 17},      // 61
    {"Pitch LFO2 Intensity Mod AMS Intensity", 4, 0, 0},     // 62
    {"Filter Type", 76, 0, 0},                               // 63
    {"Filter Trim", 0, 0, 99},                               // 64
    {"Filter Resonance", 0, 1, 0},                           // 65
    {"Filter Resonance Mod AMS Source", 34, 0, 15},          // 66
    {"Filter Resonance Mod AMS Intensity", 2, 0, 0},         // 67
    {"Filter EG Mod AMS Source", 35, 0, 24},                 // 68
    {"Filter LFO1 Mod AMS Source", 37, 0, 17},               // 69
    {"Filter LFO2 Mod AMS Source", 37, 0, 17},               // 70
    {"Filter A Frequency", 0, 1, 99},                        // 71
    {"Filter A Keyboard Track Intensity", 2, 0, 50},         // 72
    {"Filter A Mod AMS1 Source", 39, 0, 18},                 // 73
    {"Filter A Mod AMS1 Intensity", 2, 0, 0},                // 74
    {"Filter A Mod AMS2 Source", 39, 0, 17},                 // 75
    {"Filter A Mod AMS2 Intensity", 2, 0, 0},                // 76
    {"Filter A EG Intensity", 2, 0, 0},                      // 77
    {"Filter A Velocity Intensity", 2, 0, 0},                // 78
    {"Filter A LFO1 Intensity", 2, 0, 0},                    // 79
    {"Filter A LFO2 Intensity", 2, 0, 0},                    // 80
    {"Filter A LFO1 JS(-Y) Intensity", 2, 0, 0},             // 81
    {"Filter A LFO2 JS(-Y) Intensity", 2, 0, 0},             // 82
    {"Filter A EG Mod AMS Intensity", 2, 0, 0},              // 83
    {"Filter A LFO1 Mod AMS Intensity", 2, 0, 0},            // 84
    {"Filter A LFO2 Mod AMS Intensity", 2, 0, 0},            // 85
    {"Filter B Frequency", 0, 1, 99},                        // 86
    {"Filter B Keyboard Track Intensity", 2, 0, 50},         // 87
    {"Filter B Mod AMS1 Source", 39, 0, 18},                 // 88
    {"Filter B Mod AMS1 Intensity", 2, 0, 0},                // 89
    {"Filter B Mod AMS2 Source", 39, 0, 17},                 // 90
    {"Filter B Mod AMS2 Intensity", 2, 0, 0},                // 91
    {"Filter B EG Intensity", 2, 0, 0},                      // 92
    {"Filter B Velocity Intensity", 2, 0, 0},                // 93
    {"Filter B LFO1 Intensity", 2, 0, 0},                    // 94
    {"Filter B LFO2 Intensity", 2, 0, 0},                    // 95
    {"Filter B LFO1 JS(-Y) Intensity", 2, 0, 0},             // 96
    {"Filter B LFO2 JS(-Y) Intensity", 2, 0, 0},             // 97
    {"Filter B EG Mod AMS Intensity", 2, 0, 0},              // 98
    {"Filter B LFO1 Mod AMS Intensity", 2, 0, 0},            // 99
    {"Filter B LFO2 Mod AMS Intensity", 2, 0, 0},            // 100
    {"Filter EG Start Level", 2, 1, 0},                      // 101
    {"Filter EG Attack Time", 0, 1, 0},                      // 102
    {"Filter EG Attack Level", 2, 1, 0},                     // 103
    {"Filter EG Decay Time", 0, 1, 0},                       // 104
    {"Filter EG Break Point Level", 2, 1, 0},                // 105
    {"Filter EG Slope Time", 0, 1, 0},                       // 106
    {"Filter EG Sustain Level", 2, 1, 0},                    // 107
    {"Filter EG Release Time", 0, 1, 0},                     // 108
    {"Filter EG Release Level", 2, 1, 0},                    // 109
    {"Filter EG Attack Time Mod AMS1 Direction", 43, 0, 0},  // 110
    {"Filter EG Decay Time Mod AMS1 Direction", 43, 0, 0},   // 111
    {"Filter EG Slope Time Mod AMS1 Direction", 43, 0, 0},   // 112
    {"Filter EG Release Time Mod AMS1 Direction", 43, 0, 0}, // 113
    {"Filter EG Attack Time Mod AMS2 Direction", 43, 0, 0},  // 114
    {"Filter EG Decay Time Mod AMS2 Direction", 43, 0, 0},   // 115
    {"Filter EG Slope Time Mod AMS2 Direction", 43, 0, 0},   // 116
    {"Filter EG Release Time Mod AMS2 Direction", 43, 0, 0}, // 117
    {"Filter EG Start Level Mod AMS Direction", 43, 0, 0},   // 118
    {"Filter EG Attack Level Mod AMS Direction", 43, 0, 0},  // 119
    {"Filter EG Break Level Mod AMS Direction", 43, 0, 0},   // 120
    {"Filter EG Time Mod AMS1 Source", 36, 0, 6},            // 121
    {"Filter EG Time Mod AMS1 Intensity", 2, 0, 0},          // 122
    {"Filter EG Time Mod AMS2 Source", 36, 0, 15},           // 123
    {"Filter EG Time Mod AMS2 Intensity", 2, 0, 0},          // 124
    {"Filter EG Level Mod AMS Source", 36, 0, 15},           // 125
    {"Filter EG Level Mod AMS Intensity", 2, 0, 0},          // 126
    {"Filter KeyTrack Key Low", 24, 0, 61},                  // 127
    {"Filter KeyTrack Ramp Low", 2, 0, 43},                  // 128
    {"Filter KeyTrack Key High", 24, 0, 61},                 // 129
    {"Filter KeyTrack Ramp High", 2, 0, -43},                // 130
    {"Amp Level", 3, 1, 127},                                // 131
    {"Amp Velocity Intensity", 2, 0, 0},                     // 132
    {"Amp Level Mod AMS Source", 40, 0, 17},                 // 133
    {"Amp Level Mod AMS Intensity", 2, 0, 0},                // 134
    {"Amp LFO1 Intensity", 2, 0, 0},                         // 135
    {"Amp LFO2 Intensity", 2, 0, 0},                         // 136
    {"Amp LFO1 Intensity Mod AMS Source", 37, 0, 20},        // 137
    {"Amp LFO1 Intensity Mod AMS Intensity", 2, 0, 0},       // 138
    {"Amp LFO2 Intensity Mod AMS Source", 37, 0, 20},        // 139
    {"Amp LFO2 Intensity Mod AMS Intensity", 2, 0, 0},       // 140
    {"Amp EG Start Level", 0, 1, 99},                        // 141
    {"Amp EG Attack Time", 0, 1, 0},                         // 142
    {"Amp EG Attack Level", 0, 1, 99},                       // 143
    {"Amp EG Decay Time", 0, 1, 0},                          // 144
    {"Amp EG Break Point Level", 0, 1, 99},                  // 145
    {"Amp EG Slope Time", 0, 1, 0},                          // 146
    {"Amp EG Sustain Level", 0, 1, 99},                      // 147
    {"Amp EG Release Time", 0, 1, 0},                        // 148
    {"Amp EG Time Mod AMS1 Source", 36, 0, 10},              // 149
    {"Amp EG Time Mod AMS1 Intensity", 2, 0, 0},             // 150
    {"Amp EG Time Mod AMS2 Source", 36, 0, 15},              // 151
    {"Amp EG Time Mod AMS2 Intensity", 2, 0, 0},             // 152
    {"Amp EG Level Mod AMS Source", 36, 0, 15},              // 153
    {"Amp EG Level Mod AMS Intensity", 2, 0, 0},             // 154
    {"Amp EG Attack Time Mod AMS1 Direction", 43, 0, 0},     // 155
    {"Amp EG Decay Time Mod AMS1 Direction", 43, 0, 0},      // 156
    {"Amp EG Slope Time Mod AMS1 Direction", 43, 0, 0},      // 157
    {"Amp EG Release Time Mod AMS1 Direction", 43, 0, 0},    // 158
    {"Amp EG Attack Time Mod AMS2 Direction", 43, 0, 0},     // 159
    {"Amp EG Decay Time Mod AMS2 Direction", 43, 0, 0},      // 160
    {"Amp EG Slope Time Mod AMS2 Direction", 43, 0, 0},      // 161
    {"Amp EG Release Time Mod AMS2 Direction", 43, 0, 0},    // 162
    {"Amp EG Start Level Mod AMS Direction", 43, 0, 0},      // 163
    {"Amp EG Attack Level Mod AMS Direction", 43, 0, 0},     // 164
    {"Amp EG Break Level Mod AMS Direction", 43, 0, 0},      // 165
    {"Amp KeyTrack Key Low", 24, 0, 60},                     // 166
    {"Amp KeyTrack Ramp Low", 2, 0, 0},                      // 167
    {"Amp KeyTrack Key High", 24, 0, 60},                    // 168
    {"Amp KeyTrack Ramp High", 2, 0, 0},                     // 169
    {"Output Pan", 78, 1, 64},                               // 170
    {"Output Use Drum Kit Setting", 73, 0, 0},               // 171
    {"Output Pan Mod AMS Source", 34, 0, 14},                // 172
    {"Output Pan Mod AMS Intensity", 2, 0, 0},               // 173
    {"Output MFX1 Send Level", 3, 0, 127},                   // 174
    {"Output MFX2 Send Level", 3, 0, 127},                   // 175
};

// These are the fields of one drum kit key, numbered by offset within the key. Offsets 0 .. 10
// describe the Higher sample and 11 .. 21 repeat them for the Lower one with equal types and
// defaults, so a Lower field is its Higher field plus 11: Higher Tune at 6 pairs with Lower Tune
// at 17. From offset 22 on, the fields exist once per key. Types do not follow the oscillator list
// even where the names are similar: Sample No is 105 here and 44 there, and the sample level is
// type 2 with default 0 here, against type 3 with default 127 there.
const RecordTemplate kDrumKitKeyRecords[kDrumKitKeyFieldCount] = {
    {"Higher Bank", 3, 0, 0},             // 0
    {"Higher Start Offset", 68, 0, 0},    // 1
    {"Higher Reverse", 68, 0, 0},         // 2
    {"Higher Sample No", 105, 0, 0},      // 3
    {"Higher Level", 2, 0, 0},            // 4
    {"Higher Transpose", 94, 0, 0},       // 5
    {"Higher Tune", 2, 0, 0},             // 6
    {"Higher Attack Level", 94, 0, 0},    // 7
    {"Higher Decay Level", 94, 0, 0},     // 8
    {"Higher Cutoff Level", 94, 0, 0},    // 9
    {"Higher Resonance Level", 94, 0, 0}, // 10
    {"Lower Bank", 3, 0, 0},              // 11
    {"Lower Start Offset", 68, 0, 0},     // 12
    {"Lower Reverse", 68, 0, 0},          // 13
    {"Lower Sample No", 105, 0, 0},       // 14
    {"Lower Level", 2, 0, 0},             // 15
    {"Lower Transpose", 94, 0, 0},        // 16
    {"Lower Tune", 2, 0, 0},              // 17
    {"Lower Attack Level", 94, 0, 0},     // 18
    {"Lower Decay Level", 94, 0, 0},      // 19
    {"Lower Cutoff Level", 94, 0, 0},     // 20
    {"Lower Resonance Level", 94, 0, 0},  // 21
    {"Pan", 78, 0, 64},                   // 22
    {"Bus Select", 27, 0, 0},             // 23
    {"Send 1 Level", 3, 0, 127},          // 24
    {"Send 2 Level", 3, 0, 127},          // 25
    {"Exclusive Group", 104, 0, 0},       // 26
    {"Voice Assign", 68, 0, 0},           // 27
    {"Single Trigger", 68, 0, 0},         // 28
    {"Receive Note On", 68, 0, 1},        // 29
    {"Receive Note Off", 68, 0, 0},       // 30
    {"Velocity Sample Switch", 25, 0, 1}, // 31
};

// Name pieces after "User Arp " (or "User Arp A ", "User Arp B ").
const RecordTemplate kArpeggioSettingRecords[kArpeggioSettingCount] = {
    {"Pattern Parameter Octave Motion", 96, 0, 0},    // 4615
    {"Pattern Parameter Arpeggio Type", 97, 0, 0},    // 4616
    {"Pattern Parameter Tone Mode", 98, 0, 0},        // 4617
    {"Pattern Parameter Fixed Note Mode", 99, 0, 0},  // 4618
    {"Pattern Parameter Length", 100, 0, 1},          // 4619
    {"Pattern Parameter Tone Note No.1", 24, 0, 60},  // 4620
    {"Pattern Parameter Tone Note No.2", 24, 0, 60},  // 4621
    {"Pattern Parameter Tone Note No.3", 24, 0, 60},  // 4622
    {"Pattern Parameter Tone Note No.4", 24, 0, 60},  // 4623
    {"Pattern Parameter Tone Note No.5", 24, 0, 60},  // 4624
    {"Pattern Parameter Tone Note No.6", 24, 0, 60},  // 4625
    {"Pattern Parameter Tone Note No.7", 24, 0, 60},  // 4626
    {"Pattern Parameter Tone Note No.8", 24, 0, 60},  // 4627
    {"Pattern Parameter Tone Note No.9", 24, 0, 60},  // 4628
    {"Pattern Parameter Tone Note No.10", 24, 0, 60}, // 4629
    {"Pattern Parameter Tone Note No.11", 24, 0, 60}, // 4630
    {"Pattern Parameter Tone Note No.12", 24, 0, 60}, // 4631
};

// These are the fields of one pattern step, written four to a line and read across. The first row
// holds the step's own values, and the three rows below hold the twelve tones, so Tone_n is at
// position 4 + n and Tone_7 is at 11. Tones count from 0 here, while the Tone Note numbers in the
// settings list count from 1. Gate and Velocity have types 108 and 109 and not the 21 and 22 of
// the common arpeggiator records. The velocity default is 128 in both places, but the gate default
// is 100 here and 80 there.
const RecordTemplate kArpeggioStepRecords[kArpeggioStepFieldCount] = {
    {"Pitch Offset", 101, 0, 0}, {"Gate", 108, 0, 100}, {"Velocity", 109, 0, 128}, {"Flam", 2, 0, 0},
    {"Tone_0", 1, 0, 0},         {"Tone_1", 1, 0, 0},   {"Tone_2", 1, 0, 0},       {"Tone_3", 1, 0, 0},
    {"Tone_4", 1, 0, 0},         {"Tone_5", 1, 0, 0},   {"Tone_6", 1, 0, 0},       {"Tone_7", 1, 0, 0},
    {"Tone_8", 1, 0, 0},         {"Tone_9", 1, 0, 0},   {"Tone_10", 1, 0, 0},      {"Tone_11", 1, 0, 0},
};

// As in the common group, the names are complete and the position gives the index, here 5580 + n:
// Glowamp Gain at position 4 is 5584. The group follows directly after index 5579, which program
// selection uses for the program volume, so a record can't be put in front without moving the
// others. The defaults have to be read one by one, since both sends start at 0 while the insert
// slot, oscillator and drum kit sends start at 127, and Pan uses the plain level type 3 with 64 as
// its default.
const RecordTemplate kGlowampRecords[kGlowampRecordCount] = {
    {"Glowamp On/Off", 68, 0, 0},        // 5580
    {"Glowamp Placement", 106, 0, 1},    // 5581
    {"Glowamp Input Trim", 3, 0, 127},   // 5582
    {"Glowamp Ultra Boost", 3, 0, 0},    // 5583
    {"Glowamp Gain", 3, 0, 64},          // 5584
    {"Glowamp Output Level", 3, 0, 127}, // 5585
    {"Glowamp Pan", 3, 0, 64},           // 5586
    {"Glowamp Bus Select", 107, 0, 0},   // 5587
    {"Glowamp Send1 Level", 3, 0, 0},    // 5588
    {"Glowamp Send2 Level", 3, 0, 0},    // 5589
};

} // namespace zorv::vortan::program_table
