// Parameter tables of effect types 090 to 102.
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

constexpr EffectParamDescriptor kType090[] = {
    {0, 0xFF, 32, "Sound Board Depth", 0, 100, 50, 0, 0},
    {1, 0xFF, 33, "Damper Depth", 0, 100, 30, 1, 0},
    {2, 0xFF, 16, "Damper Depth: Src", 0, 31, 24, 2, 22},
    {3, 0xFF, 34, "Tone", 1, 100, 90, 3, 0},
    {4, 0xFF, 35, "Mid Shape", 0, 36, 20, 4, 0},
    {5, 0xFF, 1, "Wet/Dry", 0, 100, 40, 5, 73},
    {6, 0xFF, 4, "Wet/Dry: Src", 0, 31, 24, 6, 22},
    {7, 0xFF, 5, "Wet/Dry: Amt", -100, 100, -10, 7, 1},
    {8, 0xFF, 36, "Tune", -5, 5, 0, 8, 11},
};
// The same row count is written again by hand in kEffectTypes090to102. The assert ties that number
// to the array, so adding or dropping a row stops the build here, and the entry at the end of the
// file has to be changed along with it.
static_assert(std::size(kType090) == 9);

// Rows stand in column order, which here differs from storage order: Gain Adjust is column 7 but
// lives in byte 4, and Wet/Dry: Src (byte 10) comes before its amount (byte 9). Moving a row means
// renumbering the columns, while the byte offsets must stay as they are or existing data changes
// meaning.
constexpr EffectParamDescriptor kType091[] = {
    {0, 0xFF, 32, "Ratio", 0, 131, 25, 0, 39},
    {1, 0xFF, 33, "Threshold [dB]", -40, 0, -25, 1, 0},
    {2, 0xFF, 34, "Attack", 1, 100, 20, 2, 0},
    {3, 0xFF, 35, "Release", 1, 100, 50, 3, 0},
    {5, 0xFF, 36, "Low Offset [dB]", -40, 0, 0, 4, 0},
    {6, 0xFF, 37, "Mid Offset [dB]", -40, 0, 0, 5, 0},
    {7, 0xFF, 38, "High Offset [dB]", -40, 0, 0, 6, 0},
    {4, 0xFF, 39, "Gain Adjust [dB]", -39, 24, 5, 7, 40},
    {11, 0xFF, 16, "Gain Adjust: Src", 0, 31, 0, 8, 22},
    {12, 0xFF, 17, "Gain Adjust: Amt", -63, 63, 0, 9, 1},
    {8, 0xFF, 1, "Wet/Dry", 0, 100, 100, 10, 73},
    {10, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 11, 22},
    {9, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 12, 1},
};
static_assert(std::size(kType091) == 13);

// Fields are packed across byte borders. The masks share no bit only when one wider than 8 bits is
// taken as a big-endian word starting at the byte offset. Wah Sweep Src, offset 10 and mask 0x7C0,
// is then bits 0 to 2 of byte 10 and bits 6 to 7 of byte 11. Wah Sweep Range has the rest of byte
// 10, and the two Wah fields have 0x3F of byte 11. As a little-endian word it would collide with
// them.
constexpr EffectParamDescriptor kType092[] = {
    {11, 0x1, 32, "Wah", 0, 1, 0, 0, 25},
    {11, 0x3E, 16, "Wah: Src", 0, 31, 0, 1, 22},
    {3, 0x1, 33, "Wah.Sw", 0, 1, 0, 2, 43},
    {10, 0xF8, 34, "Wah Sweep Range", -10, 10, -10, 3, 1},
    {10, 0x7C0, 20, "Wah Sweep Src", 0, 31, 9, 4, 22},
    {12, 0x1, 35, "Drive Mode", 0, 1, 1, 5, 45},
    {13, 0xFF, 36, "Drive", 1, 120, 40, 6, 0},
    {3, 0x1E, 37, "Pre Low-cut", 0, 10, 5, 7, 0},
    {2, 0x3F80, 38, "Output Level", 0, 50, 8, 8, 0},
    {9, 0x1F, 24, "Output Level: Src", 0, 31, 0, 9, 22},
    {14, 0xFF, 25, "Output Level: Amt", -50, 50, 0, 10, 1},
    {1, 0xFC0, 39, "Low Cutoff[Hz]", 0, 49, 4, 11, 30},
    {0, 0x3F0, 40, "Low Cutoff: Gain [dB]", -18, 18, 12, 12, 1},
    {0, 0xFC, 41, "Mid1 Cutoff[Hz]", 1, 63, 30, 13, 35},
    {7, 0x3F, 42, "Mid1: Q", 0, 60, 5, 14, 37},
    {6, 0xFC0, 43, "Mid1: Gain [dB]", -18, 18, 3, 15, 1},
    {5, 0x3F0, 44, "Mid2 Cutoff[Hz]", 0, 55, 37, 16, 36},
    {5, 0xFC, 45, "Mid2: Q", 0, 60, 35, 17, 37},
    {8, 0x7E0, 46, "Mid2: Gain [dB]", -18, 18, -13, 18, 1},
    {12, 0x7E, 47, "Direct Mix", 0, 50, 0, 19, 0},
    {4, 0x1, 48, "Speaker Simulation", 0, 1, 1, 20, 25},
    {4, 0xFE, 1, "Wet/Dry", 0, 100, 100, 21, 73},
    {8, 0xF8, 4, "Wet/Dry: Src", 0, 31, 0, 22, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 23, 1},
};
static_assert(std::size(kType092) == 24);

