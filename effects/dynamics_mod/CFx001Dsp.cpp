/*
 * Runs each channel through a pre-gain and a cascade of recursive sections, then scales the result
 * by 4. Choosing a type hands its pre-gain and coefficients to pushParamWrite under one sample
 * offset, and the frame loop in process reads them from the work block, which also holds the
 * filter histories. updateMix puts the silent initial block back, so a type has to be written
 * before sound passes again.
 */
#include "effects/dynamics_mod/CFx001Dsp.h"

#include "effects/framework/ValueCurves.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 2.0f, 0.0f}, // 32 "Amplifier Type"
};

constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};

/** The work block that updateMix installs: all zero but b0 = 1 of section 1. */
SFx001DspRamFx initialImage()
{
    SFx001DspRamFx image{};
    for (auto& section : image.coefficients)
        for (SFilterCoefficients& c : section) c = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Section 1 alone would pass its input on, but the pre-gain of 0 and the zero sections after
    // it keep the output silent until a type is written.
    image.coefficients[0][0].b0 = 1.0f;
    image.coefficients[0][1].b0 = 1.0f;
    return image;
}

} // namespace

CFx001Dsp::CFx001Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx001DspRamFx>())
{
    *work = initialImage();
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    writeAmplifierType(0, 0);
}

CFx001Dsp::~CFx001Dsp()
{
    work.reset();
}

// A type change is 2 pre-gains plus 5 coefficients for each section and channel: with six
// sections, 2 + 6 x 2 x 5 = 62 writes.
void CFx001Dsp::writeAmplifierType(int type, std::size_t sampleOffset)
{
    type = std::clamp(type, 0, kAmpSimTypes - 1);
    const float preGain = ampSimPreGain(type);
    pushParamWrite(sampleOffset, &work->preGain[0], preGain);
    pushParamWrite(sampleOffset, &work->preGain[1], preGain);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < kAmpSimSections; ++k)
        {
            const int32_t* n = kAmpSimCoefficients[type][k];
            SFilterCoefficients& d = work->coefficients[k][c];
            // The table columns are read in this order, as integers in units of 1/32768, so 16384
            // becomes 0.5. Both channels take the same row.
            float* fields[5] = {&d.b0, &d.b1, &d.b2, &d.a1, &d.a2};
            for (int j = 0; j < 5; ++j)
                pushParamWrite(sampleOffset, fields[j], static_cast<float>(n[j]) / 32768.0f);
        }
}

float CFx001Dsp::setOwnParam(std::size_t, float x, float v, std::size_t sampleOffset)
{
    // Integer part; NaN or values below 0 give type 0.
    const int type = v > 0.0f ? static_cast<int>(std::min(v, 2.0f)) : 0;
    writeAmplifierType(type, sampleOffset);
    // The position is returned as it came, not snapped to a type: v = 1.7 selects type 1 and still
    // reports its own x.
    return x;
}

float CFx001Dsp::getDefaultParam(std::size_t index)
{
    if (index < kFirstOwnParam) return CFxDsp::getDefaultParam(index);
    if (index > kLastParam) return 0.0f;
    const FxParamRange& r = kRanges[index - kFirstOwnParam];
    return normalize(r.defaultValue, r.minimum, r.maximum);
}

// The block is overwritten in place, not reallocated, so field addresses given to pushParamWrite
// stay valid.
void CFx001Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = initialImage();
    CFxDsp::reset();
}

void CFx001Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx001DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&w](const FrameInput& frame, float wet[2])
             {
                 for (int c = 0; c < 2; ++c)
                 {
                     float s = frame.effectInput[c] * w.preGain[c];
                     // Section 1 reads the stage input history; each later section reads
                     // the outputs of the one before it.
                     float in1 = w.x[c];
                     float in2 = w.x1[c];
                     // The older sample must be saved before x is overwritten, or both histories
                     // would hold the current input.
                     w.x1[c] = w.x[c];
                     w.x[c] = s;
                     for (int k = 0; k < kAmpSimSections; ++k)
                     {
                         const SFilterCoefficients& q = w.coefficients[k][c];
                         // The feedback terms are added, so a1 and a2 already carry the negated
                         // sign of the usual denominator form.
                         const float y =
                             q.b0 * s + q.b1 * in1 + q.b2 * in2 + q.a1 * w.y1[k][c] + q.a2 * w.y2[k][c];
                         // This section's past outputs are the next section's past inputs. They
                         // are taken before the shift below, which is why a section stores no
                         // input history.
                         in1 = w.y1[k][c];
                         in2 = w.y2[k][c];
                         w.y2[k][c] = w.y1[k][c];
                         w.y1[k][c] = y;
                         s = y;
                     }
                     wet[c] = 4.0f * s;
                 }
             });
}

} // namespace zorv::vortan::effect
