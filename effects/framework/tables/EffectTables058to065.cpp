// Parameter tables of effect types 058 to 065.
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

constexpr EffectParamDescriptor kType058[] = {
    {10, 0xFF, 32, "Trim", 0, 100, 100, 0, 0},
    {1, 0x3F, 33, "Band1 Cutoff [Hz]", 0, 49, 3, 1, 30},
    {0, 0x3C0, 34, "Band1: Q", 0, 15, 3, 2, 88},
    {0, 0xFC, 35, "Band1: Gain [dB]", -18, 18, 0, 3, 1},
    {3, 0x3F, 36, "Band2 Cutoff [Hz]", 0, 59, 19, 4, 34},
    {2, 0x3C0, 37, "Band2: Q", 0, 15, 3, 5, 88},
    {2, 0xFC, 38, "Band2: Gain [dB]", -18, 18, 0, 6, 1},
    {5, 0x3F, 39, "Band3 Cutoff[Hz]", 1, 63, 44, 7, 35},
    {4, 0x3C0, 40, "Band3: Q", 0, 15, 3, 8, 88},
    {4, 0xFC, 41, "Band3: Gain [dB]", -18, 18, 0, 9, 1},
    {7, 0x3F, 42, "Band4 Cutoff [Hz]", 0, 55, 37, 10, 36},
    {6, 0x3C0, 43, "Band4: Q", 0, 15, 3, 11, 88},
    {6, 0xFC, 44, "Band4: Gain [dB]", -18, 18, 0, 12, 1},
    {14, 0xFF, 45, "Exciter Blend", -100, 100, 50, 13, 1},
    {11, 0xFF, 46, "Emphatic Point", 0, 70, 20, 14, 0},
    {12, 0xFF, 1, "Wet/Dry", 0, 100, 100, 15, 73},
    {13, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 16, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 17, 1},
};
// The same 18 stands as the length in this table's entry in kEffectTypes058to065, so a new row
// means changing both numbers. The column values run 0 to 17 in row order, so a row put in the
// middle also shifts the columns after it.
static_assert(std::size(kType058) == 18);

// A mask above 0xFF needs two bytes. The fields fit together when the byte at the offset is the
// high half of a 16-bit word and the next byte is the low half. Band1 Q, offset 0 and mask 0x3C0,
// then takes bits 0 and 1 of byte 0 and bits 6 and 7 of byte 1. Gain keeps 0xFC of byte 0 and
// Cutoff 0x3F of byte 1, so the three use 16 bits once each. With the halves swapped, Q would
// collide with both.
constexpr EffectParamDescriptor kType059[] = {
    {10, 0xFF, 32, "Trim", 0, 100, 100, 0, 0},
    {1, 0x3F, 33, "Band1 Cutoff [Hz]", 0, 49, 3, 1, 30},
    {0, 0x3C0, 34, "Band1: Q", 0, 15, 3, 2, 88},
    {0, 0xFC, 35, "Band1: Gain [dB]", -18, 18, 0, 3, 1},
    {3, 0x3F, 36, "Band2 Cutoff [Hz]", 0, 59, 19, 4, 34},
    {2, 0x3C0, 37, "Band2: Q", 0, 15, 3, 5, 88},
    {2, 0xFC, 38, "Band2: Gain [dB]", -18, 18, 0, 6, 1},
    {5, 0x3F, 39, "Band3 Cutoff[Hz]", 1, 63, 44, 7, 35},
    {4, 0x3C0, 40, "Band3: Q", 0, 15, 3, 8, 88},
    {4, 0xFC, 41, "Band3: Gain [dB]", -18, 18, 0, 9, 1},
    {7, 0x3F, 42, "Band4 Cutoff [Hz]", 0, 55, 37, 10, 36},
    {6, 0x3C0, 43, "Band4: Q", 0, 15, 3, 11, 88},
    {6, 0xFC, 44, "Band4: Gain [dB]", -18, 18, 0, 12, 1},
    {9, 0x3F, 45, "Frequency Bottom", 0, 61, 5, 13, 93},
    {11, 0x3F, 46, "Frequency Top", 0, 61, 35, 14, 93},
    {11, 0xC0, 47, "Sweep Mode", 0, 2, 0, 15, 91},
    {8, 0x7C0, 16, "Sweep Mode: Src", 0, 31, 9, 16, 22},
    {12, 0xFF, 48, "LFO Frequency [Hz]", 1, 230, 25, 17, 14},
    {14, 0x7F, 49, "Resonance", 0, 100, 70, 18, 0},
    {14, 0x80, 50, "Low Pass Filter", 0, 1, 1, 19, 25},
    {13, 0x1, 51, "Routing", 0, 1, 0, 20, 125},
    {13, 0xFE, 1, "Wet/Dry", 0, 100, 100, 21, 73},
    {8, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 22, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 23, 1},
};
// These rows use every bit of bytes 0 to 15: 128 bits with no gap. Another parameter fits in those
// bytes only if an existing field gives up bits.
static_assert(std::size(kType059) == 24);

