#pragma once

// Type "096: Rotary Speaker OD": a rotating-speaker cabinet behind a switchable
// overdrive. The overdrive is an inverting soft clipper and a presence boost at 2 kHz,
// faded in and out; two band filters split the sound into a horn and a rotor; each is
// written into a short ring and read back at positions and gains that follow its angle
// (Doppler, amplitude and spatial movement). Overdrive, Mode (Rotate or Stop) and Speed
// (Slow or Fast) are set by parameters and toggled or held by sources; a fourth source
// sets both speeds directly. Each speed reaches its target through three one-pole
// stages, so the parts speed up and slow down.

#include "effects/delay_reverb/CFx096SpeakerSimulator.h"
#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"
#include "effects/framework/RotarySpeaker.h"

#include <memory>

namespace zorv::vortan::effect
{

/** Work block of type 096. */
struct SFx096DspRamFx
{
    SFx096DspRamFx();
    /** Clears the filter and speed states; phases, depth, targets and coefficients stay. */
    void clear();

    float drive = 0.0f;
    float level = 0.0f;
    SFilterCoefficients tone{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    SBiquadHistory toneState;
    std::shared_ptr<CFx096SpeakerSimulator> hornSimulator;
    std::shared_ptr<CFx096SpeakerSimulator> rotorSimulator;
    float simulatorOn = 0.0f;
    float rate[2] = {0.0f, 0.0f};   // horn, rotor: the glide step is rate / 256
    float target[2] = {0.0f, 0.0f}; // horn, rotor
    float depthTarget = 0.0f;
    float depth = 0.0f;
    float depthPrevious = 0.0f;
    float phase[2] = {0.0f, 0.0f}; // horn A, rotor B, -1..1
    float ratio[2] = {0.0f, 0.0f};
    float balance[2] = {0.0f, 0.0f};
    float micF = 0.0f, micFComplement = 0.0f;
    float micG = 0.0f, micGComplement = 0.0f;
    float micNegative = 0.0f;
    float spreadPhase = 0.0f;
    float spreadD1 = 0.0f, spreadF1 = 0.0f, spreadF2 = 0.0f, spreadD2 = 0.0f;
    float hornLowPassI = 0.0f, hornLowPassH = 0.0f;
    float stage[2][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}; // horn, rotor speed glides
};

class CFx096Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamOverdrive = 32;
    static constexpr std::size_t kParamOverdriveSwitch = 33;
    static constexpr std::size_t kParamOverdriveGain = 34;
    static constexpr std::size_t kParamOverdriveLevel = 35;
    static constexpr std::size_t kParamOverdriveTone = 36;
    static constexpr std::size_t kParamSpeakerSimulator = 37;
    static constexpr std::size_t kParamMode = 38;
    static constexpr std::size_t kParamModeSwitch = 39;
    static constexpr std::size_t kParamSpeed = 40;
    static constexpr std::size_t kParamSpeedSwitch = 41;
    static constexpr std::size_t kParamHornAcceleration = 42;
    static constexpr std::size_t kParamHornRatio = 43;
    static constexpr std::size_t kParamRotorAcceleration = 44;
    static constexpr std::size_t kParamRotorRatio = 45;
    static constexpr std::size_t kParamBalance = 46;
    static constexpr std::size_t kParamMicDistance = 47;
    static constexpr std::size_t kParamMicSpread = 48;
    static constexpr std::size_t kLastParam = 48;

    /** The horn ring and then the rotor ring, each this long, from the start of the
        slot delay memory. */
    static constexpr std::size_t kRingLength = 256;

    CFx096Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx096Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateRotorSpeeds(std::size_t sampleOffset);
    void updateTone(float db, std::size_t sampleOffset);
    void restartSwitches();

    std::unique_ptr<SFx096DspRamFx> work;
    float overdriveTarget = 0.0f;
    float overdriveAmount = 0.0f;
    float acceleration[2] = {52.0f, 50.0f}; // horn, rotor
    RotarySwitch overdrive, mode, speed;
    DelayRing hornRing, rotorRing;
};

} // namespace zorv::vortan::effect
