/*
 * Gives the panel tests a processor set up the way a host would, a listener that logs what the
 * processor reports, and image helpers. A test builds the processor, attaches a HostObserver,
 * renders the panel with or without its children, then compares images by pixel or saves them as
 * PNG files. Rendering is at scale 1, so component coordinates and image pixels are the same.
 */
#pragma once

#include "MessageLoop.h"
#include "ModuleZelkUI.h"
#include "PanelPictures.h"
#include "TarnixAudioProcessor.h"
#include "TarnixAudioProcessorEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace panel_test
{
/** What a host hears of the processor: parameter changes and gestures, in order. */
struct HostObserver : juce::AudioProcessorListener
{
    struct Change
    {
        // The index is the processor's parameter index, and equality on the value is exact, with
        // no tolerance.
        int index;
        float value;
        bool operator== (const Change& other) const { return index == other.index && value == other.value; }
    };

    // Registers on construction and unregisters in the destructor through the stored reference, so
    // the processor must outlive the observer.
    explicit HostObserver (juce::AudioProcessor& p)
        : processor (p) { processor.addListener (this); }
    ~HostObserver() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({index, value}); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Begin and end share one counter, so a completed gesture adds two.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

    juce::AudioProcessor& processor;
    std::vector<Change> changes;
    int gestures = 0;
};

/** A processor prepared for a channel count, as a host prepares it. */
inline std::unique_ptr<TarnixAudioProcessor> makeProcessor (int channels)
{
    auto processor = std::make_unique<TarnixAudioProcessor>();
    // A count of zero or less returns the processor as constructed, with no layout set and
    // prepareToPlay not called.
    if (channels > 0)
    {
        processor->setPlayConfigDetails (channels, channels, 44100.0, 512);
        processor->prepareToPlay (44100.0, 512);
    }
    return processor;
}

/** The panel as a user sees it, children included. */
inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** The panel's own face, without any child. */
inline juce::Image faceOnly (ModuleZelkUI& panel)
{
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (image);
    // Calling paint directly bypasses JUCE's traversal of child components, which is what keeps
    // the controls out of the image.
    panel.paint (g);
    return image;
}

inline int channelDifference (juce::Colour a, juce::Colour b)
{
    // Alpha is ignored, so pixels that differ only in transparency count as equal.
    return std::max ({std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue())});
}

/** The largest channel difference between two images over an area. */
inline int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // An empty area never enters the loops and gives 0, the same result as identical images.
    int largest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            largest = std::max (largest, channelDifference (a.getPixelAt (x, y), b.getPixelAt (x, y)));
    return largest;
}

inline void writePng (const juce::Image& image, const juce::String& folder, const juce::String& name)
{
    panel_pictures::writePng (image, juce::File (folder).getChildFile (name + ".png"));
}
} // namespace panel_test

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
