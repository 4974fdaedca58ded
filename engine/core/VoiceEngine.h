#pragma once

#include "effects/framework/AudioThreadMemory.h"
#include "engine/core/Arpeggiator.h"
#include "engine/core/TimedMidiEvent.h"
#include "engine/core/VoiceTypes.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zorv::vortan
{

class VortanLibrary;

/** The sample-playback instrument inside the engine root: the MIDI state of 16
    channels, the timed event ring, program or combination mode, the arpeggiator
    clock and the per-sample render loop into the 160 buses. Audio thread only
    (other threads call in only while holding the engine root's queue mutex). */
class VoiceEngine : public IArpeggiatorHost, public AudioThreadObject
{
public:
    static constexpr int kChannelCount = 16;
    static constexpr int kControllerCount = 102;
    static constexpr int kRingSize = 1024;
    static constexpr int kMaxVoices = 256;
    static constexpr int kBusCount = 160;
    static constexpr float kSampleRate = 48000.0f;

    explicit VoiceEngine(VortanLibrary* owner);
    ~VoiceEngine() override;

    VoiceEngine(const VoiceEngine&) = delete;
    VoiceEngine& operator=(const VoiceEngine&) = delete;

    /** Attaches the data. `waveWords` is the length of the wave memory in sample words:
        a voice plays only samples whose every address lies inside it (0: none). */
    void setData(const int16_t* wave, uint8_t* combination, uint8_t* programBlock, int32_t* globals,
                 size_t waveWords = 0);
    bool isReady() const { return ready_; }

    /** Appends one event; rejects statuses that are neither channel messages nor a clock. */
    void queueMidiEvent(uint8_t status, int data1, int data2, int32_t sampleTime);

    /** Renders `frames` samples. With `flushAtEnd` every event still pending is taken
        at the last sample; without it, events not yet due move on to the next call
        with their times reduced by `frames`, so they keep their own sample. The buses
        must hold zeros on entry; only those a voice plays into are written (see
        isBusWritten), the others keep their zeros. */
    void render(float* const* buses, unsigned frames, bool flushAtEnd = true);
    /** Whether the last render wrote bus `bus`. */
    bool isBusWritten(int bus) const
    {
        return bus >= 0 && bus < kBusCount &&
               (writtenBuses_[static_cast<size_t>(bus) >> 6] >> (bus & 63) & 1u) != 0;
    }
    /** Whether the last render wrote any bus. */
    bool isAnyBusWritten() const
    {
        uint64_t any = 0;
        for (const uint64_t word : writtenBuses_) any |= word;
        return any != 0;
    }
    void dispatchEvents(uint32_t limit);

    void enterProgramMode();
    void enterCombinationMode();
    bool isProgramMode() const { return programMode_ == 1; }

    void reset(int channel);
    void resetAll() { reset(-1); }
    /** Puts one controller of a channel back to its default (a switch or knob that sent it
        was reassigned); no other state changes. Out-of-range arguments are ignored. */
    void resetController(int channel, int controller);
    /** The value a controller holds after a reset (255: no value received). */
    static uint8_t defaultControllerValue(int controller);
    void resetAllChannels();
    void allNotesOff();
    void releaseTimbre(int timbre);

    void setGlobalChannel(unsigned channel);
    void setMasterTune(unsigned hz);
    void setMaxVoices(unsigned count);
    void setTempo(float bpm);
    void resetBeatPhase() override { beatPhase_ = 1.0; }
    void setArpeggiatorsRunning(bool run);
    void setArpeggiatorRunA(bool run);
    void setArpeggiatorRunB(bool run);
    void setArpeggiatorGateControl(int8_t value);
    void setArpeggiatorVelocityControl(int8_t value);
    int getArpeggiatorGateControl() const;
    int getArpeggiatorVelocityControl() const;
    void updateArpeggiatorResolution(int arpeggiator);
    void updateProgramArpeggiatorResolution();
    void updateArpeggiatorLatch(int arpeggiator);
    void updateProgramArpeggiatorLatch();

    // Note input of an arpeggiator for one timbre (the channel argument is ignored).
    void timbreNoteOn(int timbre, int channel, int key, int velocity) override;
    void timbreNoteOff(int timbre, int channel, int key) override;

    /** The edit area's two combination arpeggio patterns (A and B), played in combination mode. */
    void setCombinationPatterns(const uint8_t* patternA, const uint8_t* patternB);
    const ArpeggiatorController* arpeggiators() const { return arpeggiators_.get(); }

    // Voices, for the display and the tests ----------------------------------------
    /** Slot state: -1 free, 0 assigned and waiting for its start, 1 sounding. */
    int getVoiceState(int voice) const;
    /** The key (as received) the slot plays or waits to play; -1 for a free slot. */
    int getVoiceKey(int voice) const;
    /** Number of notes in the active list. */
    int getActiveVoiceCount() const { return activeList_.count; }
    /** Number of slots sounding (state 1). */
    int getSoundingVoiceCount() const;
    /** Keys of the active list, oldest first, written into `keys` (at most `capacity`). */
    int getActiveKeys(int* keys, int capacity) const;
    /** Phase increments of a sounding voice (main, loop), 8192 = one sample per sample. */
    int32_t getVoiceIncrement(int voice) const;

    // Stateless helpers ------------------------------------------------------------
    static int pitchToIncrement(int pitch);
    static int pitchSlopeNote(int slope, int note, int transpose);
    static int panPosition(int value);
    static int applyControllerShape(int x, int controller, int top);
    static int applySignedControllerShape(int x, int controller, int top);
    static int foldNote(int note);
    static int keyTrackValue(const uint8_t* rampRecord, int note);

    // Channel state, read by the voices, the display and the tests.
    int getGlobalChannel() const { return globalChannel_; }
    int getPitchBend(int channel) const { return pitchBend_[channel & 15]; }
    int getController(int channel, int controller) const;
    int getChannelPressure(int channel) const { return channelPressure_[channel & 15]; }
    int getPolyPressure(int channel, int note) const { return polyPressure_[channel & 15][note & 127]; }
    int getProgramNumber(int channel) const { return programNumber_[channel & 15]; }
    int getMasterTuneOffset() const { return masterTuneOffset_; }
    int getMaxVoices() const { return maxVoices_; }
    float getTempo() const { return tempo_; }
    double getTickPeriod() const { return tickPeriod_; }
    int32_t getTickCount() const { return tickCount_; }
    double getBeatPhase() const { return beatPhase_; }
    int getPendingEventCount() const { return pendingCount_; }

    /** Optional observer of every dispatched event with the engine sample at which
        it was taken (samples counted since construction). For meters and tests. */
    using EventTap = void (*)(void* context, const TimedMidiEvent& event, uint64_t sample);
    void setEventTap(EventTap tap, void* context)
    {
        eventTap_ = tap;
        eventTapContext_ = context;
    }

    static int masterTuneOffsetFor(unsigned hz);

private:
    friend struct VoiceEngineProbe;

    void performEvent(const TimedMidiEvent& event);
    void controlChange(int channel, int controller, int value);
    void applyTimbreController(int channel, size_t timbreByte, int value);
    void resetChannelControllers(int channel);
    void initVoices();

    // Timbres ----------------------------------------------------------------------
    int timbreCount() const { return programMode_ == 1 ? 1 : 8; }
    const uint8_t* timbreProgram(int timbre) const;
    int timbreChannel(int timbre) const;
    bool timbreIncluded(int timbre) const;
    bool timbreByteBit(int timbre, size_t byte, int bit) const;
    int timbreByteValue(int timbre, size_t byte) const;
    bool timbreFilterOn(int timbre, size_t byte, int bit) const;
    int globalValue(int index) const;

    // Note handling (VoiceAllocation.cpp) ---------------------------------------------
    void noteOn(int channel, int note, int velocity);
    void noteOff(int channel, int note);
    void keyAssignment(int timbre, bool& mono, bool& legato) const;
    void singleTrigger(int timbre, int key);
    void monoTransition(int timbre, int key, int velocity, bool fromArpeggiator, bool on, int channel);
    int monoKeyChange(int timbre, int priority, int& key);
    void damperChanged(int channel);
    void sostenutoChanged(int channel);
    void updateHeldKeySostenuto(int channel);
    void allSoundOffOnChannel(int channel);
    /** CC123: a note-off for every key, then releaseChannelKeys. */
    void allNotesOffOnChannel(int channel);
    /** Every key of the channel's timbres let go of, every instance: held keys, notes and the
        keys the arpeggiators it reaches keep by latch; the pedals and Hold still keep theirs. */
    void releaseChannelKeys(int channel);
    void resetChannel(int channel);
    void silenceChannel(int channel);
    void silenceTimbreVoices(int timbre);
    void clearMonoState(int timbre);
    /** Kills every voice whose record matches: those in the free list stay there, those in
        the active list (unless `keepActive` says otherwise) move to the free list's tail. */
    template <typename Match, typename Keep> void killVoicesWhere(Match match, Keep keepActive);
    template <typename Match> void killVoicesWhere(Match match);
    /** The combination timbre's Key Zone Bottom <= key <= Key Zone Top. */
    bool inKeyZone(int timbre, int key) const;
    /** Poly notes glide from the last key still held: previousLast becomes the sounding key. */
    void keepLastKeyAsSoundingKey(int timbre);
    /** Walks the active list; `update` adjusts a record and says whether its voice is now
        released (it then moves to the free list's tail). */
    template <typename Update> void releaseActiveVoicesWhere(Update update);
    /** `update` changes a held-key record and says whether nothing keeps it any more; those
        records go back to the free list. */
    template <typename Update> void retireHeldKeysWhere(Update update);
    void killTimbreVoices(int timbre);
    void startNote(int timbre, int key, int velocity, bool fromArpeggiator);
    VoiceRecord* allocateVoice();
    void assignVoice(VoiceRecord& record);
    bool releaseVoice(VoiceRecord& record);
    void killVoice(int voice);
    /** Releases the timbre's notes of `key` (-1: every key) that came from the arpeggiator
        or not; of the keyboard's, only the oldest note of the key unless `everyInstance`. */
    void releaseNotes(int timbre, int key, bool fromArpeggiator, bool everyInstance = false);
    void timbreRelease(int timbre, bool second);
    bool retireVoice(int voice);
    void trackHeldKey(int channel, int timbre, int key, int velocity, bool fromArpeggiator);
    void updateMonoCandidates(int timbre);
    void rebuildVoiceLists();
    void initVoice(int voice);
    int findSoundingVoice(int timbre, int excluded, int oscillator) const;
    void forwardNote(uint8_t status, int key, int velocity, int timbre);
    /** Passes a key to the arpeggiator the timbre listens to; true when it takes the key away
        from the timbre (inside its zones with Keyboard off). */
    bool arpeggiatorClaims(int timbre, int channel, int key, int velocity, bool on);
    /** The arpeggiator (0 A, 1 B) a key of the channel reaches through the timbre; -1 none. */
    int timbreArpeggiator(int timbre, int channel) const;
    void attachArpeggiators();
    // List plumbing.
    void appendActive(VoiceRecord* record);
    void appendFree(VoiceRecord* record);
    VoiceRecord* unlinkActive(VoiceRecord* record, VoiceRecord* previous);
    bool isInActiveList(const VoiceRecord* record) const;

    // Oscillator start (VoiceOscillator.cpp) -------------------------------------------
    bool startOscillator(int voice);
    void clearVoiceForStart(int voice);
    void setupPortamento(int voice);
    int applySoftPedal(int channel, int velocity) const;
    bool startDrumSample(int voice);
    bool startMultisample(int voice);
    bool setWaveRange(int voice, const int16_t* base, int64_t words, int64_t position, int64_t loopStart,
                      int64_t end);
    void startControls(int voice);

    // Control update (VoiceControls.cpp) --------------------------------------------
    /** The control pass at `sample` of the block: counts every slot down and runs those due. */
    void runVoiceControls(unsigned sample);
    /** Whether all four slots of a group are free (the control passes step over it). */
    bool groupFree(int group) const;
    /** A slot of the voice's group leaves the free state: the walks visit the group again. */
    void markGroupInUse(int voice) { groupsInUse_ |= uint64_t{1} << (voice >> 2); }
    /** Calls `visit(group)` for the groups within the voice limit that have a slot in use, in
        order (groups after the current one that come into use on the way too); groups found
        free drop out of the set. */
    template <typename Visit> void forEachGroupInUse(Visit visit);
    /** The fewest samples any slot waits after this pass before it is due again. */
    int32_t soonestVoiceControl();
    /** Moves the arpeggiator clock on by the samples up to the one it ticks at, at most
        `limit`; returns the samples moved. */
    unsigned advanceTickClock(unsigned limit);
    /** The sample's turn of the arpeggiator clock: the ticks due, then the sample counted. */
    void runTicks();
    /** Counts every slot down by `samples` in which none was due. */
    void skipVoiceControls(int32_t samples);
    void updateVoice(int voice);
    int amsSourceValue(int voice, int source) const;
    void startAmp(int voice);
    void startFilterEg(int voice);
    void startPitchEg(int voice);
    void releaseAmpEg(int voice);
    void releaseFilterEg(int voice);
    void releasePitchEg(int voice);
    bool stepEg(int voice, int kind);
    void nextEgStage(int voice, int kind);
    void setupSegment(int voice, int kind, int time, int level, int levelMods, int timeMods, int segment);
    int ampLevel(int voice) const;
    void updateAmpOutput(int voice);
    void startPan(int voice);
    void updatePan(int voice, bool immediate);
    void updateOutputBus(int voice);
    void updateSends(int voice, bool immediate);
    void setRamp(int voice, int ramp, int32_t target, int32_t step);
    void rampToward(int voice, int ramp, int32_t target);

    // Pitch, LFOs and filter values (VoicePitch.cpp) ----------------------------------------
    void setNote(int voice, int key);
    int scaleOffset(int voice, int note);
    void updatePitch(int voice);
    void stepPortamento(int voice);
    int startLfo(int voice, int lfo);
    void stepLfo(int voice, int lfo);
    int lfoValue(int voice, int lfo);
    void startFilter(int voice);
    void updateFilter(int voice, bool start);
    int cutoffCoefficient(int voice, int filter, int modulation, int egModulation, int controller) const;
    int16_t drawRandom();

    // Rendering (VoiceRender.cpp) --------------------------------------------------------
    // Voice groups render lazily in runs: a group is brought up to a sample only when one
    // of its lanes is due for a control update there, or when an event or a start may
    // change any voice (syncVoices). Voices that end are retired in the order of the
    // samples they ended at, as the per-sample order would have it.
    void beginRenderRuns(float* const* buses, unsigned frames);
    void endRenderRuns();
    /** Brings every group up to `sample` and retires the voices that ended before it. */
    void syncVoices(unsigned sample);
    void catchUpGroup(int group, unsigned sample);
    /** Renders `count` neighbouring groups (one or two) from `first` over [from, to). */
    void renderGroups(int first, int count, unsigned from, unsigned to);
    /** Whether a slot of the group sounds. */
    bool groupSounding(int group) const;
    /** Marks a voice that ended at `sample` for retirement; `afterRender` when the end
        came from the sample data (after that sample's control pass). */
    void deferRetire(int voice, unsigned sample, bool afterRender);
    void flushRetires();
    float* laneBus(int bus);

    VoiceControl& control(int voice) { return groups_[static_cast<size_t>(voice) >> 2].control[voice & 3]; }
    const VoiceControl& control(int voice) const
    {
        return groups_[static_cast<size_t>(voice) >> 2].control[voice & 3];
    }
    VoiceGroup& group(int voice) { return groups_[static_cast<size_t>(voice) >> 2]; }
    const VoiceGroup& group(int voice) const { return groups_[static_cast<size_t>(voice) >> 2]; }

    VortanLibrary* owner_;
    bool ready_ = false;
    uint32_t randomSeed_ = 0xFFFFFFFFu;
    int32_t programMode_ = 1;
    float sampleRate_ = kSampleRate;
    const int16_t* wave_ = nullptr;
    size_t waveWords_ = 0;
    uint8_t* combination_ = nullptr;
    uint8_t* programBlock_ = nullptr;
    int32_t* globals_ = nullptr;

    double tickAccumulator_ = 0.0;
    double tickPeriod_ = 125.0;
    double beatPhase_ = 1.0;
    int32_t globalChannel_ = 0;

    std::array<uint8_t, kChannelCount> programNumber_{};
    std::array<int32_t, kChannelCount> pitchBend_{};
    std::array<uint8_t, kChannelCount> channelPressure_{};
    std::array<std::array<uint8_t, 128>, kChannelCount> polyPressure_{};
    std::array<std::array<uint8_t, kControllerCount>, kChannelCount> controllers_{};
    std::array<uint8_t, kChannelCount> sostenutoLatch_{};

    int32_t masterTuneOffset_ = 0;
    float tempo_ = 120.0f;
    int32_t tickCount_ = 0;
    std::array<uint8_t, 16> monoVelocity_{};
    std::array<uint8_t, 16> soundingKey_{};
    std::array<MonoKeyState, 16> mono_{};
    int32_t noteSerial_ = 0;

    std::array<VoiceGroup, kMaxVoices / 4> groups_{};
    // The groups that may have a slot in use (every group that has one is in it).
    uint64_t groupsInUse_ = 0;
    int32_t maxVoices_ = 128;

    std::array<VoiceRecord, kMaxVoices> records_{};
    VoiceList activeList_{};
    VoiceList freeList_{};
    std::array<HeldKey, kMaxVoices> heldKeys_{};
    HeldKeyList heldActive_{};
    HeldKeyList heldFree_{};

    struct PendingRetire
    {
        uint32_t order; // sample * 2 + (1 when the sample data ended it)
        int32_t voice;
    };
    float* const* renderBuses_ = nullptr; // set while render runs
    unsigned renderFrames_ = 0;
    unsigned syncedTo_ = 0;
    std::array<uint32_t, kMaxVoices / 4> groupRenderedTo_{};
    std::array<PendingRetire, kMaxVoices> retires_{};
    int retireCount_ = 0;
    std::array<uint64_t, (kBusCount + 63) / 64> writtenBuses_{};

    std::array<TimedMidiEvent, kRingSize> ring_{};
    int32_t readIndex_ = 0;
    int32_t writeIndex_ = 0;
    int32_t pendingCount_ = 0;

    uint64_t samplesRendered_ = 0;
    uint32_t currentSample_ = 0;
    EventTap eventTap_ = nullptr;
    void* eventTapContext_ = nullptr;

    std::unique_ptr<ArpeggiatorController> arpeggiators_;
    const uint8_t* combinationPatternA_ = nullptr;
    const uint8_t* combinationPatternB_ = nullptr;
};

inline bool VoiceEngine::groupFree(int group) const
{
    const auto& state = groups_[static_cast<size_t>(group)].state;
    return (state[0] & state[1] & state[2] & state[3]) == -1;
}

template <typename Visit> void VoiceEngine::forEachGroupInUse(Visit visit)
{
    static_assert(kMaxVoices / 4 == 64, "one bit per group");
    const int groupCount = (maxVoices_ + 3) / 4;
    const uint64_t within = groupCount >= 64 ? ~uint64_t{0} : (uint64_t{1} << groupCount) - 1;
    uint64_t pending = groupsInUse_ & within;
    while (pending != 0)
    {
        const int g = std::countr_zero(pending);
        if (groupFree(g))
            groupsInUse_ &= ~(uint64_t{1} << g);
        else
            visit(g);
        pending = g == 63 ? 0 : groupsInUse_ & within & (~uint64_t{0} << (g + 1));
    }
}

} // namespace zorv::vortan
