/*
 * Renders the layout A reverb in chunks, pass by pass: the trimmed and equalised mono sum goes
 * through the pre-delay and two all-passes into four combs, whose taps form left and right, each
 * with one more all-pass before the dry signal is mixed in. The passes share the work block, its
 * ring position and the chunk buffers, so their order matters. Delays come from the algorithm
 * table, rescaled whenever the sample rate changes.
 */
#include "effects/delay_reverb/ReverbDsp.h"

#include "effects/framework/ValueCurves.h"

#include <algorithm>
#include <cstring>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kWetDryRange{0.0f, 100.0f, 20.0f};

constexpr FxParamRange kRanges[] = {
    {0.1f, 10.0f, 3.0f},    // 32 "Reverb Time [sec]"
    {0.0f, 100.0f, 0.0f},   // 33 "High Damp [%]"
    {0.0f, 200.0f, 60.0f},  // 34 "Pre Delay [msec]"
    {0.0f, 100.0f, 20.0f},  // 35 "Pre Delay Thru [%]"
    {0.0f, 100.0f, 100.0f}, // 36 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},  // 37 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},  // 38 "Pre HEQ Gain [dB]"
};

} // namespace

reverbDsp::reverbDsp(float* slotDelayMemory, bool wetOnly_, const ReverbAlgorithmTable* table_,
                     std::size_t queueCapacity)
    : CReverbNetworkDsp(slotDelayMemory, wetOnly_, table_, queueCapacity, kWetDryRange, kRanges,
                        std::size(kRanges))
{
    if (table != nullptr)
    {
        shelfCorner[0] = table->word(38);
        shelfCorner[1] = table->word(39);
    }
    setMixLaw(true);
}

reverbDsp::~reverbDsp() = default;

float reverbDsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    // The network handles its own parameters first; only the trim and the two shelves may get past
    // this line.
    if (setNetworkParam(index, x, v, sampleOffset)) return x;
    SReverbNetworkFx& w = *work;
    switch (index)
    {
    case kParamEqTrim:
        // Full trim, 100, gives 0.5, so the sum of two equal inputs keeps the level of one.
        pushParamWrite(sampleOffset, &w.trimGain, v * 0.005f);
        break;
    default: // the shelves
        // Index 37 selects the low shelf, 0, and 38 the high shelf, 1. Any other index here would
        // run past the array.
        shelfGainDb[index - kParamPreLeq] = v;
        updateShelf(static_cast<int>(index - kParamPreLeq), sampleOffset);
        break;
    }
    return x;
}

// Rescales the table's delays and taps to the new rate, while the fixed equaliser coefficients are
// copied as they are. Without a table only the base class is updated.
void reverbDsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    if (table == nullptr) return;
    SReverbNetworkFx& w = *work;
    for (int k = 0; k < 4; ++k)
    {
        w.allpassDelay[k] = scaledLength(10 + k, 1);
        w.combDelay[k] = scaledLength(14 + k, 2);
        // Left and right taps alternate in the table: comb 0 uses words 18 and 19, comb 3 uses 24
        // and 25.
        w.tapsA[k] = scaledLength(18 + 2 * k, 2);
        w.tapsB[k] = scaledLength(19 + 2 * k, 2);
    }
    w.b0[0] = table->word(30);
    w.b1[0] = table->word(31);
    w.b2 = table->word(32);
    w.a1[0] = table->word(33);
    w.a2 = table->word(34);
    w.b0[1] = table->word(35);
    w.b1[1] = table->word(36);
    w.a1[1] = table->word(37);
    updateRateDependent();
}

void reverbDsp::reset()
{
    // Word 26 is the first of the four all-pass gains in layout A; layout B keeps its own at 30.
    restartNetwork(26);
}

void reverbDsp::updateMix()
{
    CFxDsp::updateMix();
    std::memset(work.get(), 0, sizeof(SReverbNetworkFx));
    reset();
}

void reverbDsp::processChunk(const float* const* in, float* const* out, std::size_t n, std::size_t base)
{
    SReverbNetworkFx& w = *work;
    ReverbBlockBuffers& b = *buffers;
    if (silentWithoutMemory(out, n)) return;
    for (std::size_t i = 0; i < n; ++i)
    {
        // Write offsets count from the start of the block, so the chunk's base is added. The
        // inputs are copied for the dry path before any output is written, which lets input and
        // output share buffers.
        applyDueWrites(base + i);
        b.inputL[i] = in[0][i];
        b.inputR[i] = in[1][i];
        const float x = (clip(in[0][i]) + clip(in[1][i])) * w.trimGain;
        b.network[i] = preEqualise(x);
    }
    preDelayPass(b.network, n);
    allpassPass(0, b.network, n);
    allpassPass(1, b.network, n);
    // A local copy of the position drives the combs. The shared one moves on only after the last
    // all-pass, so that all passes of a chunk start from the same place.
    uint32_t p = w.position;
    for (std::size_t i = 0; i < n; ++i, ++p)
    {
        float c[4];
        combStep(p, b.network[i], c);
        float l = 0.0f, r = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            l += combTap(k, p, w.tapsA[k]);
            r += combTap(k, p, w.tapsB[k]);
        }
        b.left[i] = 0.5f * l;
        b.right[i] = 0.5f * r;
    }
    allpassPass(2, b.left, n);
    allpassPass(3, b.right, n);
    w.position += static_cast<uint32_t>(n);
    // The chunk's writes have all landed: once a step moves no glide, the gains stand
    // for the rest of it.
    std::size_t i = 0;
    for (bool moving = true; i < n && moving; ++i)
    {
        moving = stepSmoothers();
        const float dry = dryGain();
        const float wet = wetGain();
        out[0][i] = clip(wet * b.left[i] + dry * b.inputL[i]);
        out[1][i] = clip(dry * b.inputR[i] + wet * b.right[i]);
    }
    const float dry = dryGain();
    const float wet = wetGain();
    // Does nothing if the gains were still gliding at the end of the chunk, as i has then reached
    // n.
    for (; i < n; ++i)
    {
        out[0][i] = clip(wet * b.left[i] + dry * b.inputL[i]);
        out[1][i] = clip(dry * b.inputR[i] + wet * b.right[i]);
    }
}

} // namespace zorv::vortan::effect
