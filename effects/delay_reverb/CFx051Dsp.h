#pragma once

// Type "051: Sequence Delay": a mono feedback loop one beat long, heard through four
// taps at the four sixteenths of the beat (or the three triplet eighths), each switched
// by a rhythm pattern and panned on its own. Only the signal fed back passes the
// damping pair; the taps read the loop as it is.

#include "effects/delay_reverb/DelayLineParts.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr int kSequencePatternCount = 21;

/** The four tap gains of each rhythm pattern ("|---" to "|||3"). */
extern const float kSequencePatternGains[kSequencePatternCount][4];

struct SFx051DspRamFx
{
    int32_t length[4]; // taps 2, 3, 4, then the loop
    float gain[4];     // pattern gains, taps 1 to 4
    float left[4];
    float right[4];
    float highDamp;
    float lowDamp;
    DampedTap loop;
    uint32_t counter;
    float* ring;
};

class CFx051Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamBpm = 32;
    static constexpr std::size_t kParamPattern = 33;
    static constexpr std::size_t kParamTap1Pan = 34;
    static constexpr std::size_t kParamFeedback = 38;
    static constexpr std::size_t kParamHighDamp = 39;
    static constexpr std::size_t kParamLowDamp = 40;
    static constexpr std::size_t kParamInputDepth = 41;
    static constexpr std::size_t kLastParam = 41;

    CFx051Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx051Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteSourceChanged(std::size_t route, std::size_t sampleOffset) override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateTapTimes(std::size_t sampleOffset);
    void updateRhythmPattern(std::size_t sampleOffset);
    void updateTapPan(int tap, std::size_t sampleOffset);
    void updateFeedback(std::size_t sampleOffset);
    void clearLoop();

    std::unique_ptr<SFx051DspRamFx> work;
    float feedback;
    float inputDepth;
    float bpm;
    float pan[4];
    int pattern;
    float highDamp;
    float lowDamp;
};

} // namespace zorv::vortan::effect
