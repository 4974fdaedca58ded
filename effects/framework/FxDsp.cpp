/*
 * Turns normalised parameter writes into smoothed mix gains, route values and timed memory writes.
 * A write enters through setParam; common indexes change the modulation state at once, and the
 * gains derived from it go through the write queue, so they land at the requested frame. The frame
 * loop then applies due writes and glides each current gain toward its target. A derived class
 * should size its parameters before declaring its own range, and set the sample rate before it
 * computes anything from the coefficients.
 */
#include "effects/framework/FxDsp.h"

#include "effects/framework/ValueCurves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorv::vortan::effect
{

namespace
{

/** MIDI controller of each source, -1 for none. */
constexpr int kSourceController[kModulationSourceCount] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, 1,  2,  4,  12, 13, 16, 18,
    17, 19, 20, 21, 17, 19, 20, 21, 64, 65, 66, 80, 81, 82, 83, -1,
};

} // namespace

// The steps are zero here because they depend on the coefficient: setSampleRate replaces the frame
// steps with (1 - k) * target. The fade starts with the bypass amount at 1 and both gains at 0,
// the state that reset restores.
const SFxDspRam kFxDspRamTemplate = {
    {1.0f, 1.0f, 1.0f, 1.0f},
    {-1.0f, -1.0f, -1.0f, -1.0f},
    {0.5f, 0.5f, 0.5f, 0.5f},
    {2147483648.0f, 2147483648.0f, 2147483648.0f, 2147483648.0f},
    {4.656612873e-10f, 4.656612873e-10f, 4.656612873e-10f, 4.656612873e-10f},
    {0.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 0.0f},
    {0.995f, 0.995f, 0.995f},
    {0.0f, 0.0f, 0.0f},
    0.0f,
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.995f, 0.995f, 0.995f, 0.995f},
    {0.0f, 0.0f, 0.0f, 0.0f},
};

bool isBipolarSource(std::size_t source)
{
    switch (source)
    {
    case 8:
    case 14:
    case 16:
    case 17:
    case 18:
    case 19:
        return true;
    default:
        return false;
    }
}

// The bound check keeps a source past the table from reading beyond it. Several sources share a
// controller: 16 and 20 both give 17, one bipolar and one not.
int controllerOfSource(std::size_t source)
{
    return source < kModulationSourceCount ? kSourceController[source] : -1;
}

float sourceParamOnScale(float storedSourceParam, int steps)
{
    return indexToNormalized(normalizedToIndex(storedSourceParam, 32, 0), steps, 0);
}

// Both branches give 0.75 at y = 0.5, so the curve has no jump. For m = 0.25, y is 0.75 and the
// gain 0.875, where the plain linear mix would give 0.75.
float dryGainLaw(float m)
{
    const float y = 1.0f - std::fabs(m);
    return y < 0.5f ? 1.5f * y : 0.5f * y + 0.5f;
}

float wetGainLaw(float m)
{
    const float a = std::fabs(m);
    const float g = a < 0.5f ? 1.5f * a : 0.5f * a + 0.5f;
    // The sign is put back last, so a negative mix inverts the wet signal: m = -0.25 gives -0.375.
    return m < 0.0f ? -g : g;
}

// ---------------------------------------------------------------------------

CFxDsp::CFxDsp(float* delayMemory_, bool wetOnly_, std::size_t queueCapacity_)
    : delayMemory(delayMemory_), wetOnly(wetOnly_), ram(std::make_shared<SFxDspRam>(kFxDspRamTemplate)),
      writeQueue(queueCapacity_), queueCapacity(queueCapacity_)
{
    // Room for the dry and wet gains and the smoothers a class registers, so that the
    // first reset does not allocate either.
    smoothers.reserve(8);
}

CFxDsp::~CFxDsp() = default;

std::string CFxDsp::getName() const
{
    return controller.getName();
}

void CFxDsp::setName(const std::string& name)
{
    controller.setName(name);
}

// ---------------------------------------------------------------------------
// Timed writes

