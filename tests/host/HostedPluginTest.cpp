// The built VST3 bundle, loaded through JUCE's VST3 hosting as a DAW loads it:
// what a host sees of the plug-in, and what it does to audio across the
// plug-in boundary.

#include "KRVZelkTransfo.h"
#include "PluginHost.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr float modeFixedGain = 0.67f;
constexpr float modeBypass = 1.0f;
constexpr float analogOff = 0.0f;

class HostedPluginTest : public ::testing::Test
{
protected:
    static std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = tarnix::host::loadVst3 (TARNIX_VST3_BUNDLE, sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    static void set (juce::AudioPluginInstance& plugin, const char* name, float value)
    {
        ASSERT_TRUE (tarnix::host::setParameter (plugin, name, value)) << name;
    }

    static void prepare (juce::AudioPluginInstance& plugin, int numChannels)
    {
        ASSERT_TRUE (tarnix::host::prepare (plugin, numChannels, sampleRate, blockSize)) << numChannels;
    }

    /** Two partials per channel, different on each channel, so a swapped or
        shared channel state shows. */
    static juce::AudioBuffer<float> programme (int numChannels, int numSamples, float amplitude)
    {
        juce::AudioBuffer<float> audio (numChannels, numSamples);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
            {
                const double t = i / sampleRate;
                const double x = 0.8 * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 30.0 * c) * t)
                               + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * (2500.0 + 700.0 * c) * t);
                audio.setSample (c, i, amplitude * static_cast<float> (x));
            }

        return audio;
    }

    static double rmsDb (const juce::AudioBuffer<float>& audio, int channel, int start, int length)
    {
        return juce::Decibels::gainToDecibels (static_cast<double> (audio.getRMSLevel (channel, start, length)), -400.0);
    }

    static void expectIdentical (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
    {
        ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
        ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

        for (int c = 0; c < actual.getNumChannels(); ++c)
            for (int i = 0; i < actual.getNumSamples(); ++i)
                if (actual.getSample (c, i) != expected.getSample (c, i))
                    FAIL() << "channel " << c << " sample " << i << ": " << actual.getSample (c, i)
                           << " != " << expected.getSample (c, i);
    }
};

// The root unit's program list, read through the component's own IUnitInfo.
struct ProgramList
{
    juce::String unitName, listName;
    juce::StringArray names;
};

ProgramList programListOf (juce::AudioPluginInstance& plugin)
{
    struct Reader : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            Steinberg::Vst::IUnitInfo* units = nullptr;
            auto* component = client.getIComponentPtr();
            if (component == nullptr || component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)) != Steinberg::kResultOk)
                return;

            const auto text = [] (const Steinberg::Vst::String128& s) { return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (s))); };
            Steinberg::Vst::UnitInfo unit {};
            Steinberg::Vst::ProgramListInfo list {};
            if (units->getUnitCount() == 1 && units->getUnitInfo (0, unit) == Steinberg::kResultOk
                && units->getProgramListCount() == 1 && units->getProgramListInfo (0, list) == Steinberg::kResultOk
                && list.id == unit.programListId)
            {
                result.unitName = text (unit.name);
                result.listName = text (list.name);
                for (int p = 0; p < list.programCount; ++p)
                {
                    Steinberg::Vst::String128 name {};
                    if (units->getProgramName (list.id, p, name) == Steinberg::kResultOk)
                        result.names.add (text (name));
                }
            }
            units->release();
        }

        ProgramList result;
    } reader;

    plugin.getExtensions (reader);
    return reader.result;
}

