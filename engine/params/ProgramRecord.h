#pragma once

// ProgramRecord (540 bytes as stored) and ProgramEditBlock (4,980 bytes: the record, its drum
// kit from byte 538, its arpeggio pattern from byte 4,650 and two saved oscillator-1 heads).
// This file maps every program-space index to its home and moves one value between the
// index space and a block: unpackProgramEditBlock reads the raw field, writeProgramEditBlock
// clamps, stores only the field's bits and reports the side effects to the engine. The engine
// root's unpackProgramParameter and writeProgramParameter run these on its program block.

#include "engine/params/ArpeggioPatternRecord.h"
#include "engine/params/ByteFields.h"
#include "engine/params/DrumKitRecord.h"
#include "engine/params/ParameterMemory.h"

#include <cstddef>
#include <cstdint>

namespace zorv::vortan
{

// Layout of the edit block ---------------------------------------------------------------

inline constexpr size_t kProgramNameSize = 16;
inline constexpr size_t kInsertSlotRecordOffset = 16;
inline constexpr size_t kInsertSlotRecordSize = 24;
inline constexpr size_t kMasterSlotRecordOffset = 136;
inline constexpr size_t kMasterSlotRecordSize = 20;
inline constexpr size_t kEffectParamBlockSize = 16; // bytes 0..15 of every slot record
inline constexpr int kInsertSlotCount = 5;
inline constexpr int kMasterSlotCount = 2;
inline constexpr size_t kOscillatorBlockOffset = 230;
inline constexpr size_t kOscillatorBlockSize = 154;
inline constexpr size_t kOscillatorHeadSize = 4; // program bytes 230..233
inline constexpr size_t kBlockDrumKitOffset = 538;
inline constexpr size_t kBlockPatternOffset = 4650;
inline constexpr size_t kBlockDrumModeHeadOffset = 4970;
inline constexpr size_t kBlockOtherModeHeadOffset = 4974;
static_assert(kBlockDrumKitOffset + kDrumKitRecordSize == kBlockPatternOffset);
static_assert(kBlockPatternOffset + kArpeggioPatternRecordSize == kBlockDrumModeHeadOffset);
static_assert(kBlockOtherModeHeadOffset + kOscillatorHeadSize + 2 == kProgramEditBlockSize);

/** Oscillator mode value of drum programs (index 95, byte 204 bits 0..1). */
inline constexpr int kOscillatorModeDrums = 2;

inline constexpr int kInsertSlotFieldCount = 8;
inline constexpr int kMasterSlotFieldCount = 3;
inline constexpr int kGlowampFieldCount = 10;
inline constexpr int kProgramCommonFieldCount = 73;
inline constexpr int kOscillatorFieldCount = 176;

/** Routing fields of an insert slot record (Effect Type .. Send 2 Level), slot-relative. */
extern const TypedField kInsertSlotRoutingFields[kInsertSlotFieldCount];
/** Routing fields of a master slot record (Effect Type, Control Channel, On/Off). */
extern const TypedField kMasterSlotRoutingFields[kMasterSlotFieldCount];
/** The Glowamp stage in bytes 18 and 19 of the insert slot records, record-relative. The
    combination record holds it in the same bytes. */
extern const TypedField kGlowampFields[kGlowampFieldCount];
/** Indexes 62 .. 134, record-relative; 77 and 78 have codec None (kept by the arpeggiator). */
extern const TypedField kProgramCommonFields[kProgramCommonFieldCount];
/** The 176 fields of an oscillator block, block-relative. */
extern const TypedField kOscillatorFields[kOscillatorFieldCount];

/** Field 0..7 of an insert slot's routing bytes; any other field reads 0. */
int getEffectRoutingField(const uint8_t* slotRecord, int field) noexcept;

// Index map --------------------------------------------------------------------------------

/** Where the value of a program-space index lives. */
enum class ProgramValueHome : uint8_t
{
    Missing,             // not a program index
    Block,               // a field of the edit block
    NameCharacter,       // program name characters: read 0, writes ignored
    RecordNameCharacter, // kit and pattern name characters: read 32, writes ignored
    ArpGateControl,      // kept by the voice engine's arpeggiator
    ArpVelocityControl,
    Knob,         // the program knob values, kept by the engine root
    EffectColumn, // effect-specific values, kept by the effect system
    Volume,       // the program volume, kept by the engine root
};

struct ProgramField
{
    ProgramValueHome home = ProgramValueHome::Missing;
    TypedField typed{{0, 0, 0, 0, FieldCodec::None}, 92}; // Block: position inside the edit block
    uint8_t slot = 0;                                     // Knob: knob 0..3; EffectColumn: slot 0..6
    uint8_t column = 0;                                   // EffectColumn: column 0..24
};

/** The home of a program-space index (Missing above 5589). */
ProgramField programFieldOf(uint64_t index) noexcept;

// Engine hooks -----------------------------------------------------------------------------

/** Values of the program space that live outside the edit block. */
class IProgramValueSource
{
public:
    virtual ~IProgramValueSource() = default;

