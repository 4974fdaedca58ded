// The built Vortan.vst3 bundle loaded by JUCE's own VST3 hosting code, as a host loads it.

#include "PluginTestSupport.h"

#include "support/BuiltInRegistry.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace zorv::vortan
{
namespace
{

// Every test scans the bundle afresh in SetUp and keeps a copy of its one description, from which
// load() makes as many instances as the test needs. A fatal failure in SetUp keeps the test body
// from running, so the bodies can rely on a filled description.
class Vst3Host : public test::OwnProcessorSuite<>
{
protected:
    void SetUp() override
    {
        bundle = juce::File(VORTAN_VST3_BUNDLE);
        ASSERT_TRUE(bundle.isDirectory()) << bundle.getFullPathName();
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile(types, bundle.getFullPathName());
        ASSERT_EQ(types.size(), 1);
        // Copied by value, since the array owns its entries and deletes them when SetUp returns.
        description = *types[0];
    }

    // Creates the instance synchronously. On failure it records the host's error and returns null:
    // a function that returns a value cannot use ASSERT, so callers assert on the result
    // themselves before they use it.
    std::unique_ptr<juce::AudioPluginInstance> load(double rate = 44100.0, int block = 512)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription(description, rate, block, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    juce::File bundle;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};

TEST_F(Vst3Host, DescribesAnInstrumentWithOneStereoOutputAndAllItsControlTypes)
{
    EXPECT_EQ(description.name, "VORTAN");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_EQ(description.manufacturerName, "Zorv");
    // The plug-in reports what its registries hold when the host makes its processor.
    const juce::File report = test::testRoot().getChildFile("vst3-registry.txt");
    // A report left by an earlier run must not satisfy the comparison below.
    report.deleteFile();
    // The host loads the bundle into this process, so the plug-in sees the variable. It is set
    // around this one load only, and cleared before the assertion so that a failed load cannot
    // leave it set for later tests.
    setenv("VORTAN_REGISTRY_REPORT", report.getFullPathName().toRawUTF8(), 1);
    auto instance = load();
    unsetenv("VORTAN_REGISTRY_REPORT");
    ASSERT_NE(instance, nullptr);
    // Trailing whitespace is cut first, so that a final line break does not count as one more,
    // empty line.
    EXPECT_EQ(juce::StringArray::fromLines(report.loadFileAsString().trimEnd()),
              vortan_test::expectedRegistryReport())
        << "every control type and style is registered in the plug-in";
    EXPECT_EQ(instance->getBusCount(true), 0);
    ASSERT_EQ(instance->getBusCount(false), 1);
    EXPECT_EQ(instance->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(instance->acceptsMidi());
    EXPECT_GT(instance->getParameters().size(), 400);
}

// Sample rate in Hz and block size in samples of one parameterised run.
struct Rate
{
    double rate;
    int block;
};

class Vst3Sound : public Vst3Host, public ::testing::WithParamInterface<Rate>
{
};

// Compares the level while the chord is held with the level long after its release, so the decay
// limit is relative: a chord held at -20 dB must have fallen below -40 dB in the last half second.
TEST_P(Vst3Sound, AChordSoundsOnBothChannelsIsFiniteAndDecays)
{
    const Rate r = GetParam();
    auto instance = load(r.rate, r.block);
    ASSERT_NE(instance, nullptr);
    const test::Stereo out = test::renderChord(*instance, r.rate, r.block, 1.0, 3.0);
    // Turns seconds into a sample index at the rate of this run: 0.2 s is sample 8820 at 44100 Hz
    // and 19200 at 96000 Hz.
    const auto at = [&](double seconds) { return static_cast<size_t>(seconds * r.rate); };
    for (const auto* channel : {&out.left, &out.right})
    {
        const char* name = channel == &out.left ? "left" : "right";
        // Asserted rather than expected, so the first bad sample ends the test instead of
        // reporting thousands.
        for (float v : *channel) ASSERT_TRUE(std::isfinite(v)) << name;
        // The window starts at 0.2 s to leave the onset of the notes out of the held level.
        const double held = test::rmsDb(*channel, at(0.2), at(1.0));
        EXPECT_GT(held, -40.0) << name;
        EXPECT_LT(test::rmsDb(*channel, at(3.5), at(4.0)), held - 20.0) << name;
    }
    EXPECT_NEAR(test::rmsDb(out.left, at(0.2), at(1.0)), test::rmsDb(out.right, at(0.2), at(1.0)), 0.5);
}

TEST_F(Vst3Host, TheOscillatorPanParametersMoveTheSoundFromSideToSide)
{
    const Rate r{48000.0, 512};
    const auto at = [&](double seconds) { return static_cast<size_t>(seconds * r.rate); };
    for (const float side : {0.0f, 1.0f}) // hard left (1) and hard right (127) of 0..127
    {
        // A new instance for each side, so the second pass does not start from the pan values or
        // the sounding tail of the first.
        auto instance = load(r.rate, r.block);
        ASSERT_NE(instance, nullptr);
        int found = 0;
        for (auto* parameter : instance->getParameters())
            if (const auto name = parameter->getName(100);
                name == "Prog Osc 1 Output Pan" || name == "Prog Osc 2 Output Pan")
            {
                // Host values are normalised to 0..1, so 1/127 is step 1 of the range and not its
                // lowest value, 0.
                parameter->setValueNotifyingHost(side == 0.0f ? 1.0f / 127.0f : 1.0f);
                ++found;
            }
        // Both oscillators must have been moved: one left at its own pan could still be heard on
        // the side that should be silent.
        ASSERT_EQ(found, 2);
        const test::Stereo out = test::renderChord(*instance, r.rate, r.block, 1.0, 0.0);
        const double left = test::rmsDb(out.left, at(0.2), at(1.0)),
                     right = test::rmsDb(out.right, at(0.2), at(1.0));
        // Without this floor, two nearly silent channels could pass on their difference alone.
        EXPECT_GT(std::max(left, right), -40.0);
        // Side 0 checks the right channel and side 1 the left. With the louder channel at -20 dB
        // the other must lie below -110 dB.
        EXPECT_LT(side == 0.0f ? right : left, std::max(left, right) - 90.0) << "side " << side;
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, Vst3Sound,
                         ::testing::Values(Rate{44100.0, 512}, Rate{44100.0, 4096}, Rate{48000.0, 512},
                                           Rate{96000.0, 512}, Rate{96000.0, 4096}),
                         [](const auto& param) {
                             // Test names may hold only letters, digits and underscores. The cast
                             // to int drops the decimal point that to_string would write for a
                             // double, giving names such as 44100Hz_512.
                             return std::to_string(static_cast<int>(param.param.rate)) + "Hz_" +
                                    std::to_string(param.param.block);
                         });

TEST_F(Vst3Host, TheStateChunkRoundTrips)
{
    auto first = load();
    ASSERT_NE(first, nullptr);
    auto& params = first->getParameters();
    ASSERT_GT(params.size(), 10);
    // A value on the parameter's step grid: the state stores whole engine units.
    const int steps = params[3]->getNumSteps();
    ASSERT_GT(steps, 4);
    // With n steps, step k has the normalised value k / (n - 1), so this is exactly step 3: 3/127
    // for 128 steps. The assertion above makes sure that step 3 exists and is not the last one. A
    // value between two steps would come back rounded and fail the comparison.
    params[3]->setValueNotifyingHost(3.0f / static_cast<float>(steps - 1));
    juce::MemoryBlock state;
    first->getStateInformation(state);
    auto second = load();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_NEAR(second->getParameters()[3]->getValue(), params[3]->getValue(), 1e-6);
    juce::MemoryBlock again;
    second->getStateInformation(again);
    // Saving the restored state must give the same bytes, which also covers the parameters not
    // compared one by one.
    EXPECT_TRUE(again == state);
}

/** A program chosen with the bank select that precedes it. */
struct Choice
{
    int bank; // engine program bank: 5 GM, 15 GM drums
    int number;
    int note;
};
// A piano, a drum kit and a pad: the piano and the kit have the number of the first program,
// which the framework passes on only because the bank select names another bank.
constexpr Choice kChoices[] = {{5, 0, 60}, {15, 0, 38}, {5, 89, 60}};

/** Per choice: its bank select in one block, the program by `choose`, a pause in which the
    message thread takes it, then the choice's note held 0.5 s and 0.5 s after its release. */
std::vector<test::Stereo> playChoices(juce::AudioProcessor& processor, VortanLibrary& names,
                                      const std::function<void(juce::MidiBuffer&, int)>& choose)
{
    // At this rate a block lasts 10.67 ms, which gives the block numbers below their times: the
    // note starts at block 47 (0.50 s) and is released at block 94 (1.00 s).
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;
    processor.setPlayConfigDetails(0, 2, kRate, kBlock);
    processor.prepareToPlay(kRate, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    std::vector<test::Stereo> out;
    for (const Choice& c : kChoices)
    {
        // The bank select bytes come from the bank's first entry. They are read from a separate
        // library because a hosted instance gives no access to its engine.
        const PresetNameEntry first = names.getFactoryPresetName(1, c.bank, 0);
        test::Stereo& played = out.emplace_back();
        for (int b = 0; b < 140; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
            {
                // Controllers 0 and 32 are the high and low byte of a MIDI bank select. They go
                // out one block before the program, which has to find the new bank already named.
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 0, first.bankSelectMsb()), 0);
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, first.bankSelectLsb()), 0);
            }
            // The callback either adds a MIDI event to this block or calls the host directly, so
            // both ways share the same timing.
            if (b == 1) choose(midi, c.number);
            if (b == 47)
                midi.addEvent(juce::MidiMessage::noteOn(1, c.note, static_cast<juce::uint8>(110)), 0);
            if (b == 94) midi.addEvent(juce::MidiMessage::noteOff(1, c.note), 0);
            buffer.clear();
            processor.processBlock(buffer, midi);
            if (b < 47)
            {
                // These 47 blocks are not recorded. The sleeps give the program change at least
                // 376 ms of real time and the message queue is emptied after each block; from the
                // note on, blocks are rendered without a pause.
                test::deliverMessages();
                std::this_thread::sleep_for(std::chrono::milliseconds(8));
                continue;
            }
            played.left.insert(played.left.end(), buffer.getReadPointer(0),
                               buffer.getReadPointer(0) + kBlock);
            played.right.insert(played.right.end(), buffer.getReadPointer(1),
                                buffer.getReadPointer(1) + kBlock);
        }
    }
    processor.releaseResources();
    return out;
}

/** Levels in dB of 20 windows of 50 ms. */
std::vector<double> envelope(const std::vector<float>& x)
{
    // A window of 2400 samples is 50 ms only at the 48 kHz that playChoices renders with, so the
    // two have to change together.
    std::vector<double> levels;
    for (size_t w = 0; w < 20; ++w) levels.push_back(test::rmsDb(x, w * 2400, (w + 1) * 2400));
    return levels;
}

// Both levels are raised to at least -90 dB first, so differences between two near silences do not
// count: -100 against -140 gives 0, while -20 against -23 gives 3. The second list must be at
// least as long as the first.
double largestDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double most = 0;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(std::max(a[i], -90.0) - std::max(b[i], -90.0)));
    return most;
}

