// Parameter tables of effect types 078 to 089.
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

constexpr EffectParamDescriptor kType078[] = {
    {10, 0xFF, 32, "Exciter Blend", -100, 100, 50, 0, 1},
    {11, 0xFF, 33, "Emphatic Point", 0, 70, 20, 1, 0},
    {12, 0xFF, 37, "Tap1 Time [msec]", 0, 138, 105, 2, 67},
    {13, 0xFF, 39, "Tap2 Time [msec]", 0, 138, 120, 3, 67},
    {0, 0x7F, 38, "Tap1 Level", 0, 100, 30, 4, 0},
    {14, 0xFF, 40, "Feedback (Tap2)", -100, 100, 20, 5, 1},
    {1, 0x7F, 41, "High Damp [%]", 0, 100, 0, 6, 0},
    {2, 0x7F, 42, "Mt.Delay Wet/Dry", 0, 100, 50, 7, 73},
    {3, 0x7F, 1, "Wet/Dry", 0, 100, 100, 8, 73},
    {5, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 9, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 10, 1},
    {6, 0xFF, 34, "EQ Trim", 0, 100, 100, 11, 0},
    {4, 0x3E0, 35, "Pre LEQ Gain [dB]", -15, 15, 0, 12, 1},
    {4, 0x7C, 36, "Pre HEQ Gain [dB]", -15, 15, 0, 13, 1},
};
// The two EQ gains and Wet/Dry: Src are five-bit fields packed into bytes 4 and 5. A gain from -15
// to 15 has 31 values, one fewer than five bits can hold. Pre LEQ Gain, offset 4 and mask 0x3E0,
// crosses the byte border: with byte 4 as the high half, it takes bits 0 and 1 of byte 4 and bits
// 5 to 7 of byte 5, above the source in 0x1F.
static_assert(std::size(kType078) == 14);

// Byte 14 is filled by three fields: Amplifier Type in 0xC0, Routing in 0x20 and Wet/Dry: Src in
// 0x1F. For amplifier 2, routing 1 and source 9 the byte is 128 plus 32 plus 9, or 169. Amplifier
// Type stops at 2, so its bit pattern 3 is outside the range.
constexpr EffectParamDescriptor kType079[] = {
    {13, 0x1, 32, "Drive Mode", 0, 1, 0, 0, 44},
    {3, 0x7F, 33, "Drive", 1, 100, 50, 1, 0},
    {2, 0x1F80, 34, "OD: Output Level", 0, 50, 10, 2, 0},
    {1, 0x7E0, 35, "Low Cutoff[Hz]", 0, 49, 4, 3, 30},
    {0, 0x1F8, 36, "Low Cutoff: Gain [dB]", -18, 18, 12, 4, 1},
    {5, 0x3F, 37, "Mid1 Cutoff[Hz]", 1, 63, 30, 5, 35},
    {4, 0x3C0, 38, "Mid1: Q", 0, 15, 3, 6, 88},
    {4, 0xFC, 39, "Mid1: Gain [dB]", -18, 18, 3, 7, 1},
    {7, 0x3F, 40, "Mid2 Cutoff[Hz]", 0, 55, 37, 8, 36},
    {6, 0x3C0, 41, "Mid2: Q", 0, 15, 10, 9, 88},
    {6, 0xFC, 42, "Mid2: Gain [dB]", -18, 18, -13, 10, 1},
    {14, 0xC0, 43, "Amplifier Type", 0, 2, 0, 11, 26},
    {14, 0x20, 44, "Routing", 0, 1, 0, 12, 120},
    {0, 0xFE, 1, "Wet/Dry", 0, 100, 100, 13, 73},
    {14, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 14, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 15, 1},
    {12, 0x1F, 16, "OD: Output Level: Src", 0, 31, 0, 16, 22},
    {13, 0xFE, 17, "OD: Output Level: Amt", -50, 50, 0, 17, 1},
};
// In the last two rows column and DSP index are equal, 16 and 17, but only by chance: kType080 has
// the same two parameters in columns 22 and 23 with the indices still 16 and 17.
static_assert(std::size(kType079) == 18);

