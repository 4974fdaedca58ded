// The audio path allocates nothing: every allocation made while notes start, play,
// steal and stop inside render is counted by a replaced global operator new.

#include "VoiceTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operator delete frees what the replaced operator new took with malloc;
// once inlined into library code GCC cannot see that pairing and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace
{
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
using namespace voice_test;

TEST(VoiceRealtime, RenderingAllocatesNothing)
{
    VoiceRig rig;
    rig.osc(vf::Lfo1Waveform, 16);
    rig.osc(vf::AmpLfo1Intensity, 50);
    rig.osc(vf::FilterAFrequency, 60);
    rig.osc(vf::FilterResonance, 40);
    rig.engine.setMaxVoices(32);
    counting = true;
    for (int round = 0; round < 4; ++round)
    {
        for (int k = 0; k < 48; ++k) rig.engine.queueMidiEvent(0x90, 30 + k, 100, k * 5);
        rig.engine.render(rig.buses.data(), 512);
        rig.cc(64, 127);
        for (int k = 0; k < 48; k += 2) rig.engine.queueMidiEvent(0x80, 30 + k, 0, k);
        rig.cc(64, 0);
        rig.engine.render(rig.buses.data(), 512);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

} // namespace