// Bytes 8 to 11 are one packed run: Trim 7 bits, Delay Time 7, Depth 6, Feedback 7 and Wet/Dry:
// Src 5, which makes 32. Moving or widening one of them means moving its neighbours too. Delay
// Time, LFO Waveform and LFO Frequency stand in columns 13, 14 and 15 but have DSP indices 47, 46
// and 45, so the index cannot be worked out from the row position.
constexpr EffectParamDescriptor kType060[] = {
    {11, 0x7F, 32, "Trim", 0, 100, 100, 0, 0},
    {1, 0x3F, 33, "Band1 Cutoff [Hz]", 0, 49, 3, 1, 30},
    {0, 0x3C0, 34, "Band1: Q", 0, 15, 3, 2, 88},
    {0, 0xFC, 35, "Band1: Gain [dB]", -18, 18, 0, 3, 1},
    {3, 0x3F, 36, "Band2 Cutoff [Hz]", 0, 59, 19, 4, 34},
    {2, 0x3C0, 37, "Band2: Q", 0, 15, 3, 5, 88},
    {2, 0xFC, 38, "Band2: Gain [dB]", -18, 18, 0, 6, 1},
    {5, 0x3F, 39, "Band3 Cutoff[Hz]", 1, 63, 44, 7, 35},
    {4, 0x3C0, 40, "Band3: Q", 0, 15, 3, 8, 88},
    {4, 0xFC, 41, "Band3: Gain [dB]", -18, 18, 0, 9, 1},
    {7, 0x3F, 42, "Band4 Cutoff [Hz]", 0, 55, 37, 10, 36},
    {6, 0x3C0, 43, "Band4: Q", 0, 15, 3, 11, 88},
    {6, 0xFC, 44, "Band4: Gain [dB]", -18, 18, 0, 12, 1},
    {10, 0x3F80, 47, "Delay Time [msec]", 0, 115, 0, 13, 89},
    {12, 0x1, 46, "LFO Waveform", 0, 1, 0, 14, 60},
    {14, 0xFF, 45, "LFO Frequency [Hz]", 1, 230, 25, 15, 14},
    {9, 0xFC0, 48, "Depth", 0, 50, 25, 16, 7},
    {8, 0x7F0, 49, "Feedback", -50, 50, -25, 17, 8},
    {12, 0xFE, 50, "Cho/Flg Wet/Dry", -50, 50, -25, 18, 76},
    {13, 0x1, 51, "Output Mode", 0, 1, 0, 19, 90},
    {13, 0xFE, 1, "Wet/Dry", 0, 100, 100, 20, 73},
    {8, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 21, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 22, 1},
};
// Here "Cho/Flg Wet/Dry" has DSP index 50 and "Output Mode" 51. The matching phaser rows in
// kType061 have them the other way round, so the index column cannot be copied between the two
// tables.
static_assert(std::size(kType060) == 23);

