/*
 * Passes incoming MIDI on to the sink, shaped by the global settings and the two assignable
 * switches. handleMidiInput converts the time stamp, then drops, remaps, holds or posts each
 * channel message. The octave shift is read from the switch bytes at each note-on, but the locks
 * change only when one of the update calls, or a change of switch type, runs updateLocks. Both
 * sides share lockStates_ and the held values: the handler fills them while a lock is on, and
 * updateLocks sends and empties them when it ends.
 */
#include "engine/core/MidiInputFilter.h"

#include "engine/core/ControlTables.h"
#include "engine/params/ByteFields.h"
#include "engine/params/ParameterMemory.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

namespace
{
// Positions of the settings in the global parameter array, read through globalValue.
constexpr int kGlobalMidiChannel = 0;
constexpr int kGlobalEnableCc = 11;
constexpr int kGlobalEnableProgramChange = 12;
constexpr int kGlobalEnableAfterTouch = 13;
constexpr int kGlobalTranspose = 15;
constexpr int kGlobalVelocityCurve = 16;
constexpr int kGlobalAfterTouchCurve = 17;

constexpr double kEngineRate = 48000.0;

constexpr int kPitchBendLock = 0;
constexpr int kPolyPressureLock = 4;
constexpr int kChannelPressureLock = 5;

constexpr int kSwitchOnBit = 7;

int switchType(int switchByte)
{
    // The type is in the low six bits and the on state in bit 7; bit 6 is ignored.
    return switchByte & 0x3F;
}

bool switchOn(int switchByte)
{
    return (switchByte >> kSwitchOnBit) & 1;
}

/** Locks a switch byte requests: none while the switch is off or for a type past 12. */
int lockMaskOf(int switchByte)
{
    const int type = switchType(switchByte);
    if (!switchOn(switchByte) || type > MidiInputFilter::LastSwitchType) return 0;
    return MidiInputFilter::kLockMask[static_cast<size_t>(type)];
}
} // namespace

MidiInputFilter::MidiInputFilter(IMidiFilterSink& sink, const int32_t* globals, const uint8_t* program,
                                 const uint8_t* combination)
    : sink_(sink), globals_(globals), program_(program), combination_(combination)
{
    // -1 marks nothing held, since 0 is a valid controller or pressure value.
    heldValues_.fill(-1);
    heldPolyPressures_.fill(-1);
}

int MidiInputFilter::globalValue(int index) const
{
    return loadGlobalValue(globals_, index);
}

int MidiInputFilter::globalChannel() const
{
    return std::clamp(globalValue(kGlobalMidiChannel), 0, 15);
}

void MidiInputFilter::setHostRate(double hostRate)
{
    // An unusable rate is stored as 0, which makes engineTime place every event at the start of
    // the block.
    hostRate_ = (std::isfinite(hostRate) && hostRate > 0.0) ? hostRate : 0.0;
}

int32_t MidiInputFilter::engineTime(int32_t hostOffset) const
{
    if (hostRate_ <= 0.0 || hostOffset <= 0) return 0;
    // Multiply before dividing so that exact ratios stay exact (441 at 44100 Hz is 480).
    const double t = static_cast<double>(hostOffset) * kEngineRate / hostRate_;
    // Limited before the cast, because converting a double beyond the int32 range is undefined.
    return static_cast<int32_t>(std::min(t, 2147483647.0));
}

int MidiInputFilter::switchByte(int sw) const
{
    // Mode 1 reads the program, any other mode the combination. A null record reads as 0, a switch
    // that is off.
    if (currentMode_ == 1)
        return program_ ? readU8(program_, sw == 0 ? switch_layout::kProgramSw1 : switch_layout::kProgramSw2)
                        : 0;
    return combination_ ? readU8(combination_,
                                 sw == 0 ? switch_layout::kCombinationSw1 : switch_layout::kCombinationSw2)
                        : 0;
}

int MidiInputFilter::octaveShift() const
{
    // The two switches add up: both set to octave up give +24, one up and one down cancel.
    int shift = 0;
    for (int sw = 0; sw < 2; ++sw)
    {
        const int b = switchByte(sw);
        if (!switchOn(b)) continue;
        if (switchType(b) == OctaveDown) shift -= 12;
        if (switchType(b) == OctaveUp) shift += 12;
    }
    return shift;
}

void MidiInputFilter::post(uint8_t status, int data1, int data2, int32_t time)
{
    sink_.postMidiMessage(status, static_cast<uint8_t>(data1 & 0x7F), static_cast<uint8_t>(data2 & 0x7F),
                          time);
}

