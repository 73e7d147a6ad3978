// The built VST 2.4 plug-in, loaded through JUCE's VST hosting as a Linux
// host loads it: it processes audio, and a chunk saved by one instance brings
// a fresh one to the same settings and the same sound.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

std::unique_ptr<juce::AudioPluginInstance> loadVst2()
{
    juce::String error;
    auto plugin = tarnix::host::loadVst2 (TARNIX_VST2_PLUGIN, sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

juce::AudioBuffer<float> loudSines (int numSamples)
{
    juce::AudioBuffer<float> audio (2, numSamples);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (c, i, 0.7f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi
                                                                           * (150.0 + 40.0 * c) * i / sampleRate)));

    return audio;
}

TEST (HostedVst2, ShowsItselfAndCompresses)
{
    auto plugin = loadVst2();
    ASSERT_NE (plugin, nullptr);

    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "TARNIX");
    EXPECT_EQ (description.manufacturerName, "Korvalis");
    EXPECT_EQ (description.pluginFormatName, "VST");
    EXPECT_EQ (plugin->getParameters().size(), 12);
    EXPECT_EQ (plugin->getNumPrograms(), 7);

    // the default program compresses; loud sines come out quieter than they went in
    ASSERT_TRUE (tarnix::host::prepare (*plugin, 2, sampleRate, blockSize));
    auto audio = loudSines (static_cast<int> (sampleRate));
    const auto input = audio;
    tarnix::host::processInBlocks (*plugin, audio, blockSize);

    const int tail = audio.getNumSamples() / 2;
    for (int c = 0; c < 2; ++c)
    {
        const auto in = input.getRMSLevel (c, tail, tail);
        const auto out = audio.getRMSLevel (c, tail, tail);
        EXPECT_TRUE (std::isfinite (out));
        EXPECT_GT (out, 0.0f);
        EXPECT_LT (out, in) << "channel " << c;
    }
}

TEST (HostedVst2, SavedChunkRestoresIntoAFreshInstance)
{
    auto original = loadVst2();
    auto restored = loadVst2();
    ASSERT_NE (original, nullptr);
    ASSERT_NE (restored, nullptr);

    // set through the host, so that every value is one the chunk's normalised floats hold exactly
    struct Setting { const char* name; float value; };
    const Setting settings[] = {
        { "In", 0.12f }, { "Out", 0.6f }, { "Rel1", 1.0f }, { "Mode", 1.0f / 3.0f }, { "Ceiling", 0.7f },
        { "Attack", 0.4f }, { "StereoLink", 0.3f }, { "Level", 0.25f }, { "Analog", 0.0f }, { "Mix", 0.8f },
    };
    for (const auto& s : settings)
        ASSERT_TRUE (tarnix::host::setParameter (*original, s.name, s.value)) << s.name;
    ASSERT_NE (tarnix::host::parameterValues (*original), tarnix::host::parameterValues (*restored));

    juce::MemoryBlock chunk;
    original->getStateInformation (chunk);
    ASSERT_GT (chunk.getSize(), 0u);
    restored->setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    EXPECT_EQ (tarnix::host::parameterValues (*restored), tarnix::host::parameterValues (*original));

    ASSERT_TRUE (tarnix::host::prepare (*original, 2, sampleRate, blockSize));
    ASSERT_TRUE (tarnix::host::prepare (*restored, 2, sampleRate, blockSize));
    auto fromOriginal = loudSines (20000);
    auto fromRestored = fromOriginal;
    tarnix::host::processInBlocks (*original, fromOriginal, blockSize);
    tarnix::host::processInBlocks (*restored, fromRestored, blockSize);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < fromOriginal.getNumSamples(); ++i)
            ASSERT_EQ (fromRestored.getSample (c, i), fromOriginal.getSample (c, i)) << c << ", " << i;
}
// A session moves between the two formats: the VST 2.4 bank (what JUCE's VST
// hosting saves, "CcnK"/"FBCh" around the chunk) is the VST3 component state
// after its "VstW" header, so each format restores the other's state.
TEST (HostedVst2, StateMovesToTheVst3PluginAndBack)
{
    juce::String error;
    auto vst2 = loadVst2();
    auto vst3 = tarnix::host::loadVst3 (TARNIX_VST3_BUNDLE, sampleRate, blockSize, error);
    ASSERT_NE (vst2, nullptr);
    ASSERT_NE (vst3, nullptr) << error;

    const std::pair<const char*, float> settings[] = { { "In", 0.3f }, { "Rel2", 1.0f }, { "Ceiling", 0.8f }, { "Mix", 0.45f }, { "Analog", 1.0f } };
    for (const auto& [name, value] : settings)
        ASSERT_TRUE (tarnix::host::setParameter (*vst2, name, value)) << name;

    juce::MemoryBlock bank;
    vst2->getStateInformation (bank);
    juce::MemoryBlock vst3State;
    vst3->getStateInformation (vst3State);
    vst3->setStateInformation (nullptr, 0);
    const auto asComponent = tarnix::host::withComponentState (vst3State, bank);
    vst3->setStateInformation (asComponent.getData(), static_cast<int> (asComponent.getSize()));
    EXPECT_EQ (tarnix::host::parameterValues (*vst3), tarnix::host::parameterValues (*vst2));

    // and back: the VST3 component state's chunk, in the bank JUCE's VST hosting writes
    // (its bank version 1; the VST3 wrapper's bank says 2, which this host refuses)
    auto back = loadVst2();
    ASSERT_NE (back, nullptr);
    for (const auto& [name, value] : settings)
        ASSERT_TRUE (tarnix::host::setParameter (*vst3, name, 1.0f - value)) << name;
    juce::MemoryBlock saved;
    vst3->getStateInformation (saved);
    const auto component = tarnix::host::componentState (saved);
    constexpr size_t chunkStart = 16 + 160; // after the "VstW" header and the bank header
    ASSERT_GT (component.getSize(), chunkStart);

    juce::MemoryBlock hostBank;
    back->getStateInformation (hostBank);
    ASSERT_GT (hostBank.getSize(), 160u);
    juce::MemoryBlock moved (hostBank.getData(), 160);
    moved.append (static_cast<const char*> (component.getData()) + chunkStart, component.getSize() - chunkStart);
    const auto chunkSize = static_cast<juce::uint32> (component.getSize() - chunkStart);
    const auto putBigEndian = [&moved] (size_t offset, juce::uint32 value)
    {
        for (size_t i = 0; i < 4; ++i)
            moved[offset + i] = static_cast<char> (value >> (24 - 8 * i));
    };
    putBigEndian (4, 160 - 8 + chunkSize); // the bank's byte size after itself
    putBigEndian (156, chunkSize);
    back->setStateInformation (moved.getData(), static_cast<int> (moved.getSize()));
    // each host reads its values back through its own float conversions: equal to float precision
    const auto backValues = tarnix::host::parameterValues (*back), vst3Values = tarnix::host::parameterValues (*vst3);
    ASSERT_EQ (backValues.size(), vst3Values.size());
    for (size_t i = 0; i < backValues.size(); ++i)
        EXPECT_NEAR (backValues[i], vst3Values[i], 1e-6f) << i;
    EXPECT_NE (backValues, tarnix::host::parameterValues (*vst2));
}
} // namespace
