#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A black push button with a lit (pressed-in) and an unlit (raised) bitmap. Its lit state is the button's toggle state, which only
    the panel's refresh sets; a click does not toggle it. */
class BlackPushButton : public juce::Button
{
public:
    BlackPushButton();
    ~BlackPushButton() override;

    void resized() override;
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

    static const char* const off_png;
    static const int off_pngSize;
    static const char* const on_png;
    static const int on_pngSize;

private:
    juce::Image offImage;
    juce::Image onImage;

    JUCE_DECLARE_NON_COPYABLE (BlackPushButton)
};
