#include "BlackPushButton.h"

#include "SkinDrawing.h"

BlackPushButton::BlackPushButton()
    : juce::Button (juce::String())
{
    offImage = juce::ImageCache::getFromMemory (off_png, off_pngSize);
    onImage = juce::ImageCache::getFromMemory (on_png, on_pngSize);
    setSize (600, 400); // the panel sets the real bounds before the first paint
}

BlackPushButton::~BlackPushButton() = default;

void BlackPushButton::resized()
{
}

void BlackPushButton::paintButton (juce::Graphics& g, bool, bool)
{
    // hovering and pressing show nothing: only the toggle state does
    SkinDrawing::paintPushButton (g, *this, offImage, onImage);
}
