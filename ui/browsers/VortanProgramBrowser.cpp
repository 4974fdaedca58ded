/*
 * Shows the library's programs or combis in a grid, by bank or by category and character, and
 * turns clicks into loading an entry or assigning it to a timbre. The view state (view, bankType,
 * bank, categoryIndex, characterFilter) picks baseList from the library; refilter narrows it by
 * favourites and search text and reloads the grid, which calls back into this class as its data
 * source. Button handlers change that state, rebuild the base list where needed and call update,
 * which lights the buttons and refreshes grid, header and bank picture. The lists hold pointers to
 * Program entries, not copies.
 */
#include "ui/browsers/VortanProgramBrowser.h"

#include "presets/PcgImportDialog.h"
#include "ui/runtime/PluginEditorBase.h"

#include <algorithm>

namespace zorv::vortan
{

namespace
{
constexpr const char* kButtonImage = "vortan_button_png";
const juce::Colour kLightText(0xFFD9EBFA);
const juce::Colour kCellDark(71, 78, 84);
// Nine rows match the grid's pageRows, so Page Up and Page Down move by one visible page; the two
// numbers belong together.
constexpr int kColumns = 5, kVisibleRows = 9;
// What refilter does with the scroll after a reload: put the old position back, or bring the
// selected cell into view.
constexpr int kKeepScroll = 1, kRevealSelection = 2;
// Bank pictures are drawn centred and only ever reduced, so they fit header and strip.
const juce::RectanglePlacement kPicturePlacement(juce::RectanglePlacement::centred |
                                                 juce::RectanglePlacement::onlyReduceInSize);

// Lights without notifying, so setting a button from the state does not come back through
// buttonClicked as if the user had pressed it.
void setLit(juce::Button& button, bool lit)
{
    button.setToggleState(lit, juce::dontSendNotification);
}
} // namespace

// Cell ----------------------------------------------------------------------------------------

VortanProgramCell::VortanProgramCell(const juce::Font& small, const juce::Font& large, const juce::Image& starOff,
                                     const juce::Image& starOn)
    : smallFont(small), largeFont(large)
{
    star.outlineWhenOn = false;
    // The star takes no focus, which keeps the arrow keys with the grid. As a child component it
    // also receives its own presses, so marking a favourite does not run the cell's mouseDown and
    // neither selects nor loads the program.
    star.setWantsKeyboardFocus(false);
    star.setMouseClickGrabsKeyboardFocus(false);
    star.setImages(starOff, starOn);
    star.setImagePlacement(kPicturePlacement.getFlags());
    star.addListener(this);
    addAndMakeVisible(star);
}

// Takes what paint needs from the entry and keeps a pointer to the entry itself for the click and
// menu handlers. The entry must therefore stay alive until the next show, and a change to it
// appears only after another show.
void VortanProgramCell::show(const Program& entry)
{
    bank = entry.bank;
    number = entry.number;
    name = entry.name;
    favourite = entry.favourite;
    program = &entry;
    star.setToggleState(favourite, juce::dontSendNotification);
    // GM banks count from 1 on screen: entry number 0 reads 001 there and 000 elsewhere. The
    // offset touches the text alone; selecting uses the entry's own number.
    numberOffset = preset_names::isGmBank(entry.bank) ? 1 : 0;
    repaint();
}

juce::String VortanProgramCell::getNumberText() const
{
    return juce::String(number + numberOffset).paddedLeft('0', 3);
}

void VortanProgramCell::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(paintGround(g, w, h, isSelected()));
    g.setFont(smallFont);
    g.drawText(bank, 5, 6, 55, h / 2 - 6, juce::Justification::centredLeft, true);
    g.drawText(getNumberText(), 5, h / 2, 55, h / 2 - 6, juce::Justification::centredLeft, true);
    g.setFont(largeFont);
    g.drawText(name, 35, 0, w - kStarWidth - 35, h, juce::Justification::centred, true);
}

void VortanProgramCell::resized()
{
    star.setBounds(getWidth() - kStarWidth, 5, 13, getHeight() - 10);
}

void VortanProgramCell::buttonClicked(juce::Button* button)
{
    if (button == &star && onFavouriteClicked) onFavouriteClicked(getIndex(), this);
}

// Focus order ---------------------------------------------------------------------------------

juce::Component* VortanBrowserKeyboardFocusTraverser::getDefaultComponent(juce::Component*)
{
    return order.front();
}

juce::Component* VortanBrowserKeyboardFocusTraverser::getNextComponent(juce::Component* current)
{
    // The order is a ring: past the last component comes the first. A component outside it gets
    // null.
    const auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end()) return nullptr;
    return std::next(at) == order.end() ? order.front() : *std::next(at);
}

juce::Component* VortanBrowserKeyboardFocusTraverser::getPreviousComponent(juce::Component* current)
{
    const auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end()) return nullptr;
    return at == order.begin() ? order.back() : *std::prev(at);
}

// Browser -------------------------------------------------------------------------------------

void VortanProgramBrowser::DottedBackgroundComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(21, 21, 22));
    juce::RectangleList<int> dots;
    for (int y = 0; y < getHeight(); y += 5)
        for (int x = 0; x < getWidth(); x += 5) dots.addWithoutMerging({x, y, 1, 1});
    g.setColour(juce::Colour(41, 41, 43));
    g.fillRectList(dots);
}

