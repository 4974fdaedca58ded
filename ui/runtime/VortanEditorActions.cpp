// The product editor's named actions, menu keys and their tick and enable conditions, and the
// imports and dialogs they open.

#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

#include "plugin/StandaloneShell.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "plugin/WaveDataPaths.h"
#include "presets/PcgImportDialog.h"
#include "presets/ProgramManager.h"
#include "presets/UserSampleImporter.h"
#include "ui/runtime/AboutDialog.h"
#include "ui/runtime/EditorPanelHooks.h"
#include "ui/runtime/JSControlBase.h"

#include <stdexcept>

namespace zorv::vortan
{

namespace
{
/** The radio group the script reserves for the page selector buttons. */
constexpr int kPageSelectorGroup = 1;

/** The integer after the last "_" of a key. */
int trailingNumber(const juce::String& key)
{
    // Text that is no number gives 0, as does a key such as "initialize" with no "_" at all.
    // Callers that subtract 1 then hold -1, which isTimbre and isOscillator reject.
    return key.fromLastOccurrenceOf("_", false, false).getIntValue();
}

/** The digit at a position of a key, -1 when there is none. */
int digitAt(const juce::String& key, int position)
{
    // Reads one digit only: position 4 of "size2" gives 2.
    if (position >= key.length()) return -1;
    const juce::juce_wchar c = key[position];
    return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : -1;
}

// Counts from 0 while the menu keys count from 1, hence the n - 1 at the callers.
bool isTimbre(int timbre)
{
    return timbre >= 0 && timbre < 8;
}

// Counts from 0 as well; oscillatorEnabled, by contrast, takes the key's own number, counted from
// 1.
bool isOscillator(int oscillator)
{
    return oscillator >= 0 && oscillator < 2;
}

// The index is the number of semitones above C. In lower case these names also end the component
// ids of the scale labels, as in "global_allscale_label_c#".
const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
} // namespace

// Each name here has its branch in runNamedAction. The two are kept in step by hand, so a name
// added to one needs adding to the other.
const std::vector<std::pair<juce::String, int>>& VortanPluginAudioProcessorEditor::namedActions()
{
    static const std::vector<std::pair<juce::String, int>> actions{
        {"return_to_mode", 1},    {"turn_off_page_selectors", 1},
        {"turn_on_page_selectors", 1}, {"save_global_as_default", 0},
        {"action_name_user_all_scale_changed", 0}, {"prev_prog", 0},
        {"next_prog", 0},         {"write_combi", 0},
        {"write_prog", 0}};
    return actions;
}

// A name without a branch does nothing. control matters only to the scale relabelling, which reads
// the selected item from it.
void VortanPluginAudioProcessorEditor::runNamedAction(const juce::String& name, JSControlBase* control)
{
    if (name == "return_to_mode")
        returnToMode();
    else if (name == "turn_off_page_selectors")
        turnOffPageSelectors();
    else if (name == "turn_on_page_selectors")
        turnOnPageSelectors();
    else if (name == "save_global_as_default")
        try
        {
            // A failed save ends in a message box instead of leaving the action as an exception;
            // only runtime_error and types derived from it are caught.
            vortanProcessor.saveGlobalSettings();
        }
        catch (const std::runtime_error& error)
        {
            messageBoxes->show(EditorMessageBoxes::Icon::warning, "ERROR", juce::String(error.what()));
        }
    else if (name == "action_name_user_all_scale_changed")
        relabelAllScaleNotes(control);
    else if (name == "prev_prog" || name == "next_prog")
        stepProgram(name == "next_prog");
    else if (name == "write_combi")
        openSaveDialog(combiSaveBrowser);
    else if (name == "write_prog")
        openSaveDialog(programSaveBrowser);
}

// -------------------------------------------------------------------------------------------
// Named actions

void VortanPluginAudioProcessorEditor::returnToMode()
{
    // The processor's mode decides which view comes back. The remembered selector is dropped, so a
    // later turnOnPageSelectors has none to light again.
    const bool combination = vortanProcessor.isCombiMode();
    setUIState("Mode", combination ? "Combi" : "Prog");
    if (combination) setUIState("CombiViewMode", "Pages");
    rememberedPageSelector.clear();
    setUIState("ui_states_popups", "off");
    setUIState("AmsMode", "off");
}

// An empty id asks for the selector that is lit, any other id for the selector of that name. Only
// direct children of the content component are searched, and null means none matched.
juce::Button* VortanPluginAudioProcessorEditor::findPageSelector(const juce::String& componentId)
{
    for (juce::Component* child : getContentComponent()->getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getRadioGroupId() == kPageSelectorGroup &&
            (componentId.isEmpty() ? button->getToggleState() : button->getComponentID() == componentId))
            return button;
    return nullptr;
}

void VortanPluginAudioProcessorEditor::turnOffPageSelectors()
{
    // When no selector is lit, the id remembered earlier stays, so a second call in a row does not
    // lose the page to return to.
    if (juce::Button* lit = findPageSelector({}))
    {
        // Without notification, so that dimming the button does not count as a click on it.
        lit->setToggleState(false, juce::dontSendNotification);
        lit->repaint();
        rememberedPageSelector = lit->getComponentID();
    }
    setUIState("ui_states_popups", "off");
    setUIState("AmsMode", "off");
}

void VortanPluginAudioProcessorEditor::turnOnPageSelectors()
{
    if (rememberedPageSelector.isNotEmpty())
    {
        // The id is forgotten only once its selector has been found; until then the next call
        // tries again.
        if (juce::Button* selector = findPageSelector(rememberedPageSelector))
        {
            selector->setToggleState(true, juce::dontSendNotification);
            rememberedPageSelector.clear();
            selector->repaint();
            setUIState("CombiViewMode", "Pages");
        }
    }
    setUIState("ui_states_popups", "off");
    setUIState("AmsMode", "off");
    if (vortanProgramManager != nullptr) vortanProgramManager->switchMode(!vortanProcessor.isCombiMode());
}

// Without a manager or a neighbouring program the current one stays. The entry is first selected
// by its mode, bank and number, then loaded.
void VortanPluginAudioProcessorEditor::stepProgram(bool next)
{
    if (vortanProgramManager == nullptr) return;
    const Program* entry = vortanProgramManager->getAdjacentProgram(next);
    if (entry == nullptr) return;
    vortanProgramManager->selectProgram(entry->mode, entry->bank, entry->number);
    vortanProgramManager->loadProgram(entry);
}

void VortanPluginAudioProcessorEditor::openSaveDialog(juce::Component* dialog)
{
    if (dialog == nullptr) return;
    // A dialog with the EditorSaveDialog interface opens itself. Any other component is just made
    // visible and brought to the front, without taking the keyboard focus.
    if (auto* hook = dynamic_cast<EditorSaveDialog*>(dialog))
        hook->open();
    else
    {
        dialog->setVisible(true);
        dialog->toFront(false);
    }
}

void VortanPluginAudioProcessorEditor::relabelAllScaleNotes(JSControlBase* control)
{
    auto* box = dynamic_cast<juce::ComboBox*>(control != nullptr ? control->asComponent() : nullptr);
    if (box == nullptr) return;
    // The item's id is the octave plus 2: id 1 labels C-1 to B-1, id 5 labels C3 to B3. A box with
    // nothing selected gives 0 and is left alone.
    const int id = box->getSelectedId();
    if (id < 1 || id > 11) return;

    // The twelve labels go behind the other unbound controls, in note order.
    std::vector<ControlRecord> labels(12);
    // Each record goes either into its note's slot or into this list, so none is lost. A record
    // without a control has an empty id and lands here, as does a second label for a note already
    // taken.
    std::vector<ControlRecord> others;
    for (const ControlRecord& record : unboundControls)
    {
        const juce::String componentId = record.control != nullptr ? record.control->getComponentID() : juce::String();
        int note = -1;
        for (int i = 0; i < 12; ++i)
            if (componentId == juce::String("global_allscale_label_") + juce::String(kNoteNames[i]).toLowerCase())
                note = i;
        if (note >= 0 && labels[static_cast<size_t>(note)].control == nullptr)
            labels[static_cast<size_t>(note)] = record;
        else
            others.push_back(record);
    }
    // A note that has no label is skipped, so no empty record enters the list. With id 11 the
    // labels from G# (8) to B (11) are blanked but keep their place.
    for (int note = 0; note < 12; ++note)
    {
        const ControlRecord& record = labels[static_cast<size_t>(note)];
        if (record.control == nullptr) continue;
        others.push_back(record);
        // The range of item 11 ends at G9.
        const juce::String text = id == 11 && note >= 8 ? juce::String() : juce::String(kNoteNames[note]) + juce::String(id - 2);
        if (auto* label = dynamic_cast<juce::Label*>(record.control)) label->setText(text, juce::dontSendNotification);
    }
    unboundControls = std::move(others);
}

// -------------------------------------------------------------------------------------------
// Menu keys

void VortanPluginAudioProcessorEditor::performAction(const juce::String& key)
{
    // The branches are tried from the top and many test only a prefix, so a new key must not begin
    // with the prefix of a branch above its own. Copying stores into the manager's block, from
    // which the paste branches take their data and isActionEnabled its answer.
    ProgramManager* manager = vortanProgramManager;
    const int n = trailingNumber(key);

    if (key == "initialize")
    {
        if (manager != nullptr) manager->initialiseCurrentProgram();
    }
    else if (key.startsWith("size"))
    {
        // "size3" gives index 3; a key with no digit in that place changes nothing.
        const int index = digitAt(key, 4);
        if (index >= 0) setUIScaleIndex(index, true);
    }
    else if (key == "importZmpZsc")
        chooseUserSampleFile();
    else if (key == "importPcg")
        openPcgImport();
    else if (key == "all_sounds_off")
        vortanProcessor.getEngine().allSoundOff();
    else if (key.startsWith("combi_timbre_load"))
    {
        // The browser registers itself once made; it may not be yet.
        if (combiTimbreBrowser == nullptr) findOrBuildControl("vortanCombiTimbreBrowser");
        // "combi_timbre_load_3" makes timbre 2 the target, counted from 0.
        if (combiTimbreBrowser != nullptr && isTimbre(n - 1))
            if (auto* target = dynamic_cast<EditorTimbreTarget*>(combiTimbreBrowser)) target->setTargetTimbre(n - 1);
        // The browser page opens even when no target could be set.
        setUIState("Mode", "BrowserCombiTimbre");
    }
    else if (key.startsWith("about"))
        showAboutDialog();
    else if (key.startsWith("combi_timbre_copy"))
    {
        // getBlock returns a reference, so this assignment replaces whatever was copied before.
        if (manager != nullptr && isTimbre(n - 1)) manager->getBlock() = manager->copyCombiTimbre(n - 1);
    }
    else if (key.startsWith("combi_timbre_paste"))
    {
        // Only a block holding a whole program is accepted here; one copied from a single
        // oscillator is ignored.
        if (manager != nullptr && manager->getBlock().kind == ProgramParameterBlock::kWhole && isTimbre(n - 1))
            manager->pasteCombiTimbre(manager->getBlock(), n - 1, 0);
    }
    else if (key.startsWith("combi_osc_copy_timbre"))
    {
        // The prefix is 21 characters long, so the timbre's digit sits at index 21 and the
        // oscillator follows the last "_". "combi_osc_copy_timbre3_2" copies oscillator index 1 of
        // timbre index 2. A missing digit gives t = -1 and fails isTimbre.
        const int t = digitAt(key, 21);
        if (manager != nullptr && isTimbre(t - 1) && isOscillator(n - 1))
            manager->getBlock() = manager->copyCombiTimbreOscillator(t - 1, n - 1);
    }
    else if (key.startsWith("combi_osc_paste_timbre"))
    {
        // One place further than for copying, as "paste" is a letter longer than "copy".
        const int t = digitAt(key, 22);
        // The last argument is the oscillator to paste into, counted from 0.
        if (manager != nullptr && isTimbre(t - 1) && isOscillator(n - 1))
            manager->pasteCombiTimbre(manager->getBlock(), t - 1, n - 1);
    }
    else if (key.startsWith("program_copy"))
    {
        if (manager != nullptr) manager->getBlock() = manager->copyProgram();
    }
    else if (key.startsWith("program_paste"))
    {
        if (manager != nullptr && manager->getBlock().kind == ProgramParameterBlock::kWhole)
            manager->pasteProgram(manager->getBlock(), 0);
    }
    else if (key.startsWith("program_osc_copy"))
    {
        if (manager != nullptr && isOscillator(n - 1)) manager->getBlock() = manager->copyProgramOscillator(n - 1);
    }
    else if (key.startsWith("program_osc_paste"))
    {
        if (manager != nullptr && isOscillator(n - 1)) manager->pasteProgram(manager->getBlock(), n - 1);
    }
    else if (key.startsWith("combi_timbre_clear_"))
    {
        if (manager != nullptr && isTimbre(n - 1)) manager->clearCombiTimbre(n - 1);
    }
    else if (key.startsWith("combi_timbre_initialize_"))
    {
        if (manager != nullptr && isTimbre(n - 1)) manager->initialiseCombiTimbre(n - 1);
    }
    else if (key == "audiomidi")
    {
        // The audio settings belong to the standalone application. In a host the key does nothing,
        // and the cast covers an application object of another class.
        if (wrapperType == juce::AudioProcessor::wrapperType_Standalone)
            if (auto* app = dynamic_cast<StandaloneShell*>(juce::JUCEApplicationBase::getInstance()))
                app->showAudioSettings();
    }
    else if (key == "plugin_manual" || key == "original_manual" || key == "product_page")
        openDocument(key);
}

bool VortanPluginAudioProcessorEditor::isActionTicked(const juce::String& condition)
{
    // "sizeIs" is 6 characters, so a length of 7 leaves room for exactly one digit: "sizeIs2" is
    // ticked while currentSizeIndex is 2. Any other condition is unticked.
    if (condition.length() == 7 && condition.startsWith("sizeIs"))
        return digitAt(condition, 6) == currentSizeIndex;
    return false;
}

// An unknown id reads as 0, which oscillatorEnabled treats as single mode.
int VortanPluginAudioProcessorEditor::plainParameterValue(const juce::String& id) const
{
    const DSPParameter* p = vortanProcessor.findParameter(id);
    return p != nullptr ? juce::roundToInt(p->getPlainValue()) : 0;
}

bool VortanPluginAudioProcessorEditor::oscillatorEnabled(const juce::String& modeParameterId, int oscillator) const
{
    // oscillator counts from 1. Mode 0 allows only oscillator 1, mode 2 allows none, and mode 1
    // allows both.
    const int m = plainParameterValue(modeParameterId);
    if (m == 2) return false; // drums
    return m != 0 || oscillator == 1; // single: the first oscillator only
}

bool VortanPluginAudioProcessorEditor::isActionEnabled(const juce::String& condition)
{
    // Without a manager the block counts as empty, which disables the paste entries. A condition
    // that no test below recognises is enabled.
    const int kind = vortanProgramManager != nullptr ? vortanProgramManager->getBlock().kind : ProgramParameterBlock::kEmpty;
    const int n = trailingNumber(condition);
    if (condition == "program_paste") return kind == ProgramParameterBlock::kWhole;
    if (condition.startsWith("program_osc_copy")) return oscillatorEnabled("prog_common_oscillator_mode", n);
    if (condition.startsWith("program_osc_paste"))
        return kind == ProgramParameterBlock::kOscillator && oscillatorEnabled("prog_common_oscillator_mode", n);
    if (condition.startsWith("combi_timbre_paste")) return kind == ProgramParameterBlock::kWhole;
    // The digit goes into the parameter id unchanged. "combi_osc_copy_timbre3_2" reads
    // "combi_timbre_3_common_oscillator_mode" and asks whether oscillator 2 is enabled in that
    // mode.
    if (condition.startsWith("combi_osc_copy_timbre"))
        return oscillatorEnabled("combi_timbre_" + juce::String(digitAt(condition, 21)) + "_common_oscillator_mode", n);
    if (condition.startsWith("combi_osc_paste_timbre"))
        return kind == ProgramParameterBlock::kOscillator &&
               oscillatorEnabled("combi_timbre_" + juce::String(digitAt(condition, 22)) + "_common_oscillator_mode", n);
    return true;
}

// -------------------------------------------------------------------------------------------
// Imports, dialogs, web pages

void VortanPluginAudioProcessorEditor::chooseUserSampleFile()
{
    // The chooser is a member because it has to live on after this function returns, until the
    // user has answered.
    fileChooser = std::make_unique<juce::FileChooser>(
        "Open", juce::File::getCurrentWorkingDirectory(), "*.zmp;*.zsc", true);
    fileChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [safe = juce::Component::SafePointer<VortanPluginAudioProcessorEditor>(this)](
                                 const juce::FileChooser& chooser) {
                                 // The editor may be closed while the chooser is open; safe is
                                 // then null and the choice is dropped.
                                 if (safe != nullptr) safe->importUserSampleFile(chooser.getResult());
                             });
}

