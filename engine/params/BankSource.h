#pragma once

// Where the records that a timbre or a program loads come from, by the numbering used
// across the parameter model: program banks 0 .. 24, drum-kit numbers 0 .. 78 and
// arpeggio-pattern numbers 0 .. 306. The engine root answers from its active bank set and
// hands the built-in numbers (General MIDI, expansion sets) to the built-in banks.

#include <cstdint>

namespace zorv::vortan
{

class IBankSource
{
public:
    virtual ~IBankSource() = default;

    /** The 540-byte record of program `number` (0 .. 127) of program bank 0 .. 24, or null
        when the bank holds no such record. */
    virtual const uint8_t* findProgramRecord(int bank, int number) const = 0;
    /** The 4,112-byte kit of a drum-kit number 0 .. 78, or null. */
    virtual const uint8_t* findDrumKit(int kitNumber) const = 0;
    /** The 320-byte pattern of a pattern number 5 .. 306, or null (0 .. 4 have no data). */
    virtual const uint8_t* findArpeggioPattern(int patternNumber) const = 0;
    /** User pattern k (0 .. 199) of the factory bank image, or null. */
    virtual const uint8_t* findFactoryUserPattern(int k) const = 0;
};

} // namespace zorv::vortan
