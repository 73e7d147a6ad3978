#include "PanelReadouts.h"

#include <cmath>

namespace PanelReadouts
{
namespace
{
constexpr double twoRootTwo = 2.8284271247461903;
constexpr double zeroDbuVolts = 0.7745966846313364; // the panel's own rounding of sqrt (0.6)
} // namespace

juce::String releaseText (bool rel1, bool rel2)
{
    if (rel1)
        return rel2 ? "2 sec" : "0.5 sec";

    return rel2 ? "2.5 sec" : "0.1 sec";
}

bool ratioText (int mode, juce::String& text)
{
    switch (mode)
    {
    case 0:
        text = "2:1";
        return true;
    case 1:
        text = "20:1";
        return true;
    case 2:
    case 3:
        text = "1:1";
        return true;
    default:
        return false;
    }
}

juce::String levelText (double level)
{
    // the divisions in this order: the peak level's RMS, then against the 0 dBu voltage
    const double dbu = 20.0 * std::log10 ((level + level) / twoRootTwo / zeroDbuVolts);
    return juce::String (static_cast<float> (dbu), 1) + " dBu";
}

AnalogReadout analogReadout (int analog) noexcept
{
    switch (analog)
    {
    case 1:
        return {0.5, "50 Hz"};
    case 2:
        return {1.0, "60 Hz"};
    default:
        return {0.0, "off"};
    }
}
} // namespace PanelReadouts
