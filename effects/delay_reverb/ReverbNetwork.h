#pragma once

// The network the two reverb classes share (reverbDsp for 052 to 055, reverbErDsp for
// 056 and 057): the work block, the rings carved from the slot delay memory, the
// four-section pre-equaliser, the pre-delay with its thru path, the diffusion
// all-passes, the four damped feedback combs and the coefficient updates ("Reverb
// Time", "High Damp", the two shelves, the pre-delay).
//
// The reverbs run each block in passes over block buffers held in the object, one
// stage at a time, so that each ring stays in use for a whole pass. A process call
// of more than kReverbBlockFrames frames is split into passes of at most that many.

#include "effects/delay_reverb/ReverbAlgorithmTable.h"
#include "effects/framework/DampedStage.h"
#include "effects/framework/FxDsp.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zorv::vortan::effect
{

inline constexpr std::size_t kReverbBlockFrames = 8192;

/** The ring indexes of SReverbNetworkFx::ring. */
enum ReverbRing : int
{
    kReverbPreDelayRing = 0,
    kReverbAllpassRing1 = 1, // diffusion 1 and 2, then left and right output
    kReverbCombRing0 = 5,
};

/** The DSP state of one reverb network. */
struct SReverbNetworkFx
{
    float trimGain;
    float eqInput[4];  // the input each pre-equaliser section took one frame back
    float eqOutput[4]; // the latest output of each section
    float b0[4];
    float b1[4];
    float a1[4];
    float dampCoeff[4];
    float dampState[4];
    float combGain[4];
    int32_t combDelay[4];
    int32_t tapsA[4]; // reverbDsp: left output taps; reverbErDsp: comb output taps
    int32_t tapsB[4]; // reverbDsp: right output taps; reverbErDsp: early-reflection taps
    int32_t allpassDelay[4];
    float allpassGain[4];
    uint32_t mask[3]; // pre-delay ring, all-pass rings, comb rings
    float section0Input2;
    float section0Output2;
    float b2;
    float a2;
    float thru;
    int32_t preDelay;
    uint32_t position;
    float* ring[9];
};

/** The block buffers: the mono network signal, both reverb signals, both input copies. */
struct ReverbBlockBuffers
{
    float network[kReverbBlockFrames];
    float left[kReverbBlockFrames];
    float inputL[kReverbBlockFrames];
    float inputR[kReverbBlockFrames];
    float right[kReverbBlockFrames];
};

/** What both reverb classes share: the table, the network, the buffers, the native
    copies the coefficient updates read, and the updates themselves. */
class CReverbNetworkDsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamReverbTime = 32;
    static constexpr std::size_t kParamHighDamp = 33;
    static constexpr std::size_t kParamPreDelay = 34;
    static constexpr std::size_t kParamPreDelayThru = 35;

    /** `ranges` are the class's own parameters from index 32 on; `wetDry` its Wet/Dry row. */
    CReverbNetworkDsp(float* slotDelayMemory, bool wetOnly, const ReverbAlgorithmTable* table,
                      std::size_t queueCapacity, const FxParamRange& wetDry, const FxParamRange* ranges,
                      std::size_t rangeCount);
    ~CReverbNetworkDsp() override;

    /** Runs the block in passes of at most kReverbBlockFrames frames. */
    void process(const float* const* in, float* const* out, std::size_t n) final;
    float getDefaultParam(std::size_t index) override;

    const SReverbNetworkFx& network() const { return *work; }
    /** Processes through `shared` from now on and gives up its own block buffers; the caller
        keeps `shared` alive as long as this effect and lets no other user of it process at
        the same time. */
    void shareBlockBuffers(ReverbBlockBuffers& shared);
    /** Floats of slot delay memory the rings use from its start. */
    std::size_t memoryFloats() const;

protected:
    /** One pass of at most kReverbBlockFrames frames; queued writes are due at base + i. */
    virtual void processChunk(const float* const* in, float* const* out, std::size_t n, std::size_t base) = 0;

    /** The parameters both reverbs share (32 to 35), x normalised and v native; false
        for any other index. */
    bool setNetworkParam(std::size_t index, float x, float v, std::size_t sampleOffset);
    /** Writes silence and returns true when the network has no memory to run in. */
    bool silentWithoutMemory(float* const* out, std::size_t n) const;

    void attachRings();
    /** Zeroes the rings, the pre-equaliser memories and the damping states. */
    void clearNetwork();
    /** The reset of both reverbs: the base reset, the rings attached and cleared, and
        the all-pass gains from the table's words from `firstAllpassGainWord` on. */
    void restartNetwork(int firstAllpassGainWord);

    /** The comb gains of "Reverb Time [sec]": +-0.001^(loop time / seconds). */
    void writeCombGains(float seconds, std::size_t sampleOffset);
    /** The damping coefficients of "High Damp [%]", scaled by each comb's length. */
    void updateDamping(std::size_t sampleOffset);
    /** Pre-equaliser section 2 + k from the low (k 0) or high (k 1) shelf gain. */
    void updateShelf(int k, std::size_t sampleOffset);
    /** The pre-delay in samples, int(ms x fs / 1000 + 1), within the ring. */
    void writePreDelay(std::size_t sampleOffset);
    /** The rate-dependent part of setSampleRate: the corner coefficients, both shelves,
        the pre-delay and the damping; delays are scaled by the caller. */
    void updateRateDependent();
    /** trunc(fs / 48000 x the table's word), limited to what the ring holds. */
    int32_t scaledLength(int word, int ring) const;

    /** One frame of the pre-equaliser: four sections, each fed by the previous
        section's output of the previous frame. */
    float preEqualise(float x)
    {
        SReverbNetworkFx& w = *work;
        const float in1 = w.eqOutput[0];
        const float in2 = w.eqOutput[1];
        const float in3 = w.eqOutput[2];
        const float y0 = w.b0[0] * x + w.b1[0] * w.eqInput[0] + w.b2 * w.section0Input2 + w.a1[0] * w.eqOutput[0] +
                         w.a2 * w.section0Output2;
        const float y1 = w.b0[1] * in1 + w.b1[1] * w.eqInput[1] + w.a1[1] * w.eqOutput[1];
        const float y2 = w.b0[2] * in2 + w.b1[2] * w.eqInput[2] + w.a1[2] * w.eqOutput[2];
        const float y3 = w.b0[3] * in3 + w.b1[3] * w.eqInput[3] + w.a1[3] * w.eqOutput[3];
        w.section0Input2 = w.eqInput[0];
        w.section0Output2 = w.eqOutput[0];
        w.eqInput[0] = x;
        w.eqInput[1] = in1;
        w.eqInput[2] = in2;
        w.eqInput[3] = in3;
        w.eqOutput[0] = y0;
        w.eqOutput[1] = y1;
        w.eqOutput[2] = y2;
        w.eqOutput[3] = y3;
        return y3;
    }

    /** The pre-delay pass with its thru path, in place. */
    void preDelayPass(float* buffer, std::size_t n) const;
    /** All-pass k (0..3) in place. */
    void allpassPass(int k, float* buffer, std::size_t n) const;

    /** One frame of the four combs at position p on input x; c receives the values
        written to the four rings. */
    void combStep(uint32_t p, float x, float (&c)[4]) const
    {
        SReverbNetworkFx& w = *work;
        for (int k = 0; k < 4; ++k)
        {
            float* r = w.ring[kReverbCombRing0 + k];
            float v = r[(p - static_cast<uint32_t>(w.combDelay[k])) & w.mask[2]] * w.combGain[k] + x;
            v = clip(v);
            // A coefficient of 1 would hold the state for ever (a lasting offset): it
            // clears the state instead.
            const float d = dampingFreezes(w.dampCoeff[k]) ? 0.0f : (v + w.dampState[k]) * w.dampCoeff[k] - v;
            w.dampState[k] = d;
            r[p & w.mask[2]] = d;
            c[k] = d;
        }
    }

    float combTap(int k, uint32_t p, int32_t tap) const
    {
        const SReverbNetworkFx& w = *work;
        return w.ring[kReverbCombRing0 + k][(p - static_cast<uint32_t>(tap)) & w.mask[2]];
    }

    const ReverbAlgorithmTable* table;
    const FxParamRange wetDryRange;
    const FxParamRange* ownRanges;
    const std::size_t ownRangeCount;
    std::unique_ptr<SReverbNetworkFx> work;
    std::unique_ptr<ReverbBlockBuffers> ownBuffers;
    ReverbBlockBuffers* buffers = nullptr; // its own, or shared

    float cornerCoeff[2] = {0.0f, 0.0f};
    float shelfGainDb[2] = {0.0f, 0.0f}; // "Pre LEQ Gain [dB]", "Pre HEQ Gain [dB]"
    float preDelayMs = 60.0f;
    float highDamp = 0.0f;
    float shelfCorner[2] = {500.0f, 1500.0f};
};

} // namespace zorv::vortan::effect
