#include "ModuleZelkUI.h"

#include "MakerWebSite.h"
#include "VersionCheck.h"

namespace
{
const juce::Colour grey (0xff636363);
constexpr float labelFontHeight = 10.1f;
constexpr double levelDefaultPosition = 0.5860558152198792; // Level's normalised default, as a float held in a double

void styleLabel (juce::Label& label, const char* text, juce::Justification justification, juce::Colour colour, bool withTooltip)
{
    if (text != nullptr)
        label.setText (juce::translate (text), juce::dontSendNotification);

    if (withTooltip)
        label.setTooltip (juce::translate ("internal level scale"));

    label.setFont (juce::Font (labelFontHeight, juce::Font::plain));
    label.setJustificationType (justification);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, colour);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}

void styleKnob (juce::Slider& knob, double interval, juce::Slider::Listener* listener)
{
    knob.setRange (0.0, 1.0, interval);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    knob.addListener (listener);
}

// the image fills the button's bounds, proportions kept, the same in every state
void setImage (juce::ImageButton& button, const juce::Image& normal)
{
    const juce::Colour none (0x00000000);
    button.setImages (false, true, true,
                      normal, 1.0f, none,
                      juce::Image(), 1.0f, none,
                      juce::Image(), 1.0f, none,
                      0.0f);
}

juce::Image decode (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

template <typename Child, typename... Args>
Child& addChild (juce::Component& parent, std::unique_ptr<Child>& member, Args&&... args)
{
    member = std::make_unique<Child> (std::forward<Args> (args)...);
    parent.addAndMakeVisible (member.get());
    return *member;
}

template <typename Child>
void deleteChild (std::unique_ptr<Child>& member)
{
    // the member is empty before the child's destruction begins
    delete member.release();
}
} // namespace

ModuleZelkUI::ModuleZelkUI (TarnixAudioProcessor* processorToEdit)
{
    const auto centred = juce::Justification::centred;

    styleLabel (addChild (*this, releaseLabel), "0.1 sec", centred, grey, true);
    styleLabel (addChild (*this, versionLabel), nullptr, juce::Justification::centredLeft, grey, false); // its text comes later, as it stands

    {
        const auto downloads = MakerWebSite::downloadPageAddress();
        auto& link = addChild (*this, newVersionLink, juce::translate ("New version available"), juce::URL (downloads));
        link.setTooltip (juce::translate (downloads));
        link.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xccffffff));
    }

    setImage (addChild (*this, meterLampButton), decode (on_png, on_pngSize));

    {
        auto& hotspot = addChild (*this, topHotspot);
        hotspot.addListener (this);
        setImage (hotspot, juce::Image());
    }

    styleKnob (addChild (*this, inKnob, juce::String()), 0.0, this);
    styleKnob (addChild (*this, outKnob, juce::String()), 0.0, this);
    styleKnob (addChild (*this, ceilingKnob, juce::String()), 0.1, this);
    addChild (*this, modeButton0);
    addChild (*this, rel1Button);
    addChild (*this, modeButton1);
    addChild (*this, modeButton2);
    addChild (*this, rel2Button);
    addChild (*this, dsButton);
    addChild (*this, grMeter);
    styleKnob (addChild (*this, attackKnob, juce::String()), 0.0, this);
    setImage (addChild (*this, stereoPanel), decode (modulezelk_stereo_png, modulezelk_stereo_pngSize));
    styleKnob (addChild (*this, stereoLinkKnob, juce::String()), 0.0, this);
    styleKnob (addChild (*this, levelTrim, juce::String()), 0.0, this);
    styleLabel (addChild (*this, levelLabel), "xx dBu", centred, grey, true);
    styleKnob (addChild (*this, analogTrim, juce::String()), 0.5, this);
    styleLabel (addChild (*this, analogLabel), "off", centred, grey, true);
    styleLabel (addChild (*this, calibrationCaption), "Calibration", centred, juce::Colours::white, true);
    styleLabel (addChild (*this, analogCaption), "Analog", centred, juce::Colours::white, true);
    styleLabel (addChild (*this, ratioLabel), "2:1", centred, grey, true);
    styleKnob (addChild (*this, mixKnob, juce::String()), 0.0, this);

    leftPanelImage = decode (modulezelk_png, modulezelk_pngSize);
    rightPanelImage = decode (modulezelk_plus_png, modulezelk_plus_pngSize);

    processor = processorToEdit;
    versionDocumentAddress = MakerWebSite::versionDocumentAddress();

    // each sends its parameter's default
    inKnob->setDoubleClickReturnValue (true, 0.5);
    outKnob->setDoubleClickReturnValue (true, 0.8);
    ceilingKnob->setDoubleClickReturnValue (true, 0.5);
    attackKnob->setDoubleClickReturnValue (true, 0.2);
    stereoLinkKnob->setDoubleClickReturnValue (true, 0.0);
    levelTrim->setDoubleClickReturnValue (true, levelDefaultPosition);

    versionLabel->setText (VersionCheck::runningVersion, juce::dontSendNotification);

    // its bitmap has no transparent pixel, so nothing beneath needs painting while it is lit
    meterLampButton->setOpaque (true);

    newVersionLink->setVisible (false);

    startTimer (versionCheckTimerId, 1000);

    setSize (width, height);

    for (juce::Button* button : {static_cast<juce::Button*> (modeButton0.get()),
                                 static_cast<juce::Button*> (modeButton1.get()),
                                 static_cast<juce::Button*> (modeButton2.get()),
                                 static_cast<juce::Button*> (rel1Button.get()),
                                 static_cast<juce::Button*> (rel2Button.get()),
                                 static_cast<juce::Button*> (dsButton.get())})
        button->addListener (this);
}

