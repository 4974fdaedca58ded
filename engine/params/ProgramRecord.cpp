/*
 * Reads and writes single program parameters by index. programFieldOf turns an index into a home,
 * and both directions switch on it: block fields go to bits of the edit block, other values to the
 * engine interface. A write clamps the value first and then picks one of several orders of storing
 * and notifying, since some engine actions need the old field content and others the new. Changing
 * the pattern number or the oscillator mode also replaces other bytes of the block, so those paths
 * refresh the affected cache entries themselves.
 */
#include "engine/params/ProgramRecord.h"

#include "engine/params/ParameterRegistry.h"
#include "engine/params/ProgramIndexes.h"

#include <algorithm>
#include <cstring>

namespace zorv::vortan
{

namespace pi = program_index;

namespace
{

constexpr size_t kOscillatorModeByte = 204;
constexpr size_t kSwitchByteFirst = 210;

// Shifts a field given relative to its slot, oscillator or record by delta, so that it can be used
// directly on the edit block.
ProgramField blockField(const TypedField& typed, size_t delta)
{
    ProgramField f;
    f.home = ProgramValueHome::Block;
    f.typed = {rebased(typed.field, static_cast<int>(delta)), typed.valueType};
    return f;
}

ProgramField homeOnly(ProgramValueHome home, uint8_t valueType)
{
    ProgramField f;
    f.home = home;
    f.typed.valueType = valueType;
    return f;
}

// The two ranges do not join up: index 67 gives 51 and index 68 gives 53, so 52 is never sent from
// here. Only indexes 16 .. 76 may be passed in.
int routingIndexOf(size_t index)
{
    if (index < 68) return static_cast<int>(index - 16); // slots 0..45, returns and chain 46..51
    return static_cast<int>(index - 15);                 // master EQ 53..61
}

void storeBlockField(uint8_t* block, const ProgramField& f, int v)
{
    writeFieldSaturated(block, f.typed.field, v);
}

int oscillatorMode(const uint8_t* block)
{
    return readBits(block, kOscillatorModeByte, 0, 2);
}

// Replaces the whole 320-byte pattern in the block, including any steps edited there. Numbers
// below 5, and numbers the engine finds no record for, leave an all-zero pattern. The refresh must
// follow the copy, as it rereads the block.
void loadPattern(uint8_t* block, int patternNumber, IProgramWriteListener& engine)
{
    uint8_t* pattern = block + kBlockPatternOffset;
    const uint8_t* source = patternNumber >= 5 ? engine.findArpeggioPattern(patternNumber) : nullptr;
    if (source != nullptr)
        std::memmove(pattern, source, kArpeggioPatternRecordSize);
    else
        std::memset(pattern, 0, kArpeggioPatternRecordSize);
    engine.refreshProgramCache(pi::kPatternFirst, pi::kPatternLast);
}

// Keeps one saved copy of the oscillator-1 head for drum mode and one for the other modes, so
// switching back restores the earlier choice. Going from mode 2 to 0 saves bytes 230..233 at 4970
// and loads them from 4974. Going from 0 to 1 saves and reloads the same copy, which leaves the
// head as it was.
void changeOscillatorMode(uint8_t* block, const ProgramField& f, int mode, IProgramWriteListener& engine)
{
    engine.releaseTimbre(0);
    uint8_t* head = block + kOscillatorBlockOffset;
    // The old mode is read from the block, so this must run before the new mode is stored.
    const size_t saveTo =
        oscillatorMode(block) == kOscillatorModeDrums ? kBlockDrumModeHeadOffset : kBlockOtherModeHeadOffset;
    std::memcpy(block + saveTo, head, kOscillatorHeadSize);
    storeBlockField(block, f, mode);
    const size_t restoreFrom =
        mode == kOscillatorModeDrums ? kBlockDrumModeHeadOffset : kBlockOtherModeHeadOffset;
    std::memcpy(head, block + restoreFrom, kOscillatorHeadSize);
    engine.refreshProgramCache(pi::kOsc1HiSampleNo, pi::kOsc1HiSampleNo);
}

// The knob's old target is put back to rest before the new type is stored. Writing the same type
// again does nothing, so it does not reset a controller that is in use.
void changeKnobAssign(uint8_t* block, const ProgramField& f, int type, IProgramWriteListener& engine)
{
    const int old = readField(block, f.typed.field);
    if (old == type) return;
    if (old == 5)
        engine.setMasterVolume(127);
    else if (const int controller = knobAssignController(old); controller >= 0)
        engine.resetController(controller);
    storeBlockField(block, f, type);
}

} // namespace

int getEffectRoutingField(const uint8_t* slotRecord, int field) noexcept
{
    if (field < 0 || field >= kInsertSlotFieldCount) return 0;
    return readField(slotRecord, kInsertSlotRoutingFields[field].field);
}

// Types 1..28 go through the table and 29..124 are shifted down: type 1 gives 17, 28 gives 91 and
// 124 gives 95. Type 5 has -1 in the table; changeKnobAssign treats it separately.
int knobAssignController(int assignType) noexcept
{
    // Controllers of the assign types 1..28 (0 for the types that hold none).
    static constexpr int8_t kControllers[29] = {-1, 17, 19, 20, 21, -1, 5,  7,  8,  10, 11, 12, 13, 74, 71,
                                                79, 73, 75, 70, 72, 76, 77, 78, 80, 81, 82, 83, 93, 91};
    if (assignType >= 1 && assignType <= 28) return kControllers[assignType];
    if (assignType >= 29 && assignType <= 124) return assignType - 29;
    return -1;
}

void storeSwitchAssignType(uint8_t* programRecord, int switchIndex, int type) noexcept
{
    writeBits(programRecord, kSwitchByteFirst + (switchIndex != 0 ? 1 : 0), 0, 6, type);
}

// The tests run in rising index order, and each relies on the ones before it to have removed the
// lower indexes. Moving one can make a subtraction below wrap or read past a field table.
ProgramField programFieldOf(uint64_t index) noexcept
{
    if (index >= pi::kCount) return {};
    const auto i = static_cast<size_t>(index);
    if (i < pi::kEffectSlotFirst) return homeOnly(ProgramValueHome::NameCharacter, 3);
    if (i < pi::kMasterSlotFirst)
    {
        // Index 25 is 9 past the first slot index: slot 1, field 1, in the record at byte 16 + 24
        // = 40.
        const size_t slot = (i - pi::kEffectSlotFirst) / kInsertSlotFieldCount;
        return blockField(kInsertSlotRoutingFields[(i - pi::kEffectSlotFirst) % kInsertSlotFieldCount],
                          kInsertSlotRecordOffset + slot * kInsertSlotRecordSize);
    }
    if (i < pi::kCommonFirst)
    {
        const size_t slot = (i - pi::kMasterSlotFirst) / kMasterSlotFieldCount;
        return blockField(kMasterSlotRoutingFields[(i - pi::kMasterSlotFirst) % kMasterSlotFieldCount],
                          kMasterSlotRecordOffset + slot * kMasterSlotRecordSize);
    }
    // 77 and 78 lie inside the common range, so they must be caught before the table lookup, where
    // their entries have no codec.
    if (i == pi::kArpeggiatorGateControl) return homeOnly(ProgramValueHome::ArpGateControl, 94);
    if (i == pi::kArpeggiatorVelocityControl) return homeOnly(ProgramValueHome::ArpVelocityControl, 94);
    if (i <= pi::kCommonLast) return blockField(kProgramCommonFields[i - pi::kCommonFirst], 0);
    if (i < pi::kDrumKitFirst)
    {
        // Index 311 is 176 past the first: oscillator 1, field 0, in the block at byte 230 + 154 =
        // 384.
        const size_t osc = (i - pi::kOscillatorFirst) / pi::kOscillatorStride;
        return blockField(kOscillatorFields[(i - pi::kOscillatorFirst) % pi::kOscillatorStride],
                          kOscillatorBlockOffset + osc * kOscillatorBlockSize);
    }
    if (i < pi::kDrumKitKeysFirst) return homeOnly(ProgramValueHome::RecordNameCharacter, 3);
    // Field numbers count from the start of the record, name included, so the first key index,
    // 503, asks for field 16. Patterns work the same way from 4615.
    if (i <= pi::kDrumKitLast) return blockField(drumKitFieldAt(i - pi::kDrumKitFirst), kBlockDrumKitOffset);
    if (i < pi::kPatternSettingsFirst) return homeOnly(ProgramValueHome::RecordNameCharacter, 3);
    if (i <= pi::kPatternLast)
        return blockField(arpeggioPatternFieldAt(i - pi::kPatternFirst), kBlockPatternOffset);
    if (i < pi::kEffectSpecificFirst)
    {
        ProgramField f = homeOnly(ProgramValueHome::Knob, 3);
        f.slot = static_cast<uint8_t>(i - pi::kKnobFirst);
        return f;
    }
    if (i <= pi::kEffectSpecificLast)
    {
        ProgramField f = homeOnly(ProgramValueHome::EffectColumn, 6);
        // Index 5430 is 26 past the first, which gives slot 1, column 1.
        f.slot = static_cast<uint8_t>((i - pi::kEffectSpecificFirst) / pi::kEffectColumns);
        f.column = static_cast<uint8_t>((i - pi::kEffectSpecificFirst) % pi::kEffectColumns);
        return f;
    }
    if (i == pi::kVolume) return homeOnly(ProgramValueHome::Volume, 3);
    return blockField(kGlowampFields[i - pi::kGlowampFirst], 0);
}

// The block is read only for the Block home; the other values come from the engine or are
// constants, so the same block can give different results as the engine changes.
int unpackProgramEditBlock(const uint8_t* block, uint64_t index, const IProgramValueSource& engine) noexcept
{
    const ProgramField f = programFieldOf(index);
    switch (f.home)
    {
    case ProgramValueHome::Missing:
    case ProgramValueHome::NameCharacter:
        return 0;
    case ProgramValueHome::RecordNameCharacter:
        return ' ';
    case ProgramValueHome::ArpGateControl:
        return engine.getArpeggiatorGateControl();
    case ProgramValueHome::ArpVelocityControl:
        return engine.getArpeggiatorVelocityControl();
    case ProgramValueHome::Knob:
        return engine.getKnobValue(f.slot);
    case ProgramValueHome::EffectColumn:
        return engine.getSlotParamValue(f.slot, f.column);
    case ProgramValueHome::Volume:
        return engine.getProgramVolume();
    case ProgramValueHome::Block:
        return readField(block, f.typed.field);
    }
    return 0;
}

void writeProgramEditBlock(uint8_t* block, uint64_t index, int value, IProgramWriteListener& engine) noexcept
{
    const ProgramField f = programFieldOf(index);
    if (f.home == ProgramValueHome::Missing) return;
    // Clamped once here, before any path is chosen, so the block and the engine get the same
    // limited value.
    const int v =
        ParameterRegistry::clampValue(ParameterRegistry::getValueType(index, ParameterSpace::Program), value);
    const auto i = static_cast<size_t>(index);

    switch (f.home)
    {
    case ProgramValueHome::Missing:
    case ProgramValueHome::NameCharacter:
    case ProgramValueHome::RecordNameCharacter:
        return;
    case ProgramValueHome::ArpGateControl:
        engine.setArpeggiatorGateControl(static_cast<int8_t>(v));
        return;
    case ProgramValueHome::ArpVelocityControl:
        engine.setArpeggiatorVelocityControl(static_cast<int8_t>(v));
        return;
    case ProgramValueHome::Knob:
        engine.setKnobValue(f.slot, v);
        return;
    case ProgramValueHome::EffectColumn:
        if (engine.hasEffectSystem()) engine.setSlotParam(f.slot, f.column, v);
        return;
    case ProgramValueHome::Volume:
        engine.setProgramVolume(std::clamp(v, 0, 127));
        return;
    case ProgramValueHome::Block:
        break;
    }

    // These indexes are all block fields that the effect system must also hear about. Without one,
    // the write is dropped before the store, so the block never holds a routing value that was not
    // sent.
    if (i >= pi::kEffectSlotFirst && i <= pi::kMasterEqHighDMod)
    {
        if (!engine.hasEffectSystem()) return;
        storeBlockField(block, f, v);
        engine.setRoutingParam(routingIndexOf(i), v);
        return;
    }
    // These cases leave before the common store below because they need their own order. The mode
    // change, for one, must still see the old mode.
    switch (i)
    {
    case pi::kArpeggiatorPattern:
        storeBlockField(block, f, v);
        loadPattern(block, v, engine);
        return;
    case pi::kOscillatorMode:
        changeOscillatorMode(block, f, v, engine);
        return;
    case pi::kSw1AssignType:
    case pi::kSw2AssignType:
        // The block is left alone here, as the engine has to see the old type to release it and
        // then stores the new one itself.
        engine.setSwitchAssignType(block, i == pi::kSw1AssignType ? 0 : 1, v);
        return;
    default:
        break;
    }
    if (i >= pi::kKnob1AssignType && i <= pi::kKnob4AssignType)
    {
        changeKnobAssign(block, f, v, engine);
        return;
    }

    storeBlockField(block, f, v);

    // These hooks run after the store, so an engine that rereads the block finds the new value.
    // Fields without a case, such as drum kit keys and pattern steps, are only stored.
    switch (i)
    {
    case pi::kArpeggiatorTempo:
        engine.applyTempo();
        break;
    case pi::kArpeggiatorSwitch:
        engine.applyArpeggiatorSwitch();
        break;
    case pi::kArpeggiatorResolution:
        engine.updateProgramArpeggiatorResolution();
        break;
    case pi::kArpeggiatorLatch:
        engine.updateProgramArpeggiatorLatch();
        break;
    case pi::kSw1OnOff:
        engine.sendSwitchState(0, v != 0);
        break;
    case pi::kSw2OnOff:
        engine.sendSwitchState(1, v != 0);
        break;
    default:
        // Covers 96..100; index 95 has already returned through changeOscillatorMode, which
        // releases before it stores.
        if (i > pi::kOscillatorMode && i <= pi::kHold) engine.releaseTimbre(0);
        break;
    }
}

} // namespace zorv::vortan
