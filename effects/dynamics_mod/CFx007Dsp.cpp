#include "effects/dynamics_mod/CFx007Dsp.h"

#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 100.0f, 100.0f},       // 32 "Trim"
    {0.0f, 1.0f, 0.0f},           // 33 "Band1 Type"
    {0.0f, 1.0f, 0.0f},           // 34 "Band4 Type"
    {20.0f, 1000.0f, 80.0f},      // 35 "Band1 Cutoff [Hz]"
    {0.5f, 10.0f, 1.0f},          // 36 "Band1: Q"
    {-18.0f, 18.0f, 0.0f},        // 37 "Band1: Gain [dB]"
    {50.0f, 10000.0f, 1000.0f},   // 38 "Band2 Cutoff [Hz]"
    {0.5f, 10.0f, 1.0f},          // 39 "Band2: Q"
    {-18.0f, 18.0f, 0.0f},        // 40 "Band2: Gain [dB]"
    {300.0f, 10000.0f, 6300.0f},  // 41 "Band3 Cutoff[Hz]"
    {0.5f, 10.0f, 1.0f},          // 42 "Band3: Q"
    {-18.0f, 18.0f, 0.0f},        // 43 "Band3: Gain [dB]"
    {500.0f, 20000.0f, 16000.0f}, // 44 "Band4 Cutoff [Hz]"
    {0.5f, 10.0f, 1.0f},          // 45 "Band4: Q"
    {-18.0f, 18.0f, 0.0f},        // 46 "Band4: Gain [dB]"
};

constexpr FxOwnParams kOwn = ownParams(kRanges);

constexpr FrameConstants kFrame{3.0f, 0.333f, false, false, FrameCrossFade::WithInput};

constexpr float kBlendSmoothing = 0.99609375f;
constexpr float kVelocitySource = 6.0f;

} // namespace

CFx007Dsp::CFx007Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx007DspRamFx>())
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    const float hz[4] = {80.0f, 1000.0f, 6300.0f, 16000.0f};
    for (int s = 0; s < 4; ++s) slots[s].hz = hz[s];
    slots[4].hz = hz[1];
    registerSmoother(&work->blendTarget, &work->blend, kBlendSmoothing);
    for (int s = 0; s < kSlots; ++s) design(s, 0);
    reset();
}

CFx007Dsp::~CFx007Dsp()
{
    work.reset();
}

float CFx007Dsp::getDefaultParam(std::size_t index)
{
    if (index == 16) return normalize(kVelocitySource, 0.0f, 31.0f);
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx007Dsp::design(int s, std::size_t sampleOffset)
{
    Slot& slot = slots[s];
    const float gain = std::pow(10.0f, std::clamp(slot.gainDb, -18.0f, 18.0f) / 20.0f);
    SFilterCoefficients c;
    if (slot.shelf && s == 0)
        designShelfFromTan(gain, prewarpTan(slot.hz, sampleRate), 0, c);
    else if (slot.shelf && s == 3)
        designShelfFromTan(gain, tanComplementCoeff(slot.hz, sampleRate), 1, c);
    else
        designPeaking(gain, slot.hz, slot.q, sampleRate, c);
    pushCoefficients(*this, sampleOffset, slot.coefficients, c);
}

void CFx007Dsp::writeDynamicGain(std::size_t sampleOffset)
{
    slots[4].gainDb =
        std::clamp(slots[1].gainDb + denormalize(getRouteAmount(0), -18.0f, 18.0f), -18.0f, 18.0f);
    design(4, sampleOffset);
}

float CFx007Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    if (index == 16 || index == 17) writeDynamicGain(sampleOffset);
    return result;
}

float CFx007Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case kParamTrim:
        pushParamWrite(sampleOffset, &work->trim, v / 100.0f);
        return x;
    case kParamBand1Type:
    case kParamBand4Type:
    {
        const int n = normalizedToIndex(x, 2, 0);
        const int s = index == kParamBand1Type ? 0 : 3;
        slots[s].shelf = n == 1;
        design(s, sampleOffset);
        return static_cast<float>(n);
    }
    default:
        break;
    }
    const int band = static_cast<int>((index - kParamBand1Cutoff) / 3);
    Slot& slot = slots[band];
    switch ((index - kParamBand1Cutoff) % 3)
    {
    case 0:
        slot.hz = v;
        break;
    case 1:
        slot.q = v;
        break;
    default:
        slot.gainDb = std::clamp(toNativeValue(index, getParam(index)), -18.0f, 18.0f);
        break;
    }
    design(band, sampleOffset);
    if (band == 1)
    {
        slots[4].hz = slot.hz;
        slots[4].q = slot.q;
        writeDynamicGain(sampleOffset);
    }
    return x;
}

void CFx007Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) pushParamWrite(sampleOffset, &work->blendTarget, std::max(getRouteModValue(0), 0.0f));
}

void CFx007Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    for (int s = 0; s < kSlots; ++s) design(s, 0);
}

void CFx007Dsp::reset()
{
    CFxDsp::reset();
    for (BiquadLanes* lanes : {&band13Lanes, &band2Lanes, &band4Lanes}) lanes->clear();
}

void CFx007Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = SFx007DspRamFx{};
    reset();
}

