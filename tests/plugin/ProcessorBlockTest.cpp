// The processor's life and block path: the shared wave data, the hardware-control
// translation, program changes and the rendered sound.

#include "PluginTestSupport.h"

#include <cmath>

namespace zorv::vortan
{
namespace
{

using test::setPlain;

class Processor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::releaseSharedProcessor(); // no other instance holds the wave data
        processor = std::make_unique<VortanPluginAudioProcessor>();
        processor->setMidiChannelMask(1);
    }

    /** Runs one block with the given MIDI and returns nothing; the buffer keeps the audio. */
    void run(juce::MidiBuffer& midi, int frames = 256)
    {
        buffer.setSize(2, frames, false, false, true);
        processor->processBlock(buffer, midi);
    }
    void send(juce::MidiMessage message)
    {
        juce::MidiBuffer midi;
        midi.addEvent(message, 0);
        run(midi);
    }

    std::unique_ptr<VortanPluginAudioProcessor> processor;
    juce::AudioBuffer<float> buffer;
};

TEST_F(Processor, ReadsTheWaveFilesOncePerGenerationOfInstances)
{
    processor.reset();
    const int before = VortanPluginAudioProcessor::getWaveDataReadCount();
    auto first = std::make_unique<VortanPluginAudioProcessor>();
    auto second = std::make_unique<VortanPluginAudioProcessor>();
    EXPECT_EQ(VortanPluginAudioProcessor::getWaveDataReadCount(), before + 1);
    first.reset();
    auto third = std::make_unique<VortanPluginAudioProcessor>();
    EXPECT_EQ(VortanPluginAudioProcessor::getWaveDataReadCount(), before + 1) << "the block is still shared";
    second.reset();
    third.reset();
    auto fourth = std::make_unique<VortanPluginAudioProcessor>();
    EXPECT_EQ(VortanPluginAudioProcessor::getWaveDataReadCount(), before + 2) << "the last one freed it";
}

TEST_F(Processor, AMissingOrShortWaveFileLeavesEveryInstanceSilentWithoutPcm)
{
    processor.reset();
    ASSERT_TRUE(test::installWaveData()) << "the build makes the wave data files";
    {
        VortanPluginAudioProcessor complete;
        EXPECT_TRUE(complete.isWaveDataLoaded());
        EXPECT_GT(VortanPluginAudioProcessor::getSharedWaveData().size, 0u);
    }
    const juce::File second = test::resourceFolder().getChildFile("VortanPcm2.bin");
    for (int variant = 0; variant < 2; ++variant)
    {
        // A missing file, and one that is there but cannot be read (a folder in its place).
        second.deleteRecursively();
        if (variant == 1) second.createDirectory();
        VortanPluginAudioProcessor a, b;
        EXPECT_EQ(VortanPluginAudioProcessor::getSharedWaveData().size, 0u) << variant;
        EXPECT_FALSE(a.isWaveDataLoaded());
        EXPECT_FALSE(b.isWaveDataLoaded());
        a.prepareToPlay(44100.0, 512);
        juce::AudioBuffer<float> out(2, 512);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(110)), 0);
        for (int i = 0; i < 20; ++i)
        {
            a.processBlock(out, midi);
            midi.clear();
            EXPECT_EQ(out.getMagnitude(0, 512), 0.0f);
        }
    }
    second.deleteRecursively();
    test::removeWaveData();
}

TEST_F(Processor, WithoutAPlayHeadTheEngineRunsAt120Bpm)
{
    processor->prepareToPlay(44100.0, 256);
    juce::MidiBuffer midi;
    run(midi);
    EXPECT_FLOAT_EQ(processor->getEngine().getCurrentTempo(), 120.0f);
}

TEST_F(Processor, AnAssignedKnobDrivesItsParameterAndFreesItsDefaultNumber)
{
    setPlain(*processor->getGlobalParameterObject(6), 74.0f); // Control Assign Knob1
    DSPParameterVortan* knob = processor->getProgramParameter(5400);
    EXPECT_TRUE(processor->handleAssignedController(0xB0, 74, 100, 0));
    EXPECT_EQ(static_cast<int>(knob->getPlainValue()), 100);
    EXPECT_TRUE(processor->handleAssignedController(0xB0, 17, 20, 0)) << "17 now belongs to nobody";
    EXPECT_EQ(static_cast<int>(knob->getPlainValue()), 100);
    EXPECT_FALSE(processor->handleAssignedController(0xB1, 74, 5, 0)) << "other channels are not translated";

    setPlain(*processor->getGlobalParameterObject(11), 0.0f); // Enable CC off
    EXPECT_TRUE(processor->handleAssignedController(0xB0, 74, 3, 0));
    EXPECT_FALSE(processor->handleAssignedController(0xB0, 7, 90, 0)) << "volume reaches the engine";
    EXPECT_FALSE(processor->handleMidiMessage(0xB0, 7, 90));
}

