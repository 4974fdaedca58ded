// Effect types beside open-source LV2 plug-ins of their kind, run in-process on the same
// thread in rounds that alternate between the two: 48 kHz, 512-frame blocks, independent
// noise at -6 dBFS peak on left and right, two seconds of warm-up each, then thread CPU time
// per stereo frame. Prints our cost, the peer's and their ratio (`x_peer` min, median and
// max over the rounds; below 1 we are cheaper). A peer that is not installed skips its case.

#if VORTAN_BENCH_LV2

#include "bench/IdleReference.h"
#include "bench/Lv2Peer.h"
#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectFactory.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fx = zorv::vortan::effect;
using zorv::vortan::bench::Lv2Peer;

/** One of our types, the settings under which it and its peer both process (ours in the
    catalogue's engine units by DSP index, the peer's by control symbol). */
struct PeerPair
{
    uint64_t type;
    std::vector<std::pair<uint64_t, int32_t>> ours;
    const char* peerName;
    const char* peerUri;
    std::vector<Lv2Peer::Setting> peer;
};

const std::vector<PeerPair>& peerPairs()
{
    static const std::vector<PeerPair> pairs = []
    {
        std::vector<PeerPair> list = {
            // Four bands of boost and cut: ours at the catalogue's frequencies, the peer's bells
            // at 100 Hz to 8 kHz, +-6 dB.
            {7,
             {{37, 12}, {40, -12}, {43, 12}, {46, -12}},
             "lsp_para_eq_4bands",
             "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo",
             {{"ft_0", 1},
              {"ft_1", 1},
              {"ft_2", 1},
              {"ft_3", 1},
              {"f_0", 100},
              {"f_1", 500},
              {"f_2", 2000},
              {"f_3", 8000},
              {"g_0", 2},
              {"g_1", 0.5},
              {"g_2", 2},
              {"g_3", 0.5},
              {"q_0", 1},
              {"q_1", 1},
              {"q_2", 1},
              {"q_3", 1}}},
            {8,
             {{34, 12}, {35, -12}, {36, 12}, {37, -12}, {38, 12}, {39, -12}, {40, 12}},
             "lsp_para_eq_7bands",
             "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo",
             {{"ft_0", 1},   {"ft_1", 1},    {"ft_2", 1},  {"ft_3", 1},  {"ft_4", 1},   {"ft_5", 1},
              {"ft_6", 1},   {"f_0", 80},    {"f_1", 200}, {"f_2", 500}, {"f_3", 1200}, {"f_4", 3000},
              {"f_5", 6500}, {"f_6", 12000}, {"g_0", 2},   {"g_1", 0.5}, {"g_2", 2},    {"g_3", 0.5},
              {"g_4", 2},    {"g_5", 0.5},   {"g_6", 2}}},
            // Two lines at 300 ms, ours with its default feedback, the peer's two taps panned apart.
            {44,
             {},
             "lsp_slapback_2taps",
             "http://lsp-plug.in/plugins/lv2/slap_delay_stereo",
             {{"dm0", 1},
              {"dt0", 300},
              {"pl0", -100},
              {"pr0", -100},
              {"dm1", 1},
              {"dt1", 300},
              {"pl1", 100},
              {"pr1", 100}}},
            // The flanger beside the lighter of the two flanger peers, at the defaults of both.
            {20, {}, "mda_thruzero", "http://drobilla.net/plugins/mda/ThruZero", {}},
        };
        // The choruses beside the one chorus peer, at their defaults, under which each sweeps.
        for (const uint64_t chorus : {16, 17, 18, 19})
            list.push_back({chorus,
                            {},
                            "calf_multichorus_2voices",
                            "http://calf.sourceforge.net/plugins/MultiChorus",
                            {{"voices", 2}}});
        return list;
    }();
    return pairs;
}

constexpr uint32_t kPeerBlock = 512;
constexpr std::size_t kNoiseBlocks = 64;
constexpr int kWarmUpBlocks = 2 * 48000 / static_cast<int>(kPeerBlock);

