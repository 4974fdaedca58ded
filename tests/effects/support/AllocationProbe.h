#pragma once

// Counts the allocations made by this thread between start and stop. The effect test
// executable replaces the global operator new once, in AllocationProbe.cpp.

namespace zorv::vortan::effect::test
{

class AllocationProbe
{
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    /** Allocations since construction. */
    long count() const;
};

} // namespace zorv::vortan::effect::test
