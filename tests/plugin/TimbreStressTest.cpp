// An editor changing the timbres' programs and reading values while a combination chord
// plays in real time: the timbres that keep their program never drop out. (Threaded: part of
// the ThreadSanitizer run.)

#include "PluginTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace zorv::vortan
{
namespace
{

class ConcurrencyTimbres : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::releaseSharedProcessor();
        ASSERT_TRUE(test::installWaveData());
    }
    static void TearDownTestSuite() { test::removeWaveData(); }
};

TEST_F(ConcurrencyTimbres, AnEditorChangingProgramsEvery50MsNeverSilencesTheChord)
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;
    constexpr auto kPlayTime = std::chrono::seconds(5);
    VortanPluginAudioProcessor processor;
    ASSERT_TRUE(processor.isWaveDataLoaded());
    VortanLibrary& engine = processor.getEngine();
    processor.setPlayConfigDetails(0, 2, kRate, kBlock);
    processor.prepareToPlay(kRate, kBlock);
    engine.setMode(0);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::array<std::atomic<int>, 2> silent{};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, kBlock);
            juce::MidiBuffer midi;
            const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(kBlock / kRate));
            auto next = std::chrono::steady_clock::now();
            for (int b = 0; !stop.load(); ++b)
            {
                midi.clear();
                if (b % 50 == 0) // struck again now and then, so that it never dies away
                    for (int note : {48, 60, 64, 67})
                    {
                        midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
                        midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(110)), 1);
                    }
                buffer.clear();
                processor.processBlock(buffer, midi);
                // Each channel on its own: a block with nothing above -120 dB is a drop-out.
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto range = buffer.findMinMax(ch, 0, kBlock);
                    if (b >= 10 && b % 50 != 0 && std::max(-range.getStart(), range.getEnd()) < 1.0e-6f)
                        silent[static_cast<size_t>(ch)].fetch_add(1);
                }
                blocks.fetch_add(1);
                next += period;
                std::this_thread::sleep_until(next);
            }
        });

    // The editor: timbres 3 to 8 get another program every 50 ms and it reads what it shows;
    // timbres 1 and 2 keep theirs and must sound throughout.
    std::atomic<int> changes{0};
    std::thread editor(
        [&]
        {
            // At least the play time, 60 changes and 100 blocks, however slowly a loaded
            // machine (or a sanitizer) lets the threads run.
            const auto end = std::chrono::steady_clock::now() + kPlayTime;
            for (int i = 0; std::chrono::steady_clock::now() < end || i < 60 || blocks.load() < 100; ++i)
            {
                engine.setTimbreProgram(2 + i % 6, i % 3, (i * 7) % 128);
                for (int r = 0; r < 50; ++r)
                    (void)engine.getCombinationParameter(static_cast<uint64_t>((i * 977 + r * 2311) % 47029));
                (void)engine.getTimbreProgramName(2 + i % 6, 0);
                (void)processor.getTimbreProgramName(2 + i % 6);
                changes.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    editor.join();
    stop.store(true);
    audio.join();
    processor.releaseResources();

    EXPECT_GE(changes.load(), 50);
    EXPECT_GE(blocks.load(), 100);
    EXPECT_EQ(silent[0].load(), 0) << "left: silent blocks of " << blocks.load();
    EXPECT_EQ(silent[1].load(), 0) << "right: silent blocks of " << blocks.load();
}

} // namespace
} // namespace zorv::vortan
