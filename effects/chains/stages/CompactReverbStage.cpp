/*
 * The reverb's set-up half: gives each of the six rings its stretch of the slot memory and turns
 * parameter values into the gains and delays that process reads. Changes travel through fx as
 * queued writes with a sample offset. Values that depend on the sample rate are queued again by
 * updateSampleRate from the stored preDelayMs and highDampValue.
 */
#include "effects/chains/stages/CompactReverbStage.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

// Both tables follow the order of the Ring enum. Each offset is the sum of the lengths before it,
// and 32768 + 4096 ends exactly at kMemoryUsed.
constexpr uint32_t kLength[6] = {16384, 4096, 4096, 4096, 4096, 4096};
constexpr std::size_t kOffset[6] = {0, 16384, 20480, 24576, 28672, 32768};

// Loop gain x 32767 for 0 to 11 seconds.
constexpr int kDecay[12] = {3000,  11250, 17750, 21750, 24750, 26750,
                            28000, 29000, 29750, 30250, 30500, 30500};

constexpr int kDelays48k[5] = {1627, 2093, 1166, 1410, 1881};

} // namespace

float reverbLoopGain(float seconds)
{
    // At 10 seconds i is 10 and kDecay[i + 1] is still read, so the table needs its twelfth entry.
    const float v = std::clamp(seconds, 0.0f, 10.0f);
    const int i = static_cast<int>(v);
    const float f = v - static_cast<float>(i);
    // For 2.5 seconds this is 17750 + 4000 * 0.5 = 19750, a gain of about 0.603.
    const int step = kDecay[i] + static_cast<int>(static_cast<float>(kDecay[i + 1] - kDecay[i]) * f);
    return static_cast<float>(step) / 32767.0f;
}

CompactReverbStage::CompactReverbStage(float* memory)
{
    for (int r = 0; r < 6; ++r) rings[r].attach(memory, kOffset[r], kLength[r]);
}

void CompactReverbStage::queueDelays(CFxChainDsp& fx)
{
    const float scale = fx.getSampleRate() / 48000.0f;
    // Must match the order of delays[], so that each delay is held inside its own ring.
    const Ring ringOf[5] = {kLoop1, kLoop2, kOutput1, kOutput2, kLoopDelay};
    for (int k = 0; k < 5; ++k)
    {
        const auto d = static_cast<int32_t>(scale * static_cast<float>(kDelays48k[k]));
        // At 96000 Hz the 2093 frames become 4186 and are held at 4095. The lower bound matters
        // because allpass reads at delay - 1.
        fx.pushParamWriteInt(0, &delays[k], std::clamp(d, 1, static_cast<int32_t>(kLength[ringOf[k]] - 1)));
    }
}

void CompactReverbStage::queuePreDelay(CFxChainDsp& fx, std::size_t sampleOffset)
{
    // 60 ms at 48000 Hz gives 2880 + 1 = 2881 frames.
    const auto p = static_cast<int32_t>(preDelayMs * fx.getSampleRate() * 0.001f + 1.0f);
    fx.pushParamWriteInt(sampleOffset, &preDelay, std::clamp(p, 1, static_cast<int32_t>(kLength[kPre] - 1)));
}

float CompactReverbStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    switch (local)
    {
    case kTime:
        fx.pushParamWrite(sampleOffset, &loopGain, reverbLoopGain(v));
        break;
    case kHighDamp:
        highDampValue = v;
        fx.pushParamWrite(sampleOffset, &damp, v / 100.0f);
        break;
    case kPreDelay:
        preDelayMs = v;
        queuePreDelay(fx, sampleOffset);
        break;
    case kTrim:
        fx.pushParamWrite(sampleOffset, &trim, v * 0.01f);
        break;
    default:
        break;
    }
    return x;
}

void CompactReverbStage::updateSampleRate(CFxChainDsp& fx)
{
    queueDelays(fx);
    fx.pushParamWrite(0, &damp, highDampValue / 100.0f);
    queuePreDelay(fx, 0);
}

void CompactReverbStage::clear()
{
    for (DelayRing& r : rings) r.clear();
    dampState = loopOut = preDelayedLast = preOut = input = 0.0f;
}

} // namespace zorv::vortan::effect