// The 24 rows use all 128 bits of bytes 0 to 15, which breaks up groups that other tables keep
// together. Mid2 has its cutoff at byte 8, its gain at byte 7 and its Q in the low half of byte
// 13. A field can move only by trading places with others of the same total width.
constexpr EffectParamDescriptor kType080[] = {
    {3, 0x1, 32, "Drive Mode", 0, 1, 0, 0, 44},
    {3, 0xFE, 33, "Drive", 1, 100, 50, 1, 0},
    {2, 0x3F, 34, "OD: Output Level", 0, 50, 10, 2, 0},
    {1, 0xFC0, 35, "Low Cutoff[Hz]", 0, 49, 4, 3, 30},
    {0, 0x3F0, 36, "Low Cutoff: Gain [dB]", -18, 18, 12, 4, 1},
    {0, 0xFC, 37, "Mid1 Cutoff[Hz]", 1, 63, 30, 5, 35},
    {9, 0xF, 38, "Mid1: Q", 0, 15, 3, 6, 88},
    {8, 0x3F0, 39, "Mid1: Gain [dB]", -18, 18, 3, 7, 1},
    {8, 0xFC, 40, "Mid2 Cutoff[Hz]", 0, 55, 37, 8, 36},
    {13, 0xF, 41, "Mid2: Q", 0, 15, 10, 9, 88},
    {7, 0x3F, 42, "Mid2: Gain [dB]", -18, 18, -13, 10, 1},
    {6, 0x1FC0, 45, "Delay Time [msec]", 0, 115, 0, 11, 89},
    {10, 0x1, 44, "LFO Waveform", 0, 1, 0, 12, 60},
    {14, 0xFF, 43, "LFO Frequency [Hz]", 1, 230, 25, 13, 14},
    {11, 0x3F, 46, "Depth", 0, 50, 25, 14, 7},
    {5, 0xFE0, 47, "Feedback", -50, 50, -25, 15, 8},
    {4, 0x7F0, 48, "Cho/Flng Wet/Dry", -50, 50, -25, 16, 76},
    {11, 0x40, 49, "Output Mode", 0, 1, 0, 17, 90},
    {11, 0x80, 50, "Routing", 0, 1, 0, 18, 121},
    {10, 0xFE, 1, "Wet/Dry", 0, 100, 100, 19, 73},
    {4, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 20, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 21, 1},
    {12, 0x1F0, 16, "OD: Output Level: Src", 0, 31, 0, 22, 22},
    {12, 0xFE, 17, "OD: Output Level: Amt", -50, 50, 0, 23, 1},
};
// The source for OD: Output Level, offset 12 and mask 0x1F0, has its highest bit in bit 0 of byte
// 12 and the other four in the upper half of byte 13. Source 17 therefore sets bit 0 of byte 12
// and puts 1 in that upper half, next to Mid2: Q in the lower one.
static_assert(std::size(kType080) == 24);

// This is the bit layout of kType080 with phaser parameters in place of the delay ones: Manual
// uses the bits of Delay Time, and Resonance those of Feedback. A change to an offset or mask in
// one table is not carried to the other, as each spells out its rows in full.
constexpr EffectParamDescriptor kType081[] = {
    {3, 0x1, 32, "Drive Mode", 0, 1, 0, 0, 44},
    {3, 0xFE, 33, "Drive", 1, 100, 50, 1, 0},
    {2, 0x3F, 34, "OD: Output Level", 0, 50, 10, 2, 0},
    {1, 0xFC0, 35, "Low Cutoff[Hz]", 0, 49, 4, 3, 30},
    {0, 0x3F0, 36, "Low Cutoff: Gain [dB]", -18, 18, 12, 4, 1},
    {0, 0xFC, 37, "Mid1 Cutoff[Hz]", 1, 63, 30, 5, 35},
    {9, 0xF, 38, "Mid1: Q", 0, 15, 3, 6, 88},
    {8, 0x3F0, 39, "Mid1: Gain [dB]", -18, 18, 3, 7, 1},
    {8, 0xFC, 40, "Mid2 Cutoff[Hz]", 0, 55, 37, 8, 36},
    {13, 0xF, 41, "Mid2: Q", 0, 15, 10, 9, 88},
    {7, 0x3F, 42, "Mid2: Gain [dB]", -18, 18, -13, 10, 1},
    {10, 0x1, 43, "LFO Waveform", 0, 1, 0, 11, 60},
    {14, 0xFF, 44, "LFO Frequency [Hz]", 1, 230, 35, 12, 14},
    {6, 0x1FC0, 45, "Manual", 0, 100, 90, 13, 0},
    {11, 0x3F, 46, "Depth", 0, 50, 15, 14, 7},
    {5, 0xFE0, 47, "Resonance", -50, 50, 20, 15, 8},
    {4, 0x7F0, 49, "Phaser Wet/Dry", -50, 50, 25, 16, 76},
    {11, 0x40, 48, "Phaser Output Mode", 0, 1, 0, 17, 90},
    {11, 0x80, 50, "Routing", 0, 1, 0, 18, 122},
    {10, 0xFE, 1, "Wet/Dry", 0, 100, 100, 19, 73},
    {4, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 20, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 21, 1},
    {12, 0x1F0, 16, "OD: Output Level: Src", 0, 31, 0, 22, 22},
    {12, 0xFE, 17, "OD: Output Level: Amt", -50, 50, 0, 23, 1},
};
// The DSP indices of the LFO rows and Manual rise with the columns, 43 to 45, where kType080 has
// them falling from 45 to 43. Phaser Wet/Dry and Phaser Output Mode are 49 and 48.
static_assert(std::size(kType081) == 24);

