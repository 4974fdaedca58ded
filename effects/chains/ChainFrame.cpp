/*
 * Distributes parameter writes, rate changes, resets and modulation to the stages of a chained
 * effect. A derived class registers its stages with addSegment and then calls writeClassDefaults.
 * From then on an own parameter goes to the stage whose segment holds its index, while events for
 * the whole effect walk a separate list of distinct stages.
 */
#include "effects/chains/ChainFrame.h"

namespace zorv::vortan::effect
{

CFxChainDsp::CFxChainDsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity,
                         FxOwnParams params_)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), params(params_)
{
    setParamCount(kFirstOwnParam + params.count);
    setOwnParams(params.ranges, params.count, true);
    // Has to be ready before the derived members are built, because their initialisers already
    // call chainMemory.
    if (delayMemory == nullptr) ownMemory.assign(kSlotDelayMemorySize, 0.0f);
}

float* CFxChainDsp::chainMemory(std::size_t offset)
{
    float* base = delayMemory != nullptr ? delayMemory : ownMemory.data();
    return base + offset;
}

void CFxChainDsp::addSegment(std::size_t first, std::size_t count, ChainStage& stage, const int* localOf)
{
    if (segmentCount < segments.size()) segments[segmentCount++] = {first, count, &stage, localOf};
    // A stage with several segments is listed once, so a reset or rate change reaches it once.
    for (std::size_t s = 0; s < stageCount; ++s)
        if (stages[s] == &stage) return;
    if (stageCount < stages.size()) stages[stageCount++] = &stage;
}

void CFxChainDsp::writeClassDefaults()
{
    // Needs all segments in place, since setOwnParam finds the stage through them.
    for (std::size_t index = kFirstOwnParam; params.owns(index); ++index)
        setParam(index, params.defaultParam(index, 0.0f), 0);
}

float CFxChainDsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    if (index == routingIndex && routingIndex != 0)
    {
        const bool on = normalizedToBool(x);
        pushParamWriteInt(sampleOffset, &routing.flag, on ? -1 : 0);
        return on ? 1.0f : 0.0f;
    }
    for (std::size_t s = 0; s < segmentCount; ++s)
    {
        const Segment& g = segments[s];
        if (index < g.first || index >= g.first + g.count) continue;
        const std::size_t k = index - g.first;
        // With first 36 and count 9, index 38 gives k = 2, which is local 2 unless localOf maps it
        // elsewhere.
        const int local = g.localOf != nullptr ? g.localOf[k] : static_cast<int>(k);
        return g.stage->writeParam(*this, local, v, x, sampleOffset);
    }
    return x;
}

float CFxChainDsp::getDefaultParam(std::size_t index)
{
    return params.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFxChainDsp::writeRampTarget(int j, float target, std::size_t sampleOffset)
{
    j &= 3;
    rampTarget[j] = target;
    rampUsed[j] = true;
    SFxDspRam& r = getRam();
    // The step folds in the coefficient: 0.75 with target 2 gives 0.5.
    pushParamWrite(sampleOffset, &r.auxStep[j], (1.0f - r.auxCoeff[j]) * target);
}

void CFxChainDsp::setSampleRate(float fs)
{
    // Written as a negation so that NaN is rejected along with zero and negative rates.
    if (!(fs > 0.0f)) return;
    CFxDsp::setSampleRate(fs);
    for (int j = 0; j < 4; ++j)
        if (rampUsed[j]) writeRampTarget(j, rampTarget[j], 0);
    for (std::size_t s = 0; s < stageCount; ++s) stages[s]->updateSampleRate(*this);
}

void CFxChainDsp::reset()
{
    CFxDsp::reset();
    for (std::size_t s = 0; s < stageCount; ++s) stages[s]->clear();
    routing.clear();
}

void CFxChainDsp::updateMix()
{
    CFxDsp::updateMix();
    reset();
}

void CFxChainDsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route != 0) return;
    for (std::size_t s = 0; s < stageCount; ++s) stages[s]->onRouteValue(*this, sampleOffset);
}

} // namespace zorv::vortan::effect
