// Parameter tables of effect types 066 to 077.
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

constexpr EffectParamDescriptor kType066[] = {
    {11, 0x7F, 32, "Sensitivity", 1, 100, 50, 0, 0},
    {13, 0x7F, 33, "Attack", 1, 100, 50, 1, 0},
    {14, 0x7F, 34, "CMP: Output Level", 0, 100, 35, 2, 0},
    {12, 0x7F, 35, "Trim", 0, 100, 100, 3, 0},
    {1, 0x3F, 36, "Band1 Cutoff [Hz]", 0, 49, 3, 4, 30},
    {0, 0x3C0, 37, "Band1: Q", 0, 15, 3, 5, 88},
    {0, 0xFC, 38, "Band1: Gain [dB]", -18, 18, 0, 6, 1},
    {3, 0x3F, 39, "Band2 Cutoff [Hz]", 0, 59, 19, 7, 34},
    {2, 0x3C0, 40, "Band2: Q", 0, 15, 3, 8, 88},
    {2, 0xFC, 41, "Band2: Gain [dB]", -18, 18, 0, 9, 1},
    {5, 0x3F, 42, "Band3 Cutoff[Hz]", 1, 63, 44, 10, 35},
    {4, 0x3C0, 43, "Band3: Q", 0, 15, 3, 11, 88},
    {4, 0xFC, 44, "Band3: Gain [dB]", -18, 18, 0, 12, 1},
    {7, 0x3F, 45, "Band4 Cutoff [Hz]", 0, 55, 37, 13, 36},
    {6, 0x3C0, 46, "Band4: Q", 0, 15, 3, 14, 88},
    {6, 0xFC, 47, "Band4: Gain [dB]", -18, 18, 0, 15, 1},
    {14, 0x80, 48, "Routing", 0, 1, 0, 16, 111},
    {10, 0x7F, 1, "Wet/Dry", 0, 100, 100, 17, 73},
    {9, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 18, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 19, 1},
};
// The band rows use the same offsets and masks as in kType058, but DSP indices and columns are
// three higher, because Sensitivity, Attack and CMP: Output Level come first. Band1 Cutoff moves
// from index 33 and column 1 to index 36 and column 4.
static_assert(std::size(kType066) == 20);

// Masks above 0xFF span two bytes, with the byte at the offset as the high half of a 16-bit word.
// In bytes 0 to 3 this gives Sensitivity 7 bits, Attack 7, CMP: Output Level 7, Depth 6 and
// Wet/Dry: Src 5, which fill all 32 bits without overlap. Attack, offset 2 and mask 0x3F80, takes
// the low six bits of byte 2 and the top bit of byte 3, just above Sensitivity's 0x7F.
constexpr EffectParamDescriptor kType067[] = {
    {3, 0x7F, 32, "Sensitivity", 1, 100, 50, 0, 0},
    {2, 0x3F80, 33, "Attack", 1, 100, 50, 1, 0},
    {1, 0x1FC0, 34, "CMP: Output Level", 0, 100, 35, 2, 0},
    {4, 0x7F, 40, "Delay Time [msec]", 0, 115, 0, 3, 89},
    {4, 0x80, 39, "LFO Waveform", 0, 1, 0, 4, 60},
    {14, 0xFF, 38, "LFO Frequency [Hz]", 1, 230, 25, 5, 14},
    {0, 0x7E0, 41, "Depth", 0, 50, 25, 6, 7},
    {5, 0x7F, 42, "Feedback", -50, 50, -25, 7, 8},
    {6, 0x7F, 43, "Cho/Flng Wet/Dry", -50, 50, -25, 8, 76},
    {5, 0x80, 44, "Output Mode", 0, 1, 0, 9, 90},
    {6, 0x80, 45, "Routing", 0, 1, 0, 10, 112},
    {7, 0x7F, 1, "Wet/Dry", 0, 100, 100, 11, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 12, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 13, 1},
    {8, 0xFF, 35, "EQ Trim", 0, 100, 100, 14, 0},
    {9, 0xFF, 36, "Pre LEQ Gain [dB]", -15, 15, 0, 15, 1},
    {10, 0xFF, 37, "Pre HEQ Gain [dB]", -15, 15, 0, 16, 1},
};
// Delay Time, LFO Waveform and LFO Frequency are in columns 3, 4 and 5 but have DSP indices 40, 39
// and 38. Sorting the rows by index would therefore change their order.
static_assert(std::size(kType067) == 17);