TEST_F(Processor, SwitchOneTogglesOrFollowsTheController)
{
    DSPParameterVortan* mode = processor->getProgramParameter(108);
    DSPParameterVortan* onOff = processor->getProgramParameter(109);
    const auto& engine = processor->getEngine();
    (void)engine;
    auto play = [&](std::initializer_list<int> values)
    {
        std::vector<int> states;
        for (int v : values)
        {
            processor->handleAssignedController(0xB0, 80, static_cast<uint8_t>(v), 0);
            states.push_back(static_cast<int>(onOff->getPlainValue()));
        }
        return states;
    };
    setPlain(*mode, 0.0f);
    setPlain(*onOff, 0.0f);
    EXPECT_EQ(play({0, 127, 127, 0, 127}), (std::vector<int>{0, 1, 1, 1, 0}));
    setPlain(*mode, 1.0f);
    EXPECT_EQ(play({0, 127, 30, 64, 63}), (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(Processor, AProgramChangeOnTheGlobalChannelIsNotedAndPassedOn)
{
    EXPECT_FALSE(processor->handleMidiMessage(0xC0, 5, 0));
    EXPECT_EQ(processor->takePendingProgramChange(), 5);
    EXPECT_EQ(processor->takePendingProgramChange(), -1);
    EXPECT_FALSE(processor->handleMidiMessage(0xC3, 6, 0));
    EXPECT_EQ(processor->takePendingProgramChange(), -1);
    test::deliverMessages();
    const auto program = processor->getProgramManager()->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->number, 0) << "the pending change was taken before delivery";
    processor->handleMidiMessage(0xC0, 7, 0);
    test::deliverMessages();
    EXPECT_EQ(processor->getProgramManager()->getCurrentProgram()->number, 7);
}

// ---------------------------------------------------------------------------------------
// Sound (needs the voice engine and the wave data files)

struct Rate
{
    double rate;
    int block;
};

class Sound : public ::testing::TestWithParam<Rate>
{
protected:
    static void SetUpTestSuite()
    {
        test::releaseSharedProcessor();
        ASSERT_TRUE(test::installWaveData());
    }
    static void TearDownTestSuite() { test::removeWaveData(); }
};

/** Renders a held chord for `held` seconds and then `tail` seconds after release. */
std::vector<float> renderChord(juce::AudioProcessor& processor, double rate, int block, double held,
                               double tail, int channels = 2)
{
    processor.setRateAndBufferSizeDetails(rate, block);
    processor.prepareToPlay(rate, block);
    juce::AudioBuffer<float> buffer(channels, block);
    std::vector<float> left;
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
        processor.processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
    }
    processor.releaseResources();
    return left;
}

double rmsDb(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to && i < x.size(); ++i) sum += static_cast<double>(x[i]) * x[i];
    const double rms = std::sqrt(sum / static_cast<double>(std::max<size_t>(1, to - from)));
    return rms > 0 ? 20.0 * std::log10(rms) : -400.0;
}

TEST_P(Sound, AChordSoundsIsFiniteAndDecaysAfterRelease)
{
    VortanPluginAudioProcessor processor;
    ASSERT_TRUE(processor.isWaveDataLoaded());
    const Rate r = GetParam();
    const std::vector<float> out = renderChord(processor, r.rate, r.block, 1.0, 3.0);
    for (float v : out) ASSERT_TRUE(std::isfinite(v));
    const auto at = [&](double seconds) { return static_cast<size_t>(seconds * r.rate); };
    const double held = rmsDb(out, at(0.2), at(1.0));
    EXPECT_GT(held, -40.0) << "rate " << r.rate << " block " << r.block;
    EXPECT_LT(rmsDb(out, at(3.5), at(4.0)), held - 20.0) << "the sound decays after the release";
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, Sound,
                         ::testing::Values(Rate{44100.0, 512}, Rate{44100.0, 4096}, Rate{96000.0, 512},
                                           Rate{96000.0, 4096}),
                         [](const auto& param) {
                             return std::to_string(static_cast<int>(param.param.rate)) + "Hz_" +
                                    std::to_string(param.param.block);
                         });

TEST(MonoOutput, CarriesTheLeftChannel)
{
    test::releaseSharedProcessor();
    ASSERT_TRUE(test::installWaveData());
    VortanPluginAudioProcessor stereo, mono;
    const std::vector<float> left = renderChord(stereo, 48000.0, 512, 0.5, 0.1, 2);
    const std::vector<float> only = renderChord(mono, 48000.0, 512, 0.5, 0.1, 1);
    ASSERT_EQ(left.size(), only.size());
    double difference = 0;
    for (size_t i = 0; i < left.size(); ++i)
        difference = std::max(difference, std::fabs(static_cast<double>(left[i] - only[i])));
    EXPECT_LT(difference, 1e-6);
    test::removeWaveData();
}

} // namespace
} // namespace zorv::vortan
