#include "ProcessorFixture.h"

#include "AllocationCounter.h"
#include "MessageLoop.h"
#include "ParameterTable.h"
#include "TarnixAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

TEST (RealTime, ProcessBlockAllocatesNothingInAnyMode)
{
    PreparedProcessor p (2, 2);
    auto buffer = makeSineBuffer (2, 512, 0.8f);
    juce::MidiBuffer midi;

    // every mode, with settings pending so that the block also pushes them
    const float modes[] { 0.0f, 0.34f, 0.67f, 1.0f };
    AllocationCounter allocations;
    for (int round = 0; round < 20; ++round)
    {
        p.processor->setParameter (ParameterTable::Mode, modes[round % 4]);
        p.processor->setParameter (ParameterTable::Attack, static_cast<float> (round) / 20.0f);
        p.processor->setParameter (ParameterTable::Analog, static_cast<float> (round % 3) * 0.5f);
        p.processor->processBlock (buffer, midi);
    }
    p.processor->setCurrentProgram (4);
    p.processor->processBlock (buffer, midi);
    EXPECT_EQ (allocations.count(), 0);
}

// One thread plays blocks while others change parameters, programs and state,
// and re-prepare between blocks as hosts do; meanwhile the message thread keeps
// an editor open, its timers refreshing the panel and moving the needle, turns
// its knobs and presses its buttons, and closes and reopens it. Run under
// ThreadSanitizer in CI: any unsynchronised access shows there.
TEST (RealTime, ConcurrentHostAndEditorCallsAreSafe)
{
    auto processor = std::make_unique<TarnixAudioProcessor>();
    processor->setPlayConfigDetails (2, 2, 44100.0, 256);
    processor->prepareToPlay (44100.0, 256);

    std::mutex hostCallbackOrder; // the host's own: it never prepares during a block
    std::atomic<bool> stop { false };
    std::atomic<int> blocksPlayed { 0 };
    std::atomic<bool> allFinite { true };

    std::thread audio ([&]
    {
        auto buffer = makeSineBuffer (2, 256, 0.9f);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            {
                const std::lock_guard<std::mutex> block (hostCallbackOrder);
                processor->processBlock (buffer, midi);
            }
            for (int c = 0; c < 2; ++c)
                if (! std::isfinite (buffer.getMagnitude (c, 0, 256)))
                    allFinite = false;
            buffer = makeSineBuffer (2, 256, 0.9f, blocksPlayed.fetch_add (1) * 256);
        }
    });

    auto worker = [&] (unsigned seed, auto&& action)
    {
        return std::thread ([&, seed, action]
        {
            std::mt19937 random (seed);
            while (! stop.load())
            {
                action (random);
                std::this_thread::yield();
            }
        });
    };

    std::vector<std::thread> others;
    others.push_back (worker (1, [&] (std::mt19937& r)
    {
        processor->setParameter (static_cast<int> (r() % 13), static_cast<float> (r() % 1001) / 1000.0f);
    }));
    others.push_back (worker (2, [&] (std::mt19937& r)
    {
        processor->setParameterNotifyingHost (static_cast<int> (r() % 12), static_cast<float> (r() % 101) / 100.0f);
    }));
    others.push_back (worker (3, [&] (std::mt19937& r)
    {
        processor->setCurrentProgram (static_cast<int> (r() % 9) - 1);
    }));
    others.push_back (worker (4, [&] (std::mt19937&)
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }));
    others.push_back (worker (5, [&] (std::mt19937& r)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        const std::lock_guard<std::mutex> betweenBlocks (hostCallbackOrder);
        processor->prepareToPlay (r() % 2 == 0 ? 44100.0 : 48000.0, 256);
    }));
    others.push_back (worker (6, [&] (std::mt19937&)
    {
        // what the editor's timers read
        const ParameterRecord& p = processor->currentParameters;
        volatile double sink = p.In + p.Out + p.Attack + p.StereoLink + p.Level + p.Mix + p.Mode + p.Ceiling + p.Analog + p.Rel1 + p.DS + p.mono;
        for (int c = 0; c < processor->getNumMeterChannels(); ++c)
            sink = sink + processor->getGainReductionDb (c);
        sink = sink + processor->getParameter (5);
        (void) sink;
    }));

    // this thread is the message thread: the editor lives and ticks here
    std::mt19937 random (7);
    for (int opening = 0; blocksPlayed.load() < 1500 || opening < 3; ++opening)
    {
        auto* editor = dynamic_cast<TarnixAudioProcessorEditor*> (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto& panel = *editor->panel;

        for (int round = 0; round < 10; ++round)
        {
            runMessageLoop (25);
            panel.mixKnob->setValue (static_cast<double> (random() % 101) / 100.0, juce::sendNotificationSync);
            panel.inKnob->setValue (static_cast<double> (random() % 101) / 100.0, juce::sendNotificationSync);
            panel.rel1Button->triggerClick();
            panel.modeButton1->triggerClick();
        }

        processor->editorBeingDeleted (editor);
        delete editor;
    }

    stop = true;
    audio.join();
    for (auto& t : others)
        t.join();

    EXPECT_TRUE (allFinite.load());
}

