// Parameter tables of effect types 030 to 040.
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

constexpr EffectParamDescriptor kType030[] = {
    {4, 0x1, 32, "LFO Mode", 0, 1, 0, 0, 100},
    {3, 0x1F, 16, "LFO Mode: Src", 0, 31, 0, 1, 22},
    {5, 0xFF, 34, "LFO Frequency [Hz]", 1, 230, 10, 2, 14},
    {2, 0x3E0, 20, "LFO Frequency : Src", 0, 31, 0, 3, 22},
    {6, 0xFF, 21, "LFO Frequency : Amt", -115, 115, 0, 4, 128},
    {13, 0x1, 35, "BPM/MIDI Sync", 0, 1, 0, 5, 25},
    {14, 0xFF, 36, "BPM", 39, 240, 39, 6, 23},
    {15, 0x7, 37, "Base Note", 0, 7, 7, 7, 49},
    {15, 0x78, 38, "Base Note: Times", 0, 15, 1, 8, 48},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 9, 0},
    {1, 0x1FC, 39, "Pitch Depth", 0, 100, 40, 10, 0},
    {1, 0x3E, 24, "Pitch Depth: Src", 0, 31, 0, 11, 22},
    {7, 0xFF, 25, "Pitch Depth: Amt", -100, 100, 0, 12, 1},
    {8, 0xFF, 40, "Pan Depth", -100, 100, 100, 13, 1},
    {0, 0x7C0, 28, "Pan Depth: Src", 0, 31, 0, 14, 22},
    {9, 0xFF, 29, "Pan Depth: Amt", -100, 100, 0, 15, 1},
    {4, 0xFE, 1, "Wet/Dry", 0, 100, 100, 16, 73},
    {0, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 17, 22},
    {10, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 18, 1},
    {13, 0x2, 33, "LFO Sync", 0, 1, 0, 19, 25},
};
// A mask wider than 0xFF starts in the byte at its offset and runs on into the next byte, with the
// first byte most significant. LFO Frequency : Src shows it: 0x3E0 at byte 2 takes the low two
// bits of byte 2 and the top three bits of byte 3, which leaves 0x1F of byte 3 to LFO Mode: Src.
// Read the other way round, the two fields would collide. An edited mask has to stay clear of its
// neighbours in both bytes. The count is pinned because the entry list below repeats it as a plain
// number.
static_assert(std::size(kType030) == 20);

// Column order and byte order are independent: column 0 sits in byte 5 and the last column in byte
// 0. Bytes 1 and 2 are each shared by two rows, so a write to Threshold must keep bit 0 of byte 2,
// which is Envelope Select. Direct Mix has two bits but a maximum of 2, so the bit pattern 3 is
// out of range.
constexpr EffectParamDescriptor kType031[] = {
    {5, 0x3E, 16, "Scratch Source", 0, 31, 14, 0, 22},
    {7, 0xFF, 32, "Scratch Response", 0, 100, 50, 1, 0},
    {2, 0x1, 33, "Envelope Select", 0, 1, 1, 2, 92},
    {1, 0x3E, 20, "Envelope Select: Src", 0, 31, 1, 3, 22},
    {2, 0xFE, 34, "Threshold", 0, 100, 50, 4, 0},
    {6, 0xFF, 35, "Response", 0, 100, 10, 5, 0},
    {1, 0xC0, 36, "Direct Mix", 0, 2, 0, 6, 96},
    {3, 0x7F, 1, "Wet/Dry", 0, 100, 100, 7, 73},
    {4, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 8, 22},
    {0, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 9, 1},
};
static_assert(std::size(kType031) == 10);

