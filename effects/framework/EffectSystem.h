#pragma once

// The effect section of one engine: five insert slots (IFX 1..5, slots 0..4), two master
// slots (MFX 1 and 2, slots 5 and 6) and the master equaliser (slot 7), wired by 62
// routing parameters. The engine hands it every change of an effect setting, tells it
// the mode, feeds it the MIDI it plays and calls render once per block.
//
// - Effect types and effect parameters reach the slots as timed commands (MultiEffect).
// - Routing settings that the mix reads (On/Off, Chain, Pan, Bus Select, sends, MFX
//   returns and chain, control channels of slots 5..7) wait as pending routing events
//   until the next render applies them; the master equaliser's settings apply at once.
// - A program's or combination's effect block (record bytes 16..189) is applied as a
//   whole by applyCurrentSettings: each slot selects its stored type, resets it and
//   receives its stored parameters at offset 0 of the next block.
// - An insert slot that follows a double-size type (090..102) plays the empty slot
//   record (type 000, off, Chain on, Pan centre) without its stored settings being
//   overwritten; it gets its own settings back when the slot before it changes to a
//   single-size type.
//
// Threading: everything runs on the audio thread (or while no block renders) except
// setRequestedMode and the getters, which the message thread may call; the values those
// getters read are atomic. Nothing here allocates, blocks or throws once built.

