#pragma once

#include "ModuleZelkUI.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TarnixAudioProcessor;

/** The plug-in's editor window: a fixed frame holding the front panel, which
    does all the drawing, the control handling and the polling. */
class TarnixAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TarnixAudioProcessorEditor (TarnixAudioProcessor* processor);
    ~TarnixAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

    std::unique_ptr<ModuleZelkUI> panel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnixAudioProcessorEditor)
};