// LFO Phase has the six bits of 0x7E. Taken as two's complement they span -32 to 31, which covers
// -18 to 18 with little to spare. Bytes 13 to 15 hold the sync flag, BPM and base note under the
// same masks as in each other table of this file that has a BPM/MIDI Sync row, so other fields
// have to be packed around them.
constexpr EffectParamDescriptor kType032[] = {
    {9, 0x7, 32, "LFO Waveform", 0, 4, 2, 0, 64},
    {0, 0xFF, 33, "LFO Shape", -100, 100, -50, 1, 1},
    {12, 0x7E, 34, "LFO Phase [degree]", -18, 18, 9, 2, 11},
    {1, 0xFF, 35, "LFO Frequency [Hz]", 1, 230, 170, 3, 14},
    {9, 0xF8, 16, "LFO Frequency: Src", 0, 31, 0, 4, 22},
    {2, 0xFF, 17, "LFO Frequency : Amt", -115, 115, 0, 5, 141},
    {13, 0x1, 36, "BPM/MIDI Sync", 0, 1, 0, 6, 25},
    {14, 0xFF, 37, "BPM", 39, 240, 39, 7, 23},
    {15, 0x7, 38, "Base Note", 0, 7, 4, 8, 49},
    {15, 0x78, 39, "Base Note: Times", 0, 15, 0, 9, 48},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 10, 0},
    {3, 0xFF, 40, "Depth", 0, 100, 40, 11, 0},
    {4, 0xFF, 20, "Depth: Src", 0, 31, 0, 12, 22},
    {5, 0xFF, 21, "Depth: Amt", -100, 100, 0, 13, 1},
    {6, 0xFF, 1, "Wet/Dry", 0, 100, 100, 14, 73},
    {7, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 15, 22},
    {8, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 16, 1},
};
static_assert(std::size(kType032) == 17);

// Each row owns a whole byte and its offset equals its column, so nothing is shared and a field
// can be written without masking. Unsigned and signed ranges use the same 0xFF mask: 1 to 230 fits
// only as unsigned, while -115 to 115 needs negative values. The mask alone therefore does not
// tell how to read a byte; the minimum does.
constexpr EffectParamDescriptor kType033[] = {
    {0, 0xFF, 32, "Envelope Sens", 0, 100, 100, 0, 0},
    {1, 0xFF, 33, "Envelope Shape", -100, 100, 0, 1, 1},
    {2, 0xFF, 34, "LFO Waveform", 0, 2, 0, 2, 64},
    {3, 0xFF, 35, "LFO Shape", -100, 100, -50, 3, 1},
    {4, 0xFF, 36, "LFO Phase [degree]", -18, 18, 0, 4, 11},
    {5, 0xFF, 37, "LFO Frequency [Hz]", 1, 230, 190, 5, 14},
    {6, 0xFF, 38, "Envelope LFO Freq Amount [Hz]", -115, 115, -85, 6, 128},
    {7, 0xFF, 39, "Depth", 0, 100, 60, 7, 0},
    {8, 0xFF, 40, "Envelope Depth Amount", -100, 100, 30, 8, 1},
    {9, 0xFF, 1, "Wet/Dry", 0, 100, 100, 9, 73},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 10, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 11, 1},
};
static_assert(std::size(kType033) == 12);

// Offsets and DSP indices match those of kType032 row by row. The layouts differ only in LFO
// Waveform, which needs one bit here and three there, so bits 1 and 2 of byte 9 belong to no row.
// Defaults differ as well, for example Depth 100 against 40, and the frequency amount uses display
// kind 128 instead of 141.
constexpr EffectParamDescriptor kType034[] = {
    {9, 0x1, 32, "LFO Waveform", 0, 1, 1, 0, 60},
    {0, 0xFF, 33, "LFO Shape", -100, 100, 0, 1, 1},
    {12, 0x7E, 34, "LFO Phase [degree]", -18, 18, 9, 2, 11},
    {1, 0xFF, 35, "LFO Frequency [Hz]", 1, 230, 50, 3, 14},
    {9, 0xF8, 16, "LFO Frequency: Src", 0, 31, 0, 4, 22},
    {2, 0xFF, 17, "LFO Frequency: Amt", -115, 115, 0, 5, 128},
    {13, 0x1, 36, "BPM/MIDI Sync", 0, 1, 0, 6, 25},
    {14, 0xFF, 37, "BPM", 39, 240, 39, 7, 23},
    {15, 0x7, 38, "Base Note", 0, 7, 4, 8, 49},
    {15, 0x78, 39, "Base Note: Times", 0, 15, 0, 9, 48},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 10, 0},
    {3, 0xFF, 40, "Depth", 0, 100, 100, 11, 0},
    {4, 0xFF, 20, "Depth: Src", 0, 31, 0, 12, 22},
    {5, 0xFF, 21, "Depth: Amt", -100, 100, 0, 13, 1},
    {6, 0xFF, 1, "Wet/Dry", 0, 100, 100, 14, 73},
    {7, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 15, 22},
    {8, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 16, 1},
};
static_assert(std::size(kType034) == 17);

