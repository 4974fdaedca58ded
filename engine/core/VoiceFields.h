#pragma once

// The program, drum-kit and timbre fields the voices read, through the record layout
// tables of the parameter model (one home for every byte position).

#include "engine/params/ByteFields.h"
#include "engine/params/CombinationRecordLayout.h"
#include "engine/params/DrumKitRecord.h"
#include "engine/params/ProgramRecord.h"

#include <cstddef>
#include <cstdint>

namespace zorv::vortan::voice_fields
{

/** Field numbers of an oscillator block (kOscillatorFields). */
enum Osc : int
{
    HiStartOffset = 0,
    HiReverse = 1,
    HiSampleNo = 2,
    HiBank = 3,
    HiLevel = 4,
    LowStartOffset = 5,
    LowReverse = 6,
    LowSampleNo = 7,
    LowBank = 8,
    LowLevel = 9,
    DelayStart = 10,
    VelocitySwitch = 11,
    VelocityZoneBottom = 12,
    VelocityZoneTop = 13,
    Lfo1Waveform = 14, // LFO 2 fields are 13 further on
    LfoKeySync = 15,
    LfoFrequency = 16,
    LfoOffset = 17,
    LfoDelay = 18,
    LfoFade = 19,
    LfoSync = 20,
    LfoSyncBase = 21,
    LfoTimes = 22,
    LfoTimeAms1Source = 23,
    LfoTimeAms1Intensity = 24,
    LfoTimeAms2Source = 25,
    LfoTimeAms2Intensity = 26,
    Octave = 40,
    Transpose = 41,
    Tune = 42,
    PitchModSource = 43,
    PitchModIntensity = 44,
    PitchSlope = 45,
    PitchEgIntensity = 46,
    PitchEgModSource = 47,
    PitchEgModIntensity = 48,
    PitchLfo1Intensity = 49,
    PitchLfo2Intensity = 50,
    Portamento = 51,
    PortamentoFingered = 52,
    PortamentoTime = 53,
    PitchBendUp = 54,
    PitchBendDown = 55,
    PitchRibbon = 56,
    PitchLfo1JsY = 57,
    PitchLfo2JsY = 58,
    PitchLfo1ModSource = 59,
    PitchLfo1ModIntensity = 60,
    PitchLfo2ModSource = 61,
    PitchLfo2ModIntensity = 62,
    FilterType = 63,
    FilterTrim = 64,
    FilterResonance = 65,
    ResonanceModSource = 66,
    ResonanceModIntensity = 67,
    FilterEgModSource = 68,
    FilterLfo1ModSource = 69,
    FilterLfo2ModSource = 70,
    FilterAFrequency = 71, // filter B fields are 15 further on
    FilterKeyTrack = 72,
    FilterMod1Source = 73,
    FilterMod1Intensity = 74,
    FilterMod2Source = 75,
    FilterMod2Intensity = 76,
    FilterEgIntensity = 77,
    FilterVelocityIntensity = 78,
    FilterLfo1Intensity = 79,
    FilterLfo2Intensity = 80,
    FilterLfo1JsY = 81,
    FilterLfo2JsY = 82,
    FilterEgModIntensity = 83,
    FilterLfo1ModIntensity = 84,
    FilterLfo2ModIntensity = 85,
    FilterEgStartLevel = 101,
    FilterEgAttackTime = 102,
    FilterEgAttackLevel = 103,
    FilterEgDecayTime = 104,
    FilterEgBreakLevel = 105,
    FilterEgSlopeTime = 106,
    FilterEgSustainLevel = 107,
    FilterEgReleaseTime = 108,
    FilterEgReleaseLevel = 109,
    FilterEgTimeDirection1 = 110,
    FilterEgTimeDirection2 = 114,
    FilterEgStartLevelDirection = 118,
    FilterEgTimeAms1Source = 121,
    FilterEgTimeAms1Intensity = 122,
    FilterEgTimeAms2Source = 123,
    FilterEgTimeAms2Intensity = 124,
    FilterEgLevelSource = 125,
    FilterEgLevelIntensity = 126,
    FilterKeyTrackRecord = 127,
    AmpLevel = 131,
    AmpVelocityIntensity = 132,
    AmpLevelModSource = 133,
    AmpLevelModIntensity = 134,
    AmpLfo1Intensity = 135,
    AmpLfo2Intensity = 136,
    AmpLfo1ModSource = 137,
    AmpLfo1ModIntensity = 138,
    AmpLfo2ModSource = 139,
    AmpLfo2ModIntensity = 140,
    AmpEgStartLevel = 141,
    AmpEgAttackTime = 142,
    AmpEgAttackLevel = 143,
    AmpEgDecayTime = 144,
    AmpEgBreakLevel = 145,
    AmpEgSlopeTime = 146,
    AmpEgSustainLevel = 147,
    AmpEgReleaseTime = 148,
    AmpEgTimeAms1Source = 149,
    AmpEgTimeAms1Intensity = 150,
    AmpEgTimeAms2Source = 151,
    AmpEgTimeAms2Intensity = 152,
    AmpEgLevelSource = 153,
    AmpEgLevelIntensity = 154,
    AmpEgTimeDirection1 = 155,
    AmpEgTimeDirection2 = 159,
    AmpEgStartLevelDirection = 163,
    AmpKeyTrackRecord = 166,
    OutputPan = 170,
    OutputUseDrumKit = 171,
    PanModSource = 172,
    PanModIntensity = 173,
    Send1 = 174,
    Send2 = 175,
};
inline constexpr int kLfoFieldStride = 13;
inline constexpr int kFilterBFieldOffset = 15;

/** Program-space indexes 62..134 of the common part (kProgramCommonFields). */
enum Common : int
{
    OscillatorMode = 95,
    KeyAssign = 96,
    Legato = 97,
    Priority = 98,
    SingleTrigger = 99,
    Hold = 100,
    UseDrumKitSetting = 102,
    ScaleType = 104,
    ScaleKey = 105,
    RandomIntensity = 106,
    ArpeggiatorSwitch = 80,
    ArpeggiatorKeyboard = 90,
    ArpeggiatorTopKey = 91,
    ArpeggiatorBottomKey = 92,
    ArpeggiatorTopVelocity = 93,
    ArpeggiatorBottomVelocity = 94,
    PitchEgStartLevel = 117,
    PitchEgAttackTime = 118,
    PitchEgAttackLevel = 119,
    PitchEgDecayTime = 120,
    PitchEgReleaseTime = 121,
    PitchEgReleaseLevel = 122,
    PitchEgLevelAms1Source = 123,
    PitchEgLevelAms1Intensity = 124,
    PitchEgLevelAms2Source = 125,
    PitchEgLevelAms2Intensity = 126,
    PitchEgTimeSource = 127,
    PitchEgTimeIntensity = 128,
    PitchEgLevel1StartDirection = 129,
    PitchEgLevel1AttackDirection = 130,
    PitchEgLevel2StartDirection = 131,
    PitchEgLevel2AttackDirection = 132,
    PitchEgTimeAttackDirection = 133,
    PitchEgTimeDecayDirection = 134,
};

/** Fields of a drum-kit key (kDrumKitKeyFields); the Lower layer's are 11 further on. */
enum DrumKey : int
{
    LayerBank = 0,
    LayerStartOffset = 1,
    LayerReverse = 2,
    LayerSampleNo = 3,
    LayerLevel = 4,
    LayerTranspose = 5,
    LayerTune = 6,
    LayerAttack = 7,
    LayerDecay = 8,
    LayerCutoff = 9,
    LayerResonance = 10,
    KeyPan = 22,
    KeyBus = 23,
    KeySend1 = 24,
    KeySend2 = 25,
    ExclusiveGroup = 26,
    VoiceAssign = 27,
    KeySingleTrigger = 28,
    ReceiveNoteOn = 29,
    ReceiveNoteOff = 30,
    VelocitySampleSwitch = 31,
};
inline constexpr int kLowerLayerOffset = 11;

/** readField for the voices' control pass, which reads dozens of fields a voice every
    update: the codecs nearly all of them have (bits, signed bits) in line, each a branch that
    goes the same way nearly every time, the others through readField. Reads the same. */
inline int fieldValue(const uint8_t* record, const FieldSpec& f) noexcept
{
    if (f.codec == FieldCodec::Bits || f.codec == FieldCodec::LowBitsWholeByte)
        return readBits(record, f.offset, f.shift, f.width);
    if (f.codec == FieldCodec::SignedBits) return readSignedBits(record, f.offset, f.shift, f.width);
    return readField(record, f);
}

inline int osc(const uint8_t* block, int field) noexcept
{
    return block != nullptr ? fieldValue(block, kOscillatorFields[field].field) : 0;
}

inline int common(const uint8_t* program, int index) noexcept
{
    return program != nullptr ? fieldValue(program, kProgramCommonFields[index - 62].field) : 0;
}

/** A field of a drum-kit key; `layer` 0 = Higher, 1 = Lower for the layer fields. */
inline int drum(const uint8_t* key, int field, int layer = 0) noexcept
{
    if (key == nullptr) return 0;
    return fieldValue(
        key, kDrumKitKeyFields[field + (field <= LayerResonance ? layer * kLowerLayerOffset : 0)].field);
}

inline const uint8_t* oscillatorBlock(const uint8_t* program, int oscillator) noexcept
{
    return program + kOscillatorBlockOffset + kOscillatorBlockSize * static_cast<size_t>(oscillator & 1);
}

inline const uint8_t* drumKeyRecord(const uint8_t* program, int key) noexcept
{
    return program + kBlockDrumKitOffset + kDrumKitKeyOffset +
           kDrumKitKeySize * static_cast<size_t>(key & 127);
}

/** The raw value of a two-bit modulation direction field (0, +1, -1). */
inline int direction(const uint8_t* block, int field) noexcept
{
    return osc(block, field);
}

// Timbre record bytes the voices read (byte within the 28-byte record). ------------------
namespace timbre
{
inline constexpr size_t kVolume = 5;
inline constexpr size_t kPitchBendRange = 6;
inline constexpr size_t kTranspose = 7;
inline constexpr size_t kDetuneHigh = 8; // signed 16-bit, big-endian
inline constexpr size_t kDelayStart = 10;
inline constexpr size_t kPan = combination::kTimbrePanByte;
inline constexpr size_t kDrumPatchHigh = 14;
inline constexpr size_t kDrumPatchLow = 15;
inline constexpr size_t kFilters1 =
    17; // bit 1 After Touch, 2 Damper, 3 Portamento, 4 JS X, 5 JS+Y, 6 JS-Y, 7 Ribbon
inline constexpr size_t kFilters2 = 18; // bits 0..3 knobs, 4 SW1, 5 SW2, 6 foot pedal, 7 other control
inline constexpr size_t kModes = 19;    // bits 0..1 Force Osc Mode, 2..3 Osc Mode, 4..5 arpeggiator, 6 scale
inline constexpr size_t kPortamentoTime = 20;
inline constexpr size_t kKeyZoneTop = 21;
inline constexpr size_t kKeyZoneBottom = 22;
inline constexpr size_t kKeySlopes = 23; // low nibble top slope, high nibble bottom slope
inline constexpr size_t kVelocityZoneTop = 24;
inline constexpr size_t kVelocityZoneBottom = 25;
inline constexpr size_t kVelocitySlopes = 26;

inline constexpr int kAfterTouchBit = 1;
inline constexpr int kDamperBit = 2;
inline constexpr int kPortamentoBit = 3;
inline constexpr int kJsXBit = 4;
inline constexpr int kJsPlusYBit = 5;
inline constexpr int kJsMinusYBit = 6;
inline constexpr int kRibbonBit = 7;
inline constexpr int kKnob1Bit = 0;
inline constexpr int kSw1Bit = 4;
inline constexpr int kSw2Bit = 5;
inline constexpr int kFootPedalBit = 6;
} // namespace timbre

// Combination common bytes. ------------------------------------------------------------
namespace combi
{
inline constexpr size_t kArpeggiatorFlags = 193; // bit 0 switch, 1 run A, 2 run B
inline constexpr size_t kArpeggiatorA = 194;     // the arpeggiator blocks; B is 10 further on
inline constexpr size_t kArpeggiatorStride = 10;
inline constexpr size_t kScaleType = 215;
inline constexpr size_t kScaleKey = 216;
inline constexpr size_t kRandomIntensity = 217;
// Within an arpeggiator block (as program bytes 194..203).
inline constexpr size_t kArpFlags = 5; // bit 3 Keyboard On/Off
inline constexpr size_t kArpTopKey = 6;
inline constexpr size_t kArpBottomKey = 7;
inline constexpr size_t kArpTopVelocity = 8;
inline constexpr size_t kArpBottomVelocity = 9;
} // namespace combi

// Global indexes. ------------------------------------------------------------------------
namespace global
{
inline constexpr int kVelocityCurve = 16;
inline constexpr int kUserOctaveScaleFirst = 18;
inline constexpr int kUserAllNotesScaleFirst = 210;
inline constexpr int kEnableCombiArpeggiator = 341;
inline constexpr int kEnableProgramArpeggiator = 342;
} // namespace global

} // namespace zorv::vortan::voice_fields
