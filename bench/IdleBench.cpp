// Nothing sounding: the engine root's cost per 512-frame host block at 44.1 kHz, beside an
// open-source sampler's idle cost when its library is built in.
#include "bench/IdleReference.h"
#include "bench/ReferenceSampler.h"
#include "engine/core/VortanLibrary.h"

#include <cstdlib>
#include <vector>

namespace zorv::vortan::bench
{

double referenceIdleNsPerBlock(double rate, int block)
{
#if VORTAN_BENCH_FLUIDSYNTH
    // Under an instruction counter the reference takes minutes and is not what is counted.
    if (std::getenv("VORTAN_BENCH_NO_REFERENCE") != nullptr) return -1.0;
    ReferenceSampler synth(rate, block);
    for (int i = 0; i < 64; ++i) synth.render();
    // The best of a few runs: the machine is shared.
    double best = -1.0;
    constexpr int kBlocks = 4000;
    for (int run = 0; run < 5; ++run)
    {
        const double start = threadCpuNs();
        for (int i = 0; i < kBlocks; ++i) synth.render();
        const double perBlock = (threadCpuNs() - start) / kBlocks;
        if (best < 0.0 || perBlock < best) best = perBlock;
    }
    return best;
#else
    (void)rate;
    (void)block;
    return -1.0;
#endif
}

#if VORTAN_BENCH_FLUIDSYNTH
namespace
{
/** The sampler's own idle block, for reading its figure on its own. */
void BM_ReferenceIdle44k(benchmark::State& state)
{
    ReferenceSampler synth(44100.0, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        synth.render();
        benchmark::DoNotOptimize(synth.left.data());
    }
}
BENCHMARK(BM_ReferenceIdle44k)->Arg(512)->Unit(benchmark::kMicrosecond);
} // namespace
#endif

} // namespace zorv::vortan::bench

namespace
{
using namespace zorv::vortan;

/** The engine root alone (no plug-in layer), loaded and settled, nothing sounding. */
void BM_EngineIdle44k(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    VortanLibrary engine;
    engine.setWaveData(nullptr, 0);
    engine.setHostSampleRate(44100.0f);
    std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
    float* out[2] = {l.data(), r.data()};
    for (int i = 0; i < 400; ++i) engine.process(nullptr, out, block);
    bench::runIdleBlocks(state, 44100.0, block,
                         [&]
                         {
                             engine.process(nullptr, out, block);
                             benchmark::DoNotOptimize(l.data());
                         });
}
BENCHMARK(BM_EngineIdle44k)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
