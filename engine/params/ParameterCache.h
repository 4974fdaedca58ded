#pragma once

// The per-space value caches of the engine root and the element types of batch writes and
// value lists. A cache holds the current value of every index of its space so that readers
// on any thread see a write at once, before the audio thread has applied it.

#include <cstddef>
#include <cstdint>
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
    once at construction, so emptying and refilling never allocate (a refill may run on the
    audio thread). "Empty" is a flag: an empty cache is invalid and the next reader refills it.
    Every member except mutex() expects the caller to hold the mutex. */
class ParameterCache
{
public:
    explicit ParameterCache(size_t size) : values_(size, 0) {}

    ParameterCache(const ParameterCache&) = delete;
    ParameterCache& operator=(const ParameterCache&) = delete;

    std::mutex& mutex() { return mutex_; }
    size_t size() const { return values_.size(); }

    bool isFilled() const { return filled_; }
    void invalidate() { filled_ = false; }

    /** When empty: reads every index in order through read(index) and marks the cache
        filled. A filled cache is left alone. */
    template <typename Reader> void fill(Reader&& read)
    {
        if (filled_) return;
        for (size_t i = 0; i < values_.size(); ++i) values_[i] = static_cast<int32_t>(read(i));
        filled_ = true;
    }

    int32_t get(size_t index) const { return index < values_.size() ? values_[index] : 0; }
    void set(size_t index, int32_t value)
    {
        if (index < values_.size()) values_[index] = value;
    }

private:
    std::mutex mutex_;
    std::vector<int32_t> values_;
    bool filled_ = false;
};

} // namespace zorv::vortan
