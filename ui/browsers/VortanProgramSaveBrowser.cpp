/*
 * Lets the user write the current program or combination, with an edited name, category and
 * characters, into a slot of a user bank. open() takes the destination from the current entry,
 * fills the fields from it and lists the bank's entries in the grid. Destination bank and initial
 * slot are shared state: both must be set before showSlots(), which rebuilds the list, reloads the
 * grid and highlights the slot. A bank button repeats that for its own bank. WRITE goes through
 * save(), which gathers the fields and hands them to the program manager.
 */
#include "ui/browsers/VortanProgramSaveBrowser.h"

#include "presets/PcgImportDialog.h"
#include "ui/browsers/ProgramSaveLogic.h"
#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

namespace
{
constexpr const char* kButtonImage = "vortan_button_png";
const juce::Colour kLightText(0xFFD9EBFA);
// Text colour of the fields the user can change, the name and the combo boxes; plain labels take
// kLightText instead.
const juce::Colour kEditable(0xFF8CD4FF);
// The grid has no fixed cell size: getCellSize() divides its area by these two counts.
constexpr int kColumns = 5, kVisibleRows = 9;
} // namespace

// Cell ----------------------------------------------------------------------------------------

VortanProgramSaveCell::VortanProgramSaveCell(const juce::Font& number, const juce::Font& nameFontIn)
    : numberFont(number), nameFont(nameFontIn)
{
}

// An unchanged index stops here and never reaches the base class.
void VortanProgramSaveCell::setIndex(int64_t newIndex)
{
    if (newIndex != getIndex()) VortanCollectionViewCell::setIndex(newIndex);
}

void VortanProgramSaveCell::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // paintGround() fills the cell first and returns the colour for the text on it, so it has to
    // run before either drawText.
    g.setColour(paintGround(g, w, h, isSelected()));
    g.setFont(numberFont);
    // Slot numbers count from 0 and are padded to three digits: slot 7 shows as 007, slot 127
    // stays 127.
    g.drawText(juce::String(slotNumber).paddedLeft('0', 3), 5, 0, 55, h, juce::Justification::centredLeft, true);
    g.setFont(nameFont);
    g.drawText(name, 35, 0, w - 35, h, juce::Justification::centred, true);
}

// Dialog --------------------------------------------------------------------------------------

std::unique_ptr<juce::Component> VortanProgramSaveBrowser::create(PluginEditorBase* editor,
                                                                  juce::DynamicObject* descriptor,
                                                                  DSPParameter* parameter)
{
    // Only the exact text "Combi" gives mode 1; a null descriptor, a missing property or any other
    // text gives the program dialog, mode 0.
    const bool combi = descriptor != nullptr && descriptor->getProperty("mode").toString() == "Combi";
    auto dialog = std::make_unique<VortanProgramSaveBrowser>(editor, descriptor, parameter, combi ? 1 : 0);
    dialog->initialise();
    return dialog;
}

