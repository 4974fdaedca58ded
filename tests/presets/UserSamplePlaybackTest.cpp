// An imported multisample sounds: through an oscillator at its root key's pitch, and again
// after a new processor starts with its lower-case ZMP file on disk.

#include "UserSampleFiles.h"
// The engine suite's sounding rig is written to the engine's warning set, not JUCE's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wswitch-enum"
#pragma GCC diagnostic ignored "-Wshadow"
#include "engine/core/EngineTestRig.h"
#pragma GCC diagnostic pop
#include "plugin/VortanPluginAudioProcessor.h"
#include "support/Signal.h"

#include <cstdlib>
#include <memory>

namespace zorv::vortan
{
namespace
{
using namespace user_sample_test;

/** Writes `file`.zmp (or .ZMP) with one looped sine zone and its ZSF beside it and imports it. */
void importSine(UserSampleImporter& importer, const juce::File& sources, const std::string& file,
                const std::string& name, int rootKey, int period, uint32_t rate)
{
    const juce::File zmp = sources.getChildFile(file);
    // The one zone reaches up to key 127. Its root key is no lower limit: a case below plays note
    // 57 on a zone with root key 64.
    writeFile(zmp, canonicalZmp(name, {{rootKey, 127, "SINE.ZSF"}}));
    // The period must divide 4800 so the sine has whole cycles: 100 gives 48 of them, 80 gives 60
    // and 50 gives 96, each 4800 frames long. A sample of whole cycles repeats without a jump.
    writeFile(sources.getChildFile(zmp.getFileNameWithoutExtension()).getChildFile("SINE.ZSF"),
              loopedZsf("Sine", sine(period, 4800 / period), rate));
    importer.importZmp(zmp);
}

// Adds nothing to the temporary HOME; the tests build their own engines because one of them needs
// two in turn.
class UserSamplePlayback : public TemporaryHome
{
};

TEST_F(UserSamplePlayback, SoundsAtItsRootKeysPitch)
{
    struct Case
    {
        const char* what;
        int rootKey, period;
        uint32_t rate;
        int note;
        double hertz;
    };
    // The expected pitch is rate / period * 2^((note - root key) / 12). So 48000 / 100 gives 480
    // Hz on the root key and 960 Hz twelve keys up; 48000 / 80 gives 600 Hz, about 400.5 Hz seven
    // keys down; and 24000 / 50 gives 480 Hz again, which fails if the sample's own rate is
    // ignored.
    const Case cases[] = {
        {"its own pitch on its root key", 69, 100, 48000, 69, 480.0},
        {"an octave above the root key", 60, 100, 48000, 72, 960.0},
        {"a fifth below the root key", 64, 80, 48000, 57, 600.0 * std::pow(2.0, -7.0 / 12.0)},
        {"a sample of half the rate", 57, 50, 24000, 57, 480.0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        voice_test::SoundingEngine rig;
        rig.start(1);
        UserSampleImporter importer(*rig.engine);
        // The home folder lasts for the whole test, so each case needs its own ZMP name. A
        // repeated one would be refused as already imported.
        const std::string name = "Sine " + std::to_string(++n);
        importSine(importer, sources(), "SINE" + std::to_string(n) + ".ZMP", name, c.rootKey, c.period, c.rate);
        // The multisample is looked up by name, so the import has to come first. Both values of
        // the flag get the same one.
        rig.engine->assignUserMultisample(1, 0, 0, true, name);
        rig.engine->assignUserMultisample(1, 0, 0, false, name);
        rig.block(256);
        // Status 0x90 is a note-on for the first MIDI channel, here with velocity 100.
        rig.engine->handleMidiInput(0x90, static_cast<uint8_t>(c.note), 100, 0);
        const double measured = rig.pitch();
        // Stops a silent case here, since a distance in cents from zero has no meaning.
        ASSERT_GT(measured, 0.0) << "silent";
        // Five cents are about 0.3 percent, or 1.4 Hz at 480 Hz.
        EXPECT_NEAR(voice_test::cents(measured, c.hertz), 0.0, 5.0) << measured;
    }
}

TEST_F(UserSamplePlayback, ANewProcessorRegistersALowerCaseZmpAgainAndPlaysIt)
{
    {
        // This library and importer end with the block, so only the files on disk carry the
        // multisample over to the processor.
        VortanLibrary first;
        UserSampleImporter importer(first);
        importSine(importer, sources(), "pad.zmp", "Soft Pad", 60, 100, 48000);
    }
    ASSERT_TRUE(userSamples().getChildFile("pad.zmp").existsAsFile());

    const juce::File noWaveData = root().getChildFile("resources");
    ASSERT_TRUE(noWaveData.createDirectory().wasOk());
    const char* previous = std::getenv("VORTAN_RESOURCE_DIR");
    // The value is copied because setenv may invalidate the pointer from getenv. The pointer
    // itself is used later only to tell whether the variable was set.
    const std::string kept = previous != nullptr ? previous : "";
    setenv("VORTAN_RESOURCE_DIR", noWaveData.getFullPathName().toRawUTF8(), 1);
    // Declared before the processor so that JUCE is set up first and outlives it.
    const juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<VortanPluginAudioProcessor>();
    processor->setMidiChannelMask(1);
    VortanLibrary& engine = processor->getEngine();
    // The multisample is already registered before prepareToPlay. Slot 0 is the empty name, so a
    // real one starts at 1.
    EXPECT_GE(engine.findUserMultisample("Soft Pad"), 1);
    engine.assignUserMultisample(1, 0, 0, true, "Soft Pad");
    engine.assignUserMultisample(1, 0, 0, false, "Soft Pad");

    // In JUCE this call stores the rate and block size in the processor; prepareToPlay alone does
    // not, so both are needed, as a host does it.
    processor->setRateAndBufferSizeDetails(48000.0, 512);
    processor->prepareToPlay(48000.0, 512);
    // Plays one note for 60 blocks and returns the left channel from block 20 on. That skips the
    // first 10240 frames, about 0.21 s, in which the sound may still be building up, and keeps
    // 20480.
    auto play = [&](int note) {
        juce::AudioBuffer<float> buffer(2, 512);
        std::vector<float> left;
        for (int b = 0; b < 60; ++b)
        {
            // A new buffer for each block, or the note-on would be sent again every time.
            juce::MidiBuffer midi;
            if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(110)), 0);
            if (b == 59) midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            processor->processBlock(buffer, midi);
            if (b >= 20) left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
        }
        // 200 blocks without events, a little over two seconds, let the note fade so that it does
        // not mix into the next one.
        for (int b = 0; b < 200; ++b)
        {
            juce::MidiBuffer none;
            processor->processBlock(buffer, none);
        }
        return left;
    };
    const std::vector<float> root = play(60), octave = play(72);
    // Silence is ruled out first, as the ratio below would mean nothing without a signal.
    ASSERT_GT(vortan_test::peakAbs(root), 0.001) << "the user multisample sounds";
    ASSERT_GT(vortan_test::peakAbs(octave), 0.001);
    // The ratio tests key tracking on its own: twelve keys up must double the frequency, to within
    // one percent.
    EXPECT_NEAR(vortan_test::zeroCrossingFrequency(octave, 48000.0) / vortan_test::zeroCrossingFrequency(root, 48000.0),
                2.0, 0.02);
    processor->releaseResources();
    // The processor ends before the environment variable is put back.
    processor.reset();
    if (previous != nullptr)
        setenv("VORTAN_RESOURCE_DIR", kept.c_str(), 1);
    else
        unsetenv("VORTAN_RESOURCE_DIR");
}

} // namespace
} // namespace zorv::vortan
