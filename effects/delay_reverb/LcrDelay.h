#pragma once

// The L/C/R delay shared by types 043, 098, 049 and 100: one mono line fed by the sum
// of both inputs, read by a left, a centre and a right tap. Each output mixes its own
// tap with the centre one; only the centre tap, through the damping pair, is fed back.
// The types differ in the line's length and in how the tap lengths are set (times in
// milliseconds, or tempo, base note and times); 049 plays without the frame's ramps.

#include "effects/delay_reverb/DelayLineParts.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/FxOwnParams.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SLcrDelayRamFx
{
    int32_t length[3]; // L, C, R taps
    float level[3];    // L, C, R
    float spread[2];
    float highDamp;
    float lowDamp;
    DampedTap centre;
    uint32_t counter;
    float* line;
};

struct LcrDelayConfig
{
    uint32_t lineLength;
    bool synced;     // tap lengths from tempo, base note and times
    bool frameRamps; // the frame's fade-in and input and output ramps
    FxOwnParams params;
};

/** The four variants: 043, 098 (times in milliseconds), 049 and 100 (synchronised). */
extern const LcrDelayConfig kLcrDelay043;
extern const LcrDelayConfig kLcrDelay098;
extern const LcrDelayConfig kLcrDelay049;
extern const LcrDelayConfig kLcrDelay100;

class CLcrDelayDsp : public CFxDsp
{
public:
    CLcrDelayDsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity, const LcrDelayConfig& config);
    ~CLcrDelayDsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteSourceChanged(std::size_t route, std::size_t sampleOffset) override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

    const SLcrDelayRamFx& workBlock() const { return *work; }

private:
    enum class Role
    {
        None,
        Time,      // tap time in milliseconds
        Level,     // tap level
        Bpm,       // "BPM"
        Note,      // tap base note
        Times,     // tap base note times
        Feedback,  // "Feedback (C Delay)"
        HighDamp,
        LowDamp,
        InputDepth, // "Input Level Dmod [%]"
        Spread,
    };
    struct Slot
    {
        Role role;
        int tap; // 0 L, 1 C, 2 R
    };
    Slot slotOf(std::size_t index) const;

    void updateLength(int tap);
    void updateFeedback(std::size_t sampleOffset);
    void updateInputLevel(std::size_t sampleOffset);
    void clearLine();

    const LcrDelayConfig config;
    std::unique_ptr<SLcrDelayRamFx> work;
    float feedback;
    float inputDepth;
    float timeMs[3];
    float bpm;
    int note[3];
    int times[3];
    float highDamp;
    float lowDamp;
};

} // namespace zorv::vortan::effect