// The editor must not be null here, since the styles are built from it. Steps that loop over the
// children have to come after the place() calls, or they would miss controls.
VortanProgramSaveBrowser::VortanProgramSaveBrowser(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                                   DSPParameter* parameterIn, int modeIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn), mode(modeIn), messages(&MessageBoxSink::alertWindows()),
      styles(*editor, 22.0f)
{
    const juce::Font font = styles.plain.baseFont;
    // The order of the place() calls is the stacking order, because addAndMakeVisible puts each
    // new child above the earlier ones.
    auto place = [this](juce::Component& c, juce::Rectangle<int> area) {
        c.setBounds(area);
        addAndMakeVisible(c);
    };

    // Children, in the order they stack.
    slotGrid.setName("new component");
    place(slotGrid, {11, 290, 1178, 368});
    cancelButton.setButtonText("CANCEL");
    place(cancelButton, {1080, 248, 100, 28});
    writeButton.setButtonText("WRITE");
    place(writeButton, {968, 248, 100, 28});
    destinationLabel.setText("DESTINATION", juce::dontSendNotification);
    place(destinationLabel, {16, 248, 112, 28});
    nameEditor.setMultiLine(false);
    nameEditor.setReturnKeyStartsNewLine(false);
    nameEditor.setReadOnly(false);
    nameEditor.setCaretVisible(true);
    nameEditor.setPopupMenuEnabled(true);
    place(nameEditor, {16, 96, 232, 28});
    nameLabel.setText("NAME", juce::dontSendNotification);
    place(nameLabel, {16, 56, 150, 28});
    categoryLabel.setText("CATEGORY", juce::dontSendNotification);
    place(categoryLabel, {16, 136, 150, 28});
    place(categoryCombo, {16, 176, 232, 28});
    // characterBoxes owns the boxes, while characterCombos keeps plain pointers to the same boxes
    // by key, so a box must not leave the first without leaving the second.
    for (const save_dialog::CharacterField& field : save_dialog::characterFields())
    {
        auto box = std::make_unique<juce::ComboBox>("new combo box");
        // JUCE keeps item id 0 for "nothing selected", so ids start at 1. The rest of the dialog
        // works with item indices, which start at 0.
        for (int i = 0; i < field.items.size(); ++i) box->addItem(field.items[i], i + 1);
        place(*box, field.comboBounds);
        characterCombos[field.key] = box.get();
        characterBoxes.push_back(std::move(box));
    }
    characterLabel.setText("CHARACTER", juce::dontSendNotification);
    place(characterLabel, {304, 56, 150, 20});
    // A second pass over the same fields, so that the labels stack above all the combo boxes.
    for (const save_dialog::CharacterField& field : save_dialog::characterFields())
    {
        auto label = std::make_unique<juce::Label>("new label", field.label);
        place(*label, field.labelBounds);
        characterLabels.push_back(std::move(label));
    }
    place(titleLabel, {24, 20, 1176, 22});
    place(closeButton, {0, 20, 22, 22});

    for (juce::Component* c : getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(c))
        {
            label->setJustificationType(juce::Justification::centredLeft);
            label->setEditable(false, false, false);
        }
    for (juce::ComboBox* box : {&categoryCombo})
    {
        box->setEditableText(false);
        box->setJustificationType(juce::Justification::centredLeft);
        box->setTextWhenNothingSelected({});
        box->setTextWhenNoChoicesAvailable("(no choices)");
        box->addListener(this);
    }
    for (const auto& box : characterBoxes)
    {
        box->setEditableText(false);
        box->setJustificationType(juce::Justification::centredLeft);
        box->setTextWhenNothingSelected({});
        box->setTextWhenNoChoicesAvailable("(no choices)");
        box->addListener(this);
    }
    for (juce::Button* b : {static_cast<juce::Button*>(&writeButton), static_cast<juce::Button*>(&cancelButton),
                            static_cast<juce::Button*>(&closeButton)})
        b->addListener(this);

    // The header style is completed before the title and the close button take it. The
    // missing-picture image is used when the editor has no valid close image.
    styles.header.roundLeftCorner = false;
    const juce::Image closeImage = editor->getImage("vortan_close_button_png");
    styles.header.headerButtonImage = closeImage.isValid() ? closeImage : missingImage;
    titleLabel.setLookAndFeel(&styles.header);
    closeButton.setLookAndFeel(&styles.header);

    const juce::Image buttonImage = editor->getImage(kButtonImage);
    // User bank n takes label n, so the two lists must keep the same order and there must be a
    // label for each bank.
    for (int n = 0; n < UserBankList.size(); ++n)
    {
        auto button = std::make_shared<VortanImageTextButton>(juce::String());
        const auto i = static_cast<size_t>(n);
        button->setButtonText(save_dialog::kUserBankLabels[i]);
        // Steps of 112 leave gaps of 12 between buttons 100 wide. Button 6 starts at 832 and ends
        // at 932, before WRITE at 968; an eighth button would span 944 to 1044 and overlap it.
        button->setBounds(160 + 112 * n, 248, 100, 28);
        button->addListener(this);
        addAndMakeVisible(*button);
        button->setImage(buttonImage);
        button->font = font;
        // This property does two jobs: buttonClicked() recognises a bank button by its presence,
        // and updateBankButtons() compares its value with the destination.
        button->getProperties().set("bank", UserBankList[n]);
        button->getProperties().set("mode", mode);
        bankButtons.push_back(std::move(button));
    }

    for (const char* key : kCharacterKeys) characters[key] = 0;

    for (VortanImageTextButton* b : {&writeButton, &cancelButton})
    {
        b->setImage(buttonImage);
        b->font = font;
    }
    for (const auto& box : characterBoxes)
    {
        box->setLookAndFeel(&styles.plain);
        box->setColour(juce::ComboBox::textColourId, kEditable);
    }
    nameEditor.setLookAndFeel(&styles.plain);
    nameEditor.setColour(juce::TextEditor::textColourId, kEditable);
    nameEditor.setFont(font);
    restrictToPrintableAscii(nameEditor, 0);
    categoryCombo.setColour(juce::ComboBox::textColourId, kEditable);
    categoryCombo.setLookAndFeel(&styles.plain);

    // The typeid test takes plain juce::Label objects only, so a label of a derived class keeps
    // its own font and colour.
    for (juce::Component* c : getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(c); label != nullptr && typeid(*label) == typeid(juce::Label))
        {
            label->setFont(font);
            label->setColour(juce::Label::textColourId, kLightText);
        }

    // Items are added in list order, so the item index is the category index within the list of
    // this mode.
    const juce::StringArray& categories = mode == 1 ? CombiCategoryLabels : ProgramCategoryLabels;
    for (int i = 0; i < categories.size(); ++i) categoryCombo.addItem(categories[i], i + 1);
    categoryCombo.setSelectedItemIndex(0, juce::sendNotificationAsync);

    // The grid needs its data source before showSlots() below reloads it.
    slotGrid.setDataSource(this);
    loadFromCurrentProgram();
    updateBankButtons();
    showSlots();
    writeButton.setEnabled(slotGrid.getSelectedIndex() >= 0);
    titleLabel.setText(mode == 1 ? "WRITE COMBI" : "WRITE PROG", juce::dontSendNotification);
    setSize(kWidth, kHeight);
}

