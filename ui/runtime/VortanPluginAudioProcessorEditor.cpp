#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

#include "plugin/JsonDocument.h"
#include "plugin/ResourceNames.h"
#include "plugin/ResourceRegistry.h"
#include "plugin/UserFolders.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "presets/PcgImportDialog.h"
#include "presets/ProgramManager.h"
#include "ui/runtime/AboutDialog.h"
#include "ui/runtime/EditorPanelHooks.h"
#include "ui/runtime/JSLabel.h"
#include "ui/runtime/NameFolding.h"
#include "ui/runtime/VortanModeButtons.h"

#include <atomic>
#include <stdexcept>
#include <thread>

#if JUCE_LINUX
#include <sched.h>
#endif

namespace zorv::vortan
{

namespace
{
const juce::Rectangle<int> kModeButtonBounds(1338, 167, 352, 44);

/** The cores this process may run on: those of its affinity where it can tell, else all. */
int usableCores()
{
#if JUCE_LINUX
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::thread::hardware_concurrency());
}

/** True until the first editor of the process without wave data has said so. */
std::atomic<bool>& noPcmNoticePending()
{
    static std::atomic<bool> pending{true};
    return pending;
}

class NativeMessageBoxes : public EditorMessageBoxes
{
public:
    void show(Icon icon, const juce::String& title, const juce::String& message) override
    {
        // Without a screen (a host rendering headless) the framework's box cannot be built:
        // the notice goes to the log instead.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            juce::Logger::writeToLog(title + ": " + message);
            return;
        }
        juce::NativeMessageBox::showAsync(
            juce::MessageBoxOptions()
                .withIconType(icon == Icon::info ? juce::MessageBoxIconType::InfoIcon
                                                 : juce::MessageBoxIconType::WarningIcon)
                .withTitle(title)
                .withMessage(message)
                .withButton("OK"),
            nullptr);
    }
};
} // namespace

void EditorMessageBoxes::ask(const juce::String& title, const juce::String& message, const juce::String& firstButton,
                             const juce::String& secondButton, std::function<void(bool)> answer)
{
    showTwoButtonWarning(title, message, firstButton, secondButton, std::move(answer));
}

EditorMessageBoxes& EditorMessageBoxes::native()
{
    static NativeMessageBoxes boxes;
    return boxes;
}

const std::array<UIScaleEntry, VortanPluginAudioProcessorEditor::kScaleCount>&
VortanPluginAudioProcessorEditor::scaleEntries()
{
    static const std::array<UIScaleEntry, kScaleCount> entries{
        {{500}, {600}, {700}, {800}, {880}, {1000}}};
    return entries;
}

void VortanPluginAudioProcessorEditor::resetNoPcmNotice()
{
    noPcmNoticePending().store(true);
}

// -------------------------------------------------------------------------------------------
// Construction

VortanPluginAudioProcessorEditor::VortanPluginAudioProcessorEditor(VortanPluginAudioProcessor& processorIn,
                                                                   ProgramManager* programManagerIn)
    : VortanPluginAudioProcessorEditor(processorIn, programManagerIn, Deferred{})
{
    finishConstruction();
}

VortanPluginAudioProcessorEditor::VortanPluginAudioProcessorEditor(VortanPluginAudioProcessor& processorIn,
                                                                   ProgramManager* programManagerIn, Deferred)
    : PluginEditorBase(processorIn, programManagerIn), vortanProcessor(processorIn),
      vortanProgramManager(programManagerIn)
{
    setResizable(false, false);
    for (const auto& [name, phase] : namedActions())
        registerAction(
            name, [this, actionName = name](JSControlBase* control, juce::DynamicObject*) {
                runNamedAction(actionName, control);
            },
            phase);
    fontAdjuster = std::make_unique<VortanFontAdjuster>();
}

