#include "engine/core/WaveMemory.h"

#include "engine/core/WaveScramble.h"

namespace zorv::vortan
{

uint8_t* WaveMemory::store(size_t length)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (inUse_) return nullptr;
    // Not value-initialised: the loader writes every byte (26 MB need no zeroing first).
    bytes_ = length != 0 ? std::make_unique_for_overwrite<uint8_t[]>(length) : nullptr;
    size_ = length;
    return bytes_.get();
}

const uint8_t* WaveMemory::samples()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!inUse_)
    {
        scrambleWaveData(bytes_.get(), size_); // the scheme is its own inverse
        inUse_ = true;
    }
    return bytes_.get();
}

size_t WaveMemory::size() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return size_;
}

bool WaveMemory::inUse() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return inUse_;
}

} // namespace zorv::vortan
