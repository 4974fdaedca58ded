// The built Vortan.vst3 bundle played by Ardour 7 with no display: Ardour's own tools make a
// session whose MIDI track holds the instrument, a region with bank selects and program
// changes plays on it, and Ardour's export is compared with the same phrase rendered by the
// processor here. Skipped where Ardour is not installed.
//
// Ardour 7.3 hands a VST3 plug-in every MIDI program change as program 0: it takes the program
// number from the message's second data byte, which a program change does not have (its
// bank selects arrive as they are). There the export can sound only like program 0 of each
// bank chosen, and the test expects that of the choices with another number.

#include "PluginTestSupport.h"

#include "support/Signal.h"
#include "support/XDisplay.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace zorv::vortan
{
namespace
{

const juce::File kArdourLua("/usr/bin/ardour7-lua");
const juce::File kArdourExport("/usr/bin/ardour7-export");
const juce::File kArdourLibraries("/usr/lib/ardour7");
const juce::File kVst3Scanner = kArdourLibraries.getChildFile("ardour-vst3-scanner");

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kLead = 0.25;    // seconds before the first program choice
constexpr double kSegment = 2.5;  // seconds a program plays: choice, notes at 0.6 s for 1 s
constexpr double kNotesAt = 0.6;  // after the choice
constexpr double kNotesFor = 1.0; // seconds
// One choice of the phrase: the program of `bank` (5 GM, 15 GM drums) with its number, and
// the keys it plays. A piano, a drum kit (kick, snare, closed hi-hat) and a pad.
struct Choice
{
    int bank;
    int number;
    int keys[3];
};
constexpr Choice kChoices[] = {{5, 0, {60, 64, 67}}, {15, 0, {36, 38, 42}}, {5, 89, {60, 64, 67}}};
constexpr double kPhraseSeconds = kLead + kSegment * static_cast<double>(std::size(kChoices));

/** What the phrase's program changes carry: nothing (the notes alone play the default
    program), the numbers chosen, or number 0 each (what Ardour 7.3 delivers). */
enum class Numbers
{
    none,
    chosen,
    zero
};

/** The phrase in seconds on MIDI channel 1 (the global channel): per choice its bank select
    and program change, as `numbers` says. */
juce::MidiMessageSequence phrase(VortanLibrary& names, Numbers numbers)
{
    juce::MidiMessageSequence events;
    for (size_t i = 0; i < std::size(kChoices); ++i)
    {
        const Choice& c = kChoices[i];
        const double at = kLead + kSegment * static_cast<double>(i);
        if (numbers != Numbers::none)
        {
            const PresetNameEntry first = names.getFactoryPresetName(1, c.bank, 0);
            events.addEvent(juce::MidiMessage::controllerEvent(1, 0, first.bankSelectMsb()), at);
            events.addEvent(juce::MidiMessage::controllerEvent(1, 32, first.bankSelectLsb()), at);
            events.addEvent(juce::MidiMessage::programChange(1, numbers == Numbers::zero ? 0 : c.number), at);
        }
        for (int key : c.keys)
        {
            events.addEvent(juce::MidiMessage::noteOn(1, key, static_cast<juce::uint8>(100)), at + kNotesAt);
            events.addEvent(juce::MidiMessage::noteOff(1, key), at + kNotesAt + kNotesFor);
        }
    }
    events.sort();
    return events;
}

/** Renders the phrase with the processor in 512-frame blocks; after a block with a program
    change the message thread runs, as it does beside a host's audio thread, till the change
    has been made (every change of the phrase chooses a program of another name), however
    slowly a loaded machine runs it. */
test::Stereo render(VortanPluginAudioProcessor& processor, const juce::MidiMessageSequence& events)
{
    processor.setPlayConfigDetails(0, 2, kRate, kBlock);
    processor.prepareToPlay(kRate, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    test::Stereo out;
    const auto frames = static_cast<int>(kPhraseSeconds * kRate);
    int next = 0;
    for (int start = 0; start < frames; start += kBlock)
    {
        juce::MidiBuffer midi;
        bool programChange = false;
        for (; next < events.getNumEvents(); ++next)
        {
            const juce::MidiMessage& m = events.getEventPointer(next)->message;
            const auto at = static_cast<int>(std::lround(m.getTimeStamp() * kRate));
            if (at >= start + kBlock) break;
            midi.addEvent(m, at - start);
            programChange = programChange || m.isProgramChange();
        }
        buffer.clear();
        const juce::String before = processor.getCurrentProgramName();
        processor.processBlock(buffer, midi);
        out.left.insert(out.left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        out.right.insert(out.right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + kBlock);
        if (programChange)
        {
            for (int waited = 0; processor.getCurrentProgramName() == before && waited < 10000; waited += 10)
                test::pumpMessagesFor(10);
            test::pumpMessagesFor(60);
        }
    }
    processor.releaseResources();
    return out;
}

/** Writes the phrase as a standard MIDI file at Ardour's default tempo (120 bpm). */
bool writeMidiFile(const juce::MidiMessageSequence& events, const juce::File& file)
{
    constexpr int kTicks = 1920;
    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0.0);
    for (const auto* e : events)
    {
        juce::MidiMessage m = e->message;
        m.setTimeStamp(std::round(m.getTimeStamp() * 2.0 * kTicks));
        track.addEvent(m);
    }
    track.updateMatchedPairs();
    juce::MidiFile smf;
    smf.setTicksPerQuarterNote(kTicks);
    smf.addTrack(track);
    file.getParentDirectory().createDirectory();
    juce::TemporaryFile temporary(file);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk() || !smf.writeTo(out, 0)) return false;
        out.flush();
        if (out.getStatus().failed()) return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

/** Runs an Ardour tool with the private folders of `home`; its exit code, output in `output`. */
int runArdour(const juce::File& home, const juce::StringArray& command, juce::String& output)
{
    juce::StringArray args{
        "/usr/bin/env", "HOME=" + home.getFullPathName(),
        "XDG_CONFIG_HOME=" + home.getChildFile(".config").getFullPathName(),
        "XDG_CACHE_HOME=" + home.getChildFile(".cache").getFullPathName(),
        "XDG_DATA_HOME=" + home.getChildFile(".local/share").getFullPathName(),
        // Only our bundle, and no system LV2 or LADSPA plug-ins to index.
        "VST3_PATH=" + juce::File(VORTAN_VST3_BUNDLE).getParentDirectory().getFullPathName(),
        "LV2_PATH=" + home.getChildFile("none").getFullPathName(),
        "LADSPA_PATH=" + home.getChildFile("none").getFullPathName(),
        "LD_LIBRARY_PATH=" + kArdourLibraries.getFullPathName(), "/usr/bin/timeout", "-k", "10", "90"};
    args.addArray(command);
    juce::ChildProcess child;
    if (!child.start(args)) return -1;
    output = child.readAllProcessOutput();
    child.waitForProcessToFinish(5000);
    return static_cast<int>(child.getExitCode());
}

/** Runs an Ardour tool as runArdour does, again when it hangs (stopped after 90 s) or dies of a
    signal, three tries at most, with `before` run ahead of each. Ardour 7.3's tools now and
    then deadlock as an export starts (its butler waits on a lock of the audio engine) or abort
    with a double free, a session without our plug-in too, which tells nothing of the
    instrument. Each lost try is printed. */
int runArdourTries(const juce::File& home, const juce::StringArray& command, juce::String& output,
                   const std::function<void()>& before = {})
{
    int code = -1;
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        if (before) before();
        code = runArdour(home, command, output);
        if (code != 124 && code < 128) return code;
        std::cout << juce::File(command[0]).getFileName() << ", try " << attempt << ": "
                  << (code == 124 ? "hung" : "ended by signal " + juce::String(code - 128)) << "\n";
    }
    return code;
}

/** Makes a session with a MIDI track playing the instrument, and on it one empty MIDI region
    of the phrase's length; prints the region's source file name. */
constexpr const char* kMakeSession = R"lua(
io.stdout:setvbuf("no")
local folder, name, frames = arg[1], arg[2], tonumber(arg[3])
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
assert(create_session(folder, name, 48000), "no session")
local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
  ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), false, ARDOUR.PluginInfo(), nil, nil, 1, "Vortan",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
local track = tracks:front()
local vortan = ARDOUR.LuaAPI.new_plugin(Session, "VORTAN", ARDOUR.PluginType.VST3, "")
if vortan:isnil() then
  for p in ARDOUR.LuaAPI.list_plugins():iter() do print("plug-in: " .. p.name) end
  error("Ardour has no VST3 plug-in VORTAN")
end
assert(track:add_processor_by_index(vortan, 0, nil, true) == 0, "the instrument is not on the track")
local region = track:bounce_range(0, frames, ARDOUR.InterThreadInfo(), track:nth_plugin(0), false, "phrase")
assert(not region:isnil(), "no region")
track:playlist():add_region(region, Temporal.timepos_t(0), 1, false)
print("source: " .. region:source(0):name())
Session:save_state("", false, false, false, false, false)
close_session()
)lua";

