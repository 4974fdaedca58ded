#include "plugin/VortanStandaloneApp.h"

#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

#include <climits>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zorv::vortan
{

namespace
{
constexpr int kUnsetPosition = -100;

/** The device selector's panel inside the settings dialog, under a line that says when no audio
    device is open. */
class SettingsComponent : public juce::Component, private juce::ChangeListener
{
public:
    SettingsComponent(juce::AudioDeviceManager& manager, int minInputs, int maxInputs, int minOutputs,
                      int maxOutputs)
        : manager_(manager),
          selector_(manager, minInputs, maxInputs, minOutputs, maxOutputs, true, false, true, false)
    {
        setOpaque(true);
        notice_.setColour(juce::Label::textColourId, juce::Colour(0xFFFFC857u));
        notice_.setJustificationType(juce::Justification::centred);
        addChildComponent(notice_);
        addAndMakeVisible(selector_);
        manager_.addChangeListener(this);
        updateNotice();
    }

    ~SettingsComponent() override { manager_.removeChangeListener(this); }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    }

    void resized() override
    {
        juce::Rectangle<int> area = getLocalBounds();
        if (notice_.isVisible()) notice_.setBounds(area.removeFromTop(kNoticeHeight).reduced(8, 4));
        selector_.setBounds(area);
    }

private:
    static constexpr const char* kNoDeviceText =
        "No audio device is open: Vortan is silent. Choose a device type and an output below.";
    static constexpr int kNoticeHeight = 36;

    void changeListenerCallback(juce::ChangeBroadcaster*) override { updateNotice(); }

    void updateNotice()
    {
        const bool none = manager_.getCurrentAudioDevice() == nullptr;
        notice_.setText(none ? kNoDeviceText : "", juce::dontSendNotification);
        if (notice_.isVisible() == none) return;
        notice_.setVisible(none);
        resized();
    }

    juce::AudioDeviceManager& manager_;
    juce::Label notice_;
    juce::AudioDeviceSelectorComponent selector_;
};
} // namespace

// ---------------------------------------------------------------------------------------
// StandalonePluginHolder

StandalonePluginHolder::StandalonePluginHolder(juce::PropertySet* settings) : settings_(settings)
{
    shouldMuteInput_ = true;
    createPlugin();
    init();
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    deletePlugin();
    saveSettings();
    deviceManager_.removeMidiInputDeviceCallback({}, &player_);
    deviceManager_.removeAudioCallback(this);
}

void StandalonePluginHolder::createPlugin()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    // The processor takes its wrapper type from this at construction; its editor shows the
    // audio settings entry only in the standalone program.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    processor_.reset(::createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    if (!processor_) return;
    processor_->disableNonMainBuses();
    processor_->setRateAndBufferSizeDetails(44100.0, 512);
}

void StandalonePluginHolder::deletePlugin()
{
    player_.setProcessor(nullptr);
    processor_.reset();
}

void StandalonePluginHolder::init()
{
    deviceManager_.addAudioCallback(this);
    deviceManager_.addMidiInputDeviceCallback({}, &player_);
    restoreDeviceState();
    if (settings_ != nullptr && processor_ != nullptr)
    {
        juce::MemoryBlock state;
        if (state.fromBase64Encoding(settings_->getValue("filterState")) && state.getSize() > 0)
            processor_->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }
    player_.setProcessor(processor_.get());
}

void StandalonePluginHolder::restoreDeviceState()
{
    std::unique_ptr<juce::XmlElement> saved;
    if (settings_ != nullptr)
    {
        saved = settings_->getXmlValue("audioSetup");
        shouldMuteInput_.setValue(settings_->getBoolValue("shouldMuteInput", true));
    }
    int inputs = 0, outputs = 2;
    if (processor_ != nullptr)
    {
        if (auto* bus = processor_->getBus(true, 0)) inputs = bus->getDefaultLayout().size();
        if (auto* bus = processor_->getBus(false, 0)) outputs = bus->getDefaultLayout().size();
    }
    // With no usable device the manager stays closed; the program runs silent.
    deviceManager_.initialise(inputs, outputs, saved.get(), true, {}, nullptr);
    // Where no type has a device the manager keeps none, and the settings would show no output
    // list to choose from: the first type is taken, as it would be with a device.
    const auto& types = deviceManager_.getAvailableDeviceTypes();
    if (deviceManager_.getCurrentAudioDeviceType().isEmpty() && !types.isEmpty())
        deviceManager_.setCurrentAudioDeviceType(types.getFirst()->getTypeName(), false);
}