// Offsets and masks are the same set as in kType060, but the meaning differs: offset 10 with mask
// 0x3F80 is Delay Time there and Manual here. Stored bytes therefore make sense only with the
// table of their own type.
constexpr EffectParamDescriptor kType061[] = {
    {11, 0x7F, 32, "Trim", 0, 100, 100, 0, 0},
    {1, 0x3F, 33, "Band1 Cutoff [Hz]", 0, 49, 3, 1, 30},
    {0, 0x3C0, 34, "Band1: Q", 0, 15, 3, 2, 88},
    {0, 0xFC, 35, "Band1: Gain [dB]", -18, 18, 0, 3, 1},
    {3, 0x3F, 36, "Band2 Cutoff [Hz]", 0, 59, 19, 4, 34},
    {2, 0x3C0, 37, "Band2: Q", 0, 15, 3, 5, 88},
    {2, 0xFC, 38, "Band2: Gain [dB]", -18, 18, 0, 6, 1},
    {5, 0x3F, 39, "Band3 Cutoff[Hz]", 1, 63, 44, 7, 35},
    {4, 0x3C0, 40, "Band3: Q", 0, 15, 3, 8, 88},
    {4, 0xFC, 41, "Band3: Gain [dB]", -18, 18, 0, 9, 1},
    {7, 0x3F, 42, "Band4 Cutoff [Hz]", 0, 55, 37, 10, 36},
    {6, 0x3C0, 43, "Band4: Q", 0, 15, 3, 11, 88},
    {6, 0xFC, 44, "Band4: Gain [dB]", -18, 18, 0, 12, 1},
    {12, 0x1, 45, "LFO Waveform", 0, 1, 0, 13, 60},
    {14, 0xFF, 46, "LFO Frequency [Hz]", 1, 230, 35, 14, 14},
    {10, 0x3F80, 47, "Manual", 0, 100, 90, 15, 0},
    {9, 0xFC0, 48, "Depth", 0, 50, 15, 16, 7},
    {8, 0x7F0, 49, "Resonance", -50, 50, 20, 17, 8},
    {12, 0xFE, 51, "Phaser Wet/Dry", -50, 50, 25, 18, 76},
    {13, 0x1, 50, "Phaser Output Mode", 0, 1, 0, 19, 90},
    {13, 0xFE, 1, "Wet/Dry", 0, 100, 100, 20, 73},
    {8, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 21, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 22, 1},
};
// The count equals that of kType060, so the number alone does not tell the two tables apart; the
// table pointer in the entry list does.
static_assert(std::size(kType061) == 23);

// Trim, High Damp and the delay's own wet/dry stop at 50 here, because 51 values fit a six-bit
// mask while 0 to 100 needs seven. Their display kinds, 7 and 74, differ from the 0 and 73 used
// for the ranges up to 100. Range, mask and display kind therefore have to change together.
constexpr EffectParamDescriptor kType062[] = {
    {11, 0x3F, 32, "Trim", 0, 50, 50, 0, 7},
    {1, 0x3F, 33, "Band1 Cutoff [Hz]", 0, 49, 3, 1, 30},
    {0, 0x3C0, 34, "Band1: Q", 0, 15, 3, 2, 88},
    {0, 0xFC, 35, "Band1: Gain [dB]", -18, 18, 0, 3, 1},
    {3, 0x3F, 36, "Band2 Cutoff [Hz]", 0, 59, 19, 4, 34},
    {2, 0x3C0, 37, "Band2: Q", 0, 15, 3, 5, 88},
    {2, 0xFC, 38, "Band2: Gain [dB]", -18, 18, 0, 6, 1},
    {5, 0x3F, 39, "Band3 Cutoff[Hz]", 1, 63, 44, 7, 35},
    {4, 0x3C0, 40, "Band3: Q", 0, 15, 3, 8, 88},
    {4, 0xFC, 41, "Band3: Gain [dB]", -18, 18, 0, 9, 1},
    {7, 0x3F, 42, "Band4 Cutoff [Hz]", 0, 55, 37, 10, 36},
    {6, 0x3C0, 43, "Band4: Q", 0, 15, 3, 11, 88},
    {6, 0xFC, 44, "Band4: Gain [dB]", -18, 18, 0, 12, 1},
    {10, 0x1FC0, 45, "Tap1 Delay Time [msec]", 0, 123, 90, 13, 66},
    {9, 0xFE0, 47, "Tap2 Delay Time [msec]", 0, 123, 105, 14, 66},
    {8, 0x1F0, 46, "Tap1 Level", 0, 25, 8, 15, 9},
    {8, 0xFE, 48, "Feedback (Tap2)", -50, 50, 10, 16, 8},
    {15, 0x3F, 49, "High Damp [%]", 0, 50, 0, 17, 7},
    {14, 0xFC0, 50, "Mt.Delay Wet/Dry", 0, 50, 25, 18, 74},
    {13, 0x7F0, 1, "Wet/Dry", 0, 100, 100, 19, 73},
    {13, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 20, 22},
    {12, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 21, 1},
};
// Tap1 Level runs from 0 to 25 and gets five bits, whose largest value is 31. The two delay times
// reach 123 and need seven bits, whose largest value is 127, so a maximum above 127 would not fit
// those masks.
static_assert(std::size(kType062) == 22);

