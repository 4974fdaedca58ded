/*
 * Builds the private world the plug-in tests run in and the helpers they share. A global gtest
 * environment, registered as the program loads, points the process at a temporary folder tree,
 * starts JUCE and installs a logger that turns framework assertions into failures; its tear-down
 * undoes this in dependency order. The helpers resolve paths through the one root, put wave data
 * in or take it out, drive the message queue by hand and render chords block by block. The shared
 * processor lives in the environment, so that it can be deleted while JUCE still runs.
 */
#include "PluginTestSupport.h"

#include "plugin/WaveDataPaths.h"
#include "support/XDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace zorv::vortan::test
{

namespace
{
// An empty VORTAN_TEST_TMP counts as unset. The time in milliseconds plus a random number below
// 2^30 keeps the folders of runs started together apart.
juce::File makeRoot()
{
    const char* base = std::getenv("VORTAN_TEST_TMP");
    juce::File parent = base != nullptr && *base != '\0'
                            ? juce::File(base)
                            : juce::File::getSpecialLocation(juce::File::tempDirectory);
    juce::File root =
        parent.getChildFile("plugin-tests-" + juce::String(juce::Time::currentTimeMillis()) + "-" +
                            juce::String(juce::Random::getSystemRandom().nextInt(1 << 30)));
    root.createDirectory();
    root.getChildFile("home").createDirectory();
    root.getChildFile("resources").createDirectory();
    return root;
}

/** The framework's log: what it says goes to the error output as before, and every assertion
    it logs fails the test that runs (or the run, outside a test). */
class FailingOnAssertionsLogger : public juce::Logger
{
public:
    void logMessage(const juce::String& message) override
    {
        std::cerr << message << std::endl;
        // ADD_FAILURE marks the test as failed but lets it run on, so one test can report several
        // assertions.
        if (message.contains("JUCE Assertion failure")) ADD_FAILURE() << message;
    }
};

class PluginTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        setenv("HOME", testRoot().getChildFile("home").getFullPathName().toRawUTF8(), 1);
        setenv("VORTAN_RESOURCE_DIR", resourceFolder().getFullPathName().toRawUTF8(), 1);
        // By the XDG convention these variables name folders directly, so values inherited from
        // the shell could lead outside the temporary HOME.
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CONFIG_HOME");
        juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::Logger::setCurrentLogger(&logger_);
    }

    void TearDown() override
    {
        // The processor goes while JUCE is alive, and the messages it leaves behind are delivered
        // before the message system shuts down. The logger is detached after that, so it still
        // catches assertions during shutdown, and before this object destroys it.
        processor_.reset();
        deliverMessages();
        juce_.reset();
        juce::Logger::setCurrentLogger(nullptr);
        testRoot().deleteRecursively();
    }

    static std::unique_ptr<VortanPluginAudioProcessor> processor_;

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
    FailingOnAssertionsLogger logger_;
};

std::unique_ptr<VortanPluginAudioProcessor> PluginTestEnvironment::processor_;

// The initialiser runs before main, early enough for RUN_ALL_TESTS to see the environment. gtest
// owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PluginTestEnvironment);
} // namespace

juce::File testRoot()
{
    static const juce::File root = makeRoot();
    return root;
}

juce::File resourceFolder()
{
    return testRoot().getChildFile("resources");
}

bool installWaveData()
{
#ifdef VORTAN_CONTENT_BUILD_RESOURCES
    const juce::File built(VORTAN_CONTENT_BUILD_RESOURCES);
    for (const auto& name : kWaveDataFileNames)
    {
        const juce::File source = built.getChildFile(juce::String(std::string(name)));
        // The first file that is absent or fails to copy ends the loop; files copied before it
        // stay in the folder.
        if (!source.existsAsFile() || !source.copyFileTo(resourceFolder().getChildFile(source.getFileName())))
            return false;
    }
    return true;
#else
    return false;
#endif
}

void removeWaveData()
{
    for (const auto& name : kWaveDataFileNames)
        resourceFolder().getChildFile(juce::String(std::string(name))).deleteFile();
}

void deliverMessages()
{
    // The limit ends the loop even when each handler posts another message; normally it stops at
    // an empty queue.
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

void pumpMessagesFor(int milliseconds)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true)) juce::Thread::sleep(2);
}

void expectPassesInsideADisplay(const char* insideVariable, const std::string& testName,
                                const char* outputName)
{
    // The child process has the variable set, so a call made there skips instead of starting a
    // display of its own.
    if (std::getenv(insideVariable) != nullptr) GTEST_SKIP() << "already inside the display";
    if (!vortan_test::VirtualDisplay::available()) GTEST_SKIP() << "needs xvfb and matchbox-window-manager";
    const vortan_test::DisplayRun run = vortan_test::runSelfInVirtualDisplay(
        insideVariable, testName, testRoot().getChildFile(outputName).getFullPathName().toStdString());
    ASSERT_TRUE(run.displayStarted) << "Xvfb did not start";
    ASSERT_TRUE(run.ended) << "the child did not end";
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // gtest also exits with 0 when the filter matches nothing or the test skips, so the summary
    // must name one passed test.
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("JUCE Assertion failure"), std::string::npos) << run.output;
}

VortanPluginAudioProcessor& sharedProcessor()
{
    // Created on first use, and again after a release; a reference obtained before the release is
    // then dangling.
    if (!PluginTestEnvironment::processor_)
        PluginTestEnvironment::processor_ = std::make_unique<VortanPluginAudioProcessor>();
    return *PluginTestEnvironment::processor_;
}

void releaseSharedProcessor()
{
    PluginTestEnvironment::processor_.reset();
}

juce::MemoryBlock chunkOf(juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

juce::var stateOf(juce::AudioProcessor& processor)
{
    const juce::MemoryBlock block = chunkOf(processor);
    return PluginProcessorBase::parseStateChunk(block.getData(), block.getSize());
}

void setPlain(DSPParameter& parameter, float plain)
{
    parameter.setValue(parameter.convertTo0to1(plain));
}

Stereo renderChord(juce::AudioProcessor& processor, double rate, int block, double held, double tail,
                   int channels)
{
    processor.setPlayConfigDetails(0, channels, rate, block);
    processor.prepareToPlay(rate, block);
    juce::AudioBuffer<float> buffer(channels, block);
    Stereo out;
    // The casts drop a partial block: 1.0 s at 44100 Hz in blocks of 512 is 86.13, so 86 blocks or
    // 44032 frames are held. With no tail blocks the note-offs are never sent.
    const int heldBlocks = static_cast<int>(held * rate / block),
              tailBlocks = static_cast<int>(tail * rate / block);
    for (int b = 0; b < heldBlocks + tailBlocks; ++b)
    {
        juce::MidiBuffer midi;
        for (int note : {60, 64, 67})
        {
            if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(110)), 3);
            if (b == heldBlocks) midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
        }
        buffer.clear();
        processor.processBlock(buffer, midi);
        out.left.insert(out.left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
        if (channels > 1)
            out.right.insert(out.right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + block);
    }
    processor.releaseResources();
    return out;
}

double rmsDb(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to && i < x.size(); ++i) sum += static_cast<double>(x[i]) * x[i];
    // The divisor is the requested length, so samples past the end of x count as silence; max
    // keeps an empty range from dividing by zero. A constant 0.5 gives about -6.02 dB.
    const double rms = std::sqrt(sum / static_cast<double>(std::max<size_t>(1, to - from)));
    return rms > 0 ? 20.0 * std::log10(rms) : -400.0;
}

} // namespace zorv::vortan::test