void StandalonePluginHolder::saveSettings()
{
    if (settings_ == nullptr) return;
    if (auto xml = deviceManager_.createStateXml())
        settings_->setValue("audioSetup", xml.get());
    else
        settings_->setValue("audioSetup", juce::var());
    settings_->setValue("shouldMuteInput", static_cast<bool>(shouldMuteInput_.getValue()));
}

void StandalonePluginHolder::showAudioSettingsDialog()
{
    int minInputs = INT_MAX, maxInputs = 0, minOutputs = INT_MAX, maxOutputs = 0;
    if (processor_ != nullptr)
    {
        if (auto* bus = processor_->getBus(true, 0))
        {
            const int n = bus->getDefaultLayout().size();
            minInputs = std::min(minInputs, n);
            maxInputs = std::max(maxInputs, n);
        }
        if (auto* bus = processor_->getBus(false, 0))
        {
            const int n = bus->getDefaultLayout().size();
            minOutputs = std::min(minOutputs, n);
            maxOutputs = std::max(maxOutputs, n);
        }
    }
    minInputs = std::min(minInputs, maxInputs);
    minOutputs = std::min(minOutputs, maxOutputs);

    auto content =
        std::make_unique<SettingsComponent>(deviceManager_, minInputs, maxInputs, minOutputs, maxOutputs);
    content->setSize(500, 550);
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(content.release());
    options.dialogTitle = TRANS("Audio/MIDI Settings");
    options.dialogBackgroundColour =
        options.content->getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}

void StandalonePluginHolder::audioDeviceIOCallbackWithContext(
    const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int numSamples,
    const juce::AudioIODeviceCallbackContext& context)
{
    if (static_cast<bool>(shouldMuteInput_.getValue()) && silentInput_.getNumChannels() > 0)
    {
        silentInput_.clear();
        inputs = silentInput_.getArrayOfReadPointers();
        numInputs = std::min(numInputs, silentInput_.getNumChannels());
    }
    player_.audioDeviceIOCallbackWithContext(inputs, numInputs, outputs, numOutputs, numSamples, context);
}

void StandalonePluginHolder::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    silentInput_.setSize(device->getActiveInputChannels().countNumberOfSetBits(),
                         device->getCurrentBufferSizeSamples());
    silentInput_.clear();
    player_.audioDeviceAboutToStart(device);
    player_.setMidiOutput(deviceManager_.getDefaultMidiOutput());
}

void StandalonePluginHolder::audioDeviceStopped()
{
    player_.setMidiOutput(nullptr);
    player_.audioDeviceStopped();
    silentInput_.setSize(0, 0);
}

// ---------------------------------------------------------------------------------------
// MainContentComponent

void NoAudioDeviceNotice::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xE0101012u));
    g.setColour(juce::Colour(0xFFFFC857u));
    g.setFont(juce::Font(12.5f));
    g.drawFittedText(kText, getLocalBounds().reduced(8, 0), juce::Justification::centred, 1);
}

void NoAudioDeviceNotice::mouseUp(const juce::MouseEvent& event)
{
    if (onClick && getLocalBounds().contains(event.getPosition())) onClick();
}

MainContentComponent::MainContentComponent(StandalonePluginHolder& holder)
    : holder_(holder), loading_(*this, [this] { buildEditor(); })
{
    setOpaque(true);
    // The size the editor opens at, known before it is built.
    const juce::Rectangle<int> size = VortanPluginAudioProcessorEditor::openingWindowSize();
    setSize(size.getWidth(), size.getHeight());
    notice_.onClick = [this] { holder_.showAudioSettingsDialog(); };
    addChildComponent(notice_);
    holder_.getDeviceManager().addChangeListener(this);
}

MainContentComponent::~MainContentComponent()
{
    holder_.getDeviceManager().removeChangeListener(this);
    if (editor_)
    {
        editor_->removeComponentListener(this);
        if (auto* processor = holder_.getProcessor()) processor->editorBeingDeleted(editor_.get());
        editor_.reset();
    }
}

void MainContentComponent::paint(juce::Graphics& g)
{
    loading_.paint(g);
}