// The three EQ rows come last, in columns 14 to 16, yet their DSP indices 35 to 37 lie between the
// compressor's 34 and the wah's 38. Frequency Bottom and Top run from 0 to 100 with display kind
// 0, unlike the 0 to 61 with kind 93 in kType059, so the same number means a different setting in
// each type.
constexpr EffectParamDescriptor kType063[] = {
    {3, 0x7F, 32, "Sensitivity", 1, 100, 50, 0, 0},
    {2, 0x3F80, 33, "Attack", 1, 100, 50, 1, 0},
    {5, 0x7F, 34, "CMP: Output Level", 0, 100, 35, 2, 0},
    {4, 0x3F80, 38, "Frequency Bottom", 0, 100, 5, 3, 0},
    {14, 0x7F, 39, "Frequency Top", 0, 100, 35, 4, 0},
    {4, 0xC0, 40, "Sweep Mode", 0, 2, 0, 5, 91},
    {1, 0x7C0, 16, "Sweep Mode: Src", 0, 31, 9, 6, 22},
    {0, 0x7F8, 41, "LFO Frequency [Hz]", 1, 230, 25, 7, 14},
    {12, 0x7F, 42, "Resonance", 0, 100, 70, 8, 0},
    {14, 0x80, 43, "Low Pass Filter", 0, 1, 1, 9, 25},
    {13, 0x1, 44, "Routing", 0, 1, 0, 10, 108},
    {13, 0xFE, 1, "Wet/Dry", 0, 100, 100, 11, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 12, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 13, 1},
    {8, 0xFF, 35, "EQ Trim", 0, 100, 100, 14, 0},
    {9, 0xFF, 36, "Pre LEQ Gain [dB]", -15, 15, 0, 15, 1},
    {10, 0xFF, 37, "Pre HEQ Gain [dB]", -15, 15, 0, 16, 1},
};
// The source of Sweep Mode has DSP index 16, outside the run from 32 to 44, although its row
// stands directly after the mode it belongs to.
static_assert(std::size(kType063) == 17);

// Amplifier Type has a two-bit mask, 0xC0, but a maximum of 2. The bit pattern for 3 fits the mask
// and is still out of range, so the mask alone does not bound the value. Wet/Dry: Amt is at byte 0
// here, not at byte 15 as in the tables above, while its DSP index stays 5.
constexpr EffectParamDescriptor kType064[] = {
    {3, 0x7F, 32, "Sensitivity", 1, 100, 50, 0, 0},
    {2, 0x3F80, 33, "Attack", 1, 100, 50, 1, 0},
    {1, 0x7F, 34, "CMP: Output Level", 0, 100, 35, 2, 0},
    {2, 0xC0, 38, "Amplifier Type", 0, 2, 0, 3, 26},
    {1, 0x80, 39, "Routing", 0, 1, 0, 4, 109},
    {7, 0x7F, 1, "Wet/Dry", 0, 100, 100, 5, 73},
    {6, 0xF80, 4, "Wet/Dry: Src", 0, 31, 0, 6, 22},
    {0, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 7, 1},
    {8, 0xFF, 35, "EQ Trim", 0, 100, 100, 8, 0},
    {9, 0xFF, 36, "Pre LEQ Gain [dB]", -15, 15, 0, 9, 1},
    {10, 0xFF, 37, "Pre HEQ Gain [dB]", -15, 15, 0, 10, 1},
};
// Display kinds of the Routing rows are not shared: 125 in kType059, 108 in kType063, 109 here and
// 110 in kType065. A Routing row copied to a new table brings the kind of its old type with it.
static_assert(std::size(kType064) == 11);

