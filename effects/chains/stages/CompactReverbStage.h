#pragma once

// The compact mono reverb of "089: Reverb - Gate": a pre-delay ring, a loop of two
// all-pass sections, a damping low-pass and a delay ring, and two further sections on
// the output. Six rings from the start of the slot delay memory (36864 floats).

#include "effects/chains/ChainFrame.h"
#include "effects/framework/ModulationBlocks.h"

namespace zorv::vortan::effect
{

/** The loop gain for a "Reverb Time [sec]" value 0.1..10 (a table per whole second,
    interpolated; it lengthens with every step). */
float reverbLoopGain(float seconds);

class CompactReverbStage final : public ChainStage
{
public:
    enum Param
    {
        kTime,     // "Reverb Time [sec]"
        kHighDamp, // "High Damp [%]"
        kPreDelay, // "Pre Delay [msec]" 0..200
        kTrim,     // "EQ Trim" 0..100
    };

    static constexpr std::size_t kMemoryUsed = 36864;

    explicit CompactReverbStage(float* memory);

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;

    /** The trimmed input of the last frame (the balance's dry signal). */
    float trimmedInput() const { return input; }

    /** The pre-delay output of the last frame (the gate key's dry part). */
    float preDelayed() const { return preOut; }

    /** Returns the reverb output. Every delay is at least 1, so each ring is written
        first and then read. */
    float process(float m)
    {
        input = m * trim;
        rings[kPre].write(input);
        const float p = rings[kPre].at(static_cast<uint32_t>(preDelay));
        const float s = loopOut * loopGain + preDelayedLast;
        const float yB = allpass(kLoop1, delays[0], s);
        const float yC = allpass(kLoop2, delays[1], yB);
        rings[kLoopDelay].write(dampedStage(dampState, yC, damp));
        loopOut = rings[kLoopDelay].at(static_cast<uint32_t>(delays[4]));
        preDelayedLast = p;
        preOut = p;
        const float yD = allpass(kOutput1, delays[2], yC);
        // The last section adds where the others subtract.
        DelayRing& e = rings[kOutput2];
        const float v = e.at(static_cast<uint32_t>(delays[3] - 1));
        const float w = yD + kSectionGain * v;
        e.write(w);
        return v + kSectionGain * w;
    }

private:
    enum Ring
    {
        kPre,
        kLoop1,
        kLoop2,
        kOutput1,
        kOutput2,
        kLoopDelay,
    };
    static constexpr float kSectionGain = -0.5f;

    /** v = the ring's sample `delay` back (read before the write steps the position),
        w = g v + s written, v - g w out. */
    float allpass(Ring r, int32_t delay, float s)
    {
        DelayRing& ring = rings[r];
        const float v = ring.at(static_cast<uint32_t>(delay - 1));
        const float w = kSectionGain * v + s;
        ring.write(w);
        return v - kSectionGain * w;
    }
    void queueDelays(CFxChainDsp& fx);
    void queuePreDelay(CFxChainDsp& fx, std::size_t sampleOffset);

    DelayRing rings[6];
    float preDelayMs = 60.0f;
    float highDampValue = 0.0f;
    float trim = 1.0f;
    float loopGain = 0.0f;
    float damp = 0.0f; // "High Damp [%]" / 100
    int32_t preDelay = 2881;
    int32_t delays[5] = {1627, 2093, 1166, 1410, 1881}; // loop 1, loop 2, output 1, output 2, loop delay
    float input = 0.0f;
    float dampState = 0.0f;
    float loopOut = 0.0f;
    float preDelayedLast = 0.0f;
    float preOut = 0.0f;
};

} // namespace zorv::vortan::effect
