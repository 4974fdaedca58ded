// The voice renderer's engine side: voice groups are brought up to a sample in runs of
// their lanes (the kernel is VoiceLaneKernel.h), neighbouring groups together in eight
// lanes (in AVX2 registers where the processor has them, else as two halves in SSE2); at the end of the block
// the final clip stage on the buses that were written.

#include "engine/core/VoiceEngine.h"
#include "engine/core/VoiceLanes.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace zorv::vortan
{

namespace
{
// Lanes without a sample read here at position 0; every load of the kernels stays inside.
alignas(16) const int16_t kSilentWaveWords[8] = {};
const int16_t* const kSilentWave = kSilentWaveWords + 4;

#include "engine/core/VoiceLanes4.h"
using Lanes1 = LoneLane<false>;
using Lanes4Pair = LanePair<Lanes4>;
#include "engine/core/VoiceLaneKernel.h"

std::atomic<bool> wideLanesAllowed{true};
std::atomic<bool> oneLaneRunsAllowed{true};

/** Whether the lanes' filter ramps stay within the ranges of kSteady over a run: each ramp
    moves only between its position and its target. */
bool steadyFilter(const LaneRun& run)
{
    auto within = [&](int ramp, int l, int32_t top)
    {
        return run.rampCurrent[ramp][l] >= 0 && run.rampCurrent[ramp][l] <= top &&
               run.rampTarget[ramp][l] >= 0 && run.rampTarget[ramp][l] <= top;
    };
    for (int l = 0; l < run.width; ++l)
    {
        if ((run.alive & (1 << l)) == 0) continue;
        if (!within(kRampGain, l, 32767) || !within(kRampCutoffA, l, 32768)) return false;
        if ((run.band & (1 << l)) != 0 && !within(kRampResonance, l, 32768)) return false;
    }
    return true;
}
} // namespace

void LaneRun::silence(int l)
{
    alive &= ~(1 << l);
    reading &= ~(1 << l);
    wave[l] = load[l] = kSilentWave;
    low[l] = high[l] = 0;
    dir[l] = 1;
}

void renderLaneRun4(LaneRun& run, unsigned from, unsigned to)
{
    renderRun<Lanes4>(run, from, to);
}

void renderLaneRun8Sse2(LaneRun& run, unsigned from, unsigned to)
{
    renderRun<Lanes4Pair>(run, from, to);
}

bool wideLanesAvailable()
{
    static const bool hasAvx2 = __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
    return hasAvx2 && wideLanesAllowed.load(std::memory_order_relaxed);
}

void allowWideLanes(bool allowed)
{
    wideLanesAllowed.store(allowed, std::memory_order_relaxed);
}

void allowOneLaneRuns(bool allowed)
{
    oneLaneRunsAllowed.store(allowed, std::memory_order_relaxed);
}

float* VoiceEngine::laneBus(int bus)
{
    writtenBuses_[static_cast<size_t>(bus) >> 6] |= uint64_t{1} << (bus & 63);
    return renderBuses_[bus];
}

void VoiceEngine::beginRenderRuns(float* const* buses, unsigned frames)
{
    renderBuses_ = buses;
    renderFrames_ = frames;
    syncedTo_ = 0;
    groupRenderedTo_.fill(0);
    writtenBuses_.fill(0);
    retireCount_ = 0;
}

void VoiceEngine::endRenderRuns()
{
    syncVoices(renderFrames_);
    const unsigned frames = renderFrames_;
    for (size_t word = 0; word < writtenBuses_.size(); ++word)
        for (uint64_t bits = writtenBuses_[word]; bits != 0; bits &= bits - 1)
        {
            float* bus = renderBuses_[64 * word + static_cast<size_t>(std::countr_zero(bits))];
            wideLanesAvailable() ? clipBusWide(bus, frames) : clipBus<Lanes4>(bus, frames);
        }
    renderBuses_ = nullptr;
}

void VoiceEngine::syncVoices(unsigned sample)
{
    if (renderBuses_ == nullptr || sample <= syncedTo_) return;
    forEachGroupInUse([&](int gi) { catchUpGroup(gi, sample); });
    syncedTo_ = sample;
    flushRetires();
}

void VoiceEngine::catchUpGroup(int gi, unsigned sample)
{
    if (renderBuses_ == nullptr) return;
    auto renderedTo = [&](int group)
    { return std::max<unsigned>(groupRenderedTo_[static_cast<size_t>(group)], syncedTo_); };
    const unsigned from = renderedTo(gi);
    if (from >= sample) return;
    groupRenderedTo_[static_cast<size_t>(gi)] = sample;
    // Every change before `sample` has happened, so the neighbouring group may come along:
    // the two render as one run of eight lanes. Both are brought to the same sample each
    // time, so after the first run they start together.
    const int partner = gi ^ 1;
    const unsigned partnerFrom = renderedTo(partner);
    if (partnerFrom >= sample || !groupSounding(gi) || !groupSounding(partner))
    {
        renderGroups(gi, 1, from, sample);
        return;
    }
    groupRenderedTo_[static_cast<size_t>(partner)] = sample;
    const unsigned common = std::max(from, partnerFrom);
    if (from < common) renderGroups(gi, 1, from, common);
    if (partnerFrom < common) renderGroups(partner, 1, partnerFrom, common);
    renderGroups(gi & ~1, 2, common, sample);
}

bool VoiceEngine::groupSounding(int gi) const
{
    const VoiceGroup& g = groups_[static_cast<size_t>(gi)];
    for (int l = 0; l < 4; ++l)
        if (g.state[l] == 1 && gi * 4 + l < maxVoices_) return true;
    return false;
}

void VoiceEngine::deferRetire(int voice, unsigned sample, bool afterRender)
{
    if (retireCount_ >= static_cast<int>(retires_.size())) flushRetires();
    retires_[static_cast<size_t>(retireCount_++)] = {sample * 2u + (afterRender ? 1u : 0u), voice};
}

void VoiceEngine::flushRetires()
{
    const auto first = retires_.begin(), last = first + retireCount_;
    std::sort(first, last,
              [](const PendingRetire& a, const PendingRetire& b)
              { return a.order != b.order ? a.order < b.order : a.voice < b.voice; });
    for (auto r = first; r != last; ++r) retireVoice(r->voice);
    retireCount_ = 0;
}

void VoiceEngine::renderGroups(int first, int count, unsigned from, unsigned to)
{
    // The run's lanes: the groups' slots in order, or the one slot that sounds in a group
    // whose other slots' ramps stand still (the run would move nothing else).
    LaneRun run;
    VoiceGroup* laneGroup[LaneRun::kMaxLanes];
    int laneSlot[LaneRun::kMaxLanes];
    int sounding = 0;
    for (int v = 0; v < 4 * count; ++v)
        if (groups_[static_cast<size_t>(first + (v >> 2))].state[v & 3] == 1 && first * 4 + v < maxVoices_)
            sounding |= 1 << v;
    if (sounding == 0) return;
    if (count == 1 && std::popcount(static_cast<unsigned>(sounding)) == 1 &&
        oneLaneRunsAllowed.load(std::memory_order_relaxed))
    {
        const VoiceGroup& g = groups_[static_cast<size_t>(first)];
        bool still = true;
        for (int r = 0; r < kRampCount; ++r)
            for (int s = 0; s < 4; ++s)
                if ((sounding & (1 << s)) == 0 && g.rampCurrent[r][s] != g.rampTarget[r][s]) still = false;
        if (still)
        {
            run.width = 1;
            laneGroup[0] = &groups_[static_cast<size_t>(first)];
            laneSlot[0] = std::countr_zero(static_cast<unsigned>(sounding));
            run.alive = 1;
        }
    }
    if (run.width != 1)
    {
        run.width = 4 * count;
        for (int l = 0; l < run.width; ++l)
        {
            laneGroup[l] = &groups_[static_cast<size_t>(first + (l >> 2))];
            laneSlot[l] = l & 3;
        }
        run.alive = sounding;
    }
    auto groupOf = [&](int lane) -> VoiceGroup& { return *laneGroup[lane]; };

    // Lane constants for the run.
    int32_t lowest[LaneRun::kMaxLanes] = {}, highest[LaneRun::kMaxLanes] = {};
    for (int l = 0; l < run.width; ++l)
    {
        const VoiceGroup& g = groupOf(l);
        const int s = laneSlot[l];
        run.wave[l] = run.load[l] = kSilentWave;
        run.dir[l] = 1;
        run.end[l] = g.end[s];
        run.fraction[l] = g.fraction[s];
        for (int k = 0; k < 4; ++k) run.filter[k][l] = g.filterState[s][k];
        for (int r = 0; r < kRampCount; ++r)
        {
            run.rampCurrent[r][l] = g.rampCurrent[r][s];
            run.rampStep[r][l] = g.rampStep[r][s];
            run.rampTarget[r][l] = g.rampTarget[r][s];
        }
        if ((run.alive & (1 << l)) == 0) continue;
        if (g.filterType[s] != 0) run.band |= 1 << l;
        if (g.wave[s] != nullptr)
        {
            run.reading |= 1 << l;
            run.wave[l] = g.wave[s];
            run.low[l] = g.readLow[s];
            run.high[l] = g.readHigh[s];
            run.position[l] = g.position[s];
            if (g.reverse[s] != 0)
            {
                run.reverse |= 1 << l;
                run.dir[l] = -1;
            }
            if (g.threePoint[s] != 0) run.threePoint |= 1 << l;
            run.increment[l] = g.inLoop[s] != 0 && g.reverse[s] == 0 ? g.loopIncrement[s] : g.increment[s];
            lowest[l] = std::min({g.position[s], g.loopStart[s], g.end[s]});
            highest[l] = std::max({g.position[s], g.loopStart[s], g.end[s]});
        }
        const int base = 20 * (g.timbre[s] & 7);
        const int bus = g.outputBus[s];
        int pair = -1;
        if (bus == -1)
            pair = g.oscillator[s] & 1;
        else if (bus >= 0 && bus <= 5)
            pair = 2 + bus;
        if (pair >= 0) run.outputs.add(laneBus(base + 2 * pair), laneBus(base + 2 * pair + 1), l);
        const bool sendsSilent = g.rampCurrent[kRampSend1][s] == 0 && g.rampTarget[kRampSend1][s] == 0 &&
                                 g.rampCurrent[kRampSend2][s] == 0 && g.rampTarget[kRampSend2][s] == 0;
        if (!sendsSilent)
        {
            run.sends1.add(laneBus(base + 16), laneBus(base + 17), l);
            run.sends2.add(laneBus(base + 18), laneBus(base + 19), l);
        }
    }
    // A lane's loads reach one word (three-point: three) past the position in its direction;
    // only data at the edge of the wave memory needs each read held inside it.
    const int reach = run.threePoint != 0 ? 3 : 1;
    for (int l = 0; l < run.width; ++l)
        if ((run.reading & (1 << l)) != 0 &&
            ((run.reverse & (1 << l)) != 0 ? lowest[l] - reach < run.low[l]
                                           : highest[l] + reach > run.high[l]))
            run.clamp = true;
    run.aim();
    const int aliveAtStart = run.alive;

    // The kernel for the run: filter kinds present, resonance, steady coefficients (runs at
    // the edges of the wave memory take the general filter: they are rare).
    int resonantLanes = 0;
    for (int l = 0; l < run.width; ++l)
        if ((aliveAtStart & ~run.band & (1 << l)) != 0 &&
            (run.rampCurrent[kRampResonance][l] != 0 || run.rampTarget[kRampResonance][l] != 0))
            resonantLanes |= 1 << l;
    run.kinds = (run.band != 0 ? kBandPassOnly : 0) | (run.band != aliveAtStart ? kLowPassOnly : 0) |
                (resonantLanes != 0 ? kResonant : 0);
    run.steady = !run.clamp && steadyFilter(run);

    // A lane passed its end (or its loop end): wrap it into the loop, or end the voice.
    struct Context
    {
        VoiceEngine* engine;
        VoiceGroup** group;
        int* slot;
    } context{this, laneGroup, laneSlot};
    run.context = &context;
    run.passEnd = [](void* c, LaneRun& lanes, int passed, unsigned sample, int32_t* p, int32_t* f, int32_t* n)
    {
        const Context& self = *static_cast<const Context*>(c);
        for (int l = 0; l < lanes.width; ++l)
        {
            if ((passed & (1 << l)) == 0) continue;
            VoiceGroup& g = *self.group[l];
            const int s = self.slot[l];
            const int32_t e = g.end[s], loopStart = g.loopStart[s];
            bool ended = false;
            if (g.reverse[s] == 0)
            {
                if (g.loopOn[s] != 0 && loopStart < e)
                {
                    g.inLoop[s] = 1;
                    n[l] = g.loopIncrement[s];
                    p[l] += loopStart - e;
                    if (p[l] >= e) p[l] = loopStart + (p[l] - loopStart) % (e - loopStart);
                }
                else
                {
                    ended = true;
                }
            }
            else if (g.loopOn[s] != 0 && loopStart > e)
            {
                g.inLoop[s] = 1;
                p[l] += loopStart - e;
                if (p[l] <= e) p[l] = loopStart - (loopStart - p[l]) % (loopStart - e);
            }
            else
            {
                ended = true;
            }
            if (ended)
            {
                g.position[s] = p[l];
                g.fraction[s] = f[l];
                g.state[s] = -1;
                self.engine->deferRetire(static_cast<int>(&g - self.engine->groups_.data()) * 4 + s, sample,
                                         true);
                lanes.silence(l);
                p[l] = f[l] = n[l] = 0;
            }
        }
    };

    if (run.width == 8)
        wideLanesAvailable() ? renderLaneRun8(run, from, to) : renderLaneRun8Sse2(run, from, to);
    else if (run.width == 4)
        renderLaneRun4(run, from, to);
    else if (wideLanesAvailable())
        renderLaneRun1Wide(run, from, to);
    else
        renderRun<Lanes1>(run, from, to);

    // The state goes back to the groups.
    for (int l = 0; l < run.width; ++l)
    {
        VoiceGroup& g = groupOf(l);
        const int s = laneSlot[l];
        for (int r = 0; r < kRampCount; ++r) g.rampCurrent[r][s] = run.rampCurrent[r][l];
        if ((run.reading & (1 << l)) != 0)
        {
            g.position[s] = run.position[l];
            g.fraction[s] = run.fraction[l];
        }
        if ((aliveAtStart & (1 << l)) != 0)
            for (int k = 0; k < 4; ++k) g.filterState[s][k] = run.filter[k][l];
    }
}

} // namespace zorv::vortan