/** The page faults the thread has taken so far. */
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void effectBesidePeer(benchmark::State& state, const PeerPair& pair)
{
    Lv2Peer peer(pair.peerUri, 48000.0, kPeerBlock, pair.peer);
    if (!peer.error().empty())
    {
        state.SkipWithError(peer.error().c_str());
        return;
    }
    std::vector<float> memory(fx::kSlotDelayMemorySize);
    auto effect = fx::createEffectWithDefaults({48000.0f, 120.0f, memory.data(), false}, pair.type);
    for (const auto& [index, value] : pair.ours)
    {
        const auto minimum = static_cast<float>(fx::EffectCatalogue::getMin(pair.type, index));
        const auto maximum = static_cast<float>(fx::EffectCatalogue::getMax(pair.type, index));
        effect->setParam(index, (static_cast<float>(value) - minimum) / (maximum - minimum), 0);
    }

    std::mt19937 rng(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> inL(kPeerBlock * kNoiseBlocks), inR(inL.size()), outL(kPeerBlock), outR(kPeerBlock);
    for (std::size_t i = 0; i < inL.size(); ++i)
    {
        inL[i] = noise(rng);
        inR[i] = noise(rng);
    }
    float* out[2] = {outL.data(), outR.data()};
    std::size_t oursAt = 0, peerAt = 0;
    auto runOurs = [&]
    {
        const float* in[2] = {inL.data() + oursAt * kPeerBlock, inR.data() + oursAt * kPeerBlock};
        effect->process(in, out, kPeerBlock);
        benchmark::DoNotOptimize(outL.data());
        oursAt = (oursAt + 1) % kNoiseBlocks;
    };
    auto runPeer = [&]
    {
        peer.run(inL.data() + peerAt * kPeerBlock, inR.data() + peerAt * kPeerBlock);
        benchmark::DoNotOptimize(peer.outputLeft());
        peerAt = (peerAt + 1) % kNoiseBlocks;
    };
    // The peer's difference from its input over the warm-up: a peer that passes its input
    // through is not working.
    double difference = 0.0;
    for (int b = 0; b < kWarmUpBlocks; ++b)
    {
        runOurs();
        const std::size_t at = peerAt * kPeerBlock;
        runPeer();
        for (uint32_t i = 0; i < kPeerBlock; ++i)
            difference +=
                std::abs(peer.outputLeft()[i] - inL[at + i]) + std::abs(peer.outputRight()[i] - inR[at + i]);
    }
    if (!(difference / (2.0 * kWarmUpBlocks * kPeerBlock) > 1e-3))
    {
        state.SkipWithError("the peer passes its input through");
        return;
    }
    // A delay line's first pass through memory it has not written yet costs a page fault a
    // page (the LSP delays take 90 s of audio over it, at several times their running cost);
    // a host that has played for a while paid them long ago. The pair runs on until a stretch
    // of both takes no fault, ten minutes of audio at most.
    double pairNsPerBlock = 0.0;
    constexpr int kStretchBlocks = kWarmUpBlocks / 2;
    constexpr int kMostStretches = 10 * 60 * 48000 / (kStretchBlocks * static_cast<int>(kPeerBlock));
    for (int stretch = 0; stretch < kMostStretches; ++stretch)
    {
        const long faults = pageFaults();
        const double start = zorv::vortan::bench::threadCpuNs();
        for (int b = 0; b < kStretchBlocks; ++b)
        {
            runOurs();
            runPeer();
        }
        pairNsPerBlock = (zorv::vortan::bench::threadCpuNs() - start) / kStretchBlocks;
        if (pageFaults() == faults) break;
    }

    // About 20 ms of the pair a round.
    const int roundBlocks = std::max(40, static_cast<int>(20e6 / pairNsPerBlock));
    constexpr int kRounds = 9;
    auto perFrame = [roundBlocks](auto&& run)
    {
        const double start = zorv::vortan::bench::threadCpuNs();
        for (int b = 0; b < roundBlocks; ++b) run();
        return (zorv::vortan::bench::threadCpuNs() - start) / (static_cast<double>(roundBlocks) * kPeerBlock);
    };
    std::vector<double> ours, theirs, ratios;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round)
        {
            const double a = perFrame(runOurs);
            const double b = perFrame(runPeer);
            ours.push_back(a);
            theirs.push_back(b);
            ratios.push_back(a / b);
        }
    auto median = [](std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["ns_per_frame"] = median(ours);
    state.counters["peer_ns_per_frame"] = median(theirs);
    state.counters["x_peer_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["x_peer_median"] = median(ratios);
    state.counters["x_peer_max"] = *std::max_element(ratios.begin(), ratios.end());
}

/** A case a pair: effectBesidePeer/NNN/peer. */
const bool kPeerPairsRegistered = []
{
    for (const PeerPair& pair : peerPairs())
    {
        std::string number = std::to_string(pair.type);
        number.insert(0, 3 - number.size(), '0');
        benchmark::RegisterBenchmark(("effectBesidePeer/" + number + "/" + pair.peerName).c_str(),
                                     [&pair](benchmark::State& s) { effectBesidePeer(s, pair); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

#endif