/** Fills the session's empty region with the phrase and marks the session range Ardour's
    export plays: the session file gets the range, the source file the phrase. */
::testing::AssertionResult fillSession(const juce::File& folder, const juce::String& source,
                                       const juce::MidiMessageSequence& events)
{
    const juce::String name = folder.getFileName();
    const juce::File midi =
        folder.getChildFile("interchange").getChildFile(name).getChildFile("midifiles").getChildFile(source);
    if (!writeMidiFile(events, midi))
        return ::testing::AssertionFailure() << "cannot write " << midi.getFullPathName();
    const juce::File session = folder.getChildFile(name + ".ardour");
    std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(session);
    if (xml == nullptr) return ::testing::AssertionFailure() << "cannot read " << session.getFullPathName();
    bool found = false;
    if (auto* sources = xml->getChildByName("Sources"))
        for (auto* s : sources->getChildWithTagNameIterator("Source"))
            if (s->getStringAttribute("name") == source)
            {
                // Ardour wrote no file for the empty source; now it has one.
                s->setAttribute("flags", "Writable,CanRename");
                found = true;
            }
    auto* locations = xml->getChildByName("Locations");
    if (!found || locations == nullptr)
        return ::testing::AssertionFailure() << "no source or locations in " << session.getFullPathName();
    auto* range = locations->createNewChildElement("Location");
    constexpr juce::int64 kSuperclockRate = 282240000; // Ardour's time unit, per second
    range->setAttribute("id", "990001");
    range->setAttribute("name", "session");
    range->setAttribute("start", "a0");
    range->setAttribute("end",
                        "a" + juce::String(static_cast<juce::int64>(kPhraseSeconds * kSuperclockRate)));
    range->setAttribute("flags", "IsSessionRange");
    range->setAttribute("locked", "0");
    range->setAttribute("timestamp", "0");
    range->setAttribute("cue", "0");
    if (!xml->writeTo(session))
        return ::testing::AssertionFailure() << "cannot write " << session.getFullPathName();
    return ::testing::AssertionSuccess();
}

