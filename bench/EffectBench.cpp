// Cost of the effect framework: one slot running type 001 (the amplifier simulation)
// per output frame, and the time to build one slot with all 103 effect objects.

#include "effects/framework/MultiEffect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using zorv::vortan::effect::MultiEffect;

void slotAmpSimulation(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    auto slot = std::make_unique<MultiEffect>(false);
    slot->setEffectType(0, 1);
    std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
    for (uint32_t i = 0; i < frames; ++i) inL[i] = inR[i] = 0.5f * std::sin(0.03f * static_cast<float>(i));
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    slot->process(in, out, frames);
    for (auto _ : state)
    {
        slot->process(in, out, frames);
        benchmark::DoNotOptimize(outL.data());
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(frames),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(slotAmpSimulation)->ArgName("frames")->Arg(256)->Arg(2048);

void slotConstruction(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto slot = std::make_unique<MultiEffect>(false);
        benchmark::DoNotOptimize(slot.get());
    }
}

BENCHMARK(slotConstruction)->Unit(benchmark::kMillisecond);

} // namespace