void VortanPluginAudioProcessorEditor::finishConstruction()
{
    initialise();
    // Built on whatever thread the wrapper builds its editor (in a Linux VST3 host that can be
    // the host's UI thread before the framework adopts it as its message thread).
    applyModeState();
    vortanProcessor.setActiveEditor(this);
}

VortanPluginAudioProcessorEditor::~VortanPluginAudioProcessorEditor()
{
    vortanProcessor.setActiveEditor(nullptr);
    fileChooser.reset();
    pcgImportDialog.reset();
    aboutDialog.reset();
    modeButtons.reset();
    fontAdjuster.reset();
}

void VortanPluginAudioProcessorEditor::initialise()
{
    scaleTable.clear();
    for (int i = 0; i < kScaleCount; ++i) scaleTable[i] = scaleEntries()[static_cast<size_t>(i)].scale();

    storedSizeIndex = openingSizeIndex();

    modeButtons = std::make_unique<VortanModeButtons>();
    PluginEditorBase::initialise();
    if (imagePreloader != nullptr)
    {
        SharedImageCache& cache = PluginProcessorBase::getSharedImageCache();
        std::lock_guard<std::mutex> lock(cache.accessMutex);
        imagePreloader->finish(cache);
        imagePreloader.reset();
    }
    showScriptProblems();

    modeButtons->setModeParameter(vortanProcessor.findParameter("mode"));
    modeButtons->attachEditor(this);
    modeButtons->setBounds(kModeButtonBounds);
    getContentComponent()->addAndMakeVisible(*modeButtons);

    if (hostType != juce::PluginHostType::AvidProTools) applyInitialScale();

    if (!vortanProcessor.isWaveDataLoaded() && noPcmNoticePending().exchange(false))
        messageBoxes->show(EditorMessageBoxes::Icon::warning, "VORTAN", "No PCM");
}

// -------------------------------------------------------------------------------------------
// Sizes and their settings file

juce::File VortanPluginAudioProcessorEditor::getUISettingsFile()
{
    return user_folders::documentsRoot().getChildFile("ui_settings.json");
}

int VortanPluginAudioProcessorEditor::readSizeIndex(const juce::var& settings, int fallback)
{
    // Only what this editor writes counts: an integer of the table.
    const juce::DynamicObject* object = settings.getDynamicObject();
    if (object == nullptr || !object->hasProperty("uiSize")) return fallback;
    const juce::var size = object->getProperty("uiSize");
    if (!size.isInt() && !size.isInt64()) return fallback;
    const juce::int64 index = static_cast<juce::int64>(size);
    return index >= 0 && index < kScaleCount ? static_cast<int>(index) : fallback;
}

int VortanPluginAudioProcessorEditor::openingSizeIndex()
{
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const int firstOpen = firstOpenSizeIndex(display != nullptr ? display->userArea : juce::Rectangle<int>());
    const juce::File settings = getUISettingsFile();
    return settings.existsAsFile() ? readSizeIndex(json_document::readObjectFile(settings), firstOpen)
                                   : firstOpen;
}

juce::Rectangle<int> VortanPluginAudioProcessorEditor::openingWindowSize()
{
    const int permille = scaleEntries()[static_cast<size_t>(openingSizeIndex())].permille;
    return {kLayoutWidth * permille / 1000, kLayoutHeight * permille / 1000};
}

int VortanPluginAudioProcessorEditor::firstOpenSizeIndex(juce::Rectangle<int> area)
{
    for (int index = kScaleCount - 1; index > 0; --index)
    {
        const int permille = scaleEntries()[static_cast<size_t>(index)].permille;
        if (kLayoutWidth * permille / 1000 <= area.getWidth() &&
            kLayoutHeight * permille / 1000 + kWindowFrameAllowance <= area.getHeight())
            return index;
    }
    return 0;
}

