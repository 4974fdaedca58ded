// Writes that cannot complete: on a full file system and in a read-only folder every writer
// (presets, favourites, global.settings, the PCG import's presets, user-sample copies) raises
// its error, keeps the old file byte for byte, leaves no temporary file and leaves the library
// as it was; a failed save leaves the library as it was; and a reader beside two writing processes always sees
// a whole file.

#include "PcgImportFixtures.h"
#include "PresetTestSupport.h"
#include "UserSampleFiles.h"
#include "engine/core/VortanLibrary.h"
#include "plugin/UserFolders.h"
#include "presets/PcgImportSource.h"
#include "presets/UserSampleImporter.h"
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

// Runs five file writers into folders that are mounted nearly full or read-only and checks that
// each fails without a trace. writers() builds one Writer per kind of file, and the first test
// calls its functions in a fixed order: find folder and target, limit the folder, take a snapshot,
// write, compare. The second test does the same for one save through ProgramManager, looking at
// the library entry instead of the file. The last test needs no mount: two forked processes
// replace one file while the parent keeps reading it. Where mounting is refused, the first two
// tests skip.
struct Writer
{
    const char* what;
    std::function<juce::File()> folder;           // what the test mounts
    // Receives what folder() returned. Writers whose path is fixed elsewhere, such as
    // global.settings, ignore the argument.
    std::function<juce::File(const juce::File&)> target;
    std::function<void()> write;
    /** The error for a file there or not, on a full disk or in a read-only folder. */
    std::function<std::string(const juce::File& file, bool existing, bool full)> error;
    /** What the library shows of the file (nothing for writers without a library entry). */
    std::function<juce::String()> shown = [] { return juce::String(); };
};

// Ignores both flags, which are there to fit Writer::error, so a writer can name it directly when
// its text is the same in all four cases.
std::string couldNotOverwrite(const juce::File& file, bool, bool)
{
    return "Could not overwrite file " + file.getFullPathName().toStdString() + ".";
}

/** A new file in a folder that takes no file cannot be made; otherwise the write fails. */
std::string couldNotCreateOrOverwrite(const juce::File& file, bool existing, bool full)
{
    // Of the four cases, a new file in a read-only folder alone gives "Could not create". A new
    // file on a full disk gives "Could not overwrite", as does an existing file in either folder.
    return !existing && !full ? "Could not create file " + file.getFullPathName().toStdString() + "."
                              : couldNotOverwrite(file, existing, full);
}

/** The PCG import's writer, with our factory image loaded, and the row it writes. */
PcgImportSource& pcgSource()
{
    // Built once, at the first call. In the test that call comes from writer.folder(), before
    // anything is mounted, so loading the image does not run into the limit.
    static const std::unique_ptr<PcgImportSource> source = [] {
        const juce::File file = freshFolder("limited-pcg").getChildFile("FACTORY.PCG");
        const juce::MemoryBlock image = PcgFixture::whole().image();
        file.replaceWithData(image.getData(), image.getSize());
        auto loaded = std::make_unique<PcgImportSource>(nullptr, 0, &programManager());
        loaded->loadFile(file);
        return loaded;
    }();
    return *source;
}

// Target, write and shown must all mean the same slot: bank 1, number 7 here is the entry that
// shown looks up as USER-B, 7. Change them together.
PcgImportRow pcgRow()
{
    PcgImportRow row;
    row.isProgram = true;
    row.sourceNumber = 5;
    row.destinationBank = 1;
    row.destinationNumber = 7;
    row.name = "Never Imported  ";
    return row;
}

