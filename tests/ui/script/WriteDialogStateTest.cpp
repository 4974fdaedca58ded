// The write dialogs the product's script places, opened by their named actions in the product
// editor: a UI-state change closes an open dialog, and nothing it held is saved, neither to the
// user folder nor to the library.

#include "ui/script/PageFixture.h"

#include "presets/ProgramManager.h"
#include "ui/browsers/VortanProgramSaveBrowser.h"

#include <map>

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
        EXPECT_EQ(after != nullptr ? after->name : juce::String(), nameBefore) << c.dialog << ": the library unchanged";
    }
}

} // namespace
} // namespace zorv::vortan::test
