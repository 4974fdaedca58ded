// Preset files: the error texts, the header read, the written form, atomic writes and hostile
// files.

#include "PresetTestSupport.h"
#include "support/LimitedFolder.h"

#include <sys/stat.h>

namespace zorv::vortan
{
namespace
{

using namespace test;

// Drives one shared program manager against real files and compares exact error texts, header
// members and raw bytes. Most tests work in a fresh fixture folder; the slot path test works in
// the manager's user folder and clears the place it blocks. Failures are read through errorOf,
// which gives the exception's text, or an empty string when nothing was raised, so an empty
// expected text means success. The manager outlives each test, so a local listener must be removed
// before its test ends, and init information set here stays in the manager.
TEST(PresetFiles, ReadErrorsNameTheFullPath)
{
    ProgramManager& manager = programManager();
    const juce::File folder = freshFolder("errors");
    const juce::File missing = folder.getChildFile("missing.patch");
    const juce::File pipe = folder.getChildFile("pipe.patch");
    // A named pipe exists on disc but is no regular file. An ordinary open for reading would block
    // until a writer came, so the manager has to refuse it without such an open, or this test
    // hangs.
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const juce::File broken = writeFixture(folder.getChildFile("broken.patch"), "{\"a\": 1 x}");
    const juce::File plain = writeFixture(folder.getChildFile("plain.patch"), "hello");
    // Valid JSON without a settings member: the full read accepts it, while the header read, which
    // needs the settings to know where the header ends, refuses it.
    const juce::File headless = writeFixture(folder.getChildFile("headless.patch"), "{\"version\": 1280}");
    const juce::File empty = writeFixture(folder.getChildFile("empty.patch"), "");
    auto path = [](const juce::File& f) { return f.getFullPathName().toStdString(); };

    struct Case
    {
        // A reference, so the files declared above must outlive the table.
        const juce::File& file;
        std::string full;   // readPatchFile
        std::string header; // readPatchHeader
    };
    // The header read gives no parser detail: for the last four files its text stops after "is
    // invalid: ", even where the full read names line and column.
    const Case cases[] = {
        {missing, "File " + path(missing) + " does not exist on disc.", "File " + path(missing) + " does not exist on disc."},
        {pipe, "Could not read file " + path(pipe) + ".", "Could not read file " + path(pipe) + "."},
        {broken, "Patch file " + path(broken) + " is invalid: 1:9: error: Expected ',' or '}'",
         "Patch file " + path(broken) + " is invalid: "},
        {plain, "Patch file " + path(plain) + " is invalid: 1:1: error: Expected '{' or '['",
         "Patch file " + path(plain) + " is invalid: "},
        {headless, "", "Patch file " + path(headless) + " is invalid: "},
        {empty, "", "Patch file " + path(empty) + " is invalid: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file.getFileName());
        EXPECT_EQ(errorOf([&] { manager.readPatchFile(c.file); }), c.full);
        EXPECT_EQ(errorOf([&] { manager.readPatchHeader(c.file); }), c.header);
    }
    // errorOf drops the return value, so the void result of the empty file needs a check of its
    // own.
    EXPECT_TRUE(manager.readPatchFile(empty).isVoid()) << "an empty file reads as nothing";
}

TEST(PresetFiles, HeaderIsTheTextBeforeTheSettings)
{
    ProgramManager& manager = programManager();
    const juce::File folder = freshFolder("header");
    // Written by hand: line breaks, tabs, the member before the settings ends with a comma.
    const juce::File file = writeFixture(
        folder.getChildFile("hand.patch"),
        "{\n\t\"version\": 1280,\n\t\"general_program_information\": {\"name\": \"Hand\", \"category\": \"Bass\", "
        "\"author\": \"Me\"},\n\t\"product_specific_state\": {\"a\": 1},\n\t\"dsp_settings\": [{\"key\": "
        "\"x\", \"value\": 1}]\n}");
    const juce::var header = manager.readPatchHeader(file);
    EXPECT_EQ(header["general_program_information"]["name"].toString(), "Hand");
    EXPECT_TRUE(header.hasProperty("product_specific_state"));
    // The settings are valid JSON in this file, so their absence shows that the header read stops
    // before them rather than failing on them.
    EXPECT_FALSE(header.hasProperty("dsp_settings"));

    const Program info = manager.readProgramInfo(file);
    // The header stores "Hand" while the file is hand.patch, so the lower-case result proves which
    // of the two is used.
    EXPECT_EQ(info.name, "hand") << "the file's name without its extension";
    // The fixture names no bank, so "User" is supplied by readProgramInfo itself.
    EXPECT_EQ(info.bank, "User");
    EXPECT_EQ(info.category, "Bass");
    EXPECT_EQ(info.author, "Me");
    EXPECT_EQ(manager.makeTooltip(info),
              "Name: hand\nBank: User\nCategory: Bass\nAuthor: Me\nFile: " + file.getFullPathName());
    // An entry without a file keeps the last label and shows nothing after it.
    Program builtIn;
    builtIn.name = "A";
    EXPECT_TRUE(manager.makeTooltip(builtIn).endsWith("\nFile: "));
}

TEST(PresetFiles, AWrittenPatchIsOneLineOfPlainUtf8InTheStatedOrder)
{
    ProgramManager& manager = programManager();
    const juce::File folder = freshFolder("written");
    // The name contains the quoted settings key. A header read that searched the text for that key
    // without regard to strings would cut the document inside the name.
    const juce::String name = "Cut \"dsp_settings\" here";
    // JSON::toString adds the quotes and escapes the inner ones, so the name survives being pasted
    // into the document text.
    manager.setInitProgramInfo(juce::JSON::parse("{\"mode\": \"Program\", \"name\": " +
                                                 juce::JSON::toString(name) + ", \"category\": \"Bass\"}"));
    // Makes the held Init entry current, which is where the written file gets the name checked at
    // the end.
    manager.selectInitProgram("Program");
    RecordingListener listener;
    manager.addListener(&listener);
    const juce::File file = folder.getChildFile("one.patch");
    manager.writeProgramFile(file, "prog_", true);
    manager.removeListener(&listener);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"aboutToBeSaved", "saved"}));

