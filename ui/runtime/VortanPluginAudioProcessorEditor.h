#pragma once

// The instrument's editor window: the script-built editor of the base with what is the
// instrument's own: the six window sizes and their settings file, the row of mode buttons,
// the named actions and menu keys of the script, the user-sample and PCG imports, the about
// dialog, the "No PCM" notice, its value popup, fonts, images and script from the embedded
// resources, and the UI-state rules that keep "Mode", the oscillator sets and the timbre
// pages consistent. Message thread only.

#include "ui/runtime/ImageCache.h"
#include "ui/runtime/PluginEditorBase.h"
#include "ui/runtime/VortanImageButtons.h"

#include <array>
#include <functional>
#include <map>
#include <memory>

namespace zorv::vortan
{

class AboutDialog;
class MessageBoxSink;
class PcgImportDialog;
class ProgramManager;
class VortanModeButtons;
class VortanPluginAudioProcessor;

/** Where the editor's message boxes go: the framework's asynchronous native boxes, or a test's
    record of title and text. */
class EditorMessageBoxes
{
public:
    enum class Icon
    {
        info,
        warning
    };
    virtual ~EditorMessageBoxes() = default;
    /** A box with one "OK" button. */
    virtual void show(Icon icon, const juce::String& title, const juce::String& message) = 0;
    /** A warning box with two buttons; `answer` hears true for the first. The framework's
        asynchronous box unless a sink replaces it. */
    virtual void ask(const juce::String& title, const juce::String& message, const juce::String& firstButton,
                     const juce::String& secondButton, std::function<void(bool first)> answer);

    static EditorMessageBoxes& native();
};

/** One window size: the scale of the 1800 x 1200 layout, in thousandths so that the window
    sizes are exact integers. */
struct UIScaleEntry
{
    int permille;
    float scale() const { return static_cast<float>(permille) / 1000.0f; }
};

class VortanPluginAudioProcessorEditor : public PluginEditorBase, public juce::FileDragAndDropTarget
{
public:
    static constexpr int kScaleCount = 6;
    static const std::array<UIScaleEntry, kScaleCount>& scaleEntries();

    /** The addresses of the document keys "original_manual" and "product_page": empty, as no
        document of ours stands behind them, so their entries are not shown. "plugin_manual"
        opens the manual installed beside the wave data (manualFile). */
    static constexpr const char* kOriginalManualAddress = "";
    static constexpr const char* kProductPageAddress = "";

    VortanPluginAudioProcessorEditor(VortanPluginAudioProcessor& processor, ProgramManager* programManager);
    ~VortanPluginAudioProcessorEditor() override;

    // Sizes ---------------------------------------------------------------------------------
    /** An index outside 0 to 5 changes nothing. */
    void setUIScaleIndex(int index, bool save);
    int getCurrentSizeIndex() const { return currentSizeIndex; }
    int getStoredSizeIndex() const { return storedSizeIndex; }
    /** The window size of an index, from the script's base size. */
    juce::Rectangle<int> windowSizeFor(int index) const;
    static juce::File getUISettingsFile();
    /** The "uiSize" of a settings document: an integer 0 to 5, else the fallback. */
    static int readSizeIndex(const juce::var& settings, int fallback = 0);
    /** The size an editor opens at when no size was stored: the largest whose window, with room
        for a title bar, fits the area (the main display's user area); the smallest when none
        does or no display is known. The smallest sets its texts a few pixels high. */
    static int firstOpenSizeIndex(juce::Rectangle<int> area);
    /** The size index an editor opens at now: the stored one, else the first-open size of the
        main display. */
    static int openingSizeIndex();
    /** The window size of openingSizeIndex, known before an editor is built. */
    static juce::Rectangle<int> openingWindowSize();
    /** The height a window's title bar and frame may take above its content. */
    static constexpr int kWindowFrameAllowance = 40;
    /** The layout size the page script sets, which every window size scales. */
    static constexpr int kLayoutWidth = 1800, kLayoutHeight = 1200;
    /** The settings text written back for a size: the document's other properties kept when
        it is an object, else the size alone. */
    static juce::String settingsWithSize(juce::var settings, int index);

    // Mode ------------------------------------------------------------------------------------
    /** Sets "Mode" to the state of the kept one that fits the engine's mode. */
    void syncModeState();
    /** The state that fits the engine's mode for a kept "Mode" state (the table of rules). */
    static juce::String modeStateFor(bool combinationMode, const juce::String& keptState);

    // Panels the script registers ---------------------------------------------------------
    void setProgramSaveBrowser(juce::Component* browser) override { programSaveBrowser = browser; }
    void setCombiSaveBrowser(juce::Component* browser) override { combiSaveBrowser = browser; }
    void setCombiTimbreBrowser(juce::Component* browser) override { combiTimbreBrowser = browser; }

