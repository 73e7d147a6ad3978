// The editor in a window on a real X display (run through
// tests/host/with-virtual-display.sh): what it costs to keep open. A panel
// whose settings do not change and whose needle rests paints nothing; a
// moving needle repaints the meter and nothing else.

#include "PanelTestSupport.h"

#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using namespace panel_test;

namespace
{
/** The host's window: the editor inside it, and a note of every area painted. */
struct CountingWindow : juce::Component
{
    explicit CountingWindow (juce::Component& editor)
    {
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    ~CountingWindow() override { removeFromDesktop(); }

    // called after the children of every painted area, opaque or not
    void paintOverChildren (juce::Graphics& g) override
    {
        ++paints;
        painted = painted.getUnion (g.getClipBounds());
    }

    int paints = 0;
    juce::Rectangle<int> painted;
};

// Plays silence, or loud bursts that keep the needle swinging, at the audio thread's pace.
struct Player
{
    Player (TarnixAudioProcessor& p, bool loud) : processor (p), bursts (loud), thread ([this] { run(); }) {}
    ~Player()
    {
        stop = true;
        thread.join();
    }

    void run()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int64_t n = 0; ! stop; n += 512)
        {
            const bool on = bursts && (n / 22050) % 2 == 0;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, on ? 0.9f * static_cast<float> (std::sin (0.05 * static_cast<double> (n + i))) : 0.0f);
            processor.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (11610));
        }
    }

    TarnixAudioProcessor& processor;
    const bool bursts;
    std::atomic<bool> stop { false };
    std::thread thread;
};
} // namespace

TEST (EditorOnDisplay, ARestingPanelPaintsNothingAndAMovingNeedleOnlyTheMeter)
{
    auto processor = makeProcessor (2); // the default program: analog noise on
    auto* editor = processor->createEditorIfNeeded();
    ASSERT_NE (editor, nullptr);

    {
        CountingWindow window (*editor);
        ASSERT_NE (window.getPeer(), nullptr) << "no X display: run through with-virtual-display.sh";

        {
            Player silence (*processor, false);
            runMessageLoop (2500); // mapped, painted, refreshed; the needle comes to rest
            ASSERT_GT (window.paints, 0);

            window.paints = 0;
            runMessageLoop (2000);
            EXPECT_EQ (window.paints, 0) << window.painted.toString();
        }

        {
            processor->setParameter (ParameterTable::In, 1.0f);
            runMessageLoop (300); // the knob's new position paints once
            Player bursts (*processor, true);
            window.paints = 0;
            window.painted = {};
            runMessageLoop (2000);
            EXPECT_GT (window.paints, 20);
            EXPECT_TRUE (editor->getLocalArea (editor->getChildComponent (0), juce::Rectangle<int> (46, 135, 52, 24)).contains (window.painted))
                << window.painted.toString();
        }
    }

    processor->editorBeingDeleted (editor);
    delete editor;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
