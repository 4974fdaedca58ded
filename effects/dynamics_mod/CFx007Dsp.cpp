/*
 * Runs a stereo signal through four second-order filters in series, with the second stage mixed
 * against a parallel copy that has its own gain. Parameter calls change a slot, design turns that
 * slot into coefficients, and pushCoefficients passes them on with the sample offset of the
 * change. process loads the coefficients into lanes and filters run by run, holding the histories
 * in locals and storing them back when a run ends. Slot 4 is the parallel copy: it has to share
 * cutoff and Q with slot 1, while its gain is slot 1's gain plus the amount of route 0.
 */
#include "effects/dynamics_mod/CFx007Dsp.h"

#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zorv::vortan::effect
{

namespace
{

// Rows are positional: row i belongs to parameter 32 + i and gives minimum, maximum and default. A
// row inserted or moved shifts the parameters after it.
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
    // These repeat the cutoff defaults in kRanges, so the first designs agree with the table
    // before a parameter is set. Slot 4 takes band 2's 1000 Hz.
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
    // Parameter 16 has a default of its own, 6 on a scale of 0 to 31 or about 0.194 normalised.
    if (index == 16) return normalize(kVelocitySource, 0.0f, 31.0f);
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx007Dsp::design(int s, std::size_t sampleOffset)
{
    Slot& slot = slots[s];
    // Decibels become a linear factor: +6 dB gives about 1.995, and the limits of +18 and -18 dB
    // give about 7.94 and 0.126.
    const float gain = std::pow(10.0f, std::clamp(slot.gainDb, -18.0f, 18.0f) / 20.0f);
    SFilterCoefficients c;
    // The shelf designs take no Q, so a Q change leaves an outer band's response alone while it is
    // a shelf. Slots 1, 2 and 4 end in the peaking branch.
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
    // The sum is limited again because both parts can reach 18 dB: band 2 at +12 dB with an amount
    // worth +9 dB gives 21, held at 18.
    slots[4].gainDb =
        std::clamp(slots[1].gainDb + denormalize(getRouteAmount(0), -18.0f, 18.0f), -18.0f, 18.0f);
    design(4, sampleOffset);
}

float CFx007Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    // The base class goes first, so that writeDynamicGain reads the route amount after the change
    // has been handled.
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
        // With two choices the index 0 or 1 is also the normalised value, so the snapped setting
        // is returned directly.
        return static_cast<float>(n);
    }
    default:
        break;
    }
    // From 35 on, parameters come in threes per band. Index 43 gives 8 / 3 = 2 and remainder 2,
    // the gain of band 3. Indices below 35 must have been handled above, or the unsigned
    // subtraction would wrap.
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
        // Gain is taken from the stored parameter and not from v, unlike cutoff and Q.
        slot.gainDb = std::clamp(toNativeValue(index, getParam(index)), -18.0f, 18.0f);
        break;
    }
    design(band, sampleOffset);
    if (band == 1)
    {
        // The copy must stay tuned like band 2, or the blend would mix two different resonances.
        // writeDynamicGain then designs slot 4, which also picks up a new band 2 gain.
        slots[4].hz = slot.hz;
        slots[4].q = slot.q;
        writeDynamicGain(sampleOffset);
    }
    return x;
}

void CFx007Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    // A negative modulation value counts as 0, which leaves plain band 2; a negative blend would
    // subtract the copy instead of fading it in. The registered smoother carries blend toward this
    // target.
    if (route == 0) pushParamWrite(sampleOffset, &work->blendTarget, std::max(getRouteModValue(0), 0.0f));
}

void CFx007Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    // Coefficients depend on the sample rate, so all five slots are designed again once the base
    // class has taken the new rate.
    for (int s = 0; s < kSlots; ++s) design(s, 0);
}

void CFx007Dsp::reset()
{
    CFxDsp::reset();
    // Only the histories are cleared; the coefficients stay in the slots and remain usable.
    for (BiquadLanes* lanes : {&band1Lanes, &band2Lanes, &band3Lanes, &band4Lanes}) lanes->clear();
}

