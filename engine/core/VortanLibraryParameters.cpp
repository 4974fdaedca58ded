// The engine root's parameter operations: cached reads and queued writes of the program and
// combination spaces, the writers' side effects on the voice engine and the effect system,
// the global values, the realtime knobs and switches and the registry lookups of the host.
#include "engine/core/VortanLibrary.h"

#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectSystem.h"
#include "engine/params/CombinationIndexes.h"
#include "engine/params/CombinationRecord.h"
#include "engine/params/EffectColumns.h"
#include "engine/params/ProgramIndexes.h"
#include "engine/params/ProgramRecord.h"

#include <algorithm>
#include <atomic>

namespace zorv::vortan
{

namespace ci = combination_index;
namespace gi = global_index;
namespace pi = program_index;

namespace
{

// Moves parameter values between callers, two caches, a command queue and the edit buffers. A
// cached write is clamped, queued and then stored in the cache, so readers see it before
// drainCommands applies it to the edit buffers. Direct indexes skip the caches and are written at
// once, unless the audio thread has to queue them. Applying a write runs a record writer, which
// calls back through a hooks object into the voice engine, the effect system and the caches. A
// refill reads the edit buffers and lays the queued writes on top, so queuing must come before
// storing.
constexpr uint8_t kCombinationMode = 0;
// These mode numbers also travel in the space byte of a Reload command; queueReload and
// sendSwitchStates reject anything above 1.
constexpr uint8_t kProgramMode = 1;

/** Program indexes read and written in the edit block at once: the drum kit and the pattern. */
constexpr bool isProgramDirect(uint64_t index)
{
    return index >= pi::kDrumKitFirst && index <= pi::kPatternLast;
}

/** Combination indexes written at once: the timbre drum kits and the two patterns. */
bool isCombinationDirectWrite(uint64_t index)
{
    return timbreOfDrumKitIndex(index) >= 0 || (index >= ci::kPatternAFirst && index <= ci::kPatternLast);
}

/** Combination indexes read from the edit area (or the play states) rather than the cache. */
bool isCombinationDirectRead(uint64_t index)
{
    // Solo and mute are direct for reading but not for writing: a set goes through the queue,
    // while a read looks for a queued write and then at the current state. Soloing one timbre
    // changes the state reported for others, which separately cached entries would not follow.
    return isCombinationDirectWrite(index) || (index >= ci::kSoloFirst && index <= ci::kMuteLast);
}

size_t spaceSize(ParameterSpace space)
{
    switch (space)
    {
    case ParameterSpace::Combination:
        return kCombinationParamCount;
    case ParameterSpace::Program:
        return kProgramParamCount;
    case ParameterSpace::Global:
        return kGlobalParamCount;
    }
    // An unknown space has size 0, so a range check against it rejects every index.
    return 0;
}

/** The slot and column of an effect-column index, or false. */
bool effectColumnOf(uint64_t index, ParameterSpace space, int& slot, int& column)
{
    uint64_t first = 0;
    if (space == ParameterSpace::Program)
        first = pi::kEffectSpecificFirst;
    else if (space == ParameterSpace::Combination)
        first = ci::kEffectSpecificFirst;
    else
        return false;
    // The block holds seven slots of kEffectColumns entries, in both spaces. Offset kEffectColumns
    // - 1 is the last column of slot 0 and offset kEffectColumns is column 0 of slot 1. The test
    // against first comes before the subtraction, which would wrap on an unsigned index below it.
    if (index < first || index >= first + 7 * pi::kEffectColumns) return false;
    slot = static_cast<int>((index - first) / pi::kEffectColumns);
    column = static_cast<int>((index - first) % pi::kEffectColumns);
    return true;
}

// Bytes the engine changes by itself (controllers move pan and sends).
constexpr size_t kTimbreSyncBytes[3] = {combination::kTimbrePanByte, combination::kTimbreSend1Byte,
                                        combination::kTimbreSend2Byte};
constexpr size_t kInsertSyncFields[3] = {4, 6, 7}; // Pan, Send 1 Level, Send 2 Level

} // namespace

// ---------------------------------------------------------------------------
// Writer hooks

/** The side effects both writers share, on this engine. */
template <typename Interface> class VortanLibrary::WriterHooks : public Interface
{
public:
    // The cast lets the const unpack methods build a hooks object as well as the writers. A reader
    // must therefore call only the const getters of the interface, or it would change an engine it
    // received as const.
    explicit WriterHooks(const VortanLibrary& engine) : e_(const_cast<VortanLibrary&>(engine)) {}

    int getArpeggiatorGateControl() const override { return e_.voiceEngine_->getArpeggiatorGateControl(); }
    int getArpeggiatorVelocityControl() const override
    {
        return e_.voiceEngine_->getArpeggiatorVelocityControl();
    }
    // The effect system may be absent: the hooks that use it do nothing or return 0 then. The
    // voice engine is used without such a test, so it must exist before a writer runs.
    bool hasEffectSystem() const override { return e_.effectSystem_ != nullptr; }
    void setRoutingParam(int routingIndex, int value) override
    {
        if (e_.effectSystem_) e_.effectSystem_->setRoutingParam(routingIndex, value, 0);
    }
    void setSlotParam(int slot, int column, int value) override
    {
        if (e_.effectSystem_) e_.effectSystem_->setSlotParam(slot, column, value, 0);
    }
    void setArpeggiatorGateControl(int8_t value) override
    {
        e_.voiceEngine_->setArpeggiatorGateControl(value);
    }
    void setArpeggiatorVelocityControl(int8_t value) override
    {
        e_.voiceEngine_->setArpeggiatorVelocityControl(value);
    }
    void applyTempo() override { e_.applyTempo(); }
    void applyArpeggiatorSwitch() override { e_.applyArpeggiatorSwitch(); }
    void resetController(int controller) override { e_.resetControllerEverywhere(controller); }
    void setMasterVolume(int volume) override { e_.setMasterVolume(volume); }

protected:
    VortanLibrary& e_;
};

/** The program writer's side effects on this engine (program edit block, program mode). */
class VortanLibrary::ProgramHooks final : public WriterHooks<IProgramWriteListener>
{
public:
    using WriterHooks::WriterHooks;