// The fields sit at the same offsets and masks as in kType067, with Manual where that table has
// Delay Time and Resonance where it has Feedback. The Routing display kind is 126, outside the run
// from 111 to 119 that the other Routing rows of this group use, so it cannot be found by counting
// on from a neighbour.
constexpr EffectParamDescriptor kType068[] = {
    {3, 0x7F, 32, "Sensitivity", 1, 100, 50, 0, 0},
    {2, 0x3F80, 33, "Attack", 1, 100, 50, 1, 0},
    {1, 0x1FC0, 34, "CMP: Output Level", 0, 100, 35, 2, 0},
    {4, 0x80, 38, "LFO Waveform", 0, 1, 0, 3, 60},
    {14, 0xFF, 39, "LFO Frequency [Hz]", 1, 230, 35, 4, 14},
    {4, 0x7F, 40, "Manual", 0, 100, 90, 5, 0},
    {0, 0x7E0, 41, "Depth", 0, 50, 15, 6, 7},
    {5, 0x7F, 42, "Resonance", -50, 50, 20, 7, 8},
    {6, 0x7F, 44, "Phaser Wet/Dry", -50, 50, 25, 8, 76},
    {5, 0x80, 43, "Phaser Output Mode", 0, 1, 0, 9, 90},
    {6, 0x80, 45, "Routing", 0, 1, 0, 10, 126},
    {7, 0x7F, 1, "Wet/Dry", 0, 100, 100, 11, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 12, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 13, 1},
    {8, 0xFF, 35, "EQ Trim", 0, 100, 100, 14, 0},
    {9, 0xFF, 36, "Pre LEQ Gain [dB]", -15, 15, 0, 15, 1},
    {10, 0xFF, 37, "Pre HEQ Gain [dB]", -15, 15, 0, 16, 1},
};
// Phaser Wet/Dry comes before Phaser Output Mode in column order, but their DSP indices are 44 and
// 43. The swap is easy to lose when rows are copied from kType067, where the two indices rise with
// the columns.
static_assert(std::size(kType068) == 17);

// The tap times go up to 138, more than the 127 that seven bits can hold, so each has a whole
// byte. Byte 1 is split three ways: bits 0 to 4 are the upper part of CMP: Output Level, bit 5 is
// Routing with mask 0x20, and bits 6 and 7 are the lower part of Wet/Dry: Src. A change to one of
// these masks affects the other two.
constexpr EffectParamDescriptor kType069[] = {
    {3, 0x7F, 32, "Sensitivity", 1, 100, 50, 0, 0},
    {2, 0x3F80, 33, "Attack", 1, 100, 50, 1, 0},
    {1, 0x1FC0, 34, "CMP: Output Level", 0, 100, 35, 2, 0},
    {12, 0xFF, 38, "Tap1 Time [msec]", 0, 138, 105, 3, 67},
    {13, 0xFF, 40, "Tap2 Time [msec]", 0, 138, 120, 4, 67},
    {4, 0x7F, 39, "Tap1 Level", 0, 100, 30, 5, 0},
    {14, 0xFF, 41, "Feedback (Tap2)", -100, 100, 20, 6, 1},
    {5, 0x7F, 42, "High Damp [%]", 0, 100, 0, 7, 0},
    {6, 0x7F, 43, "Mt.Delay Wet/Dry", 0, 100, 50, 8, 73},
    {1, 0x20, 44, "Routing", 0, 1, 0, 9, 113},
    {7, 0x7F, 1, "Wet/Dry", 0, 100, 100, 10, 73},
    {0, 0x7C0, 4, "Wet/Dry: Src", 0, 31, 0, 11, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 12, 1},
    {8, 0xFF, 35, "EQ Trim", 0, 100, 100, 13, 0},
    {9, 0xFF, 36, "Pre LEQ Gain [dB]", -15, 15, 0, 14, 1},
    {10, 0xFF, 37, "Pre HEQ Gain [dB]", -15, 15, 0, 15, 1},
};
// Columns put the two tap times side by side, while the DSP indices keep each tap together: Tap1
// time 38 and level 39, then Tap2 time 40 and feedback 41.
static_assert(std::size(kType069) == 16);

