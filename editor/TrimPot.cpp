#include "TrimPot.h"

#include "SkinDrawing.h"

TrimPot::TrimPot (const juce::String&)
{
    backgroundImage = juce::ImageCache::getFromMemory (fond_png, fond_pngSize);
    knobImage = juce::ImageCache::getFromMemory (bouton_png, bouton_pngSize);
    setSize (60, 60);
    normalisedValue = 0.0f;
}

TrimPot::~TrimPot() = default;

void TrimPot::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    SkinDrawing::drawIntoBounds (g, *this, backgroundImage, false);

    normalisedValue = SkinDrawing::normalisedValueOf (*this);
    const auto bounds = getLocalBounds();
    g.saveState();
    g.addTransform (SkinDrawing::rotationAbout (bounds, SkinDrawing::rotaryAngle (normalisedValue)));
    g.setColour (juce::Colours::black);
    SkinDrawing::drawIntoBounds (g, *this, knobImage, false);
    g.restoreState();
}

void TrimPot::resized()
{
}
