#pragma once

// CMasterEQDsp: the three-band equaliser at the very end of the effect section, a low
// shelf, a peaking band and a high shelf in series on each channel. It uses the base's
// write queue for sample-accurate coefficient changes but none of its mixing: no
// Wet/Dry, no dry path, no fade-in. Route 0 moves the low shelf's gain and route 1 the
// high shelf's gain by up to 18 dB at full source value (+-18 dB for a bipolar source).
//
// Parameters are dispatched through a map from index to FxMappedParam: 32..34 the low,
// mid and high gains (-36..36 half decibels), 35..37 the low, mid and high frequencies
// (0..49: 20..1000 Hz, 0..97: 300..10000 Hz, 0..195: 500..20000 Hz), 38 the mid Q
// (0..95: 0.5..10), 16 and 20 the route sources, 18 and 22 their source values.
//
// A sample that is not finite counts as silence and never reaches the filter state.

#include "effects/framework/FxDsp.h"
#include "effects/framework/FxMappedParam.h"

#include <map>
#include <memory>

namespace zorv::vortan::effect
{

/** The coefficients and state of the three bands. State per channel: low shelf input
    x1, low shelf outputs u1 and u2, peak outputs p1 and p2, high shelf output y1. */
struct SMasterEqBlock
{
    float lowShelf[3];  // b0, b1, a1
    float peak[5];      // b0, b1, b2, a1, a2
    float highShelf[3]; // b0, b1, a1
    float state[2][6];
};

class CMasterEQDsp : public CFxDsp
{
public:
    explicit CMasterEQDsp(bool wetOnly);
    ~CMasterEQDsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getParam(std::size_t index) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

    /** True when, fed silence, the bands' output and state stay below the floor and no
        write is due: the block may then be skipped with settleOnSilence. */
    bool restsOnSilence() const;
    /** Stands for a block of silence after restsOnSilence: the state is what the bands
        would have decayed to, zero. */
    void settleOnSilence() { clearState(); }

    const SMasterEqBlock& block() const { return *eqBlock; }
    float lowModulationDb() const { return lowModDb; }
    float highModulationDb() const { return highModDb; }

private:
    void designLowShelf(std::size_t sampleOffset);
    void designPeak(std::size_t sampleOffset);
    void designHighShelf(std::size_t sampleOffset);
    float modulationDb(std::size_t sourceEntry, float v) const;
    void clearState();

    std::shared_ptr<SMasterEqBlock> eqBlock;
    std::map<std::size_t, FxMappedParam> mappedParams;
    float lowFreq = 20.0f;
    float lowGainDb = 0.0f;
    float lowModDb = 0.0f;
    float midFreq = 300.0f;
    float midQ = 0.5f;
    float midGainDb = 0.0f;
    float highFreq = 500.0f;
    float highGainDb = 0.0f;
    float highModDb = 0.0f;
};

} // namespace zorv::vortan::effect
