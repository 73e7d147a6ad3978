#include "AaxStandIn.h"
#include "AudioUnitStandIn.h"
#include "RtasStandIn.h"

#include "ParameterTable.h"
#include "TarnixAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using namespace tarnix::standin;

namespace
{
constexpr uint32_t krvl = fourCharCode ("Krvl");
constexpr uint32_t tnx1 = fourCharCode ("Tnx1");
constexpr uint32_t versionCode = 65797; // 1.1.5, one byte per number
constexpr int dynamicsCategory = 2;

TarnixAudioProcessor& asTarnix (juce::AudioProcessor& processor)
{
    return dynamic_cast<TarnixAudioProcessor&> (processor);
}

std::vector<float> parametersOf (juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (int i = 0; i < processor.getNumParameters(); ++i)
        values.push_back (processor.getParameter (i));
    return values;
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// A processor whose one program has no name, as a host may meet one.
struct ProcessorWithUnnamedProgram : TarnixAudioProcessor
{
    const juce::String getProgramName (int index) override
    {
        return index == 3 ? juce::String() : TarnixAudioProcessor::getProgramName (index);
    }
};
} // namespace

TEST (StandInIdentity, GeneratedDefinitionsCarryTheCharacteristics)
{
    EXPECT_STREQ (JucePlugin_Name, "TARNIX");
    EXPECT_STREQ (JucePlugin_Desc, "TARNIX");
    EXPECT_STREQ (JucePlugin_Manufacturer, "Korvalis");
    EXPECT_STREQ (JucePlugin_VersionString, "1.1.5");
    EXPECT_EQ (static_cast<uint32_t> (JucePlugin_ManufacturerCode), krvl);
    EXPECT_EQ (static_cast<uint32_t> (JucePlugin_PluginCode), tnx1);
    EXPECT_EQ (static_cast<uint32_t> (JucePlugin_VersionCode), versionCode);
    EXPECT_EQ (fourCharText (krvl), "Krvl");
    EXPECT_EQ (declaredChannelConfigurations(), (std::vector<ChannelConfiguration> { { 2, 2 }, { 1, 1 } }));
}

TEST (StandInIdentity, EveryFormatShowsTheSameNamesCodesAndVersion)
{
    const auto au = AudioUnitStandIn::componentDescription();
    const auto collection = AaxStandIn::collection();
    const auto effect = AaxStandIn::effect();
    const auto aaxComponents = AaxStandIn().processingComponents();

    struct Case { const char* what; uint64_t shown, expected; };
    const Case cases[] {
        { "AU version", AudioUnitStandIn::componentVersion(), versionCode },
        { "AU type", au.type, fourCharCode ("aufx") },
        { "AU subtype", au.subType, tnx1 },
        { "AU manufacturer", au.manufacturer, krvl },
        { "RTAS manufacturer", RtasStandIn::manufacturerCode(), krvl },
        { "RTAS version", RtasStandIn::versionCode(), versionCode },
        { "AAX package version", collection.packageVersion, versionCode },
        { "AAX category", static_cast<uint64_t> (effect.category), dynamicsCategory },
        { "AAX components", aaxComponents.size(), 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.shown, c.expected) << c.what;

    for (const auto& component : aaxComponents)
    {
        EXPECT_EQ (component.manufacturerCode, krvl);
        EXPECT_EQ (component.productCode, tnx1);
    }

    struct Text { const char* what; std::string shown, expected; };
    const Text texts[] {
        { "RTAS manufacturer", RtasStandIn::manufacturerName(), "Korvalis" },
        { "RTAS names", RtasStandIn::pluginNames(), "TARNIX\nTARNIX" },
        { "AAX manufacturer", collection.manufacturerName, "Korvalis" },
        { "AAX effect ID", effect.effectId, "com.korvalis.tarnix.aax" },
    };
    for (const auto& t : texts)
        EXPECT_EQ (t.shown, t.expected) << t.what;

    const std::vector<std::string> descriptionThenName { JucePlugin_Desc, JucePlugin_Name };
    EXPECT_EQ (collection.packageNames, descriptionThenName);
    EXPECT_EQ (effect.names, descriptionThenName);
}

//==============================================================================
TEST (StandInAudioUnit, InitialisePreparesOnlyForADeclaredChannelPair)
{
    struct Case { int inputs, outputs; int32_t status; };
    const Case cases[] {
        { 1, 2, AudioUnitStandIn::formatNotSupported },
        { 2, 1, AudioUnitStandIn::formatNotSupported },
        { 0, 2, AudioUnitStandIn::formatNotSupported },
        { 4, 4, AudioUnitStandIn::formatNotSupported },
        { 2, 2, AudioUnitStandIn::noErr },
        { 1, 1, AudioUnitStandIn::noErr },
    };
    EXPECT_EQ (AudioUnitStandIn::formatNotSupported, -10868);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.inputs << " in, " << c.outputs << " out");
        AudioUnitStandIn au;
        auto& processor = asTarnix (au.getProcessor());

        ASSERT_EQ (au.initialise (c.inputs, c.outputs, 48000.0, 256), c.status);

        const bool accepted = c.status == AudioUnitStandIn::noErr;
        EXPECT_EQ (processor.compression.channelStates.size(), accepted ? c.inputs : 0);
        EXPECT_EQ (processor.getSampleRate(), accepted ? 48000.0 : 0.0);
        EXPECT_EQ (processor.getTotalNumInputChannels(), accepted ? c.inputs : 0);
        EXPECT_EQ (processor.getTotalNumOutputChannels(), accepted ? c.outputs : 0);
    }