// The masks fill all 128 bits of the 16 bytes, so no field can grow without taking bits from
// another. Wide masks chain through shared bytes: Phaser Depth: Amt takes the top two bits of byte
// 7 and the low five of byte 6, Resonance the rest of byte 6 and the low four bits of byte 5, and
// Phaser Wet/Dry continues from there into byte 4.
constexpr EffectParamDescriptor kType035[] = {
    {0, 0x7, 32, "Type", 0, 5, 1, 0, 94},
    {1, 0x7, 33, "LFO Phase [degree]", -2, 2, 2, 1, 13},
    {2, 0xFF, 34, "LFO Frequency [Hz]", 1, 230, 25, 2, 14},
    {0, 0xF8, 16, "LFO Frequency: Src", 0, 31, 0, 3, 22},
    {3, 0xFF, 17, "LFO Frequency: Amt", -115, 115, 0, 4, 128},
    {13, 0x1, 35, "BPM/MIDI Sync", 0, 1, 0, 5, 25},
    {14, 0xFF, 36, "BPM", 39, 240, 39, 6, 23},
    {15, 0x7, 37, "Base Note", 0, 7, 4, 7, 49},
    {15, 0x78, 38, "Base Note: Times", 0, 15, 0, 8, 48},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 9, 0},
    {13, 0xFE, 39, "Phaser Manual", 0, 100, 90, 10, 0},
    {7, 0x3F, 40, "Phaser Depth", 0, 50, 15, 11, 7},
    {1, 0xF8, 20, "Phaser Depth: Src", 0, 31, 0, 12, 22},
    {6, 0x1FC0, 21, "Phaser Depth: Amt", -50, 50, 0, 13, 8},
    {5, 0xFE0, 41, "Resonance", -50, 50, 20, 14, 8},
    {4, 0x7F0, 42, "Phaser Wet/Dry", -50, 50, 25, 15, 76},
    {11, 0x7F, 43, "Tremolo Shape", -50, 50, 25, 16, 8},
    {10, 0x1F80, 44, "Tremolo Depth", 0, 50, 50, 17, 7},
    {4, 0xF8, 24, "Tremolo Depth: Src", 0, 31, 0, 18, 22},
    {9, 0xFE0, 25, "Tremolo Depth: Amt", -50, 50, 0, 19, 8},
    {8, 0x7F0, 1, "Wet/Dry", 0, 100, 100, 20, 73},
    {8, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 21, 22},
    {12, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 22, 1},
};
// Columns run from 0 to 22 without a gap, in row order. A row inserted in the middle means
// renumbering the columns after it as well as changing this count and the one in the entry list.
static_assert(std::size(kType035) == 23);

// The (Reserved) row in column 6 is unlike the one in column 15: it has a real DSP index, 20, and
// a default of 5 rather than 0. Its mask 0x1F0 at byte 0 covers the top four bits of byte 1 and
// bit 0 of byte 0, just below Wet/Dry in 0xFE. Dropping the row would shift the later columns and
// lose that default.
constexpr EffectParamDescriptor kType036[] = {
    {6, 0x7F, 32, "Pre LPF", 0, 100, 70, 0, 0},
    {6, 0x80, 33, "OSC Mode", 0, 1, 0, 1, 53},
    {7, 0xFF, 34, "Fixed Frequency [Hz]", 0, 228, 120, 2, 65},
    {3, 0x1F, 16, "Fixed Frequency: Src", 0, 31, 14, 3, 22},
    {2, 0x1FE0, 17, "Fixed Frequency : Amt", -114, 114, 55, 4, 140},
    {1, 0xFE0, 35, "Note Offset", -48, 48, 12, 5, 1},
    {0, 0x1F0, 20, "(Reserved)", 0, 31, 5, 6, 0},
    {8, 0xFF, 36, "Note Fine", -100, 100, 0, 7, 1},
    {9, 0xFF, 37, "LFO Frequency [Hz]", 1, 230, 25, 8, 14},
    {5, 0x1F, 24, "LFO Frequency: Src", 0, 31, 7, 9, 22},
    {10, 0xFF, 25, "LFO Frequency : Amt", -115, 115, 80, 10, 128},
    {13, 0x1, 38, "BPM/MIDI Sync", 0, 1, 0, 11, 25},
    {14, 0xFF, 39, "BPM", 39, 240, 39, 12, 23},
    {15, 0x7, 40, "Base Note", 0, 7, 4, 13, 49},
    {15, 0x78, 41, "Base Note: Times", 0, 15, 0, 14, 48},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 15, 0},
    {13, 0xFE, 42, "LFO Depth", 0, 100, 0, 16, 0},
    {4, 0x3E0, 28, "LFO Depth: Src", 0, 31, 7, 17, 22},
    {11, 0xFF, 29, "LFO Depth: Amt", -100, 100, 100, 18, 1},
    {0, 0xFE, 1, "Wet/Dry", 0, 100, 100, 19, 73},
    {4, 0x7C, 4, "Wet/Dry: Src", 0, 31, 0, 20, 22},
    {12, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 21, 1},
};
static_assert(std::size(kType036) == 22);

