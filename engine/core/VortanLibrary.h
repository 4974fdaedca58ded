#pragma once

#include "effects/framework/AudioThreadMemory.h"
#include "engine/core/DisplayData.h"
#include "engine/core/MidiInputFilter.h"
#include "engine/core/OutputTypeFilter.h"
#include "engine/core/SampleRateAdapter.h"
#include "engine/core/UserMultisampleRegistry.h"
#include "engine/core/VoiceEngine.h"
#include "engine/core/WaveMemory.h"
#include "engine/params/BankSource.h"
#include "engine/params/BoundedQueue.h"
#include "engine/params/BuiltinBanks.h"
#include "engine/params/ParameterCache.h"
#include "engine/params/ParameterMemory.h"
#include "engine/params/ParameterRegistry.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "presets/SamplingDataManager.h"

namespace zorv::vortan
{

class LfoWaveTable;

namespace effect
{
class EffectSystem;
}

/** An entry of the engine's parameter write queue. */
struct EngineCommand
{
    enum Kind : uint8_t
    {
        ParameterWrite = 0,
        Reload = 2,
        GlobalWrite = 3, // a global value already stored: its side effects on the engine
    };
    int32_t value = 0;  // the clamped value of a write
    uint32_t index = 0; // the parameter index of a write (every space has fewer than 2^32)
    uint8_t space = 0;  // parameter space of a write, or the mode of a reload
    uint8_t kind = ParameterWrite;
};
// 65,536 of them wait in each engine's queue: kept to 12 bytes, 16 with the queue's turn.
static_assert(sizeof(EngineCommand) == 12);

/** The engine root: one per processor instance. Owns the parameter memory, the
    write queue, the bus buffers, the voice engine, the effect system and the
    sample-rate adapter, and renders at the fixed engine rate of 48000 Hz. */
class VortanLibrary : public CFsConvListener, private IMidiFilterSink, public AudioThreadObject
{
public:
    static constexpr int kEngineRate = 48000;
    static constexpr int kMaxChunk = 2048;
    static constexpr int kBusCount = 160;
    static constexpr int kBusesPerTimbre = 20;
    static constexpr int kEffectInputCount = 16;
    static constexpr int kUserMultisampleSlots = 1000;
    static constexpr float kGainRampCoefficient = 0.003f;

    VortanLibrary();
    ~VortanLibrary() override;

    VortanLibrary(const VortanLibrary&) = delete;
    VortanLibrary& operator=(const VortanLibrary&) = delete;

    /** Marks the calling thread as the audio thread for its lifetime (the processor's block
        call, and process). On it nothing waits: writes and MIDI are handed over and taken
        at the start of the next chunk. */
    class AudioThreadScope
    {
    public:
        explicit AudioThreadScope(VortanLibrary& engine);
        ~AudioThreadScope();
        AudioThreadScope(const AudioThreadScope&) = delete;
        AudioThreadScope& operator=(const AudioThreadScope&) = delete;

    private:
        VortanLibrary& engine_;
        bool outer_ = false;
    };

    /** Runs f while this thread holds the engine (the edit buffers, the bank sets and the
        engine objects): at once when it holds it already; while the audio thread renders,
        f runs on it between two chunks and this thread waits; otherwise here. f must not
        allocate when audio may run: it may run on the audio thread. */
    template <typename F> auto withEngine(F&& f) -> decltype(f())
    {
        using Result = decltype(f());
        if constexpr (std::is_void_v<Result>)
        {
            runHeld(&f, [](void* object) { (*static_cast<std::remove_reference_t<F>*>(object))(); });
        }
        else
        {
            Result result{};
            auto call = [&] { result = f(); };
            runHeld(&call, [](void* object) { (*static_cast<decltype(call)*>(object))(); });
            return result;
        }
    }

