// Cost of the effect framework: one slot running type 001 (the amplifier simulation)
// per output frame, the time to build one slot with all 103 effect objects, and the
// cost per frame of every effect type that has its algorithm.

#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectFactory.h"
#include "effects/framework/MultiEffect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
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

/** One effect type at 48 kHz with its catalogue defaults, in 256-frame blocks of noise
    at -6 dBFS: ns per frame. */
void effectType(benchmark::State& state, uint64_t type)
{
    constexpr std::size_t kBlock = 256;
    constexpr std::size_t kBlocks = 64;
    std::vector<float> memory(zorv::vortan::effect::kSlotDelayMemorySize);
    auto effect = zorv::vortan::effect::createEffectWithDefaults({48000.0f, 120.0f, memory.data(), false}, type);
    effect->reset();
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> inL(kBlock * kBlocks), inR(kBlock * kBlocks), outL(kBlock), outR(kBlock);
    for (std::size_t i = 0; i < inL.size(); ++i)
    {
        inL[i] = noise(rng);
        inR[i] = noise(rng);
    }
    float* out[2] = {outL.data(), outR.data()};
    std::size_t block = 0;
    for (auto _ : state)
    {
        const float* in[2] = {inL.data() + block * kBlock, inR.data() + block * kBlock};
        effect->process(in, out, kBlock);
        benchmark::DoNotOptimize(outL.data());
        block = (block + 1) % kBlocks;
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(kBlock),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/** A case per type with its algorithm: a type joins when its class lands in the factory. */
const bool kEffectTypesRegistered = []
{
    for (uint64_t type = 0; type < static_cast<uint64_t>(zorv::vortan::effect::kEffectTypeCount); ++type)
        if (zorv::vortan::effect::hasEffectAlgorithm(type))
        {
            std::string number = std::to_string(type);
            number.insert(0, 3 - number.size(), '0');
            benchmark::RegisterBenchmark(("effectType/" + number).c_str(),
                                         [type](benchmark::State& s) { effectType(s, type); });
        }
    return true;
}();

} // namespace
