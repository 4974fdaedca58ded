#pragma once

// The standalone program: one window with the instrument's editor, its own audio and MIDI
// devices, and a properties file for the device set-up and the window position. The
// plug-ins carry these classes too but never create them.

#include "plugin/StandaloneShell.h"
#include "ui/runtime/EditorLoading.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace zorv::vortan
{

/** Owns the processor, the device manager and the player that runs the processor from the
    audio device's callback. */
class StandalonePluginHolder : private juce::AudioIODeviceCallback
{
public:
    explicit StandalonePluginHolder(juce::PropertySet* settings);
    ~StandalonePluginHolder() override;

    void createPlugin();
    void deletePlugin();
    void showAudioSettingsDialog();

    juce::AudioProcessor* getProcessor() const { return processor_.get(); }
    juce::AudioDeviceManager& getDeviceManager() { return deviceManager_; }
    juce::Value& getShouldMuteInput() { return shouldMuteInput_; }

private:
    void init();
    void restoreDeviceState();
    void saveSettings();

    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    juce::PropertySet* settings_;
    std::unique_ptr<juce::AudioProcessor> processor_;
    juce::AudioDeviceManager deviceManager_;
    juce::AudioProcessorPlayer player_;
    juce::Value shouldMuteInput_;
    juce::AudioBuffer<float> silentInput_;
};

/** The one line shown over the editor while no audio device is open; a click on it opens the
    audio and MIDI settings. */
class NoAudioDeviceNotice : public juce::Component
{
public:
    static constexpr const char* kText =
        "No audio device is open: Vortan is silent. Click here to choose one in the Audio/MIDI Settings.";
    static constexpr int kHeight = 18;

    std::function<void()> onClick;
    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& event) override;
};

/** The content of the window: the editor at its own size. The editor takes seconds to build, so
    the window first shows the editor's background and "Loading", and builds the editor once that
    has been painted. */
class MainContentComponent : public juce::Component,
                             private juce::ComponentListener,
                             private juce::ChangeListener
{
public:
    static constexpr juce::uint32 kLoadingBackground = EditorLoadingState::kBackground;

    explicit MainContentComponent(StandalonePluginHolder& holder);
    ~MainContentComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The editor; null while the window shows "Loading". */
    juce::AudioProcessorEditor* getEditor() const { return editor_.get(); }
    const NoAudioDeviceNotice& getNoAudioDeviceNotice() const { return notice_; }

private:
    void buildEditor();
    void layoutNotice();
    void updateNotice();
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    StandalonePluginHolder& holder_;
    std::unique_ptr<juce::AudioProcessorEditor> editor_;
    NoAudioDeviceNotice notice_;
    EditorLoadingState loading_;
};

class VortanStandaloneWindow : public juce::DocumentWindow
{
public:
    VortanStandaloneWindow(const juce::String& title, juce::Colour background, juce::PropertySet* settings);
    ~VortanStandaloneWindow() override;

    StandalonePluginHolder& getPluginHolder() { return *holder_; }
    void closeButtonPressed() override;

private:
    juce::PropertySet* settings_;
    std::unique_ptr<StandalonePluginHolder> holder_;
};

class VortanStandaloneApp : public juce::JUCEApplication, public StandaloneShell, private juce::ChangeListener
{
public:
    VortanStandaloneApp();

    const juce::String getApplicationName() override { return "Vortan"; }
    const juce::String getApplicationVersion() override { return "1.4.1"; }
    // One program runs per user: the framework's own check would hold one lock for the whole
    // machine, so a second user, or a test with a home of its own, could never start.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void showAudioSettings() override;

private:
    /** Takes the user's one-instance lock on the settings folder; false while another program
        of the same user holds it. Where the folder cannot be made or opened, the program runs. */
    bool takeInstanceLock();
    /** A change of the settings is written as soon as the message loop comes back. */
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    juce::ApplicationProperties properties_;
    juce::PropertiesFile* settings_ = nullptr;
    std::unique_ptr<VortanStandaloneWindow> window_;
    int instanceLock_ = -1;
};

} // namespace zorv::vortan