TEST_F(Vst3Host, TheHostsProgramParameterChangesProgramInTheBankTheBankSelectNames)
{
    auto instance = load(48000.0, 512);
    ASSERT_NE(instance, nullptr);
    // Runs outside the host and serves twice: its engine supplies the expected names, and its own
    // rendering by MIDI is the sound the hosted instance is measured against.
    VortanPluginAudioProcessor reference;
    VortanLibrary& names = reference.getEngine();
    ASSERT_EQ(instance->getNumPrograms(), 128);
    for (int n : {0, 1, 64, 127}) // the first bank's names, as the host read them when it loaded
        EXPECT_EQ(instance->getProgramName(n), juce::String(names.getProgramName(0, n)).trim()) << n;

    // The same choices by the host's program parameter and by MIDI program changes, which
    // reach the instrument in this host: every segment sounds like the program chosen.
    const auto byHost =
        playChoices(*instance, names, [&](juce::MidiBuffer&, int n) { instance->setCurrentProgram(n); });
    const auto byMidi = playChoices(reference, names,
                                    [](juce::MidiBuffer& midi, int n)
                                    { midi.addEvent(juce::MidiMessage::programChange(1, n), 0); });
    for (size_t i = 0; i < std::size(kChoices); ++i)
        for (const bool left : {true, false})
        {
            const auto& host = left ? byHost[i].left : byHost[i].right;
            const auto& midi = left ? byMidi[i].left : byMidi[i].right;
            const auto levels = envelope(midi);
            // Two silent renderings would match perfectly, so the reference has to be audible
            // first.
            EXPECT_GT(*std::max_element(levels.begin(), levels.end()), -50.0) << "choice " << i;
            EXPECT_LT(largestDifference(envelope(host), levels), 3.0)
                << "choice " << i << (left ? " left" : " right");
            // Each pair is compared once. Without this, a program change ignored on both paths
            // would go unnoticed, as all the segments would then sound alike.
            for (size_t j = 0; j < i; ++j) // the three programs are told apart
                EXPECT_GT(
                    largestDifference(envelope(midi), envelope(left ? byMidi[j].left : byMidi[j].right)), 6.0)
                    << i << " and " << j;
        }
}

