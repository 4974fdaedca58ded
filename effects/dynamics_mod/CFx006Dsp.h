#pragma once

// Type 006 "006: OD/Hi.Gain Wah": a mono guitar-amplifier chain. Low-cut, a wah resonator
// that a source switches and sweeps, a waveshaping drive, the three-band overdrive
// equaliser, a direct-signal blend and a fixed four-section speaker simulation; the wet
// signal feeds both channels.

#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/OverdriveEq.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr int kSpeakerSections = kOverdriveSpeakerSections;

/** Work block of type 006. */
struct SFx006DspRamFx
{
    float wah0, wah1;
    SFilterCoefficients eq[3];
    SBiquadHistory eqHistory[3];
    SFilterCoefficients speaker[kSpeakerSections];
    SBiquadHistory speakerHistory[kSpeakerSections];
    float lowCut;
    float lowCutInput;
    float lowCutOutput;
    float driveGain;
    float shaperScale;
    float directMix;
    int32_t speakerOn;
    float driveInput; // the clipped drive input of the previous frame
};

class CFx006Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamWah = 32;
    static constexpr std::size_t kParamWahSwitch = 33;
    static constexpr std::size_t kParamSweepRange = 34;
    static constexpr std::size_t kParamDriveMode = 35;
    static constexpr std::size_t kParamDrive = 36;
    static constexpr std::size_t kParamPreLowCut = 37;
    static constexpr std::size_t kParamOutputLevel = 38;
    static constexpr std::size_t kParamLowCutoff = 39; // then the equaliser's bands to 46
    static constexpr std::size_t kParamDirectMix = 47;
    static constexpr std::size_t kParamSpeaker = 48;
    static constexpr std::size_t kLastParam = 48;

    CFx006Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx006Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    float getRouteNeutralValue(std::size_t route) override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void writeWahFade(std::size_t sampleOffset);
    void writeSweep(float m, std::size_t sampleOffset);
    void writeOutputLevel(std::size_t sampleOffset);
    void writeDrive(std::size_t sampleOffset);
    void writeLowCut(std::size_t sampleOffset);
    void writeBand(int band, std::size_t sampleOffset);
    void loadSpeakerSet();
    void clearStates();

    std::unique_ptr<SFx006DspRamFx> work;
    bool wahBase = false;
    bool wahOn = false;
    bool momentary = true;
    bool lastLevel = false;
    float sweepRange = 1.0f;
    bool hiGain = false;
    float driveAmount = 0.5f;
    float levelBase = 10.0f;
    float preLowCut = 5.0f;
    OverdriveEqBand bands[3];
    SFilterCoefficients speakerSets[2][2]; // sections 3 and 4 for overdrive and hi-gain
};

} // namespace zorv::vortan::effect