juce::String VortanPluginAudioProcessorEditor::settingsWithSize(juce::var settings, int index)
{
    if (settings.getDynamicObject() == nullptr) settings = juce::var(new juce::DynamicObject());
    settings.getDynamicObject()->setProperty("uiSize", index);
    return juce::JSON::toString(settings, false, 15);
}

juce::Rectangle<int> VortanPluginAudioProcessorEditor::windowSizeFor(int index) const
{
    const int permille = scaleEntries()[static_cast<size_t>(juce::jlimit(0, kScaleCount - 1, index))].permille;
    return {getBaseWidth() * permille / 1000, getBaseHeight() * permille / 1000};
}

void VortanPluginAudioProcessorEditor::applyInitialScale()
{
    if (hostType == juce::PluginHostType::AvidProTools) setUIScaleIndex(0, true);
    setUIScaleIndex(storedSizeIndex, true);
}

void VortanPluginAudioProcessorEditor::setUIScaleIndex(int index, bool save)
{
    const auto entry = scaleTable.find(index);
    if (entry == scaleTable.end()) return;
    currentSizeIndex = index;
    // The window takes the table's integer size; the base's float product of 1800 and 0.88
    // would come out a pixel short.
    scale = entry->second;
    const juce::Rectangle<int> size = windowSizeFor(index);
    setSize(size.getWidth(), size.getHeight());
    repaint();
    if (save) scaleChanged(-1.0f);
}

void VortanPluginAudioProcessorEditor::scaleChanged(float newScale)
{
    if (newScale > 0.0f)
    {
        // By the integer widths of the table: the first index whose width the window reaches
        // and the next does not; narrower than the smallest leaves the index.
        const int width = getWidth();
        for (int i = kScaleCount - 1; i >= 0; --i)
            if (width >= windowSizeFor(i).getWidth())
            {
                currentSizeIndex = i;
                break;
            }
    }

    const juce::File file = getUISettingsFile();
    const juce::String text = settingsWithSize(json_document::readObjectFile(file), currentSizeIndex);
    try
    {
        if (vortanProgramManager != nullptr)
            vortanProgramManager->writeTextFile(file, text);
        else if (user_folders::replaceFileAtomically(file, text) != user_folders::AtomicWrite::done)
            throw std::runtime_error(("Could not overwrite file " + file.getFullPathName() + ".").toStdString());
        shownSettingsError.clear();
    }
    catch (const std::runtime_error& error)
    {
        // The window keeps its size; the user learns that the next start will not.
        const juce::String message(error.what());
        if (message == shownSettingsError) return;
        shownSettingsError = message;
        messageBoxes->show(EditorMessageBoxes::Icon::warning, "ERROR", message);
    }
}

void VortanPluginAudioProcessorEditor::resized()
{
    PluginEditorBase::resized();
    layoutDialogs();
    layoutErrorStrip();
}

void VortanPluginAudioProcessorEditor::layoutDialogs()
{
    const juce::Rectangle<int> area = getContentComponent()->getLocalBounds();
    if (aboutDialog != nullptr) aboutDialog->setBounds(area);
    if (pcgImportDialog != nullptr) pcgImportDialog->setBounds(area);
}

void VortanPluginAudioProcessorEditor::showScriptProblems()
{
    // The base shows the collected errors as one opaque label over the whole editor, where a
    // single bad id hides every page, and shows nothing at all when the script fails to run.
    // Here both are told in a strip along the top that takes no clicks, and logged.
    juce::String text;
    if (getScriptFailure().isNotEmpty()) text << "The page script failed: " << getScriptFailure() << "\n";
    if (errorLabel != nullptr && errorLabel->isVisible()) text << errorLabel->getText();
    text = text.trim();
    if (text.isEmpty()) return;
    juce::Logger::writeToLog("Vortan editor: " + text.replace("\n", "; "));
    if (errorLabel == nullptr) errorLabel = std::make_unique<juce::Label>();
    errorLabel->setText(text, juce::dontSendNotification);
    errorLabel->setColour(juce::Label::backgroundColourId, juce::Colour(0xD0000000u));
    errorLabel->setColour(juce::Label::textColourId, juce::Colour(0xFFFF6060u));
    errorLabel->setJustificationType(juce::Justification::topLeft);
    errorLabel->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*errorLabel);
    layoutErrorStrip();
}

