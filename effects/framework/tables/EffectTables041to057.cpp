// Parameter tables of effect types 041 to 057.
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

constexpr EffectParamDescriptor kType041[] = {
    {0, 0xFF, 32, "Type", 0, 3, 0, 0, 83},
    {1, 0xFF, 33, "ER Time [msec]", 10, 170, 110, 1, 68},
    {2, 0xFF, 34, "Pre Delay [msec]", 0, 200, 0, 2, 0},
    {3, 0xFF, 35, "EQ Trim", 0, 100, 100, 3, 0},
    {4, 0xFF, 36, "Pre LEQ Gain [dB]", -30, 30, 0, 4, 3},
    {5, 0xFF, 37, "Pre HEQ Gain [dB]", -30, 30, 0, 5, 3},
    {6, 0xFF, 1, "Wet/Dry", 0, 100, 30, 6, 73},
    {7, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 7, 22},
    {8, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 8, 1},
};
// Each row has a byte of its own, numbered like its column. The two EQ gains run from -30 to 30
// with display kind 3, whereas the reverb tables below use -15 to 15 with kind 1, so raw gain
// values cannot be carried over between them.
static_assert(std::size(kType041) == 9);

// Bytes 0 to 4 are packed as in kType031 of the 030 to 040 tables, with Rec Mode added in bit 0 of
// byte 1. The DSP indices do not carry over: Threshold is 35 here and 34 there. Reverse Time goes
// up to 222, which fits its single byte only as an unsigned value.
constexpr EffectParamDescriptor kType042[] = {
    {1, 0x1, 32, "Rec Mode", 0, 1, 0, 0, 95},
    {2, 0x1, 34, "Envelope Select", 0, 1, 1, 1, 92},
    {1, 0x3E, 16, "Envelope Select: Src", 0, 31, 1, 2, 22},
    {2, 0xFE, 35, "Threshold", 0, 100, 50, 3, 0},
    {1, 0xC0, 37, "Direct Mix", 0, 2, 0, 4, 96},
    {3, 0x7F, 1, "Wet/Dry", 0, 100, 100, 5, 73},
    {4, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 6, 22},
    {0, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 7, 1},
    {5, 0xFF, 33, "Reverse Time [msec]", 20, 222, 222, 8, 69},
    {6, 0xFF, 36, "Response", 0, 100, 10, 9, 0},
};
static_assert(std::size(kType042) == 10);

// All 128 bits are taken. Each delay time has 12 bits, enough for 1360, and two of them meet in
// byte 2: the left time owns its low four bits and all of byte 3, the centre time its high four
// bits and all of byte 1. Changing one time must leave the other's half of byte 2 alone.
constexpr EffectParamDescriptor kType043[] = {
    {2, 0xFFF, 32, "L Delay Time [msec]", 0, 1360, 600, 0, 0},
    {7, 0x3F, 33, "L Delay Level", 0, 50, 50, 1, 0},
    {1, 0xFFF0, 34, "C Delay Time [msec]", 0, 1360, 1000, 2, 0},
    {6, 0xFC0, 35, "C Delay Level", 0, 50, 50, 3, 0},
    {5, 0xFFF0, 36, "R Delay Time [msec]", 0, 1360, 400, 4, 0},
    {11, 0x3F, 37, "R Delay Level", 0, 50, 50, 5, 0},
    {0, 0xFF, 38, "Feedback (C Delay)", -100, 100, 10, 6, 1},
    {10, 0x7C0, 16, "Feedback: Src", 0, 31, 0, 7, 22},
    {4, 0xFF, 17, "Feedback: Amt", -100, 100, 0, 8, 1},
    {9, 0x3F8, 39, "High Damp [%]", 0, 100, 0, 9, 0},
    {15, 0x7F, 40, "Low Damp [%]", 0, 100, 0, 10, 0},
    {14, 0xF80, 20, "Input Level: Src", 0, 31, 0, 11, 22},
    {8, 0xFF, 41, "Input Level Dmod [%]", -100, 100, 0, 12, 1},
    {9, 0xFC, 42, "Spread", 0, 50, 50, 13, 0},
    {13, 0x7F0, 1, "Wet/Dry", 0, 100, 50, 14, 73},
    {13, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 15, 22},
    {12, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 16, 1},
};
static_assert(std::size(kType043) == 17);

