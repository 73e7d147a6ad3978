#include "SkinDrawing.h"

namespace SkinDrawing
{
float normalisedValueOf (const juce::Slider& slider)
{
    return static_cast<float> ((slider.getValue() - slider.getMinimum()) / (slider.getMaximum() - slider.getMinimum()));
}

float rotaryAngle (float normalisedValue)
{
    // (v - 0.5) x 6.6 x pi / 4, with its single- and double-precision steps
    const float centred = normalisedValue + -0.5f;
    const float scaled = centred * 6.6f;
    return static_cast<float> (static_cast<double> (scaled) * 3.141592653589793 * 0.25);
}

juce::AffineTransform rotationAbout (juce::Rectangle<int> bounds, float angle)
{
    return juce::AffineTransform().rotated (angle,
                                            static_cast<float> (bounds.getWidth()) * 0.5f,
                                            static_cast<float> (bounds.getHeight()) * 0.5f);
}

void drawIntoBounds (juce::Graphics& g, const juce::Component& component, const juce::Image& image, bool fillAlphaWithCurrentBrush)
{
    g.drawImageWithin (image, 0, 0, component.proportionOfWidth (1.0f), component.proportionOfHeight (1.0f),
                       juce::RectanglePlacement::centred, fillAlphaWithCurrentBrush);
}

void paintPanelKnob (juce::Graphics& g, juce::Slider& knob, const juce::Image& skirt, const juce::Image& cap, float& normalisedValue)
{
    normalisedValue = normalisedValueOf (knob);
    const auto bounds = knob.getLocalBounds();
    g.saveState();

    const auto turn = rotationAbout (bounds, rotaryAngle (normalisedValue));

    // the silhouette, shifted up after the turn, so the highlight is on top at every angle
    const auto raised = turn.translated (0.0f, -1.0f);
    g.addTransform (raised);
    g.setColour (juce::Colours::white);
    drawIntoBounds (g, knob, skirt, true);

    g.addTransform (raised.inverted());
    g.addTransform (turn);
    drawIntoBounds (g, knob, skirt, false);

    g.restoreState();
    g.setColour (juce::Colours::black);
    drawIntoBounds (g, knob, cap, false);
}

void paintPushButton (juce::Graphics& g, juce::Button& button, const juce::Image& offImage, const juce::Image& onImage)
{
    const bool lit = button.getToggleState();
    g.setColour (juce::Colours::black);
    drawIntoBounds (g, button, lit ? onImage : offImage, false);
}
} // namespace SkinDrawing
