#pragma once

// Index constants of the combination and global parameter spaces.

#include <cstddef>

namespace zorv::vortan::combination_index
{

inline constexpr size_t kNameFirst = 0;        // 16 combination name characters
inline constexpr size_t kEffectSlotFirst = 16; // IFX1..IFX5, MFX1, MFX2 as in the program space
inline constexpr size_t kEffectRoutingLast = 76;
inline constexpr size_t kMasterEqControlChannel = 77;
inline constexpr size_t kArpeggiatorGateControl = 78;
inline constexpr size_t kArpeggiatorVelocityControl = 79;
inline constexpr size_t kArpeggiatorTempo = 80;
inline constexpr size_t kArpeggiatorSwitch = 81;
inline constexpr size_t kArpeggiatorRunA = 82;
inline constexpr size_t kArpeggiatorRunB = 83;
inline constexpr size_t kArpeggiatorAFirst = 84; // 14 fields each
inline constexpr size_t kArpeggiatorBFirst = 98;
inline constexpr size_t kArpeggiatorFieldCount = 14;
inline constexpr size_t kCommonSettingsFirst = 112; // Category .. Knob4 Assign Type
inline constexpr size_t kSw1AssignType = 116;
inline constexpr size_t kSw1OnOff = 118;
inline constexpr size_t kSw2AssignType = 119;
inline constexpr size_t kSw2OnOff = 121;
inline constexpr size_t kKnob1AssignType = 122;
inline constexpr size_t kKnob4AssignType = 125;
inline constexpr size_t kTimbreSetupFirst = 126; // 8 timbres x 47
inline constexpr size_t kTimbreSetupStride = 47;
inline constexpr size_t kTimbreCopyFirst = 502; // 8 timbres x 5590 program-space indexes
inline constexpr size_t kTimbreCopyStride = 5590;
inline constexpr size_t kTimbreCopyLast = 45221;
inline constexpr size_t kTimbreCopyMappedFirst = 95; // program indexes a copy maps
inline constexpr size_t kTimbreCopyMappedLast = 4598;
inline constexpr size_t kPatternAFirst = 45222; // 801 each
inline constexpr size_t kPatternBFirst = 46023;
inline constexpr size_t kPatternLast = 46823;
inline constexpr size_t kKnobFirst = 46824;           // Knob1..Knob4
inline constexpr size_t kEffectSpecificFirst = 46828; // 7 slots x 25 columns
inline constexpr size_t kEffectSpecificLast = 47002;
inline constexpr size_t kSoloFirst = 47003;
inline constexpr size_t kMuteFirst = 47011;
inline constexpr size_t kMuteLast = 47018;
inline constexpr size_t kGlowampFirst = 47019;
inline constexpr size_t kGlowampLast = 47028;
inline constexpr size_t kCount = 47029;

/** The timbre set-up index of field b (0 .. 46) of timbre t (0 .. 7). */
inline constexpr size_t timbreSetup(int timbre, size_t field)
{
    return kTimbreSetupFirst + kTimbreSetupStride * static_cast<size_t>(timbre) + field;
}

/** The combination index of program index i in timbre t's copy (t = 0 .. 7). */
inline constexpr size_t timbreCopy(int timbre, size_t programIndex)
{
    return kTimbreCopyFirst + kTimbreCopyStride * static_cast<size_t>(timbre) + programIndex;
}

} // namespace zorv::vortan::combination_index

namespace zorv::vortan::global_index
{

inline constexpr size_t kGlobalMidiChannel = 0;
inline constexpr size_t kControlAssignFirst = 1; // JS-Y .. MIDI
inline constexpr size_t kControlAssignLast = 10;
inline constexpr size_t kMasterTune = 14;
inline constexpr size_t kTranspose = 15;
inline constexpr size_t kOctaveScaleFirst = 18;    // 16 scales x 12 notes
inline constexpr size_t kAllNotesScaleFirst = 210; // 128 keys
inline constexpr size_t kMaximumVoiceNumber = 338;
inline constexpr size_t kOutputGain = 339;
inline constexpr size_t kTempoSyncToHost = 340;
inline constexpr size_t kEnableCombiArpeggiator = 341;
inline constexpr size_t kEnableProgramArpeggiator = 342;
inline constexpr size_t kEnableIfx = 343;
inline constexpr size_t kEnableMfx1 = 344;
inline constexpr size_t kEnableMfx2 = 345;
inline constexpr size_t kEnableArpeggiatorLatch = 346;
inline constexpr size_t kCount = 347;

} // namespace zorv::vortan::global_index