// The right delay mask 0xFFFC0 needs three bytes, 12 to 14, again with the first most significant.
// With both times at 3000, or 0xBB8, the left value puts 0x0B in the low six bits of byte 14 and
// 0xB8 in byte 15. The right value shifted up by six is 0x2EE00, which gives 0x02, 0xEE and zero
// in the top two bits of byte 14. Bytes 12 to 15 then read 02 EE 0B B8.
constexpr EffectParamDescriptor kType044[] = {
    {14, 0x3FFF, 33, "L Delay Time [msec]", 0, 6800, 3000, 0, 4},
    {12, 0xFFFC0, 34, "R Delay Time [msec]", 0, 6800, 3000, 1, 4},
    {11, 0x7F, 1, "Wet/Dry", 0, 100, 50, 2, 73},
    {8, 0x3E0, 4, "Wet/Dry: Src", 0, 31, 0, 3, 22},
    {4, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 4, 1},
    {0, 0xFF, 35, "L Feedback", -100, 100, 15, 5, 1},
    {1, 0xFF, 36, "R Feedback", -100, 100, 15, 6, 1},
    {8, 0x7C, 16, "Feedback: Src", 0, 31, 0, 7, 22},
    {2, 0xFF, 17, "L Feedback: Amt", -100, 100, 0, 8, 1},
    {3, 0xFF, 21, "R Feedback: Amt", -100, 100, 0, 9, 1},
    {9, 0x1FC0, 37, "High Damp [%]", 0, 100, 0, 10, 0},
    {7, 0x7F, 38, "Low Damp [%]", 0, 100, 0, 11, 0},
    {6, 0xF80, 24, "Input Level Src", 0, 31, 0, 12, 22},
    {5, 0xFF, 39, "Input Level Dmod [%]", -100, 100, 0, 13, 1},
    {10, 0x3F80, 40, "Spread", -50, 50, 50, 14, 1},
    {8, 0x80, 32, "Stereo/Cross", 0, 1, 0, 15, 84},
};
static_assert(std::size(kType044) == 16);

// The tap times have 13 bits, up to 8191, so 6800 fits. Byte 10 is shared between Tap1 Time and
// Wet/Dry: the default 3500 is 0xDAC and leaves 0x0D in the low five bits, while 50 shifted up by
// five is 0x640 and adds 0x40, making 0x4D. Mode fills its two bits completely with 0 to 3, so a
// fifth mode would need a wider mask.
constexpr EffectParamDescriptor kType045[] = {
    {10, 0x1FFF, 33, "Tap1 Time [msec]", 0, 6800, 3500, 0, 4},
    {14, 0x1FFF, 34, "Tap2 Time [msec]", 0, 6800, 5000, 1, 4},
    {9, 0xFE0, 1, "Wet/Dry", 0, 100, 50, 2, 73},
    {7, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 3, 22},
    {4, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 4, 1},
    {0, 0xFF, 35, "Feedback (Tap2)", -100, 100, 20, 5, 1},
    {8, 0xF8, 16, "Feedback: Src", 0, 31, 0, 6, 22},
    {1, 0xFF, 17, "Feedback: Amt", -100, 100, 0, 7, 1},
    {13, 0xFE0, 37, "High Damp [%]", 0, 100, 0, 8, 0},
    {12, 0x7F0, 38, "Low Damp [%]", 0, 100, 0, 9, 0},
    {6, 0x3E0, 20, "Input Level Src", 0, 31, 0, 10, 22},
    {5, 0xFF, 39, "Input Level Dmod [%]", -100, 100, 0, 11, 1},
    {2, 0xFF, 40, "Spread", -100, 100, 100, 12, 1},
    {12, 0xF8, 24, "Spread: Src", 0, 31, 0, 13, 22},
    {3, 0xFF, 25, "Spread: Amt", -100, 100, 0, 14, 1},
    {6, 0xC, 32, "Mode", 0, 3, 0, 15, 85},
    {8, 0x7F0, 36, "Tap1 Level", 0, 100, 30, 16, 0},
};
static_assert(std::size(kType045) == 17);

