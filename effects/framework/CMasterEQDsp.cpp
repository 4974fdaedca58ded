/*
 * Equalises two channels through three filter bands in series, each band clipped before it feeds
 * the next. A parameter change runs a setter from the map, which converts the native value,
 * designs the band it belongs to and queues the coefficients into the shared block at the given
 * sample offset. The sample loop applies those writes frame by frame and keeps the filter history
 * in the same block. A route's source must be set before its source value, because the value is
 * scaled by the source selected at that moment.
 */
#include "effects/framework/CMasterEQDsp.h"

#include "effects/framework/AudioThreadMemory.h"
#include "effects/framework/FilterDesign.h"
#include "effects/framework/ValueCurves.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

CMasterEQDsp::CMasterEQDsp(bool wetOnly_)
    : CFxDsp(nullptr, wetOnly_, kDefaultWriteQueueCapacity),
      eqBlock(std::allocate_shared<SMasterEqBlock>(AudioThreadAllocator<SMasterEqBlock>()))
{
    *eqBlock = SMasterEqBlock{};
    setOwnParams(nullptr, 7); // 32 to 38
    const auto entry = [this](std::size_t index, float min, float max, auto&& apply)
    {
        FxMappedParam p;
        p.min = min;
        p.max = max;
        p.defaultValue = 0.0f;
        p.setter = apply;
        mappedParams.emplace(index, std::move(p));
    };
    // A new source drops the old modulation at once, since that was scaled for the previous
    // source; the next write to 18 brings it back.
    entry(16, 0.0f, 32.0f, [this](float, std::size_t t) { lowModDb = 0.0f, designLowShelf(t); });
    entry(18, 0.0f, 127.0f,
          [this](float v, std::size_t t) { lowModDb = modulationDb(16, v), designLowShelf(t); });
    entry(20, 0.0f, 32.0f, [this](float, std::size_t t) { highModDb = 0.0f, designHighShelf(t); });
    entry(22, 0.0f, 127.0f,
          [this](float v, std::size_t t) { highModDb = modulationDb(20, v), designHighShelf(t); });
    entry(32, -36.0f, 36.0f, [this](float v, std::size_t t) { lowGainDb = v * 0.5f, designLowShelf(t); });
    entry(33, -36.0f, 36.0f, [this](float v, std::size_t t) { midGainDb = v * 0.5f, designPeak(t); });
    entry(34, -36.0f, 36.0f, [this](float v, std::size_t t) { highGainDb = v * 0.5f, designHighShelf(t); });
    entry(35, 0.0f, 49.0f,
          [this](float v, std::size_t t) { lowFreq = 20.0f * v + 20.0f, designLowShelf(t); });
    entry(36, 0.0f, 97.0f, [this](float v, std::size_t t) { midFreq = 100.0f * v + 300.0f, designPeak(t); });
    entry(37, 0.0f, 195.0f,
          [this](float v, std::size_t t) { highFreq = 100.0f * v + 500.0f, designHighShelf(t); });
    entry(38, 0.0f, 95.0f, [this](float v, std::size_t t) { midQ = 0.1f * v + 0.5f, designPeak(t); });
    // Runs once the map is complete, since the setters of 18 and 22 look up 16 and 20 in it. It
    // also gives the bands their first designs: the zeroed coefficients would pass nothing.
    for (auto& [index, p] : mappedParams) p.setter(p.defaultValue, 0);
}

CMasterEQDsp::~CMasterEQDsp()
{
    mappedParams.clear();
    eqBlock.reset();
}

float CMasterEQDsp::modulationDb(std::size_t sourceEntry, float v) const
{
    const auto it = mappedParams.find(sourceEntry);
    const int source = it != mappedParams.end() ? normalizedToIndex(it->second.value, 32, 0) : 0;
    // A bipolar source swings around its middle: 0 gives -18 dB, 63.5 gives 0 and 127 gives +18.
    // Any other source only adds: 63.5 gives 9 dB.
    if (isBipolarSource(static_cast<std::size_t>(source))) return (2.0f * v - 127.0f) / 127.0f * 18.0f;
    return v / 127.0f * 18.0f;
}

void CMasterEQDsp::designLowShelf(std::size_t sampleOffset)
{
    SFilterCoefficients c;
    // Gain and modulation share one limit: +12 dB set by hand and +18 from the route make 30,
    // which is held at 18. The writes target addresses inside the block, so it must stay in place
    // while they wait.
    designShelfFirstOrderB(std::clamp(lowGainDb + lowModDb, -18.0f, 18.0f), lowFreq, sampleRate, c);
    pushParamWrite(sampleOffset, &eqBlock->lowShelf[0], c.b0);
    pushParamWrite(sampleOffset, &eqBlock->lowShelf[1], c.b1);
    pushParamWrite(sampleOffset, &eqBlock->lowShelf[2], c.a1);
}

