#include "DornSmallVu.h"

DornSmallVu::DornSmallVu()
{
    setSize (600, 400); // the panel sets the real bounds
    needlePosition = 0.5f;
    needleVelocity = 0.0f;
    velocitySmoothing = 0.4f;
    lastUpdateMs = juce::Time::getMillisecondCounter();
}

DornSmallVu::~DornSmallVu() = default;

void DornSmallVu::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float x = (1.0f - needlePosition) * w;

    // two pixels wide, the left half a little lighter
    g.setColour (juce::Colour::fromRGB (253, 64, 47));
    g.drawLine (x - 1.0f, 0.0f, x - 1.0f, h, 1.0f);
    g.setColour (juce::Colour::fromRGB (248, 37, 39));
    g.drawLine (x, 0.0f, x, h, 1.0f);
}

void DornSmallVu::resized()
{
}
