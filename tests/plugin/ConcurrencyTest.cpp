// Parameters set from the host's thread, the message thread and the audio thread at once.
// Meant for the ThreadSanitizer build; in a plain build it checks that nothing breaks.

#include "PluginTestSupport.h"

#include <atomic>
#include <thread>

namespace zorv::vortan
{
namespace
{

// Drives one shared processor from three threads at once: an audio loop renders blocks with MIDI,
// a host loop writes parameters and saves state, and the test's own thread polls as the editor
// would and delivers messages. The processor is prepared and the parameter pointers are fetched
// before either extra thread starts. Both are joined before the block count is checked and the
// resources are released.
TEST(Concurrency, HostMessageAndAudioThreadsSetParametersAtOnce)
{
    auto& processor = test::sharedProcessor();
    processor.prepareToPlay(44100.0, 256);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};

    DSPParameterVortan* eq = processor.getProgramParameter(68);
    DSPParameterVortan* type = processor.getProgramParameter(16);
    DSPParameterVortan* pan = processor.getCombinationParameter(126 + 9);
    DSPParameterVortan* volume = processor.findParameter("master_volume");
    DSPParameterVortan* transpose = processor.getGlobalParameterObject(13);
    processor.getMidiCCAssignments().assign(eq->getProcessorIndex(), MidiCCAssignments::kArm);

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            // Runs at least 400 blocks and then on until stop is set, so rendering overlaps the
            // other two loops however slow they are. The break caps it at 4002 blocks, because it
            // is tested after the block with i = 4001 has been counted.
            for (int i = 0; i < 400 || !stop.load(); ++i)
            {
                midi.clear();
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 20 + (i % 3), i % 128), 0);
                midi.addEvent(juce::MidiMessage::noteOn(1, 60 + (i % 12), static_cast<juce::uint8>(100)), 10);
                // Ends the note started six blocks earlier, since +6 and -6 are the same modulo
                // 12: block 8 ends note 62, which block 2 started.
                midi.addEvent(juce::MidiMessage::noteOff(1, 60 + ((i + 6) % 12)), 20);
                eq->setValueNotifyingHost(static_cast<float>(i % 10) / 10.0f);
                processor.processBlock(buffer, midi);
                blocks.fetch_add(1);
                if (i > 4000) break;
            }
        });
    std::thread host(
        [&]
        {
            for (int i = 0; i < 400; ++i)
            {
                volume->setValueNotifyingHost(static_cast<float>(i % 128) / 127.0f);
                pan->setValueNotifyingHost(static_cast<float>(i % 7) / 7.0f);
                type->setValueNotifyingHost(type->convertTo0to1(static_cast<float>(i % 5)));
                juce::MemoryBlock chunk;
                if (i % 100 == 0) processor.getStateInformation(chunk);
            }
        });
    for (int i = 0; i < 400; ++i) // this thread plays the message thread (the editor)
    {
        transpose->setValue(transpose->convertTo0to1(static_cast<float>(i % 5)));
        // The audio loop writes this same parameter, so two threads compete for one value.
        eq->setValueNotifyingHost(0.5f);
        std::vector<int> changed;
        processor.getChangedParameters(changed);
        processor.updateParametersFromEngine();
        (void)eq->getCurrentValueText();
        (void)processor.getProgramParameter(200 + i % 50)->getText(0.5f, 0);
        // Insert effect 1's columns, whose texts follow the type the host thread changes.
        (void)processor.getProgramParameter(5404 + i % 24)->getText(0.5f, 0);
        processor.getPerformanceState().noteRequest = (i % 2) != 0 ? 64 + 256 * 90 : 0;
        test::deliverMessages();
    }
    // The host loop must end before stop is set, or rendering could finish while it still writes.
    // Joining audio before setting stop would wait for the block cap.
    host.join();
    stop = true;
    audio.join();
    test::deliverMessages();
    EXPECT_GE(blocks.load(), 400);
    processor.getMidiCCAssignments().reset(processor.getMidiCCAssignments().size());
    processor.releaseResources();
}

} // namespace
} // namespace zorv::vortan
