/*
 * Carves the slot delay memory into nine rings and supplies the passes and coefficient updates the
 * reverbs are built from. process cuts a call into chunks for the derived class's processChunk.
 * The ring passes start from the same work->position and leave it alone, so the derived class must
 * advance it once they are done. Parameter changes reach the work block as queued writes, whereas
 * ring pointers and all-pass gains are stored directly.
 */
#include "effects/delay_reverb/ReverbNetwork.h"

#include "effects/delay_reverb/PreShelf.h"
#include "effects/framework/AudioThreadMemory.h"
#include "effects/framework/FilterDesign.h"
#include "effects/framework/ValueCurves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorv::vortan::effect
{

// The ranges are kept by pointer and must outlive the object. Construction only points the rings
// into the memory; restartNetwork clears them and loads the all-pass gains.
CReverbNetworkDsp::CReverbNetworkDsp(float* slotDelayMemory, bool wetOnly_, const ReverbAlgorithmTable* table_,
                                     std::size_t queueCapacity, const FxParamRange& wetDry,
                                     const FxParamRange* ranges, std::size_t rangeCount)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), table(table_), wetDryRange(wetDry), ownRanges(ranges),
      ownRangeCount(rangeCount), work(std::make_unique<SReverbNetworkFx>()),
      ownBuffers(std::make_unique<ReverbBlockBuffers>()), buffers(ownBuffers.get())
{
    std::memset(work.get(), 0, sizeof(SReverbNetworkFx));
    std::memset(buffers, 0, sizeof(ReverbBlockBuffers));
    setParamCount(kFirstOwnParam + rangeCount);
    setOwnParams(ranges, rangeCount);
    attachRings();
}

void CReverbNetworkDsp::process(const float* const* in, float* const* out, std::size_t n)
{
    for (std::size_t base = 0; base < n; base += kReverbBlockFrames)
    {
        const std::size_t m = std::min(n - base, kReverbBlockFrames);
        const float* inPart[2] = {in[0] + base, in[1] + base};
        float* outPart[2] = {out[0] + base, out[1] + base};
        // A call of 20000 frames gives chunks of 8192, 8192 and 3616. The base goes along because
        // the queued writes are timed from the start of the whole call.
        processChunk(inPart, outPart, m, base);
    }
}

float CReverbNetworkDsp::getDefaultParam(std::size_t index)
{
    if (index == 1) return normalize(wetDryRange.defaultValue, wetDryRange.minimum, wetDryRange.maximum);
    if (index < kFirstOwnParam) return CFxDsp::getDefaultParam(index);
    if (index - kFirstOwnParam >= ownRangeCount) return 0.0f;
    const FxParamRange& r = ownRanges[index - kFirstOwnParam];
    return normalize(r.defaultValue, r.minimum, r.maximum);
}

bool CReverbNetworkDsp::setNetworkParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    if (index < kParamReverbTime || index > kParamPreDelayThru) return false;
    switch (index)
    {
    case kParamReverbTime:
        // The gains depend on times in seconds and not on the sample rate, so the value need not
        // be kept for a rate change.
        writeCombGains(v, sampleOffset);
        break;
    case kParamHighDamp:
        highDamp = v;
        updateDamping(sampleOffset);
        break;
    case kParamPreDelay:
    {
        const FxParamRange& r = ownRanges[index - kFirstOwnParam];
        // Taken from x to get a whole number of milliseconds, and kept because writePreDelay runs
        // again when the rate changes.
        preDelayMs = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        writePreDelay(sampleOffset);
        break;
    }
    default:
        pushParamWrite(sampleOffset, &work->thru, v * 0.01f);
        break;
    }
    return true;
}

bool CReverbNetworkDsp::silentWithoutMemory(float* const* out, std::size_t n) const
{
    // attachRings sets or clears all the rings together, so testing one is enough.
    if (work->ring[kReverbPreDelayRing] != nullptr) return false;
    std::fill(out[0], out[0] + n, 0.0f);
    std::fill(out[1], out[1] + n, 0.0f);
    return true;
}

CReverbNetworkDsp::~CReverbNetworkDsp()
{
    buffers = nullptr;
    ownBuffers.reset();
    work.reset();
}

