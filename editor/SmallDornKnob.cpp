#include "SmallDornKnob.h"

#include "SkinDrawing.h"

SmallDornKnob::SmallDornKnob (const juce::String&)
{
    capImage = juce::ImageCache::getFromMemory (centre_png, centre_pngSize);
    skirtImage = juce::ImageCache::getFromMemory (tour_png, tour_pngSize);
    setSize (600, 400); // the panel sets the real bounds before the first paint
    normalisedValue = 0.0f;
}

SmallDornKnob::~SmallDornKnob() = default;

void SmallDornKnob::paint (juce::Graphics& g)
{
    SkinDrawing::paintPanelKnob (g, *this, skirtImage, capImage, normalisedValue);
}

void SmallDornKnob::resized()
{
}