// Two threads set Analog at once, as VST3 automation on the audio thread beside
// an edit on the panel does: whichever value lands last, the engine hums what
// that value gives, in every round.
TEST (RealTime, AnalogSetFromTwoThreadsAtOnceHumsTheValueThatLandsLast)
{
    PreparedProcessor p (2, 2, 44100.0, 64);
    constexpr int rounds = 10000;
    std::atomic<int> round { 0 }, landed { 0 };

    const auto setter = [&] (float analog)
    {
        return std::thread ([&, analog]
        {
            for (int r = 1; r <= rounds; ++r)
            {
                while (round.load (std::memory_order_acquire) < r)
                {
                    // spin: both threads leave together
                }
                p.processor->setParameter (ParameterTable::Analog, analog);
                landed.fetch_add (1, std::memory_order_release);
            }
        });
    };
    std::thread at50 = setter (0.5f), at60 = setter (1.0f);

    auto buffer = makeSineBuffer (2, 64, 0.1f);
    int disagreements = 0;
    for (int r = 1; r <= rounds; ++r)
    {
        round.store (r, std::memory_order_release);
        while (landed.load (std::memory_order_acquire) < 2 * r)
            std::this_thread::yield();

        p.process (buffer);
        const double hum = p.processor->currentParameters.Analog == 1 ? 50.0 : 60.0;
        disagreements += p.processor->transfo.humFrequency != hum ? 1 : 0;
    }
    at50.join();
    at60.join();

    EXPECT_EQ (disagreements, 0) << "of " << rounds << " rounds";
}

TEST (RealTime, MetersArePublishedAndResetByPreparation)
{
    PreparedProcessor p (2, 2);
    p.processor->setParameter (ParameterTable::In, 1.0f);
    EXPECT_EQ (p.processor->getNumMeterChannels(), 2);

    for (int block = 0; block < 20; ++block)
    {
        auto buffer = makeSineBuffer (2, 512, 0.9f, block * 512);
        p.process (buffer);
    }

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (p.processor->getGainReductionDb (c), p.processor->compression.channelStates[c]->gainReductionDb);
    EXPECT_GT (p.processor->getGainReductionDb (0), 0.0);
    EXPECT_EQ (p.processor->getGainReductionDb (2), 0.0);
    EXPECT_EQ (p.processor->getGainReductionDb (-1), 0.0);

    p.processor->setPlayConfigDetails (1, 1, 44100.0, 512);
    p.processor->prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.processor->getNumMeterChannels(), 1);
    EXPECT_EQ (p.processor->getGainReductionDb (0), 0.0);
    EXPECT_EQ (p.processor->getGainReductionDb (1), 0.0);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
