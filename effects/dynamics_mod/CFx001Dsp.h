#pragma once

// Type 001 "001: St. Amp Simulation": an amplifier and speaker coloration of six
// cascaded second-order sections per channel, whose coefficients come from a fixed
// table per amplifier type ("SS", "EL84", "6L6"). The coefficients are fixed values for
// 48000 Hz and do not follow the sample rate.

#include "effects/framework/AmpSimTable.h"
#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

/** Work block of type 001 (per channel L, R). */
struct SFx001DspRamFx
{
    float preGain[2];
    float x[2];  // section 1 input one frame back
    float x1[2]; // section 1 input two frames back
    float y1[kAmpSimSections][2];
    float y2[kAmpSimSections][2];
    SFilterCoefficients coefficients[kAmpSimSections][2];
};

class CFx001Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamAmplifierType = 32;
    static constexpr std::size_t kLastParam = 32;

    CFx001Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx001Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void updateMix() override;

    const SFx001DspRamFx& workBlock() const { return *work; }

private:
    void writeAmplifierType(int type, std::size_t sampleOffset);

    std::unique_ptr<SFx001DspRamFx> work;
};

} // namespace zorv::vortan::effect