    int getKnobValue(int knob) const override { return e_.getKnobValue(knob, kProgramMode); }
    // The slot value is asked for in program mode; CombinationHooks asks the same effect system
    // for the combination's value.
    int getSlotParamValue(int slot, int column) const override
    {
        return e_.effectSystem_ ? e_.effectSystem_->getSlotParamValue(kProgramMode, slot, column) : 0;
    }
    int getProgramVolume() const override { return e_.programVolume_.load(std::memory_order_relaxed); }

    void updateProgramArpeggiatorResolution() override
    {
        e_.voiceEngine_->updateProgramArpeggiatorResolution();
    }
    void updateProgramArpeggiatorLatch() override { e_.voiceEngine_->updateProgramArpeggiatorLatch(); }
    const uint8_t* findArpeggioPattern(int patternNumber) const override
    {
        return e_.bankSource().findArpeggioPattern(patternNumber);
    }
    void refreshProgramCache(size_t first, size_t last) override { e_.refreshProgramCache(first, last); }
    void releaseTimbre(int timbre) override { e_.voiceEngine_->releaseTimbre(timbre); }
    void setSwitchAssignType(uint8_t* programRecord, int switchIndex, int type) override
    {
        e_.setSwitchAssignType(programRecord, switchIndex, type);
    }
    void sendSwitchState(int switchIndex, bool on) override
    {
        // A writer already runs inside withEngine, and sendSwitchState enters it again, as
        // setKnobValue does. withEngine must therefore stay usable from within itself on the same
        // thread.
        e_.sendSwitchState(switchIndex, kProgramMode, on);
    }
    void setKnobValue(int knob, int value) override { e_.setKnobValue(knob, kProgramMode, value); }
    void setProgramVolume(int volume) override { e_.setProgramVolume(volume); }
};

/** The combination writer's side effects on this engine (combination edit area). */
class VortanLibrary::CombinationHooks final : public WriterHooks<ICombinationWriteListener>
{
public:
    using WriterHooks::WriterHooks;

    int getCombinationKnobValue(int knob) const override { return e_.getKnobValue(knob, kCombinationMode); }
    int getCombinationSlotParamValue(int slot, int column) const override
    {
        return e_.effectSystem_ ? e_.effectSystem_->getSlotParamValue(kCombinationMode, slot, column) : 0;
    }
    // This is the effective state, so a timbre silenced by another one's solo does not report its
    // own stored 0.
    int getTimbrePlayState(int timbre) const override { return e_.getTimbrePlayState(timbre); }

