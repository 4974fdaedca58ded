#pragma once

// MultiEffect: one effect slot. It builds, once, one effect object of every one of the
// 103 types and afterwards only switches between them, so choosing a type never
// creates or destroys an object while audio runs. The 103 objects share the slot's
// delay memory; only the active one processes.
//
// Every change from outside (choose a type, set a parameter, reset, reset the
// modulation, set the tempo) becomes a timed command, pushed from any thread into the
// slot's lock-free hand-over queue. The audio thread moves the new commands into its
// command list, sorted by offset, at the start of each block: each command whose offset
// lies inside the block runs at its
// own sample offset, in offset order (commands with equal offsets in the order they
// were appended); a command whose offset lies beyond the block stays for the next
// block with its offset reduced by the block length, so it still runs at its own
// sample. Queue and list have fixed capacities reserved at construction; nothing on the
// audio path allocates, sorts with allocation, locks or waits.

#include "effects/framework/AudioThreadMemory.h"
#include "effects/framework/DomainObject.h"
#include "effects/framework/EffectFactory.h"
#include "effects/framework/FxDsp.h"
#include "engine/params/BoundedQueue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorv::vortan::effect
{

enum class EffectCommandKind : int32_t
{
    SelectType = 0,
    SetParam = 1,
    Reset = 2,
    ResetModulation = 3,
    SetTempo = 4,
};

/** One pending change of a slot. `index` holds the type number (SelectType), the DSP
    index (SetParam) or the tempo's float bits (SetTempo); unused fields are 0. */
struct EffectCommand
{
    uint64_t sampleOffset = 0;
    int32_t kind = 0;
    uint32_t index = 0;
    float value = 0.0f;
    int32_t targetType = 0;
};

class MultiEffect : public corx::core::IDomainObject
{
public:
    static constexpr uint64_t kTypeCount = 103;
    /** A type argument of 104 stands for the type last chosen with setEffectType. */
    static constexpr uint64_t kCurrentType = 104;
    /** Pending commands a slot holds at most: a program's or combination's whole effect
        block is some thirty, a block of dense modulation some hundreds. */
    static constexpr std::size_t kCommandCapacity = 1024;

    using EffectMaker = std::function<std::shared_ptr<CFxDsp>(const EffectFactoryContext&, uint64_t)>;

    /** wetOnly: false for an insert slot, true for a master slot. The effects come from
        createEffectWithDefaults, or from `maker` when one is given (tests). The reverbs
        process through `reverbBuffers` when given (see EffectFactoryContext), which must
        outlive the slot. */
    explicit MultiEffect(bool wetOnly, const EffectMaker& maker = {},
                         ReverbBlockBuffers* reverbBuffers = nullptr);
    ~MultiEffect() override;

    MultiEffect(const MultiEffect&) = delete;
    MultiEffect& operator=(const MultiEffect&) = delete;

    std::string getName() const override;
    void setName(const std::string& name) override;

    // Producers, callable from any thread.
    void setEffectType(uint64_t sampleOffset, uint64_t type);
    void setParam(uint64_t dspIndex, float value, uint64_t type, uint64_t sampleOffset);
    /** value in engine units, clamped to the catalogue range of (type, dspIndex) and
        normalised by it. */
    void setParamFromInt(uint64_t dspIndex, int32_t value, uint64_t type, uint64_t sampleOffset);
    void queueReset(uint64_t sampleOffset);
    void queueResetModulation(uint64_t sampleOffset);
    void setTempo(uint64_t sampleOffset, float bpm);

    /** While no block renders (the message thread at a host's stop or start): the slot
        returns to the state of a new one. Every effect object is built again as the
        constructor built it, the delay memory is cleared, the pending commands are
        dropped and the type and tempo are the first ones again, so that nothing the
        effects kept (delay lines, filter states, modulation phases, followers, random
        generators) survives. Allocates; never call it from the audio thread. */
    void restoreFreshState();

    /** Audio thread: resetController on all 103 effects at once, in type order. */
    void resetController(uint8_t controllerNumber);

    /** Audio thread: runs the due commands, then the active effect processes
        sampleCount frames (at most 2048) from in to out. With null buffers only the
        commands run (a slot that is switched off). */
    void process(const float* const* in, float* const* out, uint32_t sampleCount,
                 uint64_t earliestOffset = 0);

    uint64_t getRequestedType() const { return requestedType.load(std::memory_order_relaxed); }
    /** Audio thread (or a quiet slot). */
    uint64_t getActiveType() const { return activeType; }
    float getTempo() const { return tempo; }
    bool isWetOnly() const { return wetOnly; }
    /** The effect object of a type; nullptr past 102. */
    CFxDsp* getEffect(uint64_t type) const { return type < kTypeCount ? effects[type].get() : nullptr; }
    CFxDsp& getActiveEffect() const { return *effects[activeType]; }
    std::size_t pendingCommandCount() const;
    /** Commands refused because the list was full. */
    uint64_t droppedCommandCount() const { return dropped.load(std::memory_order_relaxed); }
    float* getDelayMemory() { return delayMemory.data(); }

private:
    void append(const EffectCommand& command);
    /** Audio thread: moves the pushed commands into the sorted list while it has room. */
    void takeIncoming();
    void execute(const EffectCommand& command, std::size_t offset);
    uint64_t resolveType(uint64_t type) const;
    /** Builds the effect object of a type as the constructor does and puts it in place. */
    void buildEffect(uint64_t type);

    float sampleRate = 48000.0f;
    float tempo = 120.0f;
    std::atomic<uint64_t> requestedType{0};
    uint64_t activeType = 0;
    const bool wetOnly;
    const EffectMaker maker;
    ReverbBlockBuffers* const reverbBuffers;
    // Zero pages from the system: only the part the chosen effects use becomes resident;
    // it outlives the effects that point into it.
    AudioThreadArray<float> delayMemory{kSlotDelayMemorySize};
    std::vector<std::shared_ptr<CFxDsp>> effects;
    BoundedQueue<EffectCommand, kCommandCapacity> incoming;
    // audio thread: sorted by offset, stable; fixed capacity
    std::vector<EffectCommand, AudioThreadAllocator<EffectCommand>> commands;
    std::atomic<std::size_t> commandCount{0};
    std::vector<EffectCommand, AudioThreadAllocator<EffectCommand>> dueCommands; // audio thread only
    std::atomic<uint64_t> dropped{0};
    corx::core::DomainObjectController controller;
};

/** "fx" and the type with three digits: fx000 .. fx102. */
std::string effectChildName(uint64_t type);

} // namespace zorv::vortan::effect