std::unique_ptr<juce::Component> VortanProgramBrowser::create(PluginEditorBase* editor,
                                                              juce::DynamicObject* descriptor, DSPParameter*)
{
    const juce::String text = descriptor != nullptr ? descriptor->getProperty("mode").toString() : juce::String();
    const BrowserMode mode = text == "Combi"         ? BrowserMode::Combi
                             : text == "CombiTimbre" ? BrowserMode::CombiTimbre
                                                     : BrowserMode::Program;
    auto browser = std::make_unique<VortanProgramBrowser>(editor, descriptor, mode);
    browser->initialise();
    return browser;
}

// editorIn must not be null, as styles and the pictures use it untested.
VortanProgramBrowser::VortanProgramBrowser(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                           BrowserMode modeIn)
    : JSControlBase(editorIn, descriptorIn), mode(modeIn), messages(&MessageBoxSink::alertWindows()),
      styles(*editor, 18.0f)
{

    bankShadow.setImage(editor->getImage("vortan_bank_shadow_png"), kPicturePlacement);
    bankShadow.setAlpha(0.35f);
    bankShadow.setBounds(9, 7, 205, 156);
    addAndMakeVisible(bankShadow);
    headerBackground.setName("new component");
    headerBackground.setBounds(11, 163, 190, 57);
    addAndMakeVisible(headerBackground);
    setUpHeaderLabel(bankHeader, "BANK");
    // Shares its row with the category and character headers, which lie within the same 959
    // pixels; update shows either this one or those two. addChildComponent leaves it hidden until
    // then.
    bankHeader.setBounds(220, 48, 959, 22);
    addChildComponent(bankHeader);

    categorySwitch.setButtonText("CATEGORY");
    categorySwitch.setImage(editor->getImage(kButtonImage));
    categorySwitch.font = styles.plain.baseFont;
    categorySwitch.setBounds(729, 9, 100, 28);
    categorySwitch.addListener(this);
    addAndMakeVisible(categorySwitch);

    grid.setName("program list");
    addAndMakeVisible(grid);

    searchBox.setMultiLine(false);
    searchBox.setText({}, false);
    searchBox.setColour(juce::TextEditor::textColourId, juce::Colour(0xFF8CD4FF));
    searchBox.setFont(styles.font(20.0f));
    searchBox.setLookAndFeel(&styles.plain);
    restrictToPrintableAscii(searchBox, 0);
    searchBox.setBounds(1016, 9, 162, 28);
    searchBox.addListener(this);
    addAndMakeVisible(searchBox);

    bankPicture.setBounds(11, 9, 190, 141);
    addAndMakeVisible(bankPicture);
    setUpHeaderLabel(categoryHeader, "CATEGORY");
    categoryHeader.setBounds(220, 48, 470, 22);
    addAndMakeVisible(categoryHeader);
    setUpHeaderLabel(characterHeader, "CHARACTER");
    characterHeader.setBounds(709, 48, 470, 22);
    addAndMakeVisible(characterHeader);
    for (juce::Label* label : {&programNumber, &programName})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setColour(juce::Label::textColourId, kLightText);
        label->setFont(styles.plain.baseFont);
        addAndMakeVisible(*label);
    }
    programNumber.setBounds(11, 172, 190, 22);
    programName.setBounds(11, 192, 190, 22);

    // Lies over the right end of the search box (1149 to 1177 within 1016 to 1178) and is added
    // after it, so it gets the clicks there.
    clearSearch.setImage(editor->getImage("vortan_close_button_png"));
    clearSearch.setBounds(1149, 9, 28, 28);
    clearSearch.addListener(this);
    addAndMakeVisible(clearSearch);

    favouriteSwitch.setButtonText("FAVORITE");
    favouriteSwitch.setColour(juce::ToggleButton::textColourId, kLightText);
    favouriteSwitch.setLookAndFeel(&styles.plain);
    favouriteSwitch.setBounds(863, 9, 104, 28);
    favouriteSwitch.addListener(this);
    addAndMakeVisible(favouriteSwitch);

    characterFilter = browser::clearedCharacterFilter();
    createBankTypeButtons();
    rebuildView();
    update(true, kRevealSelection);

    // The base list has to be ready before this, as setDataSource lays the grid out at once and
    // asks this class for items and cell size.
    grid.setDataSource(this);
    update(true, kRevealSelection);
    // Until resized gives the grid its bounds its width is 0, getCellSize returns a width of (0 -
    // 15 - 1) / 5 = -3 and no cells are made.
    setSize(kWidth, kHeight);
    if (ProgramManagerBase* m = manager()) m->addListener(this);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
}

// Unhooks from the manager first, so that no callback reaches a half-destroyed browser, then stops
// running animations and lets go of look-and-feels and the grid. The editor must still be alive,
// as manager() asks it.
VortanProgramBrowser::~VortanProgramBrowser()
{
    if (ProgramManagerBase* m = manager()) m->removeListener(this);
    *alive = false;
    animator.cancelAllAnimations(false);
    // The look-and-feels live in styles, a member; a component must not be left pointing at one
    // that is gone.
    searchBox.setLookAndFeel(nullptr);
    favouriteSwitch.setLookAndFeel(nullptr);
    for (juce::Label* label : {&bankHeader, &categoryHeader, &characterHeader}) label->setLookAndFeel(nullptr);
    removeCategoryButtons();
    // Releases the cells and drops the grid's raw pointer to this object while it is still whole.
    grid.setDataSource(nullptr);
}

// The destructor's loop names the labels set up here one by one to take styles.header off them, so
// a new header label needs a place in it.
void VortanProgramBrowser::setUpHeaderLabel(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(juce::Font(15.0f, juce::Font::plain));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setColour(juce::Label::backgroundColourId, juce::Colour(0xFF464D53));
    label.setEditable(false, false, false);
    label.setLookAndFeel(&styles.header);
}

