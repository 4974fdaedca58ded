#pragma once

// Type 008 "008: St. Graphic 7EQ": seven peaking bands of Q 1 in series whose centre
// frequencies come from one of twelve fixed sets. It runs the reduced frame: no fade after
// a reset, no input or output gain.

#include "effects/framework/BiquadLanes.h"
#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr int kGraphicBands = 7;
inline constexpr int kGraphicSets = 12;

/** Centre frequencies in hertz of the twelve sets ("Type" 0 to 11). */
extern const float kGraphicCentres[kGraphicSets][kGraphicBands];

/** Work block of type 008 (per channel L, R). */
struct SFx008DspRamFx
{
    float trim[2];
    SFilterCoefficients coefficients[kGraphicBands][2];
};

class CFx008Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamType = 32;
    static constexpr std::size_t kParamTrim = 33;
    static constexpr std::size_t kParamBand1 = 34;
    static constexpr std::size_t kLastParam = 40;

    CFx008Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx008Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void design(int band, std::size_t sampleOffset);

    std::unique_ptr<SFx008DspRamFx> work;
    int type = 0;
    float gainDb[kGraphicBands] = {};
    BiquadLanes bandLanes[kGraphicBands]; // both channels of each band
};

} // namespace zorv::vortan::effect
