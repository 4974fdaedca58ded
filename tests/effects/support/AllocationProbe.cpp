/*
 * Replaces the global operator new and delete with malloc and free, counting allocations while an
 * AllocationProbe lives. The probe has no state of its own: it works on the two thread-local
 * variables here.
 */
#include "effects/support/AllocationProbe.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;
} // namespace

void* operator new(std::size_t size)
{
    if (counting) ++allocations;
    // malloc(0) may return null, which would read as a failure.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace zorv::vortan::effect::test
{

AllocationProbe::AllocationProbe()
{
    allocations = 0;
    counting = true;
}

AllocationProbe::~AllocationProbe()
{
    counting = false;
}

long AllocationProbe::count() const
{
    return allocations;
}

} // namespace zorv::vortan::effect::test