void VortanProgramBrowser::setUpGroupButton(VortanImageTextButton& button)
{
    button.setImage(editor->getImage(kButtonImage));
    // This background is separate from the lit state: lit means the button takes part in the
    // filter, while the faint background marks a character of the current program (see
    // showProgramCharacters).
    button.setBackgroundImage(editor->getImage("vortan_button_highlight_png"));
    button.backgroundOpacity = 0.08f;
    button.font = styles.plain.baseFont;
    button.addListener(this);
    addAndMakeVisible(button);
}

juce::String VortanProgramBrowser::modeString() const
{
    // CombiTimbre counts as Program, because a timbre is filled with a program and not with a
    // combi.
    return mode == BrowserMode::Combi ? preset_names::kCombiMode : preset_names::kProgramMode;
}

ProgramManagerBase* VortanProgramBrowser::manager() const
{
    return editor != nullptr ? editor->getProgramManager() : nullptr;
}

ProgramManager* VortanProgramBrowser::programManager() const
{
    return dynamic_cast<ProgramManager*>(manager());
}

const ProgramLibraryState::Library* VortanProgramBrowser::library() const
{
    const ProgramManagerBase* m = manager();
    return m != nullptr ? &m->getLibrary() : nullptr;
}

const browser::BankTypeMap& VortanProgramBrowser::bankTypes() const
{
    return mode == BrowserMode::Combi ? browser::combiBankTypes() : browser::programBankTypes();
}

// Scripted control ----------------------------------------------------------------------------

bool VortanProgramBrowser::validateProperties()
{
    return hasDescriptorProperty("mode") && hasPosition() && hasSize();
}

void VortanProgramBrowser::applyProperties()
{
    setBounds(static_cast<int>(getDescriptorProperty("x")), static_cast<int>(getDescriptorProperty("y")),
              static_cast<int>(getDescriptorProperty("width")), static_cast<int>(getDescriptorProperty("height")));
}

void VortanProgramBrowser::onEditorReady()
{
    if (mode == BrowserMode::CombiTimbre && editor != nullptr) editor->setCombiTimbreBrowser(this);
}

// Indices are held within 0 to 7, so 9 becomes 7 and -1 becomes 0. The update then moves the
// selection to the program that the timbre holds, if the list contains it.
void VortanProgramBrowser::setTargetTimbre(int timbreIndex)
{
    targetTimbre = std::clamp(timbreIndex, 0, 7);
    update(true, kRevealSelection);
}

// Component -----------------------------------------------------------------------------------

void VortanProgramBrowser::visibilityChanged()
{
    if (!isVisible()) return;
    // Posted rather than called, so the work runs from the message loop after this change of
    // visibility is done. handleMessage checks visibility again and drops both if the browser was
    // hidden meanwhile.
    post("UpdateProgramList");
    post("GrabKeyboardFocus");
}

std::unique_ptr<juce::ComponentTraverser> VortanProgramBrowser::createKeyboardFocusTraverser()
{
    return std::make_unique<VortanBrowserKeyboardFocusTraverser>(&grid, &searchBox);
}

void VortanProgramBrowser::resized()
{
    grid.setBounds(11, 245, getWidth() - 22, getHeight() - 256);
    // The cells exist only once the grid has a size: the selection made before is shown now.
    grid.scrollToSelectedItem();
}

void VortanProgramBrowser::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(juce::Colour(0xFF4B545B));
    g.fillRect(0, 0, 2, h);
    g.fillRect(w - 2, 0, 2, h);
    g.fillRect(0, h - 2, w, 2);

    const juce::Colour rule(0xFF464D53);
    g.setColour(rule);
    g.fillRect(220, 73, 2, 150);
    // The divider between categories and characters turns transparent in the bank view, where the
    // bank strip (x 241 to 1158) runs across x 698.
    g.setColour(view == BrowserView::Bank ? rule.withAlpha(0.0f) : rule);
    g.fillRect(698, 73, 2, 150);
    g.setColour(rule);
    g.fillRect(1177, 73, 2, 150);
    g.fillRect(698, 7, 2, 33);

    // The search box's magnifier: a ring and its handle, a stroked line.
    g.setColour(kLightText);
    g.drawEllipse(990.0f, 16.0f, 11.0f, 11.0f, 1.3f);
    g.drawLine(999.0f, 25.0f, 1005.0f, 31.0f, 1.3f);

    if (view != BrowserView::Category || characterButtons.size() < static_cast<size_t>(browser::kCharacterButtonCount))
        return;
    g.setColour(kCellDark);
    for (int i = 0; i + 1 < browser::kCharacterButtonCount; ++i)
    {
        if (!browser::characterButton(i).linkedToNext) continue;
        // Fills the gap between two neighbours in a row: the first button ends at x 829 and the
        // second starts at 838, so the bar is 9 wide, at y 78 + 14 - 1 = 91. linkedToNext must not
        // be set on the last button of a row, as the next one starts further left.
        const juce::Rectangle<int> a = characterButtons[static_cast<size_t>(i)]->getBounds();
        const juce::Rectangle<int> b = characterButtons[static_cast<size_t>(i + 1)]->getBounds();
        const int top = a.getY() + a.getHeight() / 2 - 1;
        g.fillRoundedRectangle(static_cast<float>(a.getRight()), static_cast<float>(top),
                               static_cast<float>(b.getX() - a.getRight()), 3.0f, 2.0f);
    }
}

// Grid data source ----------------------------------------------------------------------------

