/*
 * Runs the import as a chain of steps on the message thread with one background stage.
 * loadSelectedFiles reads the PCG file into a PcgImportSource, setStep(1) brings in the ZSC
 * samples, and finishStep1 fills the row lists, hands out free user slots and builds the bank
 * tabs. startImport copies the shown bank's rows before it launches the thread, whose run() writes
 * them one at a time; threadComplete then reports an error back on the message thread. While the
 * thread runs, isImportRunning turns away new loads, step changes and imports.
 */
#include "presets/PcgImportDialog.h"

#include "presets/PresetTables.h"
#include "presets/ProgramManager.h"
#include "presets/UserSampleImporter.h"

namespace zorv::vortan
{

namespace
{
const juce::Colour kText(0xFFD9EBFA);
const juce::Colour kPathText(0xFF6DC3EA);
const juce::Colour kPanel(0xFF202020);
constexpr float kFontHeight = 22.0f;
constexpr int kPanelWidth = 1000, kStep1Height = 220, kStep2Height = 640;
// The tabs and the two mode toggles are siblings in step 2, so they need different group ids; with
// one id, choosing a tab would switch the mode toggle off.
constexpr int kTabRadioGroup = 1000, kModeRadioGroup = 2000;
// Used both as the progress window's limit when cancelling and as the wait in ~ImportThread.
constexpr int kCancelTimeoutMs = 10000;
const char* const kProgressTitle = "User program import";

// Holds no state, so one instance can serve every wizard. askOkCancel is left to the base class,
// which shows the same kind of box.
class AlertWindowSink : public MessageBoxSink
{
public:
    void showWarning(const juce::String& title, const juce::String& message) override
    {
        juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                         .withIconType(juce::MessageBoxIconType::WarningIcon)
                                         .withTitle(title)
                                         .withMessage(message)
                                         .withButton("OK"),
                                     nullptr);
    }

    void askYesNo(const juce::String& title, const juce::String& message,
                  std::function<void(bool)> answer) override
    {
        showTwoButtonWarning(title, message, "Yes", "No", std::move(answer));
    }
};

/** A typed path as a file; a relative or empty text names something under the working folder,
    which never passes for the file asked for unless it is one. */
juce::File typedFile(const juce::String& text)
{
    // getChildFile takes an absolute path as it is. Empty text gives the working folder itself,
    // which the callers' existsAsFile test turns down.
    return juce::File::getCurrentWorkingDirectory().getChildFile(text.trim());
}

/** The ZSC file that came with a PCG file: the same name with ".zsc" beside it, any case. */
juce::File companionZsc(const juce::File& pcg)
{
    const juce::File exact = pcg.withFileExtension(".zsc");
    // The direct test comes first and saves reading the folder. The scan is for file systems that
    // tell case apart: "SONG.PCG" asks for "SONG.zsc" and the scan finds "SONG.ZSC".
    if (exact.existsAsFile()) return exact;
    const juce::String wanted = exact.getFileName();
    for (const juce::File& f : pcg.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*"))
        if (f.getFileName().equalsIgnoreCase(wanted)) return f;
    // An empty file means none was found; setPcgFile tests for it with existsAsFile.
    return {};
}
} // namespace

// Joins the framework's progress window to the wizard and forwards both callbacks to it. It keeps
// a plain reference, so the wizard has to outlive it.
class PcgImportDialog::ImportThread : public juce::ThreadWithProgressWindow
{
public:
    explicit ImportThread(PcgImportDialog& owner)
        : juce::ThreadWithProgressWindow(kProgressTitle, true, true, kCancelTimeoutMs, {}, nullptr), wizard(owner)
    {
    }
    // Asks run() to leave and waits for it. run() looks at the request only between rows, so a row
    // being written is finished first.
    ~ImportThread() override { stopThread(kCancelTimeoutMs); }

