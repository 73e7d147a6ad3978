#pragma once

#include "BigDornKnob.h"
#include "BlackPushButton.h"
#include "DornSmallVu.h"
#include "SmallDornKnob.h"
#include "TrimPot.h"
#include "WhitePushButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TarnixAudioProcessor;

/** The editor's front panel: the module's face on the left half, the
    extension panel on the right. It polls the processor, which never calls it:
    every 80 ms it copies the parameter record into its controls, every 40 ms
    it moves the gain-reduction needle. Edits go to the processor as host
    parameter changes. */
class ModuleZelkUI : public juce::Component,
                     public juce::MultiTimer,
                     public juce::Button::Listener,
                     public juce::Slider::Listener
{
public:
    explicit ModuleZelkUI (TarnixAudioProcessor* processor);
    ~ModuleZelkUI() override;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** Copies the processor's current settings into every control and readout,
        without notifying anyone. */
    void updateUI();

    enum TimerId
    {
        refreshTimerId = 0,
        meterTimerId = 2,
        fadeInTimerId = 3,
        fadeOutTimerId = 4,
        versionCheckTimerId = 5
    };

    static constexpr int width = 300;
    static constexpr int height = 525;

    static const char* const modulezelk_png;
    static const int modulezelk_pngSize;
    static const char* const modulezelk_plus_png;
    static const int modulezelk_plus_pngSize;
    static const char* const on_png;
    static const int on_pngSize;
    static const char* const modulezelk_stereo_png;
    static const int modulezelk_stereo_pngSize;

    TarnixAudioProcessor* processor = nullptr;

    // in stacking order, bottom first
    std::unique_ptr<juce::Label> releaseLabel;
    std::unique_ptr<juce::Label> versionLabel;
    std::unique_ptr<juce::HyperlinkButton> newVersionLink;
    std::unique_ptr<juce::ImageButton> meterLampButton;
    std::unique_ptr<juce::ImageButton> topHotspot;
    std::unique_ptr<SmallDornKnob> inKnob;
    std::unique_ptr<SmallDornKnob> outKnob;
    std::unique_ptr<BigDornKnob> ceilingKnob;
    std::unique_ptr<BlackPushButton> modeButton0;
    std::unique_ptr<WhitePushButton> rel1Button;
    std::unique_ptr<BlackPushButton> modeButton1;
    std::unique_ptr<BlackPushButton> modeButton2;
    std::unique_ptr<WhitePushButton> rel2Button;
    std::unique_ptr<WhitePushButton> dsButton;
    std::unique_ptr<DornSmallVu> grMeter;
    std::unique_ptr<SmallDornKnob> attackKnob;
    std::unique_ptr<juce::ImageButton> stereoPanel;
    std::unique_ptr<SmallDornKnob> stereoLinkKnob;
    std::unique_ptr<TrimPot> levelTrim;
    std::unique_ptr<juce::Label> levelLabel;
    std::unique_ptr<TrimPot> analogTrim;
    std::unique_ptr<juce::Label> analogLabel;
    std::unique_ptr<juce::Label> calibrationCaption;
    std::unique_ptr<juce::Label> analogCaption;
    std::unique_ptr<juce::Label> ratioLabel;
    std::unique_ptr<SmallDornKnob> mixKnob;

    juce::Image leftPanelImage;
    juce::Image rightPanelImage;

    /** Where the version check looks; the maker's site unless changed before the check runs. */
    juce::String versionDocumentAddress;

private:
    void stepNeedle();
    void fadeLampIn();
    void fadeLampOut();
    void checkForNewVersion();

    float needleXAtLastRepaint = -1.0f; // in the meter's pixels

    JUCE_DECLARE_NON_COPYABLE (ModuleZelkUI)
};