// Signed values are not limited to whole bytes: Formant Shift, -2 to 2, has three bits, and the
// two dB gains, -12 to 12, have six. For Formant Shift, bit 7 of the byte says nothing about the
// sign. Bytes 8 and 9 hold no field.
constexpr EffectParamDescriptor kType093[] = {
    {3, 0x7F, 35, "L (Carrier)   Trim", 0, 100, 100, 0, 0},
    {2, 0x3F80, 34, "R (Modulator) Trim", 0, 100, 100, 1, 0},
    {10, 0x7, 40, "Formant Shift", -2, 2, 0, 2, 1},
    {1, 0x1FC0, 33, "Response", 0, 100, 60, 3, 0},
    {7, 0x7F, 39, "Noise Level", 0, 100, 0, 4, 0},
    {0, 0x3E0, 16, "Noise Level: Src", 0, 31, 0, 5, 22},
    {13, 0xFF, 17, "Noise Level: Amt", -100, 100, 0, 6, 1},
    {0, 0xFC, 32, "Low Gain [dB]", -12, 12, 0, 7, 1},
    {6, 0x1F80, 38, "High Gain [dB]", -12, 12, 0, 8, 1},
    {5, 0xFE0, 37, "Modulator High Mix", 0, 100, 0, 9, 0},
    {4, 0x7F0, 36, "Vocoder/Carrier", 0, 100, 100, 10, 104},
    {4, 0xF8, 20, "Vocoder/Carrier: Src", 0, 31, 0, 11, 22},
    {14, 0xFF, 21, "Vocoder/Carrier: Amt", -100, 100, 0, 12, 1},
    {12, 0x7F, 1, "Wet/Dry", 0, 100, 100, 13, 73},
    {11, 0x1F, 4, "Wet/Dry: Src", 0, 31, 0, 14, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 15, 1},
};
static_assert(std::size(kType093) == 16);

// The 25 fields fill all 128 bits of bytes 0 to 15, so a wider field needs another one to move.
// Tap1's time starts in the low six bits of byte 14 and ends in bit 7 of byte 15: its default 110
// puts 0x37 in byte 14 and 0 in that last bit. Unlike the other tables, no row uses DSP index 4,
// so a search for it finds nothing here.
constexpr EffectParamDescriptor kType094[] = {
    {3, 0x3F, 32, "LFO Frequency [Hz]", 1, 63, 42, 0, 16},
    {4, 0x7F0, 1, "Wet/Dry", 0, 100, 50, 1, 73},
    {4, 0xF8, 16, "Tap1 Feedback: Src", 0, 31, 9, 2, 22},
    {2, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 3, 1},
    {15, 0x7F, 48, "Tap6 (300) [msec]", 0, 127, 20, 4, 62},
    {14, 0x3F80, 33, "Tap1 (000) [msec]", 0, 127, 110, 5, 62},
    {13, 0x1FC0, 39, "Tap3 (060) [msec]", 0, 127, 30, 6, 62},
    {12, 0xFE0, 45, "Tap5 (120) [msec]", 0, 127, 20, 7, 62},
    {11, 0x7F, 36, "Tap2 (180) [msec]", 0, 127, 100, 8, 62},
    {10, 0x3F80, 42, "Tap4 (240) [msec]", 0, 127, 30, 9, 62},
    {9, 0x7C0, 49, "Tap6: Depth", 0, 30, 10, 10, 0},
    {9, 0xF8, 34, "Tap1: Depth", 0, 30, 0, 11, 0},
    {7, 0x1F, 40, "Tap3: Depth", 0, 30, 15, 12, 0},
    {6, 0x3E0, 46, "Tap5: Depth", 0, 30, 10, 13, 0},
    {6, 0x7C, 37, "Tap2: Depth", 0, 30, 0, 14, 0},
    {5, 0xF80, 43, "Tap4: Depth", 0, 30, 15, 15, 0},
    {12, 0x30, 50, "Tap6: Status", 0, 3, 0, 16, 134},
    {12, 0xC0, 35, "Tap1: Status", 0, 3, 3, 17, 134},
    {8, 0x3, 41, "Tap3: Status", 0, 3, 0, 18, 134},
    {8, 0xC, 47, "Tap5: Status", 0, 3, 0, 19, 134},
    {8, 0x30, 38, "Tap2: Status", 0, 3, 3, 20, 134},
    {8, 0xC0, 44, "Tap4: Status", 0, 3, 0, 21, 134},
    {0, 0xFF, 52, "Tap1 Feedback", -100, 100, 0, 22, 1},
    {1, 0xFF, 17, "Tap1 Feedback: Amt", -100, 100, 25, 23, 1},
    {3, 0xC0, 51, "Panning Preset", 0, 3, 3, 24, 135},
};
static_assert(std::size(kType094) == 25);