// No bit is free in the 16 bytes. Wet/Dry runs from -100 to 100 with display kind 75, unlike the 0
// to 100 and kind 73 of the other tables here, so code that assumes a non-negative mix would
// misread it. The phases default to 9 and -9. In six-bit two's complement -9 is 0x37, which the
// mask 0xFC places in byte 12 as 0xDC, above the two highest bits of the right delay time.
constexpr EffectParamDescriptor kType046[] = {
    {7, 0x40, 32, "Modulation Mode", 0, 1, 0, 0, 56},
    {9, 0x7C, 16, "D-mod Modulation: Src", 0, 31, 8, 1, 22},
    {11, 0x7F, 34, "Response", 0, 30, 5, 2, 0},
    {7, 0x80, 35, "LFO Waveform", 0, 1, 1, 3, 60},
    {4, 0xFF, 36, "LFO Shape", -100, 100, -100, 4, 1},
    {5, 0xFF, 37, "LFO Frequency [Hz]", 1, 230, 16, 5, 14},
    {9, 0x80, 38, "LFO Sync", 0, 1, 0, 6, 25},
    {9, 0x3E0, 20, "LFO Sync: Src", 0, 31, 3, 7, 22},
    {7, 0x3F, 39, "L LFO Phase [degree]", -18, 18, 9, 8, 11},
    {12, 0xFC, 40, "R LFO Phase [degree]", -18, 18, -9, 9, 11},
    {2, 0xFF, 41, "L Depth", 0, 200, 70, 10, 0},
    {3, 0xFF, 42, "R Depth", 0, 200, 70, 11, 0},
    {14, 0x1FFF, 43, "L Delay Time [msec]", 0, 5000, 3333, 12, 4},
    {12, 0x3FFE0, 44, "R Delay Time [msec]", 0, 5000, 3333, 13, 4},
    {0, 0xFF, 45, "L Feedback", -100, 100, 30, 14, 1},
    {1, 0xFF, 46, "R Feedback", -100, 100, 30, 15, 1},
    {8, 0xFF, 1, "Wet/Dry", -100, 100, 50, 16, 75},
    {10, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 17, 22},
    {6, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 18, 1},
    {11, 0x80, 33, "D-mod Modulation", 0, 1, 1, 19, 57},
};
static_assert(std::size(kType046) == 20);

// The delay times take two whole bytes each, most significant first: the left default 4500 is
// 0x1194, so byte 12 holds 0x11 and byte 13 holds 0x94. Attack and Release start at 1, so a block
// filled with zeros is outside their range and is no substitute for the defaults. Polarity and
// Offset share byte 11.
constexpr EffectParamDescriptor kType047[] = {
    {10, 0xFF, 32, "Control Target", 0, 2, 1, 0, 86},
    {11, 0x1, 33, "Polarity", 0, 1, 1, 1, 42},
    {0, 0xFF, 34, "Threshold", 0, 100, 50, 2, 0},
    {1, 0xFF, 36, "Attack", 1, 100, 20, 3, 0},
    {2, 0xFF, 37, "Release", 1, 100, 80, 4, 0},
    {12, 0xFFFF, 38, "L Delay Time [msec]", 0, 6800, 4500, 5, 4},
    {14, 0xFFFF, 39, "R Delay Time [msec]", 0, 6800, 4000, 6, 4},
    {7, 0xFF, 1, "Wet/Dry", 0, 100, 50, 7, 73},
    {8, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 8, 22},
    {9, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 9, 1},
    {3, 0xFF, 40, "Feedback", -100, 100, 40, 10, 1},
    {4, 0xFF, 41, "High Damp [%]", 0, 100, 50, 11, 0},
    {5, 0xFF, 42, "Low Damp [%]", 0, 100, 0, 12, 0},
    {6, 0xFF, 43, "Spread", -100, 100, 100, 13, 1},
    {11, 0xFE, 35, "Offset", 0, 100, 20, 14, 0},
};
static_assert(std::size(kType047) == 15);

