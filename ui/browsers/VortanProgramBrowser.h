#pragma once

// The program and combination browser: entries of the preset library as cells of a five-column
// grid under a header with the current entry's bank picture, number and name, bank-type
// buttons, the CATEGORY and FAVORITE switches and a search box, above either a strip of bank
// pictures (bank view) or category and character buttons (category view). It chooses through
// the program manager and follows its current entry. Three script instances: programs,
// combinations, and programs for one timbre of the current combination.
//
// The lists hold pointers into the library, which outlives the browser; the library is read
// on the message thread only, and the lists are built again whenever the library tells of a
// written preset (a save or an import replaces entries there).

#include "presets/ProgramManager.h"
#include "ui/browsers/ProgramBrowserLists.h"
#include "ui/browsers/VortanBrowserLookAndFeel.h"
#include "ui/browsers/VortanCollectionView.h"
#include "ui/runtime/EditorPanelHooks.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/VortanImageButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zorv::vortan
{

class MessageBoxSink;
class PluginEditorBase;

enum class BrowserMode
{
    Program = 0,
    Combi = 1,
    CombiTimbre = 2
};

enum class BrowserView
{
    Category = 0,
    Bank = 1
};

/** A grid cell: bank id and number at the left, the name in the middle, the favourite star at
    the right. */
class VortanProgramCell : public VortanCollectionViewCell, public juce::Button::Listener
{
public:
    static constexpr int kStarWidth = 18;

    VortanProgramCell(const juce::Font& smallFont, const juce::Font& largeFont, const juce::Image& starOff,
                      const juce::Image& starOn);

    /** Takes the entry's bank, number, name and favourite flag (the star follows silently). */
    void show(const Program& entry);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    const juce::String& getBank() const { return bank; }
    /** The number as shown: the stored number, plus one in the GM banks. */
    juce::String getNumberText() const;
    const juce::String& getName() const { return name; }
    const Program* getProgram() const { return program; }
    VortanImageButton& getStar() { return star; }

    std::function<void(int64_t index, VortanProgramCell* cell)> onFavouriteClicked;

private:
    juce::Font smallFont, largeFont;
    juce::String bank;
    int64_t number = 0;
    int numberOffset = 0;
    juce::String name;
    bool favourite = false;
    const Program* program = nullptr;
    VortanImageButton star{{}};
};

/** Tab order of the browser: the grid and the search box, wrapping both ways. */
class VortanBrowserKeyboardFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    VortanBrowserKeyboardFocusTraverser(juce::Component* grid, juce::Component* searchBox) : order{grid, searchBox} {}

    juce::Component* getDefaultComponent(juce::Component* parent) override;
    juce::Component* getNextComponent(juce::Component* current) override;
    juce::Component* getPreviousComponent(juce::Component* current) override;

private:
    std::vector<juce::Component*> order;
};

/** A command the browser posts to itself. */
class VortanBrowserMessage : public juce::Message
{
public:
    explicit VortanBrowserMessage(const juce::String& commandText) : command(commandText) {}
    const juce::String command;
};

class VortanProgramBrowser : public juce::Component,
                             public JSControlBase,
                             public VortanCollectionViewDataSource,
                             public juce::TextEditor::Listener,
                             public juce::MessageListener,
                             public IProgramListener,
                             public juce::Button::Listener,
                             public EditorTimbreTarget
{
public:
    /** The ground of the header and of the bank strip: FF151516 with a dot every 5 points. */
    class DottedBackgroundComponent : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override;
    };

    static constexpr int kWidth = 1200, kHeight = 624;

    VortanProgramBrowser(PluginEditorBase* editor, juce::DynamicObject* descriptor, BrowserMode mode);
    ~VortanProgramBrowser() override;

    /** The factory of "vortan_program_browser": "mode" "Combi" or "CombiTimbre", else programs. */
    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter* parameter);

    // Scripted control
    bool wantsTextUpdates() override { return false; }
    bool validateProperties() override;
    void applyProperties() override;
    void onEditorReady() override;

    /** The timbre (0 to 7) a chosen program goes to in the combination-timbre browser. */
    void setTargetTimbre(int timbreIndex) override;

    // Component
    void visibilityChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Grid data source
    uint64_t getNumItems(VortanCollectionView* view) override;
    std::pair<int, int> getCellSize(VortanCollectionView* view) override;
    std::shared_ptr<VortanCollectionViewCell> createCell(VortanCollectionView* view) override;
    void updateCell(VortanCollectionView* view, VortanCollectionViewCell* cell, int64_t index) override;
    void cellClicked(VortanCollectionView* view, VortanCollectionViewCell* cell, int64_t index) override;
    void cellDoubleClicked(VortanCollectionView* view, VortanCollectionViewCell* cell, int64_t index) override;
    void cellRightClicked(VortanCollectionView* view, VortanCollectionViewCell* cell, int64_t index) override;

    // Listeners
    void textEditorTextChanged(juce::TextEditor& box) override;
    void handleMessage(const juce::Message& message) override;
    void programChanged() override;
    void programSaved() override;
    void buttonClicked(juce::Button* button) override;

    // What the menu items do ("Delete ..." 1, "Search Similar ..." 2)
    void handleCellMenuResult(int result, const Program* entry);
    void toggleFavourite(size_t index);

    /** Replaces the framework's alert windows (tests read title and text). */
    void setMessageBoxSink(MessageBoxSink& sink) { messages = &sink; }
    /** Opens a cell's menu and later delivers the chosen item (0: none); empty: the framework's
        menu at the cell. Tests put a recorder here. */
    std::function<void(juce::PopupMenu& menu, juce::Component& target, std::function<void(int result)> onResult)>
        menuOpener;

    // Read access for tests
    BrowserMode getMode() const { return mode; }
    BrowserView getView() const { return view; }
    int getTargetTimbre() const { return targetTimbre; }
    const juce::String& getBankType() const { return bankType; }
    const juce::String& getBank() const { return bank; }
    int getCategoryIndex() const { return categoryIndex; }
    const browser::CharacterFilter& getCharacterFilter() const { return characterFilter; }
    /** The entries the grid shows. */
    const browser::ProgramList& displayedList() const { return filterActive ? shownList : baseList; }
    VortanCollectionView& getGrid() { return grid; }
    juce::TextEditor& getSearchBox() { return searchBox; }
    juce::ToggleButton& getFavouriteSwitch() { return favouriteSwitch; }
    VortanImageTextButton& getCategorySwitch() { return categorySwitch; }
    VortanImageTextButton& getClearSearchButton() { return clearSearch; }
    juce::Label& getNumberLabel() { return programNumber; }
    juce::Label& getNameLabel() { return programName; }
    juce::ImageComponent& getBankPicture() { return bankPicture; }
    juce::Label& getBankHeader() { return bankHeader; }
    juce::Label& getCategoryHeader() { return categoryHeader; }
    juce::Label& getCharacterHeader() { return characterHeader; }
    const std::vector<std::unique_ptr<VortanImageTextButton>>& getBankTypeButtons() const { return bankTypeButtons; }
    const std::vector<std::unique_ptr<VortanImageTextButton>>& getCategoryButtons() const { return categoryButtons; }
    const std::vector<std::unique_ptr<VortanImageTextButton>>& getCharacterButtons() const { return characterButtons; }
    juce::TextButton* getClearCategoriesButton() const { return clearCategories.get(); }
    juce::TextButton* getClearCharactersButton() const { return clearCharacters.get(); }
    juce::Viewport* getBankStrip() const { return bankStrip.get(); }
    const std::vector<std::unique_ptr<VortanImageButton>>& getBankButtons() const { return bankButtons; }
    /** The picture of a bank: the composed card of a GM bank, the editor's image of the others,
        a null image for a bank without one. */
    juce::Image getBankImage(const juce::String& bankId);
    /** The GM card with "BANK" and the bank's name written on it; null without the card. */
    juce::Image makeGmBankImage(const juce::String& bankId);