    void setArpeggiatorRun(int arpeggiator, bool run) override
    {
        // Arpeggiator 0 is A; any other number goes to B.
        if (arpeggiator == 0)
            e_.voiceEngine_->setArpeggiatorRunA(run);
        else
            e_.voiceEngine_->setArpeggiatorRunB(run);
    }
    void updateArpeggiatorResolution(int arpeggiator) override
    {
        e_.voiceEngine_->updateArpeggiatorResolution(arpeggiator);
    }
    void updateArpeggiatorLatch(int arpeggiator) override
    {
        e_.voiceEngine_->updateArpeggiatorLatch(arpeggiator);
    }
    void countPatternLoad(int arpeggiator) override
    {
        // The mask keeps the counter index at 0 or 1, and getPatternLoadCount applies the same
        // mask, so both address the same counter.
        ++e_.patternLoads_[static_cast<size_t>(arpeggiator & 1)];
    }
    void refreshCombinationCache(size_t first, size_t last) override
    {
        e_.refreshCombinationCache(first, last);
    }
    void setSwitchAssignTypeCombination(uint8_t* record, int switchIndex, int type) override
    {
        e_.setSwitchAssignTypeCombination(record, switchIndex, type);
    }
    void sendSwitchState(int switchIndex, bool on) override
    {
        e_.sendSwitchState(switchIndex, kCombinationMode, on);
    }
    void setKnobValue(int knob, int value) override { e_.setKnobValue(knob, kCombinationMode, value); }
    void releaseTimbre(int timbre) override { e_.voiceEngine_->releaseTimbre(timbre); }
    void timbreStatusChanged() override
    {
        e_.voiceEngine_->allNotesOff();
        if (e_.effectSystem_) e_.effectSystem_->resetAll(0);
    }
    void setTimbrePlayState(int timbre, int state) override { e_.setTimbrePlayState(timbre, state); }
    // The whole cache is dropped whichever timbre was reloaded, as a new program in a timbre can
    // change many entries at once. The next reader outside the audio thread refills it.
    void timbreReloaded(int /*timbre*/) override { e_.invalidateCombinationCache(); }
    const IBankSource& bankSource() const override { return e_.bankSource(); }
    int currentCombinationBank() const override { return e_.currentCombinationBank_; }
};

void VortanLibrary::resetControllerEverywhere(int controller)
{
    // The global channel is masked to 0 to 15, the range of a MIDI channel.
    resetController(getGlobalParameter(static_cast<int>(gi::kGlobalMidiChannel)) & 15, controller);
}

// ---------------------------------------------------------------------------
// Edit buffers

int VortanLibrary::unpackProgramParameter(uint64_t index) const
{
    // Returns the field as the record holds it, without a clamp. applyKnobValue depends on this to
    // recognise an assign type outside the valid range, which readProgramParameter would turn into
    // a valid one.
    return unpackProgramEditBlock(memory_->edit.program, index, ProgramHooks(*this));
}

int VortanLibrary::unpackCombinationParameter(uint64_t index) const
{
    return unpackCombinationArea(memory_->edit, index, CombinationHooks(*this));
}

int VortanLibrary::readProgramParameter(uint64_t index) const
{
    // The clamp makes a record with out-of-range bytes read as a legal value of the parameter's
    // type, so the caches are filled with legal values too.
    return ParameterRegistry::clampValue(ParameterRegistry::getValueType(index, ParameterSpace::Program),
                                         unpackProgramParameter(index));
}

int VortanLibrary::readCombinationParameter(uint64_t index) const
{
    return ParameterRegistry::clampValue(ParameterRegistry::getValueType(index, ParameterSpace::Combination),
                                         unpackCombinationParameter(index));
}

void VortanLibrary::writeProgramParameter(uint64_t index, int value)
{
    withEngine(
        [&]
        {
            // The hooks live for this one write, and the writer calls them while the engine is
            // still held, so the record and its side effects change together between two chunks.
            ProgramHooks hooks(*this);
            writeProgramEditBlock(memory_->edit.program, index, value, hooks);
        });
}

void VortanLibrary::writeCombinationParameter(uint64_t index, int value)
{
    withEngine(
        [&]
        {
            CombinationHooks hooks(*this);
            writeCombinationArea(memory_->edit, index, value, hooks);
        });
}

// ---------------------------------------------------------------------------
// Caches

void VortanLibrary::overlayPendingWrites(ParameterCache& cache, ParameterSpace space, size_t first,
                                         size_t last)
{
    // A write that is queued but not yet applied already counts as the value: the cache
    // must not fall back to the edit buffers' older one when it is refilled or refreshed.
    // A write pushed during the pass makes it run again; one pushed after it stores its
    // value itself, later than this pass.
    uint64_t seen = 0;
    do
    {
        // The count is taken before the pass. Taken afterwards, it would already include a write
        // pushed during the pass, and the loop would end without having stored it.
        seen = commands_.pushedCount();
        commands_.forEachPending(
            [&](const EngineCommand& command)
            {
                // The kind is tested first because other commands use the same fields differently:
                // a Reload carries a mode in space and 0 as index and value, and could otherwise
                // overwrite entry 0. Both ends of the range are inclusive. Of two queued writes to
                // one index, the one visited last stays in the cache.
                if (command.kind == EngineCommand::ParameterWrite &&
                    command.space == static_cast<uint8_t>(space) && command.index >= first &&
                    command.index <= last)
                    cache.set(static_cast<size_t>(command.index), command.value);
            });
    } while (seen != commands_.pushedCount());
}

std::optional<int> VortanLibrary::findQueuedWrite(ParameterSpace space, uint64_t index) const
{
    // Direct indexes bypass the caches, but a batch (a loaded preset) queues them with the
    // rest: the last write still queued is the value, as it is for the cached indexes. The
    // caller's read scope keeps the audio thread from draining meanwhile; the audio thread
    // itself reads what it has applied.
    if (isAudioThread() || commands_.empty()) return std::nullopt;
    // Each match replaces the one before, so with 10 and then 20 queued for the index the result
    // is 20. It stays empty when nothing is queued, and the caller then reads the edit buffer.
    std::optional<int> value;
    commands_.forEachPending(
        [&](const EngineCommand& command)
        {
            if (command.kind == EngineCommand::ParameterWrite &&
                command.space == static_cast<uint8_t>(space) && command.index == index)
                value = command.value;
        });
    return value;
}

void VortanLibrary::fillProgramCache()
{
    // The first callback supplies each entry from the edit block; the second puts back the values
    // still waiting in the queue. The last bound is the count minus one because
    // overlayPendingWrites includes it.
    programCache_.fill(
        [this](size_t i) { return readProgramParameter(i); },
        [this] { overlayPendingWrites(programCache_, ParameterSpace::Program, 0, kProgramParamCount - 1); });
}

void VortanLibrary::fillCombinationCache()
{
    combinationCache_.fill([this](size_t i) { return readCombinationParameter(i); },
                           [this] {
                               overlayPendingWrites(combinationCache_, ParameterSpace::Combination, 0,
                                                    kCombinationParamCount - 1);
                           });
}

// The writers refresh ranges while they apply a command (the engine is held, so no refill
// runs); the entries are atomic, so this takes no mutex.
void VortanLibrary::refreshProgramCache(size_t first, size_t last)
{
    // An unfilled cache needs no refresh, since its later refill reads the edit buffers as they
    // are by then.
    if (!programCache_.isFilled()) return;
    for (size_t i = first; i <= last; ++i) programCache_.set(i, readProgramParameter(i));
    // The loop has just stored the applied values, which may be older than what callers have set.
    // With 40 in the edit block and 90 still queued, the entry briefly becomes 40 and this call
    // returns it to 90.
    overlayPendingWrites(programCache_, ParameterSpace::Program, first, last);
}

void VortanLibrary::refreshCombinationCache(size_t first, size_t last)
{
    if (!combinationCache_.isFilled()) return;
    for (size_t i = first; i <= last; ++i) combinationCache_.set(i, readCombinationParameter(i));
    overlayPendingWrites(combinationCache_, ParameterSpace::Combination, first, last);
}

void VortanLibrary::invalidateProgramCache()
{
    // Only marks the cache as unfilled. Until someone refills it, the audio thread reads the edit
    // buffers and any other reader starts the refill in readCached.
    programCache_.invalidate();
}

void VortanLibrary::invalidateCombinationCache()
{
    combinationCache_.invalidate();
}

int VortanLibrary::readCached(ParameterCache& cache, ParameterSpace space, uint64_t index)
{
    // The usual path takes no lock. The index is not checked here: getProgramParameter and
    // getCombinationParameter reject one that is out of range before they call.
    if (cache.isFilled()) return cache.get(static_cast<size_t>(index));
    // The audio thread never refills (47,029 reads): it reads the edit buffers, which hold
    // what it has applied.
    if (isAudioThread())
        return space == ParameterSpace::Program ? readProgramParameter(index)
                                                : readCombinationParameter(index);
    // The refill reads the edit buffers beside the rendering chunk, outside anything the
    // audio thread waits for.
    const ReadScope scope(*this);
    // The read scope is entered before the cache mutex, the same order as in syncParameterCaches.
    // Keep it that way, so that two threads cannot each hold what the other waits for.
    const std::lock_guard<std::mutex> guard(cache.mutex());
    if (space == ParameterSpace::Program)
        fillProgramCache();
    else
        fillCombinationCache();
    // The entry is read while the mutex is still held, so a store from another ordinary thread
    // lands before the refill or after this read, not in between.
    return cache.get(static_cast<size_t>(index));
}

void VortanLibrary::storeInCache(ParameterCache& cache, ParameterSpace /*space*/, uint64_t index, int value)
{
    // The write is queued already. An empty cache takes it from the queue when it is
    // refilled; a refill in progress holds the mutex, so a store waits for it to end (the
    // audio thread stores without the mutex: the refill's last pass sees its write).
    if (isAudioThread() || holdsEngine())
    {
        cache.set(static_cast<size_t>(index), value);
        return;
    }
    // An ordinary thread waits here for a running refill. Without the wait, the refill could
    // overwrite this value with the older one it had read from the edit buffer.
    const std::lock_guard<std::mutex> guard(cache.mutex());
    cache.set(static_cast<size_t>(index), value);
}

void VortanLibrary::syncParameterCaches()
{
    const ReadScope scope(*this);
    // With writes still queued, the edit buffers are behind the caches, and copying from them
    // would bring back old values. The caches then stay as they are until a later call finds the
    // queue empty.
    if (!commands_.empty()) return;
    const auto syncSlots = [](ParameterCache& cache, const uint8_t* record)
    {
        for (size_t k = 0; k < kInsertSlotCount; ++k)
            for (size_t f : kInsertSyncFields)
            {
                const uint8_t* slot = record + kInsertSlotRecordOffset + k * kInsertSlotRecordSize;
                // Each slot takes eight consecutive indexes, so field 6 of slot 2 goes to
                // kEffectSlotFirst + 22. The program's first index serves for the combination
                // cache too, which requires both spaces to place the slot block at the same index.
                cache.set(pi::kEffectSlotFirst + 8 * k + f, getEffectRoutingField(slot, static_cast<int>(f)));
            }
    };
    {
        std::lock_guard<std::mutex> guard(combinationCache_.mutex());
        // An unfilled cache is skipped, as its refill will read these bytes anyway. The enclosing
        // block releases this mutex before the program cache's is taken, so this method does not
        // hold both at once.
        if (combinationCache_.isFilled())
        {
            const uint8_t* record = memory_->edit.combination;
            // Setup columns 9, 10 and 11 pair by position with kTimbreSyncBytes: pan, send 1 and
            // send 2. For b = 1 the send 1 byte goes to column 10, so the order of that array must
            // not change.
            for (int t = 0; t < kTimbreCount; ++t)
                for (size_t b = 0; b < 3; ++b)
                    combinationCache_.set(ci::timbreSetup(t, 9 + b),
                                          record[combination::timbreByte(t, kTimbreSyncBytes[b])]);
            syncSlots(combinationCache_, record);
        }
    }
    std::lock_guard<std::mutex> guard(programCache_.mutex());
    if (programCache_.isFilled()) syncSlots(programCache_, memory_->edit.program);
}

// ---------------------------------------------------------------------------
// Reading and writing by index

int VortanLibrary::getProgramParameter(uint64_t index)
{
    // An index outside the space reads as 0, the same as a parameter whose value is 0.
    if (index >= static_cast<uint64_t>(kProgramParamCount)) return 0;
    if (isProgramDirect(index))
    {
        const ReadScope scope(*this);
        // A queued write is looked for before the edit block, because a batch queues direct
        // indexes too and the block still holds the value from before it.
        if (const std::optional<int> queued = findQueuedWrite(ParameterSpace::Program, index)) return *queued;
        return readProgramParameter(index);
    }
    return readCached(programCache_, ParameterSpace::Program, index);
}

int VortanLibrary::getCombinationParameter(uint64_t index)
{
    if (index >= static_cast<uint64_t>(kCombinationParamCount)) return 0;
    // Besides the indexes written at once, this covers solo and mute, whose queued writes
    // findQueuedWrite picks up until they are applied.
    if (isCombinationDirectRead(index))
    {
        const ReadScope scope(*this);
        if (const std::optional<int> queued = findQueuedWrite(ParameterSpace::Combination, index))
            return *queued;
        return readCombinationParameter(index);
    }
    return readCached(combinationCache_, ParameterSpace::Combination, index);
}

void VortanLibrary::setProgramParameter(uint64_t index, int value)
{
    if (index >= static_cast<uint64_t>(kProgramParamCount)) return;
    // A direct write outside the audio thread is complete when this returns, and no cache entry
    // needs an update. While the audio thread drains the queue it holds the engine, so it also
    // writes directly.
    if (isProgramDirect(index))
    {
        // The audio thread queues even these: the next chunk applies them.
        if (isAudioThread() && !holdsEngine())
            pushCommand({value, static_cast<uint32_t>(index), static_cast<uint8_t>(ParameterSpace::Program),
                         EngineCommand::ParameterWrite});
        else
            writeProgramParameter(index, value);
        return;
    }
    // Clamping before the push gives the queue and the cache the same value, so the entry does not
    // change when the command is applied.
    const int v =
        ParameterRegistry::clampValue(ParameterRegistry::getValueType(index, ParameterSpace::Program), value);
    // The push must come before the cache store. In the other order, a refill between the two
    // steps would read the old edit value, find nothing queued and replace the new entry.
    pushCommand({v, static_cast<uint32_t>(index), static_cast<uint8_t>(ParameterSpace::Program),
                 EngineCommand::ParameterWrite});
    storeInCache(programCache_, ParameterSpace::Program, index, v);
}

void VortanLibrary::setCombinationParameter(uint64_t index, int value)
{
    if (index >= static_cast<uint64_t>(kCombinationParamCount)) return;
    // The narrower write test is used here, so solo and mute take the queued path below, although
    // they are read directly.
    if (isCombinationDirectWrite(index))
    {
        if (isAudioThread() && !holdsEngine())
            pushCommand({value, static_cast<uint32_t>(index),
                         static_cast<uint8_t>(ParameterSpace::Combination), EngineCommand::ParameterWrite});
        else
            writeCombinationParameter(index, value);
        return;
    }
    const int v = ParameterRegistry::clampValue(
        ParameterRegistry::getValueType(index, ParameterSpace::Combination), value);
    pushCommand({v, static_cast<uint32_t>(index), static_cast<uint8_t>(ParameterSpace::Combination),
                 EngineCommand::ParameterWrite});
    storeInCache(combinationCache_, ParameterSpace::Combination, index, v);
}

void VortanLibrary::setParameters(ParameterSpace space, const std::vector<ParameterChange>& changes)
{
    // Any space other than Program selects the combination cache, so callers must pass one of
    // these two.
    ParameterCache& cache = space == ParameterSpace::Program ? programCache_ : combinationCache_;
    const size_t size = spaceSize(space);
    // One writer's batch at a time, in order; each change is queued before it is stored.
    const std::unique_lock<std::recursive_mutex> lock =
        isAudioThread() ? std::unique_lock<std::recursive_mutex>()
                        : std::unique_lock<std::recursive_mutex>(queueMutex_);
    // The audio thread holds no lock here, so it does not wait for another thread's batch. Direct
    // indexes are queued with the rest to keep the batch in order, and their cache entries are not
    // what the getters read.
    for (const ParameterChange& change : changes)
    {
        // A change with a bad index is skipped on its own; the rest of the batch still goes
        // through.
        if (change.index >= size) continue;
        const int v =
            ParameterRegistry::clampValue(ParameterRegistry::getValueType(change.index, space), change.value);
        pushCommand({v, static_cast<uint32_t>(change.index), static_cast<uint8_t>(space),
                     EngineCommand::ParameterWrite});
        storeInCache(cache, space, change.index, v);
    }
}

void VortanLibrary::setProgramParameters(const std::vector<ParameterChange>& changes)
{
    setParameters(ParameterSpace::Program, changes);
}

void VortanLibrary::setCombinationParameters(const std::vector<ParameterChange>& changes)
{
    setParameters(ParameterSpace::Combination, changes);
}

void VortanLibrary::queueParameterWrite(ParameterSpace space, int index, int value)
{
    // A negative index would wrap in the cast to unsigned: -1 would become 4294967295. The value
    // is queued as given, without a clamp or a store in the cache.
    if (index < 0) return;
    pushCommand(
        {value, static_cast<uint32_t>(index), static_cast<uint8_t>(space), EngineCommand::ParameterWrite});
}

void VortanLibrary::queueReload(uint8_t mode)
{
    if (mode > 1) return;
    // The mode takes the place of the space, and applyCommand passes it on to sendSwitchStates.
    pushCommand({0, 0, mode, EngineCommand::Reload});
}

// Returns true once the queue is empty. With kDrainPerChunk + 1 commands waiting and none added,
// the first call applies kDrainPerChunk of them and returns false; the second applies the last one
// and returns true.
bool VortanLibrary::drainCommands()
{
    // The engine is held (the chunk, or a thread while no audio runs). Writers may refresh
    // cache entries while the queue is applied; the commands still queued are those to come.
    // A long queue (a restored state) is spread over several chunks, in order.
    EngineCommand command;
    for (int applied = 0; applied < kDrainPerChunk; ++applied)
    {
        if (!commands_.pop(command)) return true;
        applyCommand(command);
    }
    return commands_.empty();
}

void VortanLibrary::applyCommand(const EngineCommand& command)
{
    if (command.kind == EngineCommand::ParameterWrite)
    {
        if (command.space == static_cast<uint8_t>(ParameterSpace::Combination))
            writeCombinationParameter(command.index, command.value);
        else if (command.space == static_cast<uint8_t>(ParameterSpace::Program))
            writeProgramParameter(command.index, command.value);
    }
    else if (command.kind == EngineCommand::Reload)
    {
        // The order matters: settings, tempo and arpeggiator switch are applied first, then voices
        // and controllers are reset, and the switch states go out last. Sent earlier, the
        // controller values they post would be followed by the resets.
        if (effectSystem_) effectSystem_->applyCurrentSettings();
        applyTempo();
        applyArpeggiatorSwitch();
        voiceEngine_->reset(-1);
        if (effectSystem_) effectSystem_->resetAllControllers(0);
        sendSwitchStates(command.space);
    }
    else if (command.kind == EngineCommand::GlobalWrite)
    {
        // writeGlobalParameter has already stored the value, so only its effects on the engine
        // objects remain to be done.
        applyGlobalSideEffects(static_cast<size_t>(command.index), command.value);
    }
}

// ---------------------------------------------------------------------------
// Timbres

int VortanLibrary::ownPlayState(int timbre) const
{
    // The index is not checked here; the caller has to keep it below kTimbreCount.
    return timbreStates_[static_cast<size_t>(timbre)].load(std::memory_order_relaxed);
}

// A stored 1 on any timbre makes those with a stored 0 report 2. With 1, 0, 2 on the first three
// timbres the results are 1, 2, 2. The stored states do not change, so the second reports 0 again
// once no timbre holds 1.
int VortanLibrary::getTimbrePlayState(int timbre) const
{
    if (timbre < 0 || timbre >= kTimbreCount) return 0;
    const bool anySolo =
        std::any_of(timbreStates_.begin(), timbreStates_.end(),
                    [](const std::atomic<int32_t>& s) { return s.load(std::memory_order_relaxed) == 1; });
    const int own = ownPlayState(timbre);
    return anySolo && own == 0 ? 2 : own;
}

void VortanLibrary::setTimbrePlayState(int timbre, int state)
{
    // A state outside 0 to 2 is ignored rather than clamped, and the timbre keeps the one it has.
    if (timbre < 0 || timbre >= kTimbreCount || state < 0 || state > 2) return;
    timbreStates_[static_cast<size_t>(timbre)].store(state, std::memory_order_relaxed);
}

void VortanLibrary::setTimbreProgram(int timbre, int bank, int number)
{
    if (timbre < 0 || timbre >= kTimbreCount) return;
    // Two record copies between two chunks; the refill that the next reader makes runs
    // outside the engine, beside the rendering.
    withEngine(
        [&]
        {
            // Bank and number are written under one hold of the engine, so no chunk renders the
            // new bank with the old number. These writes bypass the queue and the cache, hence the
            // invalidation that follows.
            writeCombinationParameter(ci::timbreSetup(timbre, 1), bank);
            writeCombinationParameter(ci::timbreSetup(timbre, 0), number);
            invalidateCombinationCache();
        });
}

// ---------------------------------------------------------------------------
// Bank records

uint64_t VortanLibrary::getPatternLoadCount(int arpeggiator) const
{
    return patternLoads_[static_cast<size_t>(arpeggiator & 1)];
}

// ---------------------------------------------------------------------------
// Registry lookups

std::string VortanLibrary::getParameterName(uint64_t index, ParameterSpace space) const
{
    return ParameterRegistry::findInfo(index, space).name;
}

int VortanLibrary::getParameterDefault(uint64_t index, ParameterSpace space) const
{
    return ParameterRegistry::findInfo(index, space).defaultValue;
}

ValueRange VortanLibrary::getParameterRange(uint64_t index, ParameterSpace space) const
{
    return ParameterRegistry::getValueRange(ParameterRegistry::getValueType(index, space));
}

uint8_t VortanLibrary::getParameterFlags(uint64_t index, ParameterSpace space) const
{
    return ParameterRegistry::findInfo(index, space).flags;
}

std::string VortanLibrary::getParameterValueText(uint64_t index, ParameterSpace space, int value)
{
    int slot = 0;
    int column = 0;
    // The text of an effect column depends on the effect now loaded in the slot, which the
    // registry lookup is not given. All other indexes are formatted from index, space and value
    // alone.
    if (!effectColumnOf(index, space, slot, column))
        return ParameterRegistry::formatValue(index, space, value);

    if (!effectSystem_) return "N/A";
    const int type = effectSystem_->getSlotEffectType(slot); // an atomic value
    // A negative type is treated as type 0, since the cast would turn -1 into a huge unsigned
    // number.
    const auto effectType = static_cast<uint64_t>(std::max(type, 0));
    // Effects differ in their number of parameters, so a column past the end of the current
    // effect's list has no text.
    if (static_cast<uint64_t>(column) >= effect::EffectCatalogue::getParamCount(effectType)) return "N/A";
    const uint8_t dsp = effectColumnDspIndex(effectType, static_cast<uint64_t>(column));
    const int lo = effect::EffectCatalogue::getMin(effectType, dsp);
    const int hi = effect::EffectCatalogue::getMax(effectType, dsp);
    // std::clamp requires a lower bound no greater than the upper one, and the std::min ensures
    // it. Limits of 10 and 5 would become 5 to 5 and give the text for 5.
    return effect::EffectCatalogue::getValueText(effectType, dsp, std::clamp(value, std::min(lo, hi), hi));
}

void VortanLibrary::getParameterValueList(uint64_t index, ParameterSpace space,
                                          std::vector<ParameterValueText>& out)
{
    const ParameterValueType type = ParameterRegistry::getValueType(index, space);
    const ValueRange range = ParameterRegistry::getValueRange(type);
    out.clear();
    // An empty range gives an empty list. This must be settled before the reserve, where a
    // negative difference would become an enormous size.
    if (range.max < range.min) return;
    out.reserve(static_cast<size_t>(range.max - range.min) + 1);
    // Both ends are included, so a range of -1 to 3 gives five entries. The flag is false for a
    // number inside the range that clampValue would change, which marks it as not valid for this
    // type.
    for (int v = range.min; v <= range.max; ++v)
        out.push_back({getParameterValueText(index, space, v), ParameterRegistry::clampValue(type, v) == v});
}

// ---------------------------------------------------------------------------
// Global values

int VortanLibrary::getGlobalParameter(int index) const
{
    // An index out of range reads as 0, and writeGlobalParameter returns 0 for one as well.
    if (index < 0 || index >= kGlobalParamCount) return 0;
    return loadShared(memory_->edit.globals[index]);
}

int VortanLibrary::writeGlobalParameter(int index, int value)
{
    if (index < 0 || index >= kGlobalParamCount) return 0;
    const auto i = static_cast<size_t>(index);
    const int v =
        ParameterRegistry::clampValue(ParameterRegistry::getValueType(i, ParameterSpace::Global), value);
    // The value is one atomic, stored at once for every reader; its side effects touch the
    // engine objects: now when this thread holds the engine or no audio runs, else at the
    // start of the next chunk.
    storeShared(memory_->edit.globals[index], v);
    // The value is already stored at this point, so side effects that read the globals find the
    // new one. The result is the clamped value, which setGlobalParameter compares with the other
    // assignments.
    if (holdsEngine())
        applyGlobalSideEffects(i, v);
    else if (isAudioThread() || audioRunsElsewhere())
        pushCommand({v, static_cast<uint32_t>(i), static_cast<uint8_t>(ParameterSpace::Global),
                     EngineCommand::GlobalWrite});
    else
        withEngine([&] { applyGlobalSideEffects(i, v); });
    return v;
}

void VortanLibrary::applyGlobalSideEffects(size_t i, int v)
{
    // Side effects; further ones (scales, curves) are read where they are used.
    switch (i)
    {
    // Voice engine and effect system must agree on the channel, because knob and switch messages
    // are posted on it. Controllers are reset so that none received on the old channel carries
    // over.
    case gi::kGlobalMidiChannel:
        voiceEngine_->setGlobalChannel(static_cast<unsigned>(v));
        voiceEngine_->reset(v);
        if (effectSystem_)
        {
            effectSystem_->setGlobalChannel(v);
            effectSystem_->resetAllControllers(0);
        }
        break;
    case gi::kMasterTune:
        voiceEngine_->setMasterTune(static_cast<unsigned>(v));
        break;
    case gi::kTranspose:
        voiceEngine_->allNotesOff();
        break;
    case gi::kMaximumVoiceNumber:
        voiceEngine_->allNotesOff();
        // The setting is an exponent: 0 gives 8 voices, 3 gives 64 and 5 gives 256. All notes are
        // stopped before the limit changes.
        voiceEngine_->setMaxVoices(8u << std::clamp(v, 0, 5));
        break;
    case gi::kTempoSyncToHost:
        // Only a flag is raised here, as for the arpeggiator switches below, whereas a Reload
        // command calls applyTempo directly.
        tempoChanged_.store(true);
        break;
    case gi::kEnableCombiArpeggiator:
    case gi::kEnableProgramArpeggiator:
        arpeggiatorChanged_.store(true);
        break;
    case gi::kEnableIfx:
        if (effectSystem_) effectSystem_->setInsertEffectsEnabled(v != 0);
        break;
    case gi::kEnableMfx1:
    case gi::kEnableMfx2:
        // The two cases share this line: kEnableMfx1 addresses master effect 0 and kEnableMfx2
        // master effect 1.
        if (effectSystem_) effectSystem_->setMasterEffectEnabled(i == gi::kEnableMfx1 ? 0 : 1, v != 0);
        break;
    case gi::kEnableArpeggiatorLatch:
        // The latch setting is shared, so the program arpeggiator and both combination
        // arpeggiators are updated.
        voiceEngine_->updateProgramArpeggiatorLatch();
        voiceEngine_->updateArpeggiatorLatch(0);
        voiceEngine_->updateArpeggiatorLatch(1);
        break;
    default:
        break;
    }
}

void VortanLibrary::setGlobalParameter(int index, int value)
{
    const int v = writeGlobalParameter(index, value);
    // A negative index becomes a very large size_t and fails the upper bound below, so it needs no
    // test of its own.
    const auto i = static_cast<size_t>(index);
    if (i < gi::kControlAssignFirst || i > gi::kControlAssignLast || v == -1) return;
    // A control value belongs to one assignment at a time. If one entry holds 3 and 3 is then
    // written to another, the first becomes -1. The value -1 means no assignment and may repeat,
    // which is why it returned above. Calling writeGlobalParameter here avoids running this search
    // again for each cleared entry.
    for (size_t other = gi::kControlAssignFirst; other <= gi::kControlAssignLast; ++other)
        if (other != i && getGlobalParameter(static_cast<int>(other)) == v)
            writeGlobalParameter(static_cast<int>(other), -1);
}

// ---------------------------------------------------------------------------
// Knobs and switches

int VortanLibrary::getKnobValue(int knob, uint8_t mode) const
{
    // A knob number outside 0 to 3 is clamped, so 7 reads knob 3. Any mode other than combination
    // uses the program knobs.
    const auto k = static_cast<size_t>(std::clamp(knob, 0, 3));
    const auto& knobs = mode == kCombinationMode ? combinationKnobs_ : programKnobs_;
    return loadShared(knobs[k]);
}

void VortanLibrary::setKnobValue(int knob, uint8_t mode, int value)
{
    withEngine([&] { applyKnobValue(knob, mode, value); });
}

void VortanLibrary::applyKnobValue(int knob, uint8_t mode, int value)
{
    const int k = std::clamp(knob, 0, 3);
    auto& knobs = mode == kCombinationMode ? combinationKnobs_ : programKnobs_;
    // The position is stored before the assignment is examined, so a knob without a target still
    // keeps its value for getKnobValue.
    storeShared(knobs[static_cast<size_t>(k)], value);

    // The raw field: a type above 124 (only in a record from outside) is off, not the last
    // controller.
    const int type = mode == kCombinationMode
                         ? unpackCombinationParameter(ci::kKnob1AssignType + static_cast<size_t>(k))
                         : unpackProgramParameter(pi::kKnob1AssignType + static_cast<size_t>(k));
    if (type <= 0 || type > 124) return;
    // Type 5 sets the master volume directly instead of posting a controller message, so the value
    // is clamped here to 0 to 127.
    if (type == 5)
    {
        setMasterVolume(std::clamp(value, 0, 127));
        return;
    }
    const int controller = knobAssignController(type);
    if (controller < 0) return;
    const int channel = getGlobalParameter(static_cast<int>(gi::kGlobalMidiChannel)) & 0x0F;
    // 0xB0 is the MIDI control change status with the channel in its low four bits, so channel 2
    // gives 0xB2. The last mask keeps the data byte within the seven bits MIDI allows.
    postMidiMessage(static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller),
                    static_cast<uint8_t>(value & 0x7F), 0);
}

