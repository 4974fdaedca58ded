#pragma once

// Coefficients that the audio path must see change all at once: a filter section, a
// set of band filters, a group of gains. The write queue holds only a few entries and
// applies them early when it fills, so coefficients queued one by one could be heard
// half old and half new; staged writes switch the whole group with one queued write.

#include "effects/framework/FxDsp.h"

#include <cstddef>
#include <cstdint>

namespace zorv::vortan::effect
{

/** A group of coefficients that the audio path must see change all at once. Each write
    edits a copy of the newest values in a bank of its own, which one queued index write
    at the sample offset makes current; a queue that flushes early applies whole groups,
    and two writes pending in one block each switch at their own offset. The banks are
    enough for every entry of a queue of the default capacity to be a switch of the same
    group; past that the pending switches are applied first, as a full queue would. */
template <class T, int Banks = static_cast<int>(kDefaultWriteQueueCapacity) + 2> class StagedCoefficients
{
    static_assert(Banks >= 3);

public:
    const T& current() const { return bank[active]; }

    /** Edits a copy of the newest values and switches to it at the offset. */
    template <class Edit> void write(CFxDsp& fx, std::size_t sampleOffset, Edit&& edit)
    {
        if (fx.pendingWriteCount() > static_cast<std::size_t>(Banks - 2)) fx.applyPendingWrites();
        int32_t next = (newest + 1) % Banks;
        if (next == active) next = (next + 1) % Banks;
        bank[next] = bank[newest];
        newest = next;
        edit(bank[next]);
        fx.pushParamWriteInt(sampleOffset, &active, next);
    }

    /** Every bank at once; for constructors only. */
    void setAll(const T& values)
    {
        for (T& b : bank) b = values;
    }

private:
    T bank[Banks]{};
    int32_t active = 0;
    int32_t newest = 0;
};

} // namespace zorv::vortan::effect
