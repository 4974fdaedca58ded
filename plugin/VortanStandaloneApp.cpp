#include "plugin/VortanStandaloneApp.h"

#include <climits>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zorv::vortan
{

namespace
{
constexpr int kUnsetPosition = -100;

/** The device selector's panel inside the settings dialog. */
class SettingsComponent : public juce::Component
{
public:
    SettingsComponent(juce::AudioDeviceManager& manager, int minInputs, int maxInputs, int minOutputs,
                      int maxOutputs)
        : selector_(manager, minInputs, maxInputs, minOutputs, maxOutputs, true, false, true, false)
    {
        setOpaque(true);
        selector_.getLookAndFeel().setDefaultSansSerifTypefaceName("Meiryo UI");
        addAndMakeVisible(selector_);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    }

    void resized() override { selector_.setBounds(getLocalBounds()); }

private:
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

MainContentComponent::MainContentComponent(StandalonePluginHolder& holder) : holder_(holder)
{
    if (auto* processor = holder_.getProcessor()) editor_.reset(processor->createEditorIfNeeded());
    if (editor_)
    {
        editor_->addComponentListener(this);
        addAndMakeVisible(editor_.get());
        setSize(editor_->getWidth(), editor_->getHeight());
    }
    else
    {
        setSize(640, 480);
    }
}

MainContentComponent::~MainContentComponent()
{
    if (editor_)
    {
        editor_->removeComponentListener(this);
        if (auto* processor = holder_.getProcessor()) processor->editorBeingDeleted(editor_.get());
        editor_.reset();
    }
}

void MainContentComponent::resized()
{
    if (editor_) editor_->setTopLeftPosition(0, 0);
}

void MainContentComponent::componentMovedOrResized(juce::Component&, bool, bool)
{
    if (editor_)
    {
        const auto bounds = getLocalArea(editor_.get(), editor_->getLocalBounds());
        setSize(bounds.getWidth(), bounds.getHeight());
    }
}

// ---------------------------------------------------------------------------------------
// VortanStandaloneWindow

VortanStandaloneWindow::VortanStandaloneWindow(const juce::String& title, juce::Colour background,
                                               juce::PropertySet* settings)
    : juce::DocumentWindow(title, background, minimiseButton | closeButton, true), settings_(settings)
{
    setUsingNativeTitleBar(true);
    holder_ = std::make_unique<StandalonePluginHolder>(settings_);
    setContentOwned(new MainContentComponent(*holder_), true);

    const int x = settings_ != nullptr ? settings_->getIntValue("windowX", kUnsetPosition) : kUnsetPosition;
    const int y = settings_ != nullptr ? settings_->getIntValue("windowY", kUnsetPosition) : kUnsetPosition;
    if (x != kUnsetPosition && y != kUnsetPosition)
        setBoundsConstrained({x, y, getWidth(), getHeight()});
    else
        centreWithSize(getWidth(), getHeight());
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
