/*
 * Presents the plug-in as an RTAS host would see it. Names, codes and process types come from
 * compile-time macros and the declared channel configurations, so they need no instance. The
 * control list and the saved state come from the owned processor, with chunks written and checked
 * by the shared helpers.
 */
#include "RtasStandIn.h"

// the legacy index-based calls are the ones this wrapper makes
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace tarnix::standin
{
RtasStandIn::RtasStandIn (std::unique_ptr<juce::AudioProcessor> processorToUse)
    : processor (std::move (processorToUse))
{
    jassert (processor != nullptr);
}

std::string RtasStandIn::manufacturerName()
{
    return JucePlugin_Manufacturer;
}

uint32_t RtasStandIn::manufacturerCode() noexcept
{
    return static_cast<uint32_t> (JucePlugin_RTASManufacturerCode);
}

std::string RtasStandIn::pluginNames()
{
    return std::string (JucePlugin_Name) + "\n" + JucePlugin_Desc;
}

uint32_t RtasStandIn::versionCode() noexcept
{
    return static_cast<uint32_t> (JucePlugin_VersionCode);
}

std::vector<RtasStandIn::ProcessType> RtasStandIn::processTypes()
{
    std::vector<ProcessType> types;

    // Entries follow the declared order and share one product code and category, so the stem
    // formats alone tell them apart.
    for (const auto& configuration : declaredChannelConfigurations())
        types.push_back ({ static_cast<uint32_t> (JucePlugin_RTASProductId), JucePlugin_RTASCategory,
                           stemFormatFor (configuration.inputs), stemFormatFor (configuration.outputs) });

    return types;
}

std::vector<std::string> RtasStandIn::controls() const
{
    std::vector<std::string> names;

   #if ! JucePlugin_RTASDisableBypass
    // Being first, the bypass shifts the rest by one: processor parameter 0 is control 1 here, or
    // control 0 when the bypass is compiled out.
    names.emplace_back (masterBypassName);
   #endif

    for (int i = 0; i < processor->getNumParameters(); ++i)
        names.push_back (processor->getParameterName (i).toStdString());

    return names;
}

StateChunk RtasStandIn::saveChunk() const
{
    // The name is stored with the chunk, but restoring goes by the type alone, so a renamed chunk
    // is still accepted.
    return saveStateChunk (*processor, chunkType, chunkName);
}

bool RtasStandIn::restoreChunk (const StateChunk& chunk)
{
    return restoreStateChunk (*processor, chunk, chunkType);
}
} // namespace tarnix::standin

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