VortanProgramSaveBrowser::~VortanProgramSaveBrowser()
{
    // The controls let go of the shared styles before those are destroyed; JUCE asserts when a
    // LookAndFeel dies while a component still uses it.
    titleLabel.setLookAndFeel(nullptr);
    closeButton.setLookAndFeel(nullptr);
    nameEditor.setLookAndFeel(nullptr);
    categoryCombo.setLookAndFeel(nullptr);
    for (const auto& box : characterBoxes) box->setLookAndFeel(nullptr);
    // The grid's data source is this dialog, so the link is cut while the dialog still exists.
    slotGrid.setDataSource(nullptr);
}

juce::String VortanProgramSaveBrowser::modeName() const
{
    return save_dialog::modeName(mode);
}

ProgramManagerBase* VortanProgramSaveBrowser::manager() const
{
    return editor != nullptr ? editor->getProgramManager() : nullptr;
}

// Returns null for a key without a combo box. The dialog keeps ownership of the box.
juce::ComboBox* VortanProgramSaveBrowser::getCharacterCombo(const juce::String& key) const
{
    const auto found = characterCombos.find(key);
    return found != characterCombos.end() ? found->second : nullptr;
}

// Scripted control ----------------------------------------------------------------------------

bool VortanProgramSaveBrowser::validateProperties()
{
    return hasDescriptorProperty("mode") && hasPosition() && hasSize();
}

void VortanProgramSaveBrowser::applyProperties()
{
    // The scripted rectangle is kept as well as applied, because open() goes back to it each time.
    bounds = {static_cast<int>(getDescriptorProperty("x")), static_cast<int>(getDescriptorProperty("y")),
              static_cast<int>(getDescriptorProperty("width")), static_cast<int>(getDescriptorProperty("height"))};
    setBounds(bounds);
}

void VortanProgramSaveBrowser::onEditorReady()
{
    // The dialog starts hidden and registers with the editor in the place for its mode, so the
    // program and the combination dialog can exist side by side.
    setVisible(false);
    if (editor == nullptr) return;
    if (mode == 1)
        editor->setCombiSaveBrowser(this);
    else
        editor->setProgramSaveBrowser(this);
}

// Opening, closing, writing -------------------------------------------------------------------