private:
    juce::String modeString() const;
    ProgramManagerBase* manager() const;
    ProgramManager* programManager() const;
    const ProgramLibraryState::Library* library() const;
    const browser::BankTypeMap& bankTypes() const;

    void update(bool refreshList, int selectionMode);
    void refilter(int selectionMode);
    void selectCurrentProgram(int selectionMode);
    /** The base list of the current view, from the library. */
    void rebuildList();
    void rebuildView();
    void buildBankList();
    void buildCategoryList();
    void showBankStrip();
    void hideBankStrip();
    void createBankTypeButtons();
    void createCategoryButtons();
    void removeCategoryButtons();
    std::unique_ptr<juce::TextButton> makeAllClearButton(juce::Rectangle<int> bounds);
    void updateHeader();
    void updateBankPicture();
    void updateBankButtons();
    void updateCharacterButtons();
    void readCharacterFilter();
    void showProgramCharacters(const Characters* characters);
    void makeGmBankImages();
    void bankButtonClicked(juce::Button* button);
    void characterButtonClicked(juce::Button* button);
    void focusGrid();
    void post(const juce::String& command);
    void setUpHeaderLabel(juce::Label& label, const juce::String& text);
    void setUpGroupButton(VortanImageTextButton& button);

    const BrowserMode mode;
    BrowserView view = BrowserView::Category;
    int targetTimbre = 0;
    juce::String bankType{"FACTORY"};
    juce::String bank{"INT-A"};
    int categoryIndex = -1;
    browser::CharacterFilter characterFilter;
    browser::ProgramList baseList, shownList;
    bool filterActive = false;
    std::map<juce::String, juce::Image> gmBankImages;
    juce::Image starOff, starOn; // every cell's, fetched once (one resolution only)
    MessageBoxSink* messages;

    // The styles outlive every child that uses them (members are destroyed in reverse order).
    BrowserStyles styles;
    juce::ComponentAnimator animator;

    juce::ImageComponent bankShadow{"new component"};
    DottedBackgroundComponent headerBackground;
    juce::Label bankHeader{"new label"};
    VortanImageTextButton categorySwitch{"category button"};
    VortanCollectionView grid;
    juce::TextEditor searchBox{"search text editor"};
    juce::ImageComponent bankPicture{"new component"};
    juce::Label categoryHeader{"new label"};
    juce::Label characterHeader{"new label"};
    juce::Label programNumber{"new label"};
    juce::Label programName{"new label"};
    VortanImageTextButton clearSearch{"new button"};
    juce::ToggleButton favouriteSwitch{"filter favorite"};
    std::vector<std::unique_ptr<VortanImageTextButton>> bankTypeButtons;
    std::vector<std::unique_ptr<VortanImageTextButton>> categoryButtons;
    std::vector<std::unique_ptr<VortanImageTextButton>> characterButtons;
    std::unique_ptr<juce::TextButton> clearCategories, clearCharacters;
    std::unique_ptr<DottedBackgroundComponent> stripContent;
    std::unique_ptr<juce::Viewport> bankStrip;
    std::vector<std::unique_ptr<VortanImageButton>> bankButtons;

    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace zorv::vortan