void VortanPluginAudioProcessorEditor::importUserSampleFile(const juce::File& file)
{
    UserSampleImporter* importer = vortanProcessor.getUserSampleImporter();
    // A cancelled chooser delivers an empty file, which ends here without a message.
    if (importer == nullptr || file == juce::File() || !file.existsAsFile()) return;
    // Lower case, so that ".ZMP" is taken like ".zmp". A file with any other extension is ignored
    // silently.
    const juce::String extension = file.getFileExtension().toLowerCase();
    try
    {
        if (extension == ".zmp")
        {
            importer->importZmp(file);
            messageBoxes->show(EditorMessageBoxes::Icon::info, "ZMP import", "Successfully imported.");
        }
        else if (extension == ".zsc")
        {
            // Filled by importZsc and shown in the message that follows.
            int count = 0;
            importer->importZsc(file, count);
            messageBoxes->show(EditorMessageBoxes::Icon::warning, "ZSC import",
                               juce::String::formatted("Successfully imported %d samples.", count));
        }
    }
    catch (const std::runtime_error& error)
    {
        // Both kinds of import report a failure here, with the importer's own text.
        messageBoxes->show(EditorMessageBoxes::Icon::warning, "Failed to import", juce::String(error.what()));
    }
}

namespace
{
/** The wizard's boxes as the editor's own: whatever sink the editor has when a box comes. */
class EditorWizardBoxes : public MessageBoxSink
{
public:
    explicit EditorWizardBoxes(EditorMessageBoxes*& boxesIn) : boxes(boxesIn) {}
    void showWarning(const juce::String& title, const juce::String& message) override
    {
        boxes->show(EditorMessageBoxes::Icon::warning, title, message);
    }
    void askYesNo(const juce::String& title, const juce::String& message, std::function<void(bool)> answer) override
    {
        // The answer callback is handed on to the editor's box; the two questions differ only in
        // their button texts.
        boxes->ask(title, message, "Yes", "No", std::move(answer));
    }
    void askOkCancel(const juce::String& title, const juce::String& message, std::function<void(bool)> answer) override
    {
        boxes->ask(title, message, "OK", "Cancel", std::move(answer));
    }

private:
    // A reference to the editor's pointer, not a copy of it, so a sink exchanged later is picked
    // up by the next box. The editor's member must therefore outlive this object.
    EditorMessageBoxes*& boxes;
};
} // namespace

