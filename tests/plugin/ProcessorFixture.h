#pragma once

#include "TarnixAudioProcessor.h"

#include <memory>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

/** A processor prepared as a host would prepare it, and helpers to run blocks. */
struct PreparedProcessor
{
    explicit PreparedProcessor (int inputs = 2, int outputs = 2, double sampleRate = 44100.0, int blockSize = 512)
        : processor (std::make_unique<TarnixAudioProcessor>())
    {
        processor->setPlayConfigDetails (inputs, outputs, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    /** Runs one block in place. */
    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    std::unique_ptr<TarnixAudioProcessor> processor;
};

/** A buffer of sines, a different frequency per channel. */
inline juce::AudioBuffer<float> makeSineBuffer (int channels, int samples, float amplitude, int offset = 0)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, amplitude * static_cast<float> (std::sin (2.0 * M_PI * (440.0 + 110.0 * c) * (i + offset + 1) / 44100.0)));

    return buffer;
}

inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;

    return true;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