void VortanProgramSaveBrowser::open()
{
    // Undoes any move or resize since the last opening.
    setBounds(bounds);
    const ProgramManagerBase* m = manager();
    // The destination comes first, since the bank buttons and the slot list below read it.
    // openDestination() is also called with null, when there is no manager or no current entry.
    const save_dialog::Destination destination =
        save_dialog::openDestination(m != nullptr ? m->getCurrentProgram() : nullptr);
    destinationBank = destination.bank;
    initialSlot = destination.slot;
    loadFromCurrentProgram();
    updateBankButtons();
    showSlots();
    // The highlighted slot is shown, wherever it lies in the bank.
    slotGrid.scrollToSelectedItem();
    writeButton.setEnabled(slotGrid.getSelectedIndex() >= 0);
    setVisible(true);
    toFront(true);
}

void VortanProgramSaveBrowser::close()
{
    setVisible(false);
}

void VortanProgramSaveBrowser::save()
{
    // Without a highlighted slot, or with a manager that is not a ProgramManager, nothing is
    // written. The cast also gives null when there is no manager at all.
    const int slot = slotGrid.getSelectedIndex();
    auto* m = dynamic_cast<ProgramManager*>(manager());
    if (slot < 0 || m == nullptr) return;
    // Only keys with a combo box are overwritten; other character keys loaded from the current
    // entry stay in the map and go into the SaveInfo unchanged.
    for (const auto& [key, box] : characterCombos) characters[key] = box->getSelectedItemIndex();
    const SaveInfo info =
        save_dialog::makeSaveInfo(nameEditor.getText(), characters, categoryCombo.getSelectedItemIndex());
    // The SaveInfo is complete before this call makes the destination slot the current one, so it
    // holds what the user saw in the dialog.
    m->selectProgram(modeName(), destinationBank, slot);
    try
    {
        m->writeProgram(modeName(), destinationBank, slot, info);
    }
    catch (const std::runtime_error& error)
    {
        // A std::runtime_error from the write is shown to the user with its own text; exceptions
        // of other types pass on to the caller.
        messages->showWarning("ERROR", juce::String::fromUTF8(error.what()));
    }
}

void VortanProgramSaveBrowser::loadFromCurrentProgram()
{
    const ProgramManagerBase* m = manager();
    const Program* current = m != nullptr ? m->getCurrentProgram() : nullptr;
    // The name is trimmed of surrounding spaces, and false keeps the editor from sending a change
    // message. With no current entry the field is empty.
    nameEditor.setText(current != nullptr ? current->name.trim() : juce::String(), false);
    categoryCombo.setSelectedItemIndex(
        save_dialog::comboIndexFor(current != nullptr ? current->categoryIndex : 0, categoryCombo.getNumItems()),
        juce::dontSendNotification);
    // Cleared first, so that no value of the previously loaded entry survives under a key the new
    // one lacks.
    characters.clear();
    if (current != nullptr)
        characters.insert(current->characters.begin(), current->characters.end());
    else
        for (const char* key : kCharacterKeys) characters[key] = 0;
    for (const auto& [key, box] : characterCombos)
    {
        // A key the entry lacks reads as none.
        const int stored = characters.try_emplace(key, 0).first->second;
        box->setSelectedItemIndex(save_dialog::comboIndexFor(stored, box->getNumItems()), juce::sendNotificationAsync);
    }
}

void VortanProgramSaveBrowser::updateBankButtons()
{
    // At most the buttons of the destination bank light up; if it is not a user bank, none does.
    // The silent change keeps this from acting like a click.
    for (const auto& b : bankButtons)
        b->setToggleState(b->getProperties()["bank"].toString() == destinationBank, juce::dontSendNotification);
}

// List position equals slot number. The pointers go into the manager's library, so the list is
// built again at each showSlots(). A missing manager, mode or bank leaves it empty, and find() is
// used so that a lookup adds nothing to the library.
void VortanProgramSaveBrowser::rebuildSlotList()
{
    slotPrograms.clear();
    const ProgramManagerBase* m = manager();
    if (m == nullptr) return;
    const auto& library = m->getLibrary();
    const auto modeLevel = library.find(modeName());
    if (modeLevel == library.end()) return;
    const auto bankLevel = modeLevel->second.find(destinationBank);
    if (bankLevel == modeLevel->second.end()) return;
    for (const Program& entry : bankLevel->second) slotPrograms.push_back(&entry);
}