void VortanPluginAudioProcessorEditor::openPcgImport()
{
    // An open wizard is destroyed before the new one is constructed, so two never exist at once.
    pcgImportDialog.reset();
    // Made at the first import and kept for later ones; each wizard is given the same object.
    if (wizardBoxes == nullptr) wizardBoxes = std::make_unique<EditorWizardBoxes>(messageBoxes);
    pcgImportDialog = std::make_unique<PcgImportDialog>(*this);
    // The sink, the importer, the library and onClose are all in place before the wizard becomes
    // visible.
    pcgImportDialog->setMessageBoxSink(*wizardBoxes);
    pcgImportDialog->setUserSampleImporter(vortanProcessor.getUserSampleImporter());
    pcgImportDialog->setProgramLibrary(vortanProgramManager);
    // The wizard is made to be deleted from inside its own close.
    pcgImportDialog->onClose = [this] { pcgImportDialog.reset(); };
    getContentComponent()->addAndMakeVisible(*pcgImportDialog);
    layoutDialogs();
}

void VortanPluginAudioProcessorEditor::showAboutDialog()
{
    // As with the import wizard, the old dialog goes before the new one is made.
    aboutDialog.reset();
    aboutDialog = std::make_unique<AboutDialog>(this);
    getContentComponent()->addAndMakeVisible(*aboutDialog);
    layoutDialogs();
}