void VortanPluginAudioProcessorEditor::layoutErrorStrip()
{
    if (errorLabel == nullptr) return;
    const int lines = juce::jmin(12, juce::StringArray::fromLines(errorLabel->getText()).size());
    errorLabel->setBounds(0, 0, getWidth(), juce::jmin(getHeight(), 10 + 18 * lines));
}

// -------------------------------------------------------------------------------------------
// Mode and UI states

juce::String VortanPluginAudioProcessorEditor::modeStateFor(bool combinationMode, const juce::String& kept)
{
    struct Rule
    {
        const char* kept;
        const char* inCombination;
        const char* inProgram;
    };
    // A view of the other mode moves to this mode's twin; anything else to the plain page.
    static const Rule rules[] = {{"PROG", "COMBI", "PROG"},
                                 {"COMBI", "COMBI", "PROG"},
                                 {"BROWSERPROG", "BROWSERCOMBI", "PROG"},
                                 {"BROWSERCOMBI", "COMBI", "BROWSERPROG"},
                                 {"GLOBALPROG", "GLOBALCOMBI", "PROG"},
                                 {"GLOBALCOMBI", "COMBI", "GLOBALPROG"}};
    for (const Rule& rule : rules)
        if (kept == rule.kept) return combinationMode ? rule.inCombination : rule.inProgram;
    return combinationMode ? "COMBI" : "PROG";
}

void VortanPluginAudioProcessorEditor::syncModeState()
{
    // The "mode" parameter may change on a host or audio thread; the processor hands the
    // change to the message thread, where only this runs.
    jassert(juce::MessageManager::existsAndIsCurrentThread());
    applyModeState();
}

void VortanPluginAudioProcessorEditor::applyModeState()
{
    const auto kept = processor.uiStateMemory.find("Mode");
    const juce::String state = kept != processor.uiStateMemory.end() ? kept->second : juce::String();
    setUIState("Mode", modeStateFor(vortanProcessor.isCombiMode(), state));
}

void VortanPluginAudioProcessorEditor::setUIStateGroupState(const juce::String& group, const juce::String& state,
                                                            bool persist)
{
    // The user leaving the page or the mode closes an open dialog; a route or tab that follows
    // its parameter does not.
    for (juce::Component* dialog : {programSaveBrowser, combiSaveBrowser})
    {
        if (dialog == nullptr || isFollowingParameters()) continue;
        if (auto* hook = dynamic_cast<EditorSaveDialog*>(dialog))
            hook->close();
        else
            dialog->setVisible(false);
    }

    if (modeButtons != nullptr && group == "Mode") modeButtons->setModeState(state);

    if (group.startsWithIgnoreCase("OscType") && !state.equalsIgnoreCase("double") && group.isNotEmpty())
        PluginEditorBase::setUIStateGroupState("EasyOsc" + group.getLastCharacters(1), "OSC1", persist);

    if (group.equalsIgnoreCase("Timbre") && state.startsWith("TIMBRE") && state.isNotEmpty())
    {
        const int n = state.getLastCharacters(1).getIntValue();
        if (combiTimbreBrowser != nullptr && combiTimbreBrowser->isVisible() && n - 1 >= 0)
            if (auto* target = dynamic_cast<EditorTimbreTarget*>(combiTimbreBrowser)) target->setTargetTimbre(n - 1);
    }

    PluginEditorBase::setUIStateGroupState(group, state, persist);
}