// Bytes 12 to 15 are packed so tightly that even the eight-bit Wet/Dry: Amt crosses a border, with
// mask 0x1FE at offset 12. Wet/Dry at offset 13 has mask 0x1FC, so its value is shifted left by
// two: 100 becomes 400, or 0x190, which puts 1 in bit 0 of byte 13 and 0x90 in byte 14. Bits 0 and
// 1 of byte 14 belong to High Damp and must be kept when Wet/Dry is written.
constexpr EffectParamDescriptor kType082[] = {
    {3, 0x1, 32, "Drive Mode", 0, 1, 0, 0, 44},
    {3, 0xFE, 33, "Drive", 1, 100, 50, 1, 0},
    {2, 0x3F, 34, "OD: Output Level", 0, 50, 10, 2, 0},
    {1, 0xFC0, 35, "Low Cutoff[Hz]", 0, 49, 4, 3, 30},
    {0, 0x3F0, 36, "Low Cutoff: Gain [dB]", -18, 18, 12, 4, 1},
    {0, 0xFC, 37, "Mid1 Cutoff[Hz]", 1, 63, 30, 5, 35},
    {9, 0xF, 38, "Mid1: Q", 0, 15, 3, 6, 88},
    {8, 0x3F0, 39, "Mid1: Gain [dB]", -18, 18, 3, 7, 1},
    {8, 0xFC, 40, "Mid2 Cutoff[Hz]", 0, 55, 37, 8, 36},
    {15, 0xF, 41, "Mid2: Q", 0, 15, 10, 9, 88},
    {7, 0x3F, 42, "Mid2: Gain [dB]", -18, 18, -13, 10, 1},
    {6, 0x1FC0, 43, "Tap1 Delay Time [msec]", 0, 123, 90, 11, 66},
    {5, 0xFE0, 45, "Tap2 Delay Time [msec]", 0, 123, 105, 12, 66},
    {4, 0x1F0, 44, "Tap1 Level", 0, 25, 8, 13, 9},
    {4, 0xFE, 46, "Feedback (Tap2)", -50, 50, 10, 14, 8},
    {14, 0x3F0, 47, "High Damp [%]", 0, 50, 0, 15, 7},
    {11, 0x3F, 48, "Mt.Delay Wet/Dry", 0, 50, 25, 16, 74},
    {13, 0x1FC, 1, "Wet/Dry", 0, 100, 100, 17, 73},
    {10, 0x7C0, 4, "Wet/Dry: Src", 0, 31, 0, 18, 22},
    {12, 0x1FE, 5, "Wet/Dry: Amt", -100, 100, 0, 19, 1},
    {10, 0xF8, 16, "OD: Output Level: Src", 0, 31, 0, 20, 22},
    {12, 0xFE, 17, "OD: Output Level: Amt", -50, 50, 0, 21, 1},
};
// The delay part uses the reduced ranges, with Tap1 Level up to 25 and High Damp and the delay
// wet/dry up to 50, which saves bits. With them the 22 rows just fill bytes 0 to 15; the ranges of
// kType078 would not fit.
static_assert(std::size(kType082) == 22);

