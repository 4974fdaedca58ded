#pragma once

// The two-channel feedback delay shared by types 044, 099, 050 and 101: each channel
// writes its input plus its fed-back signal into its line; the tap read back passes
// the damping pair and is both the channel's effect signal and what it feeds back.
// 044 and 099 set the lengths in tenths of a millisecond and can cross the feedback
// ("Stereo/Cross") and spread the image; 050 and 101 take them from tempo, base note,
// times and an adjust of +-2.5 %. The lines are one interleaved stereo ring.

#include "effects/delay_reverb/DelayLineParts.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/FxOwnParams.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SStereoDelayRamFx
{
    int32_t length[2];
    float highDamp;
    float lowDamp;
    DampedTap tap[2];
    int32_t ownFeedback[2]; // all bits set: the line is fed from its own tap
    float feedback[2];      // the filtered taps the next frame feeds back
    float spread[2];
    uint32_t counter;
    float* ring;
};

struct StereoDelayConfig
{
    uint32_t ringFrames;
    bool synced;         // lengths from tempo, base note, times and adjust
    bool clipLine;       // the line input is held within -1..+1
    bool startsStereo;   // the routing of the initial image
    FxOwnParams params;
};

extern const StereoDelayConfig kStereoDelay044;
extern const StereoDelayConfig kStereoDelay099;
extern const StereoDelayConfig kStereoDelay050;
extern const StereoDelayConfig kStereoDelay101;

class CStereoDelayDsp : public CFxDsp
{
public:
    CStereoDelayDsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity,
                    const StereoDelayConfig& config);
    ~CStereoDelayDsp() override;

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
    /** The index of an own parameter in the millisecond layout, or in the
        synchronised one from its first shared index (feedback) on. */
    std::size_t sharedIndex(std::size_t index) const;
    void updateLength(int channel, std::size_t sampleOffset);
    void updateFeedback(std::size_t sampleOffset);
    void updateInputLevel(std::size_t sampleOffset);
    void writeImage();
    void clearLines();

    const StereoDelayConfig config;
    std::unique_ptr<SStereoDelayRamFx> work;
    float feedback[2];
    float inputDepth;
    float highDamp;
    float lowDamp;
    float timeTenths[2];
    float bpm;
    int note[2];
    int times[2];
    int adjust[2]; // hundredths of a percent
};

} // namespace zorv::vortan::effect
