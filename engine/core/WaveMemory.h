#pragma once

// The block of wave data that engines play, as one instance or many share it: it carries its
// own form, so that it is turned from the stored (scrambled) bytes into sample memory once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zorv::vortan
{

/** Wave data as the wave data files store it, until the first holder asks for its samples:
    then the bytes are unscrambled in place, once, and every later request, by the same
    engine or another, gets the same sample memory untouched. Nothing scrambles it back,
    and nothing resizes or refills it once it is in use (the engines hold its address). */
class WaveMemory
{
public:
    WaveMemory() = default;
    WaveMemory(const WaveMemory&) = delete;
    WaveMemory& operator=(const WaveMemory&) = delete;

    /** Makes room for `length` bytes of the stored form (length 0 empties the block) and
        returns where to write them; their contents are undefined until written. Refused
        (null, nothing changes) once the block is in use. */
    uint8_t* store(size_t length);

    /** The sample memory, `size()` bytes; null when the block is empty. The first call
        unscrambles the stored bytes in place and puts the block in use. Any thread. */
    const uint8_t* samples();

    size_t size() const;
    /** Whether samples() has been asked for: the block holds sample memory for good. */
    bool inUse() const;

private:
    mutable std::mutex mutex_;
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
    bool inUse_ = false;
};

} // namespace zorv::vortan
