#pragma once

#include <algorithm>

/** The In and Out knobs' law, knob position to parameter value:
    min (max (2v - 0.9, 0.2v), v). The first half of the travel covers 0 to 0.1. */
inline double knobTaper (double v) noexcept
{
    const double a = (v + v) + (-0.9);
    const double b = 0.2 * v;
    const double m = a > b ? a : b;
    return m < v ? m : v;
}

/** The knob position that shows a parameter value: the inverse of knobTaper. */
inline double inverseKnobTaper (double p) noexcept
{
    return std::max (std::min ((p + 0.9) * 0.5, p * 5.0), p);
}
