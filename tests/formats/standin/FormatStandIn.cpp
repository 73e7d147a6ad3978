#include "FormatStandIn.h"

namespace tarnix::standin
{
std::string fourCharText (uint32_t code)
{
    std::string text;
    // Walks from the top byte down, undoing fourCharCode(): 0x6a756365 yields j, u, c, e.
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char> ((code >> shift) & 0xffu);
    return text;
}

std::vector<ChannelConfiguration> declaredChannelConfigurations()
{
    // the definition is a brace list of {inputs, outputs} pairs, read as JUCE's wrappers read it
    const short pairs[][2] = { JucePlugin_PreferredChannelConfigurations };

    std::vector<ChannelConfiguration> configurations;
    for (const auto& pair : pairs)
        configurations.push_back ({ pair[0], pair[1] });
    return configurations;
}

StemFormat stemFormatFor (int channels) noexcept
{
    switch (channels)
    {
        // Counts other than 1 and 2, zero included, fall to none.
        case 1: return StemFormat::mono;
        case 2: return StemFormat::stereo;
        default: return StemFormat::none;
    }
}

juce::AudioChannelSet channelSetFor (int channels)
{
    return juce::AudioChannelSet::canonicalChannelSet (channels);
}

std::unique_ptr<juce::AudioProcessor> createProcessor()
{
    // createPluginFilter() returns a raw pointer the caller must delete, so ownership is taken at
    // once.
    return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
}
StateChunk saveStateChunk (juce::AudioProcessor& processor, uint32_t type, std::string name)
{
    StateChunk chunk { type, std::move (name), {} };
    processor.getStateInformation (chunk.data);
    return chunk;
}

bool restoreStateChunk (juce::AudioProcessor& processor, const StateChunk& chunk, uint32_t expectedType)
{
    // The type is compared before the data is touched; the chunk's name plays no part.
    if (chunk.type != expectedType)
        return false;

    processor.setStateInformation (chunk.data.getData(), static_cast<int> (chunk.data.getSize()));
    return true;
}
} // namespace tarnix::standin
