#pragma once

// The processor base with nothing of its own: no engine, no state, no audio, no editor. Test
// processors derive from it and add the parameters and records they look at.

#include "plugin/PluginProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zorv::vortan::test
{

class StatelessProcessor : public PluginProcessorBase
{
public:
    explicit StatelessProcessor(const juce::String& name)
        : PluginProcessorBase(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
          name_(name)
    {
    }

    juce::var makeStateObject() override { return {}; }
    juce::var writeStateJSON(bool, bool, const juce::String&, const juce::StringArray&) override { return {}; }
    void readState(const juce::var&, bool, bool) override {}
    int takePendingProgramChange() override { return -1; }

    const juce::String getName() const override { return name_; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

private:
    const juce::String name_;
};

} // namespace zorv::vortan::test