// Mode has two bits, 0x60 of byte 15, for the values 0 to 2, so the field can also hold 3, which
// lies above the row's maximum. L/R Pitch takes the bit above it. Feedback Position and High Damp
// share byte 10 in the same way, so a write to either must keep the other's bits.
constexpr EffectParamDescriptor kType095[] = {
    {0, 0xFF, 20, "Input Level: Src", 0, 31, 0, 0, 22},
    {1, 0xFF, 41, "Input Level Dmod [%]", -100, 100, 0, 1, 1},
    {15, 0x60, 32, "Mode", 0, 2, 0, 2, 77},
    {15, 0x80, 43, "L/R Pitch", 0, 1, 1, 3, 139},
    {2, 0xFF, 33, "Pitch Shift [1/2 tone]", -24, 24, 7, 4, 1},
    {3, 0xFF, 16, "Pitch Shift: Src", 0, 31, 0, 5, 22},
    {4, 0xFF, 17, "Pitch Shift: Amt", -24, 24, 0, 6, 1},
    {5, 0xFF, 34, "Fine [cent]", -100, 100, 0, 7, 1},
    {6, 0xFF, 35, "Fine: Amt", -100, 100, 0, 8, 1},
    {7, 0xFF, 36, "Lch Delay [msec]", 0, 190, 0, 9, 0},
    {8, 0xFF, 37, "Rch Delay [msec]", 0, 190, 0, 10, 0},
    {10, 0x1, 38, "Feedback Position", 0, 1, 0, 11, 132},
    {9, 0xFF, 39, "Feedback", -100, 100, 0, 12, 1},
    {10, 0xFE, 40, "High Damp [%]", 0, 100, 0, 13, 0},
    {11, 0xFF, 42, "Spread", -100, 100, 60, 14, 1},
    {12, 0xFF, 1, "Wet/Dry", 0, 100, 50, 15, 73},
    {13, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 16, 22},
    {14, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 17, 1},
};
static_assert(std::size(kType095) == 18);