    void run() override { wizard.run(); }
    // The flag for a pressed cancel is ignored: an error is reported however the run ended.
    void threadComplete(bool) override { wizard.threadComplete(); }

private:
    PcgImportDialog& wizard;
};

void showTwoButtonWarning(const juce::String& title, const juce::String& message, const juce::String& firstButton,
                          const juce::String& secondButton, std::function<void(bool)> answer)
{
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::WarningIcon)
                                     .withTitle(title)
                                     .withMessage(message)
                                     .withButton(firstButton)
                                     .withButton(secondButton),
                                 [answer = std::move(answer)](int result) {
                                     // Only result 1, the first button, counts as yes; any other
                                     // result reaches answer as false.
                                     if (answer) answer(result == 1);
                                 });
}

void MessageBoxSink::askOkCancel(const juce::String& title, const juce::String& message,
                                 std::function<void(bool)> answer)
{
    showTwoButtonWarning(title, message, "OK", "Cancel", std::move(answer));
}

MessageBoxSink& MessageBoxSink::alertWindows()
{
    // Made on first use and kept until the program ends, so the default pointer in each wizard
    // stays valid.
    static AlertWindowSink sink;
    return sink;
}

// Panels ---------------------------------------------------------------------------------------

PcgImportDialog::StepComponent::StepComponent(const juce::String& title, const juce::Font& font)
{
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, kText);
    titleLabel.setFont(font);
    addAndMakeVisible(titleLabel);
}

void PcgImportDialog::StepComponent::paint(juce::Graphics& g)
{
    g.setColour(kPanel);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
}

void PcgImportDialog::StepComponent::resized()
{
    // The title fills the top 40 pixels; the constructor places the panels' controls from y = 40
    // down to keep clear of it.
    titleLabel.setBounds(0, 0, getWidth(), 40);
}

void PcgImportDialog::BackgroundButton::paintButton(juce::Graphics& g, bool, bool)
{
    // The highlighted and pressed states are ignored, so the shade stays the same under the mouse.
    g.fillAll(juce::Colours::black.withAlpha(0.8f));
}

// Construction ---------------------------------------------------------------------------------

