#pragma once

// A small rig for the delay and reverb tests: one effect of a type with its own slot
// memory, written in the class's native units, rendered in blocks of a chosen size,
// and the measurements these tests share (onset, echo positions).

#include "effects/framework/EffectFactory.h"
#include "effects/framework/ValueCurves.h"

#include <cmath>
#include <memory>
#include <vector>

namespace zorv::vortan::effect::test
{

struct Rendered
{
    std::vector<float> left;
    std::vector<float> right;
    const std::vector<float>& channel(int c) const { return c == 0 ? left : right; }
};

class EffectRig
{
public:
    explicit EffectRig(uint64_t type, bool wetOnly = true) : memory(kSlotDelayMemorySize)
    {
        effect = createEffectWithDefaults({48000.0f, 120.0f, memory.data(), wetOnly}, type);
    }

    /** Writes a native value v of a parameter whose class row runs min..max. */
    void set(std::size_t index, float v, float min, float max) { effect->setParam(index, normalize(v, min, max), 0); }
    /** Full wet: Wet/Dry at its top. */
    void wetOnly() { effect->setParam(1, 1.0f, 0); }

    /** Renders the inputs in blocks of `block` frames. */
    Rendered render(const std::vector<float>& inL, const std::vector<float>& inR, std::size_t block = 256)
    {
        Rendered r{std::vector<float>(inL.size()), std::vector<float>(inL.size())};
        for (std::size_t base = 0; base < inL.size(); base += block)
        {
            const std::size_t n = std::min(block, inL.size() - base);
            const float* in[2] = {inL.data() + base, inR.data() + base};
            float* out[2] = {r.left.data() + base, r.right.data() + base};
            effect->process(in, out, n);
        }
        return r;
    }

    /** Silence long enough for the fade-in after a reset to end. */
    void settle(std::size_t frames = 4800)
    {
        const std::vector<float> zero(frames, 0.0f);
        render(zero, zero);
    }

    std::vector<float> memory;
    std::shared_ptr<CFxDsp> effect;
};

/** An impulse of height a at frame `at` in n frames. */
inline std::vector<float> impulse(std::size_t n, float a = 0.5f, std::size_t at = 0)
{
    std::vector<float> v(n, 0.0f);
    if (at < n) v[at] = a;
    return v;
}

/** The first frame whose magnitude exceeds the threshold; -1 when none does. */
inline long onset(const std::vector<float>& v, float threshold = 1e-9f, std::size_t from = 0)
{
    for (std::size_t i = from; i < v.size(); ++i)
        if (std::fabs(v[i]) > threshold) return static_cast<long>(i);
    return -1;
}

/** The frames whose magnitude exceeds the threshold. */
inline std::vector<long> peaksAbove(const std::vector<float>& v, float threshold)
{
    std::vector<long> at;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > threshold) at.push_back(static_cast<long>(i));
    return at;
}

} // namespace zorv::vortan::effect::test
