// The PCG import: the rows a bank file lists and the user presets written from them.

#include "PcgImportFixtures.h"

#include "engine/core/VortanLibrary.h"
#include "engine/params/BuiltinBanks.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "presets/PcgImportSource.h"
// The signal helpers are written to the engine's warning set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-conversion"
#include "support/Signal.h"
#pragma GCC diagnostic pop

#include <cstring>
#include <filesystem>

namespace zorv::vortan
{
namespace
{

using namespace test;

// Checks PcgImportSource from both ends: the rows it lists from a bank file and the preset files
// it writes from such rows. The fixture saves the built image to a fresh folder and loads it; a
// test then makes rows, hands them to writeUserProgram and looks at the result as file text, as
// parsed JSON or as an entry of the program manager. That manager and the user folder outlive a
// test, so written paths are noted and removed at the end. The last test also plays an imported
// preset against its source on a processor of its own.
juce::MemoryBlock factoryImage()
{
    return PcgFixture::whole().image();
}

size_t rowCount(const PcgImportRows& rows)
{
    size_t n = 0;
    for (const auto& bank : rows) n += bank.size();
    return n;
}

class PcgImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = freshFolder("pcg");
        pcg = writeBytes(folder.getChildFile("FACTORY.PCG"), factoryImage());
        source = std::make_unique<PcgImportSource>(nullptr, 0, &programManager());
        ASSERT_TRUE(source->loadFile(pcg));
    }

    // Files go first and the rescan last, so the manager drops its entries for them before the
    // next test. The restart test has already let go of the source, and resetting it again does
    // nothing.
    void TearDown() override
    {
        source.reset();
        // Some noted paths were never written, such as the unselected row's, and some occur twice;
        // deleting a file that is not there does no harm in JUCE.
        for (const juce::File& file : written) file.deleteFile();
        rescanUserFolder();
    }

    // Asks the source for the row's path and notes it for TearDown, so it needs a live source, and
    // changing the destination afterwards would leave the new file behind. Source bank and
    // selection keep their defaults unless a test sets them.
    PcgImportRow row(bool program, size_t sourceNumber, size_t bank, size_t number)
    {
        PcgImportRow r;
        r.isProgram = program;
        r.sourceNumber = sourceNumber;
        r.destinationBank = bank;
        r.destinationNumber = number;
        r.name = "Piano           ";
        written.push_back(source->destinationFile(r));
        return r;
    }

    juce::var writtenDocument(const PcgImportRow& r)
    {
        return juce::JSON::parse(source->destinationFile(r).loadFileAsString());
    }

    juce::File folder, pcg;
    std::unique_ptr<PcgImportSource> source;
    std::vector<juce::File> written;
};

TEST_F(PcgImport, ListsTheProgramsAndCombinationsThatAFileHolds)
{
    const juce::MemoryBlock image = factoryImage();
    juce::MemoryBlock cut(image.getData(), image.getSize() - 100);
    const juce::File large = folder.getChildFile("LARGE.PCG");
    writeBytes(large, image);
    // Growing a good image to one byte over the limit keeps its start valid, so the size alone is
    // left as the reason to refuse it, and no buffer of that size is needed.
    std::filesystem::resize_file(large.getFullPathName().toStdString(), PcgImportSource::kMaxFileBytes + 1);

    struct Case
    {
        const char* what;
        juce::File file;
        bool lists;
    };
    const Case cases[] = {
        {"our factory image", pcg, true},
        {"a text file", writeFixture(folder.getChildFile("TEXT.PCG"), "not a bank file"), false},
        {"an image that breaks off", writeBytes(folder.getChildFile("CUT.PCG"), cut), false},
        {"a file above 64 MiB", large, false},
        {"a missing file", folder.getChildFile("NONE.PCG"), false},
    };
    VortanLibrary& factory = sharedProcessor().getEngine();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PcgImportSource other(nullptr, 0, &programManager());
        EXPECT_EQ(other.loadFile(c.file), c.lists);
        PcgImportRows programs, combinations;
        other.listPrograms(programs, combinations);
        if (!c.lists)
        {
            EXPECT_EQ(rowCount(programs) + rowCount(combinations), 0u);
            continue;
        }
        EXPECT_EQ(programs[0].size(), 128u);
        EXPECT_EQ(combinations[0].size(), 128u);
        for (size_t bank = 0; bank < 5; ++bank)
            for (const PcgImportRow& r : programs[bank])
            {
                ASSERT_TRUE(r.isProgram && r.selected && r.sourceBank == bank);
                ASSERT_EQ(r.name.toStdString(), factory.getProgramName(int(bank), int(r.sourceNumber)));
                ASSERT_EQ(r.name.length(), 16);
                // Program categories are compared for banks 0 to 3 only; a row of bank 4 is
                // checked by its name and flags. Combinations below are compared in all five
                // banks.
                if (bank < 4)
                {
                    ASSERT_EQ(r.category,
                              programManager().findEntry("Program", ProgramBankList[int(bank)], int64_t(r.sourceNumber))
                                  ->categoryIndex);
                }
            }
        for (size_t bank = 0; bank < 5; ++bank)
            for (const PcgImportRow& r : combinations[bank])
            {
                ASSERT_TRUE(!r.isProgram && r.sourceBank == bank);
                ASSERT_EQ(r.name.toStdString(), factory.getCombinationName(int(bank), int(r.sourceNumber)));
                ASSERT_EQ(r.category,
                          programManager().findEntry("Combi", CombiBankList[int(bank)], int64_t(r.sourceNumber))
                              ->categoryIndex);
            }
    }
}