void CFxDsp::applyWrite(const ParamWriteEvent& e)
{
    if (e.destination == nullptr) return;
    // Kind 0 copies four raw bytes, so one field serves both float and integer destinations
    // without a conversion.
    if (e.kind == 1)
        std::memcpy(e.destination, e.block, sizeof(e.block));
    else
        std::memcpy(e.destination, &e.value, sizeof(e.value));
}

// Entries stay in the order they were pushed, and the frame loop stops at the first one not yet
// due. Callers should therefore push offsets in ascending order: after a write at 40, one at 10
// waits until frame 40.
ParamWriteEvent* CFxDsp::nextQueueEntry(std::size_t sampleOffset)
{
    // Null tells the caller that there is no queue, and it then writes its value at once.
    if (queueCapacity == 0) return nullptr;
    // A queue whose entries have all been applied holds nothing pending: start it again.
    if (appliedCount == queuedCount) appliedCount = queuedCount = 0;
    // When full, the pending writes land early rather than being lost, and the counters return to
    // zero. The vector keeps its size, so nothing is allocated here.
    if (queuedCount >= queueCapacity) applyPendingWrites();
    // Slots are reused and only the offset is set here; the caller must fill in the kind, the
    // destination and the matching payload.
    ParamWriteEvent& e = writeQueue[queuedCount++];
    e.sampleOffset = sampleOffset;
    return &e;
}

void CFxDsp::pushParamWrite(std::size_t sampleOffset, float* destination, float value)
{
    if (destination == nullptr) return;
    // An immediate write does not cancel queued ones: an earlier entry for the same destination
    // still lands at its frame and overwrites this value.
    if (sampleOffset == 0)
    {
        *destination = value;
        return;
    }
    ParamWriteEvent* e = nextQueueEntry(sampleOffset);
    if (e == nullptr)
    {
        *destination = value;
        return;
    }
    e->kind = 0;
    e->destination = destination;
    std::memcpy(&e->value, &value, sizeof(value));
}

void CFxDsp::pushParamWriteInt(std::size_t sampleOffset, int32_t* destination, int32_t value)
{
    if (destination == nullptr) return;
    if (sampleOffset == 0)
    {
        *destination = value;
        return;
    }
    ParamWriteEvent* e = nextQueueEntry(sampleOffset);
    if (e == nullptr)
    {
        *destination = value;
        return;
    }
    e->kind = 0;
    e->destination = destination;
    std::memcpy(&e->value, &value, sizeof(value));
}

// The destination must have room for four floats, since both the immediate and the queued path
// copy 16 bytes.
void CFxDsp::pushParamWriteBlock(std::size_t sampleOffset, float* destination, const float (&values)[4])
{
    if (destination == nullptr) return;
    if (sampleOffset == 0)
    {
        std::memcpy(destination, values, sizeof(values));
        return;
    }
    ParamWriteEvent* e = nextQueueEntry(sampleOffset);
    if (e == nullptr)
    {
        std::memcpy(destination, values, sizeof(values));
        return;
    }
    e->kind = 1;
    e->destination = destination;
    std::memcpy(e->block, values, sizeof(values));
}

void CFxDsp::applyPendingWrites()
{
    while (appliedCount < queuedCount) applyWrite(writeQueue[appliedCount++]);
    appliedCount = queuedCount = 0;
}

void CFxDsp::reserveParamWrites(std::size_t count)
{
    if (appliedCount == queuedCount) appliedCount = queuedCount = 0;
    // With capacity 4, three entries queued and a count of 2, 5 exceeds 4, so the pending entries
    // are applied first. Entries already applied still occupy slots until the counters restart. A
    // group larger than the whole capacity cannot be kept together.
    if (queuedCount + count > queueCapacity) applyPendingWrites();
}

// The address of the current value is the key, so registering it again updates the entry instead
// of stepping the value twice per frame. reset relies on this, as it registers the gains on each
// call. Both pointers are kept and must stay valid as long as the smoother is stepped.
void CFxDsp::registerSmoother(float* target, float* current, float coefficient)
{
    for (Smoother& s : smoothers)
        if (s.current == current)
        {
            s.target = target;
            s.coefficient = coefficient;
            return;
        }
    smoothers.push_back({target, current, coefficient});
}

// ---------------------------------------------------------------------------
// Parameters

