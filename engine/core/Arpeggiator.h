#pragma once

// The two arpeggiators (A and B) and their controller. The voice engine owns one
// ArpeggiatorController, clocks it at 192 ticks per quarter note, feeds it keys through
// the two hooks and receives the step notes back through IArpeggiatorHost. Nothing here
// allocates or throws: every table is a fixed array and record bytes used as indexes are
// held to their ranges.

#include "effects/framework/AudioThreadMemory.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zorv::vortan
{

/** What an arpeggiator needs from the voice engine. */
class IArpeggiatorHost
{
public:
    virtual ~IArpeggiatorHost() = default;

    /** A step note starts for one timbre (velocity 1..127, key 0..127). */
    virtual void timbreNoteOn(int timbre, int channel, int key, int velocity) = 0;
    /** A step note ends for one timbre (note-offs carry release velocity 64 by convention). */
    virtual void timbreNoteOff(int timbre, int channel, int key) = 0;
    /** Called when an arpeggiator restarts its pattern: the beat indicator starts a new beat. */
    virtual void resetBeatPhase() = 0;
};

/** Byte positions of the arpeggiator settings inside the records. */
namespace arpeggiator_layout
{
inline constexpr size_t kGateControlByte = 190;     // signed, program edit block and combination record
inline constexpr size_t kVelocityControlByte = 191; // signed, same
inline constexpr size_t kSwitchByte = 193;   // program: whole byte; combination: bit 0 (bits 1, 2 Run A, B)
inline constexpr size_t kProgramBlock = 194; // the program's 10-byte block
inline constexpr size_t kCombinationBlockA = 194;
inline constexpr size_t kCombinationBlockB = 204;
inline constexpr size_t kProgramPatternRecord = 4650; // ArpeggioPatternRecord inside the program edit block
inline constexpr size_t kBlockSize = 10;

// Inside the 10-byte block.
inline constexpr size_t kPatternLow = 0;
inline constexpr size_t kOctaveResolution = 1; // bits 0..1 octave - 1, 2..4 resolution, 5 pattern bit 8
inline constexpr size_t kGate = 2;
inline constexpr size_t kVelocity = 3;
inline constexpr size_t kSwing = 4;
inline constexpr size_t kFlags = 5; // bit 0 sort, 1 latch, 2 key sync, 3 keyboard
inline constexpr size_t kTopKey = 6;
inline constexpr size_t kBottomKey = 7;
inline constexpr size_t kTopVelocity = 8;
inline constexpr size_t kBottomVelocity = 9;

// Timbre record (28 bytes from combination byte 224): byte 19 bits 4..5 "Arpeggiator Assign".
inline constexpr size_t kTimbreAssignByte = 19;
} // namespace arpeggiator_layout

class ArpeggiatorController;

/** One arpeggiator: the held keys, the note list, the sounding step notes and the
    pattern state. Driven by its controller. */
class Arpeggiator
{
public:
    static constexpr int kNoteCapacity = 128;
    static constexpr int kSoundingCapacity = 20;
    static constexpr int kToneCapacity = 13;
    static constexpr int kPresetPatternCount = 5; // P000:UP .. P004:RANDOM
    static constexpr uint8_t kNeverHeld = 0xFF;
    static constexpr uint8_t kReleasedBit = 0x80;

    enum Pattern
    {
        Up = 0,
        Down = 1,
        Alt1 = 2,
        Alt2 = 3,
        Random = 4,
    };

    Arpeggiator(ArpeggiatorController& controller, int index);

    /** Attaches the 10-byte parameter block; null detaches block and pattern and stops clocking. */
    void setBlock(const uint8_t* block);
    /** The 320-byte user pattern played for pattern numbers from 5 on (null: none). */
    void setPattern(const uint8_t* pattern) { pattern_ = pattern; }
    void setClocked(bool clocked) { clocked_ = clocked; }
    void setInUse(bool inUse) { inUse_ = inUse; }

    /** New step length from "Resolution" r (0..5; held to that range): the position is
        re-aligned to the new grid and the next step follows on it. */
    void setResolution(int resolution);
    /** Empties the note list, held keys and sounding list (the sounding notes are not sent
        note-offs: callers release first), resets the octave state and reseeds the random
        generator from the last tick. */
    void clearNotes();
    /** Sends note-offs for everything sounding. */
    void releaseAll();
    /** Starts the pattern again at the next tick and resets the engine's beat phase. */
    void restart(bool releaseSounding);
    /** Removes released (latched) keys from the note list; when nothing is left the
        arpeggiator stops: sounding notes end and the next key restarts the pattern. */
    void dropReleasedKeys();
    /** Stops completely: all keys dropped, sounding notes end, next key restarts. */
    void stop();
    /** Refreshes the latch permission; without latch and with no key held, stops. */
    void updateLatch(bool permission);

    /** Key press: true = the key also plays directly. Velocity 0 is a release. */
    bool noteOn(int note, int velocity);
    /** Key release: true = the note-off passes on to the timbres. */
    bool noteOff(int note);

    /** Step logic for tick count a (see ArpeggiatorController::tick). */
    void step(int32_t tickCount);

    // State, for the controller, the display and the tests.
    const uint8_t* block() const { return block_; }
    bool isClocked() const { return clocked_; }
    bool isInUse() const { return inUse_; }
    int noteCount() const { return noteCount_; }
    int noteAt(int i) const { return (i >= 0 && i < noteCount_) ? noteList_[static_cast<size_t>(i)] : -1; }
    int heldCount() const { return heldCount_; }
    const std::array<uint8_t, 128>& heldKeys() const { return heldKeys_; }
    int soundingCount() const { return soundingCount_; }
    /** Readable from any thread: the editor shows it while the audio thread advances it. */
    int stepCounter() const { return stepCounter_.load(std::memory_order_relaxed); }
    int stepLength() const { return stepLength_; }
    int octave() const { return octave_; }
    bool restartPending() const { return restartPending_; }

private:
    friend class ArpeggiatorController;

    struct Sounding
    {
        int32_t offTime = 0; // while `flam` is set: the time the note starts
        uint8_t note = 0xFF; // 0xFF = free entry
        uint8_t velocity = 0;
        int8_t parallelOctaves = 0;
        uint8_t flam = 0;     // the note waits for its delayed start
        int32_t duration = 0; // gate length applied when a delayed start happens
    };
    struct Tone
    {
        int16_t tone = -1;        // -1 = end of the table
        uint8_t fixedNote = 0xFF; // "Tone Note No." index in fixed-note mode
        uint8_t bit = 0;          // the tone-mask bit the tone came from
    };

    // Block fields, each held to its range.
    int patternNumber() const;
    int octaveRange() const; // "Octave" - 1: 0..3
    int resolution() const;
    int gate() const;     // 0..101
    int velocity() const; // 1..129
    int swing() const;    // -100..100
    bool flag(int bit) const;
    int topKey() const;
    int bottomKey() const;
    int topVelocity() const;
    int bottomVelocity() const;
    bool inZones(int note, int velocity) const;
    bool inKeyZone(int note) const;
    bool latchApplies() const;
    bool playing() const; // in use and the switch is on

    // Pattern record fields, each held to its range.
    bool userPattern() const { return patternNumber() >= kPresetPatternCount; }
    int patternLength() const; // 1..48
    bool toneMode() const;
    bool allTones() const;
    int octaveMotion() const;
    int arpeggioType() const;
    int toneNote(int k) const;

    int32_t stepTime(int n) const;
    int32_t gateEnd(int32_t start, int32_t end, int g) const;
    int adjustVelocity(int v) const;
    int keyVelocity(int listIndex) const;
    void runStep(int32_t t);
    void runPresetStep(int32_t t);
    void runUserStep(int32_t t);
    void rebase(int32_t by);
    void moveOctave();
    void buildToneTable(const uint8_t* stepRecord);
    void play(int note, int velocity, int32_t start, int32_t offTime, int parallel);
    void releaseBefore(int32_t time);
    void startDelayed(int32_t time);
    void sendOn(int note, int velocity, int parallel);
    void sendOff(int note, int parallel);
    void removeFromList(int note);
    void insertIntoList(int note);
    void releaseSlot(Sounding& s);

    ArpeggiatorController& controller_;
    int32_t index_;
    bool clocked_ = false;
    bool inUse_ = false;
    std::atomic<int32_t> stepCounter_{0};
    int32_t stepStarted_ = 0;
    bool restartPending_ = true;
    uint8_t lastToneVelocity_ = 64;
    uint8_t firstToneNote_ = 0xFF;
    int32_t lastTick_ = 0;
    int32_t position_ = 0;
    int32_t nextStepTime_ = 0;
    int32_t stepIndex_ = 0;
    int32_t octaveDirection_ = 0;
    int32_t octave_ = 0;
    int32_t stepLength_ = 0;
    int32_t lastTickIncrement_ = 0;
    std::array<uint8_t, 128> heldKeys_{};
    int32_t heldCount_ = 0;
    std::array<uint8_t, 128> passThrough_{};
    std::array<uint8_t, kNoteCapacity> noteList_{};
    int32_t noteCount_ = 0;
    std::array<Sounding, kSoundingCapacity> sounding_{};
    int32_t soundingCount_ = 0;
    int32_t currentTone_ = -1;
    int32_t toneCount_ = 0;
    std::array<Tone, kToneCapacity> tones_{};
    const uint8_t* block_ = nullptr;
    const uint8_t* pattern_ = nullptr;
    bool latchPermission_ = false;
};

/** The arpeggiators A and B, their clock counters, the shared random generator and the
    routing of step notes to the timbres. */
class ArpeggiatorController : public AudioThreadObject
{
public:
    static constexpr int kTicksPerQuarter = 192;
    static constexpr std::array<int16_t, 6> kStepLengths = {32, 48, 64, 96, 128, 192};

    /** `globals` are the 347 global values indexed by global parameter index. */
    ArpeggiatorController(IArpeggiatorHost& host, uint8_t* programBlock, uint8_t* combination,
                          const int32_t* globals);

    ArpeggiatorController(const ArpeggiatorController&) = delete;
    ArpeggiatorController& operator=(const ArpeggiatorController&) = delete;

    /** Program mode: A plays the program's block and pattern, B is idle. */
    void enterProgramMode();
    /** Combination mode: A and B play the combination's blocks and patterns A and B. */
    void enterCombinationMode(const uint8_t* patternA, const uint8_t* patternB);

    /** One clock tick: both tick counts advance, then A and B (when clocked) run their steps. */
    void tick();
    /** Whether a tick may play or release a note: otherwise it only counts. */
    bool tickMayPlay() const { return (a_.isClocked() && a_.playing()) || (b_.isClocked() && b_.playing()); }
    /** Tick counts of A and B back to 0. */
    void resetClock();
    /** For each arpeggiator with a block: run and in use: pattern restarts (clearing the
        keys when `restart`), waiting for the first key; otherwise it stops and forgets its keys. */
    void setRunning(bool run, bool restart = true);

    /** Key input of arpeggiator 0 (A) or 1 (B): true = play the key directly as well. */
    bool noteOnHook(int arpeggiator, int note, int velocity);
    /** Key release: true = pass the note-off on. */
    bool noteOffHook(int arpeggiator, int note, int velocity = 64);

    /** Run A / Run B switched: on false that arpeggiator stops and drops its keys. */
    void stopA(bool run);
    void stopB(bool run);
    /** Both arpeggiators drop the keys no longer held (all notes off). */
    void dropReleasedKeys();
    /** Arpeggiator 0 (A) or 1 (B) drops the keys no longer held. */
    void dropReleasedKeys(int arpeggiator);

    /** "Arpeggiator Gate Control" / "Arpeggiator Velocity Control" of the active record
        (combination record in combination mode, else the program edit block). */
    int gateControl() const;
    int velocityControl() const;
    void setGateControl(int8_t value);
    void setVelocityControl(int8_t value);

    /** Applies the "Resolution" of the arpeggiator's block (0 A, 1 B). */
    void updateResolution(int arpeggiator);
    /** Refreshes the latch permission from "Enable Arpeggiator Latch". */
    void updateLatch(int arpeggiator);

    Arpeggiator& arpeggiator(int i) { return i == 1 ? b_ : a_; }
    const Arpeggiator& arpeggiator(int i) const { return i == 1 ? b_ : a_; }
    bool isCombinationMode() const { return combinationMode_; }
    int activeArpeggiator() const { return active_; }
    int32_t tickCount(int i) const { return tickCounts_[i == 1 ? 1 : 0]; }

private:
    friend class Arpeggiator;

    /** The arpeggiator switch of the current mode. */
    bool switchOn() const;
    int globalValue(int index) const;
    int globalChannel() const;
    int nextRandom();
    void reseedRandom(int32_t seed);
    void setTickCount(int arpeggiator, int32_t count) { tickCounts_[arpeggiator == 1 ? 1 : 0] = count; }
    void noteListFilled(int arpeggiator);
    /** Sends a step note of arpeggiator `arp` to its timbres (velocity 0 = note-off). */
    void output(int arp, int note, int velocity, bool toneMode);
    uint8_t* activeRecord() const;

    std::array<int16_t, 6> stepLengths_ = kStepLengths;
    std::array<int32_t, 2> tickCounts_{};
    uint16_t random_ = 1;
    int32_t active_ = 0;
    Arpeggiator a_;
    Arpeggiator b_;
    IArpeggiatorHost& host_;
    uint8_t* program_;
    uint8_t* combination_;
    const int32_t* globals_;
    bool combinationMode_ = false;
};

} // namespace zorv::vortan