TEST_F (HostedPluginTest, ShowsItsIdentityParametersAndPrograms)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "TARNIX");
    EXPECT_EQ (description.manufacturerName, "Korvalis");
    EXPECT_EQ (description.version, "1.1.5");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (plugin->getName(), "TARNIX");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());

    struct Expected { const char* name; float defaultValue; };
    const Expected parameters[] = {
        { "In", 0.1f },      { "Out", 0.7f },     { "Rel1", 0.0f },   { "Rel2", 0.0f },
        { "DS", 0.0f },      { "Mode", 0.0f },    { "Ceiling", 0.5f }, { "Attack", 0.2f },
        { "StereoLink", 0.0f }, { "Level", 0.5860558f }, { "Analog", 0.5f }, { "Mix", 1.0f },
    };

    // the twelve and nothing else: no bypass and no program-change parameter of the wrapper's
    const auto own = plugin->getParameters();
    ASSERT_EQ (own.size(), static_cast<int> (std::size (parameters)));
    EXPECT_EQ (plugin->getBypassParameter(), nullptr);

    for (int i = 0; i < own.size(); ++i)
    {
        const auto& expected = parameters[i];
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (own[i]->getName (128), expected.name);
        EXPECT_EQ (own[i]->getDefaultValue(), expected.defaultValue);
        // a fresh instance sits at its defaults
        EXPECT_EQ (own[i]->getValue(), expected.defaultValue);
        EXPECT_TRUE (own[i]->isAutomatable());
    }

    // The programs are a program list of the root unit; without a program-change
    // parameter the wrapper never selects one, so JUCE's hosting lists none.
    EXPECT_EQ (plugin->getNumPrograms(), 0);

    const char* programNames[] = { "Default", "Vocal", "De-Ess", "Drums fast", "Drums smooth", "Bus", "Bass" };
    const auto programs = programListOf (*plugin);
    EXPECT_EQ (programs.unitName, "Root Unit");
    EXPECT_EQ (programs.listName, "Factory Presets");
    ASSERT_EQ (programs.names.size(), static_cast<int> (std::size (programNames)));
    for (int p = 0; p < programs.names.size(); ++p)
        EXPECT_EQ (programs.names[p], programNames[p]) << p;

    EXPECT_EQ (plugin->getCurrentProgram(), 0);
}

TEST_F (HostedPluginTest, AcceptsStereoAndMonoOnly)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Audio Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Audio Output");

    struct Case { int inputs; int outputs; bool supported; };
    const Case cases[] = { { 2, 2, true }, { 1, 1, true }, { 1, 2, false }, { 2, 1, false } };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.outputs));
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.supported) << c.inputs << " in, " << c.outputs << " out";
    }
}

// Mode 3 is a pass-through of every bit, with the noise floor and hum on or off.
TEST_F (HostedPluginTest, BypassModePassesAudioBitForBit)
{
    const float analogSettings[] = { analogOff, 0.5f, 1.0f };

    for (const int numChannels : { 2, 1 })
        for (const float analog : analogSettings)
        {
            SCOPED_TRACE (juce::String (numChannels) + " channels, Analog " + juce::String (analog));
            auto plugin = load();
            ASSERT_NE (plugin, nullptr);
            set (*plugin, "Mode", modeBypass);
            set (*plugin, "Analog", analog);
            prepare (*plugin, numChannels);

            const auto input = programme (numChannels, 12000, 0.7f);
            auto output = input;
            tarnix::host::processInBlocks (*plugin, output, blockSize);
            expectIdentical (output, input);
        }
}

// Mode 2 is the fixed +1.2 dB gain and then the transformer stage, computed
// here with the engine's own transformer stage, prepared as the plug-in
// prepares its own.
TEST_F (HostedPluginTest, FixedGainModeIsTheGainThenTheTransformer)
{
    // a Level away from its default, so the plug-in holds exactly the value
    // its conversion gives (an untouched default keeps its unrounded value)
    const float levelSettings[] = { 0.24676199f, 0.9f };

    for (const int numChannels : { 2, 1 })
        for (const float levelSetting : levelSettings)
        {
            SCOPED_TRACE (juce::String (numChannels) + " channels, Level " + juce::String (levelSetting));
            auto plugin = load();
            ASSERT_NE (plugin, nullptr);
            set (*plugin, "Mode", modeFixedGain);
            set (*plugin, "Analog", analogOff);
            set (*plugin, "Level", levelSetting);
            prepare (*plugin, numChannels);

            const auto input = programme (numChannels, 24000, 0.5f);
            auto output = input;
            tarnix::host::processInBlocks (*plugin, output, blockSize);

            KRVZelkTransfo transfo;
            const double level = static_cast<double> (levelSetting * 15.0f + 5.0f);
            transfo.level = level;
            transfo.drive = level * KRVZelkTransfo::gainCoef;
            transfo.humFrequency = 0.0;
            transfo.prepareToPlay (sampleRate, numChannels);

            auto expected = input;
            auto** channels = const_cast<float**> (expected.getArrayOfWritePointers());
            for (int start = 0; start < expected.getNumSamples(); start += blockSize)
            {
                const int length = juce::jmin (blockSize, expected.getNumSamples() - start);
                for (int c = 0; c < numChannels; ++c)
                    juce::FloatVectorOperations::multiply (channels[c] + start, 1.1481537f, length);

                float* blockChannels[2] = { channels[0] + start, numChannels > 1 ? channels[1] + start : nullptr };
                transfo.processSamples (blockChannels, length);
            }

            expectIdentical (output, expected);
        }
}

