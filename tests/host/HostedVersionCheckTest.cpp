// The built plug-in's editor in a host window while audio plays, on a machine
// whose DNS resolver never answers (a resolver sandbox of this process's own,
// with a DNS server that drops every query). The version check may hold the
// host's message thread only for its bound; then the host closes the editor,
// deletes the plug-in and unloads its module, and nothing of the plug-in may
// run on or write anywhere in the time a system lookup would still take.
// Runs through with-virtual-display.sh.

#include "HostedEditorSupport.h"
#include "LocalDnsServer.h"
#include "PluginHost.h"
#include "ResolverSandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

using namespace tarnix::host;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

constexpr int checkStartsMs = 1000;      // the panel's version check, after it is built
constexpr double longestHoldMs = 3250.0; // the check's bound, with scheduling to spare
constexpr int lifeAfterUnloadMs = 25000; // beyond any system lookup's retries

/** Ticks on the message thread and keeps the longest pause between ticks. */
class MessageThreadHeartbeat : private juce::Timer
{
public:
    MessageThreadHeartbeat() { startTimer (10); }
    ~MessageThreadHeartbeat() override { stopTimer(); }

    double longestPauseMs() const { return longest; }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (last > 0.0)
            longest = std::max (longest, now - last);
        last = now;
    }

    double last = 0.0, longest = 0.0;
};

bool isMapped (const juce::String& path)
{
    return juce::File ("/proc/self/maps").loadFileAsString().contains (juce::File (path).getFullPathName());
}

juce::AudioBuffer<float> quietNoise()
{
    juce::AudioBuffer<float> audio (2, 32 * blockSize);
    juce::Random random (7);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (c, i, 0.1f * (2.0f * random.nextFloat() - 1.0f));
    return audio;
}
} // namespace

TEST (HostedVersionCheck, ASilentResolverHoldsTheHostOnlyForTheBoundAndNothingOutlivesTheModule)
{
    if (const auto& why = resolver_sandbox::whyNotEntered(); ! why.empty())
        GTEST_SKIP() << "no resolver sandbox: " << why;

    LocalDnsServer dns;
    if (! dns.isRunning())
        GTEST_SKIP() << dns.whyNotRunning();

    const juce::String pluginPath (TARNIX_SILENT_HOST_VST2_PLUGIN);
    const auto source = quietNoise();

    // the host's own timer thread, started before the count: it lives on, as in any host
    juce::Timer::callAfterDelay (1, [] {});
    runMessageLoop (50);
    const int threadsBefore = threadCount();
    double longestPauseMs = 0.0;

    {
        juce::String error;
        auto plugin = loadVst2 (pluginPath, sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        ASSERT_TRUE (prepare (*plugin, 2, sampleRate, blockSize));
        ASSERT_TRUE (isMapped (pluginPath));

        AudioThread audio (*plugin, source, sampleRate, blockSize);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto window = std::make_unique<HostWindow> ("version check", *editor);

        // the host closes the editor at its first chance once the check has begun: as soon as it returns
        {
            const MessageThreadHeartbeat heartbeat;
            for (int waited = 0; dns.queryCount() == 0 && waited < checkStartsMs + 10000; waited += 10)
                runMessageLoop (10);
            longestPauseMs = heartbeat.longestPauseMs();
        }

        window.reset();
        editor.reset();
        runMessageLoop (100); // the teardown's queued messages, before audio stops
        audio.stop();
        EXPECT_TRUE (audio.outputStayedFinite());
        plugin->releaseResources();
    }

    EXPECT_GE (dns.queryCount(), 1) << "the check never looked up the maker's host";
    EXPECT_GE (longestPauseMs, 0.8 * (3000.0 - 100.0)) << "the check did not wait on the silent resolver";
    EXPECT_LE (longestPauseMs, longestHoldMs) << "the message thread was held longer than the check's bound";
    EXPECT_FALSE (isMapped (pluginPath)) << "the host did not unload the plug-in's module";

    // a lookup left running would end in this time and write into what was freed or unmapped
    runMessageLoop (lifeAfterUnloadMs);
    EXPECT_LE (threadCountSettledAt (threadsBefore), threadsBefore) << "threads left running after the module was unloaded";
}

int main (int argc, char** argv)
{
    // the sandbox first, while this is the only thread
    if (const auto why = resolver_sandbox::enter(); ! why.empty())
        std::cerr << "Resolver sandbox not entered (" << why << "): its tests are skipped\n";

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
