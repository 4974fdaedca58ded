#include "effects/framework/AudioThreadMemory.h"

#include <sys/mman.h>

namespace zorv::vortan
{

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

} // namespace zorv::vortan
