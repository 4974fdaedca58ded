/*
 * Delays each channel in its own ring and feeds the delayed signal back through a damping filter,
 * while one envelope moves both read positions. Setters turn parameter values into samples or
 * gains and push them, tagged with a sample offset, into the struct that process reads. Bottom and
 * top times are kept on the object because the sweep has to be rebuilt from them after a time,
 * mode or rate change. Filter memory and rings sit outside that struct and are cleared separately.
 */
#include "effects/dynamics_mod/CFx022Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// Each row is minimum, maximum and default, and row 0 belongs to index 32, so the rows must stay
// in index order.
constexpr FxParamRange kRanges[] = {
    {0.0f, 140.0f, 5.0f},      // 32 "Delay Time L Btm[msec]"
    {0.0f, 140.0f, 80.0f},     // 33 "Delay Time L Top[msec]"
    {0.0f, 140.0f, 10.0f},     // 34 "Delay Time R Btm[msec]"
    {0.0f, 140.0f, 70.0f},     // 35 "Delay Time R Top[msec]"
    {0.0f, 1.0f, 0.0f},        // 36 "Sweep Mode"
    {1.0f, 100.0f, 90.0f},     // 37 "EG Attack (slow->fast)"
    {1.0f, 100.0f, 20.0f},     // 38 "EG Decay (slow->fast)"
    {-100.0f, 100.0f, -30.0f}, // 39 "Feedback"
    {0.0f, 100.0f, 100.0f},    // 40 "High Damp [%]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {-100.0f, 100.0f, -50.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
// Counted in samples per channel. The longest setting, 140 ms, takes 26880 samples at 192 kHz,
// which fits.
constexpr std::size_t kRingLength = 32768;

} // namespace

CFx022Dsp::CFx022Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx022DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setBipolarMix(true);
    setMixLaw(true);
    for (int c = 0; c < 2; ++c)
    {
        bottom[c] = kParams.nativeDefault(32 + 2 * c);
        top[c] = kParams.nativeDefault(33 + 2 * c);
        // Channel 0 starts at offset 0 and channel 1 at 32768, so the slot memory has to hold at
        // least 65536 floats.
        ring[c].attach(slotDelayMemory, c * kRingLength, kRingLength);
        ring[c].clear();
    }
}

CFx022Dsp::~CFx022Dsp()
{
    work.reset();
}

float CFx022Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx022Dsp::updateSweepRange(std::size_t sampleOffset)
{
    // The span is signed: a top below the bottom gives a negative span.
    const float span[2] = {top[0] - bottom[0], top[1] - bottom[1]};
    settings.writeRange(*this, work->sweep, span, bottom, sampleOffset);
}

void CFx022Dsp::updateEnvelopeSweep(std::size_t sampleOffset)
{
    // The sweep stays between the channel's own bottom and top delays, so "Dmod" reaches
    // the top delay rather than stopping at 100 samples.
    const float lo[2] = {std::min(bottom[0], top[0]), std::min(bottom[1], top[1])};
    // Bottom may be set above top, so the limits are sorted first; 240 and 96 samples give a low
    // of 96 and a high of 240.
    const float hi[2] = {std::max(bottom[0], top[0]), std::max(bottom[1], top[1])};
    SweepEnvelopeSettings::writeSweep(*this, work->sweep, bottom, top, lo, hi, sampleOffset);
}

float CFx022Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    if (index >= 16 && index <= 18) updateEnvelopeSweep(sampleOffset);
    return result;
}

float CFx022Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx022DspRamFx& w = *work;
    switch (index)
    {
    case 32:
    case 33:
    case 34:
    case 35:
    {
        // Milliseconds become samples here: a curve result of 5 at 48 kHz gives 240.
        const float samples = curveTenthsBelow100(v) * sampleRate * 0.001f;
        // Indices 32 and 33 give channel 0, 34 and 35 give channel 1; the even index of each pair
        // is the bottom.
        const int c = static_cast<int>(index - 32) / 2;
        ((index - 32) % 2 == 0 ? bottom : top)[c] = samples;
        updateSweepRange(sampleOffset);
        updateEnvelopeSweep(sampleOffset);
        break;
    }
    case 36:
    case 37:
    case 38:
        if (settings.apply(*this, w.sweep, index, kParams.nativeInt(index, x), v, sampleOffset))
            updateSweepRange(sampleOffset);
        break;
    case 39:
        pushParamWrite(sampleOffset, &w.feedback, feedbackGain(v));
        break;
    default:
        highDamp = v;
        pushParamWrite(sampleOffset, &w.damping, v / 100.0f);
        break;
    }
    return x;
}

void CFx022Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    SFx022DspRamFx& w = *work;
    settings.writeRateDependent(*this, w.sweep);
    updateSweepRange(0);
    pushParamWrite(0, &w.damping, highDamp / 100.0f);
    updateEnvelopeSweep(0);
}

// The last read and the filter memory must go together with the rings, or old feedback would enter
// the first frame after a clear.
void CFx022Dsp::clearState()
{
    envelope.clear();
    for (int c = 0; c < 2; ++c) lastRead[c] = damped[c] = 0.0f;
    for (DelayRing& r : ring) r.clear();
}

void CFx022Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

// The struct is cleared in place because parameter writes are pushed with addresses inside it;
// replacing the allocation would leave those pointers dangling.
void CFx022Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx022Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx022DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 envelope.step(w.sweep);
                 float ringIn[2], delay[2];
                 for (int c = 0; c < 2; ++c)
                 {
                     delay[c] = std::max(0.0f, envelope.position(w.sweep, c));
                     // The filter takes the previous frame's read, so the feedback path closes one
                     // frame late and needs no value from the current one.
                     dampedStage(damped[c], lastRead[c], w.damping);
                     // Limiting the sum bounds what the loop can store: 0.9 * 0.8 + 0.5 = 1.22 is
                     // written as 1.
                     ringIn[c] = std::clamp(w.feedback * damped[c] + frame.effectInput[c], -1.0f, 1.0f);
                 }
                 for (int c = 0; c < 2; ++c) ring[c].write(ringIn[c]);
                 for (int c = 0; c < 2; ++c) wet[c] = lastRead[c] = ring[c].read(delay[c]);
             });
}

} // namespace zorv::vortan::effect
