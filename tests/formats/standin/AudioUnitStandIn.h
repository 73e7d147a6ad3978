#pragma once

#include "FormatStandIn.h"

#include <map>

namespace tarnix::standin
{
/** Stand-in for the Audio Unit (version 2) wrapper, which needs macOS to build:
    what that format shows its host, read from the plug-in's generated
    characteristics and from the live processor it drives. */
class AudioUnitStandIn
{
public:
    // the Audio Unit status codes this wrapper answers with
    static constexpr int32_t noErr = 0;
    static constexpr int32_t formatNotSupported = -10868;
    static constexpr int32_t invalidProperty = -10879;

    struct ComponentDescription
    {
        uint32_t type = 0;
        uint32_t subType = 0;
        uint32_t manufacturer = 0;
    };

    struct EntryPoints
    {
        std::string effectEntry;
        std::string effectFactory;
        std::string carbonViewEntry;
    };

    struct CocoaViewFactory
    {
        std::string description;
        std::string className;
    };

    struct ParameterInfo
    {
        std::string name;
        float minValue = 0.0f;
        float maxValue = 0.0f;
        float defaultValue = 0.0f;
        bool hasValueStrings = false;
    };

    struct FactoryPreset
    {
        int number = 0;
        std::string name;
    };

    /** The class-info dictionary: key to stored data. */
    using ClassInfo = std::map<std::string, juce::MemoryBlock>;
    static constexpr const char* stateKey = "jucePluginState";

    explicit AudioUnitStandIn (std::unique_ptr<juce::AudioProcessor> processor = createProcessor());

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }

    static EntryPoints entryPoints();
    static uint32_t componentVersion() noexcept;
    static ComponentDescription componentDescription() noexcept;
    static ComponentDescription carbonViewDescription() noexcept;
    static CocoaViewFactory cocoaViewFactory();
    static std::vector<ChannelConfiguration> supportedChannelConfigurations();

    /** Refuses a channel pair not in the supported list without touching the
        processor; otherwise sets the play configuration and prepares it. */
    int32_t initialise (int numInputs, int numOutputs, double sampleRate, int blockSize);

    std::vector<ParameterInfo> parameters() const;

    std::vector<FactoryPreset> factoryPresets() const;
    int32_t selectFactoryPreset (int number);
    FactoryPreset currentPreset() const;

    static bool supportsTail() noexcept { return true; }
    double tailTimeSeconds() const;
    double latencySeconds() const;

    ClassInfo saveState() const;
    int32_t restoreState (const ClassInfo& classInfo);

private:
    std::string presetName (int number) const;

    std::unique_ptr<juce::AudioProcessor> processor;
    double preparedSampleRate = 0.0;
    FactoryPreset current;
};
} // namespace tarnix::standin
