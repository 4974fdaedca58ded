#pragma once

// Up to four clipped biquad sections run side by side, one per lane of a four-float
// vector: the two channels of a stereo section, or two sections that hear the same
// input. Each lane computes exactly what runBiquadClipped computes for its section, in
// the same order of operations, so a class may move between the two freely.
//
// The coefficients stay where the timed writes put them (SFilterCoefficients); a class
// copies them into the lanes with load() each time the frame may have changed them (at
// the start of each stretch between writes), and the lanes keep the history.

#include "effects/framework/FilterDesign.h"
#include "effects/framework/FloatLanes.h"

namespace zorv::vortan::effect
{

struct BiquadLanes
{
    FloatLanes b0{}, b1{}, b2{}, a1{}, a2{};
    FloatLanes x1{}, x2{}, y1{}, y2{};

    /** The coefficients of lanes 0..3; a null section leaves its lane silent. */
    void load(const SFilterCoefficients* l0, const SFilterCoefficients* l1,
              const SFilterCoefficients* l2 = nullptr, const SFilterCoefficients* l3 = nullptr)
    {
        const SFilterCoefficients none{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        const SFilterCoefficients& c0 = l0 != nullptr ? *l0 : none;
        const SFilterCoefficients& c1 = l1 != nullptr ? *l1 : none;
        const SFilterCoefficients& c2 = l2 != nullptr ? *l2 : none;
        const SFilterCoefficients& c3 = l3 != nullptr ? *l3 : none;
        b0 = FloatLanes{c0.b0, c1.b0, c2.b0, c3.b0};
        b1 = FloatLanes{c0.b1, c1.b1, c2.b1, c3.b1};
        b2 = FloatLanes{c0.b2, c1.b2, c2.b2, c3.b2};
        a1 = FloatLanes{c0.a1, c1.a1, c2.a1, c3.a1};
        a2 = FloatLanes{c0.a2, c1.a2, c2.a2, c3.a2};
    }

    void clear() { x1 = x2 = y1 = y2 = FloatLanes{}; }

    /** The output for the input x and the history x1, x2 (the last inputs) and y1, y2
        (the last outputs) given apart: a cascade whose sections share a history (one
        section's output history is the next one's input history) keeps it once. */
    FloatLanes output(FloatLanes x, FloatLanes xLast, FloatLanes xBefore, FloatLanes yLast,
                      FloatLanes yBefore) const
    {
        return clipLanes(b0 * x + b1 * xLast + b2 * xBefore + a1 * yLast + a2 * yBefore);
    }

    FloatLanes run(FloatLanes x)
    {
        const FloatLanes y = output(x, x1, x2, y1, y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

} // namespace zorv::vortan::effect
