// Parameter tables of effect types 000 to 029.
//
// Each row: byte offset, bit mask, DSP index, name, minimum, maximum, default,
// column, display kind. Constant data, complete before any code runs.

#include "effects/framework/EffectParamDescriptor.h"

#include <iterator>

namespace zorv::vortan::effect
{
namespace
{

// clang-format off

constexpr EffectParamDescriptor kType000[] = {
    {0, 0x80, kNoDspIndex, "", 0, 1, 0, 0, 0},
};
// The row count stands a second time as the plain number after the table's pointer in
// kEffectTypes000to029. This check stops the build when a row is added or dropped without updating
// the number here, and the entry at the end must then change too, since nothing compares the two.
// A count larger than the array would lead a reader past its end. C++ has no array without
// elements, so type 000 keeps one row even though that row has no DSP index.
static_assert(std::size(kType000) == 1);

// Wet/Dry keeps DSP index 1 and its Amt index 5 in each table from here to 029, while a type's own
// parameters count up from 32. Indices therefore say nothing about row position: byte 1 of this
// type goes to index 1, but byte 0 goes to index 32.
constexpr EffectParamDescriptor kType001[] = {
    {0, 0xFF, 32, "Amplifier Type", 0, 2, 0, 0, 26},
    {1, 0xFF, 1, "Wet/Dry", 0, 100, 100, 1, 73},
    {2, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 2, 22},
    {3, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 3, 1},
};
static_assert(std::size(kType001) == 4);

// Rows take whole bytes 0 to 11 in column order, so offset and column agree here. The Src and Amt
// of a parameter other than Wet/Dry take a neighbouring index pair, 16 and 17 for Output Level.
// Limits don't decide the display kind: the two EQ gains are signed like the Amt rows, yet use
// kind 3 instead of 1.
constexpr EffectParamDescriptor kType002[] = {
    {0, 0xFF, 32, "Envelope Select", 0, 1, 0, 0, 27},
    {1, 0xFF, 33, "Sensitivity", 1, 100, 50, 1, 0},
    {2, 0xFF, 34, "Attack", 1, 100, 50, 2, 0},
    {3, 0xFF, 35, "EQ Trim", 0, 100, 100, 3, 0},
    {4, 0xFF, 36, "Pre LEQ Gain [dB]", -30, 30, 0, 4, 3},
    {5, 0xFF, 37, "Pre HEQ Gain [dB]", -30, 30, 0, 5, 3},
    {6, 0xFF, 38, "Output Level", 0, 100, 35, 6, 0},
    {7, 0xFF, 16, "Output Level: Src", 0, 31, 0, 7, 22},
    {8, 0xFF, 17, "Output Level: Amt", -100, 100, 0, 8, 1},
    {9, 0xFF, 1, "Wet/Dry", 0, 100, 100, 9, 73},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 10, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 11, 1},
};
static_assert(std::size(kType002) == 12);

// Three rows share byte 0, kept apart by their masks: bit 3, bit 2 and bits 0 to 1. With each
// mask's lowest bit taken as bit 0 of the value, a byte of 0x0E gives Trigger Monitor 1, Side PEQ
// Insert 1 and Envelope Select 2. The select's range 0 to 3 fills its two bits, so a fifth choice
// would need a wider mask, which collides with bit 2.
constexpr EffectParamDescriptor kType003[] = {
    {0, 0x8, 38, "Trigger Monitor", 0, 1, 0, 9, 25},
    {0, 0x4, 37, "Side PEQ Insert", 0, 1, 0, 8, 25},
    {0, 0x3, 32, "Envelope Select", 0, 3, 0, 0, 28},
    {1, 0xFF, 33, "Ratio", 0, 131, 25, 1, 39},
    {2, 0xFF, 34, "Threshold [dB]", -40, 0, -25, 2, 0},
    {3, 0xFF, 35, "Attack", 1, 100, 20, 3, 0},
    {4, 0xFF, 36, "Release", 1, 100, 50, 4, 0},
    {5, 0xFF, 42, "Gain Adjust [dB]", -39, 24, 5, 5, 40},
    {6, 0xFF, 16, "Gain Adjust: Src", 0, 31, 0, 6, 22},
    {7, 0xFF, 17, "Gain Adjust: Amt", -63, 63, 0, 7, 1},
    {8, 0xFF, 39, "Side PEQ Cutoff [Hz]", 1, 200, 4, 10, 38},
    {9, 0xFF, 40, "Q", 0, 95, 45, 11, 103},
    {10, 0xFF, 41, "Gain [dB]", -36, 36, 0, 12, 3},
    {11, 0xFF, 1, "Wet/Dry", 0, 100, 100, 13, 73},
    {12, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 14, 22},
    {13, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 15, 1},
};
static_assert(std::size(kType003) == 16);

// Byte order and column order part ways here. Gain Adjust sits in byte 4 but has column 7, after
// the three offsets in bytes 5 to 7, and the Wet/Dry Amt in byte 9 comes before its Src in byte
// 10. To rearrange the parameters change the column only; a new offset would make the row read a
// different stored byte.
constexpr EffectParamDescriptor kType004[] = {
    {0, 0xFF, 32, "Ratio", 0, 131, 25, 0, 39},
    {1, 0xFF, 33, "Threshold [dB]", -40, 0, -25, 1, 0},
    {2, 0xFF, 34, "Attack", 1, 100, 20, 2, 0},
    {3, 0xFF, 35, "Release", 1, 100, 50, 3, 0},
    {4, 0xFF, 39, "Gain Adjust [dB]", -39, 24, 5, 7, 40},
    {5, 0xFF, 36, "Low Offset [dB]", -40, 0, 0, 4, 0},
    {6, 0xFF, 37, "Mid Offset [dB]", -40, 0, 0, 5, 0},
    {7, 0xFF, 38, "High Offset [dB]", -40, 0, 0, 6, 0},
    {8, 0xFF, 1, "Wet/Dry", 0, 100, 100, 10, 73},
    {9, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 12, 1},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 11, 22},
    {11, 0xFF, 16, "Gain Adjust: Src", 0, 31, 0, 8, 22},
    {12, 0xFF, 17, "Gain Adjust: Amt", -63, 63, 0, 9, 1},
};
static_assert(std::size(kType004) == 13);

// Envelope Select: Src stops at 4 where the other Src rows of these tables run to 31, though it
// shares their display kind 22. It picks a source for a selection, and no Amt row goes with it, so
// index 17 is unused. Delay Time is a plain 0 to 100 of kind 0, not the 0 to 140 of kind 51 found
// in the flangers.
constexpr EffectParamDescriptor kType005[] = {
    {0, 0xFF, 32, "Envelope Select", 0, 3, 1, 0, 29},
    {1, 0xFF, 16, "Envelope Select: Src", 0, 4, 1, 1, 22},
    {2, 0xFF, 33, "Polarity", 0, 1, 0, 2, 42},
    {3, 0xFF, 34, "Threshold", 0, 100, 50, 3, 0},
    {4, 0xFF, 35, "Attack", 1, 100, 10, 4, 0},
    {5, 0xFF, 36, "Release", 1, 100, 50, 5, 0},
    {6, 0xFF, 37, "Delay Time [msec]", 0, 100, 0, 6, 0},
    {7, 0xFF, 1, "Wet/Dry", 0, 100, 100, 7, 73},
    {8, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 8, 22},
    {9, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 9, 1},
};
static_assert(std::size(kType005) == 10);

