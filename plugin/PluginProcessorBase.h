#pragma once

// The product-independent part of the audio processor: the parameter map with its dense
// keys, the changed-parameter set for the editor, the on-screen performance state, the
// MIDI-learn table, the shared editor image cache and the state chunk on top of the state
// document that the subclass writes and reads.

#include "plugin/DSPParameter.h"
#include "plugin/MidiCCAssignments.h"
#include "plugin/PerformanceState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv::vortan
{

class ProgramManager;

/** An image of the editor's cache; isDoubleResolution marks the "@2x" variant. */
struct EnhancedImage
{
    juce::Image image;
    bool isDoubleResolution = false;
};

/** The editor image cache, shared by every processor of the process. The editor reads and
    fills it under accessMutex. */
struct SharedImageCache
{
    std::mutex accessMutex;
    std::map<juce::String, std::shared_ptr<EnhancedImage>> images;
};

class PluginProcessorBase : public juce::AudioProcessor, public juce::AsyncUpdater
{
public:
    explicit PluginProcessorBase(const BusesProperties& buses);
    ~PluginProcessorBase() override;

    // Own virtual operations ----------------------------------------------------------
    /** updateMeters, then hands over the keys changed since the last call, ascending. */
    virtual void getChangedParameters(std::vector<int>& out);
    virtual MeterParameter* createMeterParameter(const juce::String& name, bool inverted);
    virtual void createMeters() {}
    virtual void updateMeters() {}
    virtual void createAllParameters();
    virtual void resetParametersToDefaults();
    virtual void createParameters() = 0;
    virtual void sendParameterToEngine(DSPParameter& parameter) = 0;
    virtual void applyParameterToEngine(DSPParameter& parameter) { sendParameterToEngine(parameter); }
    virtual void applyParameterAndMarkChanged(DSPParameter& parameter);
    /** Any thread, the audio thread included: never allocates, never blocks. */
    virtual void markParameterChanged(DSPParameter& parameter);
    virtual juce::var makeStateObject() = 0;
    virtual juce::var writeStateJSON(bool full, bool unused, const juce::String& prefix,
                                     const juce::StringArray& excludedPrefixes) = 0;
    virtual void readState(const juce::var& state, bool full, bool fromHost) = 0;
    virtual void pasteData(const juce::var& document, const juce::var& target);
    virtual juce::var getProductSpecificState() { return {}; }
    virtual void setProductSpecificState(const juce::var&) {}
    /** The base's MIDI handling: held notes, channel mask, learned controllers. Returns true
        when the message is consumed. */
    virtual bool handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2);
    virtual void sendMidiToEngine(int status, int data1, int data2);
    virtual int takePendingProgramChange() = 0;

    // Parameter map ---------------------------------------------------------------------
    /** Room for `count` keys in all, asked for before the parameters are registered. */
    void reserveParameters(size_t count) { parameterMap_.reserve(count); }
    /** Host parameters (flag bit 0) take their host index as key; the others the map's size. */
    void registerParameter(DSPParameter* parameter);
    /** A block for `capacity` parameters of class P that no host is given; the processor
        keeps it until every parameter is gone. */
    template <typename P> ParameterBlock<P>& makeParameterBlock(size_t capacity)
    {
        auto block = std::make_shared<ParameterBlock<P>>(capacity);
        parameterBlocks_.push_back(block);
        return *block;
    }
    DSPParameter* getDSPParameter(int key) const;
    int getParameterIndex(const juce::String& id) const;
    /** Index = key; keys run from 0 without gaps. */
    const std::vector<DSPParameter*>& getParameterMap() const { return parameterMap_; }
    /** The parameter's current value text, cut to maximumLength characters (1000 when 0). */
    juce::String getParameterText(int key, int maximumLength) override;
    const juce::String getParameterText(int key) override { return getParameterText(key, 0); }
    bool areParametersCreated() const { return parametersCreated_; }

    PerformanceState& getPerformanceState() { return performanceState_; }
    MidiCCAssignments& getMidiCCAssignments() { return midiCCAssignments_; }
    static SharedImageCache& getSharedImageCache();
    static int getImageCacheUsers();

    void setMidiChannelMask(int mask);
    int getMidiChannelMask() const { return midiChannelMask_.load(); }

    // What an editor leaves for the next one of this processor (message thread only) ---------
    /** UI state group name -> state name, for the groups whose changes persist. */
    std::map<juce::String, juce::String> uiStateMemory;
    /** Component id -> state value of the controls bound to no parameter, written when an
        editor closes. */
    std::map<juce::String, juce::var> controlStateMemory;

    // juce::AudioProcessor ----------------------------------------------------------------
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void handleAsyncUpdate() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    const juce::String getInputChannelName(int channelIndex) const override
    {
        return juce::String(channelIndex + 1);
    }
    const juce::String getOutputChannelName(int channelIndex) const override
    {
        return juce::String(channelIndex + 1);
    }
    bool isInputChannelStereoPair(int) const override { return true; }
    bool isOutputChannelStereoPair(int) const override { return true; }

    /** The state chunk's text: the one-line JSON of a state object. */
    static juce::String toStateText(const juce::var& state);
    /** Parses chunk bytes (UTF-8, with or without trailing NUL); a non-object gives void. */
    static juce::var parseStateChunk(const void* data, size_t size);

protected:
    /** The performance step of each block: on-screen note, pitch bend, modulation wheel
        and changed controllers, sent through sendMidiToEngine. */
    void runPerformanceStep();

    ProgramManager* programManager_ = nullptr;

private:
    void rebuildIdIndex() const;

    /** Ids by their bytes: the framework's own hash and comparison decode every character.
        The hash is not noexcept on purpose: the table then keeps each id's hash beside it and
        compares those first, instead of hashing a bucket's ids again on every lookup (the
        editor looks up tens of thousands of ids when it opens). */
    struct IdHash
    {
        size_t operator()(const juce::String& id) const
        {
            return std::hash<std::string_view>()(std::string_view(id.toRawUTF8(), id.getNumBytesAsUTF8()));
        }
    };
    struct IdEqual
    {
        bool operator()(const juce::String& a, const juce::String& b) const noexcept
        {
            return std::strcmp(a.toRawUTF8(), b.toRawUTF8()) == 0;
        }
    };

    std::vector<DSPParameter*> parameterMap_;
    std::vector<std::shared_ptr<void>> parameterBlocks_; // each a ParameterBlock of some class
    mutable std::mutex idIndexMutex_;
    using IdIndex = std::unordered_map<juce::String, int, IdHash, IdEqual>;
    /** Shared with the other processors whose ids and keys are the same. */
    mutable std::shared_ptr<const IdIndex> idIndex_;
    mutable bool idIndexValid_ = false;

    // Changed keys: one flag per key, sized once when the parameters exist, so the audio
    // thread marks without allocating or locking.
    std::unique_ptr<std::atomic<uint8_t>[]> changedFlags_;
    size_t changedFlagCount_ = 0;
    std::atomic<bool> anyChanged_{false};

    bool parametersCreated_ = false;
    PerformanceState performanceState_;
    MidiCCAssignments midiCCAssignments_;
    std::atomic<int> midiChannelMask_{0xFFFF};
};

} // namespace zorv::vortan
