// The editor window as hosts open and close it: through the processor's
// createEditorIfNeeded, one at a time, with the panel's timers running.

#include "PanelTestSupport.h"

#include "ParameterTable.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using namespace panel_test;

namespace
{
// What a wrapper does when the view closes.
void closeView (juce::AudioProcessor& processor, juce::AudioProcessorEditor* editor)
{
    processor.editorBeingDeleted (editor);
    delete editor;
}
} // namespace

TEST (EditorWindow, HoldsOnePanelCoveringItWithItsTimersRunning)
{
    auto processor = makeProcessor (2);
    ASSERT_TRUE (processor->hasEditor());
    auto* editor = dynamic_cast<TarnixAudioProcessorEditor*> (processor->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 300, 525));
    ASSERT_EQ (editor->getNumChildComponents(), 1);
    auto* panel = editor->panel.get();
    EXPECT_EQ (editor->getChildComponent (0), panel);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 300, 525));
    EXPECT_EQ (panel->processor, processor.get());

    for (const auto& [id, interval] : {std::pair{ModuleZelkUI::refreshTimerId, 80}, std::pair{ModuleZelkUI::meterTimerId, 40},
                                       std::pair{ModuleZelkUI::versionCheckTimerId, 1000}})
    {
        EXPECT_TRUE (panel->isTimerRunning (id)) << id;
        EXPECT_EQ (panel->getTimerInterval (id), interval) << id;
    }

    // other bounds from a wrapper move nothing inside
    editor->setBounds (10, 20, 640, 480);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 300, 525));

    // opening the view again yields the same editor
    EXPECT_EQ (processor->createEditorIfNeeded(), editor);
    EXPECT_EQ (processor->getActiveEditor(), editor);

    // the first refresh lights the default mode; the version check stops after its one tick
    runMessageLoop (1200);
    EXPECT_TRUE (panel->modeButton0->getToggleState());
    EXPECT_FALSE (panel->isTimerRunning (ModuleZelkUI::versionCheckTimerId));
    EXPECT_FALSE (panel->newVersionLink->isVisible());

    // the editor draws nothing of its own
    juce::Image own (juce::Image::ARGB, 300, 525, true);
    juce::Graphics g (own);
    editor->paint (g);
    EXPECT_EQ (own.getPixelAt (150, 260).getAlpha(), 0);

    closeView (*processor, editor);
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
}

// Opened and closed again and again while audio plays, some before their first
// tick, some after: a timer of a deleted panel would fire on freed memory
// (AddressSanitizer in CI), and a deleted panel sends nothing to the host.
TEST (EditorWindow, OpensAndClosesRepeatedlyWhileAudioPlays)
{
    auto processor = makeProcessor (2);
    HostObserver host (*processor);

    std::atomic<bool> stop{false};
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        int n = 0;
        while (! stop)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, 0.8f * std::sin (0.05f * static_cast<float> (n + i)));
            n += 256;
            processor->processBlock (buffer, midi);
        }
    });

    juce::AudioProcessorEditor* previous = nullptr;
    for (int opening = 0; opening < 12; ++opening)
    {
        auto* editor = processor->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor->createEditorIfNeeded(), editor);
        previous = editor;

        processor->setParameter (ParameterTable::Mode, opening % 3 == 0 ? 1.0f : 0.0f);
        runMessageLoop (opening % 2 == 0 ? 5 : 150);
        closeView (*processor, editor);
        runMessageLoop (120);
    }
    (void)previous;

    stop = true;
    audio.join();

    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
}

// Teardown is the same through any of the panel's bases.
TEST (EditorWindow, PanelDeletesThroughAnyOfItsBases)
{
    auto processor = makeProcessor (2);
    {
        std::unique_ptr<juce::MultiTimer> asTimer (new ModuleZelkUI (processor.get()));
    }
    {
        std::unique_ptr<juce::Button::Listener> asListener (new ModuleZelkUI (processor.get()));
    }
    {
        std::unique_ptr<juce::Slider::Listener> asListener (new ModuleZelkUI (processor.get()));
    }
    {
        std::unique_ptr<juce::Component> asComponent (new ModuleZelkUI (processor.get()));
    }
    runMessageLoop (1100); // their version-check timers would have fired by now
    SUCCEED();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