// Horn Ratio and Rotor Ratio run to 200 in a full byte and must be read unsigned, since 200 as a
// signed byte is -56. Wet/Dry: Amt uses the same mask for -100 to 100, so the mask does not tell
// the sign, but the row's minimum does. Both ratios start at 49, so a zeroed byte is out of range.
constexpr EffectParamDescriptor kType096[] = {
    {12, 0x80, 32, "Overdrive", 0, 1, 0, 0, 25},
    {11, 0x1F, 16, "Overdrive: Src", 0, 31, 10, 1, 22},
    {3, 0x80, 33, "Overdrive: Sw", 0, 1, 0, 2, 79},
    {1, 0x7F, 34, "Overdrive Gain", 0, 100, 30, 3, 0},
    {0, 0x3F80, 35, "Overdrive Level", 0, 100, 30, 4, 0},
    {10, 0xF0, 36, "Overdrive Tone", 0, 15, 5, 5, 0},
    {2, 0x1, 37, "Speaker Simulator", 0, 1, 1, 6, 25},
    {2, 0x2, 38, "Mode Switch", 0, 1, 0, 7, 80},
    {13, 0x1F, 20, "Mode Switch: Src", 0, 31, 0, 8, 22},
    {5, 0x80, 39, "Mode Switch: Sw", 0, 1, 1, 9, 79},
    {2, 0x4, 40, "Speed Switch", 0, 1, 0, 10, 78},
    {12, 0x3E0, 24, "Speed Switch: Src", 0, 31, 9, 11, 22},
    {7, 0x80, 41, "Speed Switch: Sw", 0, 1, 0, 12, 79},
    {2, 0xF8, 28, "Manual Speed Ctrl", 0, 31, 0, 13, 22},
    {3, 0x7F, 44, "Rotor Acceleration", 0, 100, 50, 14, 0},
    {4, 0xFF, 45, "Rotor Ratio", 49, 200, 100, 15, 81},
    {5, 0x7F, 42, "Horn Acceleration", 0, 100, 52, 16, 0},
    {6, 0xFF, 43, "Horn Ratio", 49, 200, 100, 17, 81},
    {7, 0x7F, 46, "Horn/Rotor Balance", 0, 100, 50, 18, 82},
    {8, 0xFF, 47, "Mic Distance", 0, 100, 50, 19, 0},
    {9, 0xFF, 48, "Mic Spread", 0, 100, 50, 20, 0},
    {10, 0xFE0, 1, "Wet/Dry", 0, 100, 100, 21, 73},
    {12, 0x7C, 4, "Wet/Dry: Src", 0, 31, 0, 22, 22},
    {15, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 23, 1},
};
static_assert(std::size(kType096) == 24);

// One byte per field, bytes 0 to 8. ER Time reaches 250 and Pre Delay 200, so both need an
// unsigned read, while the two gains are signed. These gains use display kind 3, where the dB
// gains of kType092 and kType093 use kind 1.
constexpr EffectParamDescriptor kType097[] = {
    {0, 0xFF, 32, "Type", 0, 3, 0, 0, 83},
    {1, 0xFF, 33, "ER Time [msec]", 10, 250, 120, 1, 68},
    {2, 0xFF, 34, "Pre Delay [msec]", 0, 200, 0, 2, 0},
    {3, 0xFF, 35, "EQ Trim", 0, 100, 100, 3, 0},
    {4, 0xFF, 36, "Pre LEQ Gain [dB]", -30, 30, 0, 4, 3},
    {5, 0xFF, 37, "Pre HEQ Gain [dB]", -30, 30, 0, 5, 3},
    {6, 0xFF, 1, "Wet/Dry", 0, 100, 30, 6, 73},
    {7, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 7, 22},
    {8, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 8, 1},
};
static_assert(std::size(kType097) == 9);

