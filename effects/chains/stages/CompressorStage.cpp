/*
 * Computes the detector, threshold and gain coefficients that process applies per frame. Parameter
 * writes are passed to fx with a sample offset, while the look-ahead and detector decay are
 * assigned directly when the sample rate changes.
 */
#include "effects/chains/stages/CompressorStage.h"

#include <algorithm>

namespace zorv::vortan::effect
{

CompressorStage::CompressorStage(float* memory, CompressorConfig config_) : config(config_)
{
    ring.attach(memory, 0, kRingLength);
}

void CompressorStage::queueAttack(CFxChainDsp& fx, std::size_t sampleOffset)
{
    // Attack 50 gives 2250 * 0.00001 = 0.0225; higher values make the smoother slower.
    const float a = perSampleAt((4300.0f - 41.0f * attackValue) * 0.00001f, fx.getSampleRate());
    fx.pushParamWrite(sampleOffset, &attack, a);
}

float CompressorStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    switch (local)
    {
    case kSensitivity:
    {
        const float s = std::clamp(v, 1.0f, 100.0f);
        float m;
        // The three lines meet at their joints: m is 0.2 at 60 and 0.5 at 90, then climbs to 1 at
        // 100, a make-up gain of 64.
        if (s < 60.0f)
            m = (2.0f * s + 80.0f) * 0.001f;
        else if (s < 90.0f)
            m = (s - 40.0f) * 0.01f;
        else
            m = (5.0f * s - 400.0f) * 0.01f;
        fx.pushParamWrite(sampleOffset, &threshold, (110.0f - s) * 0.001f);
        fx.pushParamWrite(sampleOffset, &makeUp, 64.0f * m);
        break;
    }
    case kAttack:
        attackValue = v;
        queueAttack(fx, sampleOffset);
        break;
    case kOutputLevel:
        // With a ramp, the caller supplies its value as outputLevel; otherwise directLevel carries
        // it.
        if (config.levelRamp >= 0)
            fx.writeRampTarget(config.levelRamp, v / 100.0f, sampleOffset);
        else
            fx.pushParamWrite(sampleOffset, &level, v / 100.0f);
        break;
    default:
        break;
    }
    return x;
}

void CompressorStage::updateSampleRate(CFxChainDsp& fx)
{
    const float fs = fx.getSampleRate();
    queueAttack(fx, 0);
    // The ring is sized for 48000 Hz: a longer look-ahead is held at its end.
    lookAhead = std::min(static_cast<uint32_t>(fs * 28.0f / 48000.0f), kRingLength - 1);
    decay = perSampleAt(0.999755859375f, fs);
}

void CompressorStage::clear()
{
    ring.clear();
    ring.position = 0;
    // From zero the gain climbs back by the recursion, toward 1 in silence.
    detector = smoothed = gain = 0.0f;
}

} // namespace zorv::vortan::effect
