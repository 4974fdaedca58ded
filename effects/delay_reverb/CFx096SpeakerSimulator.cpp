/*
 * Holds the horn and rotor coefficient tables and filters one sample at a time with the set that
 * useOn selects. Neighbouring sections share their history: the past outputs of one are the past
 * inputs of the next, so eight stored values serve all three. The sixteenth table value, the gain,
 * is not applied here; outputGain hands it out.
 */
#include "effects/delay_reverb/CFx096SpeakerSimulator.h"

#include <cstdint>

namespace zorv::vortan::effect
{

namespace
{

constexpr SpeakerSimulatorSet fromIntegers(const std::array<int16_t, 16>& n)
{
    // 8192 stands for 1.0, so 16 bits reach almost +-4 and leave room for feedback coefficients
    // near 2: 15892 becomes 1.94.
    SpeakerSimulatorSet s{};
    for (std::size_t i = 0; i < 16; ++i) s[i] = static_cast<float>(n[i]) / 8192.0f;
    return s;
}

float clampUnit(float x)
{
    return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
}

// clang-format off
constexpr SpeakerSimulatorSet kHornOff = fromIntegers({4190, 0, -4191, 11582, -3905, 2857, 0, -2858, 9352, -4659,
                                                       2155, 0, -2156, 15604, -7506, -19370});
// The third section (8192, 0, 0, 0, 0) has a gain of 1 and no history, so it passes the second
// section's output on unchanged.
constexpr SpeakerSimulatorSet kHornOn = fromIntegers({2172, 0, -2173, 14203, -7040, 1185, 0, -1186, 15872, -7795,
                                                      8192, 0, 0, 0, 0, 23968});
constexpr SpeakerSimulatorSet kRotorOff = fromIntegers({108, 217, 108, 15172, -7064, 26, 53, 26, 14799, -6689,
                                                        17, 34, 17, 15864, -7761, 14868});
constexpr SpeakerSimulatorSet kRotorOn = fromIntegers({6070, -12002, 6070, 15892, -7733, 456, 456, 0, 7636, 0,
                                                       8192, 0, 0, 0, 0, 11612});
// clang-format on

} // namespace

const SpeakerSimulatorSet& CFx096SpeakerSimulator::hornOff() { return kHornOff; }
const SpeakerSimulatorSet& CFx096SpeakerSimulator::hornOn() { return kHornOn; }
const SpeakerSimulatorSet& CFx096SpeakerSimulator::rotorOff() { return kRotorOff; }
const SpeakerSimulatorSet& CFx096SpeakerSimulator::rotorOn() { return kRotorOn; }

CFx096SpeakerSimulator::CFx096SpeakerSimulator(const SpeakerSimulatorSet& off, const SpeakerSimulatorSet& on)
    : sets{off, on}
{
}

float CFx096SpeakerSimulator::process(float x)
{
    const SpeakerSimulatorSet& c = sets[useOn ? 1 : 0];
    float* s = state.data();
    // The feedback terms are added, so a1 and a2 carry their signs in the tables. The clamped
    // value is also what enters the history: a steady 0.25 into the first rotorOff section would
    // settle at 1.29 and is held at 1.
    const float y1 = clampUnit(c[0] * x + c[1] * s[0] + c[2] * s[1] + c[3] * s[2] + c[4] * s[3]);
    const float y2 = clampUnit(c[5] * y1 + c[6] * s[2] + c[7] * s[3] + c[8] * s[4] + c[9] * s[5]);
    const float y3 = clampUnit(c[10] * y2 + c[11] * s[4] + c[12] * s[5] + c[13] * s[6] + c[14] * s[7]);
    // The history moves only after all three outputs are computed, the older value of each pair
    // first; moving it earlier would feed y1 and y2 into the wrong delays.
    s[1] = s[0];
    s[0] = x;
    s[3] = s[2];
    s[2] = y1;
    s[5] = s[4];
    s[4] = y2;
    s[7] = s[6];
    s[6] = y3;
    return y3;
}

} // namespace zorv::vortan::effect