test::Stereo readWave(const juce::File& file)
{
    test::Stereo out;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr || reader->numChannels != 2) return out;
    juce::AudioBuffer<float> buffer(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    out.left.assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
    out.right.assign(buffer.getReadPointer(1), buffer.getReadPointer(1) + buffer.getNumSamples());
    return out;
}

/** Octave-band levels in dB (63 Hz to 16 kHz) of a choice's notes. */
std::vector<double> bands(const std::vector<float>& x, size_t choice)
{
    constexpr size_t kSize = 4096;
    // From the strokes on: a kit's hits are over within a tenth of a second.
    const double from = kLead + kSegment * static_cast<double>(choice) + kNotesAt;
    const auto begin = static_cast<size_t>(from * kRate),
               end = static_cast<size_t>((from + kNotesFor - 0.05) * kRate);
    if (x.size() < end) return {};
    const std::vector<float> held(x.begin() + static_cast<long>(begin), x.begin() + static_cast<long>(end));
    const std::vector<double> power = vortan_test::averagedPowerSpectrum(held, kSize);
    std::vector<double> levels;
    for (double low = 44.2; low < 16000.0; low *= 2.0)
    {
        double sum = 1e-30;
        for (size_t k = 0; k < power.size(); ++k)
            if (const double hz = static_cast<double>(k) * kRate / kSize; hz >= low && hz < 2.0 * low)
                sum += power[k];
        levels.push_back(10.0 * std::log10(sum));
    }
    return levels;
}

std::string text(const std::vector<double>& levels)
{
    std::ostringstream out;
    out.precision(1);
    for (double v : levels) out << std::fixed << v << " ";
    return out.str();
}

/** The largest difference of two band lists over the bands within 40 dB of a's loudest. */
double largestDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    const double top = *std::max_element(a.begin(), a.end());
    double most = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] > top - 40.0 || b[i] > top - 40.0)
            most = std::max(most, std::abs(std::max(a[i], top - 40.0) - std::max(b[i], top - 40.0)));
    return most;
}

/** True for an Ardour that delivers every program change as program 0 (7.3), by its tools'
    version line ("ardour-utils version 7.3.0~ds0"). */
bool deliversProgramZeroOnly(const juce::String& versionLine)
{
    const juce::String version = versionLine.fromFirstOccurrenceOf("version ", false, false).trim();
    return version.startsWith("7.3.") || version == "7.3";
}

