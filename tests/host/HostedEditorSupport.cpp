#include "HostedEditorSupport.h"

#include <chrono>
#include <cmath>

namespace tarnix::host
{
AudioThread::AudioThread (juce::AudioPluginInstance& pluginToRun, const juce::AudioBuffer<float>& sourceToPlay,
                          double rate, int blockSize)
    : plugin (pluginToRun), source (sourceToPlay), sampleRate (rate), block (sourceToPlay.getNumChannels(), blockSize)
{
    midi.ensureSize (256);
    thread = std::thread ([this] { run(); });
}

AudioThread::~AudioThread()
{
    stop();
}

void AudioThread::stop()
{
    running = false;

    if (thread.joinable())
        thread.join();
}

void AudioThread::run()
{
    const int blockSize = block.getNumSamples();
    const auto blockDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
        std::chrono::duration<double> (blockSize / sampleRate));
    auto due = std::chrono::steady_clock::now();
    int position = 0;

    while (running)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            block.copyFrom (c, 0, source, c, position, blockSize);

        plugin.processBlock (block, midi);
        midi.clear();

        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (block.getSample (c, i)))
                    finite = false;

        ++blocks;
        position = (position + blockSize) % source.getNumSamples();
        due += blockDuration;
        std::this_thread::sleep_until (due);
    }
}

HostWindow::HostWindow (const juce::String& title, juce::Component& editor)
    : DocumentWindow (title, juce::Colours::darkgrey, 0, false)
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&editor, true);
    // fixed at the editor's size, so that the window never shrinks the editor
    // to its minimum when the window manager reports a size before it has
    // applied the one asked for
    setResizable (false, false);
    setResizeLimits (getWidth(), getHeight(), getWidth(), getHeight());
    setTopLeftPosition (100, 100);
    addToDesktop();
    setVisible (true);
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

int threadCount()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

int threadCountSettledAt (int expected)
{
    for (int i = 0; i < 50 && threadCount() > expected; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    return threadCount();
}
} // namespace tarnix::host
