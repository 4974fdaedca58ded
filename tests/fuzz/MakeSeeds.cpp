// Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>) from our own
// writers: the user-sample tests' file writers, records cut from the factory bank image, and
// the processor's state, preset and settings writers with their documents cut to a few
// entries, so each target's corpus stays a few KB. Run by tools/run-fuzz.sh --seeds.

#include "engine/params/BuiltinBanks.h"
#include "engine/params/PcgImage.h"
#include "fuzz/FuzzJuce.h"
#include "presets/PcgImportSource.h"
#include "presets/ProgramManager.h"
#include "presets/UserSampleFiles.h"
#include "presets/ZscScript.h"
#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace zorv::vortan;
using user_sample_test::Zone;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Set once by main before the first seed function runs; each seed path is built under it.
fs::path corpusRoot;

// Within one target every seed needs its own name, as the name is the file name. The same name
// under two targets gives two separate files.
void seed(const char* target, const char* name, const Bytes& bytes)
{
    fuzz::writeFile(corpusRoot / target / name, bytes);
}

// Copies by length, not up to a terminator, so a zero byte inside the text reaches the seed file.
void seed(const char* target, const char* name, const std::string& text)
{
    seed(target, name, Bytes(text.begin(), text.end()));
}

// The separator goes between files only: three files get two separators, and a single file is
// written as it is. Order matters, because the targets take the first part as the ZMP or the
// script.
Bytes joinFiles(const std::vector<Bytes>& files)
{
    Bytes joined;
    for (size_t i = 0; i < files.size(); ++i)
    {
        if (i > 0) joined.insert(joined.end(), fuzz::kFileSeparator.begin(), fuzz::kFileSeparator.end());
        joined.insert(joined.end(), files[i].begin(), files[i].end());
    }
    return joined;
}

// Puts the path on a line of its own ahead of the bytes. ZscImportFuzz splits at the first
// newline, so the path must not hold one, while the bytes may.
Bytes named(const std::string& path, const Bytes& bytes)
{
    Bytes file(path.begin(), path.end());
    file.push_back('\n');
    file.insert(file.end(), bytes.begin(), bytes.end());
    return file;
}

// User samples ------------------------------------------------------------------------------

void userSampleSeeds()
{
    using namespace user_sample_test;
    const Bytes looped = loopedZsf("Sine", sine(16, 2), 48000, 5);
    Writer eightBit;
    writeSampleHeader(eightBit, {"Saw8", 3, 2, 0, 1, 5});
    writeSampleData(eightBit, 32000, 0xA0, 4, 8, {-128, -64, 0, 64, 127, 1}, 6);
    writeSampleNumber(eightBit, 300);
    Writer parameters; // no header; parameters without frames, then an odd bit depth
    // The declared length of 12 covers what follows it: a 4-byte value, four single bytes and a
    // last 4-byte value.
    parameters.tag("SPD1").u32(12).u32(44100).u8(0x40).u8(0).u8(0).u8(16).u32(8).endChunk();
    writeSampleData(parameters, 22050, 0, 0, 12, {}, 3);
    seed("vortan_fuzz_zsf", "looped16", looped);
    seed("vortan_fuzz_zsf", "eight_bit", eightBit.bytes());
    seed("vortan_fuzz_zsf", "parameters_only", parameters.bytes());

    // The zones adjoin without a gap, and the two names without an extension fill all 12
    // characters of a name field.
    const Bytes strings = canonicalZmp(
        "Strings",
        {{48, 59, "STR1.ZSF"}, {60, 71, "SKIPPEDSAMPL"}, {72, 83, "INTERNAL0001"}, {84, 127, "str2.zsf"}});
    const Bytes single = canonicalZmp("Lead", {{60, 127, "LEAD.ZSF"}});
    Writer headerless; // no MSP1: no entries are read, the chunks are still walked
    writeZones(headerless, {});
    writeNoteChunk(headerless);
    // ZmpFuzz hands out the parts in the order new names are asked for. The 16-bit file therefore
    // answers STR1.ZSF and the 8-bit one str2.zsf, provided the two zones between them ask for no
    // file.
    seed("vortan_fuzz_zmp", "two_files_skipped_internal", joinFiles({strings, looped, eightBit.bytes()}));
    seed("vortan_fuzz_zmp", "one_file", joinFiles({single, looped}));
    seed("vortan_fuzz_zmp", "no_header", headerless.bytes());
    seed("vortan_fuzz_zmp_names", "four_zones", strings);
    seed("vortan_fuzz_zmp_names", "one_zone", single);

    const std::string script = std::string(zsc::kHeader) + "\r\nSTRINGS.ZMP\r\nsub/lead.zmp\r\nnotes.txt\r\n";
    const Bytes scriptBytes(script.begin(), script.end());
    // The paths are relative to the folder named like the script, and each ZSF lies under a folder
    // named like its ZMP. One is a level deeper, in "more", and notes.txt is listed in the script
    // but has no file.
    seed("vortan_fuzz_zsc_import", "two_multisamples",
         joinFiles({scriptBytes, named("STRINGS.ZMP", strings), named("STRINGS/STR1.ZSF", looped),
                    named("STRINGS/more/str2.zsf", eightBit.bytes()), named("sub/lead.zmp", single),
                    named("sub/lead/LEAD.ZSF", looped)}));
    const std::string headerOnly = std::string(zsc::kHeader) + "\n";
    seed("vortan_fuzz_zsc_import", "header_only", headerOnly);
}

