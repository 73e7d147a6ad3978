#include "PluginHost.h"

namespace tarnix::host
{
namespace
{
std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat* format,
                                                 const juce::String& path,
                                                 double sampleRate,
                                                 int blockSize,
                                                 juce::String& errorMessage)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (format);

    if (! juce::File (path).exists())
    {
        errorMessage = "no such file: " + path;
        return nullptr;
    }

    juce::OwnedArray<juce::PluginDescription> types;

    if (format->fileMightContainThisPluginType (path))
        format->findAllTypesForFile (types, path);

    if (types.isEmpty())
    {
        errorMessage = "no " + format->getName() + " plug-in found in " + path;
        return nullptr;
    }

    return formats.createPluginInstance (*types.getFirst(), sampleRate, blockSize, errorMessage);
}

const char* const componentStateTag = "IComponent";
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::String& bundlePath,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& errorMessage)
{
    return load (new juce::VST3PluginFormat(), bundlePath, sampleRate, blockSize, errorMessage);
}

std::unique_ptr<juce::AudioPluginInstance> loadVst2 (const juce::String& pluginPath,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& errorMessage)
{
    return load (new juce::VSTPluginFormat(), pluginPath, sampleRate, blockSize, errorMessage);
}

juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;

    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize())))
        if (const auto* child = xml->getChildByName (componentStateTag))
            if (! component.fromBase64Encoding (child->getAllSubText()))
                component.reset();

    return component;
}

juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> ("VST3PluginState");

    auto* child = xml->getChildByName (componentStateTag);

    if (child == nullptr)
        child = xml->createNewChildElement (componentStateTag);

    child->deleteAllChildElements();
    child->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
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

std::vector<float> parameterValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;

    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());

    return values;
}
} // namespace tarnix::host
