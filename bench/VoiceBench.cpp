// Cost of the voices: 1 to 256 sounding voices on looped samples, linear and three-point
// interpolation, plain or with both filters and both LFOs running. Reports the time per
// voice and output sample.

#include "tests/engine/core/VoiceTestRig.h"

#include <benchmark/benchmark.h>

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
    ->Args({128, 0, 1})
    ->Args({128, 1, 1});

} // namespace