    // Audio thread ----------------------------------------------------------
    void process(const float* const* input, float* const* output, int frames);
    void renderAudio(const float* const* input, float* const* output, int frames) override;
    bool renderedSilence() const override { return renderedSilence_; }
    /** One channel message from the host at a host-frame offset into the block: through the
        MIDI input filter (transpose, octave switches, curves, enable switches, controller
        locks) to postMidiMessage. On the audio thread it never waits: while another thread
        reads the edit buffers the message is kept and filtered at the start of the next
        chunk. */
    void handleMidiInput(uint8_t status, uint8_t data1, uint8_t data2, int32_t hostOffset);
    /** Queues a message for the voice engine and feeds the effects' modulation input;
        controllers 8, 91 and 93 also move the listening insert slots' Pan, Send 2 and Send 1.
        Notes reach the effects per timbre (forwardNoteToEffects). The caller holds the
        engine. */
    void postMidiMessage(uint8_t status, uint8_t data1, uint8_t data2, int32_t engineTime) override;
    /** A note of a timbre as the voice engine handles it, for the effects' modulation input. */
    void forwardNoteToEffects(uint8_t status, uint8_t key, uint8_t velocity, int32_t time, int timbre);
    /** Writes `value` into field 4 (Pan), 6 (Send 1) or 7 (Send 2) of every insert slot that
        listens on the status byte's channel, in the current mode's edit buffer. The caller
        holds the engine. */
    void applyInsertEffectController(uint8_t status, int field, uint8_t value);

    // Controller locks of the assignable switches (the caller holds the engine) -------
    /** The locks follow the two switch bytes of a program record or of a combination record;
        a lock that ends sends its held value on the global channel at time 0. */
    void updateControllerLocks(const uint8_t* programRecord);
    void updateControllerLocksCombination(const uint8_t* combinationRecord);
    /** Stores a new assign type for switch 0 (SW1) or 1 (SW2) and releases what the old
        assignment held (its controller, or its locks). */
    void setSwitchAssignType(uint8_t* programRecord, int switchIndex, int type);
    void setSwitchAssignTypeCombination(uint8_t* combinationRecord, int switchIndex, int type);

    /** The user multisample of a slot (0..999), or null when the slot is out of range or unused.
        Read in place by the oscillator start on the audio thread. */
    const UserMultisample* getUserMultisample(int slot) const;

    // User multisamples (message thread) --------------------------------------
    /** Registers an imported multisample under its trimmed name: its slot, or -1 when the
        name is taken or every slot is given out. */
    int registerUserMultisample(const UserMultisample& record);
    int findUserMultisample(const std::string& name);
    std::vector<std::string> getUserMultisampleNames();
    /** The name of the user multisample an oscillator (0, 1) plays as its Hi or Low sample
        in mode 0 (combination, of `timbre`) or 1 (program); empty when it plays none. */
    std::string getUserMultisampleName(int mode, int timbre, int oscillator, bool hi);
    /** Makes the oscillator play the named user multisample (slot 0 for an unknown name). */
    void assignUserMultisample(int mode, int timbre, int oscillator, bool hi, const std::string& name);
    /** The name of multisample `index` of a sample bank (1: the user slots), trailing blanks
        removed; "N/A" for a bank above 10, an index beyond the bank, or a user slot not in use. */
    std::string getMultisampleName(int sampleBank, int index);
    /** The name of the multisample an oscillator (0, 1) plays as its Low (`low`) or Hi sample
        in mode 0 (combination, of `timbre`) or 1 (program), read from the edit buffers; "N/A"
        for any other mode. */
    std::string getOscillatorSampleName(int mode, int timbre, int oscillator, bool low);
    /** Built-in drum kit `kit`'s name (kit 0 is "Standard Kit"), trailing blanks removed;
        "N/A" past the last kit. */
    std::string getDrumKitName(size_t kit) const;
    /** A drum sample's name, trailing blanks removed; "N/A" for a bank of 11 or more, a bank
        without drum samples or a number beyond the bank. */
    std::string getDrumSampleName(size_t bank, size_t number) const;

    // Display data (message thread) ----------------------------------------------
    int getOutputMeterLevel(int channel, float updatesPerSecond);
    int getTimbreMeterLevel(int timbre, int channel, float updatesPerSecond);
    std::vector<GraphPoint> getFilterAResponse(int timbre, int oscillator, bool programMode);
    std::vector<GraphPoint> getFilterBResponse(int timbre, int oscillator, bool programMode);
    std::vector<GraphPoint> getLfoWaveform(int timbre, int oscillator, int lfo, bool programMode);

