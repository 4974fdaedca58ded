// Clearing float memory that may never have been written: the result is that of std::fill
// with +0 for every range, and the pages nobody wrote cost no resident memory, neither in a
// cleared block nor in a new effect slot or Hold Delay.

#include "effects/framework/AudioThreadMemory.h"
#include "effects/delay_reverb/CFx102Dsp.h"
#include "effects/delay_reverb/ReverbNetwork.h"
#include "effects/framework/MultiEffect.h"
#include "effects/framework/Sanitizers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr size_t kPageFloats = 1024;

/** Resident bytes of this process. */
long residentBytes()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return -1;
    long pages = 0, resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &pages, &resident);
    std::fclose(file);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

bool residencyMeasurable()
{
#if defined(VORTAN_UNDER_ASAN) || defined(VORTAN_UNDER_TSAN)
    return false; // the sanitizers back the pages (or their shadow) themselves
#else
    return residentBytes() > 0;
#endif
}

uint32_t bits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

TEST(ZeroFloats, ClearsEveryBitPatternOfTheRangeAndNothingAround)
{
    struct Case
    {
        size_t first, count;
    };
    // Inside one page, across one boundary, exactly whole pages, ragged at both ends.
    const Case cases[] = {
        {3, 5}, {1000, 100}, {kPageFloats, 2 * kPageFloats}, {17, 3 * kPageFloats + 500}, {0, 0}};
    const float patterns[] = {1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min(), -3.0e38f};
    AudioThreadArray<float> block(5 * kPageFloats);
    for (const Case& c : cases)
        for (const float pattern : patterns)
        {
            for (float& v : block) v = pattern;
            zeroFloats(block.data() + c.first, c.count);
            for (size_t i = 0; i < block.size(); ++i)
            {
                const bool inside = i >= c.first && i < c.first + c.count;
                ASSERT_EQ(bits(block[i]), inside ? 0u : bits(pattern))
                    << "range " << c.first << "+" << c.count << ", float " << i << ", pattern " << pattern;
            }
        }
}

TEST(ZeroFloats, ClearsALoneWrittenFloatOnAnyPage)
{
    AudioThreadArray<float> block(8 * kPageFloats);
    for (size_t page = 0; page < 8; ++page)
    {
        block[page * kPageFloats + 511] = 0.25f;
        zeroFloats(block.data(), block.size());
        for (size_t i = 0; i < block.size(); ++i)
            ASSERT_EQ(bits(block[i]), 0u) << "page " << page << ", float " << i;
    }
}

TEST(UnwrittenMemory, PagesNobodyWroteStayUnbackedWhenCleared)
{
    if (!residencyMeasurable()) GTEST_SKIP() << "resident memory is not measurable here";
    constexpr size_t kFloats = 8u << 20; // 32 MiB
    AudioThreadArray<float> block(kFloats);
    const long before = residentBytes();
    zeroFloats(block.data(), block.size());
    const long cleared = residentBytes();
    EXPECT_LT(cleared - before, 1L << 20) << "clearing zero pages backed them";

    // Written pages become resident; clearing them again keeps them, zeroed.
    for (size_t i = 0; i < kFloats / 2; i += kPageFloats) block[i] = 1.0f;
    const long written = residentBytes();
    EXPECT_GT(written - cleared, 15L << 20);
    zeroFloats(block.data(), block.size());
    EXPECT_LT(residentBytes() - written, 1L << 20);
    for (size_t i = 0; i < kFloats / 2; i += kPageFloats) ASSERT_EQ(bits(block[i]), 0u);
}

TEST(UnwrittenMemory, ANewSlotAndANewHoldDelayBackNoDelayOrLoopMemory)
{
    if (!residencyMeasurable()) GTEST_SKIP() << "resident memory is not measurable here";
    // Four slots hold 4 MiB of delay memory and 2 MiB of Hold Delay loops; their effect
    // objects take some 250 KiB a slot. The reverbs share block buffers, as in the engine;
    // a first slot builds what the process shares (the catalogue, the tables).
    const auto buffers = makeAudioThreadUnique<ReverbBlockBuffers>();
    std::vector<std::unique_ptr<MultiEffect>> slots;
    const auto addSlot = [&]
    {
        slots.push_back(
            std::make_unique<MultiEffect>(slots.size() % 2 == 1, MultiEffect::EffectMaker{}, buffers.get()));
    };
    addSlot();
    const long before = residentBytes();
    for (int i = 0; i < 4; ++i) addSlot();
    EXPECT_LT(residentBytes() - before, 2L << 20) << "new slots backed their delay or loop memory";

    // A type that uses the memory makes resident what it plays through, and no more: a
    // second of it, not its whole line or loop.
    struct Played
    {
        size_t slot;
        uint64_t type;
    };
    for (const Played p : {Played{0, 102}, Played{2, 98}}) // Hold Delay, L/C/R Long Delay
    {
        const long idle = residentBytes();
        std::vector<float> l(512, 0.5f), r(512, -0.5f), outL(512), outR(512);
        const float* in[2] = {l.data(), r.data()};
        float* out[2] = {outL.data(), outR.data()};
        slots[p.slot]->setEffectType(0, p.type);
        for (int block = 0; block < 50; ++block) slots[p.slot]->process(in, out, 512);
        const long played = residentBytes() - idle;
        EXPECT_GT(played, 64L << 10) << "type " << p.type;
        EXPECT_LT(played, 640L << 10) << "type " << p.type;
    }

    const long beforeHold = residentBytes();
    CFx102Dsp hold(slots[1]->getDelayMemory(), false);
    EXPECT_LT(residentBytes() - beforeHold, 128L << 10) << "a new Hold Delay backed its loop memory";
}

} // namespace
} // namespace zorv::vortan::effect::test