// Rows follow the columns 0 to 23 here, so the offsets jump about. A mask above 0xFF runs into the
// next byte, and the fields fit together without overlap when the byte at the offset is the high
// one. Mid1 Cutoff takes the top six bits of byte 0, Low Cutoff: Gain (0x3F0) the last two and the
// top four of byte 1, Low Cutoff the other four and two of byte 2. The default gain 12 becomes
// 0x0C0: zeros in byte 0 and 0xC in the high half of byte 1.
constexpr EffectParamDescriptor kType006[] = {
    {11, 0x1, 32, "Wah", 0, 1, 0, 0, 25},
    {11, 0x3E, 16, "Wah: Src", 0, 31, 0, 1, 22},
    {3, 0x1, 33, "Wah: Sw", 0, 1, 1, 2, 79},
    {10, 0xF8, 34, "Wah Sweep Range", -10, 10, -10, 3, 1},
    {10, 0x7C0, 20, "Wah Sweep Src", 0, 31, 9, 4, 22},
    {12, 0x1, 35, "Drive Mode", 0, 1, 0, 5, 44},
    {13, 0xFF, 36, "Drive", 1, 100, 50, 6, 0},
    {3, 0x1E, 37, "Pre Low-cut", 0, 10, 5, 7, 0},
    {2, 0x3F80, 38, "Output Level", 0, 50, 10, 8, 0},
    {9, 0x1F, 24, "Output Level: Src", 0, 31, 0, 9, 22},
    {14, 0xFF, 25, "Output Level: Amt", -50, 50, 0, 10, 1},
    {1, 0xFC0, 39, "Low Cutoff [Hz]", 0, 49, 4, 11, 30},
    {0, 0x3F0, 40, "Low Cutoff: Gain [dB]", -18, 18, 12, 12, 1},
    {0, 0xFC, 41, "Mid1 Cutoff [Hz]", 1, 63, 30, 13, 35},
    {7, 0x3F, 42, "Mid1: Q", 0, 60, 5, 14, 37},
    {6, 0xFC0, 43, "Mid1: Gain [dB]", -18, 18, 3, 15, 1},
    {5, 0x3F0, 44, "Mid2 Cutoff [Hz]", 0, 55, 37, 16, 36},
    {5, 0xFC, 45, "Mid2: Q", 0, 60, 35, 17, 37},
    {8, 0x7E0, 46, "Mid2: Gain [dB]", -18, 18, -13, 18, 1},
    {12, 0x7E, 47, "Direct Mix", 0, 50, 0, 19, 0},
    {4, 0x1, 48, "Speaker Simulation", 0, 1, 1, 20, 25},
    {4, 0xFE, 1, "Wet/Dry", 0, 100, 100, 21, 73},
    {8, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 22, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 23, 1},
};
static_assert(std::size(kType006) == 24);

// Bytes 0 to 3 are packed full: 7 + 7 + 6 + 5 + 7 bits make 32, and bytes 4 to 7 are filled the
// same way by 5 + 7 + 7 + 7 + 6. No mask there can grow without taking bits from a neighbour.
// Cutoffs reaching 199 and 195 need eight bits and so have bytes of their own, while the two Type
// flags use bit 0 below a seven-bit field.
constexpr EffectParamDescriptor kType007[] = {
    {0, 0xFE, 37, "Band1: Gain [dB]", -36, 36, 0, 7, 3},
    {0, 0x1FC, 36, "Band1: Q", 0, 95, 5, 6, 103},
    {1, 0x3F0, 17, "Band2 Dynamic Gain Amt [dB]", -18, 18, 0, 4, 1},
    {2, 0xF80, 16, "Band2 Dynamic Gain Src", 0, 31, 6, 3, 22},
    {3, 0x7F, 32, "Trim", 0, 100, 100, 0, 0},
    {4, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 18, 22},
    {4, 0x7F0, 41, "Band3 Cutoff[Hz]", 0, 97, 60, 11, 32},
    {5, 0xFE0, 40, "Band2: Gain [dB]", -36, 36, 0, 10, 3},
    {6, 0x1FC0, 39, "Band2: Q", 0, 95, 5, 9, 103},
    {7, 0x3F, 35, "Band1 Cutoff [Hz]", 0, 49, 3, 5, 30},
    {8, 0xFF, 38, "Band2 Cutoff [Hz]", 0, 199, 19, 8, 31},
    {9, 0xFE, 42, "Band3: Q", 0, 95, 5, 12, 103},
    {9, 0x1, 33, "Band1 Type", 0, 1, 0, 1, 101},
    {10, 0xFE, 43, "Band3: Gain [dB]", -36, 36, 0, 13, 3},
    {10, 0x1, 34, "Band4 Type", 0, 1, 0, 2, 101},
    {11, 0xFF, 44, "Band4 Cutoff [Hz]", 0, 195, 155, 14, 33},
    {12, 0xFF, 45, "Band4: Q", 0, 95, 5, 15, 103},
    {13, 0xFF, 46, "Band4: Gain [dB]", -36, 36, 0, 16, 3},
    {14, 0xFF, 1, "Wet/Dry", 0, 100, 100, 17, 73},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 19, 1},
};
static_assert(std::size(kType007) == 20);

// For the first nine rows the DSP index is the byte offset plus 32, so Band5 in byte 6 has index
// 38; the Wet/Dry rows break the pattern. The bands share the limits of the parametric EQ gains,
// -36 to 36, but use display kind 130 instead of 3, so the two kinds can't be swapped on the
// strength of the range.
constexpr EffectParamDescriptor kType008[] = {
    {0, 0xFF, 32, "Type", 0, 11, 0, 0, 129},
    {1, 0xFF, 33, "Trim", 0, 100, 100, 1, 0},
    {2, 0xFF, 34, "Band1 [dB]", -36, 36, 0, 2, 130},
    {3, 0xFF, 35, "Band2 [dB]", -36, 36, 0, 3, 130},
    {4, 0xFF, 36, "Band3 [dB]", -36, 36, 0, 4, 130},
    {5, 0xFF, 37, "Band4 [dB]", -36, 36, 0, 5, 130},
    {6, 0xFF, 38, "Band5 [dB]", -36, 36, 0, 6, 130},
    {7, 0xFF, 39, "Band6 [dB]", -36, 36, 0, 7, 130},
    {8, 0xFF, 40, "Band7 [dB]", -36, 36, 0, 8, 130},
    {9, 0xFF, 1, "Wet/Dry", 0, 100, 100, 9, 73},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 10, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 11, 1},
};
static_assert(std::size(kType008) == 12);

// Frequency Top straddles bytes 0 and 1. Its default 35 shifted by 7 is 0x1180, which leaves 17 in
// the low six bits of byte 0 and sets the top bit of byte 1, and 17 x 2 + 1 gives 35 again. Byte
// 14 holds the BPM, and byte 15 a reserved bit, four bits of multiplier and three of base note.
// Types 013, 016, 017, 020, 023 and 027 use the same layout for these two bytes.
constexpr EffectParamDescriptor kType009[] = {
    {0, 0xC0, 32, "Sweep Mode", 0, 2, 0, 2, 133},
    {0, 0x3F80, 33, "Frequency Top", 0, 100, 35, 1, 0},
    {1, 0x7F, 34, "Frequency Bottom", 0, 100, 5, 0, 0},
    {2, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 18, 22},
    {2, 0x4, 35, "Low Pass Filter", 0, 1, 1, 16, 25},
    {2, 0x3E0, 20, "LFO Frequency: Src", 0, 31, 0, 8, 22},
    {3, 0x1F, 16, "Sweep Mode: Src", 0, 31, 9, 3, 22},
    {4, 0xFF, 36, "Response", 0, 100, 100, 4, 0},
    {5, 0xFF, 37, "Envelope Shape", -100, 100, 0, 6, 1},
    {6, 0xFF, 38, "LFO Frequency [Hz]", 1, 230, 25, 7, 14},
    {7, 0xFF, 21, "LFO Frequency [Hz]: Amt", -115, 115, 0, 9, 15},
    {8, 0xFF, 39, "Resonance", 0, 100, 70, 15, 0},
    {9, 0xFF, 1, "Wet/Dry", 0, 100, 100, 17, 73},
    {10, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 19, 1},
    {13, 0xFE, 40, "Envelope Sens", 0, 100, 100, 5, 0},
    {13, 0x1, 41, "BPM/MIDI Sync", 0, 1, 0, 10, 25},
    {14, 0xFF, 42, "BPM", 39, 240, 39, 11, 23},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 14, 0},
    {15, 0x78, 44, "BPMTimes", 0, 15, 0, 13, 48},
    {15, 0x7, 43, "BPMBaseNote", 0, 7, 4, 12, 49},
};
static_assert(std::size(kType009) == 20);