// Bank files --------------------------------------------------------------------------------

void u32(Bytes& out, uint32_t value)
{
    // Highest byte first: 300 (0x12C) becomes 00 00 01 2C.
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The tag must have at least four characters. The size counts the content without the 8 bytes of
// tag and size, so 4 bytes of content make a 12-byte chunk.
void chunk(Bytes& out, const char* tag, const Bytes& content)
{
    out.insert(out.end(), tag, tag + 4);
    u32(out, static_cast<uint32_t>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
}

// The content is a 12-byte head (record count, record size, bank) and then the records end to end;
// two records give 12 + 2 * elementSize bytes. Each pointer must have elementSize readable bytes
// behind it, which is not checked here.
Bytes bankChunk(const char* tag, uint32_t elementSize, uint32_t bank,
                const std::vector<const uint8_t*>& records)
{
    Bytes content;
    u32(content, static_cast<uint32_t>(records.size()));
    u32(content, elementSize);
    u32(content, bank);
    for (const uint8_t* r : records) content.insert(content.end(), r, r + elementSize);
    Bytes out;
    chunk(out, tag, content);
    return out;
}

// The size written covers the nested chunks with their own heads, so containers must be built from
// the inside out.
Bytes container(const char* tag, const std::vector<Bytes>& chunks)
{
    Bytes content;
    for (const Bytes& c : chunks) content.insert(content.end(), c.begin(), c.end());
    Bytes out;
    chunk(out, tag, content);
    // A container's head is stepped over; its content follows as further chunks.
    return out;
}

// With no chunks the result is just the signature and the 12 fixed bytes, which is the whole
// header_only seed.
Bytes image(const std::vector<Bytes>& chunks)
{
    Bytes out(kPcgSignature.begin(), kPcgSignature.end());
    const uint8_t rest[12] = {'P', 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    out.insert(out.end(), rest, rest + sizeof(rest));
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

void bankSeeds()
{
    const BuiltinBanks& banks = BuiltinBanks::instance();
    size_t factorySize = 0;
    const uint8_t* factory = banks.image(0, factorySize);
    const uint8_t* global = nullptr;
    // Looks for the tag at every byte offset and takes the first match. The bound keeps the 8-byte
    // head and the full record inside the image, and a null image skips the loop, leaving global
    // null for the check below.
    for (size_t i = kPcgHeaderSize; factory != nullptr && i + 8 + kGlobalRecordSize <= factorySize; ++i)
        if (std::memcmp(factory + i, "GLB1", 4) == 0)
        {
            // Steps over the tag and the size to the record itself; chunk() writes a new head for
            // it later.
            global = factory + i + 8;
            break;
        }
    if (global == nullptr || banks.imageProgram(2, 0) == nullptr || banks.imageDrumKit(0, 0) == nullptr)
    {
        std::fprintf(stderr, "the factory image has not the records the seeds are cut from\n");
        std::exit(1);
    }
    Bytes globalChunk;
    chunk(globalChunk, "GLB1", Bytes(global, global + kGlobalRecordSize));
    Bytes ignored;
    chunk(ignored, "CSM1", Bytes{1, 2, 3, 4});

    // Two PBK1 chunks with different bank numbers stand side by side, so the seed has a program
    // container of more than one bank. The bank written matches the bank each record is taken
    // from.
    const Bytes programs = container(
        "PCG1",
        {container("PRG1", {bankChunk("PBK1", kProgramRecordSize, 0,
                                      {banks.imageProgram(0, 0), banks.imageProgram(0, 1)}),
                            bankChunk("PBK1", kProgramRecordSize, 2, {banks.imageProgram(2, 0)})}),
         container("CMB1", {bankChunk("CBK1", kCombinationRecordSize, 0, {banks.imageCombination(0, 0)})}),
         globalChunk, ignored});
    seed("vortan_fuzz_pcg_import", "programs_combination_global", image({programs}));
    const Bytes kits = container(
        "PCG1",
        {container("DKT1", {bankChunk("DBK1", kDrumKitRecordSize, 0, {banks.imageDrumKit(0, 0)})}),
         container("ARP1", {bankChunk("ABK1", kArpeggioPatternRecordSize, 0, {banks.imagePattern(0, 0)})})});
    seed("vortan_fuzz_pcg_import", "kit_and_pattern", image({kits}));
    seed("vortan_fuzz_pcg_import", "header_only", image({}));
}

// Documents ---------------------------------------------------------------------------------

/** The document with its arrays cut to their first entries. */
juce::var cut(const juce::var& document, int settings, int globals)
{
    // A juce::var shares its arrays and objects when copied. Without the deep clone the first cut
    // would shorten the caller's document too, and the state is cut three times to different
    // lengths.
    juce::var copy = document.clone();
    // A key that is missing or holds no array is passed over. removeRange clips to the array's
    // end: keeping 10 of 100 removes 90, and an array already shorter stays whole.
    for (auto [key, keep] : {std::pair{"dsp_settings", settings}, std::pair{"global_settings", globals}})
        if (juce::Array<juce::var>* entries = copy[key].getArray())
            entries->removeRange(keep, entries->size());
    return copy;
}

std::string text(const juce::String& s)
{
    return s.toStdString();
}

void documentSeeds()
{
    fuzz::startJuce();
    VortanPluginAudioProcessor& processor = fuzz::processor();
    ProgramManager& manager = *processor.getProgramManager();

    juce::MemoryBlock chunkBytes;
    processor.getStateInformation(chunkBytes);
    // No length is passed, so the text is read up to its terminating zero, which the chunk must
    // contain.
    const juce::var state =
        juce::JSON::parse(juce::String::fromUTF8(static_cast<const char*>(chunkBytes.getData())));
    const std::string oneLine = text(juce::JSON::toString(cut(state, 10, 6), true, 15));
    std::string withNul = oneLine;
    // The seed keeps this zero as its last byte; the next seed is a shorter state without one, so
    // both endings are covered.
    withNul.push_back('\0');
    seed("vortan_fuzz_state", "program_state", withNul);
    seed("vortan_fuzz_state", "program_state_no_nul", text(juce::JSON::toString(cut(state, 3, 2), true, 15)));

    const juce::File preset = fuzz::documentsFile("seed.patch");
    manager.writeProgramFile(preset, "prog_", true);
    // The writer's file is parsed and written out again, so the seed has the one-line JSON layout
    // and not the file's own.
    const juce::var document = juce::JSON::parse(preset.loadFileAsString());
    const std::string patch = text(juce::JSON::toString(cut(document, 8, 4), true, 15));
    seed("vortan_fuzz_patch_file", "program_preset", patch);
    seed("vortan_fuzz_patch_header", "program_preset", patch);

    // The PCG import's own layout: tab-indented, "data_type" before "dsp_settings", CR LF.
    PcgImportSource import(nullptr, 0, nullptr);
    PcgImportRow row;
    // Padded with spaces to 16 characters.
    row.name = "Seed Program    ";
    const std::string imported = text(import.buildDocument(row));
    const size_t settings = imported.find("\"dsp_settings\": [");
    size_t end = settings;
    // Moves from one entry's end to the next, six times. The npos test must come first, since npos
    // + 1 wraps to 0 and the search would start again from the top of the text.
    for (int i = 0; i < 6 && end != std::string::npos; ++i) end = imported.find("}, ", end + 1);
    if (settings == std::string::npos || end == std::string::npos) std::exit(1);
    // The + 3 keeps the sixth "}, " whole; the added text then closes the array and the document.
    std::string importedCut = imported.substr(0, end + 3) + "]\n}\n";
    std::string crlf;
    for (const char c : importedCut)
    {
        // Done after the cut, so the closing lines added there get CR LF as well.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    seed("vortan_fuzz_patch_file", "imported_program", crlf);
    seed("vortan_fuzz_patch_header", "imported_program", crlf);

    processor.saveGlobalSettings();
    const juce::var globals =
        juce::JSON::parse(VortanPluginAudioProcessor::getGlobalSettingsFile().loadFileAsString());
    juce::MemoryOutputStream globalText;
    // The temporary var from cut() owns the object and lives to the end of this statement, long
    // enough for the write. The document must be an object, or the pointer is null.
    cut(globals, 0, 8).getDynamicObject()->writeAsJSON(globalText, 2, false, 16);
    seed("vortan_fuzz_global_settings", "settings", text(globalText.toString()));

    auto* byMode = new juce::DynamicObject();
    // Takes ownership of the reference-counted object; byMode stays usable, and what is set
    // through it later shows up in favourites.
    const juce::var favourites(byMode);
    auto* programBanks = new juce::DynamicObject();
    programBanks->setProperty("USER-A", juce::Array<juce::var>{0, 5, 127});
    programBanks->setProperty("INT-A", juce::Array<juce::var>{3});
    auto* combiBanks = new juce::DynamicObject();
    combiBanks->setProperty("USER-D", juce::Array<juce::var>{});
    byMode->setProperty("Program", juce::var(programBanks));
    byMode->setProperty("Combi", juce::var(combiBanks));
    seed("vortan_fuzz_favourites", "favourites", text(juce::JSON::toString(favourites, false, 15)));

    using Editor = VortanPluginAudioProcessorEditor;
    seed("vortan_fuzz_ui_settings", "size_only", text(Editor::settingsWithSize({}, 3)));
    // Starts from a document that already has a size and another property, so the seed is a write
    // over existing content.
    seed("vortan_fuzz_ui_settings", "size_kept_beside",
         text(Editor::settingsWithSize(juce::JSON::parse(R"({"uiSize": 1, "kept": [true, null, 0.5]})"), 5)));

    // The standalone program's file as a save leaves it, in the XML form it writes and in the
    // two binary forms the reader takes too.
    juce::XmlElement setup("DEVICESETUP");
    setup.setAttribute("deviceType", "ALSA");
    setup.setAttribute("audioOutputDeviceName", "Default ALSA Output");
    setup.setAttribute("audioInputDeviceName", "");
    setup.setAttribute("audioDeviceRate", 48000.0);
    setup.setAttribute("audioDeviceBufferSize", 256);
    // A string of binary digits, one per channel: "11" means the first two channels, not eleven.
    setup.setAttribute("audioDeviceOutChans", "11");
    // The parent element owns the child, so it must not be deleted here.
    juce::XmlElement* midi = setup.createNewChildElement("MIDIINPUT");
    midi->setAttribute("name", "Keyboard");
    midi->setAttribute("identifier", "20-0");
    const std::string storedState = text(juce::JSON::toString(cut(state, 2, 1), true, 15));
    using Format = juce::PropertiesFile::StorageFormat;
    for (auto [name, format] : {std::pair{"saved_xml", Format::storeAsXML}, std::pair{"binary", Format::storeAsBinary},
                                std::pair{"compressed_binary", Format::storeAsCompressedBinary}})
    {
        // One file per format: PropertiesFile loads whatever its file already holds, so a shared
        // name would carry values from one format into the next.
        const juce::File file = fuzz::documentsFile(juce::String("standalone-") + name + ".settings");
        juce::PropertiesFile::Options options;
        options.storageFormat = format;
        {
            juce::PropertiesFile settings(file, options);
            settings.setValue("audioSetup", &setup);
            settings.setValue("shouldMuteInput", true);
            settings.setValue("windowX", 120);
            settings.setValue("windowY", 80);
            // This is JUCE's own encoding, with the byte count in front, and not standard Base64;
            // fromBase64Encoding is its counterpart in the target.
            settings.setValue("filterState",
                              juce::MemoryBlock(storedState.data(), storedState.size()).toBase64Encoding());
            // Saved explicitly so that a failure ends the run; the destructor would give no result
            // to test.
            if (!settings.save()) std::exit(1);
        }
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        const auto* data = static_cast<const uint8_t*>(bytes.getData());
        seed("vortan_fuzz_standalone_settings", name, Bytes(data, data + bytes.getSize()));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vortan_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    // Made absolute at once, so a relative argument means the folder the program was started in.
    corpusRoot = fs::absolute(argv[1]);
    // A writable array, because mkdtemp replaces the X's in place; afterwards it holds the real
    // path.
    char home[] = "/tmp/vortan-seeds-XXXXXX";
    if (mkdtemp(home) == nullptr) return 1;
    // Must come before documentSeeds starts JUCE, which writes preset and settings files. The two
    // XDG variables are cleared because they would take precedence over HOME.
    setenv("HOME", home, 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
    userSampleSeeds();
    bankSeeds();
    documentSeeds();
    std::error_code error;
    // The error_code overload does not throw, so a failed clean-up leaves the exit code at 0. JUCE
    // is still up at this point; the exit handler from startJuce stops it after main returns.
    fs::remove_all(home, error);
    return 0;
}
