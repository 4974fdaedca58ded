// Writes that cannot complete: on a full file system and in a read-only folder every writer
// raises its error, keeps the old file byte for byte and leaves no temporary file; a failed
// save leaves the library as it was; and a reader beside two writing processes always sees
// a whole file.

#include "PresetTestSupport.h"
#include "plugin/UserFolders.h"
#include "support/LimitedFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorv::vortan::test
{
namespace
{

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

struct Writer
{
    const char* what;
    std::function<juce::File()> folder;           // what the test mounts
    std::function<juce::File(const juce::File&)> target;
    std::function<void()> write;
};

std::vector<Writer> writers()
{
    static const juce::File presets = freshFolder("limited-presets");
    return {
        {".patch", [] { return presets; }, [](const juce::File& f) { return f.getChildFile("000.patch"); },
         [] { programManager().writeProgramFile(presets.getChildFile("000.patch"), "prog_", true); }},
        {"Favourites.json (writeTextFile)", [] { return presets; },
         [](const juce::File& f) { return f.getChildFile("Favourites.json"); },
         [] { programManager().writeTextFile(presets.getChildFile("Favourites.json"), "{\"favourites\": [1, 2]}"); }},
        {"global.settings", [] { return user_folders::documentsRoot(); },
         [](const juce::File&) { return VortanPluginAudioProcessor::getGlobalSettingsFile(); },
         [] { sharedProcessor().saveGlobalSettings(); }},
    };
}

} // namespace

TEST(FailedWrites, EveryWriterKeepsTheOldFileOnAFullDiskAndInAReadOnlyFolder)
{
    const juce::String old = juce::String::repeatedString("old content ", 400);
    std::string skipped;
    for (const Writer& writer : writers())
        for (const bool full : {true, false})
            for (const bool existing : {true, false})
            {
                SCOPED_TRACE(std::string(writer.what) + (full ? ", full disk" : ", read-only folder") +
                             (existing ? ", file there" : ", new file"));
                const juce::File folder = writer.folder();
                const juce::File file = writer.target(folder);
                folder.createDirectory();
                file.deleteFile();
                std::optional<LimitedFolder> limited;
                if (full)
                {
                    limited.emplace(LimitedFolder::small(folder, 256 * 1024));
                    if (!limited->available()) { skipped = limited->reason(); continue; }
                    if (existing)
                    {
                        ASSERT_TRUE(file.replaceWithText(old));
                    }
                    limited->fill();
                }
                else
                {
                    if (existing)
                    {
                        ASSERT_TRUE(file.replaceWithText(old));
                    }
                    limited.emplace(LimitedFolder::readOnly(folder));
                    if (!limited->available()) { skipped = limited->reason(); continue; }
                }
                const juce::MemoryBlock before = bytesOf(file);
                const juce::StringArray namesBefore = limited->names();

                // A new file in a folder that takes no file cannot be made; otherwise the write fails.
                const std::string expected = (!existing && !full ? "Could not create file " : "Could not overwrite file ") +
                                             file.getFullPathName().toStdString() + ".";
                const bool global = juce::String(writer.what) == "global.settings";
                EXPECT_EQ(errorOf(writer.write), global ? "Could not overwrite file " + file.getFullPathName().toStdString() + "."
                                                        : expected);
                EXPECT_EQ(file.existsAsFile(), existing);
                EXPECT_TRUE(bytesOf(file) == before) << "the old file stays byte for byte";
                EXPECT_EQ(limited->names(), namesBefore) << "no temporary file is left";
                limited.reset();
                file.deleteFile();
            }
    if (!skipped.empty()) GTEST_SKIP() << "mounting is not allowed, full-disk and read-only cases not run: " << skipped;
}

TEST(FailedWrites, AFailedSaveLeavesTheLibraryAsItWas)
{
    ProgramManager& manager = programManager();
    manager.makeProgramPath("Program", "USER-B", 5); // the bank folder exists before it is locked
    const juce::File bank = manager.getUserFolder().getChildFile("Program/USER-B");
    manager.selectProgram("Program", "USER-B", 5);
    const Program* current = manager.getCurrentProgram();
    ASSERT_NE(current, nullptr);
    const juce::String name = current->name;
    const bool favourite = current->favourite;
    const juce::File file = current->file;
    manager.setEdited(true);
    {
        const LimitedFolder locked = LimitedFolder::readOnly(bank);
        if (!locked.available()) GTEST_SKIP() << "mounting is not allowed: " << locked.reason();
        EXPECT_NE(errorOf([&] { manager.saveProgramAs("Program", "USER-B", 5, "Never Saved", "Nobody"); }), "");
    }
    const Program* after = manager.findEntry("Program", "USER-B", 5);
    EXPECT_EQ(manager.getCurrentProgram(), after);
    EXPECT_EQ(after->name, name) << "the library does not show a name that was never saved";
    EXPECT_EQ(after->favourite, favourite);
    EXPECT_EQ(after->file, file);
    EXPECT_TRUE(manager.isEdited());
    deliverMessages();
}

TEST(AtomicReplace, AReaderSeesTheOldOrTheNewFileBesideTwoWritingProcesses)
{
    const juce::File folder = freshFolder("atomic");
    const juce::File file = folder.getChildFile("000.patch");
    // Three whole versions of different sizes, so a part of one is never mistaken for another.
    const juce::String first = juce::String::repeatedString("a", 50000);
    const juce::String versions[2] = {juce::String::repeatedString("b", 70000), juce::String::repeatedString("c", 30000)};
    ASSERT_EQ(user_folders::replaceFileAtomically(file, first), user_folders::AtomicWrite::done);

    constexpr int kSaves = 300;
    pid_t children[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0)
        {
            int failed = 0;
            for (int n = 0; n < kSaves; ++n)
                if (user_folders::replaceFileAtomically(file, versions[i]) != user_folders::AtomicWrite::done) ++failed;
            ::_exit(failed == 0 ? 0 : 1);
        }
    }

    int reads = 0, missing = 0, broken = 0;
    std::vector<char> buffer(100000);
    for (int running = 2; running > 0;)
    {
        const int descriptor = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        ++reads;
        if (descriptor < 0)
            ++missing;
        else
        {
            size_t size = 0;
            for (ssize_t got; (got = ::read(descriptor, buffer.data() + size, buffer.size() - size)) > 0;)
                size += static_cast<size_t>(got);
            ::close(descriptor);
            const juce::String text(buffer.data(), size);
            if (text != first && text != versions[0] && text != versions[1]) ++broken;
        }
        running = 0;
        for (pid_t& child : children)
            if (child > 0)
            {
                int status = 0;
                if (::waitpid(child, &status, WNOHANG) == child)
                {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed in a writer";
                    child = 0;
                }
                else
                    ++running;
            }
    }
    EXPECT_EQ(missing, 0) << "of " << reads << " reads";
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
    EXPECT_TRUE(file.loadFileAsString() == versions[0] || file.loadFileAsString() == versions[1]);
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), 1) << "no temporary file is left";
}

} // namespace zorv::vortan::test
