#pragma once

// Random test signals.

#include <cmath>
#include <cstdint>
#include <limits>

namespace vortan_test
{

/** Uniform floats in [lo, hi) from a 32-bit engine, the same values
    std::uniform_real_distribution<float> gives for the same engine, bit for bit: the library
    works out the engine's width with a long-double logarithm on every call, which without
    constant folding (clang, and every sanitized build) made the noise cost more than the
    effects it fed. */
class UniformReal
{
public:
    UniformReal(float lo, float hi) noexcept : lo_(lo), span_(hi - lo) {}

    template <class Engine>
    float operator()(Engine& rng) const
    {
        static_assert(Engine::max() - Engine::min() == std::numeric_limits<uint32_t>::max(),
                      "one call of the engine gives the 24 bits a float needs");
        float unit = static_cast<float>(rng() - Engine::min()) / 4294967296.0f;
        if (unit >= 1.0f) unit = std::nextafter(1.0f, 0.0f);
        return unit * span_ + lo_;
    }

private:
    float lo_, span_;
};

} // namespace vortan_test