// Gain Adjust runs from -32 to 31, exactly the 64 values of its six-bit mask, so the range cannot
// grow without a wider field. Ratio goes up to 131 and needs the full byte, since seven bits end
// at 127. Gain Adjust, Attack, Release, Trim and Wet/Dry: Src then fill bytes 8 to 11 with 6, 7,
// 7, 7 and 5 bits.
constexpr EffectParamDescriptor kType070[] = {
    {13, 0xFF, 32, "Ratio", 0, 131, 25, 0, 39},
    {15, 0x7F, 33, "Threshold [dB]", -40, 0, -25, 1, 0},
    {10, 0x1FC0, 34, "Attack", 1, 100, 20, 2, 0},
    {9, 0xFE0, 35, "Release", 1, 100, 50, 3, 0},
    {11, 0x3F, 36, "Gain Adjust [dB]", -32, 31, 12, 4, 41},
    {8, 0x7F0, 37, "Trim", 0, 100, 100, 5, 0},
    {1, 0x3F, 38, "Band1 Cutoff [Hz]", 0, 49, 3, 6, 30},
    {0, 0x3C0, 39, "Band1: Q", 0, 15, 3, 7, 88},
    {0, 0xFC, 40, "Band1: Gain [dB]", -18, 18, 0, 8, 1},
    {3, 0x3F, 41, "Band2 Cutoff [Hz]", 0, 59, 19, 9, 34},
    {2, 0x3C0, 42, "Band2: Q", 0, 15, 3, 10, 88},
    {2, 0xFC, 43, "Band2: Gain [dB]", -18, 18, 0, 11, 1},
    {5, 0x3F, 44, "Band3 Cutoff[Hz]", 1, 63, 44, 12, 35},
    {4, 0x3C0, 45, "Band3: Q", 0, 15, 3, 13, 88},
    {4, 0xFC, 46, "Band3: Gain [dB]", -18, 18, 0, 14, 1},
    {7, 0x3F, 47, "Band4 Cutoff [Hz]", 0, 55, 37, 15, 36},
    {6, 0x3C0, 48, "Band4: Q", 0, 15, 3, 16, 88},
    {6, 0xFC, 49, "Band4: Gain [dB]", -18, 18, 0, 17, 1},
    {12, 0x1, 50, "Routing", 0, 1, 0, 18, 114},
    {12, 0xFE, 1, "Wet/Dry", 0, 100, 100, 19, 73},
    {8, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 20, 22},
    {14, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 21, 1},
};
// Wet/Dry: Amt is at byte 14 here because byte 15 holds Threshold. Its DSP index is 5 as in the
// other tables, so code that wants this parameter for any type can go by the index but not by a
// fixed offset.
static_assert(std::size(kType070) == 22);

// Gain Adjust takes the six bits at offset 0, mask 0x7E0, that kType067 gives to Depth, and Depth
// moves to byte 12. The EQ rows likewise start at byte 9 instead of 8. Rows that look the same in
// the two tables therefore need their offsets checked one by one.
constexpr EffectParamDescriptor kType071[] = {
    {13, 0xFF, 32, "Ratio", 0, 131, 25, 0, 39},
    {3, 0x7F, 33, "Threshold [dB]", -40, 0, -25, 1, 0},
    {2, 0x3F80, 34, "Attack", 1, 100, 20, 2, 0},
    {1, 0x1FC0, 35, "Release", 1, 100, 50, 3, 0},
    {0, 0x7E0, 36, "Gain Adjust [dB]", -32, 31, 12, 4, 41},
    {4, 0x7F, 42, "Delay Time [msec]", 0, 115, 0, 5, 89},
    {4, 0x80, 41, "LFO Waveform", 0, 1, 0, 6, 60},
    {14, 0xFF, 40, "LFO Frequency [Hz]", 1, 230, 25, 7, 14},
    {12, 0x3F, 43, "Depth", 0, 50, 25, 8, 7},
    {5, 0x7F, 44, "Feedback", -50, 50, -25, 9, 8},
    {6, 0x7F, 45, "Cho/Flng Wet/Dry", -50, 50, -25, 10, 76},
    {5, 0x80, 46, "Output Mode", 0, 1, 0, 11, 90},
    {6, 0x80, 47, "Routing", 0, 1, 0, 12, 115},
    {7, 0x7F, 1, "Wet/Dry", 0, 100, 100, 13, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 14, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 15, 1},
    {9, 0xFF, 37, "EQ Trim", 0, 100, 100, 16, 0},
    {10, 0xFF, 38, "Pre LEQ Gain [dB]", -15, 15, 0, 17, 1},
    {11, 0xFF, 39, "Pre HEQ Gain [dB]", -15, 15, 0, 18, 1},
};
// The EQ rows stand in the last columns, 16 to 18, with DSP indices 37 to 39. Those come straight
// after the limiter's 32 to 36 and before the chorus rows, which start at 40.
static_assert(std::size(kType071) == 19);

