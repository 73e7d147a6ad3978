#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The drawing that the skin widgets share: their rotation law, and bitmaps
    scaled into a widget's whole bounds. */
namespace SkinDrawing
{
/** The slider's value as a proportion of its range, in single precision. */
float normalisedValueOf (const juce::Slider& slider);

/** The turn, in radians, for a normalised value: 297 degrees of sweep, upright
    in the middle of the range. */
float rotaryAngle (float normalisedValue);

/** The turn about the centre of bounds. */
juce::AffineTransform rotationAbout (juce::Rectangle<int> bounds, float angle);

/** Draws an image into the component's whole bounds, scaled to fit and centred. */
void drawIntoBounds (juce::Graphics& g, const juce::Component& component, const juce::Image& image, bool fillAlphaWithCurrentBrush);

/** A panel knob: the skirt turned, with a one-pixel white highlight along its
    upper edge at every angle, under the fixed cap. */
void paintPanelKnob (juce::Graphics& g, juce::Slider& knob, const juce::Image& skirt, const juce::Image& cap, float& normalisedValue);

/** A push button: its on or off bitmap by the toggle state alone. */
void paintPushButton (juce::Graphics& g, juce::Button& button, const juce::Image& offImage, const juce::Image& onImage);
} // namespace SkinDrawing