/** Counts how often a file of a folder is opened, through inotify. */
class OpenCounter
{
public:
    // Non-blocking, so that the read in count() returns at once when no event is waiting.
    explicit OpenCounter(const juce::File& folder) : fd_(inotify_init1(IN_NONBLOCK))
    {
        if (fd_ >= 0) inotify_add_watch(fd_, folder.getFullPathName().toRawUTF8(), IN_OPEN);
    }
    ~OpenCounter()
    {
        if (fd_ >= 0) close(fd_);
    }
    // Drains the waiting events and returns the total since construction, not the number since the
    // last call.
    int count(const char* name)
    {
        // Aligned because the bytes are read in place as inotify_event records. One read can
        // deliver many of them.
        alignas(inotify_event) char buffer[8192];
        for (;;)
        {
            const ssize_t n = read(fd_, buffer, sizeof(buffer));
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;)
            {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                // The length is 0 when an event concerns the folder itself and carries no name.
                if (e->len > 0 && std::strcmp(e->name, name) == 0) ++opens_;
                // Records vary in size: the padded name follows the fixed header, and its length
                // includes the padding.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return opens_;
    }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
    int opens_ = 0;
};

TEST_F(Vst3Host, SixteenInstancesReadTheWaveFilesOnceAndGoAway)
{
    // Watching starts before the first instance is loaded, so the first opening is counted too.
    OpenCounter opens(test::resourceFolder());
    ASSERT_TRUE(opens.ok());
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < 16; ++i)
    {
        instances.push_back(load());
        ASSERT_NE(instances.back(), nullptr);
    }
    // All sixteen are still alive here, so one opening means that they share the data. A count of
    // 0 would fail as well, so a watch that saw nothing cannot pass.
    EXPECT_EQ(opens.count("VortanPcm1.bin"), 1);
    while (!instances.empty()) instances.erase(instances.begin());
    // Handles the messages still queued after the last instance has gone, before the test ends.
    test::deliverMessages();
}

} // namespace
} // namespace zorv::vortan

