/*
 * Gives wizard tests a common base that creates dialogs, loads cut PCG files into them and runs an
 * import without starting a thread. Each dialog is wired to the shared program library and to a
 * sink that stores its boxes instead of showing them, so a test can read the texts and answer
 * questions later. The user presets on disk are cleared before and after each test, and the
 * dialogs stay owned by the fixture until it is torn down.
 */
#pragma once

// The wizard's fixture: the PCG files (PcgFiles.h), a fresh set of user folders per test, the
// wizard's message boxes recorded, its controls found by id.

#include "PcgFiles.h"
#include "PresetTestSupport.h"

#include "presets/PcgImportDialog.h"
#include "presets/PresetTables.h"
#include "ui/TestEditorResources.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zorv::vortan::test
{

/** The message boxes a wizard shows, in order. */
struct RecordingSink : MessageBoxSink
{
    struct Box
    {
        juce::String title, message;
        bool yesNo = false;
        // Empty for a warning; for a question it is kept until the test calls it.
        std::function<void(bool)> answer;
    };
    std::vector<Box> boxes;

    void showWarning(const juce::String& title, const juce::String& message) override
    {
        boxes.push_back({title, message, false, {}});
    }
    void askYesNo(const juce::String& title, const juce::String& message, std::function<void(bool)> answer) override
    {
        boxes.push_back({title, message, true, std::move(answer)});
    }
};

/** The first component with that id below root. */
inline juce::Component* findById(juce::Component& root, const juce::String& id)
{
    // The search is depth first and includes the root itself.
    if (root.getComponentID() == id) return &root;
    for (juce::Component* child : root.getChildren())
        if (juce::Component* found = findById(*child, id)) return found;
    return nullptr;
}

// Throws both for an unknown id and for a component of another type, so a test fails with the id
// in the message instead of using a null pointer.
template <typename T>
T& control(juce::Component& root, const juce::String& id)
{
    auto* found = dynamic_cast<T*>(findById(root, id));
    if (found == nullptr) throw std::runtime_error(("no control " + id).toStdString());
    return *found;
}

inline juce::String tabCaptions(const PcgImportDialog& wizard)
{
    juce::StringArray captions;
    for (const auto& tab : wizard.getBankTabs()) captions.add(tab->getButtonText());
    return captions.joinIntoString("|");
}

class PcgWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearUserPresets();
        folder = freshFolder("wizard");
    }

    void TearDown() override
    {
        // The wizards go first, so messages still waiting are delivered after their end, and no
        // wizard sees the folders vanish.
        wizards.clear();
        deliverMessages();
        clearUserPresets();
    }

    static void clearUserPresets()
    {
        for (const char* mode : {"Program", "Combi"})
            programManager().getUserFolder().getChildFile(mode).deleteRecursively();
        // Makes the library drop the entries of the deleted files.
        rescanUserFolder();
    }

    /** The user preset file of a slot. */
    static juce::File userPreset(bool program, size_t bank, size_t number)
    {
        // Program bank 1, number 12, for example, ends in 012.patch inside the folder of the
        // second user bank.
        return programManager()
            .getUserFolder()
            .getChildFile(program ? "Program" : "Combi")
            .getChildFile(UserBankList[int(bank)])
            .getChildFile(juce::String::formatted("%03d.patch", int(number)));
    }

    PcgImportDialog& open(UserSampleImporter* importer = nullptr)
    {
        auto wizard = std::make_unique<PcgImportDialog>(resources);
        wizard->setProgramLibrary(&programManager());
        wizard->setUserSampleImporter(importer != nullptr ? importer : sampleImporter());
        wizard->setMessageBoxSink(sink);
        wizard->onClose = [this] { ++closes; };
        wizard->setBounds(0, 0, 1200, 800);
        // Earlier wizards stay alive, and references to them remain valid as the vector grows
        // because it holds pointers.
        wizards.push_back(std::move(wizard));
        return *wizards.back();
    }

    PcgImportDialog& openAtStep2(const PcgFixture& fixture)
    {
        PcgImportDialog& wizard = open();
        // The new wizard is already counted, so the first file is BANK1.PCG and each later one
        // gets its own name.
        const juce::File pcg = writeBytes(folder.getChildFile("BANK" + juce::String(int(wizards.size())) + ".PCG"),
                                          fixture.image());
        wizard.setPcgFile(pcg);
        wizard.loadSelectedFiles();
        deliverMessages();
        EXPECT_TRUE(sink.boxes.empty());
        EXPECT_EQ(wizard.getStep(), 1);
        return wizard;
    }

    /** Step 2 IMPORT with the thread's run on this thread, then what follows its end. */
    void importNow(PcgImportDialog& wizard)
    {
        wizard.prepareImport();
        wizard.run();
        // Delivers what the writes have posted before the wizard handles the end of the import.
        deliverMessages();
        wizard.threadComplete();
    }

    static void savePng(const juce::Image& image, const juce::String& name)
    {
        const juce::File file =
            juce::File(VORTAN_CONTENT_BUILD_RESOURCES).getParentDirectory().getChildFile("snapshots").getChildFile(name);
        file.getParentDirectory().createDirectory();
        // A JUCE file stream appends to an existing file, so an old picture has to be removed
        // first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

    virtual UserSampleImporter* sampleImporter() { return nullptr; }

    TestEditorResources resources;
    RecordingSink sink;
    int closes = 0;
    juce::File folder;
    // Declared after the resources and the sink, so any wizard still left is destroyed before
    // them.
    std::vector<std::unique_ptr<PcgImportDialog>> wizards;
};

} // namespace zorv::vortan::test