// Two note lengths are interleaved across bytes 14 and 15. The low parts hold Base Note and its
// Times, the high parts Step Base Note and its Times in swapped order, so Step Base Note is in
// byte 15 but its multiplier in byte 14. The defaults give 0x06 and 0x20. The two notes also
// differ in range, 0 to 7 against 0 to 9, and in display kind. Wet/Dry is signed here and uses
// kind 75 instead of 73.
constexpr EffectParamDescriptor kType010[] = {
    {0, 0xFF, 42, "Manual", 0, 100, 10, 14, 0},
    {1, 0xFF, 34, "LFO Frequency [Hz]", 1, 230, 10, 2, 14},
    {2, 0xFF, 17, "LFO Frequency : Amt", -115, 115, 0, 4, 15},
    {3, 0xFF, 35, "LFO Step Freq [Hz]", 1, 200, 100, 5, 17},
    {4, 0xFF, 21, "LFO Step Freq: Amt", -100, 100, 0, 6, 19},
    {5, 0xFF, 25, "Depth: Amt", -100, 100, 0, 17, 1},
    {6, 0xFF, 44, "Resonance", 0, 100, 90, 18, 0},
    {7, 0xFF, 1, "Wet/Dry", -100, 100, -50, 19, 75},
    {8, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 21, 1},
    {9, 0xFE, 43, "Depth", 0, 100, 50, 15, 0},
    {9, 0x1, 32, "LFO Waveform", 0, 1, 1, 0, 46},
    {10, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 20, 22},
    {10, 0x7C0, 24, "Depth: Src", 0, 31, 0, 16, 22},
    {11, 0x3F, 33, "LFO Phase [degree]", -18, 18, 18, 1, 11},
    {12, 0x40, kNoDspIndex, "(Reserved)", 0, 1, 0, 13, 0},
    {12, 0x20, 36, "BPM/MIDI Sync", 0, 1, 0, 7, 25},
    {12, 0x1F, 16, "LFO Frequency: Src", 0, 31, 0, 3, 22},
    {13, 0xFF, 37, "BPM", 39, 240, 39, 8, 23},
    {14, 0xF8, 41, "Step Base Note: Times", 0, 31, 0, 12, 48},
    {14, 0x7, 38, "Base Note", 0, 7, 6, 9, 49},
    {15, 0xF0, 40, "Step Base Note", 0, 9, 2, 11, 50},
    {15, 0xF, 39, "Base Note: Times", 0, 15, 0, 10, 48},
};
static_assert(std::size(kType010) == 22);

// Enhancer Depth begins at byte 9 but keeps only its highest bit there; the other six are at the
// top of byte 10. A depth of 100 shifted by 2 is 0x190, so byte 9 holds 1 and byte 10 holds 0x90,
// while values below 64 leave byte 9 at zero. From byte 12 on, Wet/Dry and the two EQ gains each
// cross into the next byte, so moving one of them shifts the whole chain.
constexpr EffectParamDescriptor kType011[] = {
    {0, 0xFF, 32, "Exciter Blend", -100, 100, 50, 0, 1},
    {1, 0xFF, 17, "Exciter Blend: Amt", -100, 100, 0, 2, 1},
    {2, 0xFF, 33, "Emphatic Point", 0, 70, 20, 3, 0},
    {3, 0xFF, 21, "Emphatic Point: Amt", -70, 70, 0, 5, 1},
    {4, 0xFF, 34, "Enhancer Dly L [msec]", 0, 140, 82, 6, 51},
    {5, 0xFF, 35, "Enhancer Dly R [msec]", 0, 140, 100, 7, 51},
    {6, 0xFF, 25, "Enhancer Depth: Amt", -100, 100, 0, 10, 1},
    {7, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 16, 1},
    {8, 0x7F, 37, "EQ Trim", 0, 100, 100, 11, 0},
    {9, 0x1FC, 36, "Enhancer Depth", 0, 100, 0, 8, 0},
    {10, 0x3E0, 20, "Emphatic Point: Src", 0, 31, 0, 4, 22},
    {11, 0x1F, 16, "Exciter Blend: Src", 0, 31, 0, 1, 22},
    {12, 0x7C, 4, "Wet/Dry: Src", 0, 31, 0, 15, 22},
    {12, 0x3F8, 1, "Wet/Dry", 0, 100, 100, 14, 73},
    {13, 0x7F0, 39, "Pre HEQ Gain [dB]", -30, 30, 0, 13, 3},
    {14, 0xFE0, 38, "Pre LEQ Gain [dB]", -30, 30, 0, 12, 3},
    {15, 0x1F, 24, "Enhancer Depth: Src", 0, 31, 0, 9, 22},
};
static_assert(std::size(kType011) == 17);

// The reserved row holds byte 2 and column 2 without a DSP index, so offsets and columns stay
// equal while the indices close up: byte 1 has 33 and byte 3 has 34. Removing the row would leave
// a gap in the columns and break the count. Fixed Frequency starts with source 14 and amount 30,
// so its modulation settings are not zero by default.
constexpr EffectParamDescriptor kType012[] = {
    {0, 0xFF, 32, "OSC Mode", 0, 1, 0, 0, 52},
    {1, 0xFF, 33, "Note Interval", -48, 0, -24, 1, 0},
    {2, 0xFF, kNoDspIndex, "(Reserved)", 0, 100, 0, 2, 0},
    {3, 0xFF, 34, "Note Fine", -100, 100, 0, 3, 1},
    {4, 0xFF, 35, "Fixed Frequency [Hz]", 20, 160, 100, 4, 2},
    {5, 0xFF, 16, "Fixed Frequency: Src", 0, 31, 14, 5, 22},
    {6, 0xFF, 17, "Fixed Frequency: Amt", -80, 80, 30, 6, 1},
    {7, 0xFF, 36, "Envelope Pre LPF", 1, 100, 15, 7, 0},
    {8, 0xFF, 37, "Envelope Sens", 0, 100, 50, 8, 0},
    {9, 0xFF, 38, "Envelope Shape", -100, 100, -50, 9, 1},
    {10, 0xFF, 1, "Wet/Dry", 0, 100, 20, 10, 73},
    {11, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 11, 22},
    {12, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 12, 1},
};
static_assert(std::size(kType012) == 13);

