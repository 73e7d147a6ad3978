#include "ModuleZelkUI.h"

#include "KnobTaper.h"
#include "NeedleBallistics.h"
#include "PanelReadouts.h"
#include "TarnixAudioProcessor.h"
#include "VersionCheck.h"

#include <array>
#include <cmath>

namespace
{
constexpr int refreshIntervalMs = 80;
constexpr int meterIntervalMs = 40;
constexpr int fadeIntervalMs = 10;
constexpr float fadeStep = 0.2f;
constexpr int bypassMode = 3;
constexpr int highestCompressingMode = 1;
} // namespace

void ModuleZelkUI::visibilityChanged()
{
    if (isVisible())
    {
        startTimer (refreshTimerId, refreshIntervalMs);
        startTimer (meterTimerId, meterIntervalMs);
    }
    else
    {
        stopTimer (refreshTimerId);
        stopTimer (meterTimerId);
    }
}

void ModuleZelkUI::timerCallback (int timerID)
{
    switch (timerID)
    {
    case refreshTimerId:
        updateUI();
        break;
    case meterTimerId:
        stepNeedle();
        break;
    case fadeInTimerId:
        fadeLampIn();
        break;
    case fadeOutTimerId:
        fadeLampOut();
        break;
    case versionCheckTimerId:
        checkForNewVersion();
        break;
    default:
        break;
    }
}

void ModuleZelkUI::updateUI()
{
    // one read of each field; everything below works from the copies
    const ParameterRecord& record = processor->currentParameters;
    const double in = record.In;
    const double out = record.Out;
    const bool rel1 = record.Rel1;
    const bool rel2 = record.Rel2;
    const bool ds = record.DS;
    const int mode = record.Mode;
    const int ceiling = record.Ceiling;
    const double attack = record.Attack;
    const double stereoLink = record.StereoLink;
    const double level = record.Level;
    const int analog = record.Analog;
    const double mix = record.Mix;
    const bool mono = record.mono;

    // JUCE's setters do nothing, and repaint nothing, when the value is already shown
    const auto quietly = juce::dontSendNotification;

    inKnob->setValue (inverseKnobTaper (in), quietly);
    outKnob->setValue (inverseKnobTaper (out), quietly);
    ceilingKnob->setValue (static_cast<double> (static_cast<float> (ceiling) / 20.0f), quietly);

    modeButton0->setToggleState (mode == 0, quietly);
    modeButton1->setToggleState (mode == 1, quietly);
    modeButton2->setToggleState (mode == 2, quietly);

    juce::String ratio;
    if (PanelReadouts::ratioText (mode, ratio))
        ratioLabel->setText (ratio, quietly);

    // a fade that already runs is left to run
    if (mode == bypassMode)
    {
        stopTimer (fadeInTimerId);
        if (meterLampButton->getAlpha() > 0.0f && !isTimerRunning (fadeOutTimerId))
            startTimer (fadeOutTimerId, fadeIntervalMs);
    }
    else
    {
        stopTimer (fadeOutTimerId);
        if (meterLampButton->getAlpha() < 1.0f && !isTimerRunning (fadeInTimerId))
            startTimer (fadeInTimerId, fadeIntervalMs);
    }

    rel1Button->setToggleState (rel1, quietly);
    rel2Button->setToggleState (rel2, quietly);
    dsButton->setToggleState (ds, quietly);
    releaseLabel->setText (PanelReadouts::releaseText (rel1, rel2), quietly);

    attackKnob->setValue (attack, quietly);

    stereoPanel->setVisible (!mono);
    stereoLinkKnob->setVisible (!mono);
    if (!mono)
        stereoLinkKnob->setValue (stereoLink, quietly);

    mixKnob->setValue (mix, quietly);

    levelTrim->setValue ((level - 5.0) / 15.0, quietly);
    levelLabel->setText (PanelReadouts::levelText (level), quietly);

    const auto analogShown = PanelReadouts::analogReadout (analog);
    analogTrim->setValue (analogShown.trimValue, quietly);
    analogLabel->setText (analogShown.text, quietly);
}

void ModuleZelkUI::fadeLampIn()
{
    const float a = std::min (meterLampButton->getAlpha() + fadeStep, 1.0f);

    if (a == 1.0f)
        stopTimer (fadeInTimerId);

    meterLampButton->setAlpha (a);
}

void ModuleZelkUI::fadeLampOut()
{
    const float a = std::max (meterLampButton->getAlpha() - fadeStep, 0.0f);

    if (a == 0.0f)
        stopTimer (fadeOutTimerId);

    meterLampButton->setAlpha (a);
}

void ModuleZelkUI::stepNeedle()
{
    // the published meter values, never the compressor's channels, which a preparation may replace
    std::array<double, TarnixAudioProcessor::maxMeterChannels> reductions{};
    int numChannels = 0;

    if (processor->currentParameters.Mode <= highestCompressingMode)
    {
        numChannels = processor->getNumMeterChannels();
        for (int c = 0; c < numChannels; ++c)
            reductions[static_cast<size_t> (c)] = processor->getGainReductionDb (c);
    }

    const float gainReduction = NeedleBallistics::meanGainReduction (reductions.data(), numChannels);

    if (NeedleBallistics::step (*grMeter, gainReduction, juce::Time::getMillisecondCounter()))
    {
        // The analog noise keeps a resting needle trembling by a few ulps; motion
        // below the renderer's 1/256 pixel would paint the same pixels, so it
        // waits until it adds up to something visible.
        const float x = NeedleBallistics::drawnX (*grMeter);
        if (std::abs (x - needleXAtLastRepaint) >= NeedleBallistics::smallestVisibleMove)
        {
            needleXAtLastRepaint = x;
            grMeter->repaint();
        }
    }
}

void ModuleZelkUI::checkForNewVersion()
{
    // once per panel
    stopTimer (versionCheckTimerId);
    VersionCheck::run (*newVersionLink, versionDocumentAddress);
}