// Each byte outside the printable range turns into one question mark, so the length stays: nine
// bytes go in, with 01, 7F and E9 among them, and nine characters come out. Trailing spaces are
// kept.
TEST_F(PcgImport, NameBytesOutsidePrintableAsciiBecomePrintable)
{
    EXPECT_EQ(printableName(std::string("Pi\x01no\x7f\xe9  ")), "Pi?no??  ");
}

TEST_F(PcgImport, WritesTheDocumentInItsLayoutWithTheProcessorsKeys)
{
    const PcgImportRow r = row(true, 5, 1, 7);
    source->writeUserProgram(r);
    const juce::File file = source->destinationFile(r);
    EXPECT_EQ(file, programManager().getUserFolder().getChildFile("Program/USER-B/007.patch"));
    const juce::String text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("{\r\n\t\"version\": 1280,\r\n\t\"general_program_information\": {"));
    // The settings list closes with a comma after its last entry; the size check below shows that
    // parsing adds no extra element for it.
    EXPECT_TRUE(text.endsWith("}, ]\r\n}\r\n"));
    EXPECT_EQ(text.replace("\r\n", "").indexOfAnyOf("\r\n"), -1) << "every line ends with CR LF";
    EXPECT_LT(text.indexOf("\"data_type\": \"program\""), text.indexOf("\"dsp_settings\""));

    const juce::var document = juce::JSON::parse(text);
    const juce::var info = document["general_program_information"];
    EXPECT_EQ(info["name"].toString(), "Piano           ");
    EXPECT_EQ(info["category"].toString(), preset_names::storedCategoryName("Program", "USER-B", r.category));
    EXPECT_EQ(info["bank"].toString(), "USER-B");
    EXPECT_EQ(int(info["number"]), 7);
    EXPECT_EQ(info["characters"].getDynamicObject()->getProperties().size(), 7);
    const juce::Array<juce::var>& settings = *document["dsp_settings"].getArray();
    ASSERT_EQ(settings.size(), kProgramParamCount);
    // Position and index agree, so an entry can be fetched by its engine index, as the loop below
    // and the multisample test do.
    for (int i = 0; i < settings.size(); ++i) ASSERT_EQ(int(settings[i]["index"]), i);

    VortanLibrary& factory = sharedProcessor().getEngine();
    int checked = 0;
    for (DSPParameterVortan* parameter : programManager().getParameterList(false))
    {
        if (!parameter->isEngineBound()) continue;
        const juce::var entry = settings[parameter->getEngineIndex()];
        ASSERT_EQ(entry["key"].toString(), parameter->getParameterID()) << parameter->getEngineIndex();
        ++checked;
    }
    EXPECT_GT(checked, 1000);
    (void) factory;

    // No rescan has run, so the entry must come from writeUserProgram itself.
    const Program* entry = programManager().findEntry("Program", "USER-B", 7);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, r.name);
    EXPECT_EQ(entry->file, file);
    EXPECT_FALSE(entry->builtIn);
}

