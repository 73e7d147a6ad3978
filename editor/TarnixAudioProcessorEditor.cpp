#include "TarnixAudioProcessorEditor.h"

#include "TarnixAudioProcessor.h"

TarnixAudioProcessorEditor::TarnixAudioProcessorEditor (TarnixAudioProcessor* processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
{
    // the size is final before the panel exists; the panel sizes itself the same
    setSize (ModuleZelkUI::width, ModuleZelkUI::height);
    panel = std::make_unique<ModuleZelkUI> (processorToEdit);

    // showing the panel starts its refresh and needle timers
    addAndMakeVisible (panel.get(), 0);
}

TarnixAudioProcessorEditor::~TarnixAudioProcessorEditor()
{
    // the panel goes first, with its timers, while the base is still whole
    panel.reset();
}

void TarnixAudioProcessorEditor::paint (juce::Graphics&)
{
    // the panel paints every pixel
}
