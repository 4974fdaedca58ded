#pragma once

// The band filters of the rotary speaker with overdrive (096): three second-order
// sections in series from fixed 16-bit coefficients (n / 8192), an Off set and an On
// set that "Speaker Simulator" chooses between, each with the gain that follows it.
// The horn's sets are band-passes, the rotor's low-passes.

#include <array>

namespace zorv::vortan::effect
{

/** Three sections of (b0, b1, b2, a1, a2), then the output gain. */
using SpeakerSimulatorSet = std::array<float, 16>;

class CFx096SpeakerSimulator
{
public:
    CFx096SpeakerSimulator(const SpeakerSimulatorSet& off, const SpeakerSimulatorSet& on);

    /** One sample through the chosen set's sections, each clamped to -1..+1. */
    float process(float x);

    /** The gain that follows the filter of the Off (false) or On (true) set. */
    float outputGain(bool onSet) const { return sets[onSet ? 1 : 0][15]; }

    void setOn(bool on) { useOn = on; }
    void clear() { state = {}; }

    /** The tables of the horn and the rotor. */
    static const SpeakerSimulatorSet& hornOff();
    static const SpeakerSimulatorSet& hornOn();
    static const SpeakerSimulatorSet& rotorOff();
    static const SpeakerSimulatorSet& rotorOn();

private:
    std::array<SpeakerSimulatorSet, 2> sets;
    // Input x1, x2; then y1, y2 of sections 1, 2 and 3.
    std::array<float, 8> state{};
    bool useOn = false;
};

} // namespace zorv::vortan::effect
