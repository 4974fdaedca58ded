#pragma once

// Type "092: OD/HyperGain Wah": a mono guitar chain on the mean of both inputs. A
// first-order low-cut, a wah that a parameter or a source switches (toggled by each
// rise of the source or held while it is up) and a pedal source sweeps, a drive that
// clips four interpolated phases and decimates them again before a cubic shaper, the
// three-band overdrive equaliser and a four-section speaker simulation whose upper
// sections follow the drive mode. The chain feeds both channels.

#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/OverdriveEq.h"

#include <cstdint>
#include <memory>

namespace zorv::vortan::effect
{

/** Work block of type 092. */
struct SFx092DspRamFx
{
    float wahSlopeS, wahSlopeA;
    float wahBaseS, wahBaseA;
    SFilterCoefficients eq[3];
    // Shared cascade memory: section k's inputs are h1[k], h2[k], its outputs h1[k + 1], h2[k + 1].
    float eqH1[4], eqH2[4];
    SFilterCoefficients speaker[kOverdriveSpeakerSections];
    SBiquadHistory speakerHistory[kOverdriveSpeakerSections];
    float interpolationTaps[16];
    float decimationTaps[16];
    float lowCut;
    float lowCutInput, lowCutOutput;
    float modeGain;
    float directMix;
    int32_t speakerOn; // -1 on, 0 off
    float driveGain;
    uint32_t wahPosition;
    uint32_t wahMask;
    uint32_t wahDelay;
    float* wahRing;        // 4 pairs {s, a}
    float* phaseInputs;    // per phase the 3 previous wah outputs
    float* phaseOutputs;   // per phase the 3 previous clipped outputs
};

class CFx092Dsp : public CFxDsp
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

    /** Offsets in the slot delay memory of the wah ring, the phase inputs and the
        phase outputs; the type uses the floats below kMemoryEnd. */
    static constexpr std::size_t kWahRingOffset = 0;
    static constexpr std::size_t kPhaseInputOffset = 32;
    static constexpr std::size_t kPhaseOutputOffset = 50;
    static constexpr std::size_t kMemoryEnd = kPhaseOutputOffset + 12;

    CFx092Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx092Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void attachMemory();
    void updateWahSwitch(std::size_t sampleOffset);
    void updatePedal(std::size_t sampleOffset);
    void updateOutputLevel(std::size_t sampleOffset);
    void updateDrive(std::size_t sampleOffset);
    void updateLowCut(std::size_t sampleOffset);
    void updateEqBand(int band, std::size_t sampleOffset);
    void updateSpeakerFilters();
    void loadSpeakerModeSet();
    void clearState();

    std::unique_ptr<SFx092DspRamFx> work;
    SFilterCoefficients speakerModeSets[2][2]; // sections 3 and 4 of OverDrive, then Hyper-Gain
    float wah = 0.0f;
    bool momentary = true;
    float lastRouteValue = 0.0f;
    float lastWahState = 0.0f;
    float sweepRange = 1.0f;
    float drive = 40.0f / 120.0f;
    bool hyperGain = false;
    float outputLevel = 10.0f;
    OverdriveEqBand bands[3];
    float preLowCut = 5.0f;
};

} // namespace zorv::vortan::effect
