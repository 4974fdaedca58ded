#pragma once

// The audio processor every deliverable creates: owns the engine root, the preset managers
// and the host parameters, shares the wave data with the other instances of the process,
// runs the block and MIDI path and reads and writes the state document.

#include "effects/framework/AudioThreadMemory.h"
#include "engine/core/VortanLibrary.h"
#include "plugin/PluginProcessorBase.h"
#include "plugin/PresetServices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace zorv::vortan
{

class VortanPluginAudioProcessorEditor;

class VortanPluginAudioProcessor : public PluginProcessorBase,
                                   public juce::VST3ClientExtensions,
                                   public IProgramListener,
                                   public AudioThreadObject,
                                   private juce::Timer
{
public:
    static constexpr int kStateVersion = 1280;

    VortanPluginAudioProcessor();
    ~VortanPluginAudioProcessor() override;

    // juce::AudioProcessor -------------------------------------------------------------
    const juce::String getName() const override { return "VORTAN"; }
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    // The host's program list: the slots of the bank that a program change selects now. A
    // host delivers its MIDI program changes through this list's program parameter only.
    static constexpr int kHostPrograms = 128;
    int getNumPrograms() override { return kHostPrograms; }
    /** Any thread, without allocating (the framework's program parameter asks on the thread
        that sets it): the current entry's number while the bank select names its bank, on the
        message thread; -1 otherwise. */
    int getCurrentProgram() override;
    /** Any thread, without allocating: the hand-over of a program change on the global channel. */
    void setCurrentProgram(int number) override;
    /** Message thread: the name of that slot, empty when the bank has no entry there. */
    const juce::String getProgramName(int number) override;
    /** The VST3 host's handler, told at the first activation that the program list is there:
        a host may read the list only when told, and till then drop MIDI program changes. */
    void setIComponentHandler(Steinberg::FUnknown* handler) override { componentHandler_ = handler; }

    // Accessors ------------------------------------------------------------------------
    VortanLibrary& getEngine() { return *engine_; }
    ProgramManager* getProgramManager() { return programManager_; }
    ArpeggioPatternManager* getArpeggioPatternManager() { return arpeggioPatternManager_.get(); }
    DrumKitManager* getDrumKitManager() { return drumKitManager_.get(); }
    UserSampleImporter* getUserSampleImporter() { return userSampleImporter_.get(); }
    bool isCombiMode() const;
    bool isWaveDataLoaded() const { return waveDataLoaded_; }
    struct WaveDataView
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
    };
    static WaveDataView getSharedWaveData();
    /** Reads the three wave data files, joined in their stored form, into a block not yet in
        use, sized once from the file sizes. False, with the block emptied, on the first file
        that is missing or cannot be read whole; false, untouched, for a block in use. */
    static bool loadWaveData(WaveMemory& block);
    /** How often loadWaveData has read the files in this process (for tests). */
    static int getWaveDataReadCount();

    // Parameters (VortanProcessorParameters.cpp) -----------------------------------------
    void createParameters() override;
    void createMeters() override;
    void updateMeters() override;
    void sendParameterToEngine(DSPParameter& parameter) override;
    /** The change callback every program and combination parameter shares. */
    DSPParameter::ChangeCallback makeEngineChangeCallback();
    /** The parameter of an engine index: one a host is given on its own, the others in `block`. */
    DSPParameterVortan* createEngineParameter(int index, ParameterSpace space,
                                              const DSPParameter::ChangeCallback& onChange,
                                              ParameterBlock<DSPParameterVortan>& block);
    void refreshEffectParameters(ParameterSpace space, int typeIndex, int first);
    void syncModeParameter();
    void updateParametersFromEngine();
    juce::String getTimbreProgramName(int timbre) const;
    juce::String getCurrentProgramName() const;
    void programChanged() override;

    DSPParameterVortan* getProgramParameter(int index) const;
    DSPParameterVortan* getCombinationParameter(int index) const;
    DSPParameterVortan* getGlobalParameterObject(int index) const;
    DSPParameterVortan* findParameter(const juce::String& id) const;
    const std::vector<DSPParameterVortan*>& getTimbreNameParameters() const { return timbreNameParameters_; }
    MeterParameter* getMasterMeter() const { return masterMeter_; }

    // State document (VortanStateDocument.cpp) ---------------------------------------------
    juce::var writeStateJSON(bool full, bool unused, const juce::String& prefix,
                             const juce::StringArray& excludedPrefixes) override;
    juce::var makeStateObject() override;
    void readState(const juce::var& state, bool full, bool fromHost) override;
    void applyDspSettings(const juce::var& state, bool full, bool fromHost);
    void applyGlobalSettings(const juce::var& state);
    void pasteData(const juce::var& document, const juce::var& target) override;
    void applyDspSettingsAt(const juce::var& list, int offset, int count, ParameterSpace sourceSpace,
                            int sourceFirst, ParameterSpace targetSpace);
    static int getStateVersion() { return kStateVersion; }
    /** Writes global.settings; raises "Could not overwrite file ..." when it cannot. */
    void saveGlobalSettings();
    void loadGlobalSettings();
    /** Documents/ZORV/VORTAN/global.settings. */
    static juce::File getGlobalSettingsFile();
    bool matchesStateExcludePattern(const juce::String& id) const;
    /** The excluded-id texts of the state document ("prog_knob?", ...). */
    const juce::StringArray& getExcludedIdTexts() const { return stateExcludePatterns_; }
    /** The program manager's part of readState; posted to the message thread when a host
        restores a state on another thread (the managers have no lock). */
    void applyProgramInformation(const juce::var& state, bool full, bool fromHost);

    // Block and MIDI (VortanProcessorMidi.cpp) --------------------------------------------
    void sendMidiToEngine(int status, int data1, int data2) override;
    bool handleAssignedController(uint8_t status, uint8_t data1, uint8_t data2, int position);
    bool handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
    int takePendingProgramChange() override;
    void handleAsyncUpdate() override;
    /** Makes the program change the audio thread flagged, if any (on the message thread). */
    void applyPendingProgramChange();

    /** True on the host's audio thread: the thread of the last block call (the host delivers
        its parameter changes there too, just before the block), never the thread that made
        the processor. */
    bool isOnAudioThread() const;

    /** The editor registers itself here so that "mode" changes reach it (message thread). */
    void setActiveEditor(VortanPluginAudioProcessorEditor* editor) { activeEditor_.store(editor); }
    VortanPluginAudioProcessorEditor* getActiveEditor() const { return activeEditor_.load(); }

private:
    /** Message thread: what the audio thread left to do here (a received program change,
        the preset library's edited flag and its notices). */
    void timerCallback() override;
    /** Marks the edited flag: at once off the audio thread, else by the next timer tick. */
    void markEdited();
    void attachWaveData();
    void releaseWaveData();
    int globalChannel() const;
    void switchStep(int which, int value);
    void setPlain(DSPParameterVortan* parameter, int plain);
    /** Leaves a program change for the message thread (no allocation, no lock). */
    void postProgramChange(int number);

    std::unique_ptr<VortanLibrary> engine_;
    /** The program manager this processor owns; the base's programManager_ points to it. */
    std::unique_ptr<ProgramManager> ownedProgramManager_;
    std::unique_ptr<ArpeggioPatternManager> arpeggioPatternManager_;
    std::unique_ptr<DrumKitManager> drumKitManager_;
    std::unique_ptr<UserSampleImporter> userSampleImporter_;

    juce::AudioPlayHead::PositionInfo positionInfo_;
    std::array<int, 2> switchLastValue_{};
    std::atomic<int> pendingProgramChange_{-1};
    std::atomic<bool> pendingProgramChangeSet_{false};
    /** A program change the host set on its audio thread: posted after the next block's MIDI,
        which carries the bank select sent with it. */
    std::atomic<int> stagedProgramChange_{-1};
    /** Set with a posted program change, cleared once the message thread has made it. */
    std::atomic<bool> programChangeInFlight_{false};
    Steinberg::FUnknown* componentHandler_ = nullptr;
    bool programListAnnounced_ = false;
    std::atomic<bool> editedPending_{false};
    /** A "mode" change made off the message thread, for the editor at the next timer tick. */
    std::atomic<bool> modeSyncPending_{false};
    std::atomic<std::thread::id> audioThread_{};
    const std::thread::id creatorThread_ = std::this_thread::get_id();

    // The change callbacks the engine parameters share (the program and combination ones, the
    // global ones).
    DSPParameter::ChangeCallback engineChange_;
    DSPParameter::ChangeCallback globalChange_;
    /** The engine parameter of a space's index (see engineKeys_); nullptr outside. */
    DSPParameterVortan* engineParameter(ParameterSpace space, int index) const;
    // The key of every engine parameter, program indexes first, then combination and global
    // ones: the same in every processor, so one table serves them all.
    std::shared_ptr<const std::vector<int32_t>> engineKeys_;
    std::vector<DSPParameterVortan*> timbreNameParameters_;
    DSPParameterVortan* modeParameter_ = nullptr;
    DSPParameterVortan* masterVolumeParameter_ = nullptr;
    DSPParameterVortan* outputTypeParameter_ = nullptr;
    MeterParameter* programMeter_ = nullptr;
    std::array<MeterParameter*, 8> timbreMeters_{};
    MeterParameter* masterMeter_ = nullptr;

    juce::StringArray stateExcludePatterns_;
    bool waveDataLoaded_ = false;
    juce::AudioBuffer<float> monoScratch_;
    std::atomic<VortanPluginAudioProcessorEditor*> activeEditor_{nullptr};
    /** Expires with the processor, so a posted hand-over never reaches a destroyed one. */
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace zorv::vortan