uint64_t VortanProgramBrowser::getNumItems(VortanCollectionView*)
{
    return displayedList().size();
}

std::pair<int, int> VortanProgramBrowser::getCellSize(VortanCollectionView*)
{
    // The scroll bar's width is taken off whether or not the bar shows, so the column count stays
    // at 5. A grid 1016 wide gives (1016 - 15 - 1) / 5 = 200, which fits five times in 1001 with
    // the bar and in 1016 without.
    const int thickness = grid.getViewport()->getScrollBarThickness();
    return {(grid.getWidth() - thickness - 1) / kColumns, grid.getHeight() / kVisibleRows};
}

std::shared_ptr<VortanCollectionViewCell> VortanProgramBrowser::createCell(VortanCollectionView*)
{
    const juce::Font& font = styles.plain.baseFont;
    if (!starOff.isValid()) starOff = editor->getImage("vortan_favorite_star_off_png");
    if (!starOn.isValid()) starOn = editor->getImage("vortan_favorite_star_on_png");
    auto cell = std::make_shared<VortanProgramCell>(font.withHeight(16.0f), font.withHeight(24.0f), starOff, starOn);
    cell->onFavouriteClicked = [this](int64_t index, VortanProgramCell*) {
        if (index >= 0) toggleFavourite(static_cast<size_t>(index));
    };
    return cell;
}

void VortanProgramBrowser::updateCell(VortanCollectionView*, VortanCollectionViewCell* cell, int64_t index)
{
    const browser::ProgramList& shown = displayedList();
    auto* programCell = dynamic_cast<VortanProgramCell*>(cell);
    // An index beyond the list, possible when the list changed after the grid's last layout,
    // leaves the cell as it was.
    if (programCell == nullptr || index < 0 || static_cast<size_t>(index) >= shown.size()) return;
    programCell->show(*shown[static_cast<size_t>(index)]);
}

// Arrow keys arrive here too, through the grid's selectAndReveal, so moving the selection loads or
// assigns each entry on the way. The entry comes from the cell rather than from the index.
void VortanProgramBrowser::cellClicked(VortanCollectionView*, VortanCollectionViewCell* cell, int64_t)
{
    const auto* programCell = dynamic_cast<VortanProgramCell*>(cell);
    const Program* p = programCell != nullptr ? programCell->getProgram() : nullptr;
    if (p == nullptr) return;
    if (mode == BrowserMode::CombiTimbre)
    {
        // A timbre browser assigns the entry to the target timbre and neither selects nor loads it
        // as the current one.
        if (ProgramManager* m = programManager()) m->assignProgramToTimbre(targetTimbre, p->bank, p->number);
    }
    else if (ProgramManagerBase* m = manager())
    {
        m->selectProgram(p->mode, p->bank, p->number);
        m->loadProgram(p);
    }
    updateBankPicture();
    updateHeader();
}

void VortanProgramBrowser::cellDoubleClicked(VortanCollectionView*, VortanCollectionViewCell*, int64_t)
{
    // Return in the grid ends here as well. Combi and CombiTimbre both set Combi.
    if (editor != nullptr) editor->setUIState("Mode", mode == BrowserMode::Program ? "Prog" : "Combi");
}

void VortanProgramBrowser::cellRightClicked(VortanCollectionView*, VortanCollectionViewCell* cell, int64_t)
{
    auto* programCell = dynamic_cast<VortanProgramCell*>(cell);
    if (mode == BrowserMode::CombiTimbre || programCell == nullptr || programCell->getProgram() == nullptr) return;
    const Program* p = programCell->getProgram();
    juce::PopupMenu menu;
    menu.addItem(1, "Delete " + p->name, !p->builtIn);
    menu.addItem(2, "Search Similar " + p->name);
    juce::Component::SafePointer<VortanProgramCell> watched(programCell);
    juce::Component::SafePointer<VortanProgramBrowser> self(this);
    auto onResult = [self, watched, p](int result) {
        // A dismissed menu, or a cell rebuilt away meanwhile, does nothing.
        if (result == 0 || self == nullptr || watched == nullptr) return;
        self->handleCellMenuResult(result, p);
    };
    // menuOpener, when set, takes the place of the popup and must answer with the same codes: 0
    // dismissed, 1 delete, 2 search similar.
    if (menuOpener)
        menuOpener(menu, *programCell, onResult);
    else
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(programCell), onResult);
}

void VortanProgramBrowser::handleCellMenuResult(int result, const Program* entry)
{
    if (entry == nullptr) return;
    if (result == 1)
    {
        if (entry->builtIn) return;
        // Copied before the question: deleteProgram changes what the slot holds, and these still
        // name the slot afterwards. The code also counts on the entry's address staying valid
        // through the deletion, as the same pointer is loaded next.
        const juce::String entryMode = entry->mode, entryBank = entry->bank;
        const int64_t entryNumber = entry->number;
        juce::Component::SafePointer<VortanProgramBrowser> self(this);
        messages->askOkCancel("Delete " + entry->name, "Are you sure?",
                              [self, entry, entryMode, entryBank, entryNumber](bool ok) {
                                  if (!ok || self == nullptr) return;
                                  ProgramManagerBase* m = self->manager();
                                  if (m == nullptr) return;
                                  m->deleteProgram(entry);
                                  // The slot now holds the Init entry the manager put there.
                                  m->selectProgram(entryMode, entryBank, entryNumber);
                                  m->loadProgram(entry);
                                  self->update(true, kKeepScroll);
                              });
        return;
    }
    if (result == 2)
    {
        // Search Similar turns the entry's own category and characters into the filter; a key the
        // entry lacks is set to 0. The favourites switch and the search text stay in force, so
        // they can narrow the result further.
        characterFilter = browser::clearedCharacterFilter();
        categoryIndex = entry->categoryIndex;
        for (const char* key : kCharacterKeys)
        {
            const auto held = entry->characters.find(key);
            characterFilter[key] = held != entry->characters.end() ? held->second : 0;
        }
        view = BrowserView::Category;
        rebuildView();
        update(true, kRevealSelection);
    }
}

