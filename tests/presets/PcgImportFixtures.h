#pragma once

// PCG files for the import tests, cut from our factory image: chosen program and combination
// banks, each holding its first `count` records. And the wizard's fixture: a fresh set of user
// folders per test, the wizard's message boxes recorded, its controls found by id.

#include "PresetTestSupport.h"

#include "engine/params/BuiltinBanks.h"
#include "engine/params/PcgImage.h"
#include "presets/PcgImportDialog.h"
#include "presets/PresetTables.h"
#include "ui/TestEditorResources.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zorv::vortan::test
{

struct PcgFixture
{
    std::vector<uint32_t> programBanks, combinationBanks;
    uint32_t count = 128;
    enum class Kind
    {
        cut,
        whole,
        text
    } kind = Kind::cut;

    static PcgFixture whole() { return {{0, 1, 2, 3, 4}, {0, 1, 2, 3}, 128, Kind::whole}; }
    static PcgFixture text() { return {{}, {}, 0, Kind::text}; }
    size_t firstProgramBank() const { return programBanks.empty() ? 0 : programBanks.front(); }

    juce::MemoryBlock image() const
    {
        if (kind == Kind::text) return juce::MemoryBlock("not a bank file", 15);
        size_t size = 0;
        const uint8_t* factory = BuiltinBanks::instance().image(0, size);
        if (kind == Kind::whole) return juce::MemoryBlock(factory, size);
        auto u32 = [&](size_t at) {
            return uint32_t(factory[at]) << 24 | uint32_t(factory[at + 1]) << 16 | uint32_t(factory[at + 2]) << 8 |
                   uint32_t(factory[at + 3]);
        };
        auto put = [](juce::MemoryBlock& out, uint32_t v) {
            const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
            out.append(bytes, 4);
        };
        juce::MemoryBlock out(factory, kPcgHeaderSize);
        size_t pos = kPcgHeaderSize;
        while (pos + kPcgChunkHeadSize <= size)
        {
            const juce::String tag(reinterpret_cast<const char*>(factory + pos), 4);
            const uint32_t chunk = u32(pos + 4);
            const bool container = tag == "PCG1" || tag == "PRG1" || tag == "CMB1" || tag == "DKT1" ||
                                   tag == "ARP1" || tag == "PV2P" || tag == "CV2P";
            if (container)
            {
                out.append(factory + pos, kPcgChunkHeadSize);
                pos += kPcgChunkHeadSize;
                continue;
            }
            const size_t end = pos + kPcgChunkHeadSize + chunk;
            if (tag == "PBK1" || tag == "CBK1")
            {
                const auto& wanted = tag == "PBK1" ? programBanks : combinationBanks;
                const uint32_t elementSize = u32(pos + 12), bank = u32(pos + 16);
                if (std::find(wanted.begin(), wanted.end(), bank) != wanted.end())
                {
                    const uint32_t n = std::min(count, u32(pos + 8));
                    out.append(factory + pos, 4);
                    put(out, 12 + n * elementSize);
                    put(out, n);
                    put(out, elementSize);
                    put(out, bank);
                    out.append(factory + pos + kPcgBankChunkHeadSize, n * elementSize);
                }
            }
            else
                out.append(factory + pos, end - pos);
            pos = end;
        }
        return out;
    }
};

inline juce::File writeBytes(const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}

/** The message boxes a wizard shows, in order. */
struct RecordingSink : MessageBoxSink
{
    struct Box
    {
        juce::String title, message;
        bool yesNo = false;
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
    if (root.getComponentID() == id) return &root;
    for (juce::Component* child : root.getChildren())
        if (juce::Component* found = findById(*child, id)) return found;
    return nullptr;
}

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
        wizards.clear();
        deliverMessages();
        clearUserPresets();
    }

    static void clearUserPresets()
    {
        for (const char* mode : {"Program", "Combi"})
            programManager().getUserFolder().getChildFile(mode).deleteRecursively();
        rescanUserFolder();
    }

    /** The user preset file of a slot. */
    static juce::File userPreset(bool program, size_t bank, size_t number)
    {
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
        wizards.push_back(std::move(wizard));
        return *wizards.back();
    }

    PcgImportDialog& openAtStep2(const PcgFixture& fixture)
    {
        PcgImportDialog& wizard = open();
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
        deliverMessages();
        wizard.threadComplete();
    }

    static void savePng(const juce::Image& image, const juce::String& name)
    {
        const juce::File file =
            juce::File(VORTAN_CONTENT_BUILD_RESOURCES).getParentDirectory().getChildFile("snapshots").getChildFile(name);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

    virtual UserSampleImporter* sampleImporter() { return nullptr; }

    TestEditorResources resources;
    RecordingSink sink;
    int closes = 0;
    juce::File folder;
    std::vector<std::unique_ptr<PcgImportDialog>> wizards;
};

} // namespace zorv::vortan::test
