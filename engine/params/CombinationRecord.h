#pragma once

// CombinationRecord (448 bytes as stored) with its eight 28-byte TimbreRecords, and the
// combination part of the edit area: the record, eight timbre ProgramEditBlocks and the two
// arpeggio patterns of arpeggiators A and B. This file maps every combination-space index to
// its home and moves one value between the index space and the edit area:
// unpackCombinationArea reads the raw field, writeCombinationArea clamps, stores only the
// field's bits and reports the side effects to the engine. A change of a timbre's program
// number or bank reloads the timbre's whole edit block (reloadTimbre).

#include "engine/params/BankSource.h"
#include "engine/params/ByteFields.h"
#include "engine/params/ParameterMemory.h"
#include "engine/params/ProgramRecord.h"

#include <cstddef>
#include <cstdint>

namespace zorv::vortan
{

namespace combination
{

/** Byte positions inside the 448-byte combination record. */
inline constexpr size_t kReturnsFirstByte = 176;
inline constexpr size_t kArpeggiatorGateControlByte = 190;
inline constexpr size_t kArpeggiatorVelocityControlByte = 191;
inline constexpr size_t kTimbreRecordBase = 224;
inline constexpr size_t kTimbreRecordStride = 28;
static_assert(kTimbreRecordBase + kTimbreRecordStride * kTimbreCount == kCombinationRecordSize);

inline constexpr size_t timbreByte(int timbre, size_t byteInTimbre)
{
    return kTimbreRecordBase + kTimbreRecordStride * static_cast<size_t>(timbre) + byteInTimbre;
}

// Fields of a timbre record (byte within the 28-byte record).
inline constexpr size_t kTimbreProgramNoByte = 0;
inline constexpr size_t kTimbreProgramBankByte = 1;
inline constexpr size_t kTimbreChannelStatusByte = 2; // bits 0..4 MIDI channel (16 = global), 5..7 status
inline constexpr size_t kTimbreVolumeByte = 5;
inline constexpr size_t kTimbrePanByte = 11;
inline constexpr size_t kTimbreSend1Byte = 12;
inline constexpr size_t kTimbreSend2Byte = 13;
inline constexpr size_t kTimbreBusSelectByte = 16;
inline constexpr size_t kTimbreFilterByte2 = 18; // bit 7 Other Control Filter
inline constexpr uint8_t kOtherControlFilterBit = 0x80;
inline constexpr size_t kTimbreOscModeByte = 19; // bit 6 Use Program's scale, bit 7 unused

inline int timbreMidiChannel(const uint8_t* record, int timbre)
{
    return record[timbreByte(timbre, kTimbreChannelStatusByte)] & 0x1F;
}

inline int timbreStatus(const uint8_t* record, int timbre)
{
    return (record[timbreByte(timbre, kTimbreChannelStatusByte)] >> 5) & 0x07;
}

/** The edit record's Program Bank byte holds the parameter's own counting (0 .. 4 INT-A ..
    INT-E, 5 G, 6 .. 14 g(1) .. g(9), 15 g(d), 16 .. 24 OPB-A .. OPB-I). Stored records count
    every bank from G on one higher (5 is never used); these convert a record as it is loaded
    into the edit area and as it is stored back. */
inline constexpr int timbreBankFromStored(int storedByte)
{
    return storedByte >= 5 ? storedByte - 1 : storedByte;
}
inline constexpr int timbreBankToStored(int bank)
{
    return bank >= 5 ? bank + 1 : bank;
}

} // namespace combination

inline constexpr int kCombinationCommonFieldCount = 64; // indexes 62 .. 125
inline constexpr int kTimbreFieldCount = 47;

/** Indexes 62 .. 125, record-relative; 78 and 79 have codec None (kept by the arpeggiator). */
extern const TypedField kCombinationCommonFields[kCombinationCommonFieldCount];
/** The 47 fields of a timbre record, timbre-relative. */
extern const TypedField kTimbreFields[kTimbreFieldCount];

// Index map --------------------------------------------------------------------------------

/** Where the value of a combination-space index lives. */
enum class CombinationValueHome : uint8_t
{
    Missing,        // not a combination index
    NameCharacter,  // combination name characters: read 0, writes ignored
    Record,         // a field of the combination record
    ArpGateControl, // kept by the voice engine's arpeggiator
    ArpVelocityControl,
    TimbreCopy,         // program index `programIndex` of timbre `slot`'s edit block
    TimbreCopyUnmapped, // copy indexes outside 95 .. 4598: read 0, writes ignored
    Pattern,            // pattern offset `programIndex` of pattern `slot` (0 = A, 1 = B)
    Knob,               // combination knob `slot`
    EffectColumn,       // effect column `column` of slot `slot`, kept by the effect system
    Solo,               // timbre `slot`'s solo switch
    Mute,               // timbre `slot`'s mute switch
};

struct CombinationField
{
    CombinationValueHome home = CombinationValueHome::Missing;
    TypedField typed{{0, 0, 0, 0, FieldCodec::None}, 92}; // Record: position inside the record
    uint8_t slot = 0;                                     // timbre, pattern, knob or effect slot
    uint8_t column = 0;                                   // EffectColumn: column 0 .. 24
    uint16_t programIndex = 0;                            // TimbreCopy / Pattern offset
};

/** The home of a combination-space index (Missing above 47028). */
CombinationField combinationFieldOf(uint64_t index) noexcept;

/** The timbre (0 .. 7) whose drum-kit block holds a combination index, or -1. */
int timbreOfDrumKitIndex(uint64_t index) noexcept;

// Engine hooks -----------------------------------------------------------------------------

/** Values of the combination space that live outside the edit area. */
class ICombinationValueSource
{
public:
    virtual ~ICombinationValueSource() = default;

