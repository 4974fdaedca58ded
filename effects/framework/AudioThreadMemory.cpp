#include "effects/framework/AudioThreadMemory.h"

#include "effects/framework/Sanitizers.h"

#include <sys/mman.h>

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

} // namespace zorv::vortan