/** A ZMP with one ZSF file outside the documents, imported into UserSamples. */
juce::File sourceZmp()
{
    static const juce::File zmp = [] {
        const juce::File folder = freshFolder("limited-samples-source");
        const juce::File file = folder.getChildFile("KEYS.ZMP");
        user_sample_test::writeFile(file, user_sample_test::canonicalZmp("Keys", {{60, 127, "A.ZSF"}}));
        // The sample lies in a folder named after the ZMP, KEYS beside KEYS.ZMP. The expected
        // read-only error names a folder of the same name under UserSamples.
        user_sample_test::writeFile(folder.getChildFile("KEYS/A.ZSF"),
                                    user_sample_test::loopedZsf("Wave", user_sample_test::sine(8, 4), 48000));
        return file;
    }();
    return zmp;
}

juce::File userSamples()
{
    return user_folders::documentsRoot().getChildFile("UserSamples");
}

std::vector<Writer> writers()
{
    // Static, so that the lambdas can use it without a capture and it is still there after this
    // function has returned. The first two writers share it.
    static const juce::File presets = freshFolder("limited-presets");
    return {
        {".patch", [] { return presets; }, [](const juce::File& f) { return f.getChildFile("000.patch"); },
         [] { programManager().writeProgramFile(presets.getChildFile("000.patch"), "prog_", true); },
         couldNotCreateOrOverwrite},
        {"Favourites.json (writeTextFile)", [] { return presets; },
         [](const juce::File& f) { return f.getChildFile("Favourites.json"); },
         [] { programManager().writeTextFile(presets.getChildFile("Favourites.json"), "{\"favourites\": [1, 2]}"); },
         couldNotCreateOrOverwrite},
        {"global.settings", [] { return user_folders::documentsRoot(); },
         [](const juce::File&) { return VortanPluginAudioProcessor::getGlobalSettingsFile(); },
         [] { sharedProcessor().saveGlobalSettings(); }, couldNotOverwrite},
        {"PCG-import output", [] { return pcgSource().destinationFile(pcgRow()).getParentDirectory(); },
         [](const juce::File&) { return pcgSource().destinationFile(pcgRow()); },
         [] { pcgSource().writeUserProgram(pcgRow()); }, couldNotOverwrite,
         [] {
             // Pending messages run before the look, so a change that reaches the library through
             // them is seen too. Name and path are joined, so a change of either makes the text
             // differ.
             deliverMessages();
             const Program* entry = programManager().findEntry("Program", "USER-B", 7);
             return entry == nullptr ? juce::String("none") : entry->name + " " + entry->file.getFullPathName();
         }},
        {"user-sample copies", [] { return userSamples(); }, [](const juce::File& f) { return f.getChildFile("KEYS.ZMP"); },
         [] {
             // A new engine for each call, so one failed import leaves nothing in it for the next
             // case.
             VortanLibrary engine;
             UserSampleImporter(engine).importZmp(sourceZmp());
         },
         [](const juce::File&, bool, bool full) {
             // A read-only folder takes not even the ZSF files' folder.
             return full ? "Failed to import this ZMP file : " + sourceZmp().getFullPathName().toStdString()
                         : "Failed to make this directory : " + userSamples().getChildFile("KEYS").getFullPathName().toStdString();
         }},
    };
}

} // namespace