PcgImportDialog::PcgImportDialog(EditorResources& editorResources)
    : editor(editorResources),
      lookAndFeel(editorResources),
      buttonImage(editorResources.getImage(kButtonImageFile)),
      wizardFont(editorResources.getFont(kFontFile).withHeight(kFontHeight)),
      step1("PCG Import - Step 1 / 2", wizardFont),
      step2("PCG Import - Step 2 / 2", wizardFont)
{
    lookAndFeel.baseFont = wizardFont;
    setLookAndFeel(&lookAndFeel);

    backdrop.onClick = [this] { close(); };
    // Added before the panels so that it lies behind them: a click beside a panel closes the
    // wizard, a click on one does not. The panels start hidden, and setStep shows the right one.
    addAndMakeVisible(backdrop);
    addChildComponent(step1);
    addChildComponent(step2);
    step1.setSize(kPanelWidth, kStep1Height);
    step2.setSize(kPanelWidth, kStep2Height);

    // Step 1.
    for (juce::TextEditor* path : {&pcgPath, &zscPath})
    {
        path->setColour(juce::TextEditor::textColourId, kPathText);
        path->setFont(wizardFont);
    }
    pcgPath.setComponentID("pcgPath");
    zscPath.setComponentID("zscPath");
    loadZscToggle.setComponentID("loadZsc");
    browsePcg = makeButton("BROWSE", "browsePcg", [this] { browseForPcgFile(); });
    browseZsc = makeButton("BROWSE", "browseZsc", [this] { browseForZscFile(); });
    loadButton = makeButton("IMPORT", "load", [this] { loadSelectedFiles(); });
    cancelButton = makeButton("CANCEL", "cancel", [this] { close(); });

    addLabel(step1, "PCG File: ", {10, 40, 80, 30});
    place(step1, pcgPath, {100, 40, 740, 30});
    place(step1, *browsePcg, {850, 40, 140, 30});
    place(step1, loadZscToggle, {10, 80, 200, 28});
    addLabel(step1, "ZSC File: ", {10, 120, 80, 30});
    place(step1, zscPath, {100, 120, 740, 30});
    place(step1, *browseZsc, {850, 120, 140, 30});
    place(step1, *loadButton, {700, 180, 140, 30});
    place(step1, *cancelButton, {850, 180, 140, 30});

    // Step 2.
    const int h = kStep2Height;
    addLabel(step2, "Select a bank to import.", {10, 40, 200, 30});
    allToggle.setComponentID("all");
    selectToggle.setComponentID("select");
    for (juce::ToggleButton* toggle : {&allToggle, &selectToggle})
    {
        toggle->setRadioGroupId(kModeRadioGroup);
        toggle->setColour(juce::ToggleButton::textColourId, kText);
        toggle->onClick = [this] { updateListMode(); };
    }
    // Set without a notification because the click handler reaches selectAllButton and
    // deselectAllButton, which are made further down. updateListMode is called once they exist.
    allToggle.setToggleState(true, juce::dontSendNotification);
    bankBox.setComponentID("bankBox");
    // Item ids start at 1 because JUCE keeps 0 for "nothing selected"; prepareImport takes the 1
    // off again.
    for (int bank = 0; bank < UserBankList.size(); ++bank) bankBox.addItem(UserBankList[bank], bank + 1);
    bankBox.setSelectedId(1, juce::dontSendNotification);
    bankBox.setColour(juce::ComboBox::textColourId, kText);
    plainList.setComponentID("plainList");
    selectableList.setComponentID("selectableList");
    // The casts give the braced list one element type; the two list classes share only their base.
    for (PcgListBase* list : {static_cast<PcgListBase*>(&plainList), static_cast<PcgListBase*>(&selectableList)})
    {
        list->setOutlineThickness(1);
        list->setCellFont(wizardFont);
    }
    selectAllButton = makeButton("SELECT ALL", "selectAll", [this] { setAllRowsSelected(true); });
    deselectAllButton = makeButton("DESELECT ALL", "deselectAll", [this] { setAllRowsSelected(false); });
    importButton = makeButton("IMPORT", "import", [this] { startImport(); });
    closeButton = makeButton("CLOSE", "close", [this] { close(); });

    place(step2, allToggle, {10, 140, 280, 30});
    place(step2, bankBox, {allToggle.getRight(), 140, 120, 30});
    place(step2, selectToggle, {10, 180, 280, 30});
    // Both lists take the same rectangle and updateListMode shows one of them. With h = 640 they
    // end at 220 + 370 = 590, just above the buttons at 600.
    place(step2, plainList, {10, 220, 980, h - 270});
    place(step2, selectableList, {10, 220, 980, h - 270});
    place(step2, *selectAllButton, {10, h - 40, 140, 30});
    place(step2, *deselectAllButton, {160, h - 40, 140, 30});
    place(step2, *importButton, {700, h - 40, 140, 30});
    place(step2, *closeButton, {850, h - 40, 140, 30});
    updateListMode();

    setStep(0);
}

PcgImportDialog::~PcgImportDialog()
{
    // The thread uses the rows and the source: it ends before they go.
    importThread.reset();
    // The Component base is destroyed after the members, so it must let go of lookAndFeel before
    // that member goes.
    setLookAndFeel(nullptr);
}

juce::Label& PcgImportDialog::addLabel(juce::Component& panel, const juce::String& text,
                                       juce::Rectangle<int> bounds)
{
    // The array owns the label, since a JUCE parent does not own its children; the returned
    // reference lasts as long as the wizard.
    auto* label = labels.add(new juce::Label());
    label->setText(text, juce::dontSendNotification);
    label->setFont(wizardFont);
    label->setColour(juce::Label::textColourId, kText);
    label->setJustificationType(juce::Justification(juce::Justification::centredLeft));
    place(panel, *label, bounds);
    return *label;
}

