// Opening the real product editor as a user meets it. A first opening pays for what a process
// does once (fonts, pictures, the page script), so each round runs in a fresh process: this
// program again, told by the environment to measure one process's openings and print them.
// There the processor (without wave data, under a temporary HOME) is made first and not
// counted; then the editor is opened four times, each time built and painted once, and the
// plug-in's window is made and painted in its loading state. It runs without a display.
//
// Reported per round (manual time = the first opening), with the goals as ratios:
//   first_s    the first opening, build and first paint;   goal_first  = first_s / 1.0 s
//   later_s    the median of the next three openings;      goal_later  = later_s / 0.3 s
//   loading_ms the plug-in window from creation to painted; goal_loading = loading_ms / 100 ms
//   first_faults, later_faults  the page faults of the first opening and of the median later
//              one: fresh memory is dear on some machines, and the times alone do not tell it.
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/runtime/EditorLoading.h"
#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace juce
{
// The event loop's own one-message step (juce_events, Linux): the library has no modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using namespace zorv::vortan;

constexpr const char* kChildVariable = "VORTAN_BENCH_EDITOR_OPEN_CHILD";

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/** The page faults of this process so far. */
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

/** One process's openings, printed on one line: first, three later, loading, then the page
    faults of the four openings. */
void measureInThisProcess()
{
    const juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                .getChildFile("vortan-bench-editor-open-" + juce::String(getpid()));
    root.getChildFile("home").createDirectory();
    root.getChildFile("resources").createDirectory();
    setenv("HOME", root.getChildFile("home").getFullPathName().toRawUTF8(), 1);
    setenv("VORTAN_RESOURCE_DIR", root.getChildFile("resources").getFullPathName().toRawUTF8(), 1);
    std::vector<double> times;
    std::vector<long> faults;
    double loading = 0.0;
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        auto processor = std::make_unique<VortanPluginAudioProcessor>();
        for (int opening = 0; opening < 4; ++opening)
        {
            const long faultsBefore = pageFaults();
            const auto start = std::chrono::steady_clock::now();
            auto editor = std::make_unique<VortanPluginAudioProcessorEditor>(*processor,
                                                                             processor->getProgramManager());
            const juce::Image picture = editor->createComponentSnapshot(editor->getLocalBounds());
            times.push_back(secondsSince(start));
            faults.push_back(pageFaults() - faultsBefore);
            juce::Colour corner = picture.getPixelAt(1, 1);
            benchmark::DoNotOptimize(corner);
            editor.reset();
            for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
            {
            }
        }
        {
            const auto start = std::chrono::steady_clock::now();
            DeferredEditor window(*processor, processor->getProgramManager());
            const juce::Image picture = window.createComponentSnapshot(window.getLocalBounds());
            loading = secondsSince(start);
            juce::Colour corner = picture.getPixelAt(1, 1);
            benchmark::DoNotOptimize(corner);
        }
        processor.reset();
    }
    root.deleteRecursively();
    std::printf("vortan-editor-open %.6f %.6f %.6f %.6f %.6f %ld %ld %ld %ld\n", times[0], times[1], times[2],
                times[3], loading, faults[0], faults[1], faults[2], faults[3]);
    std::fflush(stdout);
}

void BM_EditorOpen(benchmark::State& state)
{
    if (std::getenv(kChildVariable) != nullptr)
    {
        measureInThisProcess();
        std::_Exit(0);
    }
    double first = 0.0, later = 0.0, loading = 0.0, firstFaults = 0.0, laterFaults = 0.0;
    for (auto _ : state)
    {
        const std::string command = "DISPLAY= " + std::string(kChildVariable) + "=1 /proc/" +
                                    std::to_string(getpid()) +
                                    "/exe --benchmark_filter='^BM_EditorOpen/' 2>/dev/null";
        FILE* child = popen(command.c_str(), "r");
        if (child == nullptr)
        {
            state.SkipWithError("the measuring process did not start");
            return;
        }
        char line[512] = {};
        double t[5] = {};
        long f[4] = {};
        bool found = false;
        while (std::fgets(line, sizeof line, child) != nullptr)
            if (std::sscanf(line, "vortan-editor-open %lf %lf %lf %lf %lf %ld %ld %ld %ld", &t[0], &t[1], &t[2],
                            &t[3], &t[4], &f[0], &f[1], &f[2], &f[3]) == 9)
                found = true;
        pclose(child);
        if (!found)
        {
            state.SkipWithError("the measuring process printed no times");
            return;
        }
        state.SetIterationTime(t[0]);
        first += t[0];
        std::sort(t + 1, t + 4);
        later += t[2];
        loading += t[4];
        std::sort(f + 1, f + 4);
        firstFaults += static_cast<double>(f[0]);
        laterFaults += static_cast<double>(f[2]);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["later_s"] = later / rounds;
    state.counters["loading_ms"] = 1000.0 * loading / rounds;
    state.counters["goal_later"] = later / rounds / 0.3;
    state.counters["goal_loading"] = 1000.0 * loading / rounds / 100.0;
    state.counters["goal_first"] = first / rounds / 1.0;
    state.counters["first_faults"] = firstFaults / rounds;
    state.counters["later_faults"] = laterFaults / rounds;
}
BENCHMARK(BM_EditorOpen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