    // Actions and menu keys (VortanEditorActions.cpp) ----------------------------------------
    void performAction(const juce::String& key);
    bool isActionTicked(const juce::String& condition);
    bool isActionEnabled(const juce::String& condition);
    /** False for a document key with no document behind it: the menu leaves its entry out. */
    bool isActionShown(const juce::String& key) const;
    /** The document a key opens, an empty address for none. */
    juce::URL documentFor(const juce::String& key) const;
    /** Runs a named action as a script control would, with or without a control. */
    void runNamedAction(const juce::String& name, JSControlBase* control = nullptr);
    /** The names and phases of the named actions, in registration order. */
    static const std::vector<std::pair<juce::String, int>>& namedActions();
    /** What the chooser of "importZmpZsc" hands over. */
    void importUserSampleFile(const juce::File& file);
    void relabelAllScaleNotes(JSControlBase* control);

    // Files dropped onto the editor: a PCG file opens the import wizard on it, a ZMP or ZSC
    // file is imported as the chooser of "importZmpZsc" would. The open wizard takes its own.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // Parts, for the controls and tests ------------------------------------------------------
    VortanPluginAudioProcessor& getVortanProcessor() const { return vortanProcessor; }
    ProgramManager* getVortanProgramManager() const { return vortanProgramManager; }
    VortanModeButtons* getModeButtons() const { return modeButtons.get(); }
    AboutDialog* getAboutDialog() const { return aboutDialog.get(); }
    PcgImportDialog* getPcgImportDialog() const { return pcgImportDialog.get(); }
    const juce::String& getRememberedPageSelector() const { return rememberedPageSelector; }
    /** Clears the process-wide "No PCM" flag's memory (tests). */
    static void resetNoPcmNotice();

    /** Tests replace the message boxes and the web browser. Every box of the editor goes here,
        the PCG import wizard's too. */
    EditorMessageBoxes* messageBoxes = &EditorMessageBoxes::native();
    std::function<bool(const juce::URL&)> openAddress = [](const juce::URL& u) { return u.launchInDefaultBrowser(); };

    // Base operations -------------------------------------------------------------------------
    void resized() override;
    bool isParamInfoEnabled() override { return true; }
    juce::Font adjustFont(const juce::Font& font) override { return fontAdjuster->adjust(font); }
    void applyInitialScale() override;
    void scaleChanged(float newScale) override;
    void initialise() override;
    bool suppressFallbackUI() override { return true; }
    void createValuePopup() override;
    bool isInHostMargin(int) override { return false; }
    void setUIStateGroupState(const juce::String& group, const juce::String& state, bool persist) override;
    void uiStateChanged() override;
    void preloadImages(SharedImageCache& cache) override;
    EnhancedImage* loadImage(SharedImageCache& cache, const juce::String& key) override;
    void loadFonts(FontMap& fontMap) override;
    void loadScripts(std::set<juce::String>& scriptTexts) override;
    void timerCallback() override;

protected:
    struct Deferred
    {
    };
    /** Builds the editor up to, not including, initialise: a subclass sets what it needs and
        then calls finishConstruction. */
    VortanPluginAudioProcessorEditor(VortanPluginAudioProcessor& processor, ProgramManager* programManager, Deferred);
    void finishConstruction();

private:
    /** syncModeState without its thread check: the editor's construction runs it too. */
    void applyModeState();
    void layoutDialogs();
    void showScriptProblems();
    void layoutErrorStrip();
    void showAboutDialog();
    void openPcgImport();
    void chooseUserSampleFile();
    void openDocument(const juce::String& key);
    void returnToMode();
    void turnOffPageSelectors();
    void turnOnPageSelectors();
    void stepProgram(bool next);
    void openSaveDialog(juce::Component* dialog);
    juce::Button* findPageSelector(const juce::String& componentId);
    /** The plain value of a parameter by id, 0 without one. */
    int plainParameterValue(const juce::String& id) const;
    bool oscillatorEnabled(const juce::String& modeParameterId, int oscillator) const;

    VortanPluginAudioProcessor& vortanProcessor;
    ProgramManager* vortanProgramManager;
    juce::String rememberedPageSelector;
    std::map<int, float> scaleTable;
    int currentSizeIndex = 5;
    int storedSizeIndex = 0;
    // The settings file's failure as last shown: one change of size writes the file more than
    // once, and a drag through the sizes many times, but the user hears of it once.
    juce::String shownSettingsError;
    juce::Component* programSaveBrowser = nullptr;
    juce::Component* combiSaveBrowser = nullptr;
    juce::Component* combiTimbreBrowser = nullptr;
    std::unique_ptr<AboutDialog> aboutDialog;
    std::unique_ptr<ImagePreloader> imagePreloader; // while the editor builds itself
    std::unique_ptr<VortanFontAdjuster> fontAdjuster;
    std::unique_ptr<VortanModeButtons> modeButtons;
    std::unique_ptr<MessageBoxSink> wizardBoxes; // the wizard's boxes, sent to messageBoxes
    std::unique_ptr<PcgImportDialog> pcgImportDialog;
    std::unique_ptr<juce::FileChooser> fileChooser;
};

} // namespace zorv::vortan
