#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** The gain-reduction needle: a thin red line across the meter window. It only
    paints; the panel's needle step moves it through the public fields. */
class DornSmallVu : public juce::Component
{
public:
    DornSmallVu();
    ~DornSmallVu() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    float needlePosition;    // 0 at the right edge (no reduction), 1 at the left
    float needleVelocity;    // positions per second, smoothed
    float velocitySmoothing; // weight of the newest speed
    uint32_t lastUpdateMs;   // millisecond counter at the last needle step

private:
    JUCE_DECLARE_NON_COPYABLE (DornSmallVu)
};
