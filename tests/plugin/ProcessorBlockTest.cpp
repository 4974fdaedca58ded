// The processor's life and block path: the shared wave data, the hardware-control
// translation, program changes and the rendered sound.

#include "PluginTestSupport.h"

#include "effects/framework/EffectCatalogue.h"
#include "engine/params/ProgramIndexes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

namespace zorv::vortan
{
namespace
{

using test::renderChord;
using test::rmsDb;
using test::setPlain;
using test::Stereo;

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
    // The audio thread only notes it; the processor's timer takes it on the message thread.
    processor->handleMidiMessage(0xC0, 7, 0);
    for (int tick = 0; tick < 200 && processor->getProgramManager()->getCurrentProgram()->number != 7; ++tick)
    {
        juce::Thread::sleep(5);
        test::deliverMessages();
    }
    EXPECT_EQ(processor->getProgramManager()->getCurrentProgram()->number, 7);
}

TEST_F(Processor, TheHostsProgramListIsTheBankTheBankSelectNamesAndItsChangeWaitsForIt)
{
    ProgramManager& manager = *processor->getProgramManager();
    const auto pump = [](int ms)
    {
        for (int t = 0; t < ms; t += 5)
        {
            juce::Thread::sleep(5);
            test::deliverMessages();
        }
    };
    const auto bankSelect = [&](juce::MidiBuffer& midi, int bank)
    {
        const PresetNameEntry first = processor->getEngine().getFactoryPresetName(1, bank, 0);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 0, first.bankSelectMsb()), 0);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, first.bankSelectLsb()), 0);
    };
    ASSERT_EQ(processor->getNumPrograms(), 128);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    EXPECT_EQ(processor->getProgramName(5), juce::String(processor->getEngine().getProgramName(0, 5)).trim());

    // A host on its audio thread sets the program before the block that brings the bank select
    // sent with it; the message thread's timer runs in between.
    std::atomic<int> step{0};
    int askedThere = 0;
    std::thread audio(
        [&]
        {
            juce::MidiBuffer none;
            run(none);
            askedThere = processor->getCurrentProgram();
            processor->setCurrentProgram(0);
            step.store(1);
            while (step.load() != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            juce::MidiBuffer midi;
            bankSelect(midi, 5); // GM
            run(midi);
        });
    while (step.load() != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pump(100);
    step.store(2);
    audio.join();
    pump(200);
    EXPECT_EQ(askedThere, -1) << "no slot is current before the bank select of the block";
    const Program* current = manager.getCurrentProgram();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->bank, "G");
    EXPECT_EQ(current->number, 0);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    EXPECT_EQ(processor->getProgramName(89),
              juce::String(processor->getEngine().getProgramName(5, 89)).trim());

    // The first bank named again: its slot 0 is not the current program, and the change passes.
    juce::MidiBuffer back;
    bankSelect(back, 0);
    run(back);
    EXPECT_EQ(processor->getCurrentProgram(), -1);
    EXPECT_EQ(processor->getProgramName(5), juce::String(processor->getEngine().getProgramName(0, 5)).trim());
    processor->setCurrentProgram(0);
    pump(200);
    EXPECT_EQ(manager.getCurrentProgram()->bank, "INT-A");
    EXPECT_EQ(processor->getCurrentProgram(), 0);
}

// ---------------------------------------------------------------------------------------
// Sound (needs the voice engine and the wave data files)

struct Rate
{
    double rate;
    int block;
};

class Sound : public test::OwnProcessorSuite<::testing::TestWithParam<Rate>>
{
};

