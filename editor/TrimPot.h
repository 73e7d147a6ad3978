#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The trim potentiometer: a slotted screw head turning over a fixed disc. */
class TrimPot : public juce::Slider
{
public:
    explicit TrimPot (const juce::String& name);
    ~TrimPot() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static const char* const fond_png;
    static const int fond_pngSize;
    static const char* const bouton_png;
    static const int bouton_pngSize;

private:
    juce::Image knobImage;
    float normalisedValue = 0.0f;
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE (TrimPot)
};