    // Host set-up -----------------------------------------------------------
    void setHostSampleRate(float rate);
    void setHostTempo(float bpm);
    void setMode(uint8_t mode);
    uint8_t getMode() const { return requestedMode_.load(); }
    void setOutputType(int32_t type);
    int32_t getOutputType() const { return outputType_.load(); }
    void setMasterVolume(int32_t volume);
    void allNotesOff();
    void resetVoices();
    void allSoundOff();
    /** While the host does not render (its stop and start): the voice engine, the effect
        system, the sample-rate converter, the buses and the gain ramps return to the state
        of a new engine, and the next chunk applies the mode and its settings as the first
        chunk of a new engine does; nothing the sound kept (delay lines, filter states,
        phases, followers) survives. Settings, banks and edit areas stay, with the writes still
        queued applied to them first. Allocates. */
    void restoreFreshState();
    /** Attaches a block of wave data, shared or not: the block turns itself into sample
        memory the first time any holder attaches it, and is read only from then on; it must
        outlive the engine's use. Also resets the global parameters and selects program 0 and
        combination 0. False (and no sample memory) when the block is empty. */
    bool setWaveData(WaveMemory& wave);
    /** The same with sample memory the caller keeps and has already made usable (a copy of
        a block in use, or the tests' own); the engine never writes it. False when none. */
    bool setWaveData(const uint8_t* samples, size_t length);

    // Parameters (any thread) ---------------------------------------------
    // Program (space 1) and combination (space 0) values are read from the value caches and
    // written through the write queue, which the audio thread drains at the start of its next
    // chunk; the drum-kit and pattern ranges are read and written in the edit buffers at once.
    // Out-of-range indexes read 0 and write nothing; values are clamped, never rejected.
    int getProgramParameter(uint64_t index);
    int getCombinationParameter(uint64_t index);
    void setProgramParameter(uint64_t index, int value);
    void setCombinationParameter(uint64_t index, int value);
    /** Batch writes: every change (direct ranges included) is queued, in order, and stored in
        the cache while the queue and cache mutexes are held together. */
    void setProgramParameters(const std::vector<ParameterChange>& changes);
    void setCombinationParameters(const std::vector<ParameterChange>& changes);
    /** Queues a reload of the current settings of mode 0 or 1; other modes are ignored. */
    void queueReload(uint8_t mode);
    /** Raw queue append of an already clamped write (no cache update). */
    void queueParameterWrite(ParameterSpace space, int index, int value);

    /** The value unpacked from the edit buffers and clamped by its value type. The caller
        holds the engine or reads under a read scope (or is the audio thread). */
    int readProgramParameter(uint64_t index) const;
    int readCombinationParameter(uint64_t index) const;
    /** The raw field of an index in the edit buffers (not clamped). */
    int unpackProgramParameter(uint64_t index) const;
    int unpackCombinationParameter(uint64_t index) const;
    /** Clamp, store and apply side effects at once, holding the engine (withEngine). */
    void writeProgramParameter(uint64_t index, int value);
    void writeCombinationParameter(uint64_t index, int value);

    /** Empties a value cache; the next reader refills it from the edit buffers. */
    void invalidateProgramCache();
    void invalidateCombinationCache();
    /** Copies back into the filled caches the bytes the engine changes itself (timbre pan
        and sends, insert pan and sends); nothing while writes are queued. */
    void syncParameterCaches();

    /** Changes a timbre's program at once (bank, then number) and empties the combination
        cache. */
    void setTimbreProgram(int timbre, int bank, int number);
    /** The effective play state of a timbre: 2 when another timbre is soloed and this one
        plays, else its own state (0 play, 1 solo, 2 mute). */
    int getTimbrePlayState(int timbre) const;
    /** Sets a timbre's own play state directly (0 play, 1 solo, 2 mute). */
    void setTimbrePlayState(int timbre, int state);

