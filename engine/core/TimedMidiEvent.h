#pragma once

#include <cstdint>

namespace zorv::vortan
{

/** One entry of the voice engine's timed event ring. */
struct TimedMidiEvent
{
    enum Kind : uint8_t
    {
        Note = 0,
        PolyPressure = 1,
        ControlChange = 2,
        ProgramChange = 3,
        ChannelPressure = 4,
        PitchBend = 5,
        Clock = 6,
    };

    int32_t time = 0; // sample index within the render call; -1 once taken
    uint8_t channel = 0;
    uint8_t kind = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

} // namespace zorv::vortan