TEST_F(PcgImport, ChoosesWhatIsWrittenAndWhere)
{
    PcgImportRow first = row(true, 1, 2, 9), second = row(true, 2, 2, 9);
    second.name = "Second          ";
    PcgImportRow unselected = row(true, 3, 2, 10);
    unselected.selected = false;
    source->writeUserProgram(first);
    source->writeUserProgram(second);
    source->writeUserProgram(unselected);
    EXPECT_EQ(writtenDocument(second)["general_program_information"]["name"].toString(), second.name);
    EXPECT_EQ(programManager().findEntry("Program", "USER-C", 9)->name, second.name) << "the last write wins";
    EXPECT_FALSE(source->destinationFile(unselected).exists());

    struct Case
    {
        const char* what;
        size_t bank, number;
    };
    // Banks run from 0 to 3 and numbers from 0 to 127, so 4 and 128 are the first values outside.
    // The largest size_t would turn into -1 in a signed conversion and slip past a check of the
    // upper limit alone.
    for (const Case& c : {Case{"bank 4", 4, 0}, Case{"number 128", 0, 128}, Case{"a huge bank", size_t(-1), 0}})
    {
        SCOPED_TRACE(c.what);
        // Built by hand, because row() would ask for the path of a slot that does not exist.
        PcgImportRow outside;
        outside.destinationBank = c.bank;
        outside.destinationNumber = c.number;
        EXPECT_NE(errorOf([&] { source->writeUserProgram(outside); }).find("Not a user preset slot"),
                  std::string::npos);
    }

    // A file where the bank folder belongs: the write fails and says so.
    const PcgImportRow blocked = row(false, 0, 3, 0);
    const juce::File bankFolder = source->destinationFile(blocked).getParentDirectory();
    // The folder has to go before a plain file can take its name; with that file there, no preset
    // can be created beneath it.
    bankFolder.deleteRecursively();
    writeFixture(bankFolder, "in the way");
    EXPECT_EQ(errorOf([&] { source->writeUserProgram(blocked); }),
              ("Could not overwrite file " + source->destinationFile(blocked).getFullPathName() + ".").toStdString());
    // Left in place, this file would block the combination test, which writes to USER-D as well;
    // TearDown removes only the preset paths.
    bankFolder.deleteFile();
}

