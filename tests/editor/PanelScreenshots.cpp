// Screenshots of the whole editor, for a person to look at, in
// <build>/editor-screenshots/: the default, each factory program, Mode 3 with
// the lamp dark, a mono input, and the needle deflected by heavy compression.

#include "PanelTestSupport.h"

#include "FactoryPrograms.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>

// Renders the real editor in several states and writes each picture as a PNG, with a few checks
// that the intended state was reached. OpenEditor owns a processor and its editor; a test sets
// parameters, lets the message loop run so that the panel's timers bring the widgets up to date,
// and then calls shoot. Without that wait a picture would still show the previous state.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using namespace panel_test;

namespace
{
const juce::String folder (TARNIX_SCREENSHOT_DIR);

// Runs a loud sine through the processor, at a multiple of the base frequency in each further
// channel. The phase runs on across the blocks of one call and starts again at 0 with the next.
void playLoud (TarnixAudioProcessor& processor, int blocks)
{
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.9f * static_cast<float> (std::sin (0.03 * (block * 512 + i) * (1 + c))));
        processor.processBlock (buffer, midi);
    }
}

juce::Image shoot (TarnixAudioProcessorEditor& editor, const juce::String& name)
{
    const auto image = snapshot (editor);
    writePng (image, folder, name);
    return image;
}

// Closes as a host does: the processor hears of the editor's end before the delete, and outlives
// it because members go after the destructor's body. The processor is declared first since the
// editor is made from it.
struct OpenEditor
{
    explicit OpenEditor (int channels)
        : processor (makeProcessor (channels)),
          editor (dynamic_cast<TarnixAudioProcessorEditor*> (processor->createEditorIfNeeded())) {}
    ~OpenEditor()
    {
        processor->editorBeingDeleted (editor);
        delete editor;
    }

    std::unique_ptr<TarnixAudioProcessor> processor;
    TarnixAudioProcessorEditor* editor;
};
} // namespace

TEST (EditorScreenshots, DefaultAndEachProgram)
{
    OpenEditor open (2);
    runMessageLoop (200);
    EXPECT_EQ (shoot (*open.editor, "default").getBounds(), juce::Rectangle<int> (0, 0, 300, 525));

    for (int program = 0; program < FactoryPrograms::count; ++program)
    {
        open.processor->setCurrentProgram (program);
        // Longer than the 80 ms refresh interval, so the new program is on the widgets before the
        // picture is taken.
        runMessageLoop (120);
        shoot (*open.editor, "program-" + juce::String (program) + "-" + juce::String (FactoryPrograms::name (program)).replaceCharacter (' ', '-'));
    }
}

TEST (EditorScreenshots, ModeThreeMonoAndHeavyCompression)
{
    {
        OpenEditor open (2);
        open.processor->setParameter (ParameterTable::Mode, 1.0f);
        runMessageLoop (400);
        EXPECT_EQ (open.editor->panel->meterLampButton->getAlpha(), 0.0f);
        shoot (*open.editor, "mode-3-lamp-dark");
    }
    {
        OpenEditor open (1);
        runMessageLoop (200);
        EXPECT_FALSE (open.editor->panel->stereoPanel->isVisible());
        shoot (*open.editor, "mono-input");
    }
    {
        OpenEditor open (2);
        open.processor->setParameter (ParameterTable::In, 1.0f);
        open.processor->setParameter (ParameterTable::Mode, 0.34f);
        // Audio and message loop take turns, so the 40 ms meter timer can follow the reduction as
        // it builds up.
        for (int i = 0; i < 30; ++i)
        {
            playLoud (*open.processor, 4);
            runMessageLoop (40);
        }
        // The needle's target passes 0.5 at about 6 dB, since 0.95 - 0.9 * 0.5 is 0.5.
        EXPECT_GT (open.editor->panel->grMeter->needlePosition, 0.5f);
        shoot (*open.editor, "heavy-compression");
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
