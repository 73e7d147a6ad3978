#include "PluginHost.h"

namespace tarnix::host
{
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::String& bundlePath,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& errorMessage)
{
    if (! juce::File (bundlePath).exists())
    {
        errorMessage = "no such bundle: " + bundlePath;
        return nullptr;
    }

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> types;

    for (auto* format : formats.getFormats())
        if (format->fileMightContainThisPluginType (bundlePath))
            format->findAllTypesForFile (types, bundlePath);

    if (types.isEmpty())
    {
        errorMessage = "no VST3 plug-in found in " + bundlePath;
        return nullptr;
    }

    return formats.createPluginInstance (*types.getFirst(), sampleRate, blockSize, errorMessage);
}

juce::AudioProcessor::BusesLayout layoutWithChannels (int numChannels)
{
    const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return layout;
}

bool prepare (juce::AudioPluginInstance& plugin, int numChannels, double sampleRate, int blockSize)
{
    plugin.releaseResources();

    if (! plugin.setBusesLayout (layoutWithChannels (numChannels)))
        return false;

    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
    return plugin.getTotalNumInputChannels() == numChannels
        && plugin.getTotalNumOutputChannels() == numChannels;
}

void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    auto* const* channels = audio.getArrayOfWritePointers();

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, audio.getNumSamples() - start);
        // refers to the caller's samples: JUCE keeps up to 32 channel pointers in place
        juce::AudioBuffer<float> block (channels, audio.getNumChannels(), start, length);
        plugin.processBlock (block, midi);
        midi.clear();
    }
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (128) == name)
            return parameter;

    return nullptr;
}

bool setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float normalisedValue)
{
    auto* parameter = findParameter (plugin, name);

    if (parameter == nullptr)
        return false;

    parameter->setValueNotifyingHost (normalisedValue);
    return true;
}

juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    const auto* bypass = plugin.getBypassParameter();

    for (auto* parameter : plugin.getParameters())
    {
        // the wrapper adds a bypass and, with several programs, a program-change parameter
        if (parameter == bypass || parameter->getName (128) == "Program")
            continue;

        result.add (parameter);
    }

    return result;
}
} // namespace tarnix::host