// Voice choices are three-bit fields with a range of 0 to 4, so the patterns 5 to 7 fit the mask
// but lie outside the limits. Voice Top shares byte 1 with a five-bit Src: the defaults 1 and 14
// combine to 0x20 + 0x0E = 0x2E. Byte 2 pairs Bottom above Center, giving 0x10 by default,
// although Center has the lower column and index.
constexpr EffectParamDescriptor kType013[] = {
    {0, 0xFE, 33, "Manual Voice Control", 0, 100, 50, 1, 58},
    {0, 0x1, 32, "Sweep Mode", 0, 1, 0, 0, 54},
    {1, 0xE0, 39, "Voice Top", 0, 4, 1, 11, 59},
    {1, 0x1F, 16, "Manual Voice Control: Src", 0, 31, 14, 2, 22},
    {2, 0x38, 41, "Voice Bottom", 0, 4, 2, 13, 59},
    {2, 0x7, 40, "Voice Center", 0, 4, 0, 12, 59},
    {3, 0xFF, 34, "LFO Frequency [Hz]", 1, 230, 25, 3, 14},
    {4, 0xFF, 20, "LFO Frequency: Src", 0, 31, 0, 4, 22},
    {5, 0xFF, 21, "LFO Frequency: Amt", -115, 115, 0, 5, 128},
    {6, 0xFF, 42, "Formant Shift", -100, 100, 0, 14, 1},
    {7, 0xFF, 43, "Resonance", 0, 100, 50, 15, 0},
    {8, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 17, 22},
    {9, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 18, 1},
    {13, 0xFE, 1, "Wet/Dry", 0, 100, 100, 16, 73},
    {13, 0x1, 35, "BPM/MIDI Sync", 0, 1, 0, 6, 25},
    {14, 0xFF, 36, "BPM", 39, 240, 39, 7, 23},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 10, 0},
    {15, 0x78, 38, "Base Note: Times", 0, 15, 0, 9, 48},
    {15, 0x7, 37, "Base Note", 0, 7, 4, 8, 49},
};
static_assert(std::size(kType013) == 19);

// Sampling Frequency goes up to 480 and its Amt spans 481 values, so each needs nine bits: bit 0
// of one byte and all of the next. The default 120 leaves byte 10's low bit clear and puts 0x78 in
// byte 11, while 480 sets that bit and leaves 0xE0. The upper seven bits of bytes 10 and 12 belong
// to Wet/Dry and Depth. Besides Wet/Dry there are four Src and Amt pairs, from 16/17 up to 28/29.
constexpr EffectParamDescriptor kType014[] = {
    {0, 0xF8, 20, "Output Level: Src", 0, 31, 0, 7, 22},
    {0, 0x7E0, 35, "Resolution", 4, 24, 24, 5, 0},
    {1, 0x1F, 16, "Sampling Frequency: Src", 0, 31, 0, 2, 22},
    {2, 0x7C, 28, "Depth: Src", 0, 31, 0, 16, 22},
    {2, 0x3E0, 24, "LFO Frequency: Src", 0, 31, 0, 13, 22},
    {3, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 10, 22},
    {4, 0xFE, 34, "High Damp [%]", 0, 100, 58, 4, 0},
    {4, 0x1, 32, "Pre LPF", 0, 1, 1, 0, 25},
    {5, 0xFF, 36, "Output Level", 0, 100, 100, 6, 0},
    {6, 0xFF, 21, "Output Level: Amt", -100, 100, 0, 8, 1},
    {7, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 11, 1},
    {8, 0xFF, 37, "LFO Frequency [Hz]", 1, 230, 10, 12, 14},
    {9, 0xFF, 25, "LFO Frequency : Amt", -115, 115, 0, 14, 128},
    {10, 0xFE, 1, "Wet/Dry", 0, 100, 100, 9, 73},
    {10, 0x1FF, 33, "Sampling Frequency [Hz]", 10, 480, 120, 1, 20},
    {12, 0xFE, 38, "Depth", 0, 100, 0, 15, 0},
    {12, 0x1FF, 17, "Sampling Frequency : Amt", -240, 240, 0, 3, 21},
    {15, 0xFF, 29, "Depth: Amt", -100, 100, 0, 17, 1},
};
static_assert(std::size(kType014) == 18);

// Flutter borrows the bit that Noise Density leaves free in byte 0. The defaults 50 and 40 give
// 0x64 and 0xA0 for the first two bytes, with Speed in the low two bits of the second. Bytes 4 to
// 11 use the mask 0x7F, so their top bit belongs to no row. The cutoff and Q rows pair limits and
// display kind as type 007 does: 0 to 97 with 32, and 0 to 95 with 103.
constexpr EffectParamDescriptor kType015[] = {
    {0, 0xFE, 34, "Noise Density", 0, 100, 50, 2, 0},
    {0, 0x1FC, 33, "Flutter", 0, 100, 40, 1, 0},
    {1, 0x3, 32, "Speed [RPM]", 0, 2, 0, 0, 102},
    {2, 0x7C, 4, "Wet/Dry: Src", 0, 31, 0, 15, 22},
    {2, 0x3E0, 20, "Click Level: Src", 0, 31, 0, 8, 22},
    {3, 0x1F, 16, "Noise Level: Src", 0, 31, 0, 5, 22},
    {4, 0x7F, 35, "Noise Tone", 0, 100, 80, 3, 0},
    {5, 0x7F, 36, "Noise Level", 0, 100, 10, 4, 0},
    {6, 0x7F, 37, "Click Level", 0, 100, 50, 7, 0},
    {7, 0x7F, 38, "EQ Trim", 0, 100, 80, 10, 0},
    {8, 0x7F, 39, "PreEQ Cutoff [Hz]", 0, 97, 9, 11, 32},
    {9, 0x7F, 40, "PreEQ  Q", 0, 95, 20, 12, 103},
    {10, 0x7F, 41, "PreEQ  Gain [dB]", -36, 36, 30, 13, 3},
    {11, 0x7F, 1, "Wet/Dry", 0, 100, 100, 14, 73},
    {13, 0xFF, 17, "Noise Level: Amt", -100, 100, 0, 6, 1},
    {14, 0xFF, 21, "Click Level: Amt", -100, 100, 0, 9, 1},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 16, 1},
};
static_assert(std::size(kType015) == 17);

// Pre LEQ Gain has only six bits, as Depth: Src needs the low two of byte 10, while Pre HEQ Gain
// with the same limits has a whole byte. The 61 values from -30 to 30 fit the 64 patterns, leaving
// room for just three more. Bytes 12 and 13 put a one-bit switch under a wider field, so those
// fields start at bit 1.
constexpr EffectParamDescriptor kType016[] = {
    {0, 0xFF, 34, "LFO Frequency [Hz]", 1, 230, 50, 2, 14},
    {1, 0xFF, 17, "LFO Frequency: Amt", -115, 115, 0, 4, 128},
    {2, 0xFF, 39, "L Pre Delay [msec]", 0, 140, 115, 10, 51},
    {3, 0xFF, 40, "R Pre Delay [msec]", 0, 140, 110, 11, 51},
    {4, 0xFF, 41, "Depth", 0, 100, 40, 12, 0},
    {5, 0xFF, 21, "Depth: Amt", -100, 100, 0, 14, 1},
    {6, 0xFF, 44, "Pre HEQ Gain [dB]", -30, 30, 0, 17, 3},
    {7, 0xFF, 1, "Wet/Dry", -100, 100, 50, 18, 75},
    {8, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 19, 22},
    {9, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 20, 1},
    {10, 0xFC, 43, "Pre LEQ Gain [dB]", -30, 30, 0, 16, 3},
    {10, 0x3E0, 20, "Depth: Src", 0, 31, 0, 13, 22},
    {11, 0x1F, 16, "LFO Frequency [Hz]: Src", 0, 31, 0, 3, 22},
    {12, 0x7E, 33, "LFO Phase [degree]", -18, 18, 18, 1, 11},
    {12, 0x1, 32, "LFO Waveform", 0, 1, 0, 0, 60},
    {13, 0xFE, 42, "EQ Trim", 0, 100, 100, 15, 0},
    {13, 0x1, 35, "BPM/MIDI Sync", 0, 1, 0, 5, 25},
    {14, 0xFF, 36, "BPM", 39, 240, 39, 6, 23},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 9, 0},
    {15, 0x78, 38, "Base Note: Times", 0, 15, 0, 8, 48},
    {15, 0x7, 37, "Base Note", 0, 7, 4, 7, 49},
};
static_assert(std::size(kType016) == 21);

