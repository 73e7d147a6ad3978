#pragma once

// Shared vocabulary of the format stand-ins: these formats cannot be built on
// this machine, so the tests read what each would show its host from here.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarnix::standin
{
/** A four-character code as the formats store it: first character in the top byte. */
constexpr uint32_t fourCharCode (const char (&text)[5]) noexcept
{
    return (static_cast<uint32_t> (static_cast<unsigned char> (text[0])) << 24)
         | (static_cast<uint32_t> (static_cast<unsigned char> (text[1])) << 16)
         | (static_cast<uint32_t> (static_cast<unsigned char> (text[2])) << 8)
         |  static_cast<uint32_t> (static_cast<unsigned char> (text[3]));
}

/** The four characters of a code, for messages. */
std::string fourCharText (uint32_t code);

struct ChannelConfiguration
{
    int inputs = 0;
    int outputs = 0;

    bool operator== (const ChannelConfiguration& other) const noexcept
    {
        return inputs == other.inputs && outputs == other.outputs;
    }
};

/** The plug-in's channel configurations in their declared order. */
std::vector<ChannelConfiguration> declaredChannelConfigurations();

/** The stem (bus) format a host is told for a channel count. */
enum class StemFormat
{
    none,
    mono,
    stereo
};

StemFormat stemFormatFor (int channels) noexcept;

/** The channel set JUCE's wrappers ask the processor about for a channel count. */
juce::AudioChannelSet channelSetFor (int channels);

/** An opaque data chunk as RTAS and AAX hosts store it. */
struct StateChunk
{
    uint32_t type = 0;
    std::string name;
    juce::MemoryBlock data;
};

/** The processor's state as a chunk of this type and name. */
StateChunk saveStateChunk (juce::AudioProcessor& processor, uint32_t type, std::string name);

/** Hands a chunk's data to the processor; false, and nothing restored, when
    the chunk is not of the given type. */
bool restoreStateChunk (juce::AudioProcessor& processor, const StateChunk& chunk, uint32_t expectedType);

/** The plug-in's processor, created the way every wrapper creates it. */
std::unique_ptr<juce::AudioProcessor> createProcessor();
} // namespace tarnix::standin