TEST(FailedWrites, EveryWriterKeepsTheOldFileOnAFullDiskAndInAReadOnlyFolder)
{
    // 12 characters times 400 make 4800 bytes, which fit easily on the small file system of 262144
    // bytes before it is filled.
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
                // Each case starts without the file, also when the case before ended early with
                // continue and left its old file behind.
                file.deleteFile();
                std::optional<LimitedFolder> limited;
                if (full)
                {
                    // The order matters: mount, then write the old file, then fill. The old file
                    // has to lie on the small file system and must still find room there.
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
                    // Here the old file comes before the mount, since nothing can be written to
                    // the folder afterwards.
                    if (existing)
                    {
                        ASSERT_TRUE(file.replaceWithText(old));
                    }
                    limited.emplace(LimitedFolder::readOnly(folder));
                    if (!limited->available()) { skipped = limited->reason(); continue; }
                }
                const std::string before = fileBytes(file);
                // Taken after the limit is in place, so whatever fill() put there is part of both
                // lists and a difference comes from the write.
                const juce::StringArray namesBefore = limited->names();
                const juce::String shownBefore = writer.shown();

                // errorOf gives the thrown text, or an empty string if nothing was thrown, so a
                // write that wrongly succeeds fails here too.
                EXPECT_EQ(errorOf(writer.write), writer.error(file, existing, full));
                EXPECT_EQ(file.existsAsFile(), existing);
                EXPECT_TRUE(fileBytes(file) == before) << "the old file stays byte for byte";
                EXPECT_EQ(limited->names(), namesBefore) << "no temporary file is left";
                EXPECT_EQ(writer.shown(), shownBefore) << "the library shows what it showed";
                // The limit has to go first: in a folder that is still read-only the file could
                // not be deleted.
                limited.reset();
                file.deleteFile();
            }
    // Comes after the loop so that the cases that could be mounted still run. The text holds the
    // last reason noted.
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
    // Copies, not references: current points at the library's own entry, so a name changed by the
    // failed save would change on both sides of the comparison.
    const juce::String name = current->name;
    const bool favourite = current->favourite;
    const juce::File file = current->file;
    // Set by hand so that the check after the failure can tell a kept mark from one that the save
    // cleared.
    manager.setEdited(true);
    {
        // Lives in its own block, so the folder is writable again before the checks and for later
        // tests.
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
    // Letter and length both differ: the first 30000 bytes of the "b" version are still not the
    // "c" version, and a mix of letters equals none of the three.
    const juce::String versions[2] = {juce::String::repeatedString("b", 70000), juce::String::repeatedString("c", 30000)};
    // The file exists before the writers start, so a failed open at any later moment counts as
    // missing.
    ASSERT_EQ(user_folders::replaceFileAtomically(file, first), user_folders::AtomicWrite::done);

    constexpr int kSaves = 300;
    pid_t children[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0)
        {
            // A child has its own copy of the memory, so a test failure recorded here would not
            // reach the parent. The exit status carries the result, and _exit leaves out the exit
            // handlers inherited from the parent.
            int failed = 0;
            for (int n = 0; n < kSaves; ++n)
                if (user_folders::replaceFileAtomically(file, versions[i]) != user_folders::AtomicWrite::done) ++failed;
            ::_exit(failed == 0 ? 0 : 1);
        }
    }

    int reads = 0, missing = 0, broken = 0;
    // Larger than the longest version, 70000 bytes, so a whole file is not cut short by the
    // buffer.
    std::vector<char> buffer(100000);
    for (int running = 2; running > 0;)
    {
        // The descriptor stays with the file it opened, even if the name gets a new file in
        // mid-read.
        const int descriptor = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        ++reads;
        if (descriptor < 0)
            ++missing;
        else
        {
            size_t size = 0;
            // One read may return fewer bytes than asked for, so the pieces are added up until the
            // end of the file, an error or a full buffer.
            for (ssize_t got; (got = ::read(descriptor, buffer.data() + size, buffer.size() - size)) > 0;)
                size += static_cast<size_t>(got);
            ::close(descriptor);
            const juce::String text(buffer.data(), size);
            if (text != first && text != versions[0] && text != versions[1]) ++broken;
        }
        // Counted anew in each pass; the loop ends after a pass that finds no child still running.
        running = 0;
        for (pid_t& child : children)
            if (child > 0)
            {
                int status = 0;
                // WNOHANG returns at once while the child is still saving, so the reading goes on.
                // A child that has ended is set to 0 and not waited for again.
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
    // Which writer came last is open, but the first version must be gone.
    EXPECT_TRUE(file.loadFileAsString() == versions[0] || file.loadFileAsString() == versions[1]);
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), 1) << "no temporary file is left";
}

} // namespace zorv::vortan::test
