#pragma once

// Records the events the voice engine takes, with the engine sample of each.

#include "engine/core/TimedMidiEvent.h"

#include <cstdint>
#include <vector>

namespace vortan_test
{

struct TakenEvent
{
    zorv::vortan::TimedMidiEvent event;
    uint64_t sample;
};

inline void recordTakenEvent(void* context, const zorv::vortan::TimedMidiEvent& e, uint64_t sample)
{
    static_cast<std::vector<TakenEvent>*>(context)->push_back({e, sample});
}

/** The same for notes only (the engine posts controllers of its own, e.g. switch states). */
inline void recordTakenNote(void* context, const zorv::vortan::TimedMidiEvent& e, uint64_t sample)
{
    if (e.kind == zorv::vortan::TimedMidiEvent::Note) recordTakenEvent(context, e, sample);
}

} // namespace vortan_test