// Both two-bit selectors are in byte 12, Sweep Mode in 0x3 and Amplifier Type in 0xC, and each
// allows only 0 to 2. Bytes 4 to 11 have no row. The source for Sweep Mode defaults to 9, unlike
// Wet/Dry: Src with 0, so the two source rows are not interchangeable although they share range
// and display kind.
constexpr EffectParamDescriptor kType083[] = {
    {3, 0x7F, 32, "Frequency Bottom", 0, 100, 5, 0, 0},
    {2, 0x3F80, 33, "Frequency Top", 0, 100, 35, 1, 0},
    {12, 0x3, 34, "Sweep Mode", 0, 2, 0, 2, 91},
    {1, 0x7C0, 16, "Sweep Mode: Src", 0, 31, 9, 3, 22},
    {0, 0x7F8, 35, "LFO Frequency [Hz]", 1, 230, 25, 4, 14},
    {13, 0x7F, 36, "Resonance", 0, 100, 70, 5, 0},
    {13, 0x80, 37, "Low Pass Filter", 0, 1, 1, 6, 25},
    {12, 0xC, 38, "Amplifier Type", 0, 2, 0, 7, 26},
    {14, 0x1, 39, "Routing", 0, 1, 0, 8, 127},
    {14, 0xFE, 1, "Wet/Dry", 0, 100, 100, 9, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 10, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 11, 1},
};
// Sweep Mode: Src has DSP index 16 between 34 and 35, so the step from one row's index to the next
// is not a constant.
static_assert(std::size(kType083) == 12);

// Sampling Frequency needs nine bits for its maximum of 480, as eight end at 255. The mask 0x3FE
// leaves bit 0 of byte 5 to Pre LPF Sw, so the value is shifted left by one: 480 becomes 960, or
// 0x3C0, giving 3 in the low bits of byte 4 and 0xC0 in byte 5. Amplifier Type and Routing use the
// next bits of byte 4.
constexpr EffectParamDescriptor kType084[] = {
    {5, 0x1, 32, "Pre LPF Sw", 0, 1, 1, 0, 25},
    {4, 0x3FE, 33, "Sampling Frequency [kHz]", 10, 480, 120, 1, 20},
    {3, 0x7F, 34, "High Damp [%]", 0, 100, 58, 2, 0},
    {2, 0x1F80, 35, "Resolution", 4, 24, 24, 3, 0},
    {1, 0xFE0, 36, "Output Level", 0, 100, 100, 4, 0},
    {4, 0xC, 37, "Amplifier Type", 0, 2, 0, 5, 26},
    {4, 0x10, 38, "Routing", 0, 1, 0, 6, 123},
    {0, 0x7F0, 1, "Wet/Dry", 0, 100, 100, 7, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 8, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 9, 1},
};
// Resolution has a minimum of 4 and a default equal to its maximum of 24. Its six-bit field can
// hold 0 to 63, so the limits have to come from the row and not from the mask, and a zeroed field
// is below the range.
static_assert(std::size(kType084) == 10);

// Sampling Frequency has the range of kType084 but the mask 0x1FF, with no shift, because Pre LPF
// Sw is in byte 6 here. The value 480, or 0x1E0, gives 1 in bit 0 of byte 4 and 0xE0 in byte 5.
// Using the mask of kType084 would halve the number read and lose its lowest bit.
constexpr EffectParamDescriptor kType085[] = {
    {6, 0x1, 32, "Pre LPF Sw", 0, 1, 1, 0, 25},
    {4, 0x1FF, 33, "Sampling Frequency [kHz]", 10, 480, 120, 1, 20},
    {3, 0x7F, 34, "High Damp [%]", 0, 100, 58, 2, 0},
    {2, 0x1F80, 35, "Resolution", 4, 24, 24, 3, 0},
    {1, 0xFE0, 36, "Deci.Output Level", 0, 100, 100, 4, 0},
    {0, 0x7F0, 37, "Sensitivity", 1, 100, 50, 5, 0},
    {4, 0xFE, 38, "Attack", 1, 100, 50, 6, 0},
    {6, 0xFE, 39, "CMP: Output Level", 0, 100, 35, 7, 0},
    {7, 0x1, 40, "Routing", 0, 1, 0, 8, 124},
    {7, 0xFE, 1, "Wet/Dry", 0, 100, 100, 9, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 10, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 11, 1},
};
// Sensitivity takes the seven bits at offset 0, mask 0x7F0, where kType084 has Wet/Dry, and
// Wet/Dry moves to byte 7 above the Routing bit. The source stays at offset 0, so the two are now
// in different bytes.
static_assert(std::size(kType085) == 12);