void CFxDsp::setParamCount(std::size_t n)
{
    // Clears every recorded value as well as resizing. It also sets the own count, 8 for n = 40
    // and 0 for n = 32 or less, which is why setOwnParams has to follow it.
    paramValues.assign(n, 0.0f);
    ownParamCount = n > kFirstOwnParam ? n - kFirstOwnParam : 0;
}

void CFxDsp::setOwnParams(const FxParamRange* table, std::size_t count, bool clampValues)
{
    // The table is kept by pointer, not copied, so it must outlive the object and hold at least
    // count entries.
    paramRanges = table;
    ownParamCount = count;
    clampOwnValues = clampValues;
}

float CFxDsp::toNativeValue(std::size_t index, float x) const
{
    if (paramRanges == nullptr || index < kFirstOwnParam || index - kFirstOwnParam >= ownParamCount) return x;
    const FxParamRange& r = paramRanges[index - kFirstOwnParam];
    return denormalize(x, r.minimum, r.maximum);
}

int64_t CFxDsp::frequencyToPhaseIncrement(float hz) const
{
    // One cycle is 2^32 steps: 12000 Hz at a sample rate of 48000 gives 2^30, or 1073741824 per
    // frame.
    const float increment = hz * 4294967296.0f / sampleRate;
    if (!std::isfinite(increment)) return 0;
    // Casting a float outside the integer's range is undefined, so the value is first held just
    // inside 64 bits. Negative frequencies keep their sign.
    return static_cast<int64_t>(std::clamp(increment, -9.2e18f, 9.2e18f));
}

float CFxDsp::setParam(std::size_t index, float x, std::size_t sampleOffset)
{
    if (index < kFirstOwnParam) return setCommonParam(index, x, sampleOffset);
    if (index - kFirstOwnParam >= ownParamCount) return x;
    // The self-comparison catches a value that is not a number, which std::clamp would let
    // through.
    if (clampOwnValues) x = x == x ? std::clamp(x, 0.0f, 1.0f) : 0.0f;
    // Recorded before the hook runs, so a class that reads its parameters back inside setOwnParam
    // sees the new value.
    if (index < paramValues.size()) paramValues[index] = x;
    return setOwnParam(index, x, toNativeValue(index, x), sampleOffset);
}

float CFxDsp::setOwnParam(std::size_t, float x, float, std::size_t)
{
    return x;
}

float CFxDsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    switch (index)
    {
    // These writes are echoed but change nothing; getParam reports the fixed frame targets for
    // these indexes.
    case 0:
    case 2:
    case 3:
        return x;
    case 1:
        // Moving Wet/Dry drops the current modulation: the source goes back to rest, and the gains
        // follow the bare value until the next source value arrives.
        ram->wetDry = x;
        mixSourceValue = neutralSourceValue(mixSource);
        mixModValue = 0.0f;
        updateMixGains(sampleOffset);
        return x;
    case 4:
        // The effective value is not recomputed here; the new source counts from the next write to
        // index 6.
        mixSource = static_cast<std::size_t>(normalizedToIndex(x, 32, 0));
        return x;
    case 5:
        mixAmount = x;
        // The gains are left alone unless a class's hook refreshes them; otherwise the new amount
        // shows at the next gain update.
        onMixAmountChanged(sampleOffset);
        return x;
    case 6:
        mixSourceValue = x;
        updateMixSourceValue();
        updateMixGains(sampleOffset);
        return x;
    default:
        break;
    }
    // Each route takes four indexes: source, amount, value and one spare. Index 22 is 6 past the
    // start, so route 1 and its value. The spare ones fall through to the plain record below.
    if (index >= 16 && index < 32 && (index - 16) % 4 != 3)
    {
        const std::size_t r = (index - 16) / 4;
        switch ((index - 16) % 4)
        {
        case 0:
            routeSource[r] = static_cast<std::size_t>(normalizedToIndex(x, 32, 0));
            onRouteSourceChanged(r, sampleOffset);
            break;
        case 1:
            routeAmount[r] = x;
            break;
        default:
            routeSourceValue[r] = x;
            updateRouteValue(r);
            onRouteValueChanged(r, sampleOffset);
            break;
        }
        return x;
    }
    if (index < paramValues.size()) paramValues[index] = x;
    return x;
}