    virtual int getArpeggiatorGateControl() const = 0;
    virtual int getArpeggiatorVelocityControl() const = 0;
    /** The combination knob value of knob 0 .. 3. */
    virtual int getCombinationKnobValue(int knob) const = 0;
    /** EffectSystem::getSlotParamValue (combination mode, slot, column); 0 without one. */
    virtual int getCombinationSlotParamValue(int slot, int column) const = 0;
    /** The effective play state of a timbre: 0 play, 1 solo, 2 muted or silenced by a solo. */
    virtual int getTimbrePlayState(int timbre) const = 0;
};

/** What a combination write does to the rest of the engine. The engine root implements it;
    the writer calls it with the engine's queue mutex held. */
class ICombinationWriteListener : public ICombinationValueSource
{
public:
    /** False while the engine has no effect system: routing and effect-column writes are
        then dropped whole. */
    virtual bool hasEffectSystem() const = 0;
    /** EffectSystem::setRoutingParam (routing index, value, 0): 16 .. 67 send index - 16,
        68 .. 76 send 53 .. 61 and Master EQ Control Channel (77) sends 52. */
    virtual void setRoutingParam(int routingIndex, int value) = 0;
    /** EffectSystem::setSlotParam (slot, column, value, 0). */
    virtual void setSlotParam(int slot, int column, int value) = 0;

    virtual void setArpeggiatorGateControl(int8_t value) = 0;
    virtual void setArpeggiatorVelocityControl(int8_t value) = 0;
    virtual void applyTempo() = 0;
    virtual void applyArpeggiatorSwitch() = 0;
    /** VoiceEngine::setArpeggiatorRunA / RunB (arpeggiator 0 / 1). */
    virtual void setArpeggiatorRun(int arpeggiator, bool run) = 0;
    /** VoiceEngine::updateArpeggiatorResolution / updateArpeggiatorLatch (0 A, 1 B). */
    virtual void updateArpeggiatorResolution(int arpeggiator) = 0;
    virtual void updateArpeggiatorLatch(int arpeggiator) = 0;
    /** A pattern number was written to arpeggiator A or B and its pattern loaded. */
    virtual void countPatternLoad(int arpeggiator) = 0;
    /** When the combination cache is filled, set its entries first .. last to the unpacked
        value of each index, under the combination cache mutex. */
    virtual void refreshCombinationCache(size_t first, size_t last) = 0;

    /** SW1 / SW2 Assign Type (116, 119): releases what the old assignment held and stores the
        type (storeCombinationSwitchAssignType). Nothing is stored by the writer itself. */
    virtual void setSwitchAssignTypeCombination(uint8_t* record, int switchIndex, int type) = 0;
    /** SW1 / SW2 On/Off (118, 121): sendSwitchState (switch, combination mode, on). */
    virtual void sendSwitchState(int switchIndex, bool on) = 0;
    /** A knob assignment changed away from a controller (resetController on both engines). */
    virtual void resetController(int controller) = 0;
    /** A knob assignment changed away from Master Volume: the master volume becomes 127. */
    virtual void setMasterVolume(int volume) = 0;
    /** Knob1 .. Knob4 (46824 .. 46827): setKnobValue (knob, combination mode, value). */
    virtual void setKnobValue(int knob, int value) = 0;

    /** VoiceEngine::releaseTimbre (timbre). */
    virtual void releaseTimbre(int timbre) = 0;
    /** A timbre's Status changed: VoiceEngine::allNotesOff, then EffectSystem::resetAll (0). */
    virtual void timbreStatusChanged() = 0;
    /** Solo and mute: the timbre's own play state (0 play, 1 solo, 2 mute). */
    virtual void setTimbrePlayState(int timbre, int state) = 0;

    /** Timbre t's edit block was reloaded wholesale: cached values of its copy are stale. */
    virtual void timbreReloaded(int timbre) = 0;
    /** Where a timbre reload takes its records from, and the bank of the selected
        combination that the expansion remap consults. */
    virtual const IBankSource& bankSource() const = 0;
    virtual int currentCombinationBank() const = 0;
};

// Operations -------------------------------------------------------------------------------

/** The raw field value of a combination index (sign-extended where signed; not clamped). */
int unpackCombinationArea(const EditArea& area, uint64_t index,
                          const ICombinationValueSource& engine) noexcept;

/** Clamps value by the index's value type, stores only the field's bits and applies the
    field's side effects. Name characters, unmapped copy indexes and indexes above 47028
    change nothing. */
void writeCombinationArea(EditArea& area, uint64_t index, int value,
                          ICombinationWriteListener& engine) noexcept;

/** Reloads timbre t's edit block from the program its record names: program record, drum
    kit and arpeggio pattern, with the expansion bank remap of the selected combination bank.
    The bank and kit numbers actually used are written back into the records. */
void reloadTimbre(EditArea& area, int timbre, int combinationBank, const IBankSource& banks) noexcept;

/** Stores a switch assign type into bits 0..5 of record byte 218 (switch 0) or 219. */
void storeCombinationSwitchAssignType(uint8_t* record, int switchIndex, int type) noexcept;

} // namespace zorv::vortan