// Byte 0 carries the phase above the two highest bits of the right delay time, whose mask 0x3FFE0
// reaches into byte 2. With the defaults, right time 4000 shifted up by five is 0x1F400, phase 9
// shifted up by two is 0x24 and left time 5000 is 0x1388, so bytes 0 to 3 read 25 F4 13 88. Phase
// and frequency have DSP indices 41 and 40, the reverse of their columns.
constexpr EffectParamDescriptor kType048[] = {
    {2, 0x1FFF, 32, "L Delay Time [msec]", 0, 6800, 5000, 0, 4},
    {0, 0x3FFE0, 33, "R Delay Time [msec]", 0, 6800, 4000, 1, 4},
    {6, 0xFF, 34, "L Feedback", -100, 100, 30, 2, 1},
    {7, 0xFF, 35, "R Feedback", -100, 100, 40, 3, 1},
    {8, 0xFF, 36, "High Damp [%]", 0, 100, 50, 4, 0},
    {9, 0xFF, 37, "Low Damp [%]", 0, 100, 0, 5, 0},
    {5, 0x1, 38, "LFO Waveform", 0, 1, 1, 6, 60},
    {10, 0xFF, 39, "LFO Shape", -100, 100, 0, 7, 1},
    {0, 0xFC, 41, "LFO Phase [degree]", -18, 18, 9, 8, 11},
    {11, 0xFF, 40, "Panning Frequency [Hz]", 1, 230, 25, 9, 14},
    {13, 0xFF, 42, "Panning Depth", 0, 100, 100, 10, 0},
    {5, 0x3E, 16, "Panning Depth: Src", 0, 31, 0, 11, 22},
    {12, 0xFF, 17, "Panning Depth: Amt", -100, 100, 0, 12, 1},
    {14, 0xFF, 1, "Wet/Dry", 0, 100, 50, 13, 73},
    {4, 0x7C0, 4, "Wet/Dry: Src", 0, 31, 0, 14, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 15, 1},
};
static_assert(std::size(kType048) == 16);

// Apart from the delay times, which become base notes and multipliers, the fields keep the bytes
// and masks of kType043 but move to other DSP indices; the left level goes from 33 to 36. Three
// base notes meet in byte 3. With the defaults 0, 6 and 2 it holds 0x30 for the centre and 0x80
// for the low two bits of the right, together 0xB0. The third bit of the right note is bit 0 of
// byte 2.
constexpr EffectParamDescriptor kType049[] = {
    {5, 0xFF, 32, "BPM", 39, 240, 39, 0, 23},
    {1, 0x4, kNoDspIndex, "(Reserved)", 0, 1, 0, 1, 0},
    {3, 0x7, 34, "L Delay Base Note", 0, 7, 0, 2, 49},
    {6, 0xF0, 35, "L Delay Base Note: Times", 0, 15, 2, 3, 48},
    {7, 0x3F, 36, "L Delay Level", 0, 50, 20, 4, 0},
    {3, 0x38, 37, "C Delay Base Note", 0, 7, 6, 5, 49},
    {2, 0x1E, 38, "C Delay Base Note: Times", 0, 15, 0, 6, 48},
    {6, 0xFC0, 39, "C Delay Level", 0, 50, 20, 7, 0},
    {2, 0x1C0, 40, "R Delay Base Note", 0, 7, 2, 8, 49},
    {1, 0x1E0, 41, "R Delay Base Note: Times", 0, 15, 0, 9, 48},
    {11, 0x3F, 42, "R Delay Level", 0, 50, 20, 10, 0},
    {1, 0x2, 33, "Time Over? >", 0, 1, 0, 11, 0},
    {0, 0xFF, 43, "Feedback (C Delay)", -100, 100, 10, 12, 1},
    {10, 0x7C0, 16, "Feedback: Src", 0, 31, 0, 13, 22},
    {4, 0xFF, 17, "Feedback: Amt", -100, 100, 0, 14, 1},
    {9, 0x3F8, 44, "High Damp [%]", 0, 100, 0, 15, 0},
    {15, 0x7F, 45, "Low Damp [%]", 0, 100, 0, 16, 0},
    {14, 0xF80, 20, "Input Level Src", 0, 31, 0, 17, 22},
    {8, 0xFF, 46, "Input Level Dmod [%]", -100, 100, 0, 18, 1},
    {9, 0xFC, 47, "Spread", 0, 50, 50, 19, 0},
    {13, 0x7F0, 1, "Wet/Dry", 0, 100, 50, 20, 73},
    {13, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 21, 22},
    {12, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 22, 1},
};
static_assert(std::size(kType049) == 23);