// An empty URL means there is nothing to open: isActionShown then hides the entry and openDocument
// returns without a message. A key that names no document gives one too.
juce::URL VortanPluginAudioProcessorEditor::documentFor(const juce::String& key) const
{
    if (key == "plugin_manual")
    {
        // The resource folder may be named relative to the working folder.
        const juce::File manual =
            juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(manualFile().string()));
        // The file is looked for at each call, so the answer follows the manual's presence on
        // disk.
        return manual.existsAsFile() ? juce::URL(manual) : juce::URL();
    }
    if (key == "original_manual") return juce::URL(kOriginalManualAddress);
    if (key == "product_page") return juce::URL(kProductPageAddress);
    return {};
}

bool VortanPluginAudioProcessorEditor::isActionShown(const juce::String& key) const
{
    if (key == "plugin_manual" || key == "original_manual" || key == "product_page")
        return !documentFor(key).isEmpty();
    return true;
}

void VortanPluginAudioProcessorEditor::openDocument(const juce::String& key)
{
    const juce::URL url = documentFor(key);
    if (url.isEmpty()) return;
    // openAddress may be unset, and only a true result counts as opened. Otherwise the box shows
    // the address, so the user can still open it by hand.
    if (openAddress && openAddress(url)) return;
    messageBoxes->show(EditorMessageBoxes::Icon::warning, "VORTAN", "Could not open " + url.toString(true));
}

