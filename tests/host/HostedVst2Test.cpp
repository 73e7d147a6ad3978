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
    EXPECT_EQ (tarnix::host::ownParameters (*plugin).size(), 12);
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
    ASSERT_NE (tarnix::host::ownParameterValues (*original), tarnix::host::ownParameterValues (*restored));

    juce::MemoryBlock chunk;
    original->getStateInformation (chunk);
    ASSERT_GT (chunk.getSize(), 0u);
    restored->setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    EXPECT_EQ (tarnix::host::ownParameterValues (*restored), tarnix::host::ownParameterValues (*original));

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
} // namespace