std::unique_ptr<VortanImageTextButton> PcgImportDialog::makeButton(const juce::String& caption,
                                                                   const juce::String& id, std::function<void()> action)
{
    // The button comes back without a parent: the caller keeps the pointer and passes the button
    // to place. The bank tabs are made without an action and get their onClick afterwards.
    auto button = std::make_unique<VortanImageTextButton>(juce::String());
    button->setComponentID(id);
    button->onClick = std::move(action);
    button->font = wizardFont;
    button->setImage(buttonImage);
    button->setButtonText(caption);
    return button;
}

void PcgImportDialog::place(juce::Component& panel, juce::Component& control, juce::Rectangle<int> bounds)
{
    panel.addAndMakeVisible(control);
    control.setBounds(bounds);
}

void PcgImportDialog::close()
{
    // Callers make this their last step, as no member may be touched once onClose returns.
    if (onClose) onClose(); // may delete this wizard
}

// Step 1 ---------------------------------------------------------------------------------------

void PcgImportDialog::setPcgFile(const juce::File& file)
{
    pcgPath.setText(file.getFullPathName(), true);
    // The companion file decides both the toggle and the path, so choosing a PCG without one
    // clears what an earlier PCG had set. An empty file skips the search and clears them as well.
    const juce::File zsc = file == juce::File() ? juce::File() : companionZsc(file);
    loadZscToggle.setToggleState(zsc.existsAsFile(), juce::dontSendNotification);
    zscPath.setText(zsc.existsAsFile() ? zsc.getFullPathName() : juce::String(), true);
}

bool PcgImportDialog::isInterestedInFileDrag(const juce::StringArray&)
{
    // Every drag is accepted here; filesDropped sorts by the name's ending and ignores the rest.
    return true;
}

void PcgImportDialog::filesDropped(const juce::StringArray& files, int, int)
{
    if (files.isEmpty()) return;
    // Only the first file of a drop counts. A PCG goes through setPcgFile and so replaces the ZSC
    // path too.
    const juce::String& path = files[0];
    if (path.endsWithIgnoreCase("pcg"))
        setPcgFile(typedFile(path));
    else if (path.endsWithIgnoreCase("zsc"))
        zscPath.setText(path, true);
}

void PcgImportDialog::browseFor(const juce::String& title, const juce::String& pattern,
                                std::function<void(const juce::File&)> chosen)
{
    // The chooser has to live until its callback runs, which is why it is a member and not a
    // local.
    chooser = std::make_unique<juce::FileChooser>(title, juce::File::getCurrentWorkingDirectory(), pattern, true,
                                                  false, nullptr);
    juce::Component::SafePointer<PcgImportDialog> self(this);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [self, chosen = std::move(chosen)](const juce::FileChooser& fc) {
                             // The callers' functions capture the wizard's plain this pointer, so
                             // they may run only while the safe pointer still holds.
                             if (self != nullptr) chosen(fc.getResult());
                         });
}

void PcgImportDialog::browseForPcgFile()
{
    browseFor("Select PCG file", "*.pcg", [this](const juce::File& file) { setPcgFile(file); });
}

void PcgImportDialog::browseForZscFile()
{
    browseFor("Select ZSC file", "*.zsc", [this](const juce::File& file) {
        // A cancelled chooser returns an empty file; the path and the toggle then keep their
        // values.
        if (!file.existsAsFile()) return;
        loadZscToggle.setToggleState(true, juce::dontSendNotification);
        zscPath.setText(file.getFullPathName(), true);
    });
}