#include "effects/framework/CMasterEQDsp.h"
#include "effects/framework/MultiEffect.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zorv::vortan::effect
{

/** One routing parameter: its name and its range. */
struct EffectRoutingParam
{
    const char* name;
    int32_t minimum;
    int32_t maximum;
};

inline constexpr int kEffectRoutingParamCount = 62;
extern const EffectRoutingParam kEffectRoutingParams[kEffectRoutingParamCount];

/** The slots (0..7) a MIDI message modulates, in order; fixed capacity. */
class SlotList
{
public:
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    int operator[](std::size_t i) const { return slots[i]; }
    const uint8_t* begin() const { return slots.data(); }
    const uint8_t* end() const { return slots.data() + count; }
    void push_back(int slot)
    {
        if (count < slots.size()) slots[count++] = static_cast<uint8_t>(slot);
    }

private:
    std::array<uint8_t, 8> slots{};
    std::size_t count = 0;
};

/** A routing change waiting for the render. */
struct RoutingEvent
{
    uint64_t time = 0;
    int32_t index = 0;
    int32_t value = 0;
};

/** The engine's pan curve: argument 0..255 to 0..0x7FFF. */
using PanCurve = int (*)(int);

/** A linear pan curve: the odd arguments 1..127 rise from 0 to 0x7FFE. */
int linearPanCurve(int argument);

class EffectSystem
{
public:
    static constexpr int kInsertSlots = 5;
    static constexpr int kMasterSlots = 2;
    static constexpr int kSlotCount = kInsertSlots + kMasterSlots;
    static constexpr int kMasterEqSlot = 7;
    static constexpr int kColumns = 25;
    static constexpr int kRoutingParams = kEffectRoutingParamCount;
    static constexpr int kInputCount = 16;
    static constexpr int kMaxFrames = 2048;

    // Record layout of the effect block.
    static constexpr std::size_t kInsertRecordOffset = 16;
    static constexpr std::size_t kInsertRecordSize = 24;
    static constexpr std::size_t kMasterRecordOffset = 136;
    static constexpr std::size_t kMasterRecordSize = 20;
    static constexpr std::size_t kTimbreBusOffset = 240;
    static constexpr std::size_t kTimbreStride = 28;

    EffectSystem();
    /** The slots' effects come from `maker` (tests). */
    explicit EffectSystem(const MultiEffect::EffectMaker& maker);
    ~EffectSystem();

    EffectSystem(const EffectSystem&) = delete;
    EffectSystem& operator=(const EffectSystem&) = delete;

    /** The engine's combination edit record and program edit block (effect block at
        bytes 16..189 of each). */
    void setParameterAreas(uint8_t* combinationRecord, uint8_t* programBlock);
    /** The engine's pan curve for the insert balance; the linear curve until set. */
    void setPanCurve(PanCurve curve);

    /** Any thread: 0 combination, 1 program; other values are ignored. */
    void setRequestedMode(uint8_t mode);
    void applyMode();
    void applyCurrentSettings();
    int getCurrentMode() const { return currentMode.load(std::memory_order_relaxed); }

    void setRoutingParam(int index, int value, int sampleTime);
    int getRoutingParam(int index) const;
    void setSlotParam(int slot, int column, int value, int sampleTime);
    int getSlotParamValue(int mode, int slot, int column) const;
    /** 0..4 the insert types, 5 MFX 1, 6 and above MFX 2. */
    int getSlotEffectType(int slot) const;
    SlotList getSlotsForChannel(int channel, int timbre) const;

    /** inputs: insert 1 L/R .. insert 5 L/R, master send 1 L/R, master send 2 L/R, dry
        main L/R; output: the chunk's stereo pair, written. Null inputs are silence. */
    void render(float* const* inputs, float* const* output, int frames, int sampleTime);
    /** True when the last render wrote exact silence. */
    bool isOutputSilent() const { return outputSilent; }

    void setTempo(float bpm, int sampleTime);
    float getTempo() const { return tempo; }
    void handleMidi(uint8_t status, uint8_t data1, uint8_t data2, int sampleTime, int timbre);
    void resetAllControllers(int sampleTime) { handleMidi(0xB0, 121, 0, sampleTime, 0); }
    void resetController(int channel, int controller);
    void resetAll(int sampleTime);
    void setGlobalChannel(int channel);
    int getGlobalChannel() const { return globalChannel.load(std::memory_order_relaxed); }
    void setInsertEffectsEnabled(bool on) { insertEnabled = on; }
    void setMasterEffectEnabled(int index, bool on);

    // Access for the engine's displays and for tests.
    MultiEffect& getSlot(int slot) const;
    CMasterEQDsp& getMasterEq() const { return *masterEq; }
    uint64_t getSampleClock() const { return sampleClock; }
    /** True while the insert slot plays the empty record behind a double-size type. */
    bool isInsertSlotCovered(int slot) const;

private:
    struct Work;

    const uint8_t* currentRecord() const;
    uint8_t* currentRecordForWrite() const;
    uint8_t* recordOfMode(int mode) const;
    const uint8_t* insertRecord(const uint8_t* record, int slot) const;
    void applyInsertSlot(int slot, std::size_t sampleOffset);
    void applyInsertSlotsFrom(int slot, std::size_t sampleOffset);
    void applyRouting(int index, int value, std::size_t sampleOffset);
    void applySlotEffect(int slot, int type, const uint8_t* packed, std::size_t sampleOffset);
    void loadSlotParams(int mode, int slot, int type, const uint8_t* packed);
    void applyRoutingEvent(int index, int value);
    bool slotListensToChannel(int slot, int channel) const;
    int insertControlChannel(int slot) const;
    bool insertChainBit(int slot) const;
    void writeSource(const SlotList& slots, int source, int alternative, float x, std::size_t t);
    void gateSteps(int channel, int timbre, bool on, std::size_t t);
    void mix(float* const* inputs, float* const* output, int frames);
    /** With silent inputs: true when every slot, the returns and the equaliser would give
        exact silence and keep their state, so the block need not run them. */
    bool restsOnSilence() const;
    bool slotPassesSilence(const MultiEffect& slot, bool processes) const;
    void restOnSilence(float* const* output, int frames);
    void applyBalance(const float* inL, const float* inR, float* outL, float* outR, int frames, int p) const;

    using AtomicInt = std::atomic<int32_t>;

    uint8_t* combinationRecord = nullptr;
    uint8_t* programRecord = nullptr;
    std::atomic<uint8_t> requestedMode{0};
    std::atomic<uint8_t> currentMode{0};
    uint64_t sampleClock = 0;
    float sampleRate = 48000.0f;
    // The block buffers every reverb of every slot processes through, one slot at a time.
    AudioThreadUnique<ReverbBlockBuffers> reverbBuffers;
    std::array<std::shared_ptr<MultiEffect>, kInsertSlots> insertSlots;
    std::array<std::shared_ptr<MultiEffect>, kMasterSlots> masterSlots;
    std::shared_ptr<CMasterEQDsp> masterEq;
    AtomicInt slotValues[2][kSlotCount][kColumns];
    AtomicInt controlChannel[3];
    AtomicInt ifxType[kInsertSlots];
    AtomicInt ifxOn[kInsertSlots];
    AtomicInt ifxChain[kInsertSlots];
    AtomicInt ifxPan[kInsertSlots];
    AtomicInt ifxBus[kInsertSlots];
    AtomicInt ifxSend1[kInsertSlots];
    AtomicInt ifxSend2[kInsertSlots];
    AtomicInt mfxType[kMasterSlots];
    AtomicInt mfxOn[kMasterSlots];
    AtomicInt mfxReturn[kMasterSlots];
    AtomicInt chainSignal{0};
    AtomicInt chainDirection{0};
    AtomicInt chainOn{0};
    AtomicInt chainLevel{0};
    std::atomic<bool> covered[kInsertSlots];
    // Pending routing changes: the latest change of each index, applied at the render.
    std::array<RoutingEvent, kRoutingParams> pendingRouting{};
    std::array<bool, kRoutingParams> pendingSet{};
    std::unique_ptr<Work> work;
    std::array<uint8_t, kInsertRecordSize> emptySlotRecord{};
    std::atomic<int32_t> globalChannel{0};
    int32_t noteCount[8] = {};
    int32_t damperValue[16] = {};
    bool insertEnabled = true;
    bool outputSilent = false;
    bool masterEnabled[kMasterSlots] = {true, true};
    float tempo = 120.0f;
    PanCurve panCurve = &linearPanCurve;
    std::array<std::array<uint16_t, 2>, 128> balanceTable{};
};

} // namespace zorv::vortan::effect