TEST(Ardour, TheExportOfARegionWithBankSelectsAndProgramChangesSoundsLikeTheProgramsChosen)
{
    for (const juce::File& tool : {kArdourLua, kArdourExport, kVst3Scanner})
        if (!tool.existsAsFile())
            GTEST_SKIP() << "Ardour 7 is not installed (no " << tool.getFullPathName()
                         << "); install the Debian package ardour to run this test";
    if (vortan_test::kSanitized)
        GTEST_SKIP() << "the bundle is built with a sanitizer, whose runtime Ardour, built without one, "
                        "cannot load";
    ASSERT_TRUE(test::installWaveData());
    const juce::File root = test::testRoot().getChildFile("ardour");
    const juce::File home = root.getChildFile("home"), folder = root.getChildFile("vortan");
    ASSERT_TRUE(home.createDirectory());
    juce::String output;

    ASSERT_EQ(runArdourTries(home, {kArdourExport.getFullPathName(), "--version"}, output), 0) << output;
    const bool zeroOnly = deliversProgramZeroOnly(output.upToFirstOccurrenceOf("\n", false, false));

    // Ardour lists a VST3 plug-in from its cache, which its scanner writes.
    ASSERT_EQ(runArdourTries(home, {kVst3Scanner.getFullPathName(), "-f", VORTAN_VST3_BUNDLE}, output), 0)
        << output;
    const juce::File script = root.getChildFile("session.lua");
    ASSERT_TRUE(script.replaceWithText(kMakeSession));
    ASSERT_EQ(
        runArdourTries(home,
                       {kArdourLua.getFullPathName(), script.getFullPathName(), folder.getFullPathName(),
                        folder.getFileName(), juce::String(static_cast<int>(kPhraseSeconds * kRate))},
                       output, [&] { folder.deleteRecursively(); }),
        0)
        << output;
    const juce::String source = output.fromLastOccurrenceOf("source: ", false, false)
                                    .upToFirstOccurrenceOf("\n", false, false)
                                    .trim();
    ASSERT_TRUE(source.endsWith(".mid")) << output;

    VortanPluginAudioProcessor reference;
    VortanLibrary& names = reference.getEngine();
    ASSERT_TRUE(fillSession(folder, source, phrase(names, Numbers::chosen)));
    const juce::File exported = root.getChildFile("export.wav");
    ASSERT_EQ(runArdourTries(home,
                             {kArdourExport.getFullPathName(), "-b", "float", "-o",
                              exported.getFullPathName(), folder.getFullPathName(), folder.getFileName()},
                             output, [&] { exported.deleteFile(); }),
              0)
        << output;
    const test::Stereo byArdour = readWave(exported);
    ASSERT_GE(byArdour.left.size(), static_cast<size_t>(kPhraseSeconds * kRate) - kBlock) << output;

    const test::Stereo chosen = render(reference, phrase(names, Numbers::chosen));
    VortanPluginAudioProcessor untouched, numberZero;
    const test::Stereo plain = render(untouched, phrase(names, Numbers::none));
    const test::Stereo delivered = zeroOnly ? render(numberZero, phrase(names, Numbers::zero)) : chosen;
    for (size_t i = 0; i < std::size(kChoices); ++i)
        for (const bool left : {true, false})
        {
            const std::string at = "choice " + std::to_string(i) + (left ? " left" : " right");
            const auto ardour = bands(left ? byArdour.left : byArdour.right, i);
            const auto expected = bands(left ? chosen.left : chosen.right, i);
            const auto asDelivered = bands(left ? delivered.left : delivered.right, i);
            const auto unchosen = bands(left ? plain.left : plain.right, i);
            ASSERT_FALSE(ardour.empty());
            EXPECT_GT(*std::max_element(expected.begin(), expected.end()), -50.0) << at;
            EXPECT_GT(largestDifference(expected, unchosen), 6.0)
                << at << ": the program chosen sounds like the default program";
            // The three programs are told apart, so a segment in another one shows.
            for (size_t j = 0; j < i; ++j)
                EXPECT_GT(largestDifference(expected, bands(left ? chosen.left : chosen.right, j)), 6.0)
                    << at << " sounds like choice " << j;
            const bool asZero = zeroOnly && kChoices[i].number != 0;
            if (asZero)
            {
                EXPECT_GT(largestDifference(expected, asDelivered), 6.0)
                    << at << ": program " << kChoices[i].number << " sounds like program 0 of its bank";
            }
            const auto dB = [](double v) { return juce::String(v, 1) + " dB"; };
            std::cout << at << ": " << dB(largestDifference(ardour, asDelivered)) << " from "
                      << (asZero ? "program 0 of the bank chosen (Ardour 7.3 sends no other number)"
                                 : "the program chosen")
                      << ", " << dB(largestDifference(ardour, expected)) << " from the program chosen, "
                      << dB(largestDifference(ardour, unchosen)) << " from the default program\n";
            EXPECT_LT(largestDifference(ardour, asDelivered), 3.0)
                << at << ": bands by Ardour " << text(ardour) << "; expected " << text(asDelivered)
                << "; the program chosen " << text(expected) << "; the default program " << text(unchosen);
        }
}

} // namespace
} // namespace zorv::vortan
