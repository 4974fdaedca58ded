#pragma once

// A fixed-capacity queue that any number of threads may push to and pop from without a lock
// (each cell carries a sequence number that says whose turn it is). Storage is allocated once
// at construction; push and pop never allocate, never wait and fail instead (full, empty).
// This is how work crosses to and from the audio thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zorv::vortan
{

template <typename T, size_t Capacity> class BoundedQueue
{
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    BoundedQueue() : BoundedQueue(0) {}

    /** A queue whose first push takes position `first` (tests start one near the point where
        the cells' 32-bit turns wrap). */
    explicit BoundedQueue(size_t first)
        : cells_(std::make_unique<Cell[]>(Capacity)), enqueuePos_(first), dequeuePos_(first)
    {
        for (size_t position = first; position < first + Capacity; ++position)
            cells_[position & kMask].sequence.store(turn(position), std::memory_order_relaxed);
    }

    BoundedQueue(const BoundedQueue&) = delete;
    BoundedQueue& operator=(const BoundedQueue&) = delete;

    static constexpr size_t capacity() { return Capacity; }

    /** False when the queue is full. */
    bool push(const T& value)
    {
        size_t pos = enqueuePos_.load(std::memory_order_relaxed);
        for (;;)
        {
            Cell& cell = cells_[pos & kMask];
            const int32_t difference = distance(cell.sequence.load(std::memory_order_acquire), pos);
            if (difference == 0)
            {
                if (enqueuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
                {
                    cell.value = value;
                    cell.sequence.store(turn(pos + 1), std::memory_order_release);
                    pushed_.fetch_add(1, std::memory_order_acq_rel);
                    return true;
                }
            }
            else if (difference < 0)
            {
                return false;
            }
            else
            {
                pos = enqueuePos_.load(std::memory_order_relaxed);
            }
        }
    }

    /** False when nothing is queued. */
    bool pop(T& out)
    {
        size_t pos = dequeuePos_.load(std::memory_order_relaxed);
        for (;;)
        {
            Cell& cell = cells_[pos & kMask];
            const int32_t difference = distance(cell.sequence.load(std::memory_order_acquire), pos + 1);
            if (difference == 0)
            {
                if (dequeuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
                {
                    out = cell.value;
                    cell.sequence.store(turn(pos + kMask + 1), std::memory_order_release);
                    return true;
                }
            }
            else if (difference < 0)
            {
                return false;
            }
            else
            {
                pos = dequeuePos_.load(std::memory_order_relaxed);
            }
        }
    }

    /** Visits the entries pushed and not yet popped, oldest first. Only while no other
        thread pops; entries still being pushed are skipped. */
    template <typename Visit> void forEachPending(Visit&& visit) const
    {
        const size_t end = enqueuePos_.load(std::memory_order_acquire);
        for (size_t pos = dequeuePos_.load(std::memory_order_acquire); pos != end; ++pos)
        {
            const Cell& cell = cells_[pos & kMask];
            if (cell.sequence.load(std::memory_order_acquire) == turn(pos + 1)) visit(cell.value);
        }
    }

    /** How many pushes have completed so far; a reader that compares it before and after a
        pass over the pending entries knows whether one came in meanwhile. */
    uint64_t pushedCount() const { return pushed_.load(std::memory_order_acquire); }

    /** The number of entries queued, as seen at this moment. */
    size_t size() const
    {
        const size_t out = dequeuePos_.load(std::memory_order_acquire);
        const size_t in = enqueuePos_.load(std::memory_order_acquire);
        return in > out ? in - out : 0;
    }

    bool empty() const
    {
        return dequeuePos_.load(std::memory_order_acquire) >= enqueuePos_.load(std::memory_order_acquire);
    }

    /** Pops and drops everything queued now. */
    void clear()
    {
        T dropped;
        while (pop(dropped)) {}
    }

private:
    static constexpr size_t kMask = Capacity - 1;
    // A cell's turn is kept in 32 bits, the low bits of the position it waits for: the queue's
    // positions never run more than Capacity apart, so their distance fits, and the cell stays
    // small (the engine's write queue holds 65,536 of them).
    static_assert(Capacity <= (size_t{1} << 30));
    static uint32_t turn(size_t position) { return static_cast<uint32_t>(position); }
    static int32_t distance(uint32_t sequence, size_t position)
    {
        return static_cast<int32_t>(sequence - turn(position));
    }
    struct Cell
    {
        std::atomic<uint32_t> sequence{0};
        T value{};
    };

    std::unique_ptr<Cell[]> cells_;
    alignas(64) std::atomic<size_t> enqueuePos_{0};
    alignas(64) std::atomic<size_t> dequeuePos_{0};
    std::atomic<uint64_t> pushed_{0};
};

} // namespace zorv::vortan
