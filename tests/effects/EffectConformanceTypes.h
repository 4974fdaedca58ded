#pragma once

// The effect types that the shared effect test runs over. A type joins the list when
// its algorithm class lands: add one line here, not a new copy of the test.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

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
    // The gain Wet/Dry 0 settles to in an insert slot: 0.999 in the chained types whose
    // output is scaled by 0.333.
    float dryScale = 1.0f;
    // Own parameters (bit: index - 32) whose ends hold a loop gain of 0.99997, so their
    // tail lasts minutes and is not checked.
    uint64_t sustainingParams = 0;
};

/** The bits of sustainingParams for the given own indices. */
constexpr uint64_t sustaining(std::initializer_list<int> indices)
{
    uint64_t bits = 0;
    for (int i : indices) bits |= uint64_t{1} << (i - 32);
    return bits;
}

inline constexpr ConformanceType kConformanceTypes[] = {
    // Dynamics, amplifier, equaliser, filter and modulation types, 000 to 040.
    {0, FadeIn::None},
    {1, FadeIn::FromInput},
    {2, FadeIn::FromInput, 0, 512},
    {3, FadeIn::FromInput},
    {4, FadeIn::FromInput},
    {5, FadeIn::FromInput, 0, 16384},
    {.type = 6, .fadeIn = FadeIn::FromInput, .tailSeconds = 2.0},
    {.type = 7, .fadeIn = FadeIn::FromInput, .dryScale = 0.999f},
    {.type = 8, .fadeIn = FadeIn::None, .dryScale = 0.999f},
    // "Resonance" 100 rings on against the clips (009, 010) or without damping (013).
    {.type = 9, .fadeIn = FadeIn::FromInput, .sustainingParams = sustaining({39})},
    {.type = 10, .fadeIn = FadeIn::FromInput, .sustainingParams = sustaining({44})},
    {.type = 11, .fadeIn = FadeIn::FromInput, .memoryEnd = 33024},
    // The envelope falls by about 38 dB a second; "Envelope Pre LPF" 1 smooths over 20 s.
    {.type = 12, .fadeIn = FadeIn::FromInput, .tailSeconds = 5.0, .sustainingParams = sustaining({36})},
    {.type = 13, .fadeIn = FadeIn::FromInput, .sustainingParams = sustaining({43})},
    {.type = 14, .fadeIn = FadeIn::FromInput, .dryScale = 0.999f},
    {.type = 15, .fadeIn = FadeIn::FromInput, .ownSound = true}, // surface noise and clicks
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
    {29, FadeIn::FromInput, 0, 8192, 1.0, true},
    {30, FadeIn::FromInput, 0, 32768},
    // A ring that holds and repeats what it recorded while the envelope is off.
    {31, FadeIn::FromInput, 0, 65536, 1.0, true},
    {32, FadeIn::FromInput, 0, 0},
    {33, FadeIn::FromInput, 0, 0},
    {34, FadeIn::FromInput, 0, 0},
    {35, FadeIn::FromInput, 0, 0, 1.0, true},
    {36, FadeIn::FromInput, 0, 0},
    {37, FadeIn::FromInput, 0, 16384 + 65536, 1.0, true},
    {38, FadeIn::FromInput, 0, 8192 + 65536, 1.0, true},
    {39, FadeIn::FromInput, 0, 32768},
    {40, FadeIn::FromInput, 0, 512},

    // Delays, early reflections, reverbs and the special types, 041 to 057 and 090 to 102.
    {41, FadeIn::None, 0, 73728, 2.0},
    {42, FadeIn::FromSilence, 0, 65536, 3.0},
    {43, FadeIn::FromInput, 0, 65536, 1.0, true}, // full feedback sustains
    {44, FadeIn::FromInput, 0, 65536, 1.0, true},
    {45, FadeIn::FromInput, 0, 65536, 1.0, true},
    {46, FadeIn::FromInput, 0, 65536, 1.0, true},
    {47, FadeIn::FromInput, 0, 131584, 1.0, true},
    {48, FadeIn::FromInput, 0, 65536, 1.0, true},
    {49, FadeIn::None, 0, 262144, 1.0, true},
    {50, FadeIn::FromInput, 0, 65536, 1.0, true},
    {51, FadeIn::FromInput, 0, 262144, 1.0, true},
    {52, FadeIn::None, 0, 65536, 18.0},
    {53, FadeIn::None, 0, 65536, 18.0},
    {54, FadeIn::None, 0, 65536, 18.0},
    {55, FadeIn::None, 0, 65536, 18.0},
    {56, FadeIn::FromSilence, 0, 65536, 6.0},
    {57, FadeIn::FromSilence, 0, 65536, 6.0},
    {90, FadeIn::FromInput, 0, 12288, 3.0},
    {91, FadeIn::FromInput},

    {.type = 92, .fadeIn = FadeIn::FromInput, .memoryEnd = 62, .dryScale = 0.999f},
    {93, FadeIn::FromInput}, // none of the slot memory
    {94, FadeIn::FromInput, 0, 65536, 1.0, true},
    {95, FadeIn::FromInput, 0, 163840, 1.0, true},
    {96, FadeIn::FromInput, 0, 512},
    {97, FadeIn::FromSilence, 0, 139264, 3.0},
    {98, FadeIn::FromInput, 0, 131072, 1.0, true},
    {99, FadeIn::FromInput, 0, 131072, 1.0, true},
    {100, FadeIn::FromInput, 0, 131072, 1.0, true},
    {101, FadeIn::FromInput, 0, 131072, 1.0, true},
    // The held loop repeats for ever; its memory is its own, none of the slot's.
    {102, FadeIn::FromInput, 0, 0, 1.0, true},

    // Chained types, 058 to 089.
    {.type = 58, .fadeIn = FadeIn::FromInput, .memoryEnd = 256},
    {.type = 59, .fadeIn = FadeIn::FromInput, .dryScale = 0.999f, .sustainingParams = sustaining({49})},
    {.type = 60, .fadeIn = FadeIn::FromInput, .memoryEnd = 4096, .dryScale = 0.999f, .sustainingParams = sustaining({49})},
    {.type = 61, .fadeIn = FadeIn::FromInput, .dryScale = 0.999f, .sustainingParams = sustaining({49})},
    {.type = 62, .fadeIn = FadeIn::FromInput, .memoryEnd = 32768, .tailSeconds = 6.0, .dryScale = 0.999f, .sustainingParams = sustaining({48})},
    {.type = 63, .fadeIn = FadeIn::FromInput, .memoryEnd = 128, .sustainingParams = sustaining({42})},
    {.type = 64, .fadeIn = FadeIn::FromInput, .memoryEnd = 128, .dryScale = 0.999f},
    {.type = 65, .fadeIn = FadeIn::FromInput, .memoryEnd = 128},
    {.type = 66, .fadeIn = FadeIn::FromInput, .memoryEnd = 128},
    {.type = 67, .fadeIn = FadeIn::FromInput, .memoryEnd = 4224, .sustainingParams = sustaining({42})},
    {.type = 68, .fadeIn = FadeIn::FromInput, .memoryEnd = 128, .sustainingParams = sustaining({42})},
    {.type = 69, .fadeIn = FadeIn::FromInput, .memoryEnd = 32896, .tailSeconds = 6.0, .sustainingParams = sustaining({41})},
    {.type = 70, .fadeIn = FadeIn::FromInput},
    {.type = 71, .fadeIn = FadeIn::FromInput, .memoryEnd = 4096, .sustainingParams = sustaining({44})},
    {.type = 72, .fadeIn = FadeIn::FromInput, .sustainingParams = sustaining({41})},
    {.type = 73, .fadeIn = FadeIn::FromInput, .memoryEnd = 32768, .tailSeconds = 6.0, .sustainingParams = sustaining({40})},
    {.type = 74, .fadeIn = FadeIn::FromInput, .memoryEnd = 384},
    {.type = 75, .fadeIn = FadeIn::FromInput, .memoryEnd = 64},
    {.type = 76, .fadeIn = FadeIn::FromInput, .memoryEnd = 4352, .sustainingParams = sustaining({41})},
    {.type = 77, .fadeIn = FadeIn::FromInput, .memoryEnd = 64, .sustainingParams = sustaining({41})},
    {.type = 78, .fadeIn = FadeIn::FromInput, .memoryEnd = 32832, .tailSeconds = 6.0, .sustainingParams = sustaining({40})},
    {.type = 79, .fadeIn = FadeIn::FromInput},
    {.type = 80, .fadeIn = FadeIn::FromInput, .memoryEnd = 4096, .sustainingParams = sustaining({47})},
    {.type = 81, .fadeIn = FadeIn::FromInput, .sustainingParams = sustaining({47})},
    {.type = 82, .fadeIn = FadeIn::FromInput, .memoryEnd = 32768, .tailSeconds = 6.0, .sustainingParams = sustaining({46})},
    {.type = 83, .fadeIn = FadeIn::FromInput, .dryScale = 0.999f, .sustainingParams = sustaining({36})},
    {.type = 84, .fadeIn = FadeIn::FromInput},
    {.type = 85, .fadeIn = FadeIn::FromInput, .memoryEnd = 128},
    {.type = 86, .fadeIn = FadeIn::FromSilence},
    {.type = 87, .fadeIn = FadeIn::FromInput, .memoryEnd = 36864, .tailSeconds = 6.0, .sustainingParams = sustaining({36, 44})},
    {.type = 88, .fadeIn = FadeIn::FromInput, .memoryEnd = 4096, .sustainingParams = sustaining({36, 45})},
    {.type = 89, .fadeIn = FadeIn::FromSilence, .memoryEnd = 36864, .tailSeconds = 8.0},

};

} // namespace zorv::vortan::effect::test
