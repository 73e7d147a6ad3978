#pragma once

#include "FormatStandIn.h"

namespace tarnix::standin
{
/** Stand-in for the AAX wrapper, whose SDK is not available here: what that
    format shows its host, read from the plug-in's characteristics and from
    the live processor it drives. */
class AaxStandIn
{
public:
    struct Collection
    {
        std::string manufacturerName;
        std::vector<std::string> packageNames;
        uint32_t packageVersion = 0;
    };

    struct Effect
    {
        std::vector<std::string> names;
        int category = 0;
        std::string effectId;
        bool audioSuiteOffered = false;
    };

    struct ProcessingComponent
    {
        uint32_t manufacturerCode = 0;
        uint32_t productCode = 0;
        bool canBypass = false;
        StemFormat input = StemFormat::none;
        StemFormat output = StemFormat::none;
        int32_t nativePluginId = 0;
        int32_t audioSuitePluginId = 0; // 0 when AudioSuite is not offered
        bool supportsMultiMono = false;
    };

    struct Parameter
    {
        std::string name;
        float defaultValue = 0.0f;
    };

    static constexpr const char* masterBypassName = "Master Bypass";
    static constexpr uint32_t chunkType = fourCharCode ("juce");

    explicit AaxStandIn (std::unique_ptr<juce::AudioProcessor> processor = createProcessor());

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }

    static Collection collection();
    static Effect effect();

    /** One per channel configuration, in the declared order; the plug-in IDs
        are the ones the processor numbers for each configuration's layouts. */
    std::vector<ProcessingComponent> processingComponents() const;

    /** The processor's parameters, then the master bypass the wrapper adds. */
    std::vector<Parameter> parameters() const;

    /** The format offers none of the processor's programs. */
    static std::vector<std::string> programs() { return {}; }

    StateChunk saveChunk() const;
    /** Hands a chunk of the plug-in's type to the processor; refuses any other. */
    bool restoreChunk (const StateChunk& chunk);

private:
    std::unique_ptr<juce::AudioProcessor> processor;
};
} // namespace tarnix::standin