TEST_P(Sound, AChordSoundsOnBothChannelsIsFiniteAndDecaysAfterRelease)
{
    VortanPluginAudioProcessor processor;
    ASSERT_TRUE(processor.isWaveDataLoaded());
    const Rate r = GetParam();
    const Stereo out = renderChord(processor, r.rate, r.block, 1.0, 3.0);
    const auto at = [&](double seconds) { return static_cast<size_t>(seconds * r.rate); };
    for (const auto* channel : {&out.left, &out.right})
    {
        const char* name = channel == &out.left ? "left" : "right";
        for (float v : *channel) ASSERT_TRUE(std::isfinite(v)) << name;
        const double held = rmsDb(*channel, at(0.2), at(1.0));
        EXPECT_GT(held, -40.0) << name << " at rate " << r.rate << " block " << r.block;
        EXPECT_LT(rmsDb(*channel, at(3.5), at(4.0)), held - 20.0)
            << name << ": the sound decays after the release";
    }
    EXPECT_NEAR(rmsDb(out.left, at(0.2), at(1.0)), rmsDb(out.right, at(0.2), at(1.0)), 0.5)
        << "the default program sounds in the centre";
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, Sound,
                         ::testing::Values(Rate{44100.0, 512}, Rate{44100.0, 4096}, Rate{48000.0, 512},
                                           Rate{96000.0, 512}, Rate{96000.0, 4096}),
                         [](const auto& param) {
                             return std::to_string(static_cast<int>(param.param.rate)) + "Hz_" +
                                    std::to_string(param.param.block);
                         });

// A host's stop and start leave nothing of the sound before it: the same chord through a
// program with insert and master effects renders, after releaseResources and prepareToPlay,
// the very samples it rendered the first time, at a rate that runs the converter too.
class HostStop : public test::OwnProcessorSuite<>
{
};

TEST_F(HostStop, TheSameProgramRendersTheSameSamplesAfterAStop)
{
    using program_index::kEffectSlotFirst;
    using program_index::kMasterSlotFirst;
    VortanPluginAudioProcessor dry;
    VortanPluginAudioProcessor processor;
    ASSERT_TRUE(processor.isWaveDataLoaded());
    // The effects are chosen as a host or the editor chooses them, through the processor's
    // parameters: a new type brings its defaults into the program, so the program holds
    // what the slots play. Every slot is switched on and both returns are up, whatever the
    // starting program has.
    auto set = [&](size_t index, int value)
    { setPlain(*processor.getProgramParameter(static_cast<int>(index)), static_cast<float>(value)); };
    // Flanger and chorus on the first two inserts, the rotary speaker and a hall reverb on
    // the master slots, every insert on the master bus with both sends up.
    const int inserts[] = {20, 16, 40, 52, 30};
    for (size_t s = 0; s < 5; ++s)
    {
        set(kEffectSlotFirst + 8 * s, inserts[s]);
        set(kEffectSlotFirst + 8 * s + 2, 1); // On
        set(kEffectSlotFirst + 8 * s + 6, 127);
        set(kEffectSlotFirst + 8 * s + 7, 127);
    }
    for (size_t m = 0; m < 2; ++m)
    {
        set(kMasterSlotFirst + 3 * m, m == 0 ? 40 : 52);
        set(kMasterSlotFirst + 3 * m + 2, 1);      // On
        set(program_index::kCommonFirst + m, 127); // Return
    }

    const Stereo first = renderChord(processor, 44100.0, 512, 0.6, 0.6);
    const Stereo second = renderChord(processor, 44100.0, 512, 0.6, 0.6);
    const Stereo plain = renderChord(dry, 44100.0, 512, 0.6, 0.6);
    ASSERT_GT(rmsDb(first.left, 0, first.left.size()), -60.0);
    for (const auto& [a, b] : {std::pair{&first.left, &second.left}, std::pair{&first.right, &second.right}})
    {
        const char* name = a == &first.left ? "left" : "right";
        const std::vector<float>& unprocessed = a == &first.left ? plain.left : plain.right;
        size_t differing = 0;
        float largest = 0.0f, fromDry = 0.0f, peak = 0.0f;
        for (size_t i = 0; i < a->size(); ++i)
        {
            if (std::memcmp(&(*a)[i], &(*b)[i], sizeof(float)) != 0)
            {
                ++differing;
                largest = std::max(largest, std::fabs((*a)[i] - (*b)[i]));
            }
            fromDry = std::max(fromDry, std::fabs((*a)[i] - unprocessed[i]));
            peak = std::max(peak, std::fabs((*a)[i]));
        }
        EXPECT_EQ(differing, 0u) << name << ": largest difference " << largest;
        EXPECT_GT(fromDry, 0.1f * peak) << name << ": the effects are in the sound";
    }
}

