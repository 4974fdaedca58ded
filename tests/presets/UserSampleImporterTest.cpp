// The user-sample import on files: what is copied where, the registration, every error
// text, ZSC scripts, and hostile names and script lines that must leave nothing outside
// UserSamples.

#include "support/LimitedFolder.h"
#include "UserSampleFiles.h"
#include "engine/core/VortanLibrary.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace zorv::vortan
{
namespace
{
using namespace user_sample_test;
using test::LimitedFolder;

using Names = std::vector<std::string>;

// Gives each test its own library and an importer that registers into it. A test writes a ZMP and
// its ZSF files below sources(), runs the import through errorOf, and then compares three results:
// the error text, the files under userSamples() and the names the library registered. The helpers
// only write source files, so whatever appears under userSamples() comes from the importer unless
// a test puts it there itself.
class UserSampleImport : public TemporaryHome
{
public:
    void SetUp() override
    {
        // HOME must point at the temporary folder before the importer exists, because the
        // user-sample folder is found through it.
        TemporaryHome::SetUp();
        engine = std::make_unique<VortanLibrary>();
        importer = std::make_unique<UserSampleImporter>(*engine);
    }
    void TearDown() override
    {
        // The importer works on the library it was given, so it goes first, and both go before the
        // temporary HOME is removed.
        importer.reset();
        engine.reset();
        TemporaryHome::TearDown();
    }

    /** A ZMP in the sources folder (or below it) with the given zones. */
    juce::File zmpFile(const std::string& path, const std::string& name, const std::vector<Zone>& zones)
    {
        // The path may hold subfolders or "..": getChildFile resolves it, so "../outside/A.ZSF"
        // lands beside the sources folder, still under root().
        const juce::File file = sources().getChildFile(path);
        writeFile(file, canonicalZmp(name, zones));
        return file;
    }
    void zsfFile(const std::string& path, const std::string& name = "Wave")
    {
        // Four cycles of eight frames make 32 frames, the sample count the first test expects.
        writeFile(sources().getChildFile(path), loopedZsf(name, sine(8, 4), 48000));
    }
    /** The text of the error an action raises, or "no error". */
    template <typename Action>
    static std::string errorOf(Action&& action)
    {
        try
        {
            // Reaching the end of the action means no error. Only std::runtime_error is turned
            // into text; another exception type passes through and fails the test.
            action();
        }
        catch (const std::runtime_error& error)
        {
            return error.what();
        }
        return "no error";
    }
    Names registered() const
    {
        Names names = engine->getUserMultisampleNames();
        // Counts on the list holding slot 0 even when nothing is registered.
        names.erase(names.begin()); // slot 0, the empty name
        return names;
    }

    // Declared before the importer, so that members destroyed in reverse order also end the
    // importer first.
    std::unique_ptr<VortanLibrary> engine;
    std::unique_ptr<UserSampleImporter> importer;
};

// Follows one complete import: the copies on disk, the registered samples, and the refusal of a
// second import of the same ZMP.
TEST_F(UserSampleImport, CopiesTheZmpAndItsZsfFilesAndRegisters)
{
    const juce::File zmp = zmpFile("PIANO.ZMP", "Grand Piano", {{48, 59, "A.ZSF"}, {60, 71, "SKIPPEDSAMPL"}, {72, 127, "C.ZSF"}});
    zsfFile("PIANO/A.ZSF");
    zsfFile("PIANO/C.ZSF");
    ASSERT_EQ(errorOf([&] { importer->importZmp(zmp); }), "no error");
    // The subfolder takes the ZMP's name without its extension, and a folder is listed with a
    // trailing slash. The skipped zone adds no file.
    EXPECT_EQ(filesUnder(userSamples()), (Names{"PIANO.ZMP", "PIANO/", "PIANO/A.ZSF", "PIANO/C.ZSF"}));
    EXPECT_EQ(registered(), Names{"Grand Piano"});
    const UserMultisample* m = engine->getUserMultisample(engine->findUserMultisample("Grand Piano"));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->samples.size(), 3u);
    // Samples are packed: the skipped middle zone holds no slot, so the third zone, root key 72,
    // lands at index 1. The list still has three entries, and the one left over at index 2 has no
    // frames.
    EXPECT_EQ(m->samples[1].rootKey, 72);
    EXPECT_EQ(m->samples[1].sampleCount, 32);
    EXPECT_EQ(m->samples[2].sampleCount, 0);

    EXPECT_EQ(errorOf([&] { importer->importZmp(zmp); }), "This ZMP file was already imported: PIANO.ZMP");
    // The refused second import must leave the first copy as it was.
    EXPECT_EQ(filesUnder(userSamples()), (Names{"PIANO.ZMP", "PIANO/", "PIANO/A.ZSF", "PIANO/C.ZSF"}));
}

// A ZSF is searched for below the folder that holds the ZMP, in nested folders and without regard
// to case, but not above that folder.
TEST_F(UserSampleImport, WhereAZsfIsFound)
{
    struct Case
    {
        const char* what;
        std::string zsfPath; // under the sources folder
        std::string error;
    };
    // The ZMP lies directly in sources(), so "deep/er/A.ZSF" is below its folder although it is
    // not in KEYS. "../elsewhere/A.ZSF" does exist, one level above sources(), and must still be
    // reported as missing.
    const Case cases[] = {
        {"beside the ZMP in its folder", "KEYS/A.ZSF", "no error"},
        {"only in a nested subfolder", "deep/er/A.ZSF", "no error"},
        {"in another case", "KEYS/a.zsf", "no error"},
        {"nowhere below the ZMP's folder", "../elsewhere/A.ZSF", "This ZSF file is missing : A.ZSF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both folders are emptied for each case. A ZSF left from an earlier case would be found
        // in place of the one under test, and a copied KEYS.ZMP would be refused as already
        // imported.
        userSamples().deleteRecursively();
        sources().deleteRecursively();
        // A new importer starts from the emptied folder. The library is kept, so "Keys" is
        // registered again in later cases, which is no error.
        importer = std::make_unique<UserSampleImporter>(*engine);
        const juce::File zmp = zmpFile("KEYS.ZMP", "Keys", {{60, 127, "A.ZSF"}});
        zsfFile(c.zsfPath);
        EXPECT_EQ(errorOf([&] { importer->importZmp(zmp); }), c.error);
        // The copy keeps the name the ZMP stores, so a later start finds it again.
        const Names copied = c.error == "no error" ? Names{"KEYS.ZMP", "KEYS/", "KEYS/A.ZSF"} : Names{};
        EXPECT_EQ(filesUnder(userSamples()), copied);
    }
}

// A symbolic link with the right name in the right place does not count as a ZSF when its target
// lies outside the ZMP's folder. This is checked on import and again when a ZMP is read from the
// user-sample folder.
TEST_F(UserSampleImport, ALinkOutOfTheZmpsFolderIsNoZsf)
{
    // The target is a readable ZSF, so only its place can be the reason it is not taken.
    zsfFile("../outside/A.ZSF");
    const juce::File zmp = zmpFile("KEYS.ZMP", "Keys", {{60, 127, "A.ZSF"}});
    ASSERT_TRUE(sources().getChildFile("KEYS").createDirectory().wasOk());
    // The file the method is called on is the target; the argument is the link to create.
    ASSERT_TRUE(root().getChildFile("outside/A.ZSF").createSymbolicLink(sources().getChildFile("KEYS/A.ZSF"), true));
    EXPECT_EQ(errorOf([&] { importer->importZmp(zmp); }), "This ZSF file is missing : A.ZSF");

    // The same link in an imported multisample's folder is not read either.
    writeFile(userSamples().getChildFile("KEYS.ZMP"), canonicalZmp("Keys", {{60, 127, "A.ZSF"}}));
    ASSERT_TRUE(userSamples().getChildFile("KEYS").createDirectory().wasOk());
    ASSERT_TRUE(root().getChildFile("outside/A.ZSF").createSymbolicLink(userSamples().getChildFile("KEYS/A.ZSF"), true));
    UserMultisample m;
    // The ZMP was put there by hand, past the import. Reading it succeeds, since a zone whose ZSF
    // is not found is no error here; the zone just has no frames. The import is stricter and
    // refuses such a ZMP.
    ASSERT_TRUE(UserSampleImporter::readZmp(userSamples().getChildFile("KEYS.ZMP"), m));
    EXPECT_EQ(m.samples.at(0).sampleCount, 0);
}

// Zone names of the SKIPPEDSAMPL and INTERNAL kinds stand for no file, so the import neither looks
// for one nor reports one missing. The subfolder is made even though it stays empty.
TEST_F(UserSampleImport, ZonesWithoutFilesNeedNoZsf)
{
    const juce::File zmp = zmpFile("ROMS.ZMP", "Rom Layers", {{60, 71, "SKIPPEDSAMPL"}, {72, 127, "INTERNAL0003"}});
    ASSERT_EQ(errorOf([&] { importer->importZmp(zmp); }), "no error");
    EXPECT_EQ(filesUnder(userSamples()), (Names{"ROMS.ZMP", "ROMS/"}));
    EXPECT_EQ(registered(), Names{"Rom Layers"});
}

// Checks each failure's exact text together with what remains on disk, so a failed import is also
// shown to clear up after itself.
TEST_F(UserSampleImport, ErrorTexts)
{
    struct Case
    {
        const char* what;
        // Sets up the files of one case and returns the ZMP to import, which need not exist.
        std::function<juce::File(UserSampleImport&)> prepare;
        std::string error; // "@" stands for the ZMP's full path
        Names left;        // in UserSamples afterwards
    };
    // This array is built inside the test, after SetUp, so the "~" in the last expected text
    // expands to the temporary home.
    const Case cases[] = {
        {"a missing ZMP", [](UserSampleImport& t) { return t.sources().getChildFile("GONE.ZMP"); },
         "This ZMP file doesn't exist: GONE.ZMP", {}},
        {"a missing ZSF",
         [](UserSampleImport& t) {
             // A.ZSF can be found and B.ZSF cannot. The expected empty folder shows that one
             // missing file keeps the others from being left behind.
             t.zsfFile("KEYS/A.ZSF");
             return t.zmpFile("KEYS.ZMP", "Keys", {{48, 59, "A.ZSF"}, {60, 127, "B.ZSF"}});
         },
         "This ZSF file is missing : B.ZSF", {}},
        {"an unknown chunk: the registration fails and the copy goes",
         [](UserSampleImport& t) {
             Writer w;
             writeZmpHeader(w, "Keys", 0);
             // The header is valid and claims no zones, so the unknown tag after it is what makes
             // the reading fail.
             writeSized(w, "JUNK", 0);
             const juce::File file = t.sources().getChildFile("BAD.ZMP");
             writeFile(file, w.bytes());
             return file;
         },
         "Failed to import this ZMP file : @", {}},
        {"a ZMP above 64 MiB is not copied",
         [](UserSampleImport& t) {
             const juce::File file = t.sources().getChildFile("BIG.ZMP");
             juce::FileOutputStream out(file);
             const Bytes head = canonicalZmp("Big", {});
             out.write(head.data(), head.size());
             // Seeking past the end and writing one byte gives a file of 67108866 bytes, two above
             // 64 MiB, without writing that much data.
             out.setPosition((int64_t{64} << 20) + 1);
             out.writeByte(0);
             return file;
         },
         "Failed to import this ZMP file : @", {}},
        {"the subfolder's name taken by a file",
         [](UserSampleImport& t) {
             // A plain file sits where the import needs its folder. It belongs to the user, so it
             // must still be there afterwards, and no copied ZMP may lie beside it.
             writeText(t.userSamples().getChildFile("KEYS"), "x");
             return t.zmpFile("KEYS.ZMP", "Keys", {});
         },
         "Failed to make this directory : " + std::string(juce::File("~/Documents/ZORV/VORTAN/UserSamples/KEYS")
                                                              .getFullPathName()
                                                              .toStdString()),
         {"KEYS"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        userSamples().deleteRecursively();
        importer = std::make_unique<UserSampleImporter>(*engine);
        // Runs after the folder was emptied and the importer rebuilt; otherwise the KEYS file made
        // by the last case would be deleted again.
        const juce::File zmp = c.prepare(*this);
        std::string expected = c.error;
        // The full path is known only once the case has made its ZMP, so "@" is filled in here.
        if (const auto at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, zmp.getFullPathName().toStdString());
        EXPECT_EQ(errorOf([&] { importer->importZmp(zmp); }), expected);
        EXPECT_EQ(filesUnder(userSamples()), c.left);
    }
}

// When the user-sample folder cannot exist, both import routes say so and do nothing else.
TEST_F(UserSampleImport, WithoutTheFolderNothingIsImported)
{
    userSamples().deleteRecursively();
    // A plain file at the folder's path keeps the folder from being made. The importer from SetUp
    // saw a usable path, so a new one is built below.
    writeText(userSamples(), "not a folder");
    UserSampleImporter blocked(*engine);
    EXPECT_FALSE(blocked.isFolderAvailable());
    const juce::File zmp = zmpFile("KEYS.ZMP", "Keys", {});
    EXPECT_EQ(errorOf([&] { blocked.importZmp(zmp); }), "User sample dir isn't available");
    int count = 0;
    writeText(sources().getChildFile("ONE.ZSC"), "#ZORV Script Version 1.0\nKEYS.ZMP\n");
    // A script gathers its errors one per line, hence the newline that importZmp's own text lacks.
    // KEYS.ZMP is not in the script's folder, sources/ONE, yet the message is about the
    // user-sample folder, so that check comes first.
    EXPECT_EQ(errorOf([&] { blocked.importZsc(sources().getChildFile("ONE.ZSC"), count); }),
              "User sample dir isn't available\n");
}

// A ZSF name that is a path, a pattern or holds unprintable bytes stops the import before anything
// is copied.
TEST_F(UserSampleImport, HostileZsfNamesAreRefusedAndNothingIsWritten)
{
    // Each pair holds the name as stored and as the message shows it. Bytes such as 0x01 and 0xFF
    // appear as \x01 and \xFF, so the text stays readable.
    const std::pair<std::string, std::string> cases[] = {
        {"../EVIL.ZSF", "../EVIL.ZSF"}, {"SUB/EVIL.ZSF", "SUB/EVIL.ZSF"}, {"SUB\\EVIL.ZSF", "SUB\\EVIL.ZSF"},
        {"*.ZSF", "*.ZSF"},             {"EVIL?.ZSF", "EVIL?.ZSF"},       {"EV\x01IL.ZSF", "EV\\x01IL.ZSF"},
        {"..", ".."},                   {"/etc/passwd", "/etc/passwd"},   {"EV\xFFIL.ZSF", "EV\\xFFIL.ZSF"},
    };
    // The first zone is valid and its file is present, so an importer that copied as it went would
    // leave GOOD.ZSF behind when it met the second zone.
    zsfFile("KEYS/GOOD.ZSF");
    // This is the file "../EVIL.ZSF" would reach from the KEYS folder. It exists, so the refusal
    // comes from the name and not from a missing file.
    zsfFile("EVIL.ZSF");
    for (const auto& [name, shown] : cases)
    {
        SCOPED_TRACE(shown);
        // The same ZMP name serves every case. That works only because no earlier case left a
        // copy.
        const juce::File zmp = zmpFile("KEYS.ZMP", "Keys", {{48, 59, "GOOD.ZSF"}, {60, 127, name}});
        const Names sourcesBefore = filesUnder(sources());
        EXPECT_EQ(errorOf([&] { importer->importZmp(zmp); }), "This ZSF file name is not allowed : " + shown);
        EXPECT_EQ(filesUnder(userSamples()), Names{});
        // The sources are compared too: a refused name must not add or remove a file there.
        EXPECT_EQ(filesUnder(sources()), sourcesBefore);
    }
    // Listing the whole home, not just UserSamples, would show a file written through ".." to a
    // parent folder.
    EXPECT_EQ(filesUnder(root().getChildFile("home")), (Names{"Documents/", "Documents/ZORV/", "Documents/ZORV/VORTAN/",
                                                              "Documents/ZORV/VORTAN/UserSamples/"}));
}

TEST_F(UserSampleImport, HostileZmpNamesStayInsideTheFolder)
{
    // Their subfolder would be UserSamples itself, its parent, or the ZMP's own copy.
    for (const char* name : {"...ZMP", ".ZMP", "..ZMP"})
    {
        SCOPED_TRACE(name);
        // Without the extension these names leave "..", an empty name and ".", none of which can
        // serve as a subfolder of its own.
        const juce::File zmp = zmpFile(name, "Dots", {});
        EXPECT_EQ(errorOf([&] { importer->importZmp(zmp); }),
                  "Failed to import this ZMP file : " + zmp.getFullPathName().toStdString());
        // The listing starts at the home folder because ".." would put files above UserSamples.
        EXPECT_EQ(filesUnder(root().getChildFile("home")),
                  (Names{"Documents/", "Documents/ZORV/", "Documents/ZORV/VORTAN/", "Documents/ZORV/VORTAN/UserSamples/"}));
    }
}

// An import that runs out of space must leave neither a ZMP that a later start would register nor
// a copy that makes a new try fail as already imported.
TEST_F(UserSampleImport, AFailedCopyLeavesNoZmpForTheNextStart)
{
    const juce::File zmp = zmpFile("KEYS.ZMP", "Keys", {{60, 127, "A.ZSF"}});
    zsfFile("KEYS/A.ZSF");
    {
        // A full disk: no copy can be written.
        const LimitedFolder small = LimitedFolder::small(userSamples(), 64 * 1024);
        // Limiting the folder's size needs a mount. Where that is not permitted the test is
        // skipped instead of failing.
        if (!small.available()) GTEST_SKIP() << "mounting is not allowed: " << small.reason();
        small.fill();
        EXPECT_EQ(errorOf([&] { importer->importZmp(zmp); }),
                  "Failed to import this ZMP file : " + zmp.getFullPathName().toStdString());
        EXPECT_EQ(small.names(), juce::StringArray{}) << "no file and no sample folder is left";
    }
    // The small folder's scope has ended. A new library and importer act as the next program start
    // and read whatever the failed import left.
    VortanLibrary next;
    UserSampleImporter restarted(next);
    restarted.loadAll();
    // Only slot 0 with its empty name: loadAll found no ZMP to register.
    EXPECT_EQ(next.getUserMultisampleNames(), Names{""});
    // Nothing blocks the next try.
    EXPECT_EQ(errorOf([&] { importer->importZmp(zmp); }), "no error");
    EXPECT_EQ(registered(), Names{"Keys"});
}

// A ZMP that fails to register after copying must not be remembered, so the user can correct the
// file and import it under the same name.
TEST_F(UserSampleImport, AFailedRegistrationLeavesNothingThatBlocksTheMendedFile)
{
    const juce::File zmp = zmpFile("KEYS.ZMP", "Keys", {{60, 127, "A.ZSF"}});
    zsfFile("KEYS/A.ZSF");
    juce::MemoryBlock whole;
    ASSERT_TRUE(zmp.loadFileAsData(whole));
    // Dropping the last 8 bytes leaves an incomplete chunk, which the reader refuses.
    ASSERT_TRUE(zmp.replaceWithData(whole.getData(), whole.getSize() - 8)); // truncated
    EXPECT_EQ(errorOf([&] { importer->importZmp(zmp); }),
              "Failed to import this ZMP file : " + zmp.getFullPathName().toStdString());
    EXPECT_EQ(filesUnder(userSamples()), Names{});
    ASSERT_TRUE(zmp.replaceWithData(whole.getData(), whole.getSize())); // mended
    // A copy left by the first try would turn this into "already imported".
    EXPECT_EQ(errorOf([&] { importer->importZmp(zmp); }), "no error");
    EXPECT_EQ(registered(), Names{"Keys"});
}

// loadAll picks files by extension in any case, directly in the user-sample folder, and goes on
// past one it cannot read.
TEST_F(UserSampleImport, LoadAllRegistersEveryZmpInAnyCase)
{
    const struct
    {
        const char* file;
        const char* name;
    } files[] = {{"UPPER.ZMP", "Upper"}, {"lower.zmp", "Lower"}, {"Mixed.Zmp", "Mixed"}, {"other.zsc", "Script"},
                 {"half.zmp.tmp", "Half"}, {"sub/NESTED.ZMP", "Nested"}};
    // Every file gets valid ZMP content, so the ones not registered are left out for their
    // extension (.zsc, .tmp) or for lying in a subfolder.
    for (const auto& f : files) writeFile(userSamples().getChildFile(f.file), canonicalZmp(f.name, {}));
    // Just the first tag, without size or contents, so reading fails.
    writeFile(userSamples().getChildFile("broken.zmp"), {'M', 'S', 'P', '1'});
    importer->loadAll();
    // The order follows the file names byte by byte, capitals before small letters: Mixed.Zmp,
    // UPPER.ZMP, broken.zmp, lower.zmp. Lower comes after the broken file, which shows that the
    // failure did not end the loading.
    EXPECT_EQ(registered(), (Names{"Mixed", "Upper", "Lower"}));
}

// ---------------------------------------------------------------------------------------
// ZSC scripts

class ZscImport : public UserSampleImport
{
protected:
    juce::File script(const std::string& text)
    {
        // A script's ZMP files are looked for in the folder named after it, here SET. The fixed
        // name keeps script() and listed() in step, and each call overwrites the script before.
        const juce::File file = sources().getChildFile("SET.ZSC");
        writeText(file, text);
        return file;
    }
    /** A readable ZMP in the script's folder. */
    void listed(const std::string& file, const std::string& name) { zmpFile("SET/" + file, name, {}); }
};

// A failing line does not stop the script: later lines are still imported, the count holds only
// the successes, and one exception at the end carries the failures in script order.
TEST_F(ZscImport, ImportsWhatItCanAndReportsEveryFailureOnItsOwnLine)
{
    struct Case
    {
        const char* what;
        std::string text;
        int count;
        std::string error;
        Names names; // registered
    };
    const std::string header = "#ZORV Script Version 1.0\n";
    // In the first case ONE and TWO are imported, so the count is 2 although the call raises an
    // error for MISSING.ZMP. Lines that are blank or name another kind of file are passed over
    // without a message. The line with a NUL needs its explicit length of 11, as a plain literal
    // would end at the NUL.
    const Case cases[] = {
        {"a missing ZMP among three", header + "ONE.ZMP\nMISSING.ZMP\nTWO.ZMP\n", 2,
         "This ZMP file doesn't exist: MISSING.ZMP\n", {"One", "Two"}},
        {"lower-case lines match, other extensions are skipped", header + "one.zmp\nnotes.txt\nONE.WAV\n\n", 1,
         "no error", {"Lower One"}},
        {"CR LF line ends", "#ZORV Script Version 1.0\r\nTWO.ZMP\r\n", 1, "no error", {"Two"}},
        {"a header and a blank line import nothing", header + "\n", 0, "no error", {}},
        {"lines outside the script's folder",
         header + "../OUTSIDE.ZMP\nSUB/../../OUTSIDE.ZMP\n" + juce::File("~").getFullPathName().toStdString() +
             "/../sources/OUTSIDE.ZMP\nONE.ZMP\n",
         1,
         "This ZMP file is outside the script's folder: ../OUTSIDE.ZMP\n"
         "This ZMP file is outside the script's folder: SUB/../../OUTSIDE.ZMP\n"
         "This ZMP file is outside the script's folder: " +
             juce::File("~").getFullPathName().toStdString() + "/../sources/OUTSIDE.ZMP\n",
         {"One"}},
        // Found by fuzzing: a malformed byte after a NUL reached the message as it stood.
        {"a line with a NUL and a malformed byte", header + std::string("EV\0\xFFIL.ZMP\n", 11) + "ONE.ZMP\n", 1,
         "This ZMP file is outside the script's folder: EV\\x00\\xFFIL.ZMP\n", {"One"}},
        {"a second import of the same line", header + "ONE.ZMP\nONE.ZMP\n", 1,
         "This ZMP file was already imported: ONE.ZMP\n", {"One"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        userSamples().deleteRecursively();
        // The library is replaced as well, because the registered names are compared and would
        // otherwise add up over the cases.
        engine = std::make_unique<VortanLibrary>();
        importer = std::make_unique<UserSampleImporter>(*engine);
        listed("ONE.ZMP", "One");
        // Differs from ONE.ZMP only in case, so the registered name tells which of the two files a
        // line reached.
        listed("one.zmp", "Lower One");
        listed("TWO.ZMP", "Two");
        // This is the file that the "../OUTSIDE.ZMP" lines lead to. It is readable, so refusing
        // them depends on the place alone.
        zmpFile("OUTSIDE.ZMP", "Outside", {});
        // A start value no import can give, so a count of 0 is known to have been written.
        int count = -1;
        EXPECT_EQ(errorOf([&] { importer->importZsc(script(c.text), count); }), c.error);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(registered(), c.names);
        for (const std::string& f : filesUnder(userSamples())) EXPECT_EQ(f.find("OUTSIDE"), std::string::npos) << f;
    }
}

// The first line must be exactly the header and something must follow its line end. The header
// with one newline is refused here, while the header and a blank line pass in the test above.
TEST_F(ZscImport, InvalidScriptsImportNothing)
{
    const std::string cases[] = {
        "#ZORV Script Version 1.0\n",
        "#ZORV Script Version 1.0",
        "#ZORV Script Version 1.0 \nONE.ZMP\n",
        "#zorv script version 1.0\nONE.ZMP\n",
        "ONE.ZMP\n#ZORV Script Version 1.0\n",
        "",
    };
    listed("ONE.ZMP", "One");
    for (const std::string& text : cases)
    {
        SCOPED_TRACE(text);
        // An invalid script must leave the caller's count alone, so -7 has to survive the call.
        int count = -7;
        EXPECT_EQ(errorOf([&] { importer->importZsc(script(text), count); }), "Invalid ZSC file.");
        EXPECT_EQ(count, -7);
        EXPECT_EQ(filesUnder(userSamples()), Names{});
    }
    int count = -7;
    // A script that does not exist gives the same text as one that is malformed.
    EXPECT_EQ(errorOf([&] { importer->importZsc(sources().getChildFile("NONE.ZSC"), count); }), "Invalid ZSC file.");
}

// Listing is more lenient than importing: it needs no header and leaves out lines it cannot use
// without an error.
TEST_F(ZscImport, ListsTheNamesOfTheZmpFilesThatRead)
{
    listed("ONE.ZMP", "  Spaced One  ");
    // The name ends at the NUL, so "junk" must not appear in the list. The length of 8 keeps the
    // characters after the NUL in the literal.
    listed("TWO.ZMP", std::string("Two\0junk", 8));
    writeFile(sources().getChildFile("SET/BAD.ZMP"), {'J', 'U', 'N', 'K'});
    zmpFile("OUTSIDE.ZMP", "Outside", {});
    // The result follows the order of the lines, TWO before ONE, not the order of the files.
    // ONE.zmp has no file in that exact case, so Spaced One is listed once.
    const juce::File file = script("not even a header\nTWO.ZMP\nBAD.ZMP\nMISSING.ZMP\n../OUTSIDE.ZMP\nONE.zmp\nONE.ZMP\n");
    EXPECT_EQ(importer->listZscSampleNames(file), juce::StringArray({"Two", "Spaced One"}));
    EXPECT_EQ(filesUnder(userSamples()), Names{}) << "listing copies nothing";
}

} // namespace
} // namespace zorv::vortan