void PcgImportDialog::loadSelectedFiles()
{
    // The running import uses the source and its engine (its window keeps the user out; this
    // keeps callers out too).
    if (isImportRunning()) return;
    const juce::File pcg = typedFile(pcgPath.getText());
    if (!pcg.existsAsFile())
    {
        messages->showWarning("PCG file doesn't exist.", pcgPath.getText());
        return;
    }
    const juce::File zsc = typedFile(zscPath.getText());
    // The ZSC path matters only with the toggle on. Otherwise zscFile may name nothing usable, and
    // setStep tests the toggle and the file again before reading it.
    if (loadZscToggle.getToggleState() && !zsc.existsAsFile())
    {
        messages->showWarning("ZSC file doesn't exist.", zscPath.getText());
        return;
    }
    // Loaded into a new object first, so a file that cannot be read leaves the previous source and
    // its rows as they were.
    auto loaded = std::make_unique<PcgImportSource>(waveData, waveBytes, library);
    if (!loaded->loadFile(pcg))
    {
        // An empty list in step 2 would not tell the user why.
        messages->showWarning("PCG file could not be read.", pcg.getFullPathName());
        return;
    }
    pcgFile = pcg;
    zscFile = zsc;
    source = std::move(loaded);
    setStep(1);
}

void PcgImportDialog::setStep(int step)
{
    // The import thread hands userSampleNames to the source, and this method would rewrite them
    // underneath it.
    if (isImportRunning()) return;
    // Set before any panel is shown, because resized() centres the panel of currentStep.
    currentStep = step;
    if (step == 1)
    {
        userSampleNames.clear();
        if (loadZscToggle.getToggleState() && zscFile.existsAsFile() && sampleImporter != nullptr)
        {
            try
            {
                // The names are gathered before the import, so if importing fails and the user
                // goes on, the rows are still written with them. If the listing itself fails, the
                // list stays empty.
                for (const juce::String& name : sampleImporter->listZscSampleNames(zscFile))
                    userSampleNames.push_back(name);
                int imported = 0;
                // Multisamples imported with an earlier PCG are already in place: no error here.
                sampleImporter->importZsc(zscFile, imported, false);
            }
            catch (const std::exception& error)
            {
                // The box returns at once and the answer comes later, when the wizard may be gone.
                juce::Component::SafePointer<PcgImportDialog> self(this);
                messages->askYesNo("ZSC file import error",
                                   "The following error occurred. Do you like to continue?\n\n" +
                                       juce::String::fromUTF8(error.what()),
                                   [self](bool yes) {
                                       if (self == nullptr) return;
                                       if (yes)
                                           self->finishStep1();
                                       else
                                           self->close();
                                   });
                // Step 1 stays on screen until the answer arrives; finishStep1 then takes over, or
                // the wizard closes.
                return;
            }
        }
        finishStep1();
        return;
    }
    resized();
    step1.setVisible(true);
    step2.setVisible(false);
}

void PcgImportDialog::finishStep1()
{
    // The lists are filled and the panel centred before it becomes visible. This runs either
    // straight from setStep or from the answer to the error box.
    populateLists();
    resized();
    step2.setVisible(true);
    step1.setVisible(false);
}

// Step 2 ---------------------------------------------------------------------------------------

std::vector<PcgImportDialog::Slot> PcgImportDialog::listFreeSlots(bool programs) const
{
    // Slots are gathered in rising order, bank by bank, so rows fill the lowest free slots first.
    // The source must be loaded; populateLists checks that before calling.
    std::vector<Slot> free;
    PcgImportRow probe;
    probe.isProgram = programs;
    for (size_t bank = 0; bank < static_cast<size_t>(UserBankList.size()); ++bank)
        for (size_t number = 0; number < static_cast<size_t>(preset_names::kSlotsPerBank); ++number)
        {
            probe.destinationBank = bank;
            probe.destinationNumber = number;
            // The same file the import writes; only files count, not the library.
            if (!source->destinationFile(probe).exists()) free.push_back({bank, number});
        }
    return free;
}