void CFx007Dsp::updateMix()
{
    // Zeroing the work block also sets trim to 0, so the wet path is silent until trim is written
    // again. The slots lie outside the block and keep their settings and coefficients.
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
            band1Lanes.load(&slots[0].coefficients[0], &slots[0].coefficients[1]);
            // Band 2 fills all four lanes: left and right of the plain filter, then left and right
            // of the copy.
            band2Lanes.load(&slots[1].coefficients[0], &slots[1].coefficients[1], &slots[4].coefficients[0],
                            &slots[4].coefficients[1]);
            band3Lanes.load(&slots[2].coefficients[0], &slots[2].coefficients[1]);
            band4Lanes.load(&slots[3].coefficients[0], &slots[3].coefficients[1]);
        },
        [this, &w](const FrameRun& run)
        {
            // The histories run in locals, each kept once: band 1's outputs are band 2's
            // inputs and band 3's outputs band 4's. Two frames a turn, the new values
            // overwrite the oldest, so the histories never move.
            const BiquadLanes& c1 = band1Lanes;
            const BiquadLanes& c2 = band2Lanes;
            const BiquadLanes& c3 = band3Lanes;
            const BiquadLanes& c4 = band4Lanes;
            FloatLanes u1 = c1.x1, u2 = c1.x2, p1 = c1.y1, p2 = c1.y2, q1 = c2.y1, q2 = c2.y2;
            FloatLanes r1 = c3.x1, r2 = c3.x2, s1 = c3.y1, s2 = c3.y2, t1 = c4.y1, t2 = c4.y2;
            // Trim and blend are read once, so they are constant within a run.
            const float trim = w.trim;
            const float blend = w.blend;
            const float keep = 1.0f - blend;
            const auto both = [](FloatLanes v) { return FloatLanes{v[0], v[1], v[0], v[1]}; };
            const auto frame = [&](std::size_t k, FloatLanes& uLast, FloatLanes& uBefore, FloatLanes& pLast,
                                   FloatLanes& pBefore, FloatLanes& qLast, FloatLanes& qBefore,
                                   FloatLanes& rLast, FloatLanes& rBefore, FloatLanes& sLast,
                                   FloatLanes& sBefore, FloatLanes& tLast, FloatLanes& tBefore)
            {
                const FloatLanes u = lanesOf(run.effectInput[0][k] * trim, run.effectInput[1][k] * trim);
                const FloatLanes p = c1.output(u, uLast, uBefore, pLast, pBefore);
                // Lanes 0 and 1 band 2, 2 and 3 its dynamic copy.
                const FloatLanes q = c2.output(both(p), both(pLast), both(pBefore), qLast, qBefore);
                // A linear cross-fade whose weights add up to 1: a blend of 0.25 takes a quarter
                // of the copy and three quarters of plain band 2. Lanes 2 and 3 are zero from here
                // on.
                const FloatLanes r =
                    blend * FloatLanes{q[2], q[3], 0.0f, 0.0f} + keep * FloatLanes{q[0], q[1], 0.0f, 0.0f};
                const FloatLanes s = c3.output(r, rLast, rBefore, sLast, sBefore);
                const FloatLanes t = c4.output(s, sLast, sBefore, tLast, tBefore);
                run.wet[0][k] = t[0];
                run.wet[1][k] = t[1];
                // The new values replace the older ones only after the stages have read both,
                // since each stage needs two past inputs and outputs.
                uBefore = u;
                pBefore = p;
                qBefore = q;
                rBefore = r;
                sBefore = s;
                tBefore = t;
            };
            std::size_t k = 0;
            for (; k + 2 <= run.m; k += 2)
            {
                frame(k, u1, u2, p1, p2, q1, q2, r1, r2, s1, s2, t1, t2);
                // The first call left its newest values in the second set, so the roles are
                // exchanged here. After both calls the first set is newest again.
                frame(k + 1, u2, u1, p2, p1, q2, q1, r2, r1, s2, s1, t2, t1);
            }
            if (k < run.m)
            {
                // An odd last frame leaves the newest values in the second set; the swaps put them
                // first, as the stores below expect.
                frame(k, u1, u2, p1, p2, q1, q2, r1, r2, s1, s2, t1, t2);
                std::swap(u1, u2);
                std::swap(p1, p2);
                std::swap(q1, q2);
                std::swap(r1, r2);
                std::swap(s1, s2);
                std::swap(t1, t2);
            }
            band1Lanes.x1 = u1;
            band1Lanes.x2 = u2;
            band1Lanes.y1 = p1;
            band1Lanes.y2 = p2;
            // Band 2's input history is band 1's output history doubled across the lanes. It is
            // stored for completeness of the lane state, as the next run starts from band 1's
            // copy.
            band2Lanes.x1 = both(p1);
            band2Lanes.x2 = both(p2);
            band2Lanes.y1 = q1;
            band2Lanes.y2 = q2;
            band3Lanes.x1 = r1;
            band3Lanes.x2 = r2;
            band3Lanes.y1 = s1;
            band3Lanes.y2 = s2;
            band4Lanes.x1 = s1;
            band4Lanes.x2 = s2;
            band4Lanes.y1 = t1;
            band4Lanes.y2 = t2;
        });
}

} // namespace zorv::vortan::effect