void VortanProgramBrowser::toggleFavourite(size_t index)
{
    const browser::ProgramList& shown = displayedList();
    ProgramManagerBase* m = manager();
    if (m == nullptr || index >= shown.size()) return;
    const Program* p = shown[index];
    if (p->favourite)
    {
        m->removeFavourite(p);
    }
    else
    {
        try
        {
            m->addFavourite(p);
        }
        catch (const std::runtime_error& error)
        {
            messages->showWarning("ERROR", juce::String::fromUTF8(error.what()));
        }
    }
    // Posted, because the star of a cell is still handling its click. With the favourites filter
    // on, a refilter here could shorten the list and delete that very cell.
    post("UpdateProgramList");
}

// Listeners -----------------------------------------------------------------------------------

void VortanProgramBrowser::textEditorTextChanged(juce::TextEditor&)
{
    refilter(kRevealSelection);
}

void VortanProgramBrowser::post(const juce::String& command)
{
    // The message queue takes ownership of the message and drops it if the browser is deleted
    // before delivery.
    postMessage(new VortanBrowserMessage(command));
}

void VortanProgramBrowser::handleMessage(const juce::Message& message)
{
    const auto* command = dynamic_cast<const VortanBrowserMessage*>(&message);
    if (command == nullptr || !isVisible()) return;
    if (command->command == "UpdateAll")
    {
        // A written preset (a save, or an import replacing entries) may change what the view
        // lists, not only how its cells read.
        rebuildList();
        update(true, kRevealSelection);
    }
    else if (command->command == "UpdateProgramList")
        refilter(kKeepScroll);
    else if (command->command == "GrabKeyboardFocus")
        focusGrid();
}

void VortanProgramBrowser::programSaved()
{
    post("UpdateAll");
}

void VortanProgramBrowser::programChanged()
{
    // A timbre browser follows its timbre, not the current program.
    if (mode == BrowserMode::CombiTimbre) return;
    const ProgramManagerBase* m = manager();
    const Program* p = m != nullptr ? m->getCurrentProgram() : nullptr;
    if (p == nullptr) return;
    if (p->mode != modeString()) return;
    // The bank view follows the program into its bank. The category view keeps its list, and a
    // program outside it just leaves nothing selected.
    if (view == BrowserView::Bank && p->bank != bank)
    {
        const juce::String type = browser::findBankType(bankTypes(), p->bank, bankType);
        if (type != bankType)
        {
            bankType = type;
            // New strip buttons come unlit, so this goes before updateBankButtons below.
            showBankStrip();
        }
        bank = p->bank;
        buildBankList();
        updateBankButtons();
        refilter(kRevealSelection);
    }
    selectCurrentProgram(kRevealSelection);
    updateBankPicture();
    updateHeader();
    if (isVisible()) focusGrid();
}

void VortanProgramBrowser::focusGrid()
{
    // Only a grid on screen can take the focus.
    if (grid.isShowing()) grid.grabKeyboardFocus();
}

void VortanProgramBrowser::buttonClicked(juce::Button* button)
{
    if (button == &categorySwitch)
    {
        view = BrowserView::Category;
        rebuildView();
        update(true, kRevealSelection);
        focusGrid();
        return;
    }
    if (button == &clearSearch)
    {
        // True notifies the listener, so textEditorTextChanged does the refilter.
        searchBox.setText({}, true);
        return;
    }
    if (button == &favouriteSwitch)
    {
        update(true, kRevealSelection);
        focusGrid();
        return;
    }
    // Both pointers are null in the bank view, where they match no button.
    if (button == clearCategories.get() || button == clearCharacters.get())
    {
        if (button == clearCategories.get())
            categoryIndex = -1;
        else
            characterFilter = browser::clearedCharacterFilter();
        buildCategoryList();
        update(true, kRevealSelection);
        focusGrid();
        return;
    }
    const juce::NamedValueSet& tags = button->getProperties();
    if (tags.contains("categoryIndex"))
    {
        // A second click on the lit category sets -1, as ALL CLEAR does, and no button matches it.
        categoryIndex = button->getToggleState() ? -1 : static_cast<int>(tags["categoryIndex"]);
        buildCategoryList();
        update(true, kRevealSelection);
        focusGrid();
    }
    else if (tags.contains("bank"))
    {
        bankButtonClicked(button);
        focusGrid();
    }
    else if (tags.contains("characterKey"))
    {
        characterButtonClicked(button);
        focusGrid();
    }
    else if (tags.contains("bankType"))
    {
        view = BrowserView::Bank;
        // bank stays as it was: the grid goes on listing that bank until another one is chosen.
        bankType = tags["bankType"].toString();
        rebuildView();
        update(true, kRevealSelection);
    }
}