    // Registry lookups for the host layer ------------------------------------
    std::string getParameterName(uint64_t index, ParameterSpace space) const;
    int getParameterDefault(uint64_t index, ParameterSpace space) const;
    ValueRange getParameterRange(uint64_t index, ParameterSpace space) const;
    uint8_t getParameterFlags(uint64_t index, ParameterSpace space) const;
    /** The display text; effect columns are shown through the catalogue by the current
        effect type of their slot ("N/A" past its parameter count). */
    std::string getParameterValueText(uint64_t index, ParameterSpace space, int value);
    /** One entry per value of the index's range, in rising order. */
    void getParameterValueList(uint64_t index, ParameterSpace space, std::vector<ParameterValueText>& out);

    // Effect columns for the effect pages (VortanLibraryEffectColumns.cpp) -------------------
    /** The first column of the type whose packed field spans bit `bitIndex` of byte
        `byteIndex` of the block (read as one big-endian number); -1 when none does. */
    static int64_t findEffectColumnByBit(size_t effectType, size_t byteIndex, size_t bitIndex);
    /** The column's range; both 0 when the type or the column does not exist. */
    static ValueRange getEffectColumnRange(size_t effectType, size_t column);
    /** The column's text of a value; "N/A" when the type or the column does not exist. */
    static std::string getEffectColumnValueText(size_t effectType, size_t column, int value);

    // Bank and preset names (VortanLibraryNames.cpp) ------------------------------
    /** The label of program bank 0..24 / combination bank 0..13, blank-padded to five
        characters; empty outside. */
    std::string getProgramBankName(int bank) const;
    std::string getCombinationBankName(int bank) const;
    /** The factory name entry of a preset (mode 1 program, 0 combination; any other mode the
        entry of program INT-A 000); all zero for a bank without a name table. */
    PresetNameEntry getFactoryPresetName(int mode, int bank, int number) const;
    /** The 16 stored characters of a program (banks 0..28) or combination (banks 0..17),
        banks 0..4 from the active bank set; empty outside. */
    std::string getProgramName(int bank, int number);
    std::string getCombinationName(int bank, int number);
    /** The name of the program in a timbre's edit block (mode 0), trailing blanks removed. */
    std::string getTimbreProgramName(int timbre, int mode);

    // Globals, knobs, switches -------------------------------------------------
    int getGlobalParameter(int index) const;
    /** Clamps, stores and applies the side effects of one global value; returns the value
        as stored (what the caller's variable becomes). Out-of-range indexes: 0, nothing. */
    int writeGlobalParameter(int index, int value);
    /** writeGlobalParameter, then the Control Assign exclusivity among indexes 1 .. 10. */
    void setGlobalParameter(int index, int value);
    /** Realtime knob 0 .. 3 of mode 0 (combination) or 1 (program). */
    void setKnobValue(int knob, uint8_t mode, int value);
    int getKnobValue(int knob, uint8_t mode) const;
    void sendSwitchStates(uint8_t mode);
    void sendSwitchState(int switchIndex, uint8_t mode, bool on);
    int getMasterVolume() const { return masterVolume_.load(std::memory_order_relaxed); }
    static int getMasterVolumeSteps() { return 128; }
    void setProgramVolume(int volume);

    // Engine state for the editor (no lock; single values) ----------------------------
    /** The tempo in BPM as last applied by the render loop. */
    float getTempo() const { return currentTempo_.load(); }
    /** The voice engine's value (0..127) of controller 0..101 on channel 0..15; 0 outside. */
    int getControllerValue(int channel, int controller) const;
    /** The channel's bend, -1 .. +1 (negative bends over 8192, positive over 8191); 0 for a
        channel outside 0..15. */
    float getPitchBend(int channel) const;
    /** The step counter of arpeggiator 0 (A) or 1 (B); 0 while there is none. */
    int getArpeggiatorStep(int arpeggiator) const;

