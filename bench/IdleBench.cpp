// Nothing sounding: the engine root's cost per 512-frame host block at 44.1 kHz, beside an
// open-source sampler's idle cost when its library is built in.
#include "bench/IdleReference.h"
#include "engine/core/VortanLibrary.h"

#if VORTAN_BENCH_FLUIDSYNTH
#include <fluidsynth.h>
#endif

#include <cstdlib>
#include <vector>

namespace zorv::vortan::bench
{

double referenceIdleNsPerBlock(double rate, int block)
{
#if VORTAN_BENCH_FLUIDSYNTH
    // Under an instruction counter the reference takes minutes and is not what is counted.
    if (std::getenv("VORTAN_BENCH_NO_REFERENCE") != nullptr) return -1.0;
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
    const auto render = [&] { fluid_synth_write_float(synth, block, l.data(), 0, 1, r.data(), 0, 1); };
    for (int i = 0; i < 64; ++i) render();
    // The best of a few runs: the machine is shared.
    double best = -1.0;
    constexpr int kBlocks = 4000;
    for (int run = 0; run < 5; ++run)
    {
        const double start = threadCpuNs();
        for (int i = 0; i < kBlocks; ++i) render();
        const double perBlock = (threadCpuNs() - start) / kBlocks;
        if (best < 0.0 || perBlock < best) best = perBlock;
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return best;
#else
    (void)rate;
    (void)block;
    return -1.0;
#endif
}

} // namespace zorv::vortan::bench

namespace
{
using namespace zorv::vortan;

#if VORTAN_BENCH_FLUIDSYNTH
/** The sampler's own idle block, for reading its figure on its own. */
void BM_ReferenceIdle44k(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100.0);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
    for (auto _ : state)
    {
        fluid_synth_write_float(synth, block, l.data(), 0, 1, r.data(), 0, 1);
        benchmark::DoNotOptimize(l.data());
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}
BENCHMARK(BM_ReferenceIdle44k)->Arg(512)->Unit(benchmark::kMicrosecond);
#endif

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
