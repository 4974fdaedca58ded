#pragma once

// The two-step PCG import wizard laid over the editor: step 1 chooses the PCG file and,
// optionally, the ZSC file of its user samples; step 2 shows the file's programs and
// combinations bank by bank and writes the chosen ones into the user banks on a background
// thread behind a progress window. It takes its font and button image from the editor.

#include "presets/PcgImportSource.h"
#include "presets/PcgProgramLists.h"
#include "ui/browsers/VortanBrowserLookAndFeel.h"
#include "ui/runtime/EditorResources.h"
#include "ui/runtime/VortanImageButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace zorv::vortan
{

class ProgramManager;
class UserSampleImporter;

/** The framework's asynchronous warning box with two buttons; `answer` hears true for the first. */
void showTwoButtonWarning(const juce::String& title, const juce::String& message, const juce::String& firstButton,
                          const juce::String& secondButton, std::function<void(bool first)> answer);

/** Where the wizard's message boxes go: JUCE's asynchronous alert windows, the editor's boxes,
    or a test's record. */
class MessageBoxSink
{
public:
    virtual ~MessageBoxSink() = default;
    /** A box with the warning icon and an "OK" button. */
    virtual void showWarning(const juce::String& title, const juce::String& message) = 0;
    /** A box with the warning icon and "Yes" and "No"; `answer` hears true for "Yes". */
    virtual void askYesNo(const juce::String& title, const juce::String& message,
                          std::function<void(bool yes)> answer) = 0;
    /** A box with the warning icon and "OK" and "Cancel"; `answer` hears true for "OK". The
        framework's asynchronous box unless a sink replaces it. */
    virtual void askOkCancel(const juce::String& title, const juce::String& message, std::function<void(bool ok)> answer);

    /** The alert windows of the framework, shown asynchronously. */
    static MessageBoxSink& alertWindows();
};

/** The wizard owns its import thread rather than being one: the framework's progress window
    needs a display as soon as it is made, and the wizard must also be usable without one. */
class PcgImportDialog : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    /** One step panel: a rounded ground and its title. */
    class StepComponent : public juce::Component
    {
    public:
        StepComponent(const juce::String& title, const juce::Font& font);
        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        juce::Label titleLabel;
    };

    /** The dimmed backdrop; a click on it closes the wizard. */
    class BackgroundButton : public juce::Button
    {
    public:
        BackgroundButton() : juce::Button({}) {}
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    explicit PcgImportDialog(EditorResources& editor);
    ~PcgImportDialog() override;

    /** Called whenever the wizard is to close; the owner then deletes it. */
    std::function<void()> onClose;

    void setUserSampleImporter(UserSampleImporter* importer) { sampleImporter = importer; }
    void setProgramLibrary(ProgramManager* manager) { library = manager; }
    /** Replaces the alert windows (tests read title and text). */
    void setMessageBoxSink(MessageBoxSink& sink) { messages = &sink; }

    void setStep(int step);
    int getStep() const { return currentStep; }
    void setPcgFile(const juce::File& file);
    /** Step 1 IMPORT. */
    void loadSelectedFiles();
    void updateListMode();
    /** A bank tab's click: both lists show that bank. */
    void showBank(bool isCombination, size_t bank);
    /** Step 2 IMPORT: the shown bank's rows are written on the import thread behind the
        progress window "User program import". */
    void startImport();
    /** Asks the import to stop before its next row (the progress window's cancel does the same). */
    void stopImport() { stopRequested = true; }
    /** What the next run writes, read on the message thread: the shown bank's rows, with the
        all toggle and the bank box applied. */
    void prepareImport();

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void resized() override;

    /** The import thread's work. Catches everything; the first error stops it. */
    void run();
    /** On the message thread once the thread has ended: a write error is shown now. */
    void threadComplete();
    bool isImportRunning() const;
    /** The progress window's line while a row is written: Importing "Name" -> USER-B 012. */
    static juce::String importStatus(const PcgImportRow& row);
    /** The thread of the last startImport, or null. */
    juce::ThreadWithProgressWindow* getImportThread() const;

    /** Told on the import thread after each written row with the number written so far. */
    std::function<void(size_t rowsWritten)> onRowImported;

    PcgImportRows& getProgramRows() { return programRows; }
    PcgImportRows& getCombinationRows() { return combinationRows; }
    const std::vector<juce::String>& getUserSampleNames() const { return userSampleNames; }
    const std::vector<std::unique_ptr<VortanImageTextButton>>& getBankTabs() const { return bankTabs; }
    juce::Component& getStepPanel(int step) { return step == 0 ? step1 : step2; }
    const juce::Font& getWizardFont() const { return wizardFont; }

    /** The error text of the last import, empty when it wrote every row it was given. */
    const juce::String& getImportError() const { return importError; }

    static constexpr const char* kFontFile = "Jost-400-Book.ttf";
    static constexpr const char* kButtonImageFile = "Vortan_Button.png";

private:
    class ImportThread;

    /** A slot (bank, number) of the user banks. */
    struct Slot
    {
        size_t bank, number;
    };

    void finishStep1();
    void populateLists();
    std::vector<Slot> listFreeSlots(bool programs) const;
    void rebuildBankTabs();
    void close();
    /** A native file chooser, launched asynchronously; `chosen` hears its result (empty when
        cancelled) while the wizard still exists. */
    void browseFor(const juce::String& title, const juce::String& pattern,
                   std::function<void(const juce::File&)> chosen);
    void browseForPcgFile();
    void browseForZscFile();
    void setAllRowsSelected(bool selected);
    std::vector<PcgImportRow>* shownRows();

    juce::Label& addLabel(juce::Component& panel, const juce::String& text, juce::Rectangle<int> bounds);
    std::unique_ptr<VortanImageTextButton> makeButton(const juce::String& caption, const juce::String& id = {},
                                                      std::function<void()> action = {});
    void place(juce::Component& panel, juce::Component& control, juce::Rectangle<int> bounds);

    EditorResources& editor;
    juce::File pcgFile, zscFile;
    PcgImportRows programRows, combinationRows;
    bool programsShown = true;
    size_t shownBank = 0;
    std::unique_ptr<PcgImportSource> source;
    int currentStep = 0;

    // The style outlives every child that draws with it.
    VortanBrowserLookAndFeel lookAndFeel;
    juce::Image buttonImage;
    juce::Font wizardFont;

    BackgroundButton backdrop;
    StepComponent step1, step2;
    juce::OwnedArray<juce::Label> labels;
    // Step 1.
    juce::TextEditor pcgPath, zscPath;
    std::unique_ptr<VortanImageTextButton> browsePcg, browseZsc, loadButton, cancelButton;
    juce::ToggleButton loadZscToggle{"Load ZSC file too"};
    // Step 2.
    juce::ToggleButton allToggle{"Import all programs in this bank."};
    juce::ToggleButton selectToggle{"Select programs to import."};
    juce::ComboBox bankBox;
    ProgramListBox plainList;
    SelectableProgramListBox selectableList;
    std::unique_ptr<VortanImageTextButton> selectAllButton, deselectAllButton, importButton, closeButton;
    std::vector<std::unique_ptr<VortanImageTextButton>> bankTabs;

    std::unique_ptr<juce::FileChooser> chooser;
    UserSampleImporter* sampleImporter = nullptr;
    ProgramManager* library = nullptr;
    const uint8_t* waveData = nullptr;
    size_t waveBytes = 0;
    std::vector<juce::String> userSampleNames;
    MessageBoxSink* messages = &MessageBoxSink::alertWindows();

    // Handed from the message thread to the import thread before it starts.
    std::vector<PcgImportRow> importRows;
    juce::String importError;
    std::atomic<bool> stopRequested{false};
    // Last: it ends before anything it uses goes.
    std::unique_ptr<ImportThread> importThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PcgImportDialog)
};

} // namespace zorv::vortan