// One byte per row, with the offset equal to the column. Input Level: Src uses DSP index 20, but
// its amount, Input Level Dmod, sits at 36 among the effect's own parameters. The pitch shift and
// wet/dry pairs instead have the amount directly after the source, at 16 and 17 and at 4 and 5.
constexpr EffectParamDescriptor kType037[] = {
    {0, 0xFF, 32, "Pitch Shift [cent]", -100, 100, 20, 0, 1},
    {1, 0xFF, 16, "Pitch Shift: Src", 0, 31, 0, 1, 22},
    {2, 0xFF, 17, "Pitch Shift: Amt", -100, 100, 0, 2, 1},
    {3, 0xFF, 33, "Delay Time [msec]", 0, 190, 0, 3, 68},
    {4, 0xFF, 34, "Feedback", -100, 100, 0, 4, 1},
    {5, 0xFF, 35, "High Damp [%]", 0, 100, 0, 5, 0},
    {6, 0xFF, 20, "Input Level: Src", 0, 31, 0, 6, 22},
    {7, 0xFF, 36, "Input Level Dmod [%]", -100, 100, 0, 7, 1},
    {8, 0xFF, 1, "Wet/Dry", 0, 100, 50, 8, 73},
    {9, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 9, 22},
    {10, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 10, 1},
};
static_assert(std::size(kType037) == 11);

// Rows map one to one onto bytes 0 to 14. The pitch amount is limited to the same -24 to 24 as the
// shift itself, unlike the -100 to 100 of the other amounts in this table.
constexpr EffectParamDescriptor kType038[] = {
    {0, 0xFF, 32, "Mode", 0, 2, 0, 0, 77},
    {1, 0xFF, 33, "Pitch Shift [1/2 tone]", -24, 24, -12, 1, 1},
    {2, 0xFF, 16, "Pitch Shift: Src", 0, 31, 0, 2, 22},
    {3, 0xFF, 17, "Pitch Shift: Amt", -24, 24, 0, 3, 1},
    {4, 0xFF, 34, "Fine [cent]", -100, 100, 0, 4, 1},
    {5, 0xFF, 35, "Fine: Amt", -100, 100, 0, 5, 1},
    {6, 0xFF, 36, "Delay Time [msec]", 0, 190, 0, 6, 68},
    {7, 0xFF, 37, "Feedback Position", 0, 1, 0, 7, 132},
    {8, 0xFF, 38, "Feedback", -100, 100, 0, 8, 1},
    {9, 0xFF, 39, "High Damp [%]", 0, 100, 0, 9, 0},
    {10, 0xFF, 20, "Input Level: Src", 0, 31, 0, 10, 22},
    {11, 0xFF, 40, "Input Level Dmod [%]", -100, 100, 0, 11, 1},
    {12, 0xFF, 1, "Wet/Dry", 0, 100, 50, 12, 73},
    {13, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 13, 22},
    {14, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 14, 1},
};
static_assert(std::size(kType038) == 15);