namespace zorv::vortan
{
namespace
{

// Reads the symbol table with nm instead of loading the library, so it sees what is exported and
// not merely what a host happens to call.
TEST(Vst3Bundle, ExportsTheVst3EntryPointsOfLinux)
{
    const juce::File library = juce::File(VORTAN_VST3_BUNDLE)
                                   .getChildFile("Contents")
                                   .getChildFile("x86_64-linux")
                                   .getChildFile("Vortan.so");
    ASSERT_TRUE(library.existsAsFile());
    juce::ChildProcess nm;
    ASSERT_TRUE(nm.start(juce::StringArray{"nm", "-D", "--defined-only", library.getFullPathName()}));
    juce::StringArray exported;
    // In nm's output " T " marks a global symbol in the code section, and the name follows the
    // last space. If nm prints nothing usable the list stays empty and the entry point checks
    // fail.
    for (const auto& line : juce::StringArray::fromLines(nm.readAllProcessOutput()))
        if (line.contains(" T ")) exported.add(line.fromLastOccurrenceOf(" ", false, false));
    for (const char* entry : {"GetPluginFactory", "ModuleEntry", "ModuleExit"})
        EXPECT_TRUE(exported.contains(entry)) << entry;
    // Mangled C++ names write a namespace with its length in front, so functions inside juce begin
    // with _ZN4juce.
    for (const auto& name : exported)
        EXPECT_FALSE(name.startsWith("_ZN4juce")) << "JUCE stays hidden: " << name;
}

} // namespace
} // namespace zorv::vortan