// Transpose, curves and the enable switches act on every channel; the octave shift and
// the locks only on the global channel. The shift of a note-on is recorded per incoming
// note number and applied again to its note-off, so a note-off always reaches the note
// its note-on started even when a switch changed in between.
void MidiInputFilter::handleMidiInput(uint8_t status, uint8_t data1, uint8_t data2, int32_t hostOffset)
{
    const int32_t time = engineTime(hostOffset);
    // Data bytes without a status and system messages go through untouched; only their time is
    // converted.
    if (status < 0x80 || status >= 0xF0)
    {
        sink_.postMidiMessage(status, data1, data2, time);
        return;
    }
    const int kind = status & 0xF0;
    const bool global = (status & 0x0F) == globalChannel();
    const int d1 = data1 & 0x7F;
    const int d2 = data2 & 0x7F;
    // Settings are read again for every message, so an edit applies from the next one on.
    const int transpose = std::clamp(globalValue(kGlobalTranspose), -24, 24);
    const int velocityCurve = std::clamp(globalValue(kGlobalVelocityCurve), 1, 8);
    const int afterTouchCurve = std::clamp(globalValue(kGlobalAfterTouchCurve), 1, 8);
    const bool enableCc = globalValue(kGlobalEnableCc) != 0;
    const bool enableProgramChange = globalValue(kGlobalEnableProgramChange) != 0;
    const bool enableAfterTouch = globalValue(kGlobalEnableAfterTouch) != 0;
    const auto noteSlot = static_cast<size_t>(d1);

    switch (kind)
    {
    case 0x80:
    case 0x90:
    {
        int note = d1;
        if (global)
        {
            // A note-on with velocity 0 is a note-off in MIDI, so it takes the recorded shift
            // instead of a new one.
            if (kind == 0x90 && d2 > 0)
            {
                noteShifts_[noteSlot] = octaveShift();
                note += noteShifts_[noteSlot];
            }
            else
                note += noteShifts_[noteSlot];
        }
        note += transpose;
        // A note pushed out of range is dropped, not wrapped: key 120 an octave up would be 132.
        if (note < 0 || note > 127) return;
        // Velocity 0 skips the curve, so a curve that lifts 0 could not turn a note-off into a
        // note-on.
        const int velocity = d2 == 0 ? 0 : tables::velocityCurve(velocityCurve, d2);
        post(status, note, velocity, time);
        return;
    }
    case 0xA0:
    {
        if (!enableAfterTouch) return;
        // The curve is applied before the value is held, so a released pressure is sent as stored
        // and not curved twice.
        const int pressure = tables::afterTouchCurve(afterTouchCurve, d2);
        if (global && lockStates_[kPolyPressureLock])
        {
            heldPolyPressures_[noteSlot] = pressure;
            return;
        }
        post(status, d1, pressure, time);
        return;
    }
    case 0xB0:
    {
        // Controllers 0 and 32 are bank select and belong to program changes, so they need that
        // switch as well as the controller one.
        if ((d1 == 0 || d1 == 32) && !enableProgramChange) return;
        // 120..127 are channel mode messages such as All Notes Off, which must get through even
        // with controllers disabled.
        if (d1 < 120 && !enableCc) return;
        if (global)
            for (int i = 0; i < kLockCount; ++i)
                if (lockStates_[static_cast<size_t>(i)] && kLockController[static_cast<size_t>(i)] == d1)
                {
                    // Each new value replaces the last, so only the latest is sent when the lock
                    // ends.
                    heldValues_[static_cast<size_t>(i)] = d2;
                    return;
                }
        post(status, d1, d2, time);
        return;
    }
    case 0xC0:
        if (!enableProgramChange) return;
        post(status, d1, d2, time);
        return;
    case 0xD0:
    {
        if (!enableAfterTouch) return;
        const int pressure = tables::afterTouchCurve(afterTouchCurve, d1);
        if (global && lockStates_[kChannelPressureLock])
        {
            heldValues_[kChannelPressureLock] = pressure;
            return;
        }
        post(status, pressure, d2, time);
        return;
    }
    default: // 0xE0 pitch bend
        if (!enableCc) return;
        if (global && lockStates_[kPitchBendLock])
        {
            // Both data bytes are packed into 14 bits, 64 and 0 giving the centre 8192;
            // updateLocks splits them again.
            heldValues_[kPitchBendLock] = d2 * 128 + d1;
            return;
        }
        post(status, d1, d2, time);
        return;
    }
}