// With no EQ rows, the DSP indices go on from Gain Adjust at 36 to LFO Waveform at 37. The phaser
// rows of kType068 start at 38, so neither their indices nor their columns carry over. The fields
// that remain use the same offsets and masks as in kType071.
constexpr EffectParamDescriptor kType072[] = {
    {13, 0xFF, 32, "Ratio", 0, 131, 25, 0, 39},
    {3, 0x7F, 33, "Threshold [dB]", -40, 0, -25, 1, 0},
    {2, 0x3F80, 34, "Attack", 1, 100, 20, 2, 0},
    {1, 0x1FC0, 35, "Release", 1, 100, 50, 3, 0},
    {0, 0x7E0, 36, "Gain Adjust [dB]", -32, 31, 12, 4, 41},
    {4, 0x80, 37, "LFO Waveform", 0, 1, 0, 5, 60},
    {14, 0xFF, 38, "LFO Frequency [Hz]", 1, 230, 25, 6, 14},
    {4, 0x7F, 39, "Manual", 0, 100, 90, 7, 0},
    {12, 0x3F, 40, "Depth", 0, 50, 15, 8, 7},
    {5, 0x7F, 41, "Resonance", -50, 50, 20, 9, 8},
    {6, 0x7F, 43, "Phaser Wet/Dry", -50, 50, 25, 10, 76},
    {5, 0x80, 42, "Phaser Output Mode", 0, 1, 0, 11, 90},
    {6, 0x80, 44, "Routing", 0, 1, 0, 12, 116},
    {7, 0x7F, 1, "Wet/Dry", 0, 100, 100, 13, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 14, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 15, 1},
};
// Bytes 8 to 11 have no row in this table, since the EQ fields that occupy 9 to 11 in kType071 are
// absent.
static_assert(std::size(kType072) == 16);

// Ratio is at byte 11, not at 13 as in the two tables above, because bytes 12 and 13 hold the tap
// times, which reach 138 and need eight bits each. The levels up to 100 take the low seven bits of
// bytes 7, 8, 9 and 10, and the top bit of byte 10 carries Routing.
constexpr EffectParamDescriptor kType073[] = {
    {11, 0xFF, 32, "Ratio", 0, 131, 25, 0, 39},
    {3, 0x7F, 33, "Threshold [dB]", -40, 0, -25, 1, 0},
    {2, 0x3F80, 34, "Attack", 1, 100, 20, 2, 0},
    {1, 0x1FC0, 35, "Release", 1, 100, 50, 3, 0},
    {0, 0x7E0, 36, "Gain Adjust [dB]", -32, 31, 12, 4, 41},
    {12, 0xFF, 37, "Tap1 Time [msec]", 0, 138, 105, 5, 67},
    {13, 0xFF, 39, "Tap2 Time [msec]", 0, 138, 120, 6, 67},
    {7, 0x7F, 38, "Tap1 Level", 0, 100, 30, 7, 0},
    {14, 0xFF, 40, "Feedback (Tap2)", -100, 100, 20, 8, 1},
    {8, 0x7F, 41, "High Damp [%]", 0, 100, 0, 9, 0},
    {9, 0x7F, 42, "Mt.Delay Wet/Dry", 0, 100, 50, 10, 73},
    {10, 0x80, 43, "Routing", 0, 1, 0, 11, 117},
    {10, 0x7F, 1, "Wet/Dry", 0, 100, 100, 12, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 13, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 14, 1},
};
// Feedback (Tap2) spans -100 to 100, which is 201 values and so needs eight bits. The same name in
// kType062 spans -50 to 50, 101 values, and fits in seven, so a raw value cannot be carried from
// one type to the other unchanged.
static_assert(std::size(kType073) == 15);