    // Selection (message thread; holds the queue mutex) ------------------------------------
    /** Loads program `number` of program bank `bank` (0..24; others load INT-A 000) into the
        program edit block, with its kit and pattern, and resets the sound. */
    void selectProgram(int bank, int number);
    /** Loads a combination of bank 0..13 or user bank 14..17 with its programs; false (nothing
        changes) for a bank above 17. */
    bool selectCombination(int bank, int number);
    int getCurrentProgramBank() const { return currentProgramBank_; }
    int getCurrentProgramNumber() const { return currentProgramNumber_; }
    int getCurrentCombinationBank() const { return currentCombinationBank_; }
    int getCurrentCombinationNumber() const { return currentCombinationNumber_; }
    /** The bank set (0 .. 3) that selections and the names of banks 0 .. 4 read from then on;
        any other value is ignored. */
    void setActiveBankSet(uint64_t set);
    uint64_t getActiveBankSet() const { return activeBankSet_; }
    /** Selection's requests of the engine: drop pending writes; reset voices and the effects'
        controllers; re-evaluate tempo and arpeggiator at the next chunk. */
    void clearWriteQueue();
    void resetVoicesAndControllers();
    void requestTempoAndArpeggiatorUpdate();

    // Bank records ----------------------------------------------------------------
    /** How often the pattern of combination arpeggiator 0 (A) or 1 (B) has been loaded. */
    uint64_t getPatternLoadCount(int arpeggiator) const;
    /** Chunks left silent because another thread held the engine when the audio thread
        resumed after a pause (see renderBlock). */
    uint64_t getChunksHeldElsewhere() const { return chunksHeldElsewhere_.load(std::memory_order_relaxed); }

    // Inspection ------------------------------------------------------------
    ParameterMemory& memory() { return *memory_; }
    const ParameterMemory& memory() const { return *memory_; }
    VoiceEngine& voiceEngine() { return *voiceEngine_; }
    effect::EffectSystem* effectSystem() { return effectSystem_.get(); }
    SampleRateAdapter& sampleRateAdapter() { return *adapter_; }
    float getCurrentTempo() const { return currentTempo_.load(); }
    float getMasterGain() const { return masterGain_; }
    float getOutputPeak(int channel) const { return meters_.getOutputPeak(channel); }
    uint64_t getChunksRendered() const { return chunksRendered_; }
    int getLastChunkLength() const { return lastChunkLength_; }
    double getBeatPhase() const { return voiceEngine_->getBeatPhase(); }
    const MidiInputFilter& midiInputFilter() const { return midiFilter_; }