void VortanProgramBrowser::bankButtonClicked(juce::Button* button)
{
    // bank is set before the manager is called, so a programChanged arriving from within finds the
    // browser already in that bank and does not rebuild the strip.
    bank = button->getProperties()["bank"].toString();
    buildBankList();
    if (mode != BrowserMode::CombiTimbre)
        if (ProgramManagerBase* m = manager())
        {
            const Program* current = m->getCurrentProgram();
            // Keeps the program number across banks: with 12 current, entry 12 of the new bank is
            // asked for; without a current program, entry 0. What the manager then reports as
            // current is what gets loaded.
            m->selectProgram(modeString(), bank, current != nullptr ? current->number : 0);
            m->loadProgram(m->getCurrentProgram());
        }
    update(true, kRevealSelection);
}

void VortanProgramBrowser::characterButtonClicked(juce::Button* button)
{
    // Buttons with the same characterKey act as a radio group that can also be empty: a lit one
    // goes out, an unlit one lights and puts out the others of its key.
    if (button->getToggleState())
    {
        setLit(*button, false);
    }
    else
    {
        setLit(*button, true);
        const juce::String key = button->getProperties()["characterKey"].toString();
        for (const auto& other : characterButtons)
            if (other.get() != button && other->getProperties()["characterKey"].toString() == key)
                setLit(*other, false);
    }
    // The buttons are the source here: the filter is read from them, then the list is built from
    // the filter.
    readCharacterFilter();
    buildCategoryList();
    update(true, kRevealSelection);
}

void VortanProgramBrowser::readCharacterFilter()
{
    characterFilter = browser::clearedCharacterFilter();
    for (const auto& b : characterButtons)
        if (b->getToggleState())
            characterFilter[b->getProperties()["characterKey"].toString()] =
                static_cast<int>(b->getProperties()["character"]);
}

// Lists ---------------------------------------------------------------------------------------

void VortanProgramBrowser::buildBankList()
{
    const auto* lib = library();
    baseList = lib != nullptr ? browser::buildBankList(*lib, modeString(), bank) : browser::ProgramList{};
    // shownList was filtered from the former baseList, so it is emptied. A refilter or update has
    // to follow to fill it and reload the grid.
    shownList.clear();
}

void VortanProgramBrowser::buildCategoryList()
{
    const auto* lib = library();
    baseList = lib != nullptr ? browser::buildCategoryList(*lib, modeString(), categoryIndex, characterFilter)
                              : browser::ProgramList{};
    shownList.clear();
}

void VortanProgramBrowser::rebuildList()
{
    if (view == BrowserView::Bank)
        buildBankList();
    else
        buildCategoryList();
}

// Deletes the buttons of the view being left and makes those of the view now set, starting that
// group afresh even if it was already up. A click handler of a category, character or bank button
// must not call it, since that button would be freed while its click is running; bank type
// buttons, the category switch and the cell menu lie outside those groups.
void VortanProgramBrowser::rebuildView()
{
    if (view == BrowserView::Bank)
    {
        removeCategoryButtons();
        showBankStrip();
        buildBankList();
    }
    else
    {
        hideBankStrip();
        createCategoryButtons();
        buildCategoryList();
    }
    repaint();
}

// The order matters. The filter is settled first, because reloadData asks for items at once;
// reloadData clears the selection, so selectCurrentProgram follows. The scroll position is noted
// before the reload, which may shift it when the content shrinks, and is put back last.
void VortanProgramBrowser::refilter(int selectionMode)
{
    const bool favouritesOnly = favouriteSwitch.getToggleState();
    const juce::String text = searchBox.getText();
    filterActive = browser::filtersActive(favouritesOnly, text);
    if (filterActive) shownList = browser::filterList(baseList, favouritesOnly, text);
    const juce::Point<int> position = grid.getViewport()->getViewPosition();
    grid.reloadData();
    selectCurrentProgram(selectionMode);
    if (selectionMode == kKeepScroll) grid.getViewport()->setViewPosition(position);
}

void VortanProgramBrowser::selectCurrentProgram(int selectionMode)
{
    // Cleared first, so a program that is not in the list leaves no cell lit.
    grid.setSelectedIndex(-1);
    const Program* wanted = nullptr;
    if (mode == BrowserMode::CombiTimbre)
    {
        if (const ProgramManager* m = programManager())
        {
            // The timbre gives bank and number; findEntry turns them into an entry pointer, since
            // the search below compares addresses, not contents.
            const TimbreProgramRef r = m->getCombiTimbreProgram(targetTimbre);
            wanted = m->findEntry(preset_names::kProgramMode, r.bankName, r.programNumber);
        }
    }
    else if (const ProgramManagerBase* m = manager())
    {
        wanted = m->getCurrentProgram();
    }
    const browser::ProgramList& shown = displayedList();
    const auto at = std::find(shown.begin(), shown.end(), wanted);
    // setSelectedIndex does not report a click, so following the current program does not load it
    // again.
    if (wanted != nullptr && at != shown.end()) grid.setSelectedIndex(static_cast<int>(at - shown.begin()));
    if (selectionMode == kRevealSelection) grid.scrollToSelectedItem();
}

// Brings the controls in line with the view state. It does not build baseList, so callers change
// state and list first. Character buttons are lit for the filter here, and updateHeader marks them
// for the current program at the end.
void VortanProgramBrowser::update(bool refreshList, int selectionMode)
{
    setLit(categorySwitch, view == BrowserView::Category);
    bankHeader.setVisible(view == BrowserView::Bank);
    categoryHeader.setVisible(view == BrowserView::Category);
    characterHeader.setVisible(view == BrowserView::Category);
    if (view == BrowserView::Category)
    {
        for (const auto& b : categoryButtons)
            setLit(*b, static_cast<int>(b->getProperties()["categoryIndex"]) == categoryIndex);
        updateCharacterButtons();
    }
    updateBankButtons();
    if (refreshList) refilter(selectionMode);
    updateBankPicture();
    updateHeader();
}

