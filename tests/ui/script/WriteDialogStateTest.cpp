// The write dialogs the product's script places, opened by their named actions in the product
// editor: a UI-state change closes an open dialog, and nothing it held is saved, neither to the
// user folder nor to the library; the editor's own ticks and a host's parameter change leave
// it open, and WRITE saves where the browser and the user folder show it.

#include "ui/script/PageFixture.h"

#include "presets/ProgramManager.h"
#include "ui/browsers/VortanProgramBrowser.h"
#include "ui/browsers/VortanProgramSaveBrowser.h"

#include <map>
#include <thread>

namespace zorv::vortan::test
{
namespace
{

class WriteDialogState : public PageScriptFixture
{
protected:
    /** Every file under the user folder with its size and modification time. */
    static std::map<juce::String, std::pair<juce::int64, juce::int64>> userFiles()
    {
        std::map<juce::String, std::pair<juce::int64, juce::int64>> files;
        const juce::File folder = productProcessor().getProgramManager()->getUserFolder();
        for (const juce::File& f : folder.findChildFiles(juce::File::findFiles, true))
            files[f.getFullPathName()] = {f.getSize(), f.getLastModificationTime().toMilliseconds()};
        return files;
    }
};

TEST_F(WriteDialogState, AStateChangeClosesTheOpenDialogWithoutSaving)
{
    ASSERT_TRUE(embeddedScriptIsAssembled()) << "the build embeds the whole script";
    ProgramManager& manager = *productProcessor().getProgramManager();
    struct Case
    {
        const char* action;
        const char* dialog;
        const char* mode;
        const char* group;
        const char* state;
    };
    const Case cases[] = {
        {"write_prog", "vortanProgramSaveBrowser", "Program", "Page", "osc"},
        {"write_combi", "vortanCombiSaveBrowser", "Combi", "ui_states_popups", "off"},
    };
    for (const Case& c : cases)
    {
        auto* dialog = editor->find<VortanProgramSaveBrowser>(c.dialog);
        ASSERT_NE(dialog, nullptr) << c.dialog;
        EXPECT_FALSE(dialog->isVisible()) << c.dialog;
        editor->runNamedAction(c.action);
        ASSERT_TRUE(dialog->isVisible()) << c.action;

        // A slot highlighted and a new name typed: WRITE would save now.
        dialog->buttonClicked(dialog->getBankButtons()[1].get());
        VortanCollectionViewCell* cell = dialog->getSlotGrid().getCell(3);
        ASSERT_NE(cell, nullptr);
        cell->onClick(cell);
        ASSERT_TRUE(dialog->getWriteButton().isEnabled()) << c.dialog;
        const juce::String bank = dialog->getDestinationBank();
        const Program* before = manager.findEntry(c.mode, bank, 3);
        const juce::String nameBefore = before != nullptr ? before->name : juce::String();
        dialog->getNameEditor().setText("Never Saved");
        const auto filesBefore = userFiles();

        editor->setUIState(c.group, c.state);
        deliverMessages();
        EXPECT_FALSE(dialog->isVisible()) << c.dialog << " after " << c.group << " = " << c.state;
        EXPECT_EQ(userFiles(), filesBefore) << c.dialog << ": nothing written to the user folder";
        const Program* after = manager.findEntry(c.mode, bank, 3);
        EXPECT_EQ(after, before) << c.dialog;
        EXPECT_EQ(after != nullptr ? after->name : juce::String(), nameBefore)
            << c.dialog << ": the library unchanged";
    }
}

TEST_F(WriteDialogState, TheOpenDialogOutlivesTicksAndHostChangesAndWritesWhereTheBrowserFindsIt)
{
    ASSERT_TRUE(embeddedScriptIsAssembled()) << "the build embeds the whole script";
    ProgramManager& manager = *productProcessor().getProgramManager();
    struct Case
    {
        float mode; // the "mode" parameter: 1 program, 0 combination
        const char* action;
        const char* dialog;
        const char* modeName;
        const char* browserState;
        const char* browser;
        const char* routing; // an effect-routing selector that follows its parameter every tick
        const char* group;   // the state group it sets
        float routeTo;
        const char* name;
    };
    const Case cases[] = {
        {1, "write_prog", "vortanProgramSaveBrowser", "Program", "BrowserProg", "vortanProgramBrowser",
         "prog_common_bus_select", "FxBus9", 3, "Glass Pad"},
        {0, "write_combi", "vortanCombiSaveBrowser", "Combi", "BrowserCombi", "vortanCombiBrowser",
         "combi_timbre_1_bus_select", "FxBus1", 4, "Split Stack"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        editor.reset();
        setPlain("mode", c.mode);
        editor = std::make_unique<PageScriptEditor>(productProcessor());
        pumpMessagesFor(200);
        auto* dialog = editor->find<VortanProgramSaveBrowser>(c.dialog);
        ASSERT_NE(dialog, nullptr);
        editor->runNamedAction(c.action);
        pumpMessagesFor(300); // six ticks of the editor's own timer
        ASSERT_TRUE(dialog->isVisible()) << "the idle editor's ticks closed the dialog";

        // The host moves a route on its own thread; the page follows at the next tick, the
        // dialog stays.
        const juce::String stateBefore = editor->stateOf(c.group);
        std::thread host(
            [&]
            {
                DSPParameter* p = productProcessor().findParameter(c.routing);
                p->setValue(p->convertTo0to1(c.routeTo));
            });
        host.join();
        pumpMessagesFor(200);
        EXPECT_NE(editor->stateOf(c.group), stateBefore) << "the route follows the host";
        ASSERT_TRUE(dialog->isVisible()) << "a host's change closed the dialog";

        // The user highlights USER A 000, types a name and presses WRITE.
        dialog->buttonClicked(dialog->getBankButtons()[0].get());
        VortanCollectionViewCell* slot = dialog->getSlotGrid().getCell(0);
        ASSERT_NE(slot, nullptr);
        slot->onClick(slot);
        pumpMessagesFor(100);
        dialog->getNameEditor().selectAll();
        dialog->getNameEditor().insertTextAtCaret(c.name);
        pumpMessagesFor(100);
        ASSERT_TRUE(dialog->getWriteButton().isEnabled());
        dialog->getWriteButton().triggerClick();
        pumpMessagesFor(200);
        EXPECT_FALSE(dialog->isVisible()) << "WRITE closes the dialog";

        const Program* saved = manager.findEntry(c.modeName, "USER-A", 0);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->name, c.name);
        EXPECT_EQ(manager.getCurrentProgram(), saved);
        const juce::File presets = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                                       .getChildFile("Documents/ZORV/VORTAN/Presets");
        EXPECT_TRUE(saved->file.isAChildOf(presets)) << saved->file.getFullPathName();
        EXPECT_EQ(juce::JSON::parse(saved->file).isObject(), true) << saved->file.getFullPathName();
        EXPECT_TRUE(saved->file.loadFileAsString().contains(c.name));

        // The browser lists and lights it; another program and back again.
        editor->setUIState("Mode", c.browserState);
        pumpMessagesFor(200);
        auto* browser = editor->find<VortanProgramBrowser>(c.browser);
        ASSERT_NE(browser, nullptr);
        VortanCollectionView& grid = browser->getGrid();
        const auto programAt = [&](int index)
        {
            const auto* cell = dynamic_cast<VortanProgramCell*>(grid.getCell(static_cast<size_t>(index)));
            return cell != nullptr ? cell->getProgram() : nullptr;
        };
        ASSERT_GE(grid.getSelectedIndex(), 0);
        EXPECT_EQ(programAt(grid.getSelectedIndex()), saved) << "the browser lights the saved entry";
        const int savedIndex = grid.getSelectedIndex();
        const int otherIndex = savedIndex == 0 ? 1 : 0;
        for (const int index : {otherIndex, savedIndex})
        {
            VortanCollectionViewCell* cell = grid.getCell(static_cast<size_t>(index));
            ASSERT_NE(cell, nullptr);
            cell->onClick(cell);
            pumpMessagesFor(100);
            EXPECT_EQ(manager.getCurrentProgram(), programAt(index)) << index;
            EXPECT_EQ(grid.getSelectedIndex(), index);
        }
        EXPECT_EQ(browser->getNameLabel().getText(), c.name);
    }
}

} // namespace
} // namespace zorv::vortan::test
