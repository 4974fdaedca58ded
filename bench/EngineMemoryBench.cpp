// Memory of engine roots built side by side (no plug-in layer, no wave data), beside the same
// number of instances of an open-source sampler with its General MIDI sound font.
#include "bench/MemoryProbe.h"
#include "engine/core/VortanLibrary.h"

#include <memory>
#include <vector>

namespace
{
using namespace zorv::vortan;

bench::MemoryFigures probeEngineRoots(int count)
{
    bench::MemoryFigures figures;
    figures.before = bench::residentBytes();
    std::vector<std::unique_ptr<VortanLibrary>> engines;
    std::vector<float> l(512), r(512);
    float* out[2] = {l.data(), r.data()};
    for (int i = 0; i < count; ++i)
    {
        engines.push_back(std::make_unique<VortanLibrary>());
        engines.back()->setWaveData(nullptr, 0);
        engines.back()->setHostSampleRate(44100.0f);
        for (int block = 0; block < 50; ++block) engines.back()->process(nullptr, out, 512);
    }
    figures.after = bench::residentBytes();
    return figures;
}
[[maybe_unused]] const bool registered = bench::registerMemoryProbe("engine", &probeEngineRoots);

void BM_EngineMemoryPerInstance(benchmark::State& state)
{
    bench::reportMemoryBeside(state, "engine", static_cast<int>(state.range(0)));
}
BENCHMARK(BM_EngineMemoryPerInstance)->Arg(1)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