void VortanLibrary::sendSwitchState(int switchIndex, uint8_t mode, bool on)
{
    withEngine([&] { applySwitchState(switchIndex, mode, on); });
}

void VortanLibrary::applySwitchState(int switchIndex, uint8_t mode, bool on)
{
    // Switch 0 is the first one; any other number is taken as the second.
    const int sw = switchIndex != 0 ? 1 : 0;
    const int type = mode == kCombinationMode
                         ? readCombinationParameter(sw == 0 ? ci::kSw1AssignType : ci::kSw2AssignType)
                         : readProgramParameter(sw == 0 ? pi::kSw1AssignType : pi::kSw2AssignType);
    // Stays -1 for types that post nothing. The assignable type sends controller 80 or 81
    // depending on the switch, and portamento sends 65 from either. The types after OctaveUp
    // update the controller locks from the record and return, without using the on argument.
    int controller = -1;
    if (type == MidiInputFilter::AssignableSwitch)
        controller = sw == 0 ? 80 : 81;
    else if (type == MidiInputFilter::PortamentoSwitch)
        controller = 65;
    else if (type > MidiInputFilter::OctaveUp && type <= MidiInputFilter::LastSwitchType)
    {
        // The locks follow the sound's switch bytes, which the writer has already stored.
        if (mode == kCombinationMode)
            updateControllerLocksCombination(memory_->edit.combination);
        else
            updateControllerLocks(memory_->edit.program);
        return;
    }
    // Types 0, 3 and 4 send nothing: the octave switches act on the next note-on.
    if (controller < 0) return;
    const int channel = getGlobalParameter(static_cast<int>(gi::kGlobalMidiChannel)) & 0x0F;
    // A MIDI switch controller is sent as 127 for on and 0 for off.
    postMidiMessage(static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller), on ? 127 : 0, 0);
}