// LFO Waveform has five choices here, 0 to 4, and so needs three bits and display kind 64; the
// other tables in this group have a one-bit waveform with kind 60. Depth, Wet/Dry, its source, the
// waveform and the amplifier fill bytes 1 to 3 with 7, 7, 5, 3 and 2 bits.
constexpr EffectParamDescriptor kType086[] = {
    {3, 0x3, 32, "Amplifier Type", 0, 2, 0, 0, 26},
    {3, 0x1C, 33, "LFO Waveform", 0, 4, 2, 1, 64},
    {14, 0xFF, 34, "LFO Shape", -100, 100, -50, 2, 1},
    {0, 0xFF, 35, "LFO Frequency [Hz]", 1, 230, 170, 3, 14},
    {2, 0xFE0, 36, "Depth", 0, 100, 40, 4, 0},
    {1, 0x7F0, 1, "Wet/Dry", 0, 100, 100, 5, 73},
    {1, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 6, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 7, 1},
};
// LFO Frequency has its own whole byte at offset 0, which its maximum of 230 needs, and a default
// of 170, far above the 25 or 35 of the chorus and phaser tables.
static_assert(std::size(kType086) == 8);

// Three rows end in Wet/Dry: one for each stage and one with DSP index 1, the index that the other
// tables also give to the plain name. High Damp comes before Mt.Delay Wet/Dry in the columns but
// has the higher index, 46 against 45. kType078 has those two rising, at 41 and 42.
constexpr EffectParamDescriptor kType087[] = {
    {10, 0x7F, 32, "Delay Time [msec]", 0, 115, 0, 0, 89},
    {10, 0x80, 34, "LFO Waveform", 0, 1, 0, 1, 60},
    {11, 0xFF, 33, "LFO Frequency [Hz]", 1, 230, 25, 2, 14},
    {3, 0x3F, 35, "Depth", 0, 50, 25, 3, 7},
    {2, 0x1FC0, 36, "Feedback", -50, 50, -25, 4, 8},
    {1, 0xFE0, 40, "Cho/Flng Wet/Dry", -50, 50, -25, 5, 76},
    {12, 0xFF, 41, "Tap1 Time [msec]", 0, 138, 105, 6, 67},
    {13, 0xFF, 43, "Tap2 Time [msec]", 0, 138, 120, 7, 67},
    {0, 0x7F0, 42, "Tap1 Level", 0, 100, 30, 8, 0},
    {14, 0xFF, 44, "Feedback (Tap2)", -100, 100, 20, 9, 1},
    {8, 0x7F, 46, "High Damp [%]", 0, 100, 0, 10, 0},
    {9, 0x7F, 45, "Mt.Delay Wet/Dry", 0, 100, 50, 11, 73},
    {7, 0x7F, 1, "Wet/Dry", 0, 100, 100, 12, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 13, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 14, 1},
    {4, 0xFF, 37, "EQ Trim", 0, 100, 100, 15, 0},
    {5, 0xFF, 38, "Pre LEQ Gain [dB]", -15, 15, 0, 16, 1},
    {6, 0xFF, 39, "Pre HEQ Gain [dB]", -15, 15, 0, 17, 1},
};
// The first stage's LFO Waveform and LFO Frequency have DSP indices 34 and 33, in reverse of their
// columns, while Delay Time keeps 32. In kType080 it is Delay Time that has the highest of the
// three.
static_assert(std::size(kType087) == 18);

// Bytes 0 to 3 and 4 to 7 repeat one pattern of 7, 6, 7, 7 and 5 bits, first for the phaser and
// then for the flanger. The last five bits differ in use: at offset 0 the mask 0xF8 is Pre LEQ
// Gain, at offset 4 it is Wet/Dry: Src. Both LFOs have a waveform and a frequency row, told apart
// only by the Phs prefix.
constexpr EffectParamDescriptor kType088[] = {
    {12, 0x1, 32, "Phs LFO Waveform", 0, 1, 0, 0, 60},
    {13, 0xFF, 33, "Phs LFO Frequency [Hz]", 1, 230, 35, 1, 14},
    {3, 0x7F, 34, "Phs Manual", 0, 100, 90, 2, 0},
    {2, 0x1F80, 35, "Phs Depth", 0, 50, 15, 3, 7},
    {1, 0xFE0, 36, "Phs Resonance", -50, 50, 20, 4, 8},
    {0, 0x7F0, 37, "Phaser Wet/Dry", -50, 50, 25, 5, 76},
    {7, 0x7F, 43, "Delay Time [msec]", 0, 115, 0, 6, 89},
    {11, 0x1, 42, "LFO Waveform", 0, 1, 0, 7, 60},
    {14, 0xFF, 41, "LFO Frequency [Hz]", 1, 230, 25, 8, 14},
    {6, 0x1F80, 44, "Flng Depth", 0, 50, 25, 9, 7},
    {5, 0xFE0, 45, "Feedback", -50, 50, -25, 10, 8},
    {4, 0x7F0, 46, "Cho/Flng Wet/Dry", -50, 50, -25, 11, 76},
    {10, 0x1, 47, "Output Mode", 0, 1, 0, 12, 90},
    {12, 0xFE, 1, "Wet/Dry", 0, 100, 100, 13, 73},
    {4, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 14, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 15, 1},
    {11, 0xFE, 38, "EQ Trim", 0, 100, 100, 16, 0},
    {0, 0xF8, 39, "Pre LEQ Gain [dB]", -15, 15, 0, 17, 1},
    {10, 0x3E, 40, "Pre HEQ Gain [dB]", -15, 15, 0, 18, 1},
};
// Pre HEQ Gain has mask 0x3E in byte 10, directly above the Output Mode bit. Its stored bits have
// to be shifted down by one and widened with their sign, since the range goes down to -15.
static_assert(std::size(kType088) == 19);

