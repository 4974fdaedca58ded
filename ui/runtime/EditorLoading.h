#pragma once

// Showing a window at once while the editor builds. Building the editor holds the message
// thread for a while, so a window first paints the editor's background and "Loading", and the
// build starts once that picture has been painted and had a moment to reach the screen (or
// after a longer wait when nothing is ever painted, as without a screen).
//
// The standalone's window content and the plug-in's editor (DeferredEditor) both show it.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace zorv::vortan
{

class VortanPluginAudioProcessor;
class VortanPluginAudioProcessorEditor;
class ProgramManager;

class EditorLoadingState : private juce::Timer
{
public:
    /** The editor's background colour. */
    static constexpr juce::uint32 kBackground = 0xFF17181Au;

    /** build runs once, on the message thread, after owner first painted the state. */
    EditorLoadingState(juce::Component& owner, std::function<void()> build);
    ~EditorLoadingState() override;

    /** The background and "Loading" over the owner's bounds; the first paint schedules the
        build. */
    void paint(juce::Graphics& g);
    /** Whether the build has run. */
    bool hasBuilt() const { return built; }

private:
    void timerCallback() override;

    juce::Component& owner;
    std::function<void()> build;
    bool painted = false;
    bool built = false;
};

/** The plug-in's editor as the host gets it: at once the size the editor opens at, showing the
    loading state, then the product editor inside it, whose size it follows. */
class DeferredEditor : public juce::AudioProcessorEditor, private juce::ComponentListener
{
public:
    DeferredEditor(VortanPluginAudioProcessor& processor, ProgramManager* programManager);
    ~DeferredEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The product editor; null while the loading state shows. */
    VortanPluginAudioProcessorEditor* getEditor() const { return editor.get(); }

private:
    void buildEditor();
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    VortanPluginAudioProcessor& vortanProcessor;
    ProgramManager* programManager;
    std::unique_ptr<VortanPluginAudioProcessorEditor> editor;
    EditorLoadingState loading;
};

} // namespace zorv::vortan
