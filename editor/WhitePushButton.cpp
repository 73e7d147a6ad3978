#include "WhitePushButton.h"

#include "SkinDrawing.h"

WhitePushButton::WhitePushButton()
    : juce::Button (juce::String())
{
    offImage = juce::ImageCache::getFromMemory (off_png, off_pngSize);
    onImage = juce::ImageCache::getFromMemory (on_png, on_pngSize);
    setSize (600, 400); // the panel sets the real bounds before the first paint
}

WhitePushButton::~WhitePushButton() = default;

void WhitePushButton::resized()
{
}

void WhitePushButton::paintButton (juce::Graphics& g, bool, bool)
{
    // hovering and pressing show nothing: only the toggle state does
    SkinDrawing::paintPushButton (g, *this, offImage, onImage);
}