void PcgImportDialog::populateLists()
{
    for (PcgImportRows* rows : {&programRows, &combinationRows})
        for (auto& bank : *rows) bank.clear();
    if (source != nullptr)
    {
        source->listPrograms(programRows, combinationRows);
        for (PcgImportRows* rows : {&programRows, &combinationRows})
        {
            std::vector<Slot> free = listFreeSlots(rows == &programRows);
            // Runs on across the banks of one kind, so no two of its rows get the same slot.
            size_t next = 0;
            for (auto& bank : *rows)
                for (PcgImportRow& row : bank)
                {
                    // Rows beyond the last free slot are left unselected. With three rows and free
                    // slots 5 and 9 of bank 0, the first two rows take 5 and 9 and the third is
                    // switched off.
                    row.selected = next < free.size();
                    if (!row.selected) continue;
                    row.destinationBank = free[next].bank;
                    row.destinationNumber = free[next].number;
                    ++next;
                }
        }
    }
    rebuildBankTabs();
}

void PcgImportDialog::rebuildBankTabs()
{
    // The lists drop their rows until a tab points them at a bank again.
    for (PcgListBase* list : {static_cast<PcgListBase*>(&plainList), static_cast<PcgListBase*>(&selectableList)})
    {
        list->setRows(nullptr);
        list->updateContent();
    }
    bankTabs.clear();
    for (const bool combination : {true, false})
    {
        const PcgImportRows& rows = combination ? combinationRows : programRows;
        for (size_t bank = 0; bank < rows.size(); ++bank)
        {
            // A bank without rows gets no tab, but the letter still follows the bank number: if
            // only banks 0 and 2 hold programs, the tabs read PROG A and PROG C.
            if (rows[bank].empty()) continue;
            auto tab = makeButton((combination ? "COMBI " : "PROG ") +
                                  juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank)));
            tab->setRadioGroupId(kTabRadioGroup);
            tab->setClickingTogglesState(true);
            tab->onClick = [this, combination, bank] { showBank(combination, bank); };
            // Tabs stand 110 pixels apart in order of creation, so the third one (k = 2) starts at
            // x = 230.
            const int k = static_cast<int>(bankTabs.size());
            place(step2, *tab, {10 + 110 * k, 80, 100, 30});
            bankTabs.push_back(std::move(tab));
        }
    }
    // The notification runs the tab's onClick and so showBank, which gives the lists their rows.
    // Combination tabs are made first, so a file with combinations opens on one. With no tabs the
    // lists stay empty.
    if (!bankTabs.empty()) bankTabs.front()->setToggleState(true, juce::sendNotification);
}

std::vector<PcgImportRow>* PcgImportDialog::shownRows()
{
    // Points at the live rows, not a copy, so the lists and setAllRowsSelected work on the same
    // data. populateLists empties and refills these rows.
    return &(programsShown ? programRows : combinationRows)[shownBank];
}

void PcgImportDialog::showBank(bool isCombination, size_t bank)
{
    programsShown = !isCombination;
    shownBank = std::min(bank, programRows.size() - 1);
    // The hidden list is kept up to date as well, so updateListMode only has to switch visibility.
    for (PcgListBase* list : {static_cast<PcgListBase*>(&plainList), static_cast<PcgListBase*>(&selectableList)})
    {
        list->setRows(shownRows());
        list->updateContent();
        list->repaint();
    }
}

void PcgImportDialog::updateListMode()
{
    const bool all = allToggle.getToggleState();
    plainList.setVisible(all);
    selectableList.setVisible(!all);
    selectAllButton->setVisible(!all);
    deselectAllButton->setVisible(!all);
}

void PcgImportDialog::setAllRowsSelected(bool selected)
{
    // Only the shown bank changes; rows under other tabs keep their selection.
    for (PcgImportRow& row : *shownRows()) row.selected = selected;
    selectableList.updateContent();
    selectableList.repaint();
}

