/*
 * Measures what instances cost in memory by running a registered probe in a child process and
 * reading its three figures back through a pipe. Probes enter a table by name during static
 * initialisation. In the child, main hands the command line to the lookup here, which runs the
 * probe and prints one line. In the parent, the reporting function turns such lines into benchmark
 * counters.
 */
#include "bench/MemoryProbe.h"

#include "bench/ReferenceSampler.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace zorv::vortan::bench
{

namespace
{
std::map<std::string, MemoryProbe>& probes()
{
    // Built on first use, so an initialiser in another source file can register a probe whatever
    // order the files are initialised in.
    static std::map<std::string, MemoryProbe> table;
    return table;
}

constexpr double kMegabyte = 1024.0 * 1024.0;
} // namespace

size_t residentBytes()
{
    // The second field of statm counts resident pages, hence the multiplication by the page size;
    // a failed open or parse gives 0.
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0;
    unsigned long pages = 0, resident = 0;
    const int read = std::fscanf(file, "%lu %lu", &pages, &resident);
    std::fclose(file);
    return read == 2 ? static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

bool registerMemoryProbe(const char* name, MemoryProbe probe)
{
    probes()[name] = probe;
    return true;
}

// An unknown name gives 2, not -1, so main exits instead of going on to run the benchmarks in the
// child.
int runMemoryProbeFromCommandLine(int argc, char** argv)
{
    if (argc < 4 || std::strcmp(argv[1], "--memory-probe") != 0) return -1;
    const auto found = probes().find(argv[2]);
    if (found == probes().end())
    {
        std::fprintf(stderr, "no memory probe named %s\n", argv[2]);
        return 2;
    }
    const MemoryFigures figures = found->second(std::atoi(argv[3]));
    std::printf("memory-probe %zu %zu %zu\n", figures.before, figures.after, figures.shared);
    return 0;
}

bool measureInChild(const char* name, int count, MemoryFigures& out)
{
    int pipe[2];
    if (::pipe(pipe) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    const std::string countText = std::to_string(count);
    std::string self = "/proc/self/exe", option = "--memory-probe", probe = name;
    char* arguments[] = {self.data(), option.data(), probe.data(), const_cast<char*>(countText.c_str()),
                         nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environ);
    // The parent's write end must be closed before the read loop, which otherwise would never see
    // end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    // Drained before waitpid, so a child that fills the pipe cannot block for ever.
    std::string text;
    if (spawned == 0)
    {
        char chunk[4096];
        ssize_t n = 0;
        while ((n = ::read(pipe[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
    }
    ::close(pipe[0]);
    if (spawned != 0) return false;
    int status = 0;
    // This also catches the exit codes 2 (unknown probe) and 3 (no sound font).
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    // Searching from the end skips anything the child printed before its figures.
    const size_t at = text.rfind("memory-probe ");
    if (at == std::string::npos) return false;
    return std::sscanf(text.c_str() + at, "memory-probe %zu %zu %zu", &out.before, &out.after, &out.shared) ==
           3;
}

void reportMemoryBeside(benchmark::State& state, const char* name, int count)
{
    MemoryFigures ours, first, reference;
    for (auto _ : state)
    {
        if (!measureInChild(name, count, ours) || (count > 1 && !measureInChild(name, 1, first)))
        {
            state.SkipWithError("the memory probe did not run");
            return;
        }
    }
    const double total = static_cast<double>(ours.after - ours.before);
    state.counters["mb_total"] = total / kMegabyte;
    state.counters["mb_shared"] = static_cast<double>(ours.shared) / kMegabyte;
    state.counters["mb_per_instance"] = (total - static_cast<double>(ours.shared)) / count / kMegabyte;
    // The cost of the first instance is taken out: with 4 instances at 100 MB and one alone at 40
    // MB, each added one costs (100 - 40) / 3 = 20 MB.
    if (count > 1)
        state.counters["mb_each_added"] =
            (total - static_cast<double>(first.after - first.before)) / (count - 1) / kMegabyte;
    // Without a registered reference probe the child fails and these two counters are simply left
    // out.
    if (measureInChild("fluidsynth", count, reference))
    {
        const double referenceTotal = static_cast<double>(reference.after - reference.before);
        state.counters["mb_reference"] = referenceTotal / kMegabyte;
        state.counters["x_reference_memory"] = total / referenceTotal;
    }
}

#if VORTAN_BENCH_FLUIDSYNTH
namespace
{
/** The reference sampler as a host would keep it: the General MIDI sound font loaded in
    every instance, reverb and chorus as they come, a few blocks rendered. */
MemoryFigures probeReferenceSampler(int count)
{
    MemoryFigures figures;
    figures.before = residentBytes();
    std::vector<std::unique_ptr<ReferenceSampler>> instances;
    for (int i = 0; i < count; ++i)
    {
        auto& instance = instances.emplace_back(std::make_unique<ReferenceSampler>(44100.0, 512, 256, true));
        if (!instance->loadSoundFont()) std::exit(3);
        for (int block = 0; block < 50; ++block) instance->render();
    }
    // Read while the vector still owns every instance.
    figures.after = residentBytes();
    return figures;
}
[[maybe_unused]] const bool referenceRegistered = registerMemoryProbe("fluidsynth", &probeReferenceSampler);
} // namespace
#endif

} // namespace zorv::vortan::bench
