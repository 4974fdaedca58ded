// Cost of the delays and reverbs across the seven slots of the engine: every slot
// running a reverb at once (ns per output frame), and the block in which all seven
// slots switch to a delay whose switch clears the whole slot memory (049, 051).

#include "effects/framework/MultiEffect.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using zorv::vortan::effect::MultiEffect;

constexpr std::size_t kSlots = 7;
constexpr uint32_t kBlock = 256;

struct SevenSlots
{
    SevenSlots()
    {
        for (auto& s : slots) s = std::make_unique<MultiEffect>(false);
        for (uint32_t i = 0; i < kBlock; ++i)
        {
            inL[i] = 0.5f * std::sin(0.03f * static_cast<float>(i));
            inR[i] = 0.5f * std::cos(0.021f * static_cast<float>(i));
        }
    }

    void setType(uint64_t type)
    {
        for (auto& s : slots) s->setEffectType(0, type);
    }

    void process()
    {
        const float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        for (auto& s : slots) s->process(in, out, kBlock);
        benchmark::DoNotOptimize(outL.data());
    }

    std::array<std::unique_ptr<MultiEffect>, kSlots> slots;
    std::array<float, kBlock> inL{}, inR{}, outL{}, outR{};
};

void sevenSlotsOfReverb(benchmark::State& state)
{
    SevenSlots seven;
    // The six reverbs, the hall twice.
    constexpr uint64_t kTypes[kSlots] = {52, 53, 54, 55, 56, 57, 52};
    for (std::size_t i = 0; i < kSlots; ++i) seven.slots[i]->setEffectType(0, kTypes[i]);
    seven.process();
    for (auto _ : state) seven.process();
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(kBlock),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(sevenSlotsOfReverb);

/** The block in which all seven slots switch from a reverb to the type. */
void sevenSlotsSwitchTo(benchmark::State& state)
{
    const auto type = static_cast<uint64_t>(state.range(0));
    SevenSlots seven;
    for (auto _ : state)
    {
        seven.setType(52);
        seven.process();
        seven.setType(type);
        const auto start = std::chrono::steady_clock::now();
        seven.process();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

BENCHMARK(sevenSlotsSwitchTo)->ArgName("type")->Arg(49)->Arg(51)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
