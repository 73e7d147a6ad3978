/*
 * Plays the Audio Unit side of a host conversation around one owned processor. Identity and
 * channel queries are static and come from plug-in macros, while parameters, presets, timing and
 * state are read from the processor. A host calls initialise() before it relies on latency,
 * because the sample rate stored there turns samples into seconds. The current preset is cached
 * here and set on construction and by a successful selection. Requests that can fail return status
 * codes.
 */
#include "AudioUnitStandIn.h"

#include <algorithm>

// the legacy index-based calls are the ones this wrapper makes
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace tarnix::standin
{
AudioUnitStandIn::AudioUnitStandIn (std::unique_ptr<juce::AudioProcessor> processorToUse)
    : processor (std::move (processorToUse))
{
    jassert (processor != nullptr);
    // Start from the program the processor already has, so currentPreset() is meaningful before
    // any selection. The processor must be in place first, since presetName() reads from it.
    current = { processor->getCurrentProgram(), presetName (processor->getCurrentProgram()) };
}

AudioUnitStandIn::EntryPoints AudioUnitStandIn::entryPoints()
{
    const std::string prefix = JucePlugin_AUExportPrefixQuoted;
    return { prefix + "Entry", prefix + "Factory", prefix + "ViewEntry" };
}

uint32_t AudioUnitStandIn::componentVersion() noexcept
{
    return static_cast<uint32_t> (JucePlugin_VersionCode);
}

AudioUnitStandIn::ComponentDescription AudioUnitStandIn::componentDescription() noexcept
{
    return { static_cast<uint32_t> (JucePlugin_AUMainType),
             static_cast<uint32_t> (JucePlugin_AUSubType),
             static_cast<uint32_t> (JucePlugin_AUManufacturerCode) };
}

AudioUnitStandIn::ComponentDescription AudioUnitStandIn::carbonViewDescription() noexcept
{
    return { fourCharCode ("auvw"),
             static_cast<uint32_t> (JucePlugin_AUSubType),
             static_cast<uint32_t> (JucePlugin_AUManufacturerCode) };
}

AudioUnitStandIn::CocoaViewFactory AudioUnitStandIn::cocoaViewFactory()
{
    // the class is registered once per process under a random suffix, so two
    // copies of the plug-in in one host never clash
    static const std::string className = "JUCE_AUCocoaViewClass_"
        + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).toStdString();
    // The function-local static is built on the first call, so repeated calls in one process
    // return the same class name.
    return { JucePlugin_Name, className };
}

std::vector<ChannelConfiguration> AudioUnitStandIn::supportedChannelConfigurations()
{
    return declaredChannelConfigurations();
}

int32_t AudioUnitStandIn::initialise (int numInputs, int numOutputs, double sampleRate, int blockSize)
{
    const auto supported = supportedChannelConfigurations();

    // The pair must match exactly: if only {1, 1} and {2, 2} are declared, a request for 1 in and
    // 2 out is refused. The earlier configuration and stored rate then stay in force.
    if (std::find (supported.begin(), supported.end(), ChannelConfiguration { numInputs, numOutputs }) == supported.end())
        return formatNotSupported;

    // The channel counts, rate and block size go in before prepareToPlay(), so the processor can
    // read its new layout while it allocates.
    processor->setPlayConfigDetails (numInputs, numOutputs, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    // Kept for latencySeconds(), which divides by it.
    preparedSampleRate = sampleRate;
    return noErr;
}

// The range is fixed at 0 to 1 because the index-based JUCE parameter calls work in normalised
// values; the default is on that same scale.
std::vector<AudioUnitStandIn::ParameterInfo> AudioUnitStandIn::parameters() const
{
    std::vector<ParameterInfo> infos;

    // index-based parameters offer no list of value texts, so none is announced
    for (int i = 0; i < processor->getNumParameters(); ++i)
        infos.push_back ({ processor->getParameterName (i).toStdString(), 0.0f, 1.0f,
                           processor->getParameterDefaultValue (i), false });

    return infos;
}

// Gives a program with an empty name a visible label, both in the preset list and in the cached
// current preset.
std::string AudioUnitStandIn::presetName (int number) const
{
    const auto name = processor->getProgramName (number);
    return name.isEmpty() ? std::string ("Untitled") : name.toStdString();
}

std::vector<AudioUnitStandIn::FactoryPreset> AudioUnitStandIn::factoryPresets() const
{
    std::vector<FactoryPreset> presets;
    for (int i = 0; i < processor->getNumPrograms(); ++i)
        presets.push_back ({ i, presetName (i) });
    return presets;
}

int32_t AudioUnitStandIn::selectFactoryPreset (int number)
{
    // Valid numbers run from 0 to the program count minus one. Checking first means a refused
    // number changes neither the processor nor the cached preset.
    if (number < 0 || number >= processor->getNumPrograms())
        return invalidProperty;

    processor->setCurrentProgram (number);
    current = { number, presetName (number) };
    return noErr;
}

// Returns the cached copy, so a program changed directly through getProcessor() does not show
// here.
AudioUnitStandIn::FactoryPreset AudioUnitStandIn::currentPreset() const
{
    return current;
}

double AudioUnitStandIn::tailTimeSeconds() const
{
    return processor->getTailLengthSeconds();
}

// For example, 480 samples of latency at a prepared rate of 48000 gives 0.01 seconds. The zero
// check also avoids a division by zero.
double AudioUnitStandIn::latencySeconds() const
{
    // the format reports latency in seconds; before initialisation there is no rate
    return preparedSampleRate > 0.0 ? processor->getLatencySamples() / preparedSampleRate : 0.0;
}

AudioUnitStandIn::ClassInfo AudioUnitStandIn::saveState() const
{
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    // The dictionary holds this single entry, the one restoreState() looks up.
    return { { stateKey, block } };
}

int32_t AudioUnitStandIn::restoreState (const ClassInfo& classInfo)
{
    // a dictionary without the plug-in's own key leaves the processor as it is
    const auto entry = classInfo.find (stateKey);

    // The size is narrowed to int because setStateInformation() takes one. A missing key is not an
    // error: the caller gets noErr either way.
    if (entry != classInfo.end())
        processor->setStateInformation (entry->second.getData(), static_cast<int> (entry->second.getSize()));

    return noErr;
}
} // namespace tarnix::standin

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