// The mix and route values are read from live state because setCommonParam does not put them in
// the parameter record.
float CFxDsp::getParam(std::size_t index)
{
    switch (index)
    {
    case 0:
        return ram->frameTarget[0];
    case 1:
        return ram->wetDry;
    case 2:
        return ram->frameTarget[1];
    case 3:
        return ram->frameTarget[2];
    case 4:
        return indexToNormalized(static_cast<int>(mixSource), 32, 0);
    case 5:
        return mixAmount;
    case 6:
        return mixSourceValue;
    default:
        break;
    }
    if (index >= 16 && index < 32 && (index - 16) % 4 != 3)
    {
        const std::size_t r = (index - 16) / 4;
        switch ((index - 16) % 4)
        {
        case 0:
            return indexToNormalized(static_cast<int>(routeSource[r]), 32, 0);
        case 1:
            return routeAmount[r];
        default:
            return routeSourceValue[r];
        }
    }
    return index < paramValues.size() ? paramValues[index] : 0.0f;
}

float CFxDsp::getDefaultParam(std::size_t index)
{
    switch (index)
    {
    case 1:
    case 2:
    case 3:
        return 1.0f;
    // An amount of 0.5 means no modulation, since the depth used is 2 * 0.5 - 1 = 0.
    case 5:
    case 6:
    case 17:
    case 18:
    case 21:
    case 22:
    case 25:
    case 26:
    case 29:
    case 30:
        return 0.5f;
    default:
        return 0.0f;
    }
}

void CFxDsp::setTempo(float bpm, std::size_t sampleOffset)
{
    tempo = bpm;
    const float value = bpm / 127.0f;
    // Goes through the virtual setParam, so a class that overrides it also sees tempo changes. 120
    // bpm becomes about 0.945, and a tempo above 127 exceeds 1.
    if (mixSource == kSourceTempo) setParam(6, value, sampleOffset);
    for (std::size_t r = 0; r < kRouteCount; ++r)
        if (routeSource[r] == kSourceTempo) setParam(18 + 4 * r, value, sampleOffset);
}

int CFxDsp::getConstant()
{
    return 6;
}

void CFxDsp::reservedHook() {}

void CFxDsp::setSampleRate(float fs)
{
    sampleRate = fs;
    const float frames = 0.025f * fs;
    // Chosen so that k to the power of frames is 2^-23, the distance at which a ramp snaps to its
    // target. At 48000 Hz that is 1200 frames and k of about 0.9868.
    const float k = static_cast<float>(std::pow(1.0 / 8388608.0, 1.0 / static_cast<double>(frames)));
    SFxDspRam& r = *ram;
    for (int j = 0; j < 3; ++j)
    {
        r.frameCoeff[j] = k;
        // The recurrence v * k + step settles at step / (1 - k), so the step must change with k or
        // the ramp would head for a different value.
        r.frameStep[j] = (1.0f - k) * r.frameTarget[j];
    }
    for (float& c : r.auxCoeff) c = k;
}

void CFxDsp::reset()
{
    SFxDspRam& r = *ram;
    r.frameValue[0] = 1.0f;
    r.frameValue[1] = 0.0f;
    r.frameValue[2] = 0.0f;
    // Queued targets must land before the smoothers are snapped below; otherwise the gains would
    // settle on old targets and glide after the reset.
    applyPendingWrites();
    registerSmoother(&dryGainTarget, &dryGainCurrent, gainSmoothing);
    registerSmoother(&wetGainTarget, &wetGainCurrent, gainSmoothing);
    for (Smoother& s : smoothers) *s.current = *s.target;
}

void CFxDsp::updateMix()
{
    updateMixGains(0);
}

float CFxDsp::getRouteNeutralValue(std::size_t route)
{
    // The mask wraps the route into 0..3, so 5 reads route 1.
    return neutralSourceValue(routeSource[route & 3]);
}

void CFxDsp::onMixAmountChanged(std::size_t) {}
void CFxDsp::onMixGainsChanged(std::size_t) {}
void CFxDsp::onRouteSourceChanged(std::size_t, std::size_t) {}
void CFxDsp::onRouteValueChanged(std::size_t, std::size_t) {}

