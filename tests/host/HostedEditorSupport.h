#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

/** What a test host needs to show a hosted plug-in's editor while audio runs. */
namespace tarnix::host
{
/** Calls processBlock on a thread of its own, paced like an audio device,
    until stopped. Copies the source, looped, into a buffer made beforehand,
    so the loop allocates nothing itself. */
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& pluginToRun, const juce::AudioBuffer<float>& sourceToPlay,
                 double sampleRate, int blockSize);
    ~AudioThread();

    void stop();

    int blocksProcessed() const { return blocks.load(); }
    bool outputStayedFinite() const { return finite.load(); }

private:
    void run();

    juce::AudioPluginInstance& plugin;
    const juce::AudioBuffer<float>& source;
    const double sampleRate;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    std::atomic<bool> running { true }, finite { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

/** A host's plug-in window: the editor as its content, at the editor's own size,
    framed by the window manager. The test closes it itself. */
class HostWindow : public juce::DocumentWindow
{
public:
    HostWindow (const juce::String& title, juce::Component& editor);
};

void runMessageLoop (int milliseconds);

/** The threads of this process. */
int threadCount();

/** The process's thread count once it has come down to at most `expected`,
    or after a moment: a joined thread can stay listed briefly. */
int threadCountSettledAt (int expected);
} // namespace tarnix::host