void CFx007Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx007DspRamFx& w = *work;
    runFrameRuns(
        in, out, n, kFrame,
        [this]
        {
            band13Lanes.load(&slots[0].coefficients[0], &slots[0].coefficients[1], &slots[2].coefficients[0],
                             &slots[2].coefficients[1]);
            band2Lanes.load(&slots[1].coefficients[0], &slots[1].coefficients[1], &slots[4].coefficients[0],
                            &slots[4].coefficients[1]);
            band4Lanes.load(&slots[3].coefficients[0], &slots[3].coefficients[1]);
        },
        [this, &w](const FrameRun& run)
        {
            // Band 1 of frame k runs in the lanes beside band 3 of frame k - kLag, so the
            // four sections of a frame take three vector sections; band 2's blended output
            // waits in `blended` for band 3 meanwhile, kLag frames apart, long enough for
            // band 3 not to wait for it. Each lane computes what its section computes
            // alone. The first kLag turns run band 1 and 2 only, the last kLag band 3 and 4
            // only, the lanes not run keeping their histories.
            constexpr std::size_t kLag = 3;
            const BiquadLanes& c13 = band13Lanes;
            const BiquadLanes& c2 = band2Lanes;
            const BiquadLanes& c4 = band4Lanes;
            FloatLanes ax1 = c13.x1, ax2 = c13.x2, ay1 = c13.y1, ay2 = c13.y2;
            FloatLanes by1 = c2.y1, by2 = c2.y2, dy1 = c4.y1, dy2 = c4.y2;
            const float trim = w.trim;
            const float blend = w.blend;
            const float keep = 1.0f - blend;
            FloatLanes blended[kLongestFrameRun];
            const auto lowOf = [](FloatLanes low, FloatLanes high)
            { return __builtin_shufflevector(low, high, 0, 1, 6, 7); };
            const auto turn = [&](std::size_t k, auto early, auto late)
            {
                constexpr bool front = decltype(early)::value; // band 1 and 2 at frame k
                constexpr bool back = decltype(late)::value;   // band 3 and 4 at frame k - kLag
                const FloatLanes u =
                    front ? lanesOf(run.effectInput[0][k] * trim, run.effectInput[1][k] * trim) : ax1;
                const FloatLanes r = back ? blended[k - kLag] : ax1;
                const FloatLanes a = __builtin_shufflevector(u, r, 0, 1, 4, 5);
                const FloatLanes y = c13.output(a, ax1, ax2, ay1, ay2);
                // The input histories of band 2 (band 1's outputs) and band 4 (band 3's).
                const FloatLanes yLast = ay1;
                const FloatLanes yBefore = ay2;
                if constexpr (front && back)
                {
                    ax2 = ax1;
                    ax1 = a;
                    ay2 = ay1;
                    ay1 = y;
                }
                else if constexpr (front)
                {
                    ax2 = lowOf(ax1, ax2);
                    ax1 = lowOf(a, ax1);
                    ay2 = lowOf(ay1, ay2);
                    ay1 = lowOf(y, ay1);
                }
                else
                {
                    ax2 = lowOf(ax2, ax1);
                    ax1 = lowOf(ax1, a);
                    ay2 = lowOf(ay2, ay1);
                    ay1 = lowOf(ay1, y);
                }
                if constexpr (front)
                {
                    // Lanes 0 and 1 band 2, 2 and 3 its dynamic copy.
                    const FloatLanes b = __builtin_shufflevector(y, y, 0, 1, 0, 1);
                    const FloatLanes q =
                        c2.output(b, __builtin_shufflevector(yLast, yLast, 0, 1, 0, 1),
                                  __builtin_shufflevector(yBefore, yBefore, 0, 1, 0, 1), by1, by2);
                    by2 = by1;
                    by1 = q;
                    blended[k] = blend * __builtin_shufflevector(q, q, 2, 3, 2, 3) + keep * q;
                }
                if constexpr (back)
                {
                    const FloatLanes d = __builtin_shufflevector(y, y, 2, 3, 2, 3);
                    const FloatLanes t =
                        c4.output(d, __builtin_shufflevector(yLast, yLast, 2, 3, 2, 3),
                                  __builtin_shufflevector(yBefore, yBefore, 2, 3, 2, 3), dy1, dy2);
                    dy2 = dy1;
                    dy1 = t;
                    run.wet[0][k - kLag] = t[0];
                    run.wet[1][k - kLag] = t[1];
                }
            };
            const std::size_t m = run.m;
            std::size_t k = 0;
            for (; k < m && k < kLag; ++k) turn(k, std::true_type{}, std::false_type{});
            for (; k < m; ++k) turn(k, std::true_type{}, std::true_type{});
            for (k = std::max(k, kLag); k < m + kLag; ++k) turn(k, std::false_type{}, std::true_type{});
            band13Lanes.x1 = ax1;
            band13Lanes.x2 = ax2;
            band13Lanes.y1 = ay1;
            band13Lanes.y2 = ay2;
            band2Lanes.y1 = by1;
            band2Lanes.y2 = by2;
            band4Lanes.y1 = dy1;
            band4Lanes.y2 = dy2;
        });
}

} // namespace zorv::vortan::effect
