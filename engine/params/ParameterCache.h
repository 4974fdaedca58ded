#pragma once

// The per-space value caches of the engine root and the element types of batch writes and
// value lists. A cache holds the current value of every index of its space so that readers
// on any thread see a write at once, before the audio thread has applied it.

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zorv::vortan
{

/** One element of a batch write. */
struct ParameterChange
{
    uint64_t index = 0;
    int32_t value = 0;
};

/** One element of a value list: the display text of a value and whether the value type
    accepts it unchanged. */
struct ParameterValueText
{
    std::string text;
    bool valid = false;
};

/** The current values of one parameter space with their own mutex. The storage is sized
    once at construction, so emptying and refilling never allocate. "Empty" is a flag: an
    empty cache is invalid and the next reader refills it. Each value and the flag are atomic:
    the audio thread stores and reads single values without the mutex; everyone else holds
    the mutex for a refill and for a store, so a refill and a store never cross. */
class ParameterCache
{
public:
    explicit ParameterCache(size_t size) : values_(std::make_unique<std::atomic<int32_t>[]>(size)), size_(size)
    {
        for (size_t i = 0; i < size_; ++i) values_[i].store(0, std::memory_order_relaxed);
    }

    ParameterCache(const ParameterCache&) = delete;
    ParameterCache& operator=(const ParameterCache&) = delete;

    std::mutex& mutex() { return mutex_; }
    size_t size() const { return size_; }

    bool isFilled() const { return filled_.load(std::memory_order_acquire); }
    void invalidate() { filled_.store(false, std::memory_order_release); }

    /** When empty: reads every index in order through read(index), lets finish() correct
        what it read, and marks the cache filled. A filled cache is left alone. */
    template <typename Reader, typename Finish> void fill(Reader&& read, Finish&& finish)
    {
        if (isFilled()) return;
        for (size_t i = 0; i < size_; ++i)
            values_[i].store(static_cast<int32_t>(read(i)), std::memory_order_relaxed);
        finish();
        filled_.store(true, std::memory_order_release);
    }

    int32_t get(size_t index) const
    {
        return index < size_ ? values_[index].load(std::memory_order_relaxed) : 0;
    }
    void set(size_t index, int32_t value)
    {
        if (index < size_) values_[index].store(value, std::memory_order_relaxed);
    }

private:
    std::mutex mutex_;
    std::unique_ptr<std::atomic<int32_t>[]> values_;
    size_t size_;
    std::atomic<bool> filled_{false};
};

} // namespace zorv::vortan
