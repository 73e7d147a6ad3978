#include "BigDornKnob.h"

#include "SkinDrawing.h"

BigDornKnob::BigDornKnob (const juce::String&)
{
    capImage = juce::ImageCache::getFromMemory (centre_png, centre_pngSize);
    skirtImage = juce::ImageCache::getFromMemory (bord_png, bord_pngSize);
    setSize (600, 400); // the panel sets the real bounds before the first paint
    normalisedValue = 0.0f;
}

BigDornKnob::~BigDornKnob() = default;

void BigDornKnob::paint (juce::Graphics& g)
{
    SkinDrawing::paintPanelKnob (g, *this, skirtImage, capImage, normalisedValue);
}

void BigDornKnob::resized()
{
}
