/*
 * Manages the delay D and blend that process uses, and the interleaved ring it reads. Position
 * counts down in process, so an entry n places ahead is n frames old.
 */
#include "effects/chains/stages/ExciterStage.h"

#include "effects/framework/AudioThreadMemory.h"

#include <algorithm>

namespace zorv::vortan::effect
{

ExciterStage::ExciterStage(float* ring_, uint32_t entries_) : ring(ring_), entries(entries_) {}

void ExciterStage::queueDelay(CFxChainDsp& fx, std::size_t sampleOffset)
{
    // The ring holds the taps at D and D + 1: at high rates D stays inside it.
    const float d = std::clamp(1.0f + point, 1.0f, 8.0f) * fx.getSampleRate() / 48000.0f;
    // Point 2 gives D = 3 at 48000 Hz and 6 at 96000 Hz. With 16 entries D stops at 14, so the D +
    // 1 tap uses the last entry instead of wrapping to the newest.
    fx.pushParamWrite(sampleOffset, &delay, std::min(d, static_cast<float>(entries) - 2.0f));
}

float ExciterStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    if (local == kBlend)
    {
        fx.pushParamWrite(sampleOffset, &blend, std::clamp(v / 100.0f, -1.0f, 1.0f));
    }
    else if (local == kEmphaticPoint)
    {
        point = v / 10.0f;
        queueDelay(fx, sampleOffset);
    }
    return x;
}

void ExciterStage::updateSampleRate(CFxChainDsp& fx)
{
    queueDelay(fx, 0);
}

void ExciterStage::clear()
{
    zeroFloats(ring, 4 * entries);
    position = 0;
}

} // namespace zorv::vortan::effect
