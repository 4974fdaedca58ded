#pragma once

// Index constants of the program parameter space. The same offsets hold inside each
// timbre copy of the combination space.

#include <cstddef>

namespace zorv::vortan::program_index
{

inline constexpr size_t kNameFirst = 0;        // 16 program name characters
inline constexpr size_t kEffectSlotFirst = 16; // IFX1..IFX5 (8 each), MFX1, MFX2 (3 each)
inline constexpr size_t kMasterSlotFirst = 56;
inline constexpr size_t kCommonFirst = 62; // returns, chain, master EQ, arpeggiator, common
inline constexpr size_t kMasterEqLowGain = 68;
inline constexpr size_t kMasterEqMidQ = 74;
inline constexpr size_t kMasterEqHighDMod = 76;
inline constexpr size_t kArpeggiatorGateControl = 77;
inline constexpr size_t kArpeggiatorVelocityControl = 78;
inline constexpr size_t kArpeggiatorTempo = 79;
inline constexpr size_t kArpeggiatorSwitch = 80;
inline constexpr size_t kArpeggiatorPattern = 81;
inline constexpr size_t kArpeggiatorResolution = 83;
inline constexpr size_t kArpeggiatorLatch = 88;
inline constexpr size_t kOscillatorMode = 95;
inline constexpr size_t kHold = 100;
inline constexpr size_t kSw1AssignType = 107;
inline constexpr size_t kSw1OnOff = 109;
inline constexpr size_t kSw2AssignType = 110;
inline constexpr size_t kSw2OnOff = 112;
inline constexpr size_t kKnob1AssignType = 113;
inline constexpr size_t kKnob4AssignType = 116;
inline constexpr size_t kCommonLast = 134;
inline constexpr size_t kOscillatorFirst = 135; // two blocks of 176
inline constexpr size_t kOscillatorStride = 176;
inline constexpr size_t kOsc1HiSampleNo = 137;
inline constexpr size_t kDrumKitFirst = 487; // 16 name characters, then 128 keys x 32
inline constexpr size_t kDrumKitKeysFirst = 503;
inline constexpr size_t kDrumKitLast = 4598;
inline constexpr size_t kDrumKitCount = 4112;
inline constexpr size_t kPatternFirst = 4599; // 16 name characters, 17 settings, 48 steps x 16
inline constexpr size_t kPatternSettingsFirst = 4615;
inline constexpr size_t kPatternLast = 5399;
inline constexpr size_t kPatternCount = 801;
inline constexpr size_t kKnobFirst = 5400;           // Knob1..Knob4
inline constexpr size_t kEffectSpecificFirst = 5404; // 7 slots x 25 columns
inline constexpr size_t kEffectSpecificLast = 5578;
inline constexpr size_t kEffectColumns = 25;
inline constexpr size_t kVolume = 5579;
inline constexpr size_t kGlowampFirst = 5580; // 10 records
inline constexpr size_t kGlowampLast = 5589;
inline constexpr size_t kCount = 5590;

} // namespace zorv::vortan::program_index
