#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The large panel knob: a turning skirt with a highlight, under a fixed red cap. */
class BigDornKnob : public juce::Slider
{
public:
    explicit BigDornKnob (const juce::String& name);
    ~BigDornKnob() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static const char* const bord_png;
    static const int bord_pngSize;
    static const char* const centre_png;
    static const int centre_pngSize;

private:
    juce::Image skirtImage;
    float normalisedValue = 0.0f;
    juce::Image capImage;

    JUCE_DECLARE_NON_COPYABLE (BigDornKnob)
};
