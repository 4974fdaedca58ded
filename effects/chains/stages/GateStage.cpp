/*
 * Turns the gate's parameters into key gains, a threshold factor, attack and release rates and
 * shelf coefficients for process. The two shelf gains are kept so that either change, or a new
 * sample rate, can redesign both shelves together.
 */
#include "effects/chains/stages/GateStage.h"

#include "effects/chains/stages/LimiterStage.h"

namespace zorv::vortan::effect
{

GateStage::GateStage()
{
    // Unity gains give the shelves valid coefficients before the first parameter arrives.
    shelves.setAll(designPreEqShelves(1.0f, 1.0f, 48000.0f));
}

void GateStage::design(CFxChainDsp& fx, std::size_t sampleOffset)
{
    const ShelfPair p = designPreEqShelves(lowGain, highGain, fx.getSampleRate());
    shelves.write(fx, sampleOffset, [&p](ShelfPair& s) { s = p; });
}

// Attack 10 is n = 91, step 2816, a rate of about 0.086. The rates take no account of fs, so
// updateSampleRate does not queue them.
void GateStage::queueTimes(CFxChainDsp& fx, std::size_t sampleOffset)
{
    // The limiter's ladders, the value rounded first; the release runs at a quarter.
    fx.pushParamWrite(sampleOffset, &attack, static_cast<float>(limiterAttackStep(attackStep)) / 32767.0f);
    fx.pushParamWrite(sampleOffset, &release,
                      static_cast<float>(limiterReleaseStep(releaseStep)) / 32767.0f * 0.25f);
}

float GateStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    switch (local)
    {
    case kLowGain:
        lowGain = signedDbToGain(v);
        design(fx, sampleOffset);
        return x;
    case kHighGain:
        highGain = signedDbToGain(v);
        design(fx, sampleOffset);
        return x;
    case kBalance:
        fx.pushParamWrite(sampleOffset, &balanceWet, wetGainLaw(x));
        fx.pushParamWrite(sampleOffset, &balanceDry, dryGainLaw(x));
        return x;
    case kKeySelect:
    {
        const bool input = normalizedToBool(x);
        // Set at once for keyFromInput, while the flag process tests changes at the sample offset.
        keyInputNow = input;
        fx.pushParamWriteInt(sampleOffset, &keyInput, input ? -1 : 0);
        return input ? 1.0f : 0.0f;
    }
    case kKeyMix:
        fx.pushParamWrite(sampleOffset, &keyWet, wetGainLaw(x));
        fx.pushParamWrite(sampleOffset, &keyDry, dryGainLaw(x));
        return x;
    case kPolarity:
        fx.pushParamWriteInt(sampleOffset, &invert, normalizedToBool(x) ? -1 : 0);
        return x;
    case kThreshold:
        // The factor scales the key before the envelope: 1 at 0, about 0.51 at 50 and 0.02 at 100,
        // so a higher setting needs a louder key to open the gate.
        fx.pushParamWrite(sampleOffset, &thresholdFactor, 1.0f - v * 0.009796441532671452f);
        return x;
    case kAttack:
        attackStep = limiterStepIndex(x);
        queueTimes(fx, sampleOffset);
        return x;
    case kRelease:
        releaseStep = limiterStepIndex(x);
        queueTimes(fx, sampleOffset);
        return x;
    default:
        return x;
    }
}

void GateStage::updateSampleRate(CFxChainDsp& fx)
{
    const float fs = fx.getSampleRate();
    envelopeDecay = perSampleAt(0.999725341796875f, fs);
    reference = perSampleAt(0.0999755859375f, fs);
    // The gate opens once the envelope reaches reference + width and closes below reference -
    // width, about 0.15 and 0.05 with the initial values. The gap prevents chatter.
    width = perSampleAt(0.04998779296875f, fs);
    design(fx, 0);
}

void GateStage::clear()
{
    // process gates the previous frame's reverb, so an old sample would otherwise sound in the
    // first frame after a clear.
    lastReverb = 0.0f;
}

} // namespace zorv::vortan::effect
