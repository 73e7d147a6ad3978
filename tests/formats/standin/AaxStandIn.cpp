/*
 * Answers, in plain structs, the questions a host would put to an AAX plug-in. The static queries
 * read compile-time plug-in macros and need no instance, while the rest ask the processor that the
 * object owns. Component IDs combine both: the declared channel configurations are turned into
 * channel sets, and the processor is asked for an ID for each. State travels through the shared
 * chunk helpers under this format's type code.
 */
#include "AaxStandIn.h"

// the legacy index-based calls are the ones this wrapper makes
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace tarnix::standin
{
AaxStandIn::AaxStandIn (std::unique_ptr<juce::AudioProcessor> processorToUse)
    : processor (std::move (processorToUse))
{
    // The member functions dereference the processor without a further check, so a null pointer
    // breaks the precondition; jassert reports that in debug builds only.
    jassert (processor != nullptr);
}

AaxStandIn::Collection AaxStandIn::collection()
{
    return { JucePlugin_Manufacturer, { JucePlugin_Desc, JucePlugin_Name },
             static_cast<uint32_t> (JucePlugin_VersionCode) };
}

AaxStandIn::Effect AaxStandIn::effect()
{
    return { { JucePlugin_Desc, JucePlugin_Name }, JucePlugin_AAXCategory,
             JUCE_STRINGIFY (JucePlugin_AAXIdentifier), JucePlugin_AAXDisableAudioSuite == 0 };
}

std::vector<AaxStandIn::ProcessingComponent> AaxStandIn::processingComponents() const
{
    std::vector<ProcessingComponent> components;
    // Taken from effect() so that the offer and the IDs below cannot disagree: when AudioSuite is
    // off, its ID stays 0 and the processor is not asked for one.
    const bool audioSuite = effect().audioSuiteOffered;

    for (const auto& configuration : declaredChannelConfigurations())
    {
        const auto in = channelSetFor (configuration.inputs);
        const auto out = channelSetFor (configuration.outputs);

        // A declared pair {1, 2} gives a mono input stem, a stereo output stem and IDs for those
        // two layouts; the final bool asks for the AudioSuite variant.
        components.push_back ({ static_cast<uint32_t> (JucePlugin_AAXManufacturerCode),
                                static_cast<uint32_t> (JucePlugin_AAXProductId),
                                JucePlugin_AAXDisableBypass == 0,
                                stemFormatFor (configuration.inputs),
                                stemFormatFor (configuration.outputs),
                                processor->getAAXPluginIDForMainBusConfig (in, out, false),
                                audioSuite ? processor->getAAXPluginIDForMainBusConfig (in, out, true) : 0,
                                JucePlugin_AAXDisableMultiMono == 0 });
    }

    return components;
}

std::vector<AaxStandIn::Parameter> AaxStandIn::parameters() const
{
    std::vector<Parameter> result;

    for (int i = 0; i < processor->getNumParameters(); ++i)
        result.push_back ({ processor->getParameterName (i).toStdString(), processor->getParameterDefaultValue (i) });

    // the processor has no bypass parameter of its own, so the wrapper's comes last, off
    result.push_back ({ masterBypassName, 0.0f });
    // With the bypass last, entry i is still processor parameter i.
    return result;
}

StateChunk AaxStandIn::saveChunk() const
{
    return saveStateChunk (*processor, chunkType, {});
}

bool AaxStandIn::restoreChunk (const StateChunk& chunk)
{
    return restoreStateChunk (*processor, chunk, chunkType);
}
} // namespace tarnix::standin

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
