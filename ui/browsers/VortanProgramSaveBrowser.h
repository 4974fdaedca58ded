#pragma once

// The write dialog: stores the current program (or combination) in a chosen slot of one of the
// four user banks, under a name, a category and seven character attributes set in the dialog.
// Opened by the editor's WRITE actions, closed by CANCEL, its close button, after WRITE and by
// every UI state change. It never touches parameters: what is saved is the processor's state
// at that moment.

#include "presets/ProgramManager.h"
#include "ui/browsers/VortanBrowserLookAndFeel.h"
#include "ui/browsers/VortanCollectionView.h"
#include "ui/runtime/EditorPanelHooks.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/VortanImageButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace zorv::vortan
{

class MessageBoxSink;
class PluginEditorBase;

/** A slot of the grid: its number and the name stored there. */
class VortanProgramSaveCell : public VortanCollectionViewCell
{
public:
    VortanProgramSaveCell(const juce::Font& numberFont, const juce::Font& nameFont);

    void paint(juce::Graphics& g) override;
    void setIndex(int64_t newIndex) override;

    juce::Font numberFont, nameFont;
    int64_t slotNumber = 0;
    juce::String name;
    const Program* program = nullptr;
};

class VortanProgramSaveBrowser : public juce::Component,
                                 public JSControlBase,
                                 public VortanCollectionViewDataSource,
                                 public juce::TextEditor::Listener,
                                 public juce::Button::Listener,
                                 public juce::ComboBox::Listener,
                                 public EditorSaveDialog
{
public:
    static constexpr int kWidth = 1250, kHeight = 687;

    VortanProgramSaveBrowser(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter,
                             int mode);
    ~VortanProgramSaveBrowser() override;

    /** The factory of "vortan_program_save_browser": "mode" "Combi" makes the combination dialog. */
    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter* parameter);

    // Scripted control
    bool wantsTextUpdates() override { return false; }
    bool validateProperties() override;
    void applyProperties() override;
    void onEditorReady() override;

    /** Prepared from the current entry, shown in front with the focus. */
    void open() override;
    void close() override;
    /** WRITE: the highlighted slot takes the current sound under the dialog's fields. */
    void save();

    void paint(juce::Graphics& g) override;
    void resized() override {}

    // Grid data source
    uint64_t getNumItems(VortanCollectionView* view) override;
    std::pair<int, int> getCellSize(VortanCollectionView* view) override;
    std::shared_ptr<VortanCollectionViewCell> createCell(VortanCollectionView* view) override;
    void updateCell(VortanCollectionView* view, VortanCollectionViewCell* cell, int64_t index) override;
    void cellClicked(VortanCollectionView* view, VortanCollectionViewCell* cell, int64_t index) override;
    void cellDoubleClicked(VortanCollectionView*, VortanCollectionViewCell*, int64_t) override {}

    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox*) override {}

    /** Replaces the framework's alert windows (tests read title and text). */
    void setMessageBoxSink(MessageBoxSink& sink) { messages = &sink; }

    // Read access for tests
    int getMode() const { return mode; }
    const juce::String& getDestinationBank() const { return destinationBank; }
    int getInitialSlot() const { return initialSlot; }
    VortanCollectionView& getSlotGrid() { return slotGrid; }
    juce::TextEditor& getNameEditor() { return nameEditor; }
    juce::ComboBox& getCategoryCombo() { return categoryCombo; }
    juce::ComboBox* getCharacterCombo(const juce::String& key) const;
    VortanImageTextButton& getWriteButton() { return writeButton; }
    VortanImageTextButton& getCancelButton() { return cancelButton; }
    juce::TextButton& getCloseButton() { return closeButton; }
    juce::Label& getTitleLabel() { return titleLabel; }
    const std::vector<std::shared_ptr<VortanImageTextButton>>& getBankButtons() const { return bankButtons; }
    const std::vector<const Program*>& getSlotPrograms() const { return slotPrograms; }

private:
    juce::String modeName() const;
    ProgramManagerBase* manager() const;
    void loadFromCurrentProgram();
    void updateBankButtons();
    void rebuildSlotList();
    /** Refills the grid and highlights the slot the dialog was opened with. */
    void showSlots();

    const int mode;
    juce::Rectangle<int> bounds;
    juce::String destinationBank{"USER-A"};
    int initialSlot = -1;
    std::map<juce::String, int> characters;
    std::vector<const Program*> slotPrograms;
    MessageBoxSink* messages;

    // The styles outlive every child that uses them (members are destroyed in reverse order).
    BrowserStyles styles;
    std::vector<std::shared_ptr<VortanImageTextButton>> bankButtons;
    std::map<juce::String, juce::ComboBox*> characterCombos;
    juce::Image missingImage;

    VortanCollectionView slotGrid;
    VortanImageTextButton cancelButton{"new button"};
    VortanImageTextButton writeButton{"new button"};
    juce::Label destinationLabel{"new label"};
    juce::TextEditor nameEditor{"new text editor"};
    juce::Label nameLabel{"new label"};
    juce::Label categoryLabel{"new label"};
    juce::ComboBox categoryCombo{"new combo box"};
    std::vector<std::unique_ptr<juce::ComboBox>> characterBoxes;
    juce::Label characterLabel{"new label"};
    std::vector<std::unique_ptr<juce::Label>> characterLabels;
    juce::Label titleLabel{"new label"};
    juce::TextButton closeButton{"new button"};
};

} // namespace zorv::vortan