void VortanProgramSaveBrowser::showSlots()
{
    rebuildSlotList();
    slotGrid.reloadData();
    // Switching banks highlights the slot the dialog opened on, not one clicked since: opened on
    // slot 12, it selects 12 again in the next bank.
    slotGrid.setSelectedIndex(initialSlot);
}

// Grid data source ----------------------------------------------------------------------------

uint64_t VortanProgramSaveBrowser::getNumItems(VortanCollectionView*)
{
    return slotPrograms.size();
}

std::pair<int, int> VortanProgramSaveBrowser::getCellSize(VortanCollectionView*)
{
    // The scroll bar's width and one more point are taken off, so five cells always fit in a row.
    // With a grid of 1178 by 368 and a bar 8 wide, a cell is 1169 / 5 = 233 by 368 / 9 = 40.
    const int thickness = slotGrid.getViewport()->getScrollBarThickness();
    return {(slotGrid.getWidth() - thickness - 1) / kColumns, slotGrid.getHeight() / kVisibleRows};
}

std::shared_ptr<VortanCollectionViewCell> VortanProgramSaveBrowser::createCell(VortanCollectionView*)
{
    return std::make_shared<VortanProgramSaveCell>(styles.font(19.0f), styles.font(23.0f));
}

void VortanProgramSaveBrowser::updateCell(VortanCollectionView*, VortanCollectionViewCell* cell, int64_t index)
{
    auto* slot = dynamic_cast<VortanProgramSaveCell*>(cell);
    // A foreign cell type or an index outside the list leaves the cell as it was.
    if (slot == nullptr || index < 0 || static_cast<size_t>(index) >= slotPrograms.size()) return;
    slot->slotNumber = index;
    slot->program = slotPrograms[static_cast<size_t>(index)];
    slot->name = slot->program->name;
    slot->repaint();
}

void VortanProgramSaveBrowser::cellClicked(VortanCollectionView*, VortanCollectionViewCell*, int64_t)
{
    // A click can only enable WRITE; it is disabled again in open() or at a bank switch that ends
    // without a highlighted slot.
    if (slotGrid.getSelectedIndex() >= 0) writeButton.setEnabled(true);
}

void VortanProgramSaveBrowser::buttonClicked(juce::Button* button)
{
    if (button == &cancelButton || button == &closeButton)
    {
        // Edits need no reset here, since open() loads all fields again from the current entry.
        setVisible(false);
    }
    else if (button == &writeButton)
    {
        // The dialog closes whether or not the write succeeded; save() shows its own warning.
        save();
        setVisible(false);
    }
    // Tested apart from the chain above; only the bank buttons are given this property.
    if (button->getProperties().contains("bank"))
    {
        destinationBank = button->getProperties()["bank"].toString();
        updateBankButtons();
        showSlots();
        // WRITE needs a highlighted slot, in whichever bank is shown.
        writeButton.setEnabled(slotGrid.getSelectedIndex() >= 0);
    }
}

// Painting ------------------------------------------------------------------------------------

void VortanProgramSaveBrowser::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Image background = editor->getImage("vortan_bg_png");
    if (background.isValid())
    {
        // The part of the editor's background under the dialog, in the image's own pixels (a
        // double-resolution picture has twice as many per point).
        const int factor = editor->isDoubleResolutionImage("vortan_bg_png") ? 2 : 1;
        // The source area is scaled, the target is not: at x 40 and 1200 wide, a double-resolution
        // picture is read from x 80 over 2400 pixels.
        g.drawImage(background, 0, 0, w, h, getX() * factor, getY() * factor, w * factor, h * factor);
    }
    g.setColour(juce::Colour(0xFF4B545B));
    // The side lines run from y 47 to 668 whatever the height, while the bottom line follows it,
    // so they meet at a height of 688.
    g.fillRect(0, 47, 2, 621);
    g.fillRect(w - 52, 47, 2, 621);
    g.fillRect(0, h - 20, w - 52, 2);
}

} // namespace zorv::vortan