    /** VoiceEngine::getArpeggiatorGateControl / VelocityControl (0 without an arpeggiator). */
    virtual int getArpeggiatorGateControl() const = 0;
    virtual int getArpeggiatorVelocityControl() const = 0;
    /** The program knob value of knob 0..3. */
    virtual int getKnobValue(int knob) const = 0;
    /** EffectSystem::getSlotParamValue (program mode, slot, column); 0 without an effect system. */
    virtual int getSlotParamValue(int slot, int column) const = 0;
    /** The program volume (0..127). */
    virtual int getProgramVolume() const = 0;
};

/** What a program write does to the rest of the engine. The engine root implements it; the
    writer calls it with the engine's queue mutex held, after the field is stored unless a
    method says otherwise. */
class IProgramWriteListener : public IProgramValueSource
{
public:
    /** False while the engine has no effect system: routing and effect-column writes are
        then dropped whole (nothing stored, nothing sent). */
    virtual bool hasEffectSystem() const = 0;
    /** EffectSystem::setRoutingParam (routing index, value, sample time 0): indexes 16..61
        send index - 16 (insert slots 0..39, master slots 40..45), 62..67 send 46..51 and
        68..76 send 53..61. */
    virtual void setRoutingParam(int routingIndex, int value) = 0;
    /** EffectSystem::setSlotParam (slot, column, value, sample time 0), indexes 5404..5578. */
    virtual void setSlotParam(int slot, int column, int value) = 0;

    /** VoiceEngine::setArpeggiatorGateControl / VelocityControl (indexes 77, 78). */
    virtual void setArpeggiatorGateControl(int8_t value) = 0;
    virtual void setArpeggiatorVelocityControl(int8_t value) = 0;
    /** Arpeggiator Tempo (79) changed: applyTempo. */
    virtual void applyTempo() = 0;
    /** Arpeggiator Switch (80) changed: applyArpeggiatorSwitch. */
    virtual void applyArpeggiatorSwitch() = 0;
    /** Arpeggiator Resolution (83): VoiceEngine::updateProgramArpeggiatorResolution. */
    virtual void updateProgramArpeggiatorResolution() = 0;
    /** Arpeggiator Latch (88): VoiceEngine::updateProgramArpeggiatorLatch. */
    virtual void updateProgramArpeggiatorLatch() = 0;
    /** The 320-byte pattern record of pattern number 5..306 (5..204: user pattern
        number - 5 of the active bank set; 205..306 the built-in pattern), or nullptr,
        which loads an empty pattern. Used when Arpeggiator Pattern No. (81) changes. */
    virtual const uint8_t* findArpeggioPattern(int patternNumber) const = 0;
    /** When the program cache is filled, set its entries first..last to
        unpackProgramEditBlock of each index, under the program cache mutex. Called after a
        pattern load (4599..5399) and after an oscillator mode change (137). */
    virtual void refreshProgramCache(size_t first, size_t last) = 0;

    /** VoiceEngine::releaseTimbre (timbre): before an Oscillator Mode (95) change and after
        a change of Key Assign, Legato, Priority, Single Trigger or Hold (96..100). */
    virtual void releaseTimbre(int timbre) = 0;

    /** Common SW1/SW2 Assign Type (107, 110): setSwitchAssignType (program record, switch,
        type) releases what the old assignment held and stores the type in bits 0..5 of
        byte 210 / 211 (storeSwitchAssignType). Nothing is stored by the writer itself. */
    virtual void setSwitchAssignType(uint8_t* programRecord, int switchIndex, int type) = 0;
    /** Common SW1/SW2 On/Off (109, 112): sendSwitchState (switch, program mode, on). */
    virtual void sendSwitchState(int switchIndex, bool on) = 0;
    /** Knob1..Knob4 (5400..5403): the engine root keeps the value as the program knob value
        and applies it (setKnobValue (knob, program mode, value)). */
    virtual void setKnobValue(int knob, int value) = 0;
    /** A knob assignment changed away from a controller: VoiceEngine::resetController and
        EffectSystem::resetController (global MIDI channel, controller). */
    virtual void resetController(int controller) = 0;
    /** A knob assignment changed away from Master Volume (5): the master volume becomes 127. */
    virtual void setMasterVolume(int volume) = 0;
    /** Volume (5579): the program volume becomes value (already limited to 0..127). */
    virtual void setProgramVolume(int volume) = 0;
};

// Operations -------------------------------------------------------------------------------

/** The raw field value of a program index (sign-extended where signed; not clamped). */
int unpackProgramEditBlock(const uint8_t* block, uint64_t index, const IProgramValueSource& engine) noexcept;

/** Clamps value by the index's value type, stores only the field's bits and applies the
    field's side effects. Indexes 0..15, 487..502, 4599..4614 and above 5589 change nothing. */
void writeProgramEditBlock(uint8_t* block, uint64_t index, int value, IProgramWriteListener& engine) noexcept;

/** Stores a switch assign type into bits 0..5 of byte 210 (switch 0) or 211 (switch 1);
    bits 6 and 7 (toggle/momentary, on) keep their values. */
void storeSwitchAssignType(uint8_t* programRecord, int switchIndex, int type) noexcept;

/** The controller that a knob assign type holds (-1: none, as for Off, Master Volume and
    the types above 124). Types 29..124 are MIDI controllers type - 29. */
int knobAssignController(int assignType) noexcept;

} // namespace zorv::vortan
