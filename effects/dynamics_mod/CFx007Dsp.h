#pragma once

// Type 007 "007: St.Parametric4EQ": a stereo four-band equaliser; the outer bands switch
// between shelving and peaking, and a modulation source blends band 2 toward a second
// copy of it with a dynamic gain.

#include "effects/framework/BiquadLanes.h"
#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

/** Work block of type 007. */
struct SFx007DspRamFx
{
    float trim;
    float blendTarget;
    float blend;
};

class CFx007Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamTrim = 32;
    static constexpr std::size_t kParamBand1Type = 33;
    static constexpr std::size_t kParamBand4Type = 34;
    static constexpr std::size_t kParamBand1Cutoff = 35; // then Q and gain; bands 2 to 4 follow
    static constexpr std::size_t kLastParam = 46;
    static constexpr int kSlots = 5; // bands 1 to 4 and band 2 with the dynamic gain

    CFx007Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx007Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    struct Slot
    {
        bool shelf = false;
        float hz = 1000.0f;
        float q = 1.0f;
        float gainDb = 0.0f;
        SFilterCoefficients coefficients[2];
    };

    void design(int slot, std::size_t sampleOffset);
    void writeDynamicGain(std::size_t sampleOffset);

    std::unique_ptr<SFx007DspRamFx> work;
    Slot slots[kSlots];
    // Both channels of band 1, of band 2 beside its dynamic copy (they hear the same
    // input), of band 3 and of band 4.
    BiquadLanes band1Lanes, band2Lanes, band3Lanes, band4Lanes;
};

} // namespace zorv::vortan::effect
