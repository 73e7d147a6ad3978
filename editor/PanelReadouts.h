#pragma once

#include <juce_core/juce_core.h>

/** The texts of the panel's readouts and the Analog trim's positions. */
namespace PanelReadouts
{
/** The release time that the two release switches select. */
juce::String releaseText (bool rel1, bool rel2);

/** The ratio shown for a mode; false, and text untouched, for a mode outside 0..3. */
bool ratioText (int mode, juce::String& text);

/** The calibration level in dBu, one decimal place: the level's RMS against 0 dBu. */
juce::String levelText (double level);

/** The Analog readout and the trim position that shows it. */
struct AnalogReadout
{
    double trimValue;
    const char* text;
};

AnalogReadout analogReadout (int analog) noexcept;
} // namespace PanelReadouts