// The two Adjust fields have nine bits, a whole byte plus the top bit of the next, because -250 to
// 250 does not fit in eight. The remaining seven bits of bytes 11 and 13 belong to the damping
// rows. One Feedback: Src at DSP index 16 precedes both amounts, at 17 and 21, and there is no row
// for index 20. Each Time Over? flag is the top bit of the byte that holds its channel's base
// note.
constexpr EffectParamDescriptor kType050[] = {
    {4, 0xFF, 32, "BPM", 39, 240, 39, 0, 23},
    {9, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 1, 0},
    {5, 0x7, 33, "L Delay Base Note", 0, 7, 2, 2, 49},
    {5, 0x78, 35, "L Delay Base Note: Times", 0, 15, 0, 3, 48},
    {10, 0xFF80, 37, "L Delay: Adjust [%]", -250, 250, 0, 4, 6},
    {5, 0x80, 44, "Time Over? L >", 0, 1, 0, 5, 0},
    {6, 0x7, 34, "R Delay Base Note", 0, 7, 3, 6, 49},
    {6, 0x78, 36, "R Delay Base Note: Times", 0, 15, 0, 7, 48},
    {12, 0xFF80, 38, "R Delay: Adjust [%]", -250, 250, 0, 8, 6},
    {6, 0x80, 45, "Time Over? R >", 0, 1, 0, 9, 0},
    {9, 0x7F, 1, "Wet/Dry", 0, 100, 50, 10, 73},
    {14, 0x7C, 4, "Wet/Dry: Src", 0, 31, 0, 11, 22},
    {8, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 12, 1},
    {0, 0xFF, 39, "L Feedback", -100, 100, 30, 13, 1},
    {1, 0xFF, 40, "R Feedback", -100, 100, 15, 14, 1},
    {15, 0x1F, 16, "Feedback: Src", 0, 31, 0, 15, 22},
    {2, 0xFF, 17, "L Feedback: Amt", -100, 100, 0, 16, 1},
    {3, 0xFF, 21, "R Feedback: Amt", -100, 100, 0, 17, 1},
    {11, 0x7F, 41, "High Damp [%]", 0, 100, 0, 18, 0},
    {13, 0x7F, 42, "Low Damp [%]", 0, 100, 0, 19, 0},
    {14, 0x3E0, 24, "Input Level Src", 0, 31, 0, 20, 22},
    {7, 0xFF, 43, "Input Level Dmod [%]", -100, 100, 0, 21, 1},
};
static_assert(std::size(kType050) == 22);

// BPM starts at 43 with display kind 24, not at 39 with kind 23 as in the two BPM delays above, so
// a tempo of 40 is valid there and out of range here. The pans are seven-bit fields, the last
// three straddling bytes 8 to 11. The defaults 0, 25, 75 and 100 pack to 0C 92 CC 80: byte 10, for
// instance, joins 0xC0 from Tap3 with 0x0C from Tap2.
constexpr EffectParamDescriptor kType051[] = {
    {0, 0xFF, 32, "BPM", 43, 240, 43, 0, 24},
    {6, 0x1, kNoDspIndex, "(Reserved)", 0, 1, 0, 1, 0},
    {1, 0xFF, 33, "Rhythm Pattern", 0, 20, 12, 2, 87},
    {2, 0xFF, 38, "Feedback", -100, 100, 30, 3, 1},
    {15, 0x1F, 16, "Feedback: Src", 0, 31, 0, 4, 22},
    {3, 0xFF, 17, "Feedback: Amt", -100, 100, 0, 5, 1},
    {6, 0xFE, 39, "High Damp [%]", 0, 100, 0, 6, 0},
    {7, 0xFE, 40, "Low Damp [%]", 0, 100, 0, 7, 0},
    {14, 0x3E0, 20, "Input Level Src", 0, 31, 0, 8, 22},
    {4, 0xFF, 41, "Input Level Dmod [%]", -100, 100, 0, 9, 1},
    {13, 0x7F, 1, "Wet/Dry", 0, 100, 100, 10, 73},
    {14, 0x7C, 4, "Wet/Dry: Src", 0, 31, 0, 11, 22},
    {5, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 12, 1},
    {11, 0x7F, 34, "Tap1 Pan", 0, 100, 0, 13, 71},
    {10, 0x3F80, 35, "Tap2 Pan", 0, 100, 25, 14, 71},
    {9, 0x1FC0, 36, "Tap3 Pan", 0, 100, 75, 15, 71},
    {8, 0xFE0, 37, "Tap4 Pan", 0, 100, 100, 16, 71},
};
static_assert(std::size(kType051) == 17);