// Delay times reach 2730 and need 12 bits, one and a half bytes each. C Delay Time at its default
// 2000 is 0x7D0, which puts 0x7D in byte 1 and 0 in the upper half of byte 2. L Delay Time takes
// the lower half of byte 2 and all of byte 3, so 1600, or 0x640, becomes 6 and 0x40. All 128 bits
// are in use.
constexpr EffectParamDescriptor kType098[] = {
    {2, 0xFFF, 32, "L Delay Time [msec]", 0, 2730, 1600, 0, 0},
    {7, 0x3F, 33, "L Delay Level", 0, 50, 50, 1, 0},
    {1, 0xFFF0, 34, "C Delay Time [msec]", 0, 2730, 2000, 2, 0},
    {6, 0xFC0, 35, "C Delay Level", 0, 50, 50, 3, 0},
    {5, 0xFFF0, 36, "R Delay Time [msec]", 0, 2730, 1400, 4, 0},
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
static_assert(std::size(kType098) == 17);

// Times reach 13600 and need 14 bits. R Delay Time has the only mask in these tables wider than 16
// bits: 0xFFFC0 at offset 12 spans three bytes, so at least 24 bits must be read there. The
// default 8000 shifted left by 6 is 0x7D000, which gives 0x07, 0xD0 and 0 in the top two bits of
// byte 14. L Delay Time uses the other six bits of byte 14 and all of byte 15.
constexpr EffectParamDescriptor kType099[] = {
    {14, 0x3FFF, 33, "L Delay Time [msec]", 0, 13600, 8000, 0, 4},
    {12, 0xFFFC0, 34, "R Delay Time [msec]", 0, 13600, 8000, 1, 4},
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
static_assert(std::size(kType099) == 16);

// The Reserved row keeps its bit and its column but carries kNoDspIndex, so code that walks the
// rows must test for that before using the index. From byte 8 on, the bit layout equals that of
// kType098, but the DSP indexes differ: High Damp is 44 here and 39 there.
constexpr EffectParamDescriptor kType100[] = {
    {5, 0xFF, 32, "BPM", 39, 240, 39, 0, 23},
    {1, 0x4, kNoDspIndex, "(Reserved)", 0, 1, 0, 1, 0},
    {3, 0x7, 34, "L Delay Base Note", 0, 7, 0, 2, 49},
    {6, 0xF0, 35, "L Delay Base Note: Times", 0, 15, 2, 3, 48},
    {7, 0x3F, 36, "L Delay Level", 0, 50, 20, 4, 0},
    {3, 0x38, 37, "C Delay Base Note", 0, 7, 7, 5, 49},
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
static_assert(std::size(kType100) == 23);

// The adjust values run from -250 to 250, which is 501 values and needs 9 bits: a whole byte plus
// bit 7 of the next. An L adjust of 3 is 0x180 after the shift by 7, so byte 10 holds 1 and bit 7
// of byte 11 is set. The damp fields own the other seven bits of bytes 11 and 13, so a write to an
// adjust must preserve them.
constexpr EffectParamDescriptor kType101[] = {
    {4, 0xFF, 32, "BPM", 39, 240, 39, 0, 23},
    {9, 0x80, kNoDspIndex, "(Reserved)", 0, 1, 0, 1, 0},
    {5, 0x7, 33, "L Delay Base Note", 0, 7, 2, 2, 49},
    {5, 0x78, 35, "L Delay Base Note: Times", 0, 15, 0, 3, 48},
    {10, 0xFF80, 37, "L Delay: Adjust [%]", -250, 250, 0, 4, 6},
    {5, 0x80, 44, "Time Over? L >", 0, 1, 0, 5, 0},
    {6, 0x7, 34, "R Delay Base Note", 0, 7, 1, 6, 49},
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
static_assert(std::size(kType101) == 22);

// Three rows give offset 8, and as plain numbers 0xFFF contains 0x10 and 0x20. They still do not
// clash, because the wide mask covers bytes 8 and 9 and takes only the low four bits of byte 8. A
// Loop Time of 2700 is 0xA8C: 0xA goes into those four bits and 0x8C into byte 9.
constexpr EffectParamDescriptor kType102[] = {
    {0, 0xFF, 16, "REC Control Src", 0, 31, 9, 0, 22},
    {8, 0x10, 33, "Manual REC Control", 0, 1, 0, 1, 106},
    {1, 0xFF, 20, "RST Control Src", 0, 31, 10, 2, 22},
    {8, 0x20, 34, "Manual RST Control", 0, 1, 0, 3, 105},
    {2, 0xFF, 35, "Pan", -100, 100, 0, 4, 72},
    {3, 0xFF, 24, "Pan: Src", 0, 31, 8, 5, 22},
    {4, 0xFF, 25, "Pan: Amt", -100, 100, 100, 6, 1},
    {5, 0xFF, 1, "Wet/Dry", 0, 100, 50, 7, 73},
    {6, 0xFF, 4, "Wet/Dry: Src", 0, 31, 0, 8, 22},
    {7, 0xFF, 5, "Wet/Dry: Amt", -100, 100, 0, 9, 1},
    {8, 0xFFF, 32, "Loop Time [msec]", 0, 2700, 0, 10, 107},
};
static_assert(std::size(kType102) == 11);
// clang-format on

} // namespace

// Index 0 is type 090, so an entry stands at type number minus 90 and the order must not change.
// The asserts check each count against its array but not against this list, so a table paired with
// another table's count still compiles. With the size fixed at 13, an extra entry is a compile
// error, while a missing one leaves an empty entry at the end.
constinit const EffectTypeEntry kEffectTypes090to102[13] = {
    {"090: PianoBody/Damper Simulation", kType090, 9},
    {"091: Stereo Multiband Limiter", kType091, 13},
    {"092: OD/HyperGain Wah", kType092, 24},
    {"093: Vocoder", kType093, 16},
    {"094: Multitap Cho/Dly", kType094, 25},
    {"095: Stereo Pitch Shifter", kType095, 18},
    {"096: Rotary Speaker OD", kType096, 24},
    {"097: Early Reflections", kType097, 9},
    {"098: L/C/R Long Delay", kType098, 17},
    {"099: Stereo Cross Long Delay", kType099, 16},
    {"100: L/C/R BPM Long Delay", kType100, 23},
    {"101: BPM Long Delay", kType101, 22},
    {"102: Hold Delay", kType102, 11},
};

} // namespace zorv::vortan::effect