void VortanLibrary::sendSwitchStates(uint8_t mode)
{
    if (mode > 1) return;
    withEngine(
        [&]
        {
            // Both switches are handled in one hold of the engine, so no chunk runs with only the
            // first one sent. The on state comes from the edit buffer, not the cache.
            for (int sw = 0; sw < 2; ++sw)
            {
                const bool on = mode == kCombinationMode
                                    ? readCombinationParameter(sw == 0 ? ci::kSw1OnOff : ci::kSw2OnOff) != 0
                                    : readProgramParameter(sw == 0 ? pi::kSw1OnOff : pi::kSw2OnOff) != 0;
                applySwitchState(sw, mode, on);
            }
        });
}

int VortanLibrary::getControllerValue(int channel, int controller) const
{
    if (channel < 0 || channel > 15 || controller < 0 || controller >= VoiceEngine::kControllerCount)
        return 0;
    // 255 marks a controller that has received no value since its reset.
    const int value = voiceEngine_->getController(channel, controller);
    // Anything above 127 is reported as 0, so a caller cannot tell a controller without a value
    // from one set to 0.
    return value > 127 ? 0 : value;
}

float VortanLibrary::getPitchBend(int channel) const
{
    if (channel < 0 || channel > 15) return 0.0f;
    const int bend = voiceEngine_->getPitchBend(channel);
    // The 14-bit bend range is uneven, -8192 to 8191, so each side has its own divisor and reaches
    // exactly -1 or 1. A bend of -4096 gives -0.5 and 0 stays 0.
    return bend < 0 ? static_cast<float>(bend) / 8192.0f : static_cast<float>(bend) / 8191.0f;
}

int VortanLibrary::getArpeggiatorStep(int arpeggiator) const
{
    // Both the voice engine and its arpeggiators may be missing, in which case the step is 0, as
    // it is for a number other than 0 or 1.
    const ArpeggiatorController* arpeggiators = voiceEngine_ ? voiceEngine_->arpeggiators() : nullptr;
    if (arpeggiators == nullptr || arpeggiator < 0 || arpeggiator > 1) return 0;
    return arpeggiators->arpeggiator(arpeggiator).stepCounter();
}

void VortanLibrary::setProgramVolume(int volume)
{
    // A volume of 200 is stored as 127. Relaxed order is enough for this single number, which
    // ProgramHooks::getProgramVolume reads back with the same ordering.
    programVolume_.store(std::clamp(volume, 0, 127), std::memory_order_relaxed);
}

} // namespace zorv::vortan