// Bytes 0 to 3 hold six fields with no spare bit: 7 + 7 + 7 + 5 + 5 + 1. LFO Phase therefore has
// five bits and runs from -9 to 9 with display kind 137, where the chorus and flanger types use
// six bits, -18 to 18 and kind 11. Copying a phase row from one of those would overlap the LFO
// source in byte 3.
constexpr EffectParamDescriptor kType017[] = {
    {0, 0xFE, 43, "High Damp [%]", 0, 100, 0, 16, 0},
    {0, 0x1FC, 41, "High/Low Split Point", 1, 100, 40, 14, 0},
    {1, 0x3F8, 40, "Depth", 0, 100, 50, 11, 0},
    {2, 0x7C0, 16, "LFO Frequency [Hz]: Src", 0, 31, 0, 3, 22},
    {3, 0x3E, 33, "LFO Phase [degree]", -9, 9, 4, 1, 137},
    {3, 0x1, 32, "LFO Waveform", 0, 1, 0, 0, 60},
    {4, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 21, 1},
    {5, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 20, 22},
    {5, 0x7F0, 45, "High Level", 0, 100, 80, 18, 0},
    {6, 0xFE0, 44, "Low Level", 0, 100, 80, 17, 0},
    {7, 0x1F, 20, "Depth: Src", 0, 31, 0, 12, 22},
    {8, 0xFF, 34, "LFO Frequency [Hz]", 1, 230, 50, 2, 14},
    {9, 0xFF, 17, "LFO Frequency: Amt", -115, 115, 0, 4, 128},
    {10, 0xFF, 39, "Pre Delay [msec]", 0, 140, 100, 10, 51},
    {11, 0xFF, 21, "Depth: Amt", -100, 100, 0, 13, 1},
    {12, 0xFF, 42, "Feedback", -100, 100, 0, 15, 1},
    {13, 0xFE, 1, "Wet/Dry", 0, 100, 100, 19, 73},
    {13, 0x1, 35, "BPM/MIDI Sync", 0, 1, 0, 5, 25},
    {14, 0xFF, 36, "BPM", 39, 240, 39, 6, 23},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 9, 0},
    {15, 0x78, 38, "Base Note: Times", 0, 15, 0, 8, 48},
    {15, 0x7, 37, "Base Note", 0, 7, 4, 7, 49},
};
static_assert(std::size(kType017) == 22);

// This is a nearly full layout: the rows claim 126 of 128 bits, with only the top two of byte 5
// left. That shows in the ranges: levels and depths end at 30 in five bits, tap times at 127 in
// seven, and LFO Frequency at 63 in six, with display kind 16 instead of 14. Pans are half bytes,
// Tap1 with Tap4 in byte 3 and Tap2 with Tap3 in byte 4, so a tap's number doesn't tell which half
// it is in.
constexpr EffectParamDescriptor kType018[] = {
    {0, 0xFF, 49, "Tap1 Feedback", -100, 100, 20, 17, 1},
    {1, 0xFF, 17, "Tap1 Feedback: Amt", -100, 100, 0, 18, 1},
    {2, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 21, 1},
    {3, 0xF0, 36, "Tap1: Pan", -6, 6, -6, 4, 97},
    {3, 0xF, 48, "Tap4: Pan", -6, 6, 3, 16, 97},
    {4, 0xF0, 40, "Tap2: Pan", -6, 6, 6, 8, 97},
    {4, 0xF, 44, "Tap3: Pan", -6, 6, -3, 12, 97},
    {5, 0x3F80, 1, "Wet/Dry", 0, 100, 50, 19, 73},
    {6, 0x7C, 16, "Tap1 Feedback: Src", 0, 31, 0, 20, 22},
    {6, 0x3E0, 39, "Tap2: Level", 0, 30, 10, 7, 0},
    {7, 0x1F, 43, "Tap3: Level", 0, 30, 30, 11, 0},
    {8, 0xF8, 35, "Tap1: Level", 0, 30, 10, 3, 0},
    {8, 0x7F0, 37, "Tap2 (180) [msec]", 0, 127, 80, 5, 62},
    {9, 0xF80, 38, "Tap2: Depth", 0, 30, 5, 6, 0},
    {10, 0x7C, 42, "Tap3: Depth", 0, 30, 15, 10, 0},
    {10, 0x3E0, 34, "Tap1: Depth", 0, 30, 5, 2, 0},
    {11, 0x1F, 46, "Tap4: Depth", 0, 30, 15, 14, 0},
    {12, 0xF8, 47, "Tap4: Level", 0, 30, 30, 15, 0},
    {12, 0x7E0, 32, "LFO Frequency [Hz]", 1, 63, 42, 0, 16},
    {13, 0x1FC0, 41, "Tap3 (090) [msec]", 0, 127, 20, 9, 62},
    {14, 0x3F80, 33, "Tap1 (000) [msec]", 0, 127, 100, 1, 62},
    {15, 0x7F, 45, "Tap4 (270) [msec]", 0, 127, 20, 13, 62},
};
static_assert(std::size(kType018) == 22);

// Each row has a byte of its own, and columns follow offsets. Speed and Depth are each followed by
// their Src and Amt, whose indices come from the modulation range: Speed in bytes 0 to 2 goes to
// 32, 16 and 17, Depth to 33, 20 and 21. Shimmer has neither. Speed starts at 1, so a stopped
// setting is outside its limits.
constexpr EffectParamDescriptor kType019[] = {
    {0, 0xFF, 32, "Speed", 1, 100, 50, 0, 0},
    {1, 0xFF, 16, "Speed: Src", 0, 31, 0, 1, 22},
    {2, 0xFF, 17, "Speed: Amt", -100, 100, 0, 2, 1},
    {3, 0xFF, 33, "Depth", 0, 100, 50, 3, 0},
    {4, 0xFF, 20, "Depth: Src", 0, 31, 0, 4, 22},
    {5, 0xFF, 21, "Depth: Amt", -100, 100, 0, 5, 1},
    {6, 0xFF, 34, "Shimmer", 0, 100, 50, 6, 0},
    {7, 0xFF, 1, "Wet/Dry", 0, 100, 50, 7, 73},
    {8, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 8, 22},
    {9, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 9, 1},
};
static_assert(std::size(kType019) == 10);