// No mask here is above 0xFF, so each parameter can be read from a single byte. Only byte 14 is
// shared: Routing has bit 0 and Wet/Dry the seven bits above it. A Wet/Dry of 100 with Routing at
// 1 makes that byte 200 plus 1, or 201.
constexpr EffectParamDescriptor kType074[] = {
    {0, 0xFF, 32, "Exciter Blend", -100, 100, 50, 0, 1},
    {1, 0xFF, 33, "Emphatic Point", 0, 70, 20, 1, 0},
    {2, 0xFF, 37, "Sensitivity", 1, 100, 50, 2, 0},
    {3, 0xFF, 38, "Attack", 1, 100, 50, 3, 0},
    {4, 0xFF, 39, "CMP: Output Level", 0, 100, 35, 4, 0},
    {14, 0x1, 40, "Routing", 0, 1, 0, 5, 118},
    {14, 0xFE, 1, "Wet/Dry", 0, 100, 100, 6, 73},
    {13, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 7, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 8, 1},
    {8, 0xFF, 34, "EQ Trim", 0, 100, 100, 9, 0},
    {9, 0xFF, 35, "Pre LEQ Gain [dB]", -15, 15, 0, 10, 1},
    {10, 0xFF, 36, "Pre HEQ Gain [dB]", -15, 15, 0, 11, 1},
};
// DSP indices follow the order exciter 32 and 33, EQ 34 to 36, compressor 37 to 39, while the
// columns put the EQ last, at 9 to 11.
static_assert(std::size(kType074) == 12);

// The EQ bytes do not follow row order: Trim is at 11, and the low and high gains are at 9 and 10.
// Wet/Dry: Amt is at byte 7. An offset in this table has to be read from its row and cannot be
// counted on from the row before.
constexpr EffectParamDescriptor kType075[] = {
    {4, 0xFF, 32, "Exciter Blend", -100, 100, 50, 0, 1},
    {5, 0xFF, 33, "Emphatic Point", 0, 70, 20, 1, 0},
    {6, 0xFF, 37, "Ratio", 0, 131, 25, 2, 39},
    {3, 0x7F, 38, "Threshold [dB]", -40, 0, -25, 3, 0},
    {2, 0x3F80, 39, "Attack", 1, 100, 20, 4, 0},
    {1, 0x1FC0, 40, "Release", 1, 100, 50, 5, 0},
    {0, 0x7E0, 41, "Gain Adjust [dB]", -32, 31, 12, 6, 41},
    {8, 0x1, 42, "Routing", 0, 1, 0, 7, 119},
    {8, 0xFE, 1, "Wet/Dry", 0, 100, 100, 8, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 9, 22},
    {7, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 10, 1},
    {11, 0xFF, 34, "EQ Trim", 0, 100, 100, 11, 0},
    {9, 0xFF, 35, "Pre LEQ Gain [dB]", -15, 15, 0, 12, 1},
    {10, 0xFF, 36, "Pre HEQ Gain [dB]", -15, 15, 0, 13, 1},
};
// The limiter's lower fields and Wet/Dry: Src share bytes 0 to 3 with widths 7, 7, 7, 6 and 5.
// Those 32 bits leave no gap, and no row goes past byte 11.
static_assert(std::size(kType075) == 14);

