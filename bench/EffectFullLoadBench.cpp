// The effect section at full load: all seven slots running the heaviest types of 000 to
// 040 (ranked by a short run of each type, the per-type figures' measure) and the master
// equaliser, noise on all 16 inputs, 256-frame blocks. Reports processor ns per frame
// and the share of one core at 48 kHz.

#include "effects/framework/EffectFactory.h"
#include "effects/framework/EffectSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{
namespace fx = zorv::vortan::effect;

constexpr int kBlock = 256;
constexpr int kSlots = 7;

/** The thread's processor time, so that other load on the machine does not count. */
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/** Processor seconds for one effect of the type to process 128 blocks of noise. */
double typeCost(uint64_t type)
{
    std::vector<float> memory(fx::kSlotDelayMemorySize);
    auto effect = fx::createEffectWithDefaults({48000.0f, 120.0f, memory.data(), false}, type);
    effect->reset();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    for (int i = 0; i < kBlock; ++i) inL[static_cast<std::size_t>(i)] = inR[static_cast<std::size_t>(i)] = noise(rng);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    double best = 1e9;
    for (int round = 0; round < 3; ++round)
    {
        const double start = cpuSeconds();
        for (int b = 0; b < 128; ++b) effect->process(in, out, kBlock);
        benchmark::DoNotOptimize(outL.data());
        best = std::min(best, cpuSeconds() - start);
    }
    return best;
}

/** The seven heaviest single-size types of 000 to 040 that have their algorithm. */
std::array<int, kSlots> heaviestTypes()
{
    std::vector<std::pair<double, int>> ranked;
    for (int type = 1; type <= 40; ++type)
        if (fx::hasEffectAlgorithm(static_cast<uint64_t>(type))) ranked.emplace_back(typeCost(type), type);
    std::sort(ranked.rbegin(), ranked.rend());
    std::array<int, kSlots> types{};
    for (int s = 0; s < kSlots; ++s)
        types[static_cast<std::size_t>(s)] = ranked.empty() ? 0 : ranked[static_cast<std::size_t>(s) % ranked.size()].second;
    return types;
}

void effectSectionFullLoad(benchmark::State& state)
{
    static const std::array<int, kSlots> types = heaviestTypes();
    std::vector<uint8_t> program(4980, 0), combination(448, 0);
    for (int s = 0; s < 5; ++s)
    {
        uint8_t* r = program.data() + 16 + 24 * s;
        r[16] = static_cast<uint8_t>(types[static_cast<std::size_t>(s)]);
        r[17] = 0x40; // on
        r[20] = 64;
        r[22] = r[23] = 127; // both master sends
    }
    for (int m = 0; m < 2; ++m)
    {
        uint8_t* r = program.data() + 136 + 20 * m;
        r[16] = static_cast<uint8_t>(types[static_cast<std::size_t>(5 + m)]);
        r[17] = 0x40;
    }
    auto system = std::make_unique<fx::EffectSystem>();
    system->setParameterAreas(combination.data(), program.data());
    system->setRequestedMode(1);
    system->applyMode();
    system->applyCurrentSettings();
    for (int m = 0; m < 2; ++m) system->setRoutingParam(46 + m, 127, 0); // master returns

    constexpr int kBlocks = 32;
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<std::vector<float>> inputs(16, std::vector<float>(kBlock * kBlocks));
    for (auto& input : inputs)
        for (float& v : input) v = noise(rng);
    std::vector<float> outL(kBlock), outR(kBlock);
    float* out[2] = {outL.data(), outR.data()};
    std::array<float*, 16> in{};
    int block = 0;
    for (int warm = 0; warm < 4; ++warm)
    {
        for (int i = 0; i < 16; ++i) in[static_cast<std::size_t>(i)] = inputs[static_cast<std::size_t>(i)].data();
        system->render(in.data(), out, kBlock, 0);
    }
    const double start = cpuSeconds();
    for (auto _ : state)
    {
        for (int i = 0; i < 16; ++i)
            in[static_cast<std::size_t>(i)] = inputs[static_cast<std::size_t>(i)].data() + block * kBlock;
        system->render(in.data(), out, kBlock, 0);
        benchmark::DoNotOptimize(outL.data());
        block = (block + 1) % kBlocks;
    }
    const double seconds = cpuSeconds() - start;
    const double frames = static_cast<double>(state.iterations()) * kBlock;
    for (int s = 0; s < kSlots; ++s)
        state.counters["slot" + std::to_string(s) + "_type"] = static_cast<double>(types[static_cast<std::size_t>(s)]);
    state.counters["ns_per_frame"] = benchmark::Counter(frames > 0.0 ? seconds * 1e9 / frames : 0.0);
    // The processing time over the real time of the frames at 48 kHz.
    state.counters["core_percent"] = benchmark::Counter(frames > 0.0 ? 100.0 * seconds * 48000.0 / frames : 0.0);
}

BENCHMARK(effectSectionFullLoad);

} // namespace