int MidiInputFilter::insertEffectField(int controller)
{
    switch (controller)
    {
    case 8:
        return 4;
    case 93:
        return 6;
    case 91:
        return 7;
    default:
        return -1;
    }
}

// A lock that begins sends nothing: the locked input keeps the value it had. Incoming
// values are only remembered while it is on, and the last one arrives when it ends.
void MidiInputFilter::updateLocks(int sw1, int sw2)
{
    // A lock requested by both switches stays on until neither asks for it.
    const int mask = lockMaskOf(sw1) | lockMaskOf(sw2);
    // Held values go out on the global channel in force now, not the one they arrived on.
    const int c = globalChannel();
    for (int i = 0; i < kLockCount; ++i)
    {
        const bool active = ((mask >> i) & 1) != 0;
        auto& state = lockStates_[static_cast<size_t>(i)];
        // Only a change of state matters, so repeating a call with the same switch bytes sends
        // nothing.
        if (active == state) continue;
        state = active;
        if (active) continue;
        auto& held = heldValues_[static_cast<size_t>(i)];
        // Polyphonic pressure is held per note and can release up to 128 messages; the other locks
        // hold one value each.
        if (i == kPolyPressureLock)
        {
            for (int note = 0; note < 128; ++note)
            {
                auto& p = heldPolyPressures_[static_cast<size_t>(note)];
                if (p < 0) continue;
                post(static_cast<uint8_t>(0xA0 | c), note, p, 0);
                p = -1;
            }
            continue;
        }
        if (held < 0) continue;
        if (i == kPitchBendLock)
            post(static_cast<uint8_t>(0xE0 | c), held & 0x7F, held >> 7, 0);
        else if (i == kChannelPressureLock)
            post(static_cast<uint8_t>(0xD0 | c), held & 0x7F, 0, 0);
        else
            post(static_cast<uint8_t>(0xB0 | c), kLockController[static_cast<size_t>(i)], held & 0x7F, 0);
        // Emptied after sending, or the next lock to end without input would send this old value
        // again.
        held = -1;
    }
}

void MidiInputFilter::updateControllerLocks(const uint8_t* programRecord)
{
    // Without a record the locks stay as they are; they are not released.
    if (programRecord == nullptr) return;
    updateLocks(readU8(programRecord, switch_layout::kProgramSw1),
                readU8(programRecord, switch_layout::kProgramSw2));
}

void MidiInputFilter::updateControllerLocksCombination(const uint8_t* combinationRecord)
{
    if (combinationRecord == nullptr) return;
    updateLocks(readU8(combinationRecord, switch_layout::kCombinationSw1),
                readU8(combinationRecord, switch_layout::kCombinationSw2));
}

void MidiInputFilter::changeAssignType(uint8_t* record, size_t sw1Byte, int sw, int type, bool combination)
{
    if (record == nullptr || sw < 0 || sw > 1) return;
    type = std::clamp(type, 0, static_cast<int>(LastSwitchType));
    // Relies on the second switch's byte directly following the first's.
    const size_t byte = sw1Byte + static_cast<size_t>(sw);
    const int old = readBits(record, byte, 0, 6);
    if (old == type) return;
    // Only the six type bits change, so the on state survives. The write must come before the lock
    // update below, which reads the bytes back from the record.
    writeBits(record, byte, 0, 6, type);
    // The old type's controller is reset so that it does not stay on once no switch drives it: 80
    // or 81 for an assignable switch, 65 for portamento.
    if (old == AssignableSwitch)
        sink_.resetController(globalChannel(), sw == 0 ? 80 : 81);
    else if (old == PortamentoSwitch)
        sink_.resetController(globalChannel(), 65);
    else if (old >= 5 && old <= LastSwitchType)
    {
        // With the new type already stored, this ends a lock that neither switch requests any more
        // and sends what it held.
        if (combination)
            updateControllerLocksCombination(record);
        else
            updateControllerLocks(record);
    }
}

void MidiInputFilter::setSwitchAssignType(uint8_t* programRecord, int sw, int type)
{
    changeAssignType(programRecord, switch_layout::kProgramSw1, sw, type, false);
}

void MidiInputFilter::setSwitchAssignTypeCombination(uint8_t* combinationRecord, int sw, int type)
{
    changeAssignType(combinationRecord, switch_layout::kCombinationSw1, sw, type, true);
}

} // namespace zorv::vortan
