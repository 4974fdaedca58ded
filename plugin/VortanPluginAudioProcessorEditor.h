#pragma once

// A plain editor that stands in until the script-built editor exists: it shows the skin's
// background, the current program and the "No PCM" notice, and runs the 50 ms refresh that
// takes the changed parameters and a pending MIDI program change.

#include <juce_audio_processors/juce_audio_processors.h>

namespace zorv::vortan
{

class ProgramManager;
class VortanPluginAudioProcessor;

class VortanPluginAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    VortanPluginAudioProcessorEditor(VortanPluginAudioProcessor& processor, ProgramManager* programManager);
    ~VortanPluginAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    /** Called by the "mode" parameter when it changes. */
    void syncModeState();

private:
    void timerCallback() override;

    VortanPluginAudioProcessor& processor_;
    ProgramManager* programManager_;
    juce::Image background_;
    std::vector<int> changed_;
};

} // namespace zorv::vortan
