#pragma once

#include "FormatStandIn.h"

namespace tarnix::standin
{
/** Stand-in for the RTAS wrapper, which JUCE 7 no longer has: what that
    format shows its host, read from the plug-in's characteristics and from
    the live processor it drives. */
class RtasStandIn
{
public:
    struct ProcessType
    {
        uint32_t productCode = 0;
        int category = 0;
        StemFormat input = StemFormat::none;
        StemFormat output = StemFormat::none;
    };

    static constexpr const char* masterBypassName = "Master Bypass\nMastrByp\nMByp\nByp";
    static constexpr uint32_t chunkType = fourCharCode ("juce");
    static constexpr const char* chunkName = "Juce Audio Plugin Data";

    explicit RtasStandIn (std::unique_ptr<juce::AudioProcessor> processor = createProcessor());

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }

    static std::string manufacturerName();
    static uint32_t manufacturerCode() noexcept;
    /** Name and description, one per line: the host picks the one that fits. */
    static std::string pluginNames();
    static uint32_t versionCode() noexcept;
    static std::vector<ProcessType> processTypes();

    /** The host's controls, the master bypass (when offered) first. */
    std::vector<std::string> controls() const;

    /** The format offers none of the processor's programs. */
    static std::vector<std::string> programs() { return {}; }

    StateChunk saveChunk() const;
    /** Hands a chunk of the plug-in's type to the processor; refuses any other. */
    bool restoreChunk (const StateChunk& chunk);

private:
    std::unique_ptr<juce::AudioProcessor> processor;
};
} // namespace tarnix::standin
