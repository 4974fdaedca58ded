// What the host's audio thread calls inside the processor's block while other threads change
// programs, parameters and state. rtcount, a measuring library of ours beside the project
// (../shared/tools/rtcount, loaded with LD_PRELOAD), counts every heap, lock, sleep and I/O
// call of the audio thread between the bracket marks. The test runs itself again with the
// library preloaded; without the library (or in a sanitizer build) it is skipped.

#include "PluginTestSupport.h"

#include "effects/framework/Sanitizers.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace zorv::vortan
{
namespace
{

/** The tool's entry points, when it is loaded into this process. */
struct RtCount
{
    void (*arm)(int, int) = nullptr;
    void (*enter)() = nullptr;
    void (*leave)() = nullptr;
    long (*count)(int) = nullptr;
    const char* (*name)(int) = nullptr;
    int (*kinds)() = nullptr;
    void (*reset)() = nullptr;
    void (*dump)(FILE*, const char*, int) = nullptr;

    bool load()
    {
        const auto find = [](auto& function, const char* symbol)
        {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(RTLD_DEFAULT, symbol));
            return function != nullptr;
        };
        return find(arm, "rtc_arm") && find(enter, "rtc_enter") && find(leave, "rtc_leave") &&
               find(count, "rtc_count") && find(name, "rtc_name") && find(kinds, "rtc_kinds") &&
               find(reset, "rtc_reset") && find(dump, "rtc_dump");
    }
};

/** A try-lock neither waits nor blocks; every other kind the tool counts must stay at 0. */
bool allowed(const std::string& kind)
{
    return kind == "pthread_mutex_trylock";
}

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kBlocksPerPhase = 2000;
constexpr int kWarmUpBlocks = 300;

enum Phase
{
    NotesControllersBends,
    ProgramAndBankChanges,
    HostParameters,
    StateFromTheMessageThread,
    TimbreProgramsWithReads,
    kPhaseCount
};
constexpr const char* kPhaseNames[kPhaseCount] = {
    "notes, controllers and bends", "MIDI program and bank changes",
    "host parameter changes from another thread", "set/getStateInformation from the message thread",
    "setTimbreProgram with reads from another thread (combination)"};
// Program changes and restored states reset the voices on purpose; there a silent block says
// nothing about waiting.
constexpr bool kCountsSilence[kPhaseCount] = {true, false, true, false, true};

struct PhaseResult
{
    std::array<long, 32> counts{};
    int silentBlocks = 0;
    uint64_t heldElsewhere = 0;
    std::atomic<int> work{0}; // what the other threads did meanwhile
};

void measure(RtCount& rtc)
{
    ASSERT_TRUE(test::installWaveData());
    VortanPluginAudioProcessor& processor = test::sharedProcessor();
    ASSERT_TRUE(processor.isWaveDataLoaded());
    VortanLibrary& engine = processor.getEngine();
    processor.setPlayConfigDetails(0, 2, kRate, kBlock);
    processor.prepareToPlay(kRate, kBlock);

    // The phase the audio thread plays; between two phases it is kBetween + the next one,
    // and the audio thread goes on (uncounted) until the message thread has finished what
    // the last phase gave it (a program change, a restored state).
    constexpr int kBetween = 100;
    std::atomic<int> phase{kBetween};
    std::atomic<int> messageSeen{-1};
    std::atomic<bool> finished{false};
    std::array<PhaseResult, kPhaseCount> results{};
    const int kinds = std::min(rtc.kinds(), 32);

    DSPParameterVortan* filterCutoff = processor.getProgramParameter(206);
    DSPParameterVortan* insertType = processor.getProgramParameter(16);
    DSPParameterVortan* transpose = processor.getGlobalParameterObject(13);
    DSPParameterVortan* volume = processor.findParameter("master_volume");
    DSPParameterVortan* timbrePan = processor.getCombinationParameter(126 + 9);

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, kBlock);
            juce::MidiBuffer midi;
            midi.ensureSize(8192);
            const int chord[3] = {60, 64, 67};
            // Blocks come eight times faster than real time, so that the other threads get
            // through a good number of changes in a phase.
            const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(kBlock / kRate / 8.0));
            auto next = std::chrono::steady_clock::now();
            auto play = [&](int b, int p)
            {
                midi.clear();
                // The chord, struck again every 50 blocks so that it never dies away.
                if (b % 50 == 0)
                    for (int note : chord)
                    {
                        midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
                        midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(110)), 1);
                    }
                if (p == NotesControllersBends)
                {
                    midi.addEvent(juce::MidiMessage::noteOn(1, 72 + b % 12, static_cast<juce::uint8>(90)),
                                  40);
                    midi.addEvent(juce::MidiMessage::noteOff(1, 72 + (b + 6) % 12), 80);
                    midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, b % 128), 100);
                    midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, (b * 7) % 128), 120);
                    midi.addEvent(juce::MidiMessage::controllerEvent(1, 10, 40 + b % 48), 140);
                    midi.addEvent(juce::MidiMessage::controllerEvent(1, 11, 100 + b % 28), 160);
                    midi.addEvent(juce::MidiMessage::pitchWheel(1, (b * 397) % 16384), 200);
                    midi.addEvent(juce::MidiMessage::channelPressureChange(1, b % 128), 300);
                }
                if (p == ProgramAndBankChanges && b % 20 == 5)
                {
                    midi.addEvent(juce::MidiMessage::controllerEvent(1, 0, 0), 0);
                    midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, (b / 20) % 2), 0);
                    midi.addEvent(juce::MidiMessage::programChange(1, (b / 20) % 16), 2);
                }
                buffer.clear();
                rtc.enter();
                if (p == HostParameters)
                {
                    // The host's changes delivered on the audio thread just before the block,
                    // as the VST3 wrapper does.
                    filterCutoff->setValue(static_cast<float>(50 + b % 50) / 100.0f);
                    if (b % 10 == 0) transpose->setValue(transpose->convertTo0to1(static_cast<float>(b % 5)));
                }
                processor.processBlock(buffer, midi);
                rtc.leave();
                next = std::max(next + period, std::chrono::steady_clock::now() - period);
                std::this_thread::sleep_until(next);
            };

            for (int b = 0; b < kWarmUpBlocks; ++b) play(b, b % kPhaseCount);
            rtc.arm(1, 1);
            for (int p = 0; p < kPhaseCount; ++p)
            {
                phase.store(kBetween + p);
                for (int b = 0; messageSeen.load() != kBetween + p; ++b) play(b, -1);
                // Each phase starts from the first program or combination (outside the count).
                if (p == TimbreProgramsWithReads)
                {
                    engine.setMode(0);
                    engine.selectCombination(0, 0);
                }
                else
                {
                    engine.setMode(1);
                    engine.selectProgram(0, 0);
                }
                for (int b = 0; b < 60; ++b) play(b, -1);
                const uint64_t heldBefore = engine.getChunksHeldElsewhere();
                rtc.reset();
                phase.store(p);
                PhaseResult& r = results[static_cast<size_t>(p)];
                for (int b = 0; b < kBlocksPerPhase; ++b)
                {
                    play(b, p);
                    // A block is silent on a channel when it holds nothing above -120 dB.
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        const auto range = buffer.findMinMax(ch, 0, kBlock);
                        if (std::max(-range.getStart(), range.getEnd()) < 1.0e-6f && b % 50 != 0)
                            ++r.silentBlocks;
                    }
                }
                for (int k = 0; k < kinds; ++k) r.counts[static_cast<size_t>(k)] = rtc.count(k);
                r.heldElsewhere = engine.getChunksHeldElsewhere() - heldBefore;
                bool clean = true;
                for (int k = 0; k < kinds; ++k)
                    clean = clean && (allowed(rtc.name(k)) || r.counts[static_cast<size_t>(k)] == 0);
                if (!clean)
                {
                    std::printf("stacks of phase \"%s\":\n", kPhaseNames[p]);
                    rtc.dump(stdout, nullptr, 12);
                }
            }
            rtc.arm(0, 0);
            phase.store(kPhaseCount);
            finished.store(true);
        });

    // The host's own thread in its phase; the editor's in the timbre phase.
    std::thread host(
        [&]
        {
            for (int i = 0; !finished.load(); ++i)
            {
                if (phase.load() != HostParameters)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                results[HostParameters].work.fetch_add(1);
                insertType->setValueNotifyingHost(insertType->convertTo0to1(static_cast<float>(i % 2)));
                volume->setValueNotifyingHost(static_cast<float>(90 + i % 37) / 127.0f);
                timbrePan->setValueNotifyingHost(static_cast<float>(i % 7) / 7.0f);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    std::thread editor(
        [&]
        {
            for (int i = 0; !finished.load(); ++i)
            {
                if (phase.load() != TimbreProgramsWithReads)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                // Timbres 3 to 8; the chord's timbres 1 and 2 keep their programs.
                engine.setTimbreProgram(2 + i % 6, 0, i % 32);
                results[TimbreProgramsWithReads].work.fetch_add(1);
                for (int r = 0; r < 20; ++r)
                    (void)engine.getCombinationParameter(static_cast<uint64_t>((i * 977 + r * 2311) % 47029));
                (void)engine.getTimbreProgramName(2 + i % 6, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });

    // This thread is the message thread: timers, posted messages and the state calls.
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    const Program* shown = nullptr;
    while (!finished.load())
    {
        const int now = phase.load();
        if (now == StateFromTheMessageThread)
        {
            juce::MemoryBlock chunk;
            processor.getStateInformation(chunk);
            processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            results[StateFromTheMessageThread].work.fetch_add(1);
        }
        if (now == ProgramAndBankChanges && processor.getProgramManager()->getCurrentProgram() != shown)
        {
            shown = processor.getProgramManager()->getCurrentProgram();
            results[ProgramAndBankChanges].work.fetch_add(1);
        }
        if (now >= kBetween) (void)processor.takePendingProgramChange(); // one the last phase left
        test::deliverMessages();
        messageSeen.store(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    audio.join();
    host.join();
    editor.join();
    test::deliverMessages();
    processor.releaseResources();

    for (int p = 0; p < kPhaseCount; ++p)
    {
        const PhaseResult& r = results[static_cast<size_t>(p)];
        std::string line = "rtcount \"" + std::string(kPhaseNames[p]) +
                           "\": " + std::to_string(kBlocksPerPhase) + " blocks, silent " +
                           (kCountsSilence[p] ? std::to_string(r.silentBlocks) : std::string("-")) +
                           ", held elsewhere " + std::to_string(r.heldElsewhere) +
                           ", other threads' changes " + std::to_string(r.work.load());
        for (int k = 0; k < kinds; ++k)
            line += ", " + std::string(rtc.name(k)) + " " + std::to_string(r.counts[static_cast<size_t>(k)]);
        std::printf("%s\n", line.c_str());
        for (int k = 0; k < kinds; ++k)
        {
            if (allowed(rtc.name(k))) continue;
            EXPECT_EQ(r.counts[static_cast<size_t>(k)], 0) << kPhaseNames[p] << ": " << rtc.name(k);
        }
        if (kCountsSilence[p])
        {
            EXPECT_EQ(r.silentBlocks, 0) << kPhaseNames[p];
        }
        EXPECT_EQ(r.heldElsewhere, 0u) << kPhaseNames[p];
        if (p != NotesControllersBends)
        {
            EXPECT_GT(r.work.load(), 0) << kPhaseNames[p] << ": nothing changed meanwhile";
        }
    }
    std::fflush(stdout);
}

/** Runs the test `name` of this suite again in a child process with rtcount preloaded; its
    counts appear here. */
void rerunWithRtcount(const std::string& name)
{
#ifdef VORTAN_RTCOUNT_LIBRARY
    const juce::File library(VORTAN_RTCOUNT_LIBRARY);
    if (!library.existsAsFile()) GTEST_SKIP() << "rtcount was not built: " << VORTAN_RTCOUNT_LIBRARY;
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    const std::string command = "LD_PRELOAD='" + library.getFullPathName().toStdString() + "' '" +
                                std::string(self, static_cast<size_t>(length)) +
                                "' --gtest_filter=RealTime." + name + " 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char line[4096];
    while (std::fgets(line, sizeof(line), child) != nullptr) output += line;
    const int status = pclose(child);
    std::printf("%s", output.c_str());
    EXPECT_EQ(status, 0);
    EXPECT_NE(output.find("rtcount \""), std::string::npos) << "the child measured nothing";
#else
    (void)name;
    GTEST_SKIP()
        << "rtcount is not part of this build (a sanitizer build, or ../shared/tools/rtcount is absent)";
#endif
}

TEST(RealTime, TheAudioThreadNeitherAllocatesNorLocksNorWaitsWhileOthersChangeTheSound)
{
    RtCount rtc;
    if (rtc.load())
        measure(rtc);
    else
        rerunWithRtcount("TheAudioThreadNeitherAllocatesNorLocksNorWaitsWhileOthersChangeTheSound");
}

/** The heap kinds the tool counts (the framework's parameter classes lock their listener
    lists on every change, and the test host locks its own; those are not counted here). */
bool isHeapCall(const std::string& kind)
{
    return kind == "malloc" || kind == "calloc" || kind == "realloc" || kind == "memalign" ||
           kind == "operator_new" || kind == "free" || kind == "operator_delete";
}

void measureBundle(RtCount& rtc)
{
    ASSERT_TRUE(test::installWaveData());
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, VORTAN_VST3_BUNDLE);
    ASSERT_EQ(types.size(), 1);
    juce::String error;
    auto instance = format.createInstanceFromDescription(*types[0], kRate, kBlock, error);
    ASSERT_NE(instance, nullptr) << error;
    instance->prepareToPlay(kRate, kBlock);
    juce::AudioProcessorParameter* cutoff = instance->getParameters()[3];
    // 0: before the first host automation, 1: the host automates from its own thread, 2: done.
    std::atomic<int> phase{0};
    std::atomic<int> changes{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, kBlock);
            juce::MidiBuffer midi;
            for (int b = 0; b < 400; ++b)
            {
                if (b == 100)
                {
                    rtc.arm(1, 1);
                    phase.store(1);
                }
                buffer.clear();
                rtc.enter();
                instance->processBlock(buffer, midi);
                rtc.leave();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            rtc.arm(0, 0);
            phase.store(2);
        });
    std::thread host(
        [&]
        {
            while (phase.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (int i = 1; phase.load() == 1; ++i)
            {
                cutoff->setValue(static_cast<float>(i % 10) / 10.0f);
                changes.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
    while (phase.load() != 2)
    {
        test::deliverMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    audio.join();
    host.join();
    instance->releaseResources();
    std::string line = "rtcount \"the bundle's first host automation\": 300 blocks, host changes " +
                       std::to_string(changes.load());
    bool clean = true;
    for (int k = 0; k < rtc.kinds(); ++k)
    {
        if (!isHeapCall(rtc.name(k))) continue;
        line += ", " + std::string(rtc.name(k)) + " " + std::to_string(rtc.count(k));
        EXPECT_EQ(rtc.count(k), 0) << rtc.name(k);
        clean = clean && rtc.count(k) == 0;
    }
    std::printf("%s\n", line.c_str());
    if (!clean) rtc.dump(stdout, nullptr, 12);
    EXPECT_GT(changes.load(), 10);
    std::fflush(stdout);
}

TEST(RealTime, TheBundlesFirstHostAutomationAllocatesNothingOnTheAudioThread)
{
    RtCount rtc;
    if (rtc.load())
        measureBundle(rtc);
    else
        rerunWithRtcount("TheBundlesFirstHostAutomationAllocatesNothingOnTheAudioThread");
}

/** Pages of the test host's own, kept out of forked children: the host's buffers and the
    audio thread's stack are the host's business, so only the instrument's pages count. */
void* hostPages(size_t bytes, int advice)
{
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    madvise(p, bytes, advice);
    return p;
}

long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

struct ForkRun
{
    VortanPluginAudioProcessor* processor = nullptr;
    float* channels[2] = {};
    std::vector<juce::MidiBuffer> midi; // made before the stream starts, only read by it
    std::atomic<int> block{0};
    std::atomic<bool> forked{false};
    long faultsAfterFork = 0;
    int blocksAfterFork = 0;
    int childStatus = -1;
};

constexpr int kForkBlock = 64;
constexpr int kForkWarmUp = 3000;
constexpr int kForkMeasured = 1500;

constexpr size_t kStack = 1 << 20;

void* renderAroundFork(void* argument)
{
    auto& run = *static_cast<ForkRun*>(argument);
    juce::AudioBuffer<float> buffer(run.channels, 2, kForkBlock);
    for (int b = 0;; ++b)
    {
        const bool counted = run.forked.load();
        const long before = threadFaults();
        run.processor->processBlock(buffer, run.midi[static_cast<size_t>(b) % run.midi.size()]);
        if (counted)
        {
            run.faultsAfterFork += threadFaults() - before;
            if (++run.blocksAfterFork == kForkMeasured) break;
        }
        run.block.store(b + 1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return nullptr;
}

/** At the engine's own rate and through the rate adapter, both ways. */
class ForkedChild : public ::testing::TestWithParam<double>
{
};

/** Renders a 64-frame stream on a thread of its own, forks a waiting child after the warm-up
    and counts the audio thread's page faults in the blocks from the fork on. */
void renderAroundAFork(VortanPluginAudioProcessor& processor, ForkRun& run)
{
    run.processor = &processor;
    for (float*& channel : run.channels)
    {
        channel = static_cast<float*>(hostPages(kForkBlock * sizeof(float), MADV_DONTFORK));
        if (channel == nullptr) return;
    }
    // Chords struck and released over and over, with controllers and bends, on timbre 1.
    run.midi.resize(400);
    for (int note : {48, 60, 64, 67, 72})
    {
        run.midi[0].addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        run.midi[300].addEvent(juce::MidiMessage::noteOff(1, note), 0);
    }
    for (size_t b = 0; b < run.midi.size(); b += 7)
    {
        run.midi[b].addEvent(juce::MidiMessage::controllerEvent(1, 1, static_cast<int>(b % 128)), 10);
        run.midi[b].addEvent(juce::MidiMessage::pitchWheel(1, static_cast<int>(b * 37) % 16384), 20);
    }
    // The stack holds the thread's own record, which the child's C library writes to: the
    // child gets it zero-filled instead of not at all.
    void* stack = hostPages(kStack, MADV_WIPEONFORK);
    if (stack == nullptr) return;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, kStack);
    pthread_t audio;
    const bool started = pthread_create(&audio, &attributes, renderAroundFork, &run) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
    {
        while (run.block.load() < kForkWarmUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The child lives while the stream renders on, as a command a library runs would, and
        // only waits: its copy lacks the pages kept out of it.
        int pipeEnds[2];
        if (pipe(pipeEnds) == 0)
        {
            run.forked.store(true);
            const pid_t child = fork();
            if (child == 0)
            {
                char byte;
                close(pipeEnds[1]);
                while (read(pipeEnds[0], &byte, 1) > 0)
                {
                }
                _exit(0);
            }
            close(pipeEnds[0]);
            pthread_join(audio, nullptr);
            close(pipeEnds[1]);
            waitpid(child, &run.childStatus, 0);
        }
        else
        {
            run.forked.store(true);
            pthread_join(audio, nullptr);
        }
    }
    for (float* channel : run.channels) munmap(channel, kForkBlock * sizeof(float));
    munmap(stack, kStack);
}

TEST_P(ForkedChild, WhileA64FrameStreamRendersCostsTheAudioThreadNoPageFault)
{
#if defined(VORTAN_UNDER_ASAN) || defined(VORTAN_UNDER_TSAN)
    // A sanitizer keeps shadow memory of its own beside every page the audio thread writes.
    GTEST_SKIP() << "the sanitizer's shadow pages are shared with a forked child";
#endif
    const double rate = GetParam();
    ASSERT_TRUE(test::installWaveData());
    VortanPluginAudioProcessor& processor = test::sharedProcessor();
    processor.setPlayConfigDetails(0, 2, rate, kForkBlock);
    processor.prepareToPlay(rate, kForkBlock);
    // A buffer on shared pages faults in every fork. A page the audio thread shares with the
    // message thread faults only when the audio thread writes it first, which the scheduler
    // decides: of up to three forks, one must cost the audio thread nothing.
    std::vector<long> faults;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        ForkRun run;
        renderAroundAFork(processor, run);
        ASSERT_TRUE(WIFEXITED(run.childStatus) && WEXITSTATUS(run.childStatus) == 0)
            << "the child lived: " << run.childStatus;
        ASSERT_EQ(run.blocksAfterFork, kForkMeasured);
        faults.push_back(run.faultsAfterFork);
        if (run.faultsAfterFork == 0) break;
    }
    processor.releaseResources();
    EXPECT_EQ(*std::min_element(faults.begin(), faults.end()), 0)
        << "page faults of the audio thread in " << kForkMeasured
        << " blocks from each fork on: " << ::testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(Rates, ForkedChild, ::testing::Values(44100.0, 48000.0, 96000.0),
                         [](const auto& param)
                         { return std::to_string(static_cast<int>(param.param)) + "Hz"; });

} // namespace
} // namespace zorv::vortan
