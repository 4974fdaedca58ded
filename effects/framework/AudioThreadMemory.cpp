#include "effects/framework/AudioThreadMemory.h"

#include "effects/framework/Sanitizers.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Under AddressSanitizer the pages come from the ordinary heap instead: the sanitizer then
// checks every access to them, and its leak check sees the pointers stored in them (it does
// not look into memory mapped by hand).

namespace zorv::vortan
{

#ifdef VORTAN_UNDER_ASAN

void* allocateAudioThreadPages(size_t bytes)
{
    if (bytes == 0) return nullptr;
    void* pages = nullptr;
    if (posix_memalign(&pages, 4096, bytes) != 0) throw std::bad_alloc();
    std::memset(pages, 0, bytes);
    return pages;
}

void freeAudioThreadPages(void* pages, size_t) noexcept
{
    std::free(pages);
}

#else

void* allocateAudioThreadPages(size_t bytes)
{
    if (bytes == 0) return nullptr;
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    // Advice only: where the system refuses it, a fork costs time but nothing else.
    (void)madvise(pages, bytes, MADV_DONTFORK);
    return pages;
}

void freeAudioThreadPages(void* pages, size_t bytes) noexcept
{
    if (pages != nullptr) munmap(pages, bytes);
}

#endif

void zeroFloats(float* data, size_t count) noexcept
{
    constexpr uintptr_t kPage = 4096;
    float* at = data;
    float* const end = data + count;
    while (at < end)
    {
        // Up to the next page boundary, or the end.
        const uintptr_t boundary = (reinterpret_cast<uintptr_t>(at) | (kPage - 1)) + 1;
        const size_t left = static_cast<size_t>(end - at);
        const size_t n = std::min(left, (boundary - reinterpret_cast<uintptr_t>(at)) / sizeof(float));
        uint32_t bits = 0;
        for (size_t i = 0; i < n; ++i) bits |= std::bit_cast<uint32_t>(at[i]);
        if (bits != 0) std::memset(at, 0, n * sizeof(float));
        at += n;
    }
}

} // namespace zorv::vortan
