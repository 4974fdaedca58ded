#pragma once

// The copy-and-paste buffer of programs and combination timbres: values keyed by their place
// inside a program's parameter block, so a program's block fits a timbre and the other way
// round, and an oscillator's block fits either oscillator of either.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>

namespace zorv::vortan
{

class ProgramParameterBlock
{
public:
    static constexpr int32_t kEmpty = 0;
    static constexpr int32_t kWhole = 1;
    static constexpr int32_t kOscillator = 2;

    virtual ~ProgramParameterBlock() = default;

    void clear()
    {
        kind = kEmpty;
        values.clear();
    }

    int32_t kind = kEmpty;
    juce::String name;
    juce::String bank;
    int32_t number = 0;
    /** Relative parameter index -> plain value. */
    std::map<int32_t, float> values;
};

} // namespace zorv::vortan
