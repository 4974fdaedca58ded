#pragma once

// The effect types that the shared effect test runs over. A type joins the list when
// its algorithm class lands: add one line here, not a new copy of the test.

#include <cstddef>
#include <cstdint>

namespace zorv::vortan::effect::test
{

/** How a type's output moves from the raw input to the effect after a reset. */
enum class FadeIn
{
    None,        // no fade: the output is the effect from the first frame
    FromInput,   // the frame's cross-fade with the raw input
    FromSilence, // the frame's cross-fade without the input share
};

struct ConformanceType
{
    uint64_t type;
    FadeIn fadeIn;
    // The floats [memoryBegin, memoryEnd) of the slot delay memory that the type may
    // touch; everything outside must be left as it was.
    std::size_t memoryBegin = 0;
    std::size_t memoryEnd = 0;
    // Seconds of silence after which silence in gives silence out.
    double tailSeconds = 1.0;
    // The type makes sound of its own (noise, a free-running oscillator): silence in
    // need not give silence out.
    bool ownSound = false;
    // The type keeps its own dry part in a master (wet-only) slot.
    bool dryInMasterSlot = false;
};

inline constexpr ConformanceType kConformanceTypes[] = {
    // Dynamics, amplifier, equaliser, filter and modulation types, 000 to 040.
    {0, FadeIn::None},
    {1, FadeIn::FromInput},
    {2, FadeIn::FromInput, 0, 512},
    {3, FadeIn::FromInput},
    {4, FadeIn::FromInput},
    {5, FadeIn::FromInput, 0, 16384},
    {16, FadeIn::FromInput, 0, 65536},
    // "Feedback" at +-100 keeps a loop gain of 0.99997 per pass: the tail lasts minutes.
    {17, FadeIn::FromInput, 0, 32768, 1.0, true},
    {18, FadeIn::FromInput, 0, 131072, 1.0, true},
    {19, FadeIn::FromInput, 0, 8192},
    {20, FadeIn::None, 0, 65536, 1.0, true},
    {21, FadeIn::FromInput, 0, 65536, 1.0, true},
    {22, FadeIn::FromInput, 0, 65536, 1.0, true},
    {23, FadeIn::None, 0, 0, 1.0, true},
    {24, FadeIn::FromInput, 0, 0, 1.0, true},
    {25, FadeIn::FromInput, 0, 0, 1.0, true},
    {26, FadeIn::FromInput, 0, 65536, 1.0, true},
    {27, FadeIn::FromInput, 0, 2048},
    // Mixes its own dry part, also in a master slot.
    {28, FadeIn::FromInput, 0, 65536, 1.0, true, true},

    // Delays, early reflections, reverbs and the special types, 041 to 057 and 090 to 102.
    {43, FadeIn::FromInput, 0, 65536, 1.0, true}, // full feedback sustains
    {44, FadeIn::FromInput, 0, 65536, 1.0, true},
    {45, FadeIn::FromInput, 0, 65536, 1.0, true},
    {49, FadeIn::None, 0, 262144, 1.0, true},
    {50, FadeIn::FromInput, 0, 65536, 1.0, true},
    {51, FadeIn::FromInput, 0, 262144, 1.0, true},
    {52, FadeIn::None, 0, 65536, 18.0},
    {53, FadeIn::None, 0, 65536, 18.0},
    {54, FadeIn::None, 0, 65536, 18.0},
    {55, FadeIn::None, 0, 65536, 18.0},
    {56, FadeIn::FromSilence, 0, 65536, 6.0},
    {57, FadeIn::FromSilence, 0, 65536, 6.0},

    {98, FadeIn::FromInput, 0, 131072, 1.0, true},
    {99, FadeIn::FromInput, 0, 131072, 1.0, true},
    {100, FadeIn::FromInput, 0, 131072, 1.0, true},
    {101, FadeIn::FromInput, 0, 131072, 1.0, true},

    // Chained types, 058 to 089.

};

} // namespace zorv::vortan::effect::test
