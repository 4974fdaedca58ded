#pragma once

// One effect of a type as the factory builds it, with its own slot delay memory, and
// the helpers the algorithm tests use: parameter writes in native units, rendering a
// stereo signal in blocks, test signals, and long runs of noise and silence that keep
// no more than one block.

#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectFactory.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/ValueCurves.h"
#include "support/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace zorv::vortan::effect::test
{

using Signal = std::vector<float>;

/** The indexes, from `from` on, of the samples louder than `threshold`: where echoes land. */
inline std::vector<long> echoes(const Signal& s, float threshold = 0.1f, std::size_t from = 0)
{
    std::vector<long> at;
    for (std::size_t i = from; i < s.size(); ++i)
        if (std::fabs(s[i]) > threshold) at.push_back(static_cast<long>(i));
    return at;
}

struct Stereo
{
    Signal left, right;
    const Signal& operator[](int c) const { return c == 0 ? left : right; }
};

class EffectRig
{
public:
    explicit EffectRig(uint64_t type, bool wetOnly = false, float fs = 48000.0f, float tempo = 120.0f)
        : memory(kSlotDelayMemorySize, 0.0f)
    {
        effect = createEffectWithDefaults({fs, tempo, memory.data(), wetOnly}, type);
    }

    /** Writes the native value v of a parameter whose native range is lo..hi. */
    EffectRig& set(std::size_t index, float v, float lo, float hi, std::size_t offset = 0)
    {
        effect->setParam(index, normalize(v, lo, hi), offset);
        return *this;
    }
    EffectRig& setX(std::size_t index, float x, std::size_t offset = 0)
    {
        effect->setParam(index, x, offset);
        return *this;
    }
    /** Chooses a modulation source for route r and writes its value. */
    EffectRig& route(std::size_t r, int source, float value, std::size_t offset = 0)
    {
        effect->setParam(16 + 4 * r, indexToNormalized(source, 32, 0), offset);
        effect->setParam(18 + 4 * r, value, offset);
        return *this;
    }

    /** Renders the signal in blocks of `block` frames. */
    Stereo run(const Signal& left, const Signal& right, std::size_t block = 256)
    {
        Stereo out{Signal(left.size()), Signal(left.size())};
        for (std::size_t start = 0; start < left.size(); start += block)
        {
            const std::size_t n = std::min(block, left.size() - start);
            const float* in[2] = {left.data() + start, right.data() + start};
            float* o[2] = {out.left.data() + start, out.right.data() + start};
            effect->process(in, o, n);
        }
        return out;
    }
    Stereo run(const Signal& mono, std::size_t block = 256) { return run(mono, mono, block); }
    /** n frames of silence. */
    Stereo silence(std::size_t n) { return run(Signal(n, 0.0f)); }

    CFxDsp& operator*() { return *effect; }
    CFxDsp* operator->() { return effect.get(); }

    std::vector<float> memory;
    std::shared_ptr<CFxDsp> effect;
};

inline Signal sine(double hz, std::size_t n, double amplitude = 0.5, double fs = 48000.0)
{
    Signal s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2.0 * 3.14159265358979323846 * hz * static_cast<double>(i) / fs));
    return s;
}

inline Signal impulse(std::size_t n, std::size_t at, float height = 1.0f)
{
    Signal s(n, 0.0f);
    s[at] = height;
    return s;
}

inline Signal noise(std::size_t n, float amplitude = 0.5f, uint32_t seed = 7)
{
    std::mt19937 rng(seed);
    vortan_test::UniformReal d(-amplitude, amplitude);
    Signal s(n);
    for (float& v : s) v = d(rng);
    return s;
}

/** The parameters of the type that drive something, in catalogue order. */
inline std::vector<std::size_t> catalogueParameters(uint64_t type)
{
    std::vector<std::size_t> indexes;
    for (uint64_t index : EffectCatalogue::dspIndicesByColumn(type))
        if (index != kNoDspIndex) indexes.push_back(index);
    return indexes;
}

/** Feeds `frames` frames of full-scale uniform noise, the channels independent, in blocks
    of at most `block` frames. */
inline void feedNoise(CFxDsp& fx, std::size_t frames, std::mt19937& rng, std::size_t block = 8192)
{
    vortan_test::UniformReal d(-1.0f, 1.0f);
    block = std::min(block, frames);
    Signal in[2] = {Signal(block), Signal(block)}, out[2] = {Signal(block), Signal(block)};
    const float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    for (std::size_t done = 0; done < frames;)
    {
        const std::size_t n = std::min(block, frames - done);
        for (std::size_t i = 0; i < n; ++i)
        {
            in[0][i] = d(rng);
            in[1][i] = d(rng);
        }
        fx.process(ins, outs, n);
        done += n;
    }
}

/** How each channel's output ended once its input fell silent (see runUntilSilent). */
struct SilenceTail
{
    bool silent[2] = {false, false};  // the channel fell below the level and stayed there
    double lastAbove[2] = {0.0, 0.0}; // seconds into the silence to the end of its last block above it
    float lastPeak[2] = {0.0f, 0.0f}; // the peak of its last block
};

/** Renders silence in blocks until each channel's output has stayed below `level` (-120
    dBFS by default) for `quietSeconds`, or `longestSeconds` have passed. A sample that is
    not a number counts as full scale. */
inline SilenceTail runUntilSilent(CFxDsp& fx, double quietSeconds, double longestSeconds,
                                  float level = 1.0e-6f, double fs = 48000.0, std::size_t block = 4096)
{
    const Signal zeros(block, 0.0f);
    Signal out[2] = {Signal(block), Signal(block)};
    const float* ins[2] = {zeros.data(), zeros.data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    SilenceTail tail;
    const auto blocks = static_cast<std::size_t>(longestSeconds * fs) / block;
    const auto quietBlocks =
        static_cast<std::size_t>(std::ceil(quietSeconds * fs / static_cast<double>(block)));
    std::size_t quiet[2] = {0, 0};
    for (std::size_t b = 0; b < blocks && (quiet[0] < quietBlocks || quiet[1] < quietBlocks); ++b)
    {
        fx.process(ins, outs, block);
        for (int c = 0; c < 2; ++c)
        {
            float peak = 0.0f;
            for (float v : out[c]) peak = std::max(peak, std::isnan(v) ? 1.0f : std::fabs(v));
            tail.lastPeak[c] = peak;
            if (peak < level)
                ++quiet[c];
            else
            {
                quiet[c] = 0;
                tail.lastAbove[c] = static_cast<double>((b + 1) * block) / fs;
            }
        }
    }
    for (int c = 0; c < 2; ++c) tail.silent[c] = quiet[c] >= quietBlocks;
    return tail;
}

inline Signal slice(const Signal& s, std::size_t from, std::size_t to)
{
    return Signal(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to));
}

/** Index of the largest |sample| from `from` on. */
inline std::size_t peakIndex(const Signal& s, std::size_t from = 0)
{
    std::size_t best = from;
    for (std::size_t i = from; i < s.size(); ++i)
        if (std::fabs(s[i]) > std::fabs(s[best])) best = i;
    return best;
}

inline double rms(const Signal& s)
{
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

} // namespace zorv::vortan::effect::test
