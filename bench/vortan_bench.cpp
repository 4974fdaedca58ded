#include "engine/core/SampleRateAdapter.h"
#include "engine/core/VortanLibrary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace zorv::vortan;

/** Render loop at the engine rate (no conversion): ns per frame. */
void BM_RenderLoop48k(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    VortanLibrary engine;
    engine.setWaveData(nullptr, 0, false);
    engine.setHostSampleRate(48000.0f);
    std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
    float* out[2] = {l.data(), r.data()};
    for (auto _ : state)
    {
        engine.process(nullptr, out, block);
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderLoop48k)->RangeMultiplier(2)->Range(32, 4096)->Unit(benchmark::kMicrosecond);

/** Render loop through the adapter at 44.1 kHz: ns per host frame. */
void BM_RenderLoop44k(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    VortanLibrary engine;
    engine.setWaveData(nullptr, 0, false);
    engine.setHostSampleRate(44100.0f);
    std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
    float* out[2] = {l.data(), r.data()};
    for (auto _ : state)
    {
        engine.process(nullptr, out, block);
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderLoop44k)->RangeMultiplier(2)->Range(32, 4096)->Unit(benchmark::kMicrosecond);

/** The adapter alone (a sine source as the engine) at 44.1 kHz: ns per host frame. */
class SineSource : public CFsConvListener
{
public:
    void renderAudio(const float* const*, float* const* out, int frames) override
    {
        for (int i = 0; i < frames; ++i)
        {
            const float s = static_cast<float>(std::sin(phase));
            out[0][i] = s;
            out[1][i] = s;
            phase += 2.0 * 3.141592653589793 * 1000.0 / 48000.0;
        }
    }
    double phase = 0.0;
};

void BM_Adapter44k(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    SineSource source;
    SampleRateAdapter adapter(&source);
    adapter.setEngineRate(48000.0f);
    adapter.setHostRate(44100.0f);
    std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
    float* out[2] = {l.data(), r.data()};
    for (auto _ : state)
    {
        adapter.process(nullptr, out, block);
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Adapter44k)->RangeMultiplier(2)->Range(32, 4096)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