// Single-bit switches share a byte with seven-bit values: LFO Waveform is bit 0 of byte 6 under
// Wet/Dry, and Output Mode is bit 0 of byte 9 under EQ Trim. Writing one of them must keep the
// other bits of the byte. There is no Routing row, so code that looks for one by name has to cope
// with not finding it.
constexpr EffectParamDescriptor kType076[] = {
    {4, 0xFF, 32, "Exciter Blend", -100, 100, 50, 0, 1},
    {5, 0xFF, 33, "Emphatic Point", 0, 70, 20, 1, 0},
    {3, 0x7F, 39, "Delay Time [msec]", 0, 115, 0, 2, 89},
    {6, 0x1, 38, "LFO Waveform", 0, 1, 0, 3, 60},
    {7, 0xFF, 37, "LFO Frequency [Hz]", 1, 230, 25, 4, 14},
    {2, 0x1F80, 40, "Depth", 0, 50, 25, 5, 7},
    {1, 0xFE0, 41, "Feedback", -50, 50, -25, 6, 8},
    {0, 0x7F0, 42, "Cho/Flng Wet/Dry", -50, 50, -25, 7, 76},
    {9, 0x1, 43, "Output Mode", 0, 1, 0, 8, 90},
    {6, 0xFE, 1, "Wet/Dry", 0, 100, 100, 9, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 10, 22},
    {8, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 11, 1},
    {9, 0xFE, 34, "EQ Trim", 0, 100, 100, 12, 0},
    {10, 0xFF, 35, "Pre LEQ Gain [dB]", -15, 15, 0, 13, 1},
    {11, 0xFF, 36, "Pre HEQ Gain [dB]", -15, 15, 0, 14, 1},
};
// Depth at offset 2 with mask 0x1F80 has six bits, the lowest of them in the top bit of byte 3.
// Its default of 25 is 11001 in binary, so that bit is 1 and the other bits, worth 12, go to the
// low end of byte 2.
static_assert(std::size(kType076) == 15);

// The layout matches kType076 field for field, but two DSP orders differ. The LFO rows here rise
// with the columns, 37 then 38, while Phaser Wet/Dry and Phaser Output Mode are swapped, 43 then
// 42.
constexpr EffectParamDescriptor kType077[] = {
    {4, 0xFF, 32, "Exciter Blend", -100, 100, 50, 0, 1},
    {5, 0xFF, 33, "Emphatic Point", 0, 70, 20, 1, 0},
    {6, 0x1, 37, "LFO Waveform", 0, 1, 0, 2, 60},
    {7, 0xFF, 38, "LFO Frequency [Hz]", 1, 230, 35, 3, 14},
    {3, 0x7F, 39, "Manual", 0, 100, 90, 4, 0},
    {2, 0x1F80, 40, "Depth", 0, 50, 15, 5, 7},
    {1, 0xFE0, 41, "Resonance", -50, 50, 20, 6, 8},
    {0, 0x7F0, 43, "Phaser Wet/Dry", -50, 50, 25, 7, 76},
    {9, 0x1, 42, "Phaser Output Mode", 0, 1, 0, 8, 90},
    {6, 0xFE, 1, "Wet/Dry", 0, 100, 100, 9, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 10, 22},
    {8, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 11, 1},
    {9, 0xFE, 34, "EQ Trim", 0, 100, 100, 12, 0},
    {10, 0xFF, 35, "Pre LEQ Gain [dB]", -15, 15, 0, 13, 1},
    {11, 0xFF, 36, "Pre HEQ Gain [dB]", -15, 15, 0, 14, 1},
};
// The defaults are separate from those of kType076 although the bits are the same: LFO Frequency
// 35 against 25, Depth 15 against 25. Bytes made from one type's defaults are not the defaults of
// the other.
static_assert(std::size(kType077) == 15);
// clang-format on

} // namespace

// Index is the type number minus 66, so 071 is at index 5 and 077 at index 11. Each count must
// repeat the number asserted below its table, because the pointer gives a reader no way to find
// the end: too large a count would lead past the last row, and too small a one would hide rows.
// The tables have static storage, so the pointers stay valid for the whole run.
constinit const EffectTypeEntry kEffectTypes066to077[12] = {
    {"066: Comp - Param4EQ", kType066, 20},    {"067: Comp - Cho/Flng", kType067, 17},
    {"068: Comp - Phaser", kType068, 17},      {"069: Comp - Mt.Delay", kType069, 16},
    {"070: Limiter - P4EQ", kType070, 22},     {"071: Limiter - Cho/Flng", kType071, 19},
    {"072: Limiter - Phaser", kType072, 16},   {"073: Limiter - Mt. Delay", kType073, 15},
    {"074: Exciter - Comp", kType074, 12},     {"075: Exciter - Limiter", kType075, 14},
    {"076: Exciter - Cho/Flng", kType076, 15}, {"077: Exciter - Phaser", kType077, 15},
};

} // namespace zorv::vortan::effect