// BPM/MIDI Sync has the whole of byte 13 here, while types 009, 013, 016, 017, 023 and 027 keep it
// in bit 0 under another field. Values 0 and 1 sit in the same bit either way. Byte 12 joins phase
// and waveform: the defaults 9 and 0 give 9 x 2 + 0 = 0x12. No row uses byte 8, so Wet/Dry starts
// at 9.
constexpr EffectParamDescriptor kType020[] = {
    {0, 0xFF, 32, "Delay Time [msec]", 0, 140, 0, 0, 51},
    {1, 0xFF, 34, "LFO Shape", -100, 100, -50, 2, 1},
    {2, 0xFF, 36, "LFO Frequency [Hz]", 1, 230, 25, 4, 14},
    {3, 0xFF, 16, "LFO Frequency: Src", 0, 31, 0, 5, 22},
    {4, 0xFF, 17, "LFO Frequency: Amt", -115, 115, 0, 6, 128},
    {5, 0xFF, 41, "Depth", 0, 100, 50, 12, 0},
    {6, 0xFF, 42, "Feedback", -100, 100, -50, 13, 1},
    {7, 0xFF, 43, "High Damp [%]", 0, 100, 0, 14, 0},
    {9, 0xFF, 1, "Wet/Dry", -100, 100, -50, 15, 75},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 16, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 17, 1},
    {12, 0x7E, 35, "LFO Phase [degree]", -18, 18, 9, 3, 11},
    {12, 0x1, 33, "LFO Waveform", 0, 1, 0, 1, 60},
    {13, 0xFF, 37, "BPM/MIDI Sync", 0, 1, 0, 7, 25},
    {14, 0xFF, 38, "BPM", 39, 240, 39, 8, 23},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 11, 0},
    {15, 0x78, 40, "Base Note: Times", 0, 15, 0, 10, 48},
    {15, 0x7, 39, "Base Note", 0, 7, 4, 9, 49},
};
static_assert(std::size(kType020) == 18);

// Bytes 12 to 15 have the same masks as in type 010, with the step and base note parts interleaved
// in the same way, but the DSP indices are one higher because Delay Time takes 32. Rows can't be
// copied between the two types without renumbering. The Amt rows for the LFO and step frequencies
// also use display kinds 128 and 18 instead of 15 and 19.
constexpr EffectParamDescriptor kType021[] = {
    {0, 0xFF, 32, "Delay Time [msec]", 0, 140, 0, 0, 51},
    {1, 0xFF, 35, "LFO Frequency [Hz]", 1, 230, 10, 3, 14},
    {2, 0xFF, 17, "LFO Frequency: Amt", -115, 115, 0, 5, 128},
    {3, 0xFF, 36, "LFO Step Freq [Hz]", 1, 200, 100, 6, 17},
    {4, 0xFF, 21, "LFO Step Freq: Amt", -100, 100, 0, 7, 18},
    {5, 0xFF, 43, "Depth", 0, 100, 50, 15, 0},
    {6, 0xFF, 44, "Feedback", -100, 100, 50, 16, 1},
    {7, 0xFF, 45, "High Damp [%]", 0, 100, 0, 17, 0},
    {8, 0xFF, 1, "Wet/Dry", -100, 100, 50, 18, 75},
    {9, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 19, 22},
    {10, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 20, 1},
    {11, 0x7E, 34, "LFO Phase [degree]", -18, 18, 18, 2, 11},
    {11, 0x1, 33, "LFO Waveform", 0, 1, 0, 1, 46},
    {12, 0x40, kNoDspIndex, "(Reserved)", 0, 1, 0, 14, 0},
    {12, 0x20, 37, "BPM/MIDI Sync", 0, 1, 0, 8, 25},
    {12, 0x1F, 16, "LFO Frequency: Src", 0, 31, 0, 4, 22},
    {13, 0xFF, 38, "BPM", 39, 240, 39, 9, 23},
    {14, 0xF8, 42, "Step Base Note: Times", 0, 31, 0, 13, 48},
    {14, 0x7, 39, "Base Note", 0, 7, 6, 10, 49},
    {15, 0xF0, 41, "Step Base Note", 0, 9, 2, 12, 50},
    {15, 0xF, 40, "Base Note: Times", 0, 15, 0, 11, 48},
};
static_assert(std::size(kType021) == 21);

// No LFO rows appear: the sweep is described by a bottom and a top delay for each side, a mode
// with its source, and the attack and decay. The four times have separate limits of 0 to 140, so
// nothing in the table keeps Btm below Top; only the defaults, 5 and 80 on the left and 10 and 70
// on the right, are in that order.
constexpr EffectParamDescriptor kType022[] = {
    {0, 0xFF, 32, "Delay Time L Btm[msec]", 0, 140, 5, 0, 51},
    {1, 0xFF, 33, "Delay Time L Top[msec]", 0, 140, 80, 1, 51},
    {2, 0xFF, 34, "Delay Time R Btm[msec]", 0, 140, 10, 2, 51},
    {3, 0xFF, 35, "Delay Time R Top[msec]", 0, 140, 70, 3, 51},
    {4, 0xFF, 36, "Sweep Mode", 0, 1, 0, 4, 55},
    {5, 0xFF, 16, "Sweep Mode : Src", 0, 31, 3, 5, 22},
    {6, 0xFF, 37, "EG Attack (slow->fast)", 1, 100, 90, 6, 0},
    {7, 0xFF, 38, "EG Decay (slow->fast)", 1, 100, 20, 7, 0},
    {8, 0xFF, 39, "Feedback", -100, 100, -30, 8, 1},
    {9, 0xFF, 40, "High Damp [%]", 0, 100, 0, 9, 0},
    {10, 0xFF, 1, "Wet/Dry", -100, 100, -50, 10, 75},
    {11, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 11, 22},
    {12, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 12, 1},
};
static_assert(std::size(kType022) == 13);

// Sorting by column brings the first parameters from both ends of the data: LFO Waveform from bit
// 0 of byte 12, LFO Shape from byte 0, LFO Phase from the upper bits of byte 12, then LFO
// Frequency from byte 1. High Damp shares byte 13 with the sync switch and so starts at bit 1; a
// setting of 100 is stored there as 0xC8.
constexpr EffectParamDescriptor kType023[] = {
    {0, 0xFF, 33, "LFO Shape", -100, 100, -50, 1, 1},
    {1, 0xFF, 35, "LFO Frequency [Hz]", 1, 230, 35, 3, 14},
    {2, 0xFF, 16, "LFO Frequency: Src", 0, 31, 0, 4, 22},
    {3, 0xFF, 17, "LFO Frequency : Amt", -115, 115, 0, 5, 128},
    {4, 0xFF, 40, "Manual", 0, 100, 90, 11, 0},
    {5, 0xFF, 41, "Depth", 0, 100, 30, 12, 0},
    {6, 0xFF, 20, "Depth: Src", 0, 31, 0, 13, 22},
    {7, 0xFF, 21, "Depth: Amt", -100, 100, 0, 14, 1},
    {8, 0xFF, 42, "Resonance", -100, 100, 40, 15, 1},
    {9, 0xFF, 1, "Wet/Dry", -100, 100, 50, 17, 75},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 18, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 19, 1},
    {12, 0x7E, 34, "LFO Phase [degree]", -18, 18, 9, 2, 11},
    {12, 0x1, 32, "LFO Waveform", 0, 1, 0, 0, 60},
    {13, 0xFE, 43, "High Damp [%]", 0, 100, 0, 16, 0},
    {13, 0x1, 36, "BPM/MIDI Sync", 0, 1, 0, 6, 25},
    {14, 0xFF, 37, "BPM", 39, 240, 39, 7, 23},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 10, 0},
    {15, 0x78, 39, "Base Note: Times", 0, 15, 0, 9, 48},
    {15, 0x7, 38, "Base Note", 0, 7, 4, 8, 49},
};
static_assert(std::size(kType023) == 20);