ModuleZelkUI::~ModuleZelkUI()
{
    // in member order; the listener registrations go with the children, and the
    // timers stop with the MultiTimer base
    deleteChild (releaseLabel);
    deleteChild (versionLabel);
    deleteChild (newVersionLink);
    deleteChild (meterLampButton);
    deleteChild (topHotspot);
    deleteChild (inKnob);
    deleteChild (outKnob);
    deleteChild (ceilingKnob);
    deleteChild (modeButton0);
    deleteChild (rel1Button);
    deleteChild (modeButton1);
    deleteChild (modeButton2);
    deleteChild (rel2Button);
    deleteChild (dsButton);
    deleteChild (grMeter);
    deleteChild (attackKnob);
    deleteChild (stereoPanel);
    deleteChild (stereoLinkKnob);
    deleteChild (levelTrim);
    deleteChild (levelLabel);
    deleteChild (analogTrim);
    deleteChild (analogLabel);
    deleteChild (calibrationCaption);
    deleteChild (analogCaption);
    deleteChild (ratioLabel);
    deleteChild (mixKnob);
}

void ModuleZelkUI::paint (juce::Graphics& g)
{
    // white shows only where the artwork is transparent
    g.fillAll (juce::Colours::white);

    g.setColour (juce::Colours::black);
    g.drawImage (leftPanelImage, 0, 0, width / 2, height, 0, 0, leftPanelImage.getWidth(), leftPanelImage.getHeight(), false);
    g.setColour (juce::Colours::black);
    g.drawImage (rightPanelImage, width / 2, 0, width / 2, height, 0, 0, rightPanelImage.getWidth(), rightPanelImage.getHeight(), false);
}

void ModuleZelkUI::resized()
{
    // fixed: the panel's own size is not consulted
    releaseLabel->setBounds (0, 199, 75, 16);
    versionLabel->setBounds (154, 6, 62, 24);
    newVersionLink->setBounds (150, 481, 150, 21);
    meterLampButton->setBounds (36, 118, 77, 53);
    topHotspot->setBounds (8, 8, 136, 24);
    inKnob->setBounds (21, 44, 45, 45);
    outKnob->setBounds (83, 44, 45, 45);
    ceilingKnob->setBounds (38, 383, 77, 77);
    modeButton0->setBounds (94, 218, 35, 40);
    rel1Button->setBounds (20, 218, 35, 40);
    modeButton1->setBounds (94, 258, 35, 40);
    modeButton2->setBounds (94, 298, 35, 40);
    rel2Button->setBounds (20, 258, 35, 40);
    dsButton->setBounds (20, 298, 35, 40);
    grMeter->setBounds (46, 135, 52, 24);
    attackKnob->setBounds (202, 42, 45, 45);
    stereoPanel->setBounds (150, 130, 150, 85);
    stereoLinkKnob->setBounds (202, 142, 45, 45);
    levelTrim->setBounds (172, 354, 28, 28);
    levelLabel->setBounds (150, 378, 75, 24);
    analogTrim->setBounds (247, 354, 28, 28);
    analogLabel->setBounds (225, 378, 75, 24);
    calibrationCaption->setBounds (150, 330, 75, 24);
    analogCaption->setBounds (225, 330, 75, 24);
    ratioLabel->setBounds (75, 199, 75, 16);
    mixKnob->setBounds (202, 242, 45, 45);
}
