#pragma once

// The "Output Type" stage: each output channel through its own 1,024-tap response of an
// analogue output stage (type 1 "Classic", type 2 "Studio"), scaled by a fixed gain that
// brings the mid band back to unity. Type 0 ("Digital") never calls this filter.

#include <array>
#include <cstdint>

namespace zorv::vortan
{

/** Running state and convolution of the output-stage filter. The rings hold the partial sums
    of the 1,023 output samples still to come, so the response carries across chunks. */
struct OutputTypeFilter
{
    static constexpr int kTaps = 1024;
    static constexpr int kTapMask = kTaps - 1;
    static constexpr int kRows = 4; // type 1 left, type 1 right, type 2 left, type 2 right
    static constexpr int kMaxFrames = 2048;

    /** The tap rows; tap k multiplies the input sample k samples back. */
    static const float kCoefficients[kRows][kTaps];

    /** The row of a type (1 or 2) and channel (0 left, 1 right); nullptr for any other pair. */
    static const float* coefficients(int type, int channel) noexcept;

    /** The gain applied to every product: 0.94406086 (-0.5 dB) for type 1, 0.65313053 (-3.7 dB)
        for type 2, 0 for any other type. */
    static float gain(int type) noexcept;

    /** All partial sums 0 and the ring index 0. */
    void clear() noexcept;

    /** Filters `frames` (1..2,048; more are cut to 2,048) samples of the output pair in place,
        through the staging pair (two buffers of 2,048 floats). A type other than 1 or 2, a
        frame count below 1 or a missing buffer leaves everything untouched. */
    void process(int type, float* const* output, float* const* staging, int frames) noexcept;

    std::array<std::array<float, kTaps>, 2> rings{};
    int32_t ringIndex = 0;
};

} // namespace zorv::vortan