// Bytes 0 to 3 hold five fields in one chain: Drive 7 bits, OD: Output Level 6, Low Cutoff 6, its
// gain 6 and Wet/Dry 7, together 32. The low gain at offset 0 with mask 0x1F8 takes bit 0 of byte
// 0 and bits 3 to 7 of byte 1, which is why Wet/Dry starts at bit 1 with 0xFE.
constexpr EffectParamDescriptor kType065[] = {
    {11, 0x7F, 32, "Sensitivity", 1, 100, 50, 0, 0},
    {13, 0x7F, 33, "Attack", 1, 100, 50, 1, 0},
    {14, 0x7F, 34, "CMP: Output Level", 0, 100, 35, 2, 0},
    {13, 0x80, 35, "Drive Mode", 0, 1, 0, 3, 44},
    {3, 0x7F, 36, "Drive", 1, 100, 50, 4, 0},
    {2, 0x1F80, 37, "OD: Output Level", 0, 50, 10, 5, 0},
    {1, 0x7E0, 38, "Low Cutoff[Hz]", 0, 49, 4, 6, 30},
    {0, 0x1F8, 39, "Low Cutoff: Gain [dB]", -18, 18, 12, 7, 1},
    {5, 0x3F, 40, "Mid1 Cutoff[Hz]", 1, 63, 30, 8, 35},
    {4, 0x3C0, 41, "Mid1: Q", 0, 15, 3, 9, 88},
    {4, 0xFC, 42, "Mid1: Gain [dB]", -18, 18, 3, 10, 1},
    {7, 0x3F, 43, "Mid2 Cutoff[Hz]", 0, 55, 37, 11, 36},
    {6, 0x3C0, 44, "Mid2: Q", 0, 15, 10, 12, 88},
    {6, 0xFC, 45, "Mid2: Gain [dB]", -18, 18, -13, 13, 1},
    {14, 0x80, 46, "Routing", 0, 1, 0, 14, 110},
    {0, 0xFE, 1, "Wet/Dry", 0, 100, 100, 15, 73},
    {12, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 16, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 17, 1},
    {9, 0x1F, 16, "OD: Output Level: Src", 0, 31, 0, 18, 22},
    {8, 0xFE0, 17, "OD: Output Level: Amt", -50, 50, 0, 19, 1},
};
// The source and amount for OD: Output Level close the table in columns 18 and 19, far from column
// 5 of the level itself. They are tied to it by name, and their DSP indices are 16 and 17.
static_assert(std::size(kType065) == 20);
// clang-format on

} // namespace

// Position follows type number: index is the number minus 58, so type 063 is at index 5, and an
// entry out of order would break that match. The counts are typed by hand because a pointer to a
// table carries no length. The constinit keyword makes the build fail if an initializer stops
// being constant, which keeps the array usable by start-up code in other files. Fewer than eight
// entries would still compile and leave zeroed ones at the end.
constinit const EffectTypeEntry kEffectTypes058to065[8] = {
    {"058: P4EQ - Exciter", kType058, 18},   {"059: P4EQ - Wah", kType059, 24},
    {"060: P4EQ - Cho/Flng", kType060, 23},  {"061: P4EQ - Phaser", kType061, 23},
    {"062: P4EQ - Mt. Delay", kType062, 22}, {"063: Comp - AutoWah", kType063, 17},
    {"064: Comp - Amp Sim", kType064, 11},   {"065: Comp - OD/HiGain", kType065, 20},
};

} // namespace zorv::vortan::effect