// Offsets skip bytes 4 and 5, so from EQ Trim on the offset is the column plus 2. The DSP indices
// do not skip, and EQ Trim is simply 36.
constexpr EffectParamDescriptor kType052[] = {
    {0, 0xFF, 32, "Reverb Time [sec]", 1, 100, 30, 0, 4},
    {1, 0xFF, 33, "High Damp [%]", 0, 100, 30, 1, 0},
    {2, 0xFF, 34, "Pre Delay [msec]", 0, 200, 60, 2, 0},
    {3, 0xFF, 35, "Pre Delay Thru [%]", 0, 100, 20, 3, 0},
    {6, 0xFF, 36, "EQ Trim", 0, 100, 100, 4, 0},
    {7, 0xFF, 37, "Pre LEQ Gain [dB]", -15, 15, 0, 5, 1},
    {8, 0xFF, 38, "Pre HEQ Gain [dB]", -15, 15, 0, 6, 1},
    {9, 0xFF, 1, "Wet/Dry", 0, 100, 20, 7, 73},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 8, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 9, 1},
};
static_assert(std::size(kType052) == 10);

// Equal to kType052 except that High Damp defaults to 15 instead of 30.
constexpr EffectParamDescriptor kType053[] = {
    {0, 0xFF, 32, "Reverb Time [sec]", 1, 100, 30, 0, 4},
    {1, 0xFF, 33, "High Damp [%]", 0, 100, 15, 1, 0},
    {2, 0xFF, 34, "Pre Delay [msec]", 0, 200, 60, 2, 0},
    {3, 0xFF, 35, "Pre Delay Thru [%]", 0, 100, 20, 3, 0},
    {6, 0xFF, 36, "EQ Trim", 0, 100, 100, 4, 0},
    {7, 0xFF, 37, "Pre LEQ Gain [dB]", -15, 15, 0, 5, 1},
    {8, 0xFF, 38, "Pre HEQ Gain [dB]", -15, 15, 0, 6, 1},
    {9, 0xFF, 1, "Wet/Dry", 0, 100, 20, 7, 73},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 8, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 9, 1},
};
static_assert(std::size(kType053) == 10);

// Layout and ranges are those of kType052; only the Reverb Time default differs, 25 instead of 30.
constexpr EffectParamDescriptor kType054[] = {
    {0, 0xFF, 32, "Reverb Time [sec]", 1, 100, 25, 0, 4},
    {1, 0xFF, 33, "High Damp [%]", 0, 100, 30, 1, 0},
    {2, 0xFF, 34, "Pre Delay [msec]", 0, 200, 60, 2, 0},
    {3, 0xFF, 35, "Pre Delay Thru [%]", 0, 100, 20, 3, 0},
    {6, 0xFF, 36, "EQ Trim", 0, 100, 100, 4, 0},
    {7, 0xFF, 37, "Pre LEQ Gain [dB]", -15, 15, 0, 5, 1},
    {8, 0xFF, 38, "Pre HEQ Gain [dB]", -15, 15, 0, 6, 1},
    {9, 0xFF, 1, "Wet/Dry", 0, 100, 20, 7, 73},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 8, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 9, 1},
};
static_assert(std::size(kType054) == 10);

// Row for row the same values as kType054. The two types are told apart by their entries in the
// list below, so a change meant for both has to be made twice.
constexpr EffectParamDescriptor kType055[] = {
    {0, 0xFF, 32, "Reverb Time [sec]", 1, 100, 25, 0, 4},
    {1, 0xFF, 33, "High Damp [%]", 0, 100, 30, 1, 0},
    {2, 0xFF, 34, "Pre Delay [msec]", 0, 200, 60, 2, 0},
    {3, 0xFF, 35, "Pre Delay Thru [%]", 0, 100, 20, 3, 0},
    {6, 0xFF, 36, "EQ Trim", 0, 100, 100, 4, 0},
    {7, 0xFF, 37, "Pre LEQ Gain [dB]", -15, 15, 0, 5, 1},
    {8, 0xFF, 38, "Pre HEQ Gain [dB]", -15, 15, 0, 6, 1},
    {9, 0xFF, 1, "Wet/Dry", 0, 100, 20, 7, 73},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 8, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 9, 1},
};
static_assert(std::size(kType055) == 10);

