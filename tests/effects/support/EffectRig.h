#pragma once

// One effect of a type as the factory builds it, with its own slot delay memory, and
// the helpers the algorithm tests use: parameter writes in native units, rendering a
// stereo signal in blocks, and test signals.

#include "effects/framework/EffectFactory.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/ValueCurves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace zorv::vortan::effect::test
{

using Signal = std::vector<float>;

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
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    Signal s(n);
    for (float& v : s) v = d(rng);
    return s;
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
