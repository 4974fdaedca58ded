/*
 * Draws the current mode and program name over a background image and, on a repeating timer,
 * drains what the processor has queued for the message thread. Construction registers the editor
 * with the processor before the timer starts, and destruction undoes both. Each tick collects the
 * changed parameters, applies a waiting program change, delivers notices and pulls engine values,
 * then repaints only if a parameter or program was taken.
 */
#include "plugin/VortanPluginAudioProcessorEditor.h"

#include "plugin/ResourceRegistry.h"
#include "plugin/VortanPluginAudioProcessor.h"

namespace zorv::vortan
{

namespace
{
constexpr int kWidth = 900;
constexpr int kHeight = 600;
constexpr int kRefreshMs = 50;
} // namespace

VortanPluginAudioProcessorEditor::VortanPluginAudioProcessorEditor(VortanPluginAudioProcessor& owner,
                                                                   ProgramManager* programManager)
    : juce::AudioProcessorEditor(owner), processor_(owner), programManager_(programManager)
{
    if (const ResourceData* bg = ResourceRegistry::findImage("vortan_bg_png"))
        background_ = juce::ImageFileFormat::loadFrom(bg->data, static_cast<size_t>(bg->size));
    setSize(kWidth, kHeight);
    processor_.setActiveEditor(this);
    startTimer(kRefreshMs);
}

VortanPluginAudioProcessorEditor::~VortanPluginAudioProcessorEditor()
{
    stopTimer();
    // The processor keeps a raw pointer to the editor, so it must be cleared before this object
    // goes.
    processor_.setActiveEditor(nullptr);
}

void VortanPluginAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff15171c));
    if (background_.isValid()) g.drawImage(background_, getLocalBounds().toFloat());
    g.setColour(juce::Colours::white);
    g.setFont(28.0f);
    const juce::String mode = processor_.isCombiMode() ? "COMBI" : "PROG";
    g.drawText(mode + "  " + processor_.getCurrentProgramName(),
               getLocalBounds().reduced(40).removeFromTop(60), juce::Justification::centredLeft);
    if (!processor_.isWaveDataLoaded())
    {
        g.setColour(juce::Colours::orange);
        g.setFont(22.0f);
        g.drawText("No PCM", getLocalBounds().reduced(40).removeFromBottom(40),
                   juce::Justification::centredLeft);
    }
}

void VortanPluginAudioProcessorEditor::syncModeState()
{
    // May run on the audio thread: the timer repaints.
}

void VortanPluginAudioProcessorEditor::timerCallback()
{
    changed_.clear();
    processor_.getChangedParameters(changed_);
    // Taking the number also clears it, so it is applied once; -1 means none is waiting, while 0
    // is a valid program.
    const int program = processor_.takePendingProgramChange();
    if (program >= 0 && programManager_ != nullptr) programManager_->programChange(program);
    if (programManager_ != nullptr) programManager_->deliverPendingNotices();
    processor_.updateParametersFromEngine();
    if (!changed_.empty() || program >= 0) repaint();
}

} // namespace zorv::vortan
