// The message thread's CPU while an editor is open on the desktop, as a share
// of one core: idle, and with the needle kept moving by bursts of heavy
// compression. Needs an X display (tests/host/with-virtual-display.sh gives one).

#include "MessageLoop.h"
#include "TarnixAudioProcessor.h"
#include "TarnixAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int openSeconds = 10;

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1e-9;
}

// Plays in real time: silence, or loud half-second bursts that keep the needle swinging.
void play (TarnixAudioProcessor& processor, const std::atomic<bool>& stop, bool bursts)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto blockTime = std::chrono::microseconds (static_cast<int> (1e6 * blockSize / sampleRate));
    auto next = std::chrono::steady_clock::now();

    for (int64_t n = 0; !stop; n += blockSize)
    {
        const bool loud = bursts && (n / static_cast<int64_t> (sampleRate / 2)) % 2 == 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, (loud ? 0.9f : 0.0f) * static_cast<float> (std::sin (0.05 * static_cast<double> (n + i))));
        processor.processBlock (buffer, midi);
        next += blockTime;
        std::this_thread::sleep_until (next);
    }
}

enum class Window
{
    none,
    empty, // a plain JUCE window of the editor's size: what any window costs
    editor
};

void editorOpen (benchmark::State& state, bool heavyCompression, Window window = Window::editor)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TarnixAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    if (heavyCompression)
        processor.setParameter (0, 1.0f); // In fully up

    std::atomic<bool> stop{false};
    std::thread audio ([&]
                       { play (processor, stop, heavyCompression); });

    juce::Component empty;
    empty.setSize (300, 525);
    auto* editor = window == Window::editor ? processor.createEditorIfNeeded() : nullptr;
    if (auto* shown = editor != nullptr ? static_cast<juce::Component*> (editor) : window == Window::empty ? &empty : nullptr)
    {
        shown->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        shown->setVisible (true);
    }
    runMessageLoop (1500); // mapped, painted, the first refresh and the version tick behind it

    for (auto _ : state)
    {
        const double cpuBefore = threadCpuSeconds();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        runMessageLoop (openSeconds * 1000);
        const double cpu = threadCpuSeconds() - cpuBefore;
        const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
        state.SetIterationTime (wall);
        state.counters["message_thread_core_share_percent"] = 100.0 * cpu / wall;
    }

    stop = true;
    audio.join();
    if (editor != nullptr)
    {
        processor.editorBeingDeleted (editor);
        delete editor;
    }
}

void NoWindowForReference (benchmark::State& state)
{
    editorOpen (state, false, Window::none);
}

void EmptyWindowForReference (benchmark::State& state)
{
    editorOpen (state, false, Window::empty);
}

void EditorOpenIdle (benchmark::State& state)
{
    editorOpen (state, false);
}
void EditorOpenNeedleMoving (benchmark::State& state)
{
    editorOpen (state, true);
}
} // namespace

BENCHMARK (NoWindowForReference)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK (EmptyWindowForReference)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK (EditorOpenIdle)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK (EditorOpenNeedleMoving)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

BENCHMARK_MAIN();

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