// ---------------------------------------------------------------------------
// Wet/Dry and modulation

void CFxDsp::setBipolarMix(bool on)
{
    bipolarMix = on;
    updateMixGains(0);
}

void CFxDsp::setMixLaw(bool on)
{
    mixLaw = on;
    updateMixGains(0);
}

float CFxDsp::getMixValue() const
{
    return bipolarMix ? 2.0f * ram->wetDry - 1.0f : ram->wetDry;
}

float CFxDsp::getModulatedMix() const
{
    // Amount 0.5..1 adds and 0..0.5 subtracts: an amount of 0.75 with a modulation value of 0.4
    // moves the mix by 0.5 * 0.4 = 0.2.
    const float m = getMixValue() + (2.0f * mixAmount - 1.0f) * mixModValue;
    return std::clamp(m, bipolarMix ? -1.0f : 0.0f, 1.0f);
}

void CFxDsp::updateMixGains(std::size_t sampleOffset)
{
    const float m = getModulatedMix();
    float dry = 1.0f - std::fabs(m);
    float wet = m;
    if (mixLaw)
    {
        dry = dryGainLaw(m);
        wet = wetGainLaw(m);
    }
    // Only the targets are written; the audible gains glide there. With a later offset, the hook
    // below can still read the old targets.
    pushParamWrite(sampleOffset, &dryGainTarget, dry);
    pushParamWrite(sampleOffset, &wetGainTarget, wet);
    onMixGainsChanged(sampleOffset);
}

float CFxDsp::updateMixSourceValue()
{
    mixModValue = effectiveSourceValue(mixSource, mixSourceValue);
    return mixModValue;
}

float CFxDsp::updateRouteValue(std::size_t route)
{
    route &= 3;
    routeModValue[route] = effectiveSourceValue(routeSource[route], routeSourceValue[route]);
    return routeModValue[route];
}

float CFxDsp::resetMixSourceValue()
{
    // The gains are not refreshed here, so the caller has to run updateMixGains for the change to
    // be heard.
    mixSourceValue = neutralSourceValue(mixSource);
    mixModValue = 0.0f;
    return 0.0f;
}

float CFxDsp::resetRouteValue(std::size_t route)
{
    route &= 3;
    routeSourceValue[route] = neutralSourceValue(routeSource[route]);
    routeModValue[route] = 0.0f;
    return 0.0f;
}

void CFxDsp::resetModulation(std::size_t sampleOffset)
{
    mixModValue = 0.0f;
    setParam(6, neutralSourceValue(mixSource), sampleOffset);
    for (std::size_t r = 0; r < kRouteCount; ++r) setParam(18 + 4 * r, getRouteNeutralValue(r), sampleOffset);
    // The base reset applies everything still queued, so writes queued above for a later offset
    // land now.
    reset();
}

void CFxDsp::resetController(int controllerNumber)
{
    // Sources without a controller report -1, so a negative number would otherwise match all of
    // them.
    if (controllerNumber < 0) return;
    if (mixSource < kModulationSourceCount && controllerOfSource(mixSource) == controllerNumber)
    {
        mixModValue = 0.0f;
        setParam(6, neutralSourceValue(mixSource), 0);
    }
    for (std::size_t r = 0; r < kRouteCount; ++r)
        if (routeSource[r] < kModulationSourceCount && controllerOfSource(routeSource[r]) == controllerNumber)
            setParam(18 + 4 * r, neutralSourceValue(routeSource[r]), 0);
}

void CFxDsp::updateRouteInputLevel(std::size_t sampleOffset, float depthFactor)
{
    const float x = routeSource[1] == kSourceOff ? 1.0f : applyModDepth(routeModValue[1], depthFactor);
    SFxDspRam& r = *ram;
    // The factor (1 - k) makes the auxiliary value settle at 0.5 * x. It uses the present
    // coefficient, so this has to be called again after setSampleRate.
    pushParamWrite(sampleOffset, &r.auxStep[0], (1.0f - r.auxCoeff[0]) * 0.5f * x);
}

} // namespace zorv::vortan::effect