void VortanPluginAudioProcessorEditor::uiStateChanged()
{
    if (dynamic_cast<JSControlBase*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        juce::Component::unfocusAllComponents();
}

void VortanPluginAudioProcessorEditor::timerCallback()
{
    vortanProcessor.updateParametersFromEngine();
    PluginEditorBase::timerCallback();
}

// -------------------------------------------------------------------------------------------
// Value popup and embedded resources

void VortanPluginAudioProcessorEditor::createValuePopup()
{
    juce::DynamicObject::Ptr d = new juce::DynamicObject();
    d->setProperty("type", "label");
    d->setProperty("textColor", "6DC3EA");
    d->setProperty("font", "Jost-400-Book.ttf");
    d->setProperty("font_size", 24);
    d->setProperty("textAlign", "center_center");
    d->setProperty("border", 2);
    d->setProperty("borderColor", "6DC3EA");
    d->setProperty("cornerRadius", 6);
    d->setProperty("x", 0);
    d->setProperty("y", 0);
    d->setProperty("width", 200);
    d->setProperty("height", 20);
    d->setProperty("backgroundColor", "1C1C1C");
    auto popup = std::make_unique<JSLabel>(this, d.get());
    popup->initialise();
    valuePopup = std::move(popup);
    getContentComponent()->addChildComponent(*valuePopup);
}

void VortanPluginAudioProcessorEditor::preloadImages(SharedImageCache& cache)
{
    // The first editor of a process decodes its large pictures (the joystick's sprite alone
    // eight megapixels, the background, the knob sprites) on the other cores while the script
    // builds the pages. The small ones are decoded when asked for: most belong to pages not
    // shown yet, and on a busy machine workers decoding them take turns with the build. An
    // editor that has not painted yet knows no display density and asks for the
    // single-resolution ones. With no other core each picture is decoded when asked for.
    constexpr size_t kLargePicture = size_t(1) << 20;
    const int cores = usableCores();
    if (cores < 2) return;
    std::vector<ImagePreloader::Source> sources;
    for (const auto& [key, data] : ResourceRegistry::images())
    {
        if (isDoubleResolutionKey(key) ||
            decodedPngBytes(data.data, static_cast<size_t>(data.size)) < kLargePicture)
            continue;
        const juce::String name(key);
        if (cache.images.find(name) == cache.images.end())
            sources.push_back({name, data.data, static_cast<size_t>(data.size)});
    }
    if (sources.empty()) return;
    imagePreloader = std::make_unique<ImagePreloader>(std::move(sources), juce::jlimit(1, 3, cores - 1));
}

EnhancedImage* VortanPluginAudioProcessorEditor::loadImage(SharedImageCache& cache, const juce::String& key)
{
    const auto cached = cache.images.find(key);
    if (cached != cache.images.end() && cached->second != nullptr) return cached->second.get();
    const ResourceData* data = ResourceRegistry::findImage(key.toStdString());
    if (data == nullptr) return nullptr;
    std::shared_ptr<EnhancedImage> image = imagePreloader != nullptr && imagePreloader->holds(key)
                                               ? imagePreloader->take(key)
                                               : decodeImage(key, data->data, static_cast<size_t>(data->size));
    if (image == nullptr) return nullptr;
    cache.images[key] = image;
    return image.get();
}

void VortanPluginAudioProcessorEditor::loadFonts(FontMap& fontMap)
{
    fontMap.clear();
    for (const auto& [name, data] : ResourceRegistry::fonts())
    {
        juce::Typeface::Ptr typeface =
            embeddedTypeface(juce::String(name), data.data, static_cast<size_t>(data.size));
        if (typeface != nullptr) fontMap[juce::String(name)] = juce::Font(typeface);
    }
}

void VortanPluginAudioProcessorEditor::loadScripts(std::set<juce::String>& scriptTexts)
{
    scriptTexts.clear();
    for (const auto& [name, data] : ResourceRegistry::scripts())
        scriptTexts.insert(juce::String::fromUTF8(data.data, data.size));
}

} // namespace zorv::vortan
