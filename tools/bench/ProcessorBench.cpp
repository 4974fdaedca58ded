// The processor's cost per host block at 44.1 kHz, through processBlock as a host calls it:
// a 16-note chord of a factory piano program, and nothing sounding.
#include "bench/IdleReference.h"
#include "bench/MemoryProbe.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "presets/ProgramManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

/** A processor at 44.1 kHz on the build's wave data (unless the caller names another folder),
    its settings in a scratch HOME. */
struct BenchProcessor
{
    explicit BenchProcessor(int block) : buffer(2, block)
    {
        processor.setRateAndBufferSizeDetails(44100.0, block);
        processor.prepareToPlay(44100.0, block);
    }
    ~BenchProcessor() { processor.releaseResources(); }

    /** One host block with the given MIDI; the buffer keeps what it rendered. */
    void run(juce::MidiBuffer& midi)
    {
        processor.processBlock(buffer, midi);
        midi.clear();
    }

    static void prepareEnvironment()
    {
        if (std::getenv("VORTAN_RESOURCE_DIR") == nullptr)
            setenv("VORTAN_RESOURCE_DIR", VORTAN_CONTENT_BUILD_RESOURCES, 1);
        const juce::File home =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vortan-bench-home");
        home.createDirectory();
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    VortanPluginAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
};

void reportBlocks(benchmark::State& state, const BenchProcessor& bench)
{
    state.counters["us_per_block"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["wave_data"] = bench.processor.isWaveDataLoaded() ? 1 : 0;
}

void BM_ProcessorChord16(benchmark::State& state)
{
    BenchProcessor::prepareEnvironment();
    const juce::ScopedJuceInitialiser_GUI juce;
    BenchProcessor bench(static_cast<int>(state.range(0)));
    // The processor's timer applies a program change on the message thread, which this loop
    // does not run: the change is made here, as the timer makes it, and the next block takes it.
    bench.processor.getProgramManager()->programChange(findPianoProgram(bench.processor.getEngine()));
    juce::MidiBuffer midi;
    bench.run(midi);
    // A piano's notes die away within seconds even while held: the chord is struck again every
    // second, so sixteen voices sound all through the measurement instead of silence.
    constexpr int kBlocksPerStrike = 44100 / 512;
    int block = 0;
    for (auto _ : state)
    {
        if (block++ % kBlocksPerStrike == 0)
            for (int i = 0; i < 16; ++i)
            {
                midi.addEvent(juce::MidiMessage::noteOff(1, 36 + 3 * i), 0);
                midi.addEvent(juce::MidiMessage::noteOn(1, 36 + 3 * i, static_cast<juce::uint8>(100)), 1);
            }
        bench.run(midi);
        benchmark::DoNotOptimize(bench.buffer.getReadPointer(0));
    }
    reportBlocks(state, bench);
}
BENCHMARK(BM_ProcessorChord16)->Arg(512)->Unit(benchmark::kMicrosecond);

/** Nothing sounding: the cost a loaded instrument takes from the host while no key is down. */
void BM_ProcessorIdle44k(benchmark::State& state)
{
    BenchProcessor::prepareEnvironment();
    const juce::ScopedJuceInitialiser_GUI juce;
    BenchProcessor bench(static_cast<int>(state.range(0)));
    juce::MidiBuffer midi;
    // Long enough for the start-up's own changes to settle.
    for (int i = 0; i < 400; ++i) bench.run(midi);
    bench::runIdleBlocks(state, 44100.0, static_cast<int>(state.range(0)),
                         [&]
                         {
                             bench.run(midi);
                             benchmark::DoNotOptimize(bench.buffer.getReadPointer(0));
                         });
    reportBlocks(state, bench);
}
BENCHMARK(BM_ProcessorIdle44k)->Arg(512)->Unit(benchmark::kMicrosecond);

/** An eight-note chord held for a second and let ring for two, in each of `programs`
    programs of the current bank, from `first` on in steps of 13. */
void playPrograms(BenchProcessor& bench, int first, int programs)
{
    constexpr int kBlocksPerSecond = 44100 / 512;
    juce::MidiBuffer midi;
    for (int k = 0; k < programs; ++k)
    {
        bench.processor.getProgramManager()->programChange((first + 13 * k) % kRecordsPerBank);
        bench.run(midi);
        for (int n = 0; n < 8; ++n)
            midi.addEvent(juce::MidiMessage::noteOn(1, 48 + 5 * n, static_cast<juce::uint8>(100)), 0);
        for (int block = 0; block < kBlocksPerSecond; ++block) bench.run(midi);
        for (int n = 0; n < 8; ++n) midi.addEvent(juce::MidiMessage::noteOff(1, 48 + 5 * n), 0);
        for (int block = 0; block < 2 * kBlocksPerSecond; ++block) bench.run(midi);
    }
}

/** Processors as a host keeps them: built, prepared at 44.1 kHz and 512 frames, a few
    silent blocks rendered, and with `programs` > 0 played in through that many programs
    (their effects take the slot memory they use); the wave data is what they share. */
bench::MemoryFigures probeProcessors(int count, int programs)
{
    BenchProcessor::prepareEnvironment();
    const juce::ScopedJuceInitialiser_GUI juce;
    bench::MemoryFigures figures;
    figures.before = bench::residentBytes();
    std::vector<std::unique_ptr<BenchProcessor>> processors;
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
    {
        processors.push_back(std::make_unique<BenchProcessor>(512));
        for (int block = 0; block < 50; ++block) processors.back()->run(midi);
        playPrograms(*processors.back(), i, programs);
    }
    figures.after = bench::residentBytes();
    figures.shared = VortanPluginAudioProcessor::getSharedWaveData().size;
    return figures;
}
[[maybe_unused]] const bool processorProbeRegistered =
    bench::registerMemoryProbe("processor", [](int count) { return probeProcessors(count, 0); });
[[maybe_unused]] const bool playedProbeRegistered =
    bench::registerMemoryProbe("processor-played", [](int count) { return probeProcessors(count, 8); });

/** Processors side by side in one process against as many instances of the reference
    sampler with its General MIDI sound font. */
void BM_MemoryPerInstance(benchmark::State& state)
{
    bench::reportMemoryBeside(state, "processor", static_cast<int>(state.range(0)));
}
BENCHMARK(BM_MemoryPerInstance)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

/** The same after each instance has played eight programs for 24 s: the memory their effects
    and voices have made resident by use, which a new instance does not show. */
void BM_MemoryPerInstancePlayed(benchmark::State& state)
{
    bench::reportMemoryBeside(state, "processor-played", static_cast<int>(state.range(0)));
}
BENCHMARK(BM_MemoryPerInstancePlayed)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