void CReverbNetworkDsp::shareBlockBuffers(ReverbBlockBuffers& shared)
{
    // The pointer moves to the shared block before the own one is freed, so it never points at
    // released memory.
    buffers = &shared;
    ownBuffers.reset();
}

std::size_t CReverbNetworkDsp::memoryFloats() const
{
    if (table == nullptr) return 0;
    return static_cast<std::size_t>(table->ringLength(0)) + 4u * static_cast<std::size_t>(table->ringLength(1)) +
           4u * static_cast<std::size_t>(table->ringLength(2));
}

void CReverbNetworkDsp::attachRings()
{
    SReverbNetworkFx& w = *work;
    if (table == nullptr || delayMemory == nullptr)
    {
        // Without a table or memory the network has nothing to carve: keep every ring
        // null and the masks 0, and process silence.
        for (float*& r : w.ring) r = nullptr;
        w.mask[0] = w.mask[1] = w.mask[2] = 0;
        return;
    }
    const std::size_t s0 = static_cast<std::size_t>(table->ringLength(0));
    const std::size_t s1 = static_cast<std::size_t>(table->ringLength(1));
    const std::size_t s2 = static_cast<std::size_t>(table->ringLength(2));
    w.ring[kReverbPreDelayRing] = delayMemory;
    // The rings lie end to end. With lengths 8, 4 and 2 the all-pass rings would start at 8, 12,
    // 16 and 20 and the comb rings at 24, 26, 28 and 30, 32 floats in total, which is what
    // memoryFloats returns.
    for (std::size_t k = 0; k < 4; ++k) w.ring[kReverbAllpassRing1 + k] = delayMemory + s0 + k * s1;
    for (std::size_t k = 0; k < 4; ++k) w.ring[kReverbCombRing0 + k] = delayMemory + s0 + 4 * s1 + k * s2;
    for (int r = 0; r < 3; ++r) w.mask[r] = static_cast<uint32_t>(table->ringMask(r));
}

void CReverbNetworkDsp::clearNetwork()
{
    // Position, lengths and gains stay as they are; zeroed rings read as silence from any
    // position.
    SReverbNetworkFx& w = *work;
    if (delayMemory != nullptr) zeroFloats(delayMemory, memoryFloats());
    std::fill(std::begin(w.eqInput), std::end(w.eqInput), 0.0f);
    std::fill(std::begin(w.eqOutput), std::end(w.eqOutput), 0.0f);
    std::fill(std::begin(w.dampState), std::end(w.dampState), 0.0f);
    w.section0Input2 = w.section0Output2 = 0.0f;
}

void CReverbNetworkDsp::restartNetwork(int firstAllpassGainWord)
{
    CFxDsp::reset();
    // The pointers are set again on each restart because a derived class may have zeroed the work
    // block just before.
    attachRings();
    clearNetwork();
    if (table != nullptr)
        for (int k = 0; k < 4; ++k) work->allpassGain[k] = table->word(firstAllpassGainWord + k);
}

void CReverbNetworkDsp::writeCombGains(float seconds, std::size_t sampleOffset)
{
    if (table == nullptr) return;
    // The floor of a millisecond keeps the division below finite for a time of zero.
    const double s = std::max(static_cast<double>(seconds), 1e-3);
    for (int k = 0; k < 4; ++k)
    {
        // A signal going round the loop falls to 0.001, or -60 dB, in the given time. A loop of
        // 0.03 s with a time of 3 s gives 0.001^0.01, about 0.933.
        const double g = std::pow(0.001, static_cast<double>(table->word(6 + k)) / s);
        // Combs 1 and 3 feed back with inverted sign.
        pushParamWrite(sampleOffset, &work->combGain[k], static_cast<float>(k % 2 == 0 ? g : -g));
    }
}

void CReverbNetworkDsp::updateDamping(std::size_t sampleOffset)
{
    SReverbNetworkFx& w = *work;
    const float d = highDamp / 100.0f;
    // Before setSampleRate the comb lengths are still 0: every comb then takes d.
    const float longest = static_cast<float>(w.combDelay[0]);
    const float perSample = longest > 0.0f ? 1.0f / longest : 0.0f;
    pushParamWrite(sampleOffset, &w.dampCoeff[0], d);
    for (int k = 1; k < 4; ++k)
    {
        // A comb shorter than comb 0 goes round more often, so it is damped less per round. With
        // High Damp 50 and lengths 1000 and 800 the coefficients are 0.5 and 0.4.
        const float c = longest > 0.0f ? static_cast<float>(w.combDelay[k]) * d * perSample : d;
        pushParamWrite(sampleOffset, &w.dampCoeff[k], c);
    }
}