void CMasterEQDsp::designHighShelf(std::size_t sampleOffset)
{
    SFilterCoefficients c;
    designShelfFirstOrderA(std::clamp(highGainDb + highModDb, -18.0f, 18.0f), highFreq, sampleRate, c);
    pushParamWrite(sampleOffset, &eqBlock->highShelf[0], c.b0);
    pushParamWrite(sampleOffset, &eqBlock->highShelf[1], c.b1);
    pushParamWrite(sampleOffset, &eqBlock->highShelf[2], c.a1);
}

void CMasterEQDsp::designPeak(std::size_t sampleOffset)
{
    SFilterCoefficients c;
    designPeakingEq(midGainDb, midFreq, midQ, sampleRate, c);
    pushParamWrite(sampleOffset, &eqBlock->peak[0], c.b0);
    pushParamWrite(sampleOffset, &eqBlock->peak[1], c.b1);
    pushParamWrite(sampleOffset, &eqBlock->peak[2], c.b2);
    pushParamWrite(sampleOffset, &eqBlock->peak[3], c.a1);
    pushParamWrite(sampleOffset, &eqBlock->peak[4], c.a2);
}

float CMasterEQDsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    if (index == 16 || index == 18 || index == 20 || index == 22)
    {
        CFxDsp::setCommonParam(index, x, sampleOffset);
        // The constructor registers all four indices, so the lookup cannot fail. The value stored
        // for 16 or 20 is what modulationDb later reads to learn the source, while getParam
        // answers for these indices from the base.
        FxMappedParam& p = mappedParams.find(index)->second;
        p.value = x;
        if (p.setter) p.setter(denormalize(x, p.min, p.max), sampleOffset);
        return x;
    }
    return CFxDsp::setCommonParam(index, x, sampleOffset);
}

float CMasterEQDsp::setOwnParam(std::size_t index, float x, float, std::size_t sampleOffset)
{
    if (const auto it = mappedParams.find(index); it != mappedParams.end()) it->second.set(x, sampleOffset);
    return x;
}

float CMasterEQDsp::getParam(std::size_t index)
{
    if (index < kFirstOwnParam) return CFxDsp::getParam(index);
    const auto it = mappedParams.find(index);
    return it != mappedParams.end() ? it->second.value : 0.0f;
}

float CMasterEQDsp::getDefaultParam(std::size_t index)
{
    if (index < kFirstOwnParam) return CFxDsp::getDefaultParam(index);
    const auto it = mappedParams.find(index);
    return it != mappedParams.end() ? it->second.defaultNormalized() : 0.0f;
}

void CMasterEQDsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
}

void CMasterEQDsp::clearState()
{
    for (auto& channel : eqBlock->state)
        for (float& v : channel) v = 0.0f;
}

void CMasterEQDsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CMasterEQDsp::updateMix()
{
    CFxDsp::updateMix();
    CFxDsp::reset();
    clearState();
}

bool CMasterEQDsp::restsOnSilence() const
{
    // Far below any output's noise floor, and below what the largest boost could lift
    // above it while the state decays.
    constexpr float kFloor = 1.0e-9f;
    // A skipped block would leave the queued writes unapplied.
    if (pendingWriteCount() != 0) return false;
    for (const auto& channel : eqBlock->state)
        for (const float v : channel)
            if (!(std::abs(v) < kFloor)) return false;
    return true;
}

void CMasterEQDsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SMasterEqBlock& b = *eqBlock;
    for (std::size_t i = 0; i < n; ++i)
    {
        applyDueWrites(i);
        for (int c = 0; c < 2; ++c)
        {
            float* s = b.state[c];
            const float raw = in[c][i];
            const float x = std::isfinite(raw) ? clip(raw) : 0.0f;
            const float u = clip(b.lowShelf[0] * x + b.lowShelf[1] * s[0] + b.lowShelf[2] * s[1]);
            // The bands share history: s[1] is the low shelf's last output and also the peak's
            // last input, and s[3] links peak and high shelf the same way. Feedback terms are
            // added, so a1 and a2 must arrive with their sign already turned.
            const float p = clip(b.peak[0] * u + b.peak[1] * s[1] + b.peak[2] * s[2] + b.peak[3] * s[3] +
                                 b.peak[4] * s[4]);
            const float y = clip(b.highShelf[0] * p + b.highShelf[1] * s[3] + b.highShelf[2] * s[5]);
            // Each older slot is filled before the newer one is overwritten; the other way round,
            // both would hold the current sample.
            s[2] = s[1];
            s[1] = u;
            s[4] = s[3];
            s[3] = p;
            s[0] = x;
            s[5] = y;
            out[c][i] = y;
        }
    }
}

} // namespace zorv::vortan::effect
