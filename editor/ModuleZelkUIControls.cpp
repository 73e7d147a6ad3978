#include "ModuleZelkUI.h"

#include "KnobTaper.h"
#include "ParameterTable.h"
#include "TarnixAudioProcessor.h"

// the processor's parameters are JUCE's index-based ones
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Mode's law floors three times the value: these land on 1 and 2 with room to spare
constexpr float modeValue0 = 0.0f;
constexpr float modeValue1 = 0.34f;
constexpr float modeValue2 = 0.67f;
} // namespace

void ModuleZelkUI::buttonClicked (juce::Button* button)
{
    // a lit mode button is the mode already running: it sends nothing
    if (button == modeButton0.get() && !modeButton0->getToggleState())
        processor->setParameterNotifyingHost (ParameterTable::Mode, modeValue0);
    else if (button == modeButton1.get() && !modeButton1->getToggleState())
        processor->setParameterNotifyingHost (ParameterTable::Mode, modeValue1);
    else if (button == modeButton2.get() && !modeButton2->getToggleState())
        processor->setParameterNotifyingHost (ParameterTable::Mode, modeValue2);
    // the switches invert the processor's value, not the button's lit state
    else if (button == rel1Button.get())
        processor->setParameterNotifyingHost (ParameterTable::Rel1, 1.0f - processor->getParameter (ParameterTable::Rel1));
    else if (button == rel2Button.get())
        processor->setParameterNotifyingHost (ParameterTable::Rel2, 1.0f - processor->getParameter (ParameterTable::Rel2));
    else if (button == dsButton.get())
        processor->setParameterNotifyingHost (ParameterTable::DS, 1.0f - processor->getParameter (ParameterTable::DS));
}

void ModuleZelkUI::sliderValueChanged (juce::Slider* slider)
{
    const auto send = [this, slider] (int index, bool tapered)
    {
        const double v = slider->getValue();
        processor->setParameterNotifyingHost (index, static_cast<float> (tapered ? knobTaper (v) : v));
    };

    if (slider == inKnob.get())
        send (ParameterTable::In, true);
    else if (slider == outKnob.get())
        send (ParameterTable::Out, true);
    else if (slider == ceilingKnob.get())
        send (ParameterTable::Ceiling, false);
    else if (slider == attackKnob.get())
        send (ParameterTable::Attack, false);
    else if (slider == stereoLinkKnob.get())
        send (ParameterTable::StereoLink, false);
    else if (slider == levelTrim.get())
        send (ParameterTable::Level, false);
    else if (slider == analogTrim.get())
        send (ParameterTable::Analog, false);
    else if (slider == mixKnob.get())
        send (ParameterTable::Mix, false);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