void VortanProgramBrowser::updateBankButtons()
{
    for (const auto& b : bankTypeButtons)
        setLit(*b, view == BrowserView::Bank && b->getProperties()["bankType"].toString() == bankType);
    for (const auto& b : bankButtons) setLit(*b, b->getProperties()["bank"].toString() == bank);
}

void VortanProgramBrowser::updateCharacterButtons()
{
    for (const auto& b : characterButtons)
    {
        const auto held = characterFilter.find(b->getProperties()["characterKey"].toString());
        setLit(*b, held != characterFilter.end() && held->second == static_cast<int>(b->getProperties()["character"]));
    }
}

void VortanProgramBrowser::updateHeader()
{
    const ProgramManagerBase* m = manager();
    const Program* p = m != nullptr ? m->getCurrentProgram() : nullptr;
    if (p == nullptr)
    {
        programNumber.setText({}, juce::dontSendNotification);
        programName.setText({}, juce::dontSendNotification);
        showProgramCharacters(nullptr);
        return;
    }
    programNumber.setText(browser::headerNumberText(*p), juce::dontSendNotification);
    programName.setText(p->name, juce::dontSendNotification);
    showProgramCharacters(&p->characters);
}

void VortanProgramBrowser::showProgramCharacters(const Characters* characters)
{
    // Null takes the mark off every button. In the bank view there are no character buttons, so
    // nothing happens.
    for (const auto& b : characterButtons)
    {
        bool shown = false;
        if (characters != nullptr)
        {
            const auto held = characters->find(b->getProperties()["characterKey"].toString());
            shown = held != characters->end() && held->second == static_cast<int>(b->getProperties()["character"]);
        }
        b->setBackgroundImageVisible(shown);
    }
}

void VortanProgramBrowser::updateBankPicture()
{
    const ProgramManagerBase* m = manager();
    const Program* p = m != nullptr ? m->getCurrentProgram() : nullptr;
    // Follows the current program's bank, not the bank picked for the list.
    bankPicture.setImage(getBankImage(p != nullptr ? p->bank : juce::String()), kPicturePlacement);
}

// Bank pictures -------------------------------------------------------------------------------

juce::Image VortanProgramBrowser::getBankImage(const juce::String& bankId)
{
    const juce::String name = browser::bankImageName(bankId);
    if (name.isEmpty()) return {};
    if (preset_names::isGmBank(bankId))
    {
        // The first GM bank asked for draws the cards of the whole GmBankList, which later calls
        // take from the map. An id outside that list yields a null image.
        if (gmBankImages.find(bankId) == gmBankImages.end()) makeGmBankImages();
        const auto found = gmBankImages.find(bankId);
        return found != gmBankImages.end() ? found->second : juce::Image();
    }
    return editor->getImage(name);
}

void VortanProgramBrowser::makeGmBankImages()
{
    for (const juce::String& id : GmBankList) gmBankImages[id] = makeGmBankImage(id);
}

juce::Image VortanProgramBrowser::makeGmBankImage(const juce::String& bankId)
{
    const juce::Image base = editor->getImage("vortan_bank_gm_png");
    if (!base.isValid()) return {};
    const int w = base.getWidth(), h = base.getHeight();
    // Cleared first: the card's transparent corners stay transparent.
    juce::Image card(juce::Image::ARGB, w, h, true);
    juce::Graphics g(card);
    g.drawImageAt(base, 0, 0);
    const juce::String display = preset_names::bankDisplayName(bankId);
    const juce::String label = display.isNotEmpty() ? display : bankId;
    g.setFont(styles.font(86.0f));
    const int mid = h / 2;
    // Black text 2 pixels right and down, then white on top, gives a shadow. On a 200-high card
    // the white BANK box spans y 23 to 100 and its shadow 25 to 102; the label boxes start at 100
    // and 102.
    g.setColour(juce::Colour(0xFF000000));
    g.drawText("BANK", 2, mid - 75, w, 77, juce::Justification::centred, true);
    g.drawText(label, 2, mid + 2, w, 77, juce::Justification::centred, true);
    g.setColour(juce::Colour(0xFFFFFFFF));
    g.drawText("BANK", 0, mid - 77, w, 77, juce::Justification::centred, true);
    g.drawText(label, 0, mid, w, 77, juce::Justification::centred, true);
    return card;
}

// Button groups -------------------------------------------------------------------------------

void VortanProgramBrowser::createBankTypeButtons()
{
    const juce::StringArray types = browser::bankTypeButtonOrder(mode == BrowserMode::Combi);
    for (int i = 0; i < types.size(); ++i)
    {
        auto button = std::make_unique<VortanImageTextButton>("bank type button");
        button->setButtonText(types[i]);
        button->setImage(editor->getImage(kButtonImage));
        button->font = styles.plain.baseFont;
        button->getProperties().set("bankType", types[i]);
        // Buttons 100 wide with a gap of 9 start at x 240, 349, 458 and 567. A fifth would reach
        // 776 and run into the CATEGORY switch at 729.
        button->setBounds(240 + 109 * i, 9, 100, 28);
        button->addListener(this);
        addAndMakeVisible(*button);
        bankTypeButtons.push_back(std::move(button));
    }
}

