#include "bench/MemoryProbe.h"
#include "engine/core/SampleRateAdapter.h"
#include "engine/core/VortanLibrary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace zorv::vortan;

void reportNsPerFrame(benchmark::State& state, int block)
{
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Host blocks through a renderer: ns per host frame. */
template <typename Renderer> void runBlocks(benchmark::State& state, Renderer& renderer)
{
    const int block = static_cast<int>(state.range(0));
    std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
    float* out[2] = {l.data(), r.data()};
    for (auto _ : state)
    {
        renderer.process(nullptr, out, block);
        benchmark::DoNotOptimize(l.data());
    }
    reportNsPerFrame(state, block);
}

/** The engine root's render loop at a host rate (48 kHz: no conversion). */
void renderLoop(benchmark::State& state, float hostRate)
{
    VortanLibrary engine;
    engine.setWaveData(nullptr, 0);
    engine.setHostSampleRate(hostRate);
    runBlocks(state, engine);
}

void BM_RenderLoop48k(benchmark::State& state)
{
    renderLoop(state, 48000.0f);
}
BENCHMARK(BM_RenderLoop48k)->RangeMultiplier(2)->Range(32, 4096)->Unit(benchmark::kMicrosecond);

void BM_RenderLoop44k(benchmark::State& state)
{
    renderLoop(state, 44100.0f);
}
BENCHMARK(BM_RenderLoop44k)->RangeMultiplier(2)->Range(32, 4096)->Unit(benchmark::kMicrosecond);

/** Stands in for the engine: a sine at the engine rate, from a rotating phasor so that
    the figure is the adapter's own. */
class SineSource : public CFsConvListener
{
public:
    void renderAudio(const float* const*, float* const* out, int frames) override
    {
        for (int i = 0; i < frames; ++i)
        {
            const double s = sine * turnCos + cosine * turnSin;
            cosine = cosine * turnCos - sine * turnSin;
            sine = s;
            out[0][i] = static_cast<float>(s);
            out[1][i] = static_cast<float>(s);
        }
    }
    double sine = 0.0, cosine = 1.0;
    const double turnSin = std::sin(2.0 * 3.141592653589793 * 1000.0 / 48000.0);
    const double turnCos = std::cos(2.0 * 3.141592653589793 * 1000.0 / 48000.0);
};

/** The adapter alone at 44.1 kHz. */
void BM_Adapter44k(benchmark::State& state)
{
    SineSource source;
    SampleRateAdapter adapter(&source);
    adapter.setEngineRate(48000.0f);
    adapter.setHostRate(44100.0f);
    runBlocks(state, adapter);
}
BENCHMARK(BM_Adapter44k)->RangeMultiplier(2)->Range(32, 4096)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Started again by a memory case: measure one count of instances and leave.
    const int probe = zorv::vortan::bench::runMemoryProbeFromCommandLine(argc, argv);
    if (probe >= 0) return probe;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