    // The bytes are read raw, since decoding to text could hide a byte-order mark or a zero byte.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    const auto* data = static_cast<const uint8_t*>(bytes.getData());
    ASSERT_GT(bytes.getSize(), 3u);
    EXPECT_FALSE(data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) << "no byte-order mark";
    for (size_t i = 0; i < bytes.getSize(); ++i)
        ASSERT_TRUE(data[i] != 0 && data[i] != '\n' && data[i] != '\r') << "at byte " << i;
    EXPECT_EQ(data[bytes.getSize() - 1], '}');

    const juce::var document = manager.readPatchFile(file);
    const juce::StringArray order{"version",     "general_program_information", "product_specific_state",
                                  "dsp_settings", "global_settings",            "data_type"};
    // Positions in the order list must rise strictly. An unlisted name gives -1, which is not
    // above the starting -1 and fails as well; a listed member that is missing from the file is
    // accepted. For example 0, 1, 3 passes, but 3 followed by 2 fails.
    int last = -1;
    for (const auto& property : document.getDynamicObject()->getProperties())
    {
        const int at = order.indexOf(property.name.toString());
        ASSERT_GT(at, last) << property.name.toString();
        last = at;
    }
    EXPECT_EQ(manager.readPatchHeader(file)["general_program_information"]["name"].toString(), name);
    EXPECT_FALSE(manager.readPatchHeader(file).hasProperty("dsp_settings"));
}

TEST(PresetFiles, WriteErrorsLeaveThePreviousFileWhole)
{
    ProgramManager& manager = programManager();
    const juce::File folder = freshFolder("write");
    auto path = [](const juce::File& f) { return f.getFullPathName().toStdString(); };

    // A parent that is a plain file: the file cannot be created.
    const juce::File blocker = writeFixture(folder.getChildFile("blocker"), "x");
    // A path below a plain file cannot be created whatever the permissions are, so this case needs
    // no mount.
    const juce::File uncreatable = blocker.getChildFile("a.patch");
    EXPECT_EQ(errorOf([&] { manager.writeTextFile(uncreatable, "{}"); }),
              "Could not create file " + path(uncreatable) + ".");

    EXPECT_TRUE(manager.writeTextFile(folder.getChildFile("ok.json"), "{\"a\": 1}"));
    EXPECT_EQ(folder.getChildFile("ok.json").loadFileAsString(), "{\"a\": 1}");

    // A folder nothing can be written to: the old content stays, a new file is not made.
    const juce::File locked = folder.getChildFile("locked");
    const juce::File existing = writeFixture(locked.getChildFile("old.patch"), "{\"old\": 1}");
    const juce::File fresh = locked.getChildFile("new.patch");
    // The fixture must be written before this line, as the folder takes no writes afterwards.
    const LimitedFolder readOnly = LimitedFolder::readOnly(locked);
    // Skipping leaves the test here; the checks above have already run and still count.
    if (!readOnly.available()) GTEST_SKIP() << "mounting is not allowed, the read-only cases not run: " << readOnly.reason();
    RecordingListener listener;
    manager.addListener(&listener);
    EXPECT_EQ(errorOf([&] { manager.writeProgramFile(existing, "prog_", true); }),
              "Could not overwrite file " + path(existing) + ".");
    manager.removeListener(&listener);
    EXPECT_EQ(existing.loadFileAsString(), "{\"old\": 1}");
    // The first notice goes out before the write is tried, so listeners can hear it without a
    // following "saved".
    EXPECT_EQ(listener.heard, std::vector<std::string>{"aboutToBeSaved"}) << "no programSaved after a failure";
    // The text depends on the target: a file that exists cannot be overwritten, one that does not
    // exist cannot be created.
    EXPECT_EQ(errorOf([&] { manager.writeTextFile(fresh, "{}"); }), "Could not create file " + path(fresh) + ".");
    EXPECT_FALSE(fresh.exists());
    // The old file is alone in the folder, so the failed writes left no temporary file behind.
    EXPECT_EQ(readOnly.names(), juce::StringArray{"old.patch"});
}

