#pragma once

// An open-source LV2 effect plug-in loaded in-process, for the effect cases to run beside one
// of our types: the host's rate, blocks of a fixed length, independent inputs on the first two
// audio inputs (further inputs take the left one), control ports at their defaults unless a
// setting names them by symbol. The features are those a light host offers: URID mapping,
// options (block lengths and rate), bounded block lengths, a log and a worker run in line, so
// that any work the plug-in schedules is counted in its run. Built in only where lilv is
// installed (VORTAN_BENCH_LV2); the plug-ins themselves are found where the system keeps them.

#if VORTAN_BENCH_LV2

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zorv::vortan::bench
{

class Lv2Peer
{
public:
    using Setting = std::pair<std::string, float>;

    Lv2Peer(const std::string& uri, double rate, uint32_t block, const std::vector<Setting>& settings);
    ~Lv2Peer();
    Lv2Peer(const Lv2Peer&) = delete;
    Lv2Peer& operator=(const Lv2Peer&) = delete;

    /** Empty once the plug-in runs; otherwise why it does not (not installed, not stereo). */
    const std::string& error() const;
    /** One block of both channels through the plug-in. */
    void run(const float* left, const float* right);
    const float* outputLeft() const;
    const float* outputRight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace zorv::vortan::bench

#endif
