#pragma once

// The idle cost of an open-source SF2 sampler (libfluidsynth, reverb and chorus off, no
// note sounding) at a host rate and block, for the idle cases to print their ratio to.

#include <benchmark/benchmark.h>

#include <ctime>

namespace zorv::vortan::bench
{

/** CPU time of the calling thread, in nanoseconds. */
inline double threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

/** ns of CPU time per idle block of the sampler; negative when it is not built in. */
double referenceIdleNsPerBlock(double rate, int block);

/** Runs the loop of an idle case and reports its CPU ns per block beside the sampler's
    (`x_reference_idle`, when the sampler is built in). */
template <typename Block> void runIdleBlocks(benchmark::State& state, double rate, int block, Block&& run)
{
    const double start = threadCpuNs();
    for (auto _ : state) run();
    const double perBlock = (threadCpuNs() - start) / static_cast<double>(state.iterations());
    state.counters["cpu_ns_per_block"] = perBlock;
    state.counters["core_percent"] = perBlock / (1e9 * block / rate) * 100.0;
    const double reference = referenceIdleNsPerBlock(rate, block);
    if (reference > 0.0)
    {
        state.counters["reference_ns_per_block"] = reference;
        state.counters["x_reference_idle"] = perBlock / reference;
    }
}

} // namespace zorv::vortan::bench