void MainContentComponent::buildEditor()
{
    if (editor_) return;
    if (auto* processor = holder_.getProcessor()) editor_.reset(processor->createEditorIfNeeded());
    if (editor_)
    {
        editor_->addComponentListener(this);
        addAndMakeVisible(editor_.get(), 0);
        setSize(editor_->getWidth(), editor_->getHeight());
    }
    layoutNotice();
    updateNotice();
    repaint();
}

void MainContentComponent::updateNotice()
{
    notice_.setVisible(editor_ != nullptr && holder_.getDeviceManager().getCurrentAudioDevice() == nullptr);
}

void MainContentComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    updateNotice();
}

void MainContentComponent::resized()
{
    if (editor_) editor_->setTopLeftPosition(0, 0);
    layoutNotice();
}

void MainContentComponent::layoutNotice()
{
    // Along the editor's lower edge; the window may be larger than the editor.
    const juce::Rectangle<int> area = editor_ ? editor_->getBoundsInParent() : getLocalBounds();
    notice_.setBounds(area.withTop(area.getBottom() - NoAudioDeviceNotice::kHeight));
}

void MainContentComponent::componentMovedOrResized(juce::Component&, bool, bool)
{
    if (editor_)
    {
        const auto bounds = getLocalArea(editor_.get(), editor_->getLocalBounds());
        setSize(bounds.getWidth(), bounds.getHeight());
        layoutNotice();
    }
}

// ---------------------------------------------------------------------------------------
// VortanStandaloneWindow

VortanStandaloneWindow::VortanStandaloneWindow(const juce::String& title, juce::Colour background,
                                               juce::PropertySet* settings)
    : juce::DocumentWindow(title, background, minimiseButton | closeButton, false), settings_(settings)
{
    // Off the desktop until its content can paint: the native title bar of a window on the
    // desktop brings it to the front, which shows it black while the processor is made.
    setUsingNativeTitleBar(true);
    holder_ = std::make_unique<StandalonePluginHolder>(settings_);
    setContentOwned(new MainContentComponent(*holder_), true);

    const int x = settings_ != nullptr ? settings_->getIntValue("windowX", kUnsetPosition) : kUnsetPosition;
    const int y = settings_ != nullptr ? settings_->getIntValue("windowY", kUnsetPosition) : kUnsetPosition;
    if (x != kUnsetPosition && y != kUnsetPosition)
        setBoundsConstrained({x, y, getWidth(), getHeight()});
    else
        centreWithSize(getWidth(), getHeight());
    addToDesktop();
}

VortanStandaloneWindow::~VortanStandaloneWindow()
{
    if (settings_ != nullptr)
    {
        settings_->setValue("windowX", getX());
        settings_->setValue("windowY", getY());
    }
    clearContentComponent();
    holder_.reset();
}

void VortanStandaloneWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

// ---------------------------------------------------------------------------------------
// VortanStandaloneApp

VortanStandaloneApp::VortanStandaloneApp()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    properties_.setStorageParameters(standaloneSettingsOptions());
}

bool VortanStandaloneApp::takeInstanceLock()
{
    // The settings folder itself is locked: no lock file is left there, and a read-only
    // folder locks as well.
    const juce::File folder = properties_.getStorageParameters().getDefaultFile().getParentDirectory();
    if (!folder.createDirectory()) return true;
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return false;
    }
    instanceLock_ = fd; // held until the process ends
    return true;
}

void VortanStandaloneApp::initialise(const juce::String&)
{
    if (!takeInstanceLock())
    {
        quit();
        return;
    }
    settings_ = openStandaloneSettings(properties_);
    settings_->addChangeListener(this);
    window_ = std::make_unique<VortanStandaloneWindow>(
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
        settings_);
    window_->setVisible(true);
}

void VortanStandaloneApp::shutdown()
{
    window_.reset();
    if (settings_ != nullptr)
    {
        settings_->removeChangeListener(this);
        saveStandaloneSettings(*settings_);
    }
}

void VortanStandaloneApp::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (settings_ != nullptr) saveStandaloneSettings(*settings_);
}

void VortanStandaloneApp::systemRequestedQuit()
{
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        juce::Timer::callAfterDelay(100,
                                    []
                                    {
                                        if (auto* app = juce::JUCEApplicationBase::getInstance())
                                            app->systemRequestedQuit();
                                    });
    else
        quit();
}

void VortanStandaloneApp::showAudioSettings()
{
    if (window_) window_->getPluginHolder().showAudioSettingsDialog();
}

} // namespace zorv::vortan

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new zorv::vortan::VortanStandaloneApp();
}