// Settings sent while the host is stopped belong to the program it starts with: the stop
// applies them before it clears the sound, so that the first chord after it renders as
// every later one does and no effect glides from the settings it had before.
TEST_F(HostStop, SettingsSentBeforeAStartRenderAsAfterTheNextStop)
{
    using program_index::kEffectSlotFirst;
    using program_index::kEffectSpecificFirst;
    using program_index::kMasterSlotFirst;
    VortanPluginAudioProcessor processor;
    ASSERT_TRUE(processor.isWaveDataLoaded());
    auto set = [&](size_t index, int value)
    { setPlain(*processor.getProgramParameter(static_cast<int>(index)), static_cast<float>(value)); };
    // A rotary speaker on the first insert, a reverb and a delay on the master slots.
    const int types[] = {40, 56, 44};
    const size_t slots[] = {0, 5, 6};
    set(kEffectSlotFirst, types[0]);
    set(kEffectSlotFirst + 2, 1);
    set(kEffectSlotFirst + 6, 127);
    set(kEffectSlotFirst + 7, 127);
    for (size_t m = 0; m < 2; ++m)
    {
        set(kMasterSlotFirst + 3 * m, types[m + 1]);
        set(kMasterSlotFirst + 3 * m + 2, 1);
        set(program_index::kCommonFirst + m, 127);
    }
    (void)renderChord(processor, 44100.0, 512, 0.2, 0.2);

    // While stopped, every parameter of the three effects moves to the other end of its range.
    for (size_t k = 0; k < 3; ++k)
    {
        const auto type = static_cast<uint64_t>(types[k]);
        for (uint64_t c = 0; c < effect::EffectCatalogue::getParamCount(type); ++c)
            if (const auto* d = effect::EffectCatalogue::findByColumn(type, c))
                set(kEffectSpecificFirst + 25 * slots[k] + c,
                    d->defaultValue - d->minimum > d->maximum - d->defaultValue ? d->minimum : d->maximum);
    }
    const Stereo first = renderChord(processor, 44100.0, 512, 0.6, 0.6);
    const Stereo second = renderChord(processor, 44100.0, 512, 0.6, 0.6);
    ASSERT_GT(rmsDb(first.left, 0, first.left.size()), -60.0);
    for (const auto& [a, b] : {std::pair{&first.left, &second.left}, std::pair{&first.right, &second.right}})
    {
        size_t differing = 0;
        float largest = 0.0f;
        for (size_t i = 0; i < a->size(); ++i)
            if (std::memcmp(&(*a)[i], &(*b)[i], sizeof(float)) != 0)
            {
                ++differing;
                largest = std::max(largest, std::fabs((*a)[i] - (*b)[i]));
            }
        EXPECT_EQ(differing, 0u) << (a == &first.left ? "left" : "right") << ": largest difference "
                                 << largest;
    }
}

// Every instance plays the one shared block as samples, the first to attach it or a later
// one, and one made after the first has gone: the same chord, sample for sample.
class SharedWave : public test::OwnProcessorSuite<>
{
};

TEST_F(SharedWave, EveryInstancePlaysTheSameSamples)
{
    auto first = std::make_unique<VortanPluginAudioProcessor>();
    auto second = std::make_unique<VortanPluginAudioProcessor>();
    ASSERT_TRUE(first->isWaveDataLoaded());
    ASSERT_TRUE(second->isWaveDataLoaded());
    const std::vector<float> reference = renderChord(*first, 48000.0, 512, 0.5, 0.1).left;
    ASSERT_GT(rmsDb(reference, 4800, 24000), -40.0);
    EXPECT_EQ(renderChord(*second, 48000.0, 512, 0.5, 0.1).left, reference) << "a second instance";
    first.reset();
    VortanPluginAudioProcessor third;
    EXPECT_EQ(renderChord(third, 48000.0, 512, 0.5, 0.1).left, reference) << "one made later";
    const auto view = VortanPluginAudioProcessor::getSharedWaveData();
    EXPECT_NE(view.data, nullptr);
}