    EXPECT_EQ (AudioUnitStandIn::supportedChannelConfigurations(), declaredChannelConfigurations());
}

TEST (StandInAudioUnit, FactoryPresetsFollowThePrograms)
{
    AudioUnitStandIn au;
    auto& processor = au.getProcessor();

    const auto presets = au.factoryPresets();
    ASSERT_EQ (presets.size(), 7u);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (presets[static_cast<size_t> (i)].number, i);
        EXPECT_EQ (presets[static_cast<size_t> (i)].name, processor.getProgramName (i).toStdString());
    }
    EXPECT_EQ (presets[6].name, "Bass");

    ASSERT_EQ (au.selectFactoryPreset (6), AudioUnitStandIn::noErr);
    EXPECT_EQ (processor.getCurrentProgram(), 6);
    EXPECT_EQ (au.currentPreset().name, "Bass");

    TarnixAudioProcessor reference;
    reference.setCurrentProgram (6);
    EXPECT_EQ (parametersOf (processor), parametersOf (reference));

    // a refused number leaves the program and its parameters as they were
    EXPECT_EQ (AudioUnitStandIn::invalidProperty, -10879);
    for (int number : { 7, 8, -1 })
    {
        EXPECT_EQ (au.selectFactoryPreset (number), AudioUnitStandIn::invalidProperty) << number;
        EXPECT_EQ (processor.getCurrentProgram(), 6) << number;
        EXPECT_EQ (parametersOf (processor), parametersOf (reference)) << number;
    }
}

TEST (StandInAudioUnit, AnUnnamedPresetShowsAsUntitled)
{
    AudioUnitStandIn au (std::make_unique<ProcessorWithUnnamedProgram>());
    const auto presets = au.factoryPresets();

    ASSERT_EQ (presets.size(), 7u);
    EXPECT_EQ (presets[3].name, "Untitled");
    EXPECT_EQ (presets[2].name, "De-Ess");
}

