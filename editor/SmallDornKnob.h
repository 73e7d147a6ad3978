#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small panel knob: a turning skirt with a highlight, under a fixed teal cap. */
class SmallDornKnob : public juce::Slider
{
public:
    explicit SmallDornKnob (const juce::String& name);
    ~SmallDornKnob() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static const char* const tour_png;
    static const int tour_pngSize;
    static const char* const centre_png;
    static const int centre_pngSize;

private:
    juce::Image skirtImage;
    float normalisedValue = 0.0f;
    juce::Image capImage;

    JUCE_DECLARE_NON_COPYABLE (SmallDornKnob)
};