// Modes 0 and 1 compress: a loud programme (-3 dBFS peaks) comes out with much
// less gain than a quiet one (-50 dBFS), and the 20:1 mode holds the loud one
// down harder than the 2:1 mode.
TEST_F (HostedPluginTest, CompressingModesReduceLoudAudio)
{
    constexpr int numSamples = 96000;
    constexpr int settled = 48000; // measure the second half, after the attack

    // gain through the plug-in in dB, per channel, for one mode and input amplitude
    const auto gainDb = [&] (float mode, float amplitude)
    {
        auto plugin = load();
        std::vector<double> gains;

        if (plugin == nullptr)
            return gains;

        set (*plugin, "Mode", mode);
        set (*plugin, "Analog", analogOff);
        prepare (*plugin, 2);

        const auto input = programme (2, numSamples, amplitude);
        auto output = input;
        tarnix::host::processInBlocks (*plugin, output, blockSize);

        for (int c = 0; c < 2; ++c)
            gains.push_back (rmsDb (output, c, settled, numSamples - settled) - rmsDb (input, c, settled, numSamples - settled));

        return gains;
    };

    const float quiet = 0.003f, loud = 0.7f;
    const auto ratio2Quiet = gainDb (0.0f, quiet), ratio2Loud = gainDb (0.0f, loud);
    const auto ratio20Quiet = gainDb (0.34f, quiet), ratio20Loud = gainDb (0.34f, loud);
    for (const auto* gains : { &ratio2Quiet, &ratio2Loud, &ratio20Quiet, &ratio20Loud })
        ASSERT_EQ (gains->size(), 2u);

    for (size_t c = 0; c < 2; ++c)
    {
        SCOPED_TRACE ("channel " + std::to_string (c));
        const double reduction2 = ratio2Quiet[c] - ratio2Loud[c];
        const double reduction20 = ratio20Quiet[c] - ratio20Loud[c];
        // measured: about 22 dB at 2:1 and 0.6 dB more at 20:1, whose knee
        // only steepens the side chain once it is driven hard
        EXPECT_GT (reduction2, 12.0);
        EXPECT_GT (reduction20, reduction2 + 0.25);
    }
}

// A state saved through the host brings a fresh instance to the same
// parameters, and the two then process audio identically.
TEST_F (HostedPluginTest, SavedStateRestoresIntoAFreshInstance)
{
    struct Setting { const char* name; float value; };
    const Setting settings[] = {
        { "In", 0.3f },     { "Out", 0.55f },     { "Rel1", 1.0f },       { "Rel2", 1.0f },
        { "DS", 1.0f },     { "Mode", 1.0f / 3.0f }, { "Ceiling", 0.6f }, { "Attack", 0.75f },
        { "StereoLink", 0.25f }, { "Level", 0.4f }, { "Analog", analogOff }, { "Mix", 0.8f },
    };

    auto original = load();
    auto restored = load();
    ASSERT_NE (original, nullptr);
    ASSERT_NE (restored, nullptr);

    for (const auto& s : settings)
        set (*original, s.name, s.value);

    juce::MemoryBlock state;
    original->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    for (const auto& s : settings)
    {
        SCOPED_TRACE (s.name);
        auto* saved = tarnix::host::findParameter (*original, s.name);
        auto* parameter = tarnix::host::findParameter (*restored, s.name);
        ASSERT_NE (parameter, nullptr);
        // every setting moves off its default, so a restore that did nothing shows
        EXPECT_NE (saved->getValue(), saved->getDefaultValue());
        EXPECT_EQ (parameter->getValue(), saved->getValue());
    }

    prepare (*original, 2);
    prepare (*restored, 2);

    auto fromOriginal = programme (2, 48000, 0.6f);
    auto fromRestored = fromOriginal;
    tarnix::host::processInBlocks (*original, fromOriginal, blockSize);
    tarnix::host::processInBlocks (*restored, fromRestored, blockSize);
    expectIdentical (fromRestored, fromOriginal);
}
} // namespace

int main (int argc, char** argv)
{
    // the hosted plug-in is created and driven on this, the message thread
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
