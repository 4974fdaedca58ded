#pragma once

// Memory of instances built side by side in one process, each count measured in a fresh
// process of its own: the bench starts itself again as a probe, which builds the instances,
// runs them a little and prints its resident memory before and after.

#include <benchmark/benchmark.h>

#include <cstddef>

namespace zorv::vortan::bench
{

/** Resident memory of this process in bytes (anonymous and file pages alike). */
size_t residentBytes();

/** What a probe prints: resident bytes before the first instance and with all of them built,
    and the bytes every instance shares (the wave data; 0 when there is none). */
struct MemoryFigures
{
    size_t before = 0;
    size_t after = 0;
    size_t shared = 0;
};

/** Builds `count` instances of one kind and keeps them while it measures. */
using MemoryProbe = MemoryFigures (*)(int count);

/** Makes a probe known by name; called from a namespace-scope initialiser. */
bool registerMemoryProbe(const char* name, MemoryProbe probe);

/** The probe's figures, measured in a new process; false when it could not run. */
bool measureInChild(const char* name, int count, MemoryFigures& out);

/** For main: runs the probe named on the command line ("--memory-probe NAME COUNT") and
    prints its figures; -1 when the command line names none. */
int runMemoryProbeFromCommandLine(int argc, char** argv);

/** Reports the figures of `count` instances of probe `name` beside those of the same count
    of the reference sampler (when it is built in): total MB, MB an instance beyond what they
    share, and the ratio of the totals (`x_reference_memory`). */
void reportMemoryBeside(benchmark::State& state, const char* name, int count);

} // namespace zorv::vortan::bench