TEST_F(PcgImport, UserMultisamplesTravelByName)
{
    // Program 0 of the file plays user multisample 3 as oscillator 1's high sample.
    VortanLibrary& engine = source->getEngine();
    // Mode 1 is set for programs, mode 0 for combinations. The program is selected, changed in the
    // edit buffer and then copied over its stored record, so that the change becomes part of the
    // bank the import takes it from.
    engine.setMode(1);
    engine.selectProgram(0, 0);
    engine.writeProgramParameter(138, 1);
    engine.writeProgramParameter(137, 3);
    std::memcpy(engine.memory().sets[0].programs[0][0], engine.memory().edit.program, kProgramRecordSize);

    struct Case
    {
        const char* what;
        std::vector<juce::String> names;
        const char* expected;
    };
    // Sample number 3 counts from 0 and so picks the fourth name, Four. An empty list or one with
    // a single entry has no such position, and the name is written empty without an error.
    const Case cases[] = {{"with the ZSC's names", {"One", "Two", "Three", "Four"}, "Four"},
                          {"without a ZSC", {}, ""},
                          {"a list too short", {"One"}, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        source->setUserSampleNames(c.names);
        const PcgImportRow r = row(true, 0, 0, 20);
        source->writeUserProgram(r);
        const juce::var document = writtenDocument(r);
        EXPECT_EQ(document["general_program_information"]["user_sample_name_osc1_high"].toString(), c.expected);
        // The number 3 is written as 0 and the name carries the choice; setting 138 keeps its 1,
        // even when no name was found.
        EXPECT_EQ(int(document["dsp_settings"][137]["value"]), 0);
        EXPECT_EQ(int(document["dsp_settings"][138]["value"]), 1);
        EXPECT_EQ(programManager().findEntry("Program", "USER-A", 20)->sampleNames[0], c.expected);
    }
}

TEST_F(PcgImport, CombinationsCarryTheirTimbres)
{
    // Combination 0 of the file takes timbre 0's program from bank 4, timbre 1's user multisample
    // 1 as oscillator 2's low sample.
    VortanLibrary& engine = source->getEngine();
    engine.setMode(0);
    engine.selectCombination(0, 0);
    // Each timbre takes 47 values, with the program number at 126 + 47t and the bank at 127 + 47t:
    // timbre 0 has its bank at 127, timbre 1 at 174, timbre 7 at 456.
    engine.writeCombinationParameter(127, 4);
    std::memcpy(engine.memory().sets[0].combinations[0][0], engine.memory().edit.combination,
                kCombinationRecordSize);
    // Selecting again reloads the edit buffer from the changed record, which proves the copy and
    // leaves the engine on the combination the checks below compare with.
    ASSERT_TRUE(engine.selectCombination(0, 0));
    ASSERT_EQ(engine.getCombinationParameter(127), 4);

    source->setUserSampleNames({"One", "Two"});
    const PcgImportRow r = row(false, 0, 3, 127);
    source->writeUserProgram(r);
    const juce::var document = writtenDocument(r);
    EXPECT_EQ(document["data_type"].toString(), "combi");
    EXPECT_EQ(document["dsp_settings"].getArray()->size(), kCombinationParamCount);
    const juce::Array<juce::var>& timbres = *document["general_program_information"]["timbres"].getArray();
    ASSERT_EQ(timbres.size(), 8);
    // Bank 4 has no INT letter, so the name is empty. The loop expects the same from any bank past
    // 3, while 0 to 3 give INT-A to INT-D.
    EXPECT_EQ(timbres[0]["bank_name"].toString(), "");
    for (int t = 1; t < 8; ++t)
    {
        const int bank = engine.getCombinationParameter(uint64_t(127 + 47 * t));
        EXPECT_EQ(timbres[t]["bank_name"].toString(), bank < 4 ? "INT-" + juce::String::charToString(juce::juce_wchar('A' + bank)) : "") << t;
        EXPECT_EQ(int(timbres[t]["program_number"]), engine.getCombinationParameter(uint64_t(126 + 47 * t)));
        EXPECT_EQ(timbres[t]["timbre_name"].toString().toStdString(), engine.getTimbreProgramName(t, 0));
    }
    EXPECT_FALSE(document["general_program_information"].hasProperty("user_sample_name_osc1_high"));
    EXPECT_EQ(programManager().findEntry("Combi", "USER-D", 127)->name, r.name);
}

TEST_F(PcgImport, ImportedPresetsLoadAfterARestartAndMatchTheirSources)
{
    const PcgImportRow r = row(true, 3, 0, 30);
    source->writeUserProgram(r);
    PcgImportRow combination = row(false, 2, 0, 31);
    combination.sourceBank = 1;
    source->writeUserProgram(combination);
    // The rescan builds the entries from the files, so the checks after it no longer rest on what
    // writeUserProgram registered.
    rescanUserFolder();
    const Program* combinationEntry = programManager().findEntry("Combi", "USER-A", 31);
    ASSERT_NE(combinationEntry, nullptr);
    EXPECT_EQ(combinationEntry->file, source->destinationFile(combination));
    EXPECT_EQ(combinationEntry->categoryIndex, combination.category);
    const Program* entry = programManager().findEntry("Program", "USER-A", 30);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, r.name);
    EXPECT_EQ(entry->file, source->destinationFile(r));
    EXPECT_NO_THROW(programManager().readPatchFile(entry->file));

    // A fresh processor plays the imported preset as the engine plays the record it came from.
    // Instances share one wave-data block: the shared processor's empty one goes first.
    source.reset();
    releaseSharedProcessor();
    ASSERT_TRUE(installWaveData());
    {
        // The enclosing block ends the processor's life before the wave data is removed.
        auto processor = std::make_unique<VortanPluginAudioProcessor>();
        processor->setMidiChannelMask(1);
        processor->setRateAndBufferSizeDetails(48000.0, 512);
        processor->prepareToPlay(48000.0, 512);
        ProgramManager& manager = *processor->getProgramManager();
        // An ASSERT in a lambda leaves only the lambda, so a missing entry is reported here and
        // the load skipped, while the test goes on.
        auto load = [&](const juce::String& mode, const juce::String& bank, int number) {
            manager.selectProgram(mode, bank, number);
            ASSERT_NE(manager.findEntry(mode, bank, number), nullptr);
            manager.loadProgram(manager.findEntry(mode, bank, number));
        };
        auto play = [&](const juce::String& bank, int number) {
            load("Program", bank, number);
            // As a host's stop and start: no tail of the note before reaches this one.
            processor->releaseResources();
            processor->prepareToPlay(48000.0, 512);
            juce::AudioBuffer<float> buffer(2, 512);
            std::array<std::vector<float>, 2> channels;
            // Forty blocks of 512 make 20480 samples, about 0.43 s. The note starts with block 2,
            // at sample 1024, and ends with block 30, at sample 15360, which leaves ten blocks for
            // its release.
            for (int b = 0; b < 40; ++b)
            {
                juce::MidiBuffer midi;
                if (b == 2) midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
                if (b == 30) midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
                processor->processBlock(buffer, midi);
                for (int c = 0; c < 2; ++c)
                    channels[size_t(c)].insert(channels[size_t(c)].end(), buffer.getReadPointer(c),
                                               buffer.getReadPointer(c) + 512);
            }
            return channels;
        };
        // The combination's values as the engine holds them, against the imported file's.
        VortanLibrary& engine = processor->getEngine();
        load("Combi", "INT-B", 2);
        std::vector<int> sourceValues;
        for (uint64_t i = 0; i < uint64_t(kCombinationParamCount); ++i)
            sourceValues.push_back(engine.getCombinationParameter(i));
        // What a preset file carries: the values of the stored host parameters, the timbres'
        // drum kits included.
        std::vector<uint64_t> carried;
        for (DSPParameterVortan* parameter : manager.getParameterList(true))
            if (parameter != nullptr && parameter->isEngineBound())
                carried.push_back(uint64_t(parameter->getEngineIndex()));
        // Too short a list would let the comparison pass without comparing much.
        ASSERT_GT(carried.size(), 10000u);
        auto differing = [&] {
            int n = 0;
            for (const uint64_t i : carried) n += engine.getCombinationParameter(i) != sourceValues[size_t(i)] ? 1 : 0;
            return n;
        };
        // A loaded preset reaches the engine over the next few chunks.
        auto settle = [&] {
            juce::AudioBuffer<float> buffer(2, 512);
            for (int b = 0; b < 8; ++b)
            {
                juce::MidiBuffer none;
                processor->processBlock(buffer, none);
            }
        };
        // Moves the engine away from the source values; otherwise a USER-A load that did nothing
        // would still show no difference.
        load("Combi", "INT-A", 0);
        settle();
        ASSERT_GT(differing(), 0) << "another combination in between";
        load("Combi", "USER-A", 31);
        settle();
        EXPECT_EQ(differing(), 0) << "of " << carried.size() << " combination values";
        // The repeat shows that equal input gives equal samples, and INT-A 0 played before the
        // import keeps the original's state from passing for the import's sound.
        const auto original = play("INT-A", 3);
        const auto again = play("INT-A", 3);
        const auto other = play("INT-A", 0);
        const auto imported = play("USER-A", 30);
        // The louder channel's peak. Two silent recordings would match exactly, so silence has to
        // be ruled out first.
        const double level = std::max(vortan_test::peakAbs(original[0]), vortan_test::peakAbs(original[1]));
        ASSERT_GT(level, 0.001) << "the source program sounds";
        auto largestDifference = [](const std::vector<float>& a, const std::vector<float>& b) {
            double difference = 0.0;
            for (size_t i = 0; i < a.size(); ++i) difference = std::max(difference, double(std::abs(a[i] - b[i])));
            return difference;
        };
        for (size_t c = 0; c < 2; ++c)
        {
            SCOPED_TRACE(c);
            // From silence the engine plays a note alike to the sample, and so does the import.
            EXPECT_EQ(largestDifference(original[c], again[c]), 0.0);
            EXPECT_GT(largestDifference(original[c], other[c]), 0.01 * level) << "another program sounds otherwise";
            EXPECT_EQ(largestDifference(original[c], imported[c]), 0.0);
        }
        processor->releaseResources();
    }
    removeWaveData();
}

} // namespace
} // namespace zorv::vortan
