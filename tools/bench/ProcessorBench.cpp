// The processor's cost per host block: a 16-note chord of a factory piano program at
// 44.1 kHz, through processBlock as a host calls it.
#include "plugin/VortanPluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{
using namespace zorv::vortan;

/** The first program of bank INT-A whose name holds "Piano"; 0 when none does. */
int findPianoProgram(VortanLibrary& engine)
{
    return engine.withEngine(
        [&]
        {
            for (int n = 0; n < kRecordsPerBank; ++n)
            {
                const auto* record = engine.memory().sets[0].programs[0][n];
                if (std::string(reinterpret_cast<const char*>(record), 16).find("Piano") != std::string::npos)
                    return n;
            }
            return 0;
        });
}

void BM_ProcessorChord16(benchmark::State& state)
{
    // The build's wave data unless the caller names another folder; settings in a scratch HOME.
    if (std::getenv("VORTAN_RESOURCE_DIR") == nullptr)
        setenv("VORTAN_RESOURCE_DIR", VORTAN_CONTENT_BUILD_RESOURCES, 1);
    const juce::File home =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vortan-bench-home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    const juce::ScopedJuceInitialiser_GUI juce;

    const int block = static_cast<int>(state.range(0));
    VortanPluginAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(44100.0, block);
    processor.prepareToPlay(44100.0, block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::programChange(1, findPianoProgram(processor.getEngine())), 0);
    processor.processBlock(buffer, midi);
    midi.clear();
    for (int i = 0; i < 16; ++i)
        midi.addEvent(juce::MidiMessage::noteOn(1, 36 + 3 * i, static_cast<juce::uint8>(100)), 0);
    processor.processBlock(buffer, midi);
    midi.clear();
    for (auto _ : state)
    {
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.counters["us_per_block"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["wave_data"] = processor.isWaveDataLoaded() ? 1 : 0;
    processor.releaseResources();
}
BENCHMARK(BM_ProcessorChord16)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