// LFO Waveform has three choices here and needs two bits, which pushes LFO Phase up to mask 0xFC.
// The defaults 18 and 1 make byte 11 18 x 4 + 1 = 0x49, where the random flanger's one-bit
// waveform gives 0x24 for 18 and 0. The same byte therefore means different settings in the two
// types, although the sync and step fields after it are laid out alike.
constexpr EffectParamDescriptor kType024[] = {
    {0, 0xFF, 42, "Manual", 0, 100, 90, 14, 0},
    {1, 0xFF, 34, "LFO Frequency [Hz]", 1, 230, 10, 2, 14},
    {2, 0xFF, 17, "LFO Frequency : Amt", -115, 115, 0, 4, 128},
    {3, 0xFF, 35, "LFO Step Freq [Hz]", 1, 200, 100, 5, 17},
    {4, 0xFF, 21, "LFO Step Freq: Amt", -100, 100, 0, 6, 18},
    {5, 0xFF, 43, "Depth", 0, 100, 30, 15, 0},
    {6, 0xFF, 44, "Resonance", -100, 100, -75, 16, 1},
    {7, 0xFF, 45, "High Damp [%]", 0, 100, 0, 17, 0},
    {8, 0xFF, 1, "Wet/Dry", -100, 100, -50, 18, 75},
    {9, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 19, 22},
    {10, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 20, 1},
    {11, 0xFC, 33, "LFO Phase [degree]", -18, 18, 18, 1, 11},
    {11, 0x3, 32, "LFO Waveform", 0, 2, 1, 0, 47},
    {12, 0x40, kNoDspIndex, "(Reserved)", 0, 1, 0, 13, 0},
    {12, 0x20, 36, "BPM/MIDI Sync", 0, 1, 0, 7, 25},
    {12, 0x1F, 16, "LFO Frequency: Src", 0, 31, 0, 3, 22},
    {13, 0xFF, 37, "BPM", 39, 240, 39, 8, 23},
    {14, 0xF8, 41, "Step Base Note: Times", 0, 31, 0, 12, 48},
    {14, 0x7, 38, "Base Note", 0, 7, 6, 9, 49},
    {15, 0xF0, 40, "Step Base Note", 0, 9, 2, 11, 50},
    {15, 0xF, 39, "Base Note: Times", 0, 15, 0, 10, 48},
};
static_assert(std::size(kType024) == 21);

// From byte 4 on the rows match type 022 in all but one name, Resonance for Feedback. The first
// four are plain 0 to 100 values instead of kind 51 times, and their defaults run the other way:
// Bottom is above Top, 95 to 50 on the left and 92 to 48 on the right. Code that takes Bottom as
// the smaller value would fail on the defaults.
constexpr EffectParamDescriptor kType025[] = {
    {0, 0xFF, 32, "L Manu Bottom", 0, 100, 95, 0, 0},
    {1, 0xFF, 33, "L Manu Top", 0, 100, 50, 1, 0},
    {2, 0xFF, 34, "R Manu Bottom", 0, 100, 92, 2, 0},
    {3, 0xFF, 35, "R Manu Top", 0, 100, 48, 3, 0},
    {4, 0xFF, 36, "Sweep Mode", 0, 1, 0, 4, 55},
    {5, 0xFF, 16, "Sweep Mode : Src", 0, 31, 3, 5, 22},
    {6, 0xFF, 37, "EG Attack (slow->fast)", 1, 100, 90, 6, 0},
    {7, 0xFF, 38, "EG Decay (slow->fast)", 1, 100, 20, 7, 0},
    {8, 0xFF, 39, "Resonance", -100, 100, -30, 8, 1},
    {9, 0xFF, 40, "High Damp [%]", 0, 100, 0, 9, 0},
    {10, 0xFF, 1, "Wet/Dry", -100, 100, -50, 10, 75},
    {11, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 11, 22},
    {12, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 12, 1},
};
static_assert(std::size(kType025) == 13);

// Bytes 3, 4 and 6 carry a switch in bit 7 above a seven-bit value. LFO2 Waveform 1 with Depth2 5
// gives 0x85, and the phase switch 1 with High Damp 40 gives 0xA8. One Src row serves both LFO
// frequencies and another both depths, while the Amt rows stay separate, so indices 20 and 28 are
// unused. The frequencies reach 250, not 230, and their Amt limits are half of that, 125.
constexpr EffectParamDescriptor kType026[] = {
    {0, 0xFF, 35, "LFO1 Frequency [Hz]", 1, 250, 50, 3, 14},
    {1, 0xFF, 37, "LFO2 Frequency [Hz]", 1, 250, 190, 6, 14},
    {2, 0xFF, 32, "L Pre Delay [msec]", 0, 140, 10, 13, 51},
    {3, 0x80, 34, "LFO1 Waveform", 0, 1, 0, 0, 60},
    {3, 0x7F, 39, "Depth1", 0, 100, 30, 8, 0},
    {4, 0x80, 36, "LFO2 Waveform", 0, 1, 1, 1, 60},
    {4, 0x7F, 40, "Depth2", 0, 100, 5, 11, 0},
    {5, 0xFF, 41, "Feedback", -100, 100, -60, 15, 1},
    {6, 0x80, 38, "LFO Phase Sw [degree]", 0, 1, 1, 2, 138},
    {6, 0x7F, 42, "High Damp [%]", 0, 100, 40, 16, 0},
    {7, 0xFF, 1, "Wet/Dry", -100, 100, -30, 17, 75},
    {8, 0xFF, 17, "LFO1 Frequency: Amt", -125, 125, 0, 5, 128},
    {9, 0xFF, 21, "LFO2 Frequency: Amt", -125, 125, 0, 7, 128},
    {10, 0xFF, 25, "Depth1: Amt", -100, 100, 0, 10, 1},
    {11, 0xFF, 29, "Depth2: Amt", -100, 100, 0, 12, 1},
    {12, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 19, 1},
    {13, 0xFF, 33, "R Pre Delay [msec]", 0, 140, 10, 14, 51},
    {14, 0x7C, 16, "LFO1,2 Frequency: Src", 0, 31, 0, 4, 22},
    {14, 0x3E0, 24, "Depth1,2 : Src", 0, 31, 0, 9, 22},
    {15, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 18, 22},
};
static_assert(std::size(kType026) == 20);

// Fade settings have the lowest indices of the type's own parameters, 32 and 33, but the last
// columns, 17 to 19 together with their source. Three five-bit sources and the waveform bit fill
// bytes 0 and 1 exactly, and bytes 8 and 9 belong to no row. LFO Frequency Mod is 1 and the
// frequency Amt 70 by default, so a fresh setting already has modulation values entered.
constexpr EffectParamDescriptor kType027[] = {
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 15, 22},
    {0, 0x7C0, 24, "Depth: Src", 0, 31, 0, 12, 22},
    {1, 0x3E, 20, "LFO Frequency: Src", 0, 31, 0, 4, 22},
    {1, 0x1, 34, "LFO Waveform", 0, 1, 1, 0, 60},
    {2, 0xFF, 35, "LFO Shape", -100, 100, -50, 1, 1},
    {3, 0xFF, 37, "LFO Frequency [Hz]", 1, 230, 50, 3, 14},
    {4, 0xFF, 21, "LFO Frequency : Amt", -115, 115, 70, 5, 128},
    {5, 0xFF, 25, "Depth: Amt", -100, 100, 0, 13, 1},
    {6, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 16, 1},
    {7, 0xFF, 33, "Fade-In Delay [msec]", 0, 200, 50, 19, 10},
    {10, 0x1F, 16, "AUTOFADE Src", 0, 31, 4, 17, 22},
    {11, 0x7F, 1, "Wet/Dry", 0, 100, 100, 14, 73},
    {12, 0xFE, 42, "Depth", 0, 100, 40, 11, 0},
    {12, 0x1, 36, "LFO Frequency Mod", 0, 1, 1, 2, 63},
    {13, 0xFE, 32, "Fade-In Rate", 1, 100, 20, 18, 0},
    {13, 0x1, 38, "BPM/MIDI Sync", 0, 1, 0, 6, 25},
    {14, 0xFF, 39, "BPM", 39, 240, 39, 7, 23},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 10, 0},
    {15, 0x78, 41, "Base Note: Times", 0, 15, 0, 9, 48},
    {15, 0x7, 40, "Base Note", 0, 7, 4, 8, 49},
};
static_assert(std::size(kType027) == 20);

