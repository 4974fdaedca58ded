#pragma once

// Type "093: Vocoder": a 12-band channel vocoder. The left input is the carrier (with
// white noise from a built-in generator added), the right input the modulator. A fixed
// analysis bank follows the level of each modulator band; a synthesis bank, tuned by
// "Formant Shift" to one of five formant rows, splits the carrier, and each carrier
// band sounds at its modulator band's level and its band gain. A high-passed copy of
// the modulator can be mixed in, and "Vocoder/Carrier" cross-fades between the vocoded
// sum and the plain carrier. The one effect signal goes to both outputs.

#include "effects/framework/FxDsp.h"
#include "effects/framework/FxMappedParam.h"
#include "effects/framework/StagedCoefficients.h"

#include <array>
#include <memory>

namespace zorv::vortan::effect
{

inline constexpr int kVocoderBands = 12;

/** The band-passes of a bank, y = a (x - x2) - c1 y1 - c2 y2 per band: a and the two
    feedback factors, each twice the row's half coefficient, scaled from their 16-bit
    form. Stored band by band per coefficient, so that one frame runs all bands at once. */
struct SVocoderFormants
{
    float a[kVocoderBands];
    float c1[kVocoderBands];
    float c2[kVocoderBands];
};

struct SVocoderGains
{
    float gain[kVocoderBands];
};

/** The history of a bank: x[n-1] and x[n-2] (one input feeds every band) and each
    band's y[n-1] and y[n-2]. */
struct SVocoderBankState
{
    float x1, x2;
    float y1[kVocoderBands];
    float y2[kVocoderBands];
};

struct SFx093DspRamFx
{
    float carrierTrim;
    float modulatorTrim;
    float noiseLevel; // 0..1
    SVocoderBankState synthesis;
    StagedCoefficients<SVocoderFormants> formants;
    SVocoderBankState analysis;
    float peakDecay;
    float peak[kVocoderBands];
    float response;
    float envelope[kVocoderBands];
    StagedCoefficients<SVocoderGains> gains;
    float highPassInput;
    float highPassFirst;
    float highPassSecond;
    float highMix;
    uint32_t noise; // wraps: read as a signed 32-bit value
    float balance;  // v, 0..1: the vocoded share

    /** Zeroes the filter, peak, envelope and high-pass states and restarts the noise. */
    void clear();
};

class CFx093Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamLowGain = 32;
    static constexpr std::size_t kParamResponse = 33;
    static constexpr std::size_t kParamModulatorTrim = 34;
    static constexpr std::size_t kParamCarrierTrim = 35;
    static constexpr std::size_t kParamBalance = 36;
    static constexpr std::size_t kParamHighMix = 37;
    static constexpr std::size_t kParamHighGain = 38;
    static constexpr std::size_t kParamNoiseLevel = 39;
    static constexpr std::size_t kParamFormantShift = 40;
    static constexpr std::size_t kLastParam = 40;

    CFx093Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx093Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getParam(std::size_t index) override;
    float getDefaultParam(std::size_t index) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void buildParamMap();
    FxMappedParam* entry(std::size_t index);
    void updateNoiseLevel(std::size_t sampleOffset);
    void updateBalance(std::size_t sampleOffset);
    void writeBandGains(int first, int last, float gainDb, int span, std::size_t sampleOffset);

    std::shared_ptr<SFx093DspRamFx> work;
    std::array<FxMappedParam, kLastParam - kFirstOwnParam + 1> params;
    float noiseLevel = 0.0f;
    float vocoderCarrier = 0.0f;
};

} // namespace zorv::vortan::effect
