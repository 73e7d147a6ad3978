#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tarnix::host
{
/** Loads a VST3 bundle the way a DAW does: scans the file for its plug-in
    types and creates the first one synchronously. Must run on the message
    thread, i.e. inside a juce::ScopedJuceInitialiser_GUI. Returns nullptr and
    fills errorMessage on failure. */
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::String& bundlePath,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& errorMessage);

/** The same for a VST 2.4 plug-in file (a Linux .so), through JUCE's VST hosting. */
std::unique_ptr<juce::AudioPluginInstance> loadVst2 (const juce::String& pluginPath,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& errorMessage);

/** The VST3 component state inside a state that JUCE's VST3 hosting saved
    (its "VST3PluginState" XML holds it base64-encoded as "IComponent"); empty
    when there is none. */
juce::MemoryBlock componentState (const juce::MemoryBlock& hostState);

/** The host's saved state with its component state replaced, as the host
    would hand it back to the plug-in. */
juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component);

/** A layout of one main input and one main output bus of numChannels each. */
juce::AudioProcessor::BusesLayout layoutWithChannels (int numChannels);

/** Sets the layout and prepares the instance; false when the plug-in refuses the layout. */
bool prepare (juce::AudioPluginInstance& plugin, int numChannels, double sampleRate, int blockSize);

/** Runs audio through the plug-in in place, in host blocks of at most blockSize
    samples (the size it was prepared with). Works on views of the caller's
    buffer, so the loop itself allocates nothing. */
void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize);

/** The hosted parameter with this name, or nullptr. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

/** Sets a parameter by name as a host would (through the edit controller);
    false when the plug-in has no such parameter. */
bool setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float normalisedValue);

/** The normalised values of the hosted plug-in's parameters, in their order. */
std::vector<float> parameterValues (juce::AudioPluginInstance& plugin);
} // namespace tarnix::host