void VortanProgramBrowser::createCategoryButtons()
{
    // Old buttons go first, as Search Similar can call this while the category view is already up.
    removeCategoryButtons();
    const juce::StringArray& labels = mode == BrowserMode::Combi ? CombiCategoryLabels : ProgramCategoryLabels;
    for (int i = 0; i < labels.size(); ++i)
    {
        auto button = std::make_unique<VortanImageTextButton>("category character button");
        button->setButtonText(labels[i]);
        // The position in the label list is the value compared with categoryIndex, so the labels'
        // order must follow the entries' category numbers.
        button->getProperties().set("categoryIndex", i);
        // Four in a row: button 6 sits in column 2, row 1, at x 241 + 218 = 459, y 78 + 38 = 116.
        // Four rows end at y 220; a fifth would end at 258, inside the grid that starts at 245.
        button->setBounds(241 + 109 * (i % 4), 78 + 38 * (i / 4), 100, 28);
        setUpGroupButton(*button);
        categoryButtons.push_back(std::move(button));
    }
    for (int i = 0; i < browser::kCharacterButtonCount; ++i)
    {
        const browser::CharacterButton& c = browser::characterButton(i);
        auto button = std::make_unique<VortanImageTextButton>("category character button");
        button->setButtonText(c.label);
        button->getProperties().set("characterKey", juce::String(c.key));
        button->getProperties().set("character", c.value);
        button->setBounds(729 + 109 * (i % 4), 78 + 38 * (i / 4), 100, 28);
        setUpGroupButton(*button);
        characterButtons.push_back(std::move(button));
    }
    // Each sits at the right end of its header label and is added later, so it lies in front.
    clearCategories = makeAllClearButton({625, 48, 60, 22});
    clearCharacters = makeAllClearButton({1115, 48, 60, 22});
}

std::unique_ptr<juce::TextButton> VortanProgramBrowser::makeAllClearButton(juce::Rectangle<int> bounds)
{
    auto button = std::make_unique<juce::TextButton>();
    button->setButtonText("ALL CLEAR");
    button->setColour(juce::TextButton::textColourOffId, kLightText);
    button->setColour(juce::TextButton::textColourOnId, kLightText);
    button->setLookAndFeel(&styles.plain);
    button->setBounds(bounds);
    button->addListener(this);
    addAndMakeVisible(*button);
    return button;
}

// May run with nothing to remove: the groups are then empty and the two clear buttons null, as in
// the destructor of a browser in the bank view.
void VortanProgramBrowser::removeCategoryButtons()
{
    for (auto* group : {&categoryButtons, &characterButtons})
    {
        for (const auto& b : *group) removeChildComponent(b.get());
        group->clear();
    }
    for (auto* clear : {&clearCategories, &clearCharacters})
        if (*clear != nullptr)
        {
            removeChildComponent(clear->get());
            (*clear)->setLookAndFeel(nullptr);
            clear->reset();
        }
}

void VortanProgramBrowser::showBankStrip()
{
    // Animations move these buttons, so they stop before the buttons are deleted; false leaves
    // them where they are instead of jumping to the end.
    animator.cancelAllAnimations(false);
    for (const auto& b : bankButtons)
        if (stripContent != nullptr) stripContent->removeChildComponent(b.get());
    bankButtons.clear();

    const auto found = bankTypes().find(bankType);
    const juce::StringArray banks = found != bankTypes().end() ? found->second : juce::StringArray();
    // Viewport and content are built on first use and then kept; later calls change the buttons
    // and the content's width. False in setViewedComponent leaves stripContent to its unique_ptr.
    if (bankStrip == nullptr)
    {
        stripContent = std::make_unique<DottedBackgroundComponent>();
        bankStrip = std::make_unique<juce::Viewport>();
        bankStrip->setBounds(241, 86, 917, 134);
        bankStrip->setScrollBarsShown(false, true, false, false);
        juce::ScrollBar& bar = bankStrip->getHorizontalScrollBar();
        bar.setColour(juce::ScrollBar::thumbColourId, juce::Colour(123, 132, 141));
        bar.setColour(juce::ScrollBar::backgroundColourId, juce::Colour(21, 21, 22));
        bar.setColour(juce::ScrollBar::trackColourId, juce::Colour(21, 21, 22));
        bankStrip->setViewedComponent(stripContent.get(), false);
        addChildComponent(*bankStrip);
    }
    bankStrip->setVisible(true);
    stripContent->setSize(browser::bankStripContentWidth(banks.size()), 134);
    for (int i = 0; i < banks.size(); ++i)
    {
        auto button = std::make_unique<VortanImageButton>("bank button");
        const juce::Rectangle<int> finalBounds(7 + 162 * i, 7, 153, 114);
        button->setButtonText(banks[i]);
        const juce::Image picture = getBankImage(banks[i]);
        button->setImages(picture, picture);
        button->setImagePlacement(kPicturePlacement.getFlags());
        button->outlineWhenOn = true;
        button->getProperties().set("bank", banks[i]);
        button->addListener(this);
        // Starts 80 pixels low and transparent, then slides up to finalBounds while fading in.
        // Each button takes 50 ms longer than the one before: 125, 175, 225.
        button->setBounds(finalBounds.translated(0, 80));
        button->setAlpha(0.0f);
        stripContent->addAndMakeVisible(*button);
        animator.animateComponent(button.get(), finalBounds, 1.0f, 125 + 50 * i, false, 0.0, 0.0);
        bankButtons.push_back(std::move(button));
    }
}

void VortanProgramBrowser::hideBankStrip()
{
    animator.cancelAllAnimations(false);
    for (const auto& b : bankButtons)
        if (stripContent != nullptr) stripContent->removeChildComponent(b.get());
    bankButtons.clear();
    // The strip itself stays, hidden, for the next showBankStrip.
    if (bankStrip != nullptr) bankStrip->setVisible(false);
}

} // namespace zorv::vortan