TEST (StandInAudioUnit, ParametersTailLatencyAndViews)
{
    AudioUnitStandIn au;
    const auto parameters = au.parameters();

    ASSERT_EQ (parameters.size(), static_cast<size_t> (ParameterTable::count));
    for (int i = 0; i < ParameterTable::count; ++i)
    {
        const auto& p = parameters[static_cast<size_t> (i)];
        EXPECT_EQ (p.name, ParameterTable::name (i));
        EXPECT_EQ (p.minValue, 0.0f);
        EXPECT_EQ (p.maxValue, 1.0f);
        EXPECT_EQ (p.defaultValue, ParameterTable::defaultValue (i)) << p.name;
        EXPECT_FALSE (p.hasValueStrings) << p.name;
    }

    ASSERT_EQ (au.initialise (2, 2, 44100.0, 512), AudioUnitStandIn::noErr);
    EXPECT_TRUE (AudioUnitStandIn::supportsTail());
    EXPECT_EQ (au.tailTimeSeconds(), 0.0);
    EXPECT_EQ (au.latencySeconds(), 0.0);

    const auto entry = AudioUnitStandIn::entryPoints();
    EXPECT_EQ (entry.effectEntry, "TARNIXAUEntry");
    EXPECT_EQ (entry.effectFactory, "TARNIXAUFactory");
    EXPECT_EQ (entry.carbonViewEntry, "TARNIXAUViewEntry");

    const auto carbon = AudioUnitStandIn::carbonViewDescription();
    EXPECT_EQ (carbon.type, fourCharCode ("auvw"));
    EXPECT_EQ (carbon.subType, tnx1);
    EXPECT_EQ (carbon.manufacturer, krvl);

    const auto cocoa = AudioUnitStandIn::cocoaViewFactory();
    const std::string prefix = "JUCE_AUCocoaViewClass_";
    EXPECT_EQ (cocoa.description, "TARNIX");
    ASSERT_GT (cocoa.className.size(), prefix.size());
    EXPECT_EQ (cocoa.className.compare (0, prefix.size(), prefix), 0);
    EXPECT_EQ (cocoa.className.find_first_not_of ("0123456789abcdef", prefix.size()), std::string::npos) << cocoa.className;
    EXPECT_EQ (AudioUnitStandIn::cocoaViewFactory().className, cocoa.className);
}

//==============================================================================
TEST (StandInRtas, ProcessTypesControlsAndNoPrograms)
{
    RtasStandIn rtas;
    const auto types = RtasStandIn::processTypes();

    struct Expected { StemFormat input, output; };
    const Expected expected[] { { StemFormat::stereo, StemFormat::stereo }, { StemFormat::mono, StemFormat::mono } };
    ASSERT_EQ (types.size(), std::size (expected));
    for (size_t i = 0; i < types.size(); ++i)
    {
        EXPECT_EQ (types[i].productCode, tnx1) << i;
        EXPECT_EQ (types[i].category, dynamicsCategory) << i;
        EXPECT_EQ (types[i].input, expected[i].input) << i;
        EXPECT_EQ (types[i].output, expected[i].output) << i;
    }

    const auto controls = rtas.controls();
    ASSERT_EQ (controls.size(), static_cast<size_t> (ParameterTable::count) + 1);
    EXPECT_EQ (controls[0], "Master Bypass\nMastrByp\nMByp\nByp");
    for (int i = 0; i < ParameterTable::count; ++i)
        EXPECT_EQ (controls[static_cast<size_t> (i) + 1], ParameterTable::name (i));

    EXPECT_TRUE (RtasStandIn::programs().empty());
}

//==============================================================================
TEST (StandInAax, ProcessingComponentsAndParameters)
{
    AaxStandIn aax;
    const auto components = aax.processingComponents();

    struct Expected { StemFormat input, output; };
    const Expected expected[] { { StemFormat::stereo, StemFormat::stereo }, { StemFormat::mono, StemFormat::mono } };
    ASSERT_EQ (components.size(), std::size (expected));

    EXPECT_TRUE (AaxStandIn::effect().audioSuiteOffered);
    std::vector<int32_t> ids;
    for (size_t i = 0; i < components.size(); ++i)
    {
        const auto& c = components[i];
        EXPECT_TRUE (c.canBypass) << i;
        EXPECT_TRUE (c.supportsMultiMono) << i;
        EXPECT_EQ (c.input, expected[i].input) << i;
        EXPECT_EQ (c.output, expected[i].output) << i;
        ids.push_back (c.nativePluginId);
        ids.push_back (c.audioSuitePluginId);
    }

    // a host tells the configurations and their AudioSuite forms apart by these IDs alone
    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_NE (ids[i], 0) << i;
        for (size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_NE (ids[i], ids[j]) << i << " " << j;
    }

    const auto parameters = aax.parameters();
    ASSERT_EQ (parameters.size(), static_cast<size_t> (ParameterTable::count) + 1);
    for (int i = 0; i < ParameterTable::count; ++i)
    {
        EXPECT_EQ (parameters[static_cast<size_t> (i)].name, ParameterTable::name (i));
        EXPECT_EQ (parameters[static_cast<size_t> (i)].defaultValue, ParameterTable::defaultValue (i)) << i;
    }
    EXPECT_EQ (parameters.back().name, "Master Bypass");
    EXPECT_EQ (parameters.back().defaultValue, 0.0f);

    EXPECT_TRUE (AaxStandIn::programs().empty());
}

