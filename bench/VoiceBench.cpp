// Cost of the voices: 1 to 256 sounding voices on looped samples, linear and three-point
// interpolation, plain or with both filters and both LFOs running. Reports the time per
// voice and output sample.

#include "bench/IdleReference.h"
#include "bench/ReferenceSampler.h"
#include "engine/core/VoiceLanes.h"
#include "engine/core/VortanLibrary.h"
#include "engine/params/CombinationIndexes.h"
#include "engine/params/ProgramIndexes.h"
#include "tests/engine/core/VoiceTestRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using namespace voice_test;

void voices(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool threePoint = state.range(1) != 0;
    const bool full = state.range(2) != 0;
    VoiceRig rig;
    rig.setHeaderFlags(0, threePoint ? SampleHeader::kThreePoint : 0);
    if (full)
    {
        rig.osc(vf::FilterType, 1);
        rig.osc(vf::FilterAFrequency, 60);
        rig.osc(vf::FilterAFrequency + vf::kFilterBFieldOffset, 20);
        rig.osc(vf::Lfo1Waveform, 6);
        rig.osc(vf::Lfo1Waveform + vf::kLfoFieldStride, 0);
        rig.osc(vf::PitchLfo1Intensity, 10);
        rig.osc(vf::AmpLfo2Intensity, 20);
        rig.osc(vf::FilterLfo1Intensity, 30);
        rig.osc(vf::FilterLfo1Intensity + vf::kFilterBFieldOffset, 30);
    }
    rig.engine.setMaxVoices(256);
    for (int v = 0; v < count; ++v) rig.note(20 + v % 90, 100);
    rig.engine.render(rig.buses.data(), VoiceRig::kChunk);
    if (rig.engine.getSoundingVoiceCount() != count) state.SkipWithError("not every voice sounds");
    for (auto _ : state)
    {
        rig.engine.render(rig.buses.data(), VoiceRig::kChunk);
        benchmark::DoNotOptimize(rig.storage.data());
    }
    state.counters["ns_per_voice_sample"] =
        benchmark::Counter(static_cast<double>(count) * VoiceRig::kChunk,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(voices)
    ->ArgNames({"voices", "threePoint", "filtersLfos"})
    ->ArgsProduct({{1, 32, 128, 256}, {0, 1}, {0}})
    ->ArgsProduct({{1, 128, 256}, {0, 1}, {1}});

#if VORTAN_BENCH_FLUIDSYNTH
/** Our voices beside the reference sampler holding as many organ notes (FluidR3_GM, 48 kHz,
    512-frame blocks), in rounds that alternate between the two on the same thread: the
    ratio of the CPU time per voice-sample, each side counting its own sounding voices
    (`x_reference` min, median and max over the rounds). Linear reads against its linear
    interpolation, or three-point reads against its default; `wide` 0 forces the SSE2
    lanes. */
void voicesBesideReference(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool threePoint = state.range(1) != 0;
    const bool wide = state.range(2) != 0;
    VoiceRig rig;
    rig.setHeaderFlags(0, threePoint ? SampleHeader::kThreePoint : 0);
    rig.engine.setMaxVoices(256);
    for (int v = 0; v < count; ++v) rig.note(20 + v % 90, 100);
    rig.engine.render(rig.buses.data(), VoiceRig::kChunk);
    bench::ReferenceSampler reference(48000.0, static_cast<int>(VoiceRig::kChunk), 1024);
    if (rig.engine.getSoundingVoiceCount() != count || !reference.playOrgan(count, !threePoint))
    {
        state.SkipWithError("not every voice sounds");
        return;
    }
    const double referenceVoices = std::max(1, reference.activeVoices());
    allowWideLanes(wide);
    // About 20 ms of each side a round.
    const int blocks = std::max(40, 15000 / count);
    auto perVoiceSample = [&](auto&& render, double voices)
    {
        const double start = bench::threadCpuNs();
        for (int b = 0; b < blocks; ++b) render();
        return (bench::threadCpuNs() - start) / (static_cast<double>(blocks) * VoiceRig::kChunk * voices);
    };
    constexpr int kRounds = 7;
    std::vector<double> ours, theirs, ratios;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round)
        {
            const double a = perVoiceSample(
                [&]
                {
                    rig.engine.render(rig.buses.data(), VoiceRig::kChunk);
                    benchmark::DoNotOptimize(rig.storage.data());
                },
                count);
            const double b = perVoiceSample(
                [&]
                {
                    reference.render();
                    benchmark::DoNotOptimize(reference.left.data());
                },
                referenceVoices);
            ours.push_back(a);
            theirs.push_back(b);
            ratios.push_back(a / b);
        }
    allowWideLanes(true);
    auto median = [](std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["ns_per_voice_sample"] = median(ours);
    state.counters["reference_ns_per_voice_sample"] = median(theirs);
    state.counters["reference_voices"] = referenceVoices;
    state.counters["x_reference_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["x_reference_median"] = median(ratios);
    state.counters["x_reference_max"] = *std::max_element(ratios.begin(), ratios.end());
}

BENCHMARK(voicesBesideReference)
    ->ArgNames({"voices", "threePoint", "wide"})
    ->ArgsProduct({{1, 16, 64, 128, 256}, {0, 1}, {1}})
    ->ArgsProduct({{16, 128}, {0}, {0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
#endif

/** The whole engine root at 48 kHz: 256 voices of the rig's sine through all five insert
    slots in a chain and both master slots. ns per output frame. */
void voicesThroughSevenSlots(benchmark::State& state)
{
    namespace pi = zorv::vortan::program_index;
    namespace gi = zorv::vortan::global_index;
    VoiceRig rig;
    rig.osc(vf::Send1, 60);
    rig.osc(vf::Send2, 60);
    VortanLibrary engine;
    engine.setWaveData(reinterpret_cast<const uint8_t*>(rig.wave.data()), rig.wave.size() * sizeof(int16_t));
    engine.setHostSampleRate(48000.0f);
    engine.setMode(1);
    std::memcpy(engine.memory().edit.program, rig.program(), kProgramEditBlockSize);
    engine.setGlobalParameter(gi::kMaximumVoiceNumber, 5);
    const int block = 512;
    std::vector<float> l(block), r(block);
    float* out[2] = {l.data(), r.data()};
    engine.process(nullptr, out, block);
    engine.setProgramParameter(101, 1); // the program plays into insert 1
    for (size_t slot = 0; slot < 5; ++slot)
    {
        const size_t first = pi::kEffectSlotFirst + 8 * slot;
        engine.setProgramParameter(first + 0, 1);                // type 001
        engine.setProgramParameter(first + 2, 1);                // on
        engine.setProgramParameter(first + 3, slot < 4 ? 1 : 0); // chained to the next
    }
    for (size_t slot = 0; slot < 2; ++slot)
    {
        engine.setProgramParameter(pi::kMasterSlotFirst + 3 * slot + 0, 1);
        engine.setProgramParameter(pi::kMasterSlotFirst + 3 * slot + 2, 1);
    }
    engine.process(nullptr, out, block);
    for (int v = 0; v < 256; ++v) engine.handleMidiInput(0x90, static_cast<uint8_t>(20 + v % 90), 100, 0);
    engine.process(nullptr, out, block);
    if (engine.voiceEngine().getSoundingVoiceCount() != 256) state.SkipWithError("not every voice sounds");
    for (auto _ : state)
    {
        engine.process(nullptr, out, block);
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(block),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(voicesThroughSevenSlots)->Unit(benchmark::kMicrosecond);

} // namespace