// -------------------------------------------------------------------------------------------
// Dropped files

namespace
{
// Judges by the ending alone, in upper or lower case, without looking at the file itself.
bool isImportFile(const juce::String& path)
{
    return path.endsWithIgnoreCase(".pcg") || path.endsWithIgnoreCase(".zmp") ||
           path.endsWithIgnoreCase(".zsc");
}
} // namespace

bool VortanPluginAudioProcessorEditor::isInterestedInFileDrag(const juce::StringArray& files)
{
    // Must agree with the test in filesDropped. A drag whose first file is a .txt is refused even
    // if a .pcg follows.
    return !files.isEmpty() && isImportFile(files[0]);
}

void VortanPluginAudioProcessorEditor::filesDropped(const juce::StringArray& files, int, int)
{
    // Only the first file counts, as in the wizard.
    if (files.isEmpty() || !isImportFile(files[0])) return;
    const juce::File file(files[0]);
    if (files[0].endsWithIgnoreCase(".pcg"))
    {
        // This makes a new wizard each time, so pcgImportDialog is set when the next line hands it
        // the file. The other two formats need no wizard and are imported directly.
        openPcgImport();
        pcgImportDialog->setPcgFile(file);
    }
    else
        importUserSampleFile(file);
}

} // namespace zorv::vortan