// ER Level and Reverb Level occupy bytes 4 and 5, which the four tables above skip, so the later
// fields keep their bytes. Their columns all move up by two, as do the DSP indices of the EQ rows:
// EQ Trim is 38 here and 36 there. Reverb Time stops at 30 and has display kind 131, not 4.
constexpr EffectParamDescriptor kType056[] = {
    {0, 0xFF, 32, "Reverb Time [sec]", 1, 30, 8, 0, 131},
    {1, 0xFF, 33, "High Damp [%]", 0, 100, 50, 1, 0},
    {2, 0xFF, 34, "Pre Delay [msec]", 0, 200, 10, 2, 0},
    {3, 0xFF, 35, "Pre Delay Thru [%]", 0, 100, 0, 3, 0},
    {4, 0xFF, 36, "ER Level", 0, 100, 50, 4, 0},
    {5, 0xFF, 37, "Reverb Level", 0, 100, 80, 5, 0},
    {6, 0xFF, 38, "EQ Trim", 0, 100, 100, 6, 0},
    {7, 0xFF, 39, "Pre LEQ Gain [dB]", -15, 15, 0, 7, 1},
    {8, 0xFF, 40, "Pre HEQ Gain [dB]", -15, 15, 0, 8, 1},
    {9, 0xFF, 1, "Wet/Dry", 0, 100, 30, 9, 73},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 10, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 11, 1},
};
static_assert(std::size(kType056) == 12);

// Differs from kType056 in one value, the High Damp default of 30 instead of 50.
constexpr EffectParamDescriptor kType057[] = {
    {0, 0xFF, 32, "Reverb Time [sec]", 1, 30, 8, 0, 131},
    {1, 0xFF, 33, "High Damp [%]", 0, 100, 30, 1, 0},
    {2, 0xFF, 34, "Pre Delay [msec]", 0, 200, 10, 2, 0},
    {3, 0xFF, 35, "Pre Delay Thru [%]", 0, 100, 0, 3, 0},
    {4, 0xFF, 36, "ER Level", 0, 100, 50, 4, 0},
    {5, 0xFF, 37, "Reverb Level", 0, 100, 80, 5, 0},
    {6, 0xFF, 38, "EQ Trim", 0, 100, 100, 6, 0},
    {7, 0xFF, 39, "Pre LEQ Gain [dB]", -15, 15, 0, 7, 1},
    {8, 0xFF, 40, "Pre HEQ Gain [dB]", -15, 15, 0, 8, 1},
    {9, 0xFF, 1, "Wet/Dry", 0, 100, 30, 9, 73},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 10, 22},
    {11, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 11, 1},
};
static_assert(std::size(kType057) == 12);
// clang-format on

} // namespace

// The type number is the index plus 41, so index 16 is 057. Entries are laid out two to a line and
// read left to right, which matters when inserting one. Each count has to follow its table: a
// count that is too large would send a reader past the end of the array, and one that is too small
// would hide the last rows. The asserts hold the same numbers, so a changed table stops the build
// there first.
constinit const EffectTypeEntry kEffectTypes041to057[17] = {
    {"041: Early Reflections", kType041, 9},   {"042: Auto Reverse", kType042, 10},
    {"043: L/C/R Delay", kType043, 17},        {"044: Stereo/Cross Delay", kType044, 16},
    {"045: St. Multitap Delay", kType045, 17}, {"046: St.Modulation Delay", kType046, 20},
    {"047: St. Dynamic Delay", kType047, 15},  {"048: St. AutoPanningDly", kType048, 16},
    {"049: L/C/R BPM Delay", kType049, 23},    {"050: St. BPM Delay", kType050, 22},
    {"051: Sequence Delay", kType051, 17},     {"052: Reverb Hall", kType052, 10},
    {"053: Reverb SmoothHall", kType053, 10},  {"054: Reverb Wet Plate", kType054, 10},
    {"055: Reverb Dry Plate", kType055, 10},   {"056: Reverb Room", kType056, 12},
    {"057: Reverb BrightRoom", kType057, 12},
};

} // namespace zorv::vortan::effect