//==============================================================================
namespace
{
// What one format's container did with a state: the block the processor saved,
// the block found in the container, and the parameters of the processor it
// was restored into, next to those of the processor it came from.
struct Transfer
{
    juce::MemoryBlock saved, stored;
    std::vector<float> source, restored, afterForeignContainer;
};

void edit (juce::AudioProcessor& processor)
{
    const float values[] { 0.3f, 0.8f, 1.0f, 0.0f, 1.0f, 0.34f, 0.6f, 0.75f, 0.4f, 0.2f, 0.0f, 0.9f };
    for (int i = 0; i < ParameterTable::count; ++i)
        processor.setParameter (i, values[i]);
}

Transfer viaAudioUnit()
{
    AudioUnitStandIn source, target;
    edit (source.getProcessor());

    const auto classInfo = source.saveState();
    const auto entry = classInfo.find (AudioUnitStandIn::stateKey);

    Transfer t;
    t.saved = stateOf (source.getProcessor());
    t.stored = entry != classInfo.end() ? entry->second : juce::MemoryBlock();
    t.source = parametersOf (source.getProcessor());

    // the block under some other key is not the plug-in's
    EXPECT_EQ (target.restoreState ({ { "otherKey", t.saved } }), AudioUnitStandIn::noErr);
    t.afterForeignContainer = parametersOf (target.getProcessor());

    EXPECT_EQ (target.restoreState (classInfo), AudioUnitStandIn::noErr);
    t.restored = parametersOf (target.getProcessor());
    return t;
}

template <typename StandIn>
Transfer viaChunk (const char* expectedName)
{
    StandIn source, target;
    edit (source.getProcessor());

    auto chunk = source.saveChunk();
    EXPECT_EQ (chunk.type, fourCharCode ("juce"));
    EXPECT_EQ (chunk.name, expectedName);

    Transfer t;
    t.saved = stateOf (source.getProcessor());
    t.stored = chunk.data;
    t.source = parametersOf (source.getProcessor());

    auto foreign = chunk;
    foreign.type = fourCharCode ("othr");
    EXPECT_FALSE (target.restoreChunk (foreign));
    t.afterForeignContainer = parametersOf (target.getProcessor());

    EXPECT_TRUE (target.restoreChunk (chunk));
    t.restored = parametersOf (target.getProcessor());
    return t;
}
} // namespace

TEST (StandInState, EachFormatStoresTheBlockUnchangedAndHandsItBack)
{
    TarnixAudioProcessor fresh;
    const auto freshParameters = parametersOf (fresh);

    struct Case { const char* format; std::function<Transfer()> transfer; };
    const Case cases[] {
        { "Audio Unit", viaAudioUnit },
        { "RTAS", [] { return viaChunk<RtasStandIn> ("Juce Audio Plugin Data"); } },
        { "AAX", [] { return viaChunk<AaxStandIn> (""); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.format);
        const auto t = c.transfer();

        ASSERT_GT (t.saved.getSize(), 0u);
        EXPECT_EQ (t.stored, t.saved);
        ASSERT_NE (t.source, freshParameters);
        EXPECT_EQ (t.restored, t.source);
        EXPECT_EQ (t.afterForeignContainer, freshParameters);
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