    /** True on the thread inside an AudioThreadScope. */
    bool isAudioThread() const
    {
        return audioThread_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    // Holding the engine (VortanLibrary.cpp) ---------------------------------------------
    /** A read of the edit buffers, the bank sets or the engine objects by another thread: it
        shares them with the chunk that renders and only holds back the audio thread's change
        step (drain, MIDI, handed-over work), waiting for one in progress to end. Nothing to
        do for the thread that holds the engine or for the audio thread. */
    class ReadScope
    {
    public:
        explicit ReadScope(const VortanLibrary& engine);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        VortanLibrary& e_;
        bool active_ = false;
    };
    void runHeld(void* object, void (*call)(void*));
    bool holdsEngine() const { return holder_.load(std::memory_order_acquire) == std::this_thread::get_id(); }
    /** True when a chunk may start any moment on another thread. */
    bool audioRunsElsewhere() const;
    /** Hands f to the audio thread and waits until it ran; false (f not run) when no chunk
        took it in time. The caller holds queueMutex_. */
    bool runOnAudioThread(void* object, void (*call)(void*));
    void claimEngine();
    void releaseEngine();
    /** The audio thread's changes of shared state (drain, MIDI, posted work) happen only
        while no other thread reads; false when one does (the change waits a chunk). */
    bool beginAudioChange();
    void endAudioChange();
    void runPostedOperation();
    /** Queues a command; a non-audio thread waits for room (draining itself when no audio
        runs), the audio thread drops it when the queue is full. */
    void pushCommand(const EngineCommand& command);
    void applyGlobalSideEffects(size_t index, int value);
    void applyKnobValue(int knob, uint8_t mode, int value);
    void applySwitchState(int switchIndex, uint8_t mode, bool on);

    /** Enters the requested mode when it is not the current one or no chunk has entered
        one yet (voices, MIDI filter, the effect system's settings); true when it did. */
    bool enterRequestedMode();
    /** Renders one chunk; true when it wrote exact silence. */
    bool renderBlock(float* const* output, int frames, bool flushEvents);
    /** Advances a one-pole gain ramp over the chunk, leaving the per-sample gains in gainRamp_. */
    float rampGains(float gain, float target, int frames);
    /** True when a ramp at `gain` toward `target` has settled: rampGains would hold it. */
    static bool rampHolds(float gain, float target);
    /** Applies gainRamp_ to `count` buses; with `firstVoiceBus` >= 0 they are voice buses
        from that one on, and those the voices left silent are skipped. */
    void applyGains(float* const* buses, int count, int frames, int firstVoiceBus = -1);
    void clearBuses();
    /** Applies queued commands in order, at most kDrainPerChunk of them; true when the queue
        was emptied. */
    bool drainCommands();
    void applyCommand(const EngineCommand& command);
    void applyTimbreMuteSolo(int frames);
    void mixBusesToEffects(float* const* output, int frames);
    void applyOutputType(float* const* output, int frames);
    void updateLevelMeters(float* const* output, int frames, bool silent);
    void applyTempo();
    void applyArpeggiatorSwitch();
    void applyMasterGain(float* const* output, int frames, bool silent);
    void clearOutputTypeRings();
    /** Program index of an oscillator field in mode 0 (of `timbre`) or 1; -1 for other modes. */
    static int64_t oscillatorIndex(int mode, int timbre, int oscillator, int programIndex);
    int readOscillatorField(int mode, int timbre, int oscillator, int programIndex);
    void flushDeferredMidi();

    void renderSilence(float* const* output, int frames);
    bool applyWaveData(const uint8_t* samples, size_t length);
    template <typename Select> bool runSelection(Select&& select);

    // Parameter plumbing (VortanLibraryParameters.cpp).
    template <typename Interface> class WriterHooks;
    class ProgramHooks;
    class CombinationHooks;
    void fillProgramCache();
    void fillCombinationCache();
    /** Puts the queued, not yet applied writes of [first, last] into the cache, repeating
        until no write arrived during the pass. */
    void overlayPendingWrites(ParameterCache& cache, ParameterSpace space, size_t first, size_t last);
    /** The last write of index still in the queue, if any. */
    std::optional<int> findQueuedWrite(ParameterSpace space, uint64_t index) const;
    void refreshProgramCache(size_t first, size_t last);
    void refreshCombinationCache(size_t first, size_t last);
    void storeInCache(ParameterCache& cache, ParameterSpace space, uint64_t index, int value);
    int readCached(ParameterCache& cache, ParameterSpace space, uint64_t index);
    void setParameters(ParameterSpace space, const std::vector<ParameterChange>& changes);
    int ownPlayState(int timbre) const;
    /** Resets a controller of the global channel in the voice engine and the effects. */
    void resetControllerEverywhere(int controller);
    // IMidiFilterSink: a reassigned switch's controller back to its default.
    void resetController(int channel, int controller) override;
    /** Records by the system's numbering: the active bank set, then the built-in banks. */
    const IBankSource& bankSource() const { return banks_; }

    std::unique_ptr<ParameterMemory> memory_;
    ActiveSetBankSource banks_;
    uint64_t activeBankSet_ = 0;
    // The MIDI input filter and its state (note shifts, lock states, held values); it reads
    // the global values and the switch bytes of the edit area.
    MidiInputFilter midiFilter_;

    UserMultisampleRegistry userMultisamples_;

    ParameterCache programCache_{static_cast<size_t>(kProgramParamCount)};
    ParameterCache combinationCache_{static_cast<size_t>(kCombinationParamCount)};
    // Threads other than the audio thread take turns on the engine under this mutex; the
    // audio thread never takes it.
    std::recursive_mutex queueMutex_;
    static constexpr size_t kCommandCapacity = size_t{1} << 16;
    static constexpr int kDrainPerChunk = 8192;
    BoundedQueue<EngineCommand, kCommandCapacity> commands_;

    // Who holds the engine: free, the audio thread for a chunk, or another thread while no
    // audio runs. holder_ is the thread that holds it.
    static constexpr int kHoldFree = 0, kHoldAudio = 1, kHoldOther = 2;
    std::atomic<int> hold_{kHoldFree};
    std::atomic<std::thread::id> holder_{};
    std::atomic<std::thread::id> audioThread_{};
    std::atomic<std::thread::id> lastRenderThread_{};
    std::atomic<int64_t> lastChunkStart_{0}; // steady clock, nanoseconds
    std::atomic<uint64_t> chunksHeldElsewhere_{0};
    // A reader of the edit buffers on another thread, and the audio thread changing them.
    std::atomic<bool> readerActive_{false};
    std::atomic<bool> audioChanging_{false};
    std::atomic<bool> audioWaiting_{false}; // the change step found a reader
    int readerDepth_ = 0;                   // under queueMutex_
    // Work handed to the audio thread: posted, taken, done.
    static constexpr int kOpNone = 0, kOpPosted = 1, kOpRunning = 2, kOpDone = 3;
    std::atomic<int> opState_{kOpNone};
    void* postedObject_ = nullptr;
    void (*postedCall_)(void*) = nullptr;

    std::array<int32_t, 4> programKnobs_{};
    std::array<int32_t, 4> combinationKnobs_{};
    std::array<uint64_t, 2> patternLoads_{};

    std::atomic<uint8_t> requestedMode_{0};
    uint8_t currentMode_ = 0;
    bool modeInitialised_ = false;
    uint8_t currentProgramBank_ = 0;
    uint8_t currentProgramNumber_ = 0;
    uint8_t currentCombinationBank_ = 0;
    uint8_t currentCombinationNumber_ = 0;

    std::unique_ptr<VoiceEngine> voiceEngine_;
    AudioThreadUnique<effect::EffectSystem> effectSystem_;

    AudioThreadArray<float> busStorage_;
    std::array<float*, kBusCount> buses_{};
    AudioThreadArray<float> effectInputStorage_;
    std::array<float*, kEffectInputCount> effectInputs_{};
    AudioThreadArray<float> stagingStorage_;
    std::array<float*, 2> staging_{};

    std::array<float, kMaxChunk> gainRamp_{};
    bool unityGainRamp_ = false; // gainRamp_ holds 1.0 throughout
    // gainRamp_ holds gainRampValue_ over its first gainRampFrames_ frames.
    bool gainRampSettled_ = false;
    float gainRampValue_ = 0.0f;
    int gainRampFrames_ = 0;
    int voiceBusFrames_ = 0; // the length the voices last wrote their buses to
    // The effect inputs hold zeros past this length; the chunk wrote into them.
    int effectInputFrames_ = kMaxChunk;
    bool effectInputsWritten_ = true;
    bool renderedSilence_ = false; // the last renderAudio wrote exact silence

    std::array<std::atomic<int32_t>, 8> timbreStates_{};
    std::array<int32_t, 8> effectiveTimbreStates_{}; // audio thread: last states it applied

    std::unique_ptr<SampleRateAdapter> adapter_;
    std::unique_ptr<Sampling::SamplingDataManager> samplingData_;
    std::unique_ptr<LfoWaveTable> lfoWaveTable_;

    std::atomic<int32_t> programVolume_{127};
    float programGain_ = 1.0f;
    std::array<float, 8> timbreGains_{};
    std::atomic<int32_t> masterVolume_{100};
    float masterGain_ = 1.0f;
    LevelMeters meters_;
    std::array<bool, 8> timbreDrumRouting_{};

    std::atomic<float> requestedHostTempo_{120.0f};
    float hostTempo_ = 120.0f; // as the render loop applied it
    std::atomic<float> currentTempo_{0.0f};
    std::atomic<bool> tempoChanged_{true};
    std::atomic<bool> arpeggiatorChanged_{true};

    OutputTypeFilter outputTypeFilter_;
    std::atomic<int32_t> outputType_{0};

    struct DeferredMidi
    {
        uint8_t status, data1, data2;
        int32_t hostOffset;
    };
    BoundedQueue<DeferredMidi, 1024> deferredMidi_;

    uint64_t chunksRendered_ = 0;
    int lastChunkLength_ = 0;
};

} // namespace zorv::vortan