void PcgImportDialog::resized()
{
    backdrop.setBounds(getLocalBounds());
    // Only the current step's panel is centred, so setStep and finishStep1 call this before
    // showing a panel.
    getStepPanel(currentStep).setCentrePosition(getLocalBounds().getCentre());
}

// Import thread --------------------------------------------------------------------------------

void PcgImportDialog::prepareImport()
{
    importError.clear();
    stopRequested = false;
    // The thread works on its own copy, so the rows behind the lists are not shared with it. When
    // the all toggle is off, the copy keeps the selection and slots the rows already have.
    importRows = *shownRows();
    if (!allToggle.getToggleState()) return;
    // The whole bank, in row order, into the chosen user bank from slot 000 up.
    const size_t bank = static_cast<size_t>(std::max(bankBox.getSelectedId() - 1, 0));
    for (size_t i = 0; i < importRows.size(); ++i)
    {
        importRows[i].selected = true;
        importRows[i].destinationBank = bank;
        // Replaces the slot from populateLists with the row's position: with the second bank
        // chosen (id 2, bank 1), row 5 goes to USER-B 005.
        importRows[i].destinationNumber = i;
    }
}

bool PcgImportDialog::isImportRunning() const
{
    // The thread object stays after its run has ended, so the pointer alone does not tell whether
    // an import is active.
    return importThread != nullptr && importThread->isThreadRunning();
}

juce::ThreadWithProgressWindow* PcgImportDialog::getImportThread() const
{
    return importThread.get();
}

void PcgImportDialog::startImport()
{
    if (isImportRunning()) return;
    // Must come before the launch: run() reads importRows without a lock, relying on them being
    // complete when the thread starts.
    prepareImport();
    // Assigning the pointer ends and replaces the previous thread object. It is set before
    // launchThread because run() reports its progress through it.
    importThread = std::make_unique<ImportThread>(*this);
    importThread->launchThread(juce::Thread::Priority::normal);
}

juce::String PcgImportDialog::importStatus(const PcgImportRow& row)
{
    // The remainder keeps the letter within A to Z: bank 1 gives B, and bank 26 would give A
    // again.
    return "Importing \"" + row.name.trim() + "\" -> " +
           juce::String::formatted("USER-%c %03d", static_cast<char>('A' + row.destinationBank % 26),
                                   static_cast<int>(row.destinationNumber));
}

void PcgImportDialog::run()
{
    try
    {
        // Without a source there is nothing to write; the run ends with no error text.
        if (source == nullptr) return;
        source->setUserSampleNames(userSampleNames);
        const size_t count = importRows.size();
        for (size_t i = 0; i < count; ++i)
        {
            // Checked before each row: the flag comes from stopImport, the thread's own request
            // from the window's cancel or from stopThread. Rows already written stay.
            if (stopRequested || juce::Thread::currentThreadShouldExit()) return;
            const PcgImportRow& row = importRows[i];
            // run() can also be called directly with no progress window, and then it only writes.
            if (importThread != nullptr)
            {
                // Counts the rows finished so far: the third of four rows shows 2 / 4 = 0.5.
                importThread->setProgress(static_cast<double>(i) / static_cast<double>(count));
                importThread->setStatusMessage(importStatus(row));
            }
            source->writeUserProgram(row);
            if (onRowImported) onRowImported(i + 1);
        }
    }
    catch (const std::exception& error)
    {
        // Written on the import thread and read by threadComplete after the thread has ended, so
        // it needs no lock.
        importError = juce::String::fromUTF8(error.what());
    }
    catch (...)
    {
        importError = "The import stopped on an unexpected error.";
    }
}

void PcgImportDialog::threadComplete()
{
    // A cancelled run leaves the text empty, so no box appears for it.
    if (importError.isNotEmpty()) messages->showWarning(kProgressTitle, importError);
}

} // namespace zorv::vortan