// Envelope Select: Src has five bits and display kind 22 like the other source rows, but its
// maximum is 4 instead of 31. The limit is found only in the row, and code that assumes 0 to 31
// for that kind would accept values this parameter does not allow. Its bits lie on both sides of
// the border between bytes 0 and 1, next to the Envelope Select bit in 0x20.
constexpr EffectParamDescriptor kType089[] = {
    {3, 0x7F, 32, "Reverb Time [sec]", 1, 100, 10, 0, 4},
    {2, 0x3F80, 33, "High Damp [%]", 0, 100, 30, 1, 0},
    {14, 0xFF, 34, "Pre Delay [msec]", 0, 200, 40, 2, 0},
    {1, 0x1FC0, 38, "Reverb Balance", 0, 100, 30, 3, 73},
    {1, 0x20, 39, "Envelope Select", 0, 1, 1, 4, 92},
    {0, 0x7C0, 16, "Envelope Select: Src", 0, 4, 1, 5, 22},
    {11, 0x7F, 40, "Input Reverb Mix(EnvSlctInpt)", 0, 100, 0, 6, 73},
    {7, 0x1, 41, "Polarity", 0, 1, 0, 7, 42},
    {7, 0xFE, 42, "Threshold", 0, 100, 50, 8, 0},
    {6, 0x7F, 43, "Attack", 1, 100, 10, 9, 0},
    {5, 0x3F80, 44, "Release", 1, 100, 30, 10, 0},
    {10, 0x3F80, 1, "Wet/Dry", 0, 100, 100, 11, 73},
    {4, 0x7C0, 4, "Wet/Dry: Src", 0, 31, 0, 12, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 13, 1},
    {9, 0x1FC0, 35, "EQ Trim", 0, 100, 100, 14, 0},
    {4, 0xF8, 36, "Pre LEQ Gain [dB]", -15, 15, 0, 15, 1},
    {0, 0xF8, 37, "Pre HEQ Gain [dB]", -15, 15, 0, 16, 1},
};
// The mask 0xF8 at offset 0 is Pre HEQ Gain here, a signed value, where kType087 has the unsigned
// Wet/Dry: Src. In this table the source is at offset 4 with mask 0x7C0, directly below Pre LEQ
// Gain.
static_assert(std::size(kType089) == 17);
// clang-format on

} // namespace

// Index is the type number minus 78, so 084 is at index 6. A namespace-scope const array has
// internal linkage unless an extern declaration comes first, so other files can link to it only
// through such a declaration. The tables themselves are in the unnamed namespace and are reached
// from outside through these pointers and counts. A new type needs a table, its asserted count, an
// entry in number order and a larger array size.
constinit const EffectTypeEntry kEffectTypes078to089[12] = {
    {"078: Exciter - Mt.Delay", kType078, 14}, {"079: OD/HG - Amp Sim", kType079, 18},
    {"080: OD/HG - Cho/Flng", kType080, 24},   {"081: OD/HG - Phaser", kType081, 24},
    {"082: OD/HG - Mt. Delay", kType082, 22},  {"083: Wah - Amp Sim", kType083, 12},
    {"084: Decimator - Amp", kType084, 10},    {"085: Decimator - Comp", kType085, 12},
    {"086: Amp Sim - Tremolo", kType086, 8},   {"087: Cho/Flng - Mt.Dly", kType087, 18},
    {"088: Phaser - Cho/Flng", kType088, 19},  {"089: Reverb - Gate", kType089, 17},
};

} // namespace zorv::vortan::effect