TEST(PresetFiles, OnlyUserSlotsArePaths)
{
    ProgramManager& manager = programManager();
    const juce::File user = manager.getUserFolder();
    // The slot number is padded to three digits, so 5 becomes 005.patch and 127 stays as it is.
    EXPECT_EQ(manager.makeProgramPath("Program", "USER-D", 127), user.getChildFile("Program/USER-D/127.patch"));
    EXPECT_TRUE(user.getChildFile("Program/USER-D").isDirectory()) << "the bank folder is made";
    EXPECT_EQ(manager.makeProgramPath("Combi", "USER-B", 5), user.getChildFile("Combi/USER-B/005.patch"));

    struct Case
    {
        const char* mode;
        const char* bank;
        // Wide enough to pass 1 << 40 unchanged. Cut to 32 bits it would be 0, a valid slot, and
        // the refusal would go untested.
        int64_t number;
        const char* text;
    };
    // Each row breaks one rule: a bank that is not a user bank, a number just outside 0..127, a
    // bank with a path step in it, an unknown mode, or a number far too large.
    const Case refused[] = {
        {"Program", "INT-A", 0, "Not a user preset slot: Program INT-A 0."},
        {"Program", "USER-A", 128, "Not a user preset slot: Program USER-A 128."},
        {"Program", "USER-A", -1, "Not a user preset slot: Program USER-A -1."},
        {"Program", "../USER-A", 1, "Not a user preset slot: Program ../USER-A 1."},
        {"Drum Kit", "USER-A", 1, "Not a user preset slot: Drum Kit USER-A 1."},
        {"Program", "INIT", 1, "Not a user preset slot: Program INIT 1."},
        {"Combi", "USER-A", int64_t{1} << 40, "Not a user preset slot: Combi USER-A 1099511627776."},
    };
    for (const Case& c : refused)
        EXPECT_EQ(errorOf([&] { manager.makeProgramPath(c.mode, c.bank, c.number); }), c.text);

    // A bank folder whose place is taken by a file cannot be made.
    const juce::File taken = user.getChildFile("Combi/USER-D");
    // The bank folder may exist already, and the plain file can take its place only once it is
    // gone.
    taken.deleteRecursively();
    writeFixture(taken, "x");
    EXPECT_EQ(errorOf([&] { manager.makeProgramPath("Combi", "USER-D", 0); }),
              "Could not create category folder in user bank: " + taken.getFullPathName().toStdString() + ".");
    // Without this the shared user folder could not hold the bank USER-D for combinations in later
    // tests.
    taken.deleteFile();
}

TEST(PresetFiles, HostileFilesGiveTheGuardsErrors)
{
    ProgramManager& manager = programManager();
    const juce::File folder = freshFolder("hostile");
    // A parser that recurses once for each bracket would go 100000 levels deep and could exhaust
    // the stack, so the depth must be limited first.
    const juce::File deep = writeFixture(folder.getChildFile("deep.patch"), juce::String::repeatedString("[", 100000));
    const juce::File large = folder.getChildFile("large.patch");
    {
        // 17 * 1024 * 1024 is 17825792 characters in one valid string, so size is the one reason
        // to refuse this file.
        juce::String text = "{\"a\": \"" + juce::String::repeatedString("x", 17 * 1024 * 1024) + "\"}";
        writeFixture(large, text);
    }
    const juce::File number = writeFixture(folder.getChildFile("number.patch"),
                                           patchText("\"name\": \"N\", \"categoryIndex\": " +
                                                     juce::String::repeatedString("9", 40)));
    // Found by fuzzing: bytes that are no UTF-8, which the framework's decoder reads as digits.
    const juce::File stray = folder.getChildFile("stray.patch");
    {
        const std::string bytes = "{\"version\": 1280, \"general_program_information\": {\"categoryIndex\": " +
                                  std::string(20, '\xB7') + "}, \"dsp_settings\": []}";
        // Written as raw bytes, because writeFixture takes a juce::String and would encode the
        // text. 0xB7 is a continuation byte with no lead byte before it, which UTF-8 does not
        // allow.
        ASSERT_TRUE(stray.replaceWithData(bytes.data(), bytes.size()));
    }
    for (const auto& [hostile, reason] :
         {std::pair{deep, "nested too deeply"}, std::pair{large, "too large"},
          std::pair{number, "a number is too long"}, std::pair{stray, "not UTF-8 text"}})
    {
        // A name of its own: clang 14 lets no lambda capture a structured binding.
        const juce::File& file = hostile;
        const std::string expected =
            "Patch file " + file.getFullPathName().toStdString() + " is invalid: " + reason;
        EXPECT_EQ(errorOf([&] { manager.readPatchFile(file); }), expected);
        // Both reads must give the same text, so the header read has to apply the limits too and
        // not just look for the settings.
        EXPECT_EQ(errorOf([&] { manager.readPatchHeader(file); }), expected);
    }
    const juce::Array<juce::File> before = folder.findChildFiles(juce::File::findFilesAndDirectories, true);
    // The four are the fixtures written above.
    EXPECT_EQ(before.size(), 4) << "reading writes nothing";
}

} // namespace
} // namespace zorv::vortan
