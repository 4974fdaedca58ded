// The lock-free hand-over queue: first in, first out, full at its capacity and empty when
// drained, wherever its positions stand, also across the point where the cells' 32-bit turns
// wrap (a queue that has carried four thousand million entries, as the engine's write queue
// does after days of automation); and one producer and one consumer on two threads lose and
// reorder nothing.

#include "engine/params/BoundedQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace zorv::vortan::test
{
namespace
{

constexpr size_t kCapacity = 8;
using Queue = BoundedQueue<int, kCapacity>;

const size_t kStarts[] = {0, (size_t{1} << 32) - 5, (size_t{1} << 32), (size_t{3} << 32) - 1};

TEST(BoundedQueue, KeepsOrderFillsAndDrainsWhereverItsPositionsStand)
{
    for (const size_t start : kStarts)
    {
        Queue queue(start);
        int next = 0, expected = 0;
        // Three rounds: fill to the brim, drain half, fill again, drain all, across the wrap.
        for (int round = 0; round < 3; ++round)
        {
            while (queue.push(next)) ++next;
            EXPECT_EQ(queue.size(), kCapacity) << "start " << start;
            std::vector<int> pending;
            queue.forEachPending([&](int v) { pending.push_back(v); });
            ASSERT_EQ(pending.size(), kCapacity) << "start " << start;
            for (size_t i = 0; i < kCapacity; ++i) EXPECT_EQ(pending[i], expected + static_cast<int>(i));

            int out = -1;
            for (size_t i = 0; i < kCapacity / 2; ++i)
            {
                ASSERT_TRUE(queue.pop(out)) << "start " << start;
                EXPECT_EQ(out, expected++) << "start " << start;
            }
            while (queue.push(next)) ++next;
            while (queue.pop(out)) EXPECT_EQ(out, expected++) << "start " << start;
            EXPECT_TRUE(queue.empty()) << "start " << start;
            EXPECT_EQ(queue.size(), 0u) << "start " << start;
        }
        EXPECT_EQ(expected, next) << "start " << start;
        EXPECT_EQ(queue.pushedCount(), static_cast<uint64_t>(next)) << "start " << start;
    }
}

TEST(BoundedQueue, AProducerAndAConsumerOnTwoThreadsLoseAndReorderNothing)
{
    constexpr int kCount = 200000;
    for (const size_t start : kStarts)
    {
        Queue queue(start);
        std::thread producer(
            [&]
            {
                for (int v = 0; v < kCount; ++v)
                    while (!queue.push(v)) std::this_thread::yield();
            });
        int expected = 0, out = 0;
        bool ordered = true;
        while (expected < kCount)
        {
            if (!queue.pop(out))
            {
                std::this_thread::yield();
                continue;
            }
            ordered = ordered && out == expected;
            ++expected;
        }
        producer.join();
        EXPECT_TRUE(ordered) << "start " << start;
        EXPECT_TRUE(queue.empty()) << "start " << start;
    }
}

} // namespace
} // namespace zorv::vortan::test
