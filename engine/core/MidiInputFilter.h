#pragma once

// The MIDI input filter of the engine root: global channel, octave switches, transpose,
// velocity and after-touch curves, the three enable switches, and the controller locks
// of the two assignable switches. It holds the filter state and hands what survives to
// an IMidiFilterSink. Audio path: no allocation, no exceptions; bad bytes are masked or
// clamped, never trusted as indexes.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorv::vortan
{

/** Where the filter sends its results (the engine root). */
class IMidiFilterSink
{
public:
    virtual ~IMidiFilterSink() = default;

    /** Queues one message for the voice engine and the effect modulation at an engine
        sample time (48000 Hz frames from the start of the block). */
    virtual void postMidiMessage(uint8_t status, uint8_t data1, uint8_t data2, int32_t engineTime) = 0;
    /** Puts one controller of a channel back to its default in the voice engine and in
        the effect system (the switch that sent it was reassigned). */
    virtual void resetController(int channel, int controller) = 0;
};

/** Byte positions of the assignable switches: bits 0..5 assign type, 6 toggle, 7 on. */
namespace switch_layout
{
inline constexpr size_t kProgramSw1 = 210;
inline constexpr size_t kProgramSw2 = 211;
inline constexpr size_t kCombinationSw1 = 218;
inline constexpr size_t kCombinationSw2 = 219;
} // namespace switch_layout

class MidiInputFilter
{
public:
    static constexpr int kLockCount = 6;
    /** Lock indexes: 0 pitch bend, 1 CC1, 2 CC2, 3 CC16, 4 poly pressure, 5 channel pressure. */
    static constexpr std::array<int, kLockCount> kLockController = {-1, 1, 2, 16, -1, -1};
    /** Locks requested by each switch assign type 0..12 (bit i = lock i). */
    static constexpr std::array<uint8_t, 13> kLockMask = {0, 0, 0, 0, 0, 1, 2, 4, 8, 9, 10, 12, 48};

    enum SwitchType
    {
        SwitchOff = 0,
        AssignableSwitch = 1,
        PortamentoSwitch = 2,
        OctaveDown = 3,
        OctaveUp = 4,
        LastSwitchType = 12,
    };

    /** `globals` are the 347 global values indexed by global parameter index; the two
        records are the program edit block and the combination record of the edit area. */
    MidiInputFilter(IMidiFilterSink& sink, const int32_t* globals, const uint8_t* program,
                    const uint8_t* combination);

    /** 0 combination mode, 1 program mode: selects whose switch bytes shift notes. */
    void setCurrentMode(int mode) { currentMode_ = mode == 0 ? 0 : 1; }
    int currentMode() const { return currentMode_; }

    /** Host sample rate; 0 (or anything not a positive number) posts every message at time 0. */
    void setHostRate(double hostRate);
    /** Engine time of a host offset: offset x 48000 / host rate, truncated toward zero. */
    int32_t engineTime(int32_t hostOffset) const;

    /** Filters one channel message from the host and posts what survives (see the .cpp). */
    void handleMidiInput(uint8_t status, uint8_t data1, uint8_t data2, int32_t hostOffset);

    /** Lock states follow the switch bytes of a program record; a lock that ends posts
        its held value at time 0 on the global channel. */
    void updateControllerLocks(const uint8_t* programRecord);
    void updateControllerLocksCombination(const uint8_t* combinationRecord);

    /** Stores a new assign type (0..12) for switch 0 (SW1) or 1 (SW2), keeping the toggle
        and on bits, and releases what the old assignment held. */
    void setSwitchAssignType(uint8_t* programRecord, int sw, int type);
    void setSwitchAssignTypeCombination(uint8_t* combinationRecord, int sw, int type);

    /** The insert-effect field a controller moves on the listening insert slots: 4 Pan
        (CC8), 6 Send 1 (CC93), 7 Send 2 (CC91); -1 for any other controller. */
    static int insertEffectField(int controller);
    /** Program or combination parameter index of field `field` of insert slot 0..4. */
    static int insertEffectParameterIndex(int slot, int field) { return 16 + 8 * slot + field; }

    // Filter state.
    int noteShift(int note) const { return noteShifts_[static_cast<size_t>(note & 127)]; }
    bool lockState(int lock) const
    {
        return lock >= 0 && lock < kLockCount && lockStates_[static_cast<size_t>(lock)];
    }
    int heldValue(int lock) const
    {
        return (lock >= 0 && lock < kLockCount) ? heldValues_[static_cast<size_t>(lock)] : -1;
    }
    int heldPolyPressure(int note) const { return heldPolyPressures_[static_cast<size_t>(note & 127)]; }

private:
    int globalValue(int index) const;
    int globalChannel() const;
    int switchByte(int sw) const;
    int octaveShift() const;
    void updateLocks(int sw1, int sw2);
    void changeAssignType(uint8_t* record, size_t sw1Byte, int sw, int type, bool combination);
    void post(uint8_t status, int data1, int data2, int32_t time);

    IMidiFilterSink& sink_;
    const int32_t* globals_;
    const uint8_t* program_;
    const uint8_t* combination_;
    int currentMode_ = 1;
    double hostRate_ = 0.0;

    std::array<int32_t, 128> noteShifts_{};
    std::array<bool, kLockCount> lockStates_{};
    std::array<int32_t, kLockCount> heldValues_{};
    std::array<int32_t, 128> heldPolyPressures_{};
};

} // namespace zorv::vortan