// Delay times up to 5000 need 13 bits, and the right one spans three bytes: two bits of byte 0,
// all of byte 1 and the top three of byte 2. Its default 4000 shifted by 5 is 0x1F400, while the
// left 4000 is 0x0FA0 in bytes 2 and 3. With fade source 4 in byte 0 the first four bytes are 11
// F4 0F A0 in hex. A reader limited to 16-bit masks would lose the top two bits of the right time.
constexpr EffectParamDescriptor kType028[] = {
    {0, 0x7C, 16, "AUTOFADE Src", 0, 31, 4, 16, 22},
    {0, 0x3FFE0, 40, "R Delay Time [msec]", 0, 5000, 4000, 8, 4},
    {2, 0x1FFF, 39, "L Delay Time [msec]", 0, 5000, 4000, 7, 4},
    {4, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 14, 22},
    {4, 0x7C0, 20, "LFO Frequency: Src", 0, 31, 0, 5, 22},
    {5, 0x20, 37, "LFO Frequency Mod", 0, 1, 1, 3, 63},
    {5, 0x1E, 36, "LFO Phase [degree]", -4, 4, 4, 2, 12},
    {5, 0x1, 34, "LFO Waveform", 0, 1, 1, 0, 60},
    {6, 0x80, 44, "Wet/Dry Mod", 0, 1, 1, 12, 63},
    {6, 0x7F, 43, "High Damp [%]", 0, 100, 0, 11, 0},
    {7, 0xFF, 38, "LFO Frequency [Hz]", 1, 230, 5, 4, 14},
    {8, 0xFF, 21, "LFO Frequency : Amt", -115, 115, 54, 6, 128},
    {9, 0xFF, 41, "Depth", 0, 200, 15, 9, 0},
    {10, 0xFF, 35, "LFO Shape", -100, 100, -50, 1, 1},
    {11, 0xFF, 42, "Feedback", -100, 100, 50, 10, 1},
    {12, 0x7F, 32, "Fade-In Rate", 1, 100, 20, 17, 0},
    {13, 0xFF, 1, "Wet/Dry", -100, 100, 5, 13, 75},
    {14, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 45, 15, 1},
    {15, 0xFF, 33, "Fade-In Delay [msec]", 0, 200, 50, 18, 10},
};
static_assert(std::size(kType028) == 19);

// Voice 2 comes before voice 1 in the shared bytes: its Fine and Pan take the high halves of bytes
// 0 and 7, voice 1 the low halves. From byte 12 on, damping and pitch cross byte borders. Voice2:
// Pitch 84 shifted by 7 is 0x2A00, which puts 0x2A in the low six bits of byte 14 and clears the
// top bit of byte 15, next to voice 1's 79, or 0x4F.
constexpr EffectParamDescriptor kType029[] = {
    {0, 0xF0, 44, "Voice2: Fine [cent]", -5, 5, 0, 20, 11},
    {0, 0xF, 38, "Voice1: Fine [cent]", -5, 5, 0, 19, 11},
    {1, 0x80, 33, "LFO/D-mod Invert", 0, 1, 0, 1, 25},
    {1, 0x7F, 36, "Trim", 0, 100, 50, 3, 0},
    {2, 0xFF, 39, "Voice1: Resonance", -100, 100, -90, 8, 1},
    {3, 0xFF, 45, "Voice2: Resonance", -100, 100, 90, 9, 1},
    {4, 0xFF, 34, "LFO Frequency [Hz]", 1, 230, 10, 4, 14},
    {5, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 18, 1},
    {6, 0xFF, 35, "Mod. Depth", -100, 100, 90, 5, 1},
    {7, 0xF0, 48, "Voice2: Pan", -6, 6, 6, 15, 97},
    {7, 0xF, 42, "Voice1: Pan", -6, 6, -6, 14, 97},
    {8, 0x7C, 4, "Wet/Dry: Src", 0, 31, 0, 17, 22},
    {8, 0x3E0, 16, "D-mod Src", 0, 31, 0, 2, 22},
    {9, 0x1FC0, 1, "Wet/Dry", 0, 100, 50, 16, 73},
    {10, 0x3F80, 47, "Voice2: Level", 0, 100, 100, 13, 0},
    {11, 0x7F, 41, "Voice1: Level", 0, 100, 100, 12, 0},
    {12, 0x30, 32, "Control Mode", 0, 2, 1, 0, 136},
    {12, 0xFE0, 46, "Voice2: High Damp [%]", 0, 100, 10, 11, 0},
    {13, 0x1FC0, 40, "Voice1: High Damp [%]", 0, 100, 10, 10, 0},
    {14, 0x3F80, 43, "Voice2: Pitch", 0, 107, 84, 7, 98},
    {15, 0x7F, 37, "Voice1: Pitch", 0, 107, 79, 6, 98},
};
static_assert(std::size(kType029) == 21);
// clang-format on

} // namespace

// Entries stand in order of type number, so position 12 holds type 012; a new entry in the middle
// would shift the later ones. Each pairs a name with a pointer to its rows and their count, which
// must equal the number in that table's static_assert. The size 30 rejects extra entries, but a
// short list would compile with zeroed entries at the end. The row tables have static storage, so
// the pointers hold for the whole run, and constinit makes the compiler refuse any entry that
// would need code at startup.
constinit const EffectTypeEntry kEffectTypes000to029[30] = {
    {"000: No Effect", kType000, 1},           {"001: St. Amp Simulation", kType001, 4},
    {"002: Stereo Compressor", kType002, 12},  {"003: Stereo Limiter", kType003, 16},
    {"004: Multiband Limiter", kType004, 13},  {"005: Stereo Gate", kType005, 10},
    {"006: OD/Hi.Gain Wah", kType006, 24},     {"007: St.Parametric4EQ", kType007, 20},
    {"008: St. Graphic 7EQ", kType008, 12},    {"009: St. Wah/Auto Wah", kType009, 20},
    {"010: St. Random Filter", kType010, 22},  {"011: St. Exciter/Enhncr", kType011, 17},
    {"012: St. Sub Oscillator", kType012, 13}, {"013: Talking Modulator", kType013, 19},
    {"014: Stereo Decimator", kType014, 18},   {"015: St. Analog Record", kType015, 17},
    {"016: Stereo Chorus", kType016, 21},      {"017: St.HarmonicChorus", kType017, 22},
    {"018: Multitap Cho/Delay", kType018, 22}, {"019: Ensemble", kType019, 10},
    {"020: Stereo Flanger", kType020, 18},     {"021: St. Random Flanger", kType021, 21},
    {"022: St. Env. Flanger", kType022, 13},   {"023: Stereo Phaser", kType023, 20},
    {"024: St. Random Phaser", kType024, 21},  {"025: St. Env Phaser", kType025, 13},
    {"026: St.Biphase Mod.", kType026, 20},    {"027: Stereo Vibrato", kType027, 20},
    {"028: St. Auto Fade Mod", kType028, 19},  {"029: 2Voice Resonator", kType029, 21},
};

} // namespace zorv::vortan::effect