void CReverbNetworkDsp::updateShelf(int k, std::size_t sampleOffset)
{
    k = k == 0 ? 0 : 1;
    const SFilterCoefficients c = preShelf(shelfGainDb[k], cornerCoeff[k], k);
    SReverbNetworkFx& w = *work;
    // All three writes carry one offset, so the section does not run on a mix of old and new
    // coefficients.
    pushParamWrite(sampleOffset, &w.b0[2 + k], c.b0);
    pushParamWrite(sampleOffset, &w.b1[2 + k], c.b1);
    pushParamWrite(sampleOffset, &w.a1[2 + k], c.a1);
}

void CReverbNetworkDsp::writePreDelay(std::size_t sampleOffset)
{
    const float samples = preDelayMs * sampleRate * 0.001f + 1.0f;
    // A rate above 48 kHz cannot make the pre-delay wrap round its ring.
    const float longest = static_cast<float>(work->mask[0]);
    // 60 ms at 48 kHz gives 2881 samples. With a ring attached the result is at least 1, because
    // preDelayPass reads before it writes and a delay of 0 would fetch the oldest frame in the
    // ring.
    const int32_t d = samples >= longest ? static_cast<int32_t>(work->mask[0])
                                         : (samples > 1.0f ? static_cast<int32_t>(samples) : 1);
    pushParamWriteInt(sampleOffset, &work->preDelay, d);
}

int32_t CReverbNetworkDsp::scaledLength(int word, int ring) const
{
    if (table == nullptr) return 0;
    const float v = sampleRate / 48000.0f * table->word(word);
    const float longest = static_cast<float>(table->ringMask(ring));
    // Written as a negated test so that a NaN also ends up as 0.
    if (!(v > 0.0f)) return 0;
    return v >= longest ? table->ringMask(ring) : static_cast<int32_t>(v);
}

void CReverbNetworkDsp::updateRateDependent()
{
    // The corners come first because updateShelf reads them.
    for (int k = 0; k < 2; ++k) cornerCoeff[k] = onePoleAllpassCoeff(shelfCorner[k], sampleRate);
    updateShelf(0, 0);
    updateShelf(1, 0);
    writePreDelay(0);
    updateDamping(0);
}

void CReverbNetworkDsp::preDelayPass(float* buffer, std::size_t n) const
{
    const SReverbNetworkFx& w = *work;
    float* r = w.ring[kReverbPreDelayRing];
    const uint32_t mask = w.mask[0];
    const uint32_t d = static_cast<uint32_t>(w.preDelay);
    uint32_t p = w.position;
    for (std::size_t i = 0; i < n; ++i, ++p)
    {
        // The read must precede the write, which at the longest delays would otherwise be
        // replacing frames still wanted.
        const float delayed = r[(p - d) & mask];
        r[p & mask] = buffer[i];
        buffer[i] = w.thru * buffer[i] + delayed;
    }
}

void CReverbNetworkDsp::allpassPass(int k, float* buffer, std::size_t n) const
{
    const SReverbNetworkFx& w = *work;
    float* r = w.ring[kReverbAllpassRing1 + k];
    const uint32_t mask = w.mask[1];
    const uint32_t d = static_cast<uint32_t>(w.allpassDelay[k]);
    const float g = w.allpassGain[k];
    uint32_t p = w.position;
    for (std::size_t i = 0; i < n; ++i, ++p)
    {
        const float v = r[(p - d) & mask];
        // With g 0.5 an impulse of 1 comes out as -0.5 at once, then 0.75 after d frames and 0.375
        // after 2d, so the echoes spread while the overall spectrum stays flat.
        const float x = g * v + buffer[i];
        r[p & mask] = x;
        buffer[i] = v - g * x;
    }
}

} // namespace zorv::vortan::effect