// The pan law: a hard-left or hard-right pan leaves the other channel silent; the centre
// gives both channels 23169/32767 of the hard-panned level (-3 dB).
struct PanCase
{
    const char* name;
    uint8_t mode;   // 1 program: the oscillators' Output Pan; 0 combination: every timbre's Pan
    int pan;        // 1 hard left, 64 centre, 127 hard right
    double leftDb;  // each channel's level against the left channel of the same mode panned
    double rightDb; // hard left, in dB, or kSilent
};

constexpr double kSilent = -400.0;
constexpr double kCentreDb = -3.0106; // 20 log10(23169 / 32767)

class Pan : public test::OwnProcessorSuite<::testing::TestWithParam<PanCase>>
{
protected:
    /** The held level of each channel, in dB. */
    static std::pair<double, double> levels(uint8_t mode, int pan)
    {
        VortanPluginAudioProcessor processor;
        processor.getEngine().setMode(mode);
        processor.syncModeParameter();
        if (mode == 1)
            for (int osc : {305, 481}) setPlain(*processor.getProgramParameter(osc), static_cast<float>(pan));
        else
            for (int t = 0; t < 8; ++t)
                setPlain(*processor.getCombinationParameter(126 + 47 * t + 9), static_cast<float>(pan));
        const Stereo out = renderChord(processor, 48000.0, 512, 0.6, 0.0);
        return {rmsDb(out.left, 9600, 28800), rmsDb(out.right, 9600, 28800)};
    }
};

TEST_P(Pan, PlacesTheSoundByThePanLaw)
{
    const PanCase c = GetParam();
    static const double references[2] = {levels(0, 1).first, levels(1, 1).first};
    const double reference = references[c.mode];
    ASSERT_GT(reference, -40.0);
    const auto [left, right] = levels(c.mode, c.pan);
    const auto expectLevel = [&](double measured, double expected, const char* channel)
    {
        if (expected == kSilent)
            EXPECT_LT(measured, reference - 90.0) << channel << " stays silent";
        else
            EXPECT_NEAR(measured - reference, expected, 0.3) << channel;
    };
    expectLevel(left, c.leftDb, "left");
    expectLevel(right, c.rightDb, "right");
}

INSTANTIATE_TEST_SUITE_P(Cases, Pan,
                         ::testing::Values(PanCase{"ProgramHardLeft", 1, 1, 0.0, kSilent},
                                           PanCase{"ProgramCentre", 1, 64, kCentreDb, kCentreDb},
                                           PanCase{"ProgramHardRight", 1, 127, kSilent, 0.0},
                                           PanCase{"TimbresHardLeft", 0, 1, 0.0, kSilent},
                                           PanCase{"TimbresCentre", 0, 64, kCentreDb, kCentreDb},
                                           PanCase{"TimbresHardRight", 0, 127, kSilent, 0.0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(MonoOutput, CarriesTheLeftChannel)
{
    test::releaseSharedProcessor();
    ASSERT_TRUE(test::installWaveData());
    VortanPluginAudioProcessor stereo, mono;
    const std::vector<float> left = renderChord(stereo, 48000.0, 512, 0.5, 0.1, 2).left;
    const std::vector<float> only = renderChord(mono, 48000.0, 512, 0.5, 0.1, 1).left;
    ASSERT_EQ(left.size(), only.size());
    double difference = 0;
    for (size_t i = 0; i < left.size(); ++i)
        difference = std::max(difference, std::fabs(static_cast<double>(left[i] - only[i])));
    EXPECT_LT(difference, 1e-6);
    test::removeWaveData();
}

} // namespace
} // namespace zorv::vortan