// Offsets follow the columns only up to column 4. Columns 5 to 9 jump to bytes 13 to 15 for the
// tempo fields, and Depth in column 10 resumes at byte 5. Looking up a parameter by column
// therefore has to go through the row's offset. No row uses byte 12.
constexpr EffectParamDescriptor kType039[] = {
    {0, 0xFF, 32, "Pitch Shift [cent]", -100, 100, -5, 0, 1},
    {1, 0xFF, 33, "LFO Waveform", 0, 1, 1, 1, 61},
    {2, 0xFF, 34, "LFO Frequency [Hz]", 1, 230, 50, 2, 14},
    {3, 0xFF, 16, "LFO Frequency: Src", 0, 31, 0, 3, 22},
    {4, 0xFF, 17, "LFO Frequency: Amt", -115, 115, 0, 4, 128},
    {13, 0x1, 35, "BPM/MIDI Sync", 0, 1, 0, 5, 25},
    {14, 0xFF, 36, "BPM", 39, 240, 39, 6, 23},
    {15, 0x7, 37, "Base Note", 0, 7, 4, 7, 49},
    {15, 0x78, 38, "Base Note: Times", 0, 15, 0, 8, 48},
    {15, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 9, 0},
    {5, 0xFF, 39, "Depth", -100, 100, -5, 10, 1},
    {6, 0xFF, 20, "Depth: Src", 0, 31, 0, 11, 22},
    {7, 0xFF, 21, "Depth: Amt", -100, 100, 0, 12, 1},
    {8, 0xFF, 40, "Pan", 0, 100, 0, 13, 70},
    {9, 0xFF, 1, "Wet/Dry", 0, 100, 100, 14, 73},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 15, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 16, 1},
};
static_assert(std::size(kType039) == 17);

// Four switches share byte 0 as single bits, and not in column order: 0x1, 0x4, 0x2 and 0x8 for
// columns 0, 2, 3 and 5. Setting one must preserve the other three. Manual Speed Ctrl has the
// range 0 to 31 and display kind 22 of the Src rows, though its name does not end in Src. The
// rotor rows precede the horn rows, yet their DSP indices, 38 and 39, follow the horn's 36 and 37.
constexpr EffectParamDescriptor kType040[] = {
    {0, 0x1, 32, "Mode Switch", 0, 1, 0, 0, 80},
    {10, 0xFF, 16, "Mode Switch: Src", 0, 31, 0, 1, 22},
    {0, 0x4, 33, "Mode Switch: Sw", 0, 1, 1, 2, 79},
    {0, 0x2, 34, "Speed Switch", 0, 1, 0, 3, 78},
    {11, 0xFF, 20, "Speed Switch: Src", 0, 31, 9, 4, 22},
    {0, 0x8, 35, "Speed Switch: Sw", 0, 1, 0, 5, 79},
    {9, 0xFF, 24, "Manual Speed Ctrl", 0, 31, 0, 6, 22},
    {1, 0xFF, 38, "Rotor Acceleration", 0, 100, 50, 7, 0},
    {2, 0xFF, 39, "Rotor Ratio", 49, 200, 100, 8, 81},
    {3, 0xFF, 36, "Horn Acceleration", 0, 100, 52, 9, 0},
    {4, 0xFF, 37, "Horn Ratio", 49, 200, 100, 10, 81},
    {5, 0xFF, 40, "Horn/Rotor Balance", 0, 100, 50, 11, 82},
    {6, 0xFF, 41, "Mic Distance", 0, 100, 50, 12, 0},
    {7, 0xFF, 42, "Mic Spread", 0, 100, 50, 13, 0},
    {8, 0xFF, 1, "Wet/Dry", 0, 100, 100, 14, 73},
    {12, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 15, 22},
    {13, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 16, 1},
};
static_assert(std::size(kType040) == 17);
// clang-format on

} // namespace

// Position plus 30 gives the type number, so index 5 is 035, and a reordered row would break that
// relation. The third value must equal the size of the table beside it. The asserts check each
// table against its own number but not against this list, so both have to be changed together.
// With the bound fixed at 11, a twelfth row does not compile. The constinit keyword makes the
// build fail if the array ever needed initialisation at run time.
constinit const EffectTypeEntry kEffectTypes030to040[11] = {
    {"030: Doppler", kType030, 20},
    {"031: Scratch", kType031, 10},
    {"032: Stereo Tremolo", kType032, 17},
    {"033: St. Env. Tremolo", kType033, 12},
    {"034: Stereo Auto Pan", kType034, 17},
    {"035: St. Phaser + Trml", kType035, 23},
    {"036: St. Ring Modulator", kType036, 22},
    {"037: Detune", kType037, 11},
    {"038: Pitch Shifter", kType038, 15},
    {"039: Pitch Shift Mod.", kType039, 17},
    {"040: Rotary Speaker", kType040, 17},
};

} // namespace zorv::vortan::effect
