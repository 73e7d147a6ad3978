// The front panel against a real processor: its children, what its controls
// send as a host hears it, what its refresh shows, the lamp and the needle.

#include "PanelTestSupport.h"

#include "FactoryPrograms.h"
#include "KnobTaper.h"
#include "NeedleBallistics.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>

// Drives a panel that is not shown, so its refresh and meter timers stay stopped and the tests
// themselves decide when updateUI or timerCallback runs. Control tests act on a widget and read
// what the processor told the HostObserver; refresh tests write parameters, call updateUI and read
// the widgets, expecting nothing to go back to the host. One lamp test uses an editor with a panel
// of its own on the message loop instead. Pixel tests compare the painted panel with a single
// widget painted over the bare face. Parameters are sent in 0..1 but stored converted: 0.34 for
// Mode is kept as 1.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using namespace panel_test;
using Change = HostObserver::Change;

namespace
{
// One expected row of the layout; the name appears in failure messages alone.
struct Child
{
    const char* name;
    juce::Component* component;
    juce::Rectangle<int> bounds;
};

// member order, which is also creation and stacking order
std::vector<Child> childrenOf (ModuleZelkUI& p)
{
    // The row number is the child index, so the order here is as much an expectation as the bounds
    // are. A widget listed later lies above an earlier one where they overlap.
    return {
        {"releaseLabel", p.releaseLabel.get(), {0, 199, 75, 16}},
        {"versionLabel", p.versionLabel.get(), {154, 6, 62, 24}},
        {"newVersionLink", p.newVersionLink.get(), {150, 481, 150, 21}},
        {"meterLampButton", p.meterLampButton.get(), {36, 118, 77, 53}},
        {"topHotspot", p.topHotspot.get(), {8, 8, 136, 24}},
        {"inKnob", p.inKnob.get(), {21, 44, 45, 45}},
        {"outKnob", p.outKnob.get(), {83, 44, 45, 45}},
        {"ceilingKnob", p.ceilingKnob.get(), {38, 383, 77, 77}},
        {"modeButton0", p.modeButton0.get(), {94, 218, 35, 40}},
        {"rel1Button", p.rel1Button.get(), {20, 218, 35, 40}},
        {"modeButton1", p.modeButton1.get(), {94, 258, 35, 40}},
        {"modeButton2", p.modeButton2.get(), {94, 298, 35, 40}},
        {"rel2Button", p.rel2Button.get(), {20, 258, 35, 40}},
        {"dsButton", p.dsButton.get(), {20, 298, 35, 40}},
        {"grMeter", p.grMeter.get(), {46, 135, 52, 24}},
        {"attackKnob", p.attackKnob.get(), {202, 42, 45, 45}},
        {"stereoPanel", p.stereoPanel.get(), {150, 130, 150, 85}},
        {"stereoLinkKnob", p.stereoLinkKnob.get(), {202, 142, 45, 45}},
        {"levelTrim", p.levelTrim.get(), {172, 354, 28, 28}},
        {"levelLabel", p.levelLabel.get(), {150, 378, 75, 24}},
        {"analogTrim", p.analogTrim.get(), {247, 354, 28, 28}},
        {"analogLabel", p.analogLabel.get(), {225, 378, 75, 24}},
        {"calibrationCaption", p.calibrationCaption.get(), {150, 330, 75, 24}},
        {"analogCaption", p.analogCaption.get(), {225, 330, 75, 24}},
        {"ratioLabel", p.ratioLabel.get(), {75, 199, 75, 16}},
        {"mixKnob", p.mixKnob.get(), {202, 242, 45, 45}},
    };
}

// The eight rotary controls, trims included, for checks that treat them alike.
std::vector<juce::Slider*> knobsOf (ModuleZelkUI& p)
{
    return {p.inKnob.get(), p.outKnob.get(), p.ceilingKnob.get(), p.attackKnob.get(),
            p.stereoLinkKnob.get(), p.levelTrim.get(), p.analogTrim.get(), p.mixKnob.get()};
}

// The six lit push buttons. The lamp, the stereo scale and the hotspot are buttons too, but carry
// no parameter, so they are left out.
std::vector<juce::Button*> pushButtonsOf (ModuleZelkUI& p)
{
    return {p.modeButton0.get(), p.modeButton1.get(), p.modeButton2.get(), p.rel1Button.get(), p.rel2Button.get(), p.dsButton.get()};
}

// Five milliseconds are enough to deliver the posted click. The fixture's panel is not shown, so
// no refresh runs in that time and the toggle states stay as the test left them.
void click (juce::Button& button)
{
    button.triggerClick(); // arrives through the message loop, as a click does
    runMessageLoop (5);
}

// Hands the slider a made-up event with a click count of 2 directly, so neither a window nor a
// real pointer is needed. The knob is both the event's component and its originator.
void doubleClick (juce::Slider& knob)
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (mouse, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob, now, {}, now, 2, false);
    knob.mouseDoubleClick (event);
}

// A stereo processor, a panel on it and an observer in the host's place. The order of the members
// matters: panel and observer are built from the processor and are destroyed before it.
struct PanelTest : testing::Test
{
    std::unique_ptr<TarnixAudioProcessor> processor = makeProcessor (2);
    ModuleZelkUI panel{processor.get()};
    HostObserver host{*processor};

    // Returns what the host heard during the action alone. The list is cleared first, so
    // parameters set while preparing a case cannot leak into its result; the answer is a copy and
    // survives the next call.
    std::vector<Change> sentBy (const std::function<void()>& action)
    {
        host.changes.clear();
        action();
        return host.changes;
    }
};
} // namespace

//==============================================================================
TEST_F (PanelTest, ChildrenInTheirOrderPlaceAndVisibility)
{
    const auto children = childrenOf (panel);
    // Checked first and fatally, because the loop below asks for children by index.
    ASSERT_EQ (panel.getNumChildComponents(), 26);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 300, 525));

    for (size_t i = 0; i < children.size(); ++i)
    {
        const auto& c = children[i];
        EXPECT_EQ (panel.getChildComponent (static_cast<int> (i)), c.component) << c.name;
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.name;
        // isVisible reports the widget's own flag, so it is true here although the panel itself
        // has not been shown. The download link is the one child that starts hidden.
        EXPECT_EQ (c.component->isVisible(), c.component != panel.newVersionLink.get()) << c.name;
    }

    // neither another size nor another layout pass moves anything
    panel.setSize (640, 200);
    // setSize already runs a layout for the changed size; this is a second pass at an unchanged
    // one.
    panel.resized();
    for (const auto& c : childrenOf (panel))
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.name;
}

TEST_F (PanelTest, ShowsItsConstructionStateUntilTheFirstRefresh)
{
    // Loading a program must not reach the widgets by itself. If the panel read the processor when
    // built or listened to it, the zeros and texts below would differ.
    processor->setCurrentProgram (4); // whatever the processor holds

    for (auto* knob : knobsOf (panel))
        EXPECT_EQ (knob->getValue(), 0.0);
    for (auto* button : pushButtonsOf (panel))
        EXPECT_FALSE (button->getToggleState());

    EXPECT_EQ (panel.releaseLabel->getText(), "0.1 sec");
    EXPECT_EQ (panel.ratioLabel->getText(), "2:1");
    // A placeholder that the first updateUI replaces with a real level.
    EXPECT_EQ (panel.levelLabel->getText(), "xx dBu");
    EXPECT_EQ (panel.analogLabel->getText(), "off");
    EXPECT_EQ (panel.versionLabel->getText(), "1.1.5");
    EXPECT_EQ (panel.calibrationCaption->getText(), "Calibration");
    EXPECT_EQ (panel.analogCaption->getText(), "Analog");
    EXPECT_EQ (panel.meterLampButton->getAlpha(), 1.0f);
    // An opaque lamp spares the face behind it from being painted; the fade tests below take its
    // alpha down from this 1.0.
    EXPECT_TRUE (panel.meterLampButton->isOpaque());
    EXPECT_TRUE (panel.stereoPanel->isVisible());

    // the version check waits its second; refresh and needle wait for the panel to be shown
    EXPECT_TRUE (panel.isTimerRunning (ModuleZelkUI::versionCheckTimerId));
    EXPECT_EQ (panel.getTimerInterval (ModuleZelkUI::versionCheckTimerId), 1000);
    EXPECT_FALSE (panel.isTimerRunning (ModuleZelkUI::refreshTimerId));
    EXPECT_FALSE (panel.isTimerRunning (ModuleZelkUI::meterTimerId));
}

TEST_F (PanelTest, ControlsAreSetUpAsTheirRecipesSay)
{
    // What each knob is built with: its step, whether a double click returns it, and to which
    // position. An interval of 0 means continuous.
    struct KnobCase
    {
        juce::Slider* knob;
        double interval;
        bool returns;
        double doubleClickValue;
    };
    // The return values are knob positions, not parameter values: 0.5 on the In knob goes through
    // the taper and is sent as 0.1, and 0.8 on the Out knob as 0.7.
    const KnobCase knobs[]{
        {panel.inKnob.get(), 0.0, true, 0.5},
        {panel.outKnob.get(), 0.0, true, 0.8},
        {panel.ceilingKnob.get(), 0.1, true, 0.5},
        {panel.attackKnob.get(), 0.0, true, 0.2},
        {panel.stereoLinkKnob.get(), 0.0, true, 0.0},
        {panel.levelTrim.get(), 0.0, true, 0.5860558152198792},
        {panel.analogTrim.get(), 0.5, false, 0.0},
        {panel.mixKnob.get(), 0.0, false, 0.0},
    };
    for (const auto& k : knobs)
    {
        EXPECT_EQ (k.knob->getInterval(), k.interval);
        EXPECT_EQ (k.knob->getMinimum(), 0.0);
        EXPECT_EQ (k.knob->getMaximum(), 1.0);
        EXPECT_EQ (k.knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (k.knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (k.knob->isDoubleClickReturnEnabled(), k.returns);
        // Without a return the stored value has no effect, so the 0.0 in those rows is a filler
        // and is not compared.
        if (k.returns)
        {
            EXPECT_EQ (k.knob->getDoubleClickReturnValue(), k.doubleClickValue);
        }
    }
    // The trim's return position is a double, while the parameter is a float; the two must meet
    // after the cast, or a double click would send something other than the default.
    EXPECT_EQ (static_cast<float> (0.5860558152198792), ParameterTable::defaultValue (ParameterTable::Level));

    // labels: small plain type, not editable; six of them share one tooltip, which no tooltip window ever shows
    for (auto* label : {panel.releaseLabel.get(), panel.levelLabel.get(), panel.analogLabel.get(),
                        panel.calibrationCaption.get(), panel.analogCaption.get(), panel.ratioLabel.get(), panel.versionLabel.get()})
    {
        EXPECT_EQ (label->getFont().getHeight(), 10.1f);
        EXPECT_FALSE (label->getFont().isBold());
        EXPECT_FALSE (label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());
        EXPECT_EQ (label->getTooltip(), label == panel.versionLabel.get() ? "" : "internal level scale");
        EXPECT_EQ (label->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0x00000000));
    }
    EXPECT_EQ (panel.versionLabel->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (panel.levelLabel->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (panel.levelLabel->findColour (juce::Label::textColourId), juce::Colour (0xff636363));
    EXPECT_EQ (panel.calibrationCaption->findColour (juce::Label::textColourId), juce::Colours::white);

    // The host name comes from the build's macro, so the expected address is put together the same
    // way.
    const juce::String downloads = "http://" TARNIX_MAKER_WEB_HOST "/downloads.php";
    EXPECT_EQ (panel.newVersionLink->getURL().toString (true), downloads);
    EXPECT_EQ (panel.newVersionLink->getTooltip(), downloads);
    EXPECT_EQ (panel.newVersionLink->getButtonText(), "New version available");
    EXPECT_EQ (panel.newVersionLink->findColour (juce::HyperlinkButton::textColourId), juce::Colour (0xccffffff));
}

//==============================================================================
TEST_F (PanelTest, ModeButtonsSendTheirModeOnlyWhenUnlit)
{
    // before the first refresh nothing is lit: each sends
    EXPECT_EQ (sentBy ([&]
                       { click (*panel.modeButton0); }),
               (std::vector<Change>{{5, 0.0f}}));
    // The three buttons send 0, 0.34 and 0.67, a little above the thirds: times 3 that is 0, 1.02
    // and 2.01, which land on modes 0, 1 and 2.
    EXPECT_EQ (sentBy ([&]
                       { click (*panel.modeButton1); }),
               (std::vector<Change>{{5, 0.34f}}));
    EXPECT_EQ (sentBy ([&]
                       { click (*panel.modeButton2); }),
               (std::vector<Change>{{5, 0.67f}}));
    EXPECT_EQ (processor->currentParameters.Mode, 2);

    // until the refresh lights it, a click sends again; then it sends nothing
    EXPECT_FALSE (panel.modeButton2->getToggleState());
    // The processor is in mode 2 already, yet this sends: the decision rests on the button's
    // toggle state, not on the stored mode.
    EXPECT_EQ (sentBy ([&]
                       { click (*panel.modeButton2); })
                   .size(),
               1u);
    panel.updateUI();
    EXPECT_TRUE (panel.modeButton2->getToggleState());
    EXPECT_TRUE (sentBy ([&]
                         { click (*panel.modeButton2); })
                     .empty());

    // Mode 3 lights none, so each leaves it
    for (auto* button : {panel.modeButton0.get(), panel.modeButton1.get(), panel.modeButton2.get()})
    {
        // Set again in each round, because the click of the round before has moved the processor
        // out of Mode 3.
        processor->setParameter (ParameterTable::Mode, 1.0f);
        panel.updateUI();
        EXPECT_EQ (sentBy ([&]
                           { click (*button); })
                       .size(),
                   1u);
    }
    // The panel sends plain value changes; the observer saw no begin or end of a gesture around
    // them.
    EXPECT_EQ (host.gestures, 0);
}

TEST_F (PanelTest, SwitchesSendTheInverseOfTheProcessorsValue)
{
    // A release or DS button and the parameter index it flips.
    struct Case
    {
        juce::Button* button;
        int index;
    };
    for (const auto& c : {Case{panel.rel1Button.get(), ParameterTable::Rel1}, Case{panel.rel2Button.get(), ParameterTable::Rel2},
                          Case{panel.dsButton.get(), ParameterTable::DS}})
    {
        // Starts each switch from off in the processor, whatever its default.
        processor->setParameter (c.index, 0.0f);
        EXPECT_EQ (sentBy ([&]
                           { click (*c.button); }),
                   (std::vector<Change>{{c.index, 1.0f}}));
        // on now, whatever the button shows: no refresh has lit it
        EXPECT_FALSE (c.button->getToggleState());
        // Had the click used the button's own state, still unlit, it would have sent 1 a second
        // time.
        EXPECT_EQ (sentBy ([&]
                           { click (*c.button); }),
                   (std::vector<Change>{{c.index, 0.0f}}));

        // a host's 0.7 is stored as on
        processor->setParameter (c.index, 0.7f);
        // The stored on/off value is what gets inverted. Inverting the raw 0.7 would have sent
        // 0.3.
        EXPECT_EQ (sentBy ([&]
                           { click (*c.button); }),
                   (std::vector<Change>{{c.index, 0.0f}}));
    }

    // the lamp, the stereo scale and the hotspot change nothing
    for (auto* button : {static_cast<juce::Button*> (panel.topHotspot.get()), static_cast<juce::Button*> (panel.meterLampButton.get()),
                         static_cast<juce::Button*> (panel.stereoPanel.get())})
        EXPECT_TRUE (sentBy ([&]
                             { click (*button); })
                         .empty());
    EXPECT_EQ (host.gestures, 0);
}

TEST_F (PanelTest, KnobsSendTheirPositionsInTheParametersUnits)
{
    // A knob, the position it is turned to, and the index and value the host should hear.
    struct Case
    {
        juce::Slider* knob;
        double position;
        int index;
        float sent;
    };
    // In and Out go through the taper, so 0.5 becomes 0.1 and 0.25 becomes 0.05; the others send
    // their position as it is. Knobs listed twice move to a different position the second time,
    // since a slider set to the value it already has reports no change.
    const Case cases[]{
        {panel.inKnob.get(), 0.5, ParameterTable::In, 0.1f},
        {panel.inKnob.get(), 1.0, ParameterTable::In, 1.0f},
        {panel.outKnob.get(), 0.8, ParameterTable::Out, 0.7f},
        {panel.outKnob.get(), 0.25, ParameterTable::Out, 0.05f},
        {panel.ceilingKnob.get(), 0.3, ParameterTable::Ceiling, 0.3f},
        {panel.ceilingKnob.get(), 0.7, ParameterTable::Ceiling, 0.7f},
        {panel.attackKnob.get(), 0.123, ParameterTable::Attack, 0.123f},
        {panel.stereoLinkKnob.get(), 0.9, ParameterTable::StereoLink, 0.9f},
        {panel.levelTrim.get(), 0.25, ParameterTable::Level, 0.25f},
        {panel.analogTrim.get(), 1.0, ParameterTable::Analog, 1.0f},
        {panel.analogTrim.get(), 0.5, ParameterTable::Analog, 0.5f},
        {panel.mixKnob.get(), 0.625, ParameterTable::Mix, 0.625f},
    };
    // sendNotificationSync calls the panel's listener before setValue returns, so the change is
    // recorded without running the message loop.
    for (const auto& c : cases)
        EXPECT_EQ (sentBy ([&]
                           { c.knob->setValue (c.position, juce::sendNotificationSync); }),
                   (std::vector<Change>{{c.index, c.sent}}))
            << c.index << " at " << c.position;

    // the knobs' own steps reach the processor unchanged
    EXPECT_EQ (sentBy ([&]
                       { panel.ceilingKnob->setValue (0.44, juce::sendNotificationSync); }),
               (std::vector<Change>{{6, 0.4f}}));
    // With steps of 0.5, 0.2 snaps to 0. The trim was left at 0.5 by the table above, so this is a
    // real change and gets sent.
    EXPECT_EQ (sentBy ([&]
                       { panel.analogTrim->setValue (0.2, juce::sendNotificationSync); }),
               (std::vector<Change>{{10, 0.0f}}));
    EXPECT_EQ (host.gestures, 0);
}

TEST_F (PanelTest, DoubleClickSendsTheDefaultWhereAKnobHasOne)
{
    // The sent value is in the parameter's units, after the taper for In and Out.
    struct Case
    {
        juce::Slider* knob;
        int index;
        float sent;
    };
    for (const auto& c : {Case{panel.inKnob.get(), 0, 0.1f}, Case{panel.outKnob.get(), 1, 0.7f},
                          Case{panel.ceilingKnob.get(), 6, 0.5f}, Case{panel.attackKnob.get(), 7, 0.2f},
                          Case{panel.levelTrim.get(), 9, ParameterTable::defaultValue (ParameterTable::Level)}})
    {
        // Moves the knob away from its return position without telling the host; a double click on
        // a knob that already stands there would change nothing and send nothing.
        c.knob->setValue (0.95, juce::dontSendNotification);
        EXPECT_EQ (sentBy ([&]
                           { doubleClick (*c.knob); }),
                   (std::vector<Change>{{c.index, c.sent}}))
            << c.index;
    }

    // the stereo link returns to 0 from elsewhere
    panel.stereoLinkKnob->setValue (0.6, juce::dontSendNotification);
    // Kept out of the table because its return position is 0.
    EXPECT_EQ (sentBy ([&]
                       { doubleClick (*panel.stereoLinkKnob); }),
               (std::vector<Change>{{8, 0.0f}}));

    // These two have no return position, so a double click neither moves them nor sends anything.
    for (auto* knob : {static_cast<juce::Slider*> (panel.mixKnob.get()), static_cast<juce::Slider*> (panel.analogTrim.get())})
    {
        knob->setValue (0.5, juce::dontSendNotification);
        EXPECT_TRUE (sentBy ([&]
                             { doubleClick (*knob); })
                         .empty());
        EXPECT_EQ (knob->getValue(), 0.5);
    }
    EXPECT_EQ (host.gestures, 0);
}

TEST_F (PanelTest, ThePressOnATrimsLowestRowsLandsOnItsReadout)
{
    // getComponentAt finds nothing in an invisible component, so the panel has to be flagged
    // visible even without a window.
    panel.setVisible (true); // as in the editor window
    // The trim covers rows 354 to 381 and the label starts at 378. In the shared rows the label
    // wins because it is a later child; row 377 below belongs to the trim alone.
    EXPECT_EQ (panel.getComponentAt (185, 379), panel.levelLabel.get());
    EXPECT_EQ (panel.getComponentAt (260, 381), panel.analogLabel.get());
    EXPECT_EQ (panel.getComponentAt (185, 377), panel.levelTrim.get());
    EXPECT_EQ (panel.getComponentAt (60, 140), panel.grMeter.get());         // the needle above the lamp
    EXPECT_EQ (panel.getComponentAt (224, 164), panel.stereoLinkKnob.get()); // the knob above its scale
}

//==============================================================================
namespace
{
// What the widgets display at one moment, copied out so that it stays put when the panel changes
// afterwards.
struct Shown
{
    double in, out, ceiling, attack, stereoLink, mix, level, analog;
    bool mode0, mode1, mode2, rel1, rel2, ds;
    juce::String ratio, release, levelText, analogText;
};

// Fills Shown by position, so the order here must follow the order of its members. Swapping two
// neighbours of the same type would compile and mix up their checks.
Shown shownBy (ModuleZelkUI& p)
{
    return {p.inKnob->getValue(), p.outKnob->getValue(), p.ceilingKnob->getValue(), p.attackKnob->getValue(),
            p.stereoLinkKnob->getValue(), p.mixKnob->getValue(), p.levelTrim->getValue(), p.analogTrim->getValue(),
            p.modeButton0->getToggleState(), p.modeButton1->getToggleState(), p.modeButton2->getToggleState(),
            p.rel1Button->getToggleState(), p.rel2Button->getToggleState(), p.dsButton->getToggleState(),
            p.ratioLabel->getText(), p.releaseLabel->getText(), p.levelLabel->getText(), p.analogLabel->getText()};
}
} // namespace

TEST_F (PanelTest, RefreshShowsTheDefaultRecordWithoutNotifyingAnyone)
{
    // A processor with one input, so the same refresh also has to hide the stereo section. The
    // observer is attached before updateUI and would hear anything it sends.
    auto mono = makeProcessor (1);
    ModuleZelkUI monoPanel (mono.get());
    HostObserver monoHost (*mono);
    monoPanel.updateUI();

    const auto shown = shownBy (monoPanel);
    // The record holds the parameter, 0.1 for In, and the refresh puts the knob where the inverse
    // taper finds it: 0.1 / 0.2 is 0.5.
    EXPECT_EQ (shown.in, 0.5);
    EXPECT_DOUBLE_EQ (shown.out, 0.8);
    EXPECT_EQ (shown.ceiling, 0.5);
    EXPECT_EQ (shown.attack, 0.2);
    EXPECT_EQ (shown.mix, 1.0);
    // The level is stored as 5 to 20 and shown as 0..1: (13.790836922 - 5) / 15 is 0.58605579.
    EXPECT_NEAR (shown.level, 0.5860557948, 1e-10);
    EXPECT_EQ (shown.analog, 0.5);
    EXPECT_TRUE (shown.mode0 && !shown.mode1 && !shown.mode2);
    EXPECT_FALSE (shown.rel1 || shown.rel2 || shown.ds);
    EXPECT_EQ (shown.ratio, "2:1");
    EXPECT_EQ (shown.release, "0.1 sec");
    EXPECT_EQ (shown.levelText, "22.0 dBu");
    EXPECT_EQ (shown.analogText, "50 Hz");
    // With one input both the scale and its knob disappear; the knob is a sibling, not a child, of
    // the scale, so each has to be hidden.
    EXPECT_FALSE (monoPanel.stereoPanel->isVisible());
    EXPECT_FALSE (monoPanel.stereoLinkKnob->isVisible());

    EXPECT_TRUE (monoHost.changes.empty());
    EXPECT_EQ (monoHost.gestures, 0);
}

TEST_F (PanelTest, RefreshShowsEachProgram)
{
    for (int program = 0; program < FactoryPrograms::count; ++program)
    {
        processor->setCurrentProgram (program);
        panel.updateUI();

        // Expectations are worked out from the stored record rather than from a second copy of the
        // programs, so they follow a change to the programs' values.
        const ParameterRecord& r = processor->currentParameters;
        const auto shown = shownBy (panel);
        const juce::String name = FactoryPrograms::name (program);

        EXPECT_EQ (shown.in, inverseKnobTaper (r.In)) << name;
        EXPECT_EQ (shown.out, inverseKnobTaper (r.Out)) << name;
        // The ceiling is stored as an index from 0 to 20. This close match needs an even index,
        // since the knob's 0.1 grid has no place for odd ones such as 7 / 20 = 0.35.
        EXPECT_NEAR (shown.ceiling, r.Ceiling / 20.0, 1e-7) << name;
        EXPECT_EQ (shown.attack, r.Attack) << name;
        EXPECT_EQ (shown.stereoLink, r.StereoLink) << name;
        EXPECT_EQ (shown.level, (r.Level - 5.0) / 15.0) << name;
        EXPECT_EQ (shown.mode0, r.Mode == 0) << name;
        EXPECT_EQ (shown.mode1, r.Mode == 1) << name;
        // The release flags are atomics, so they are read out before the comparison.
        EXPECT_EQ (shown.rel1, r.Rel1.load()) << name;
        EXPECT_EQ (shown.rel2, r.Rel2.load()) << name;
        // Written for programs in modes 0 and 1; one in mode 2 or 3 would show 1:1 and need
        // another case here.
        EXPECT_EQ (shown.ratio, r.Mode == 1 ? "20:1" : "2:1") << name;
        EXPECT_EQ (shown.levelText, program == 0 ? "22.0 dBu" : "18.0 dBu") << name;
        EXPECT_TRUE (panel.stereoLinkKnob->isVisible()) << name;
    }
    EXPECT_EQ (shownBy (panel).release, "0.5 sec"); // Bass: Rel1 alone
    // Neither loading the programs nor refreshing after each one counted as a change from the
    // panel.
    EXPECT_TRUE (host.changes.empty());
}

TEST_F (PanelTest, RefreshShowsReleaseTextsAndOddCeilingsAsTheHostSetsThem)
{
    // Switch settings as a host sends them and the text they should produce.
    struct ReleaseCase
    {
        float rel1, rel2;
        const char* text;
    };
    for (const auto& c : {ReleaseCase{0, 0, "0.1 sec"}, ReleaseCase{1, 0, "0.5 sec"}, ReleaseCase{0, 1, "2.5 sec"},
                          ReleaseCase{1, 1, "2 sec"}})
    {
        processor->setParameter (ParameterTable::Rel1, c.rel1);
        processor->setParameter (ParameterTable::Rel2, c.rel2);
        panel.updateUI();
        EXPECT_EQ (panel.releaseLabel->getText(), c.text);
    }

    // an odd index shows on a neighbouring step of the knob's 0.1 grid, and nothing is sent back
    for (int index = 1; index < 20; index += 2)
    {
        // Index 1 is position 0.05, halfway between 0.0 and 0.1, so rounding may go either way;
        // the 0.05 tolerance accepts both neighbours.
        processor->setParameter (ParameterTable::Ceiling, static_cast<float> (index) / 20.0f);
        ASSERT_EQ (processor->currentParameters.Ceiling, index);
        panel.updateUI();
        EXPECT_NEAR (panel.ceilingKnob->getValue(), index / 20.0, 0.05 + 1e-9) << index;
        // The remainder to the nearest multiple of 0.1 is about 0 exactly when the knob stands on
        // its grid.
        EXPECT_NEAR (std::remainder (panel.ceilingKnob->getValue(), 0.1), 0.0, 1e-9) << index;
        // If the snapped position were sent back, opening the panel would alter the sound: index 1
        // would turn into 0 or 2.
        EXPECT_EQ (processor->currentParameters.Ceiling, index);
    }

    // a mode outside 0..3 lights nothing and keeps the ratio text
    processor->setParameter (ParameterTable::Mode, 0.34f);
    panel.updateUI();
    processor->setParameter (ParameterTable::Mode, 2.0f);
    // A host value above 1 is not clamped: 2.0 times 3 is stored as 6.
    ASSERT_EQ (processor->currentParameters.Mode, 6);
    panel.updateUI();
    EXPECT_FALSE (panel.modeButton0->getToggleState() || panel.modeButton1->getToggleState() || panel.modeButton2->getToggleState());
    EXPECT_EQ (panel.ratioLabel->getText(), "20:1");
    EXPECT_TRUE (host.changes.empty());
}

TEST_F (PanelTest, StereoSectionFollowsTheInputChannels)
{
    auto p = makeProcessor (1);
    ModuleZelkUI monoPanel (p.get());
    // Parameter and knob deliberately disagree, 0.75 against 0.3, so it shows whether the refresh
    // touched the knob.
    p->setParameter (ParameterTable::StereoLink, 0.75f);
    monoPanel.stereoLinkKnob->setValue (0.3, juce::dontSendNotification);
    monoPanel.updateUI();
    EXPECT_FALSE (monoPanel.stereoPanel->isVisible());
    EXPECT_FALSE (monoPanel.stereoLinkKnob->isVisible());
    EXPECT_EQ (monoPanel.stereoLinkKnob->getValue(), 0.3); // kept while hidden

    // The channel count changes under an existing panel, and the next refresh must notice. It
    // shows the section again and brings the knob up to the 0.75 it skipped before.
    p->setPlayConfigDetails (2, 2, 44100.0, 512);
    p->prepareToPlay (44100.0, 512);
    monoPanel.updateUI();
    EXPECT_TRUE (monoPanel.stereoPanel->isVisible());
    EXPECT_TRUE (monoPanel.stereoLinkKnob->isVisible());
    EXPECT_EQ (monoPanel.stereoLinkKnob->getValue(), 0.75);
}

//==============================================================================
TEST_F (PanelTest, LampFadesOutInModeThreeInFiveTicksAndBack)
{
    // The fade timers are started by updateUI and stopped by their own last tick; here the ticks
    // are made by hand, without running the message loop.
    const auto fadeOut = ModuleZelkUI::fadeOutTimerId, fadeIn = ModuleZelkUI::fadeInTimerId;

    panel.updateUI(); // Mode 0, lit: no fade
    EXPECT_FALSE (panel.isTimerRunning (fadeIn) || panel.isTimerRunning (fadeOut));

    processor->setParameter (ParameterTable::Mode, 1.0f);
    panel.updateUI();
    EXPECT_EQ (panel.ratioLabel->getText(), "1:1");
    ASSERT_TRUE (panel.isTimerRunning (fadeOut));
    EXPECT_EQ (panel.getTimerInterval (fadeOut), 10);

    for (int tick = 1; tick <= 5; ++tick)
    {
        EXPECT_TRUE (panel.isTimerRunning (fadeOut)) << tick;
        panel.timerCallback (fadeOut);
        // Each tick takes off 0.2. JUCE keeps a component's alpha in steps of 1/255, so the
        // tolerance leaves room for one such step.
        EXPECT_NEAR (panel.meterLampButton->getAlpha(), 1.0f - 0.2f * static_cast<float> (tick), 0.004f) << tick;
    }
    // The end is exact: a remainder of rounding would leave a faint lamp and a timer that had not
    // finished.
    EXPECT_EQ (panel.meterLampButton->getAlpha(), 0.0f);
    EXPECT_FALSE (panel.isTimerRunning (fadeOut));

    panel.updateUI(); // dark in Mode 3: nothing more to do
    EXPECT_FALSE (panel.isTimerRunning (fadeIn) || panel.isTimerRunning (fadeOut));

    processor->setParameter (ParameterTable::Mode, 0.67f);
    panel.updateUI();
    ASSERT_TRUE (panel.isTimerRunning (fadeIn));
    // Two ticks bring the lamp from 0 to 0.4, short of the end, so the fade is still under way
    // when the mode changes.
    panel.timerCallback (fadeIn);
    panel.timerCallback (fadeIn);

    // reversed from where it stands, by the next refresh
    processor->setParameter (ParameterTable::Mode, 1.0f);
    panel.updateUI();
    // The two fades must not run together, or they would add and take away the same 0.2 for good.
    EXPECT_FALSE (panel.isTimerRunning (fadeIn));
    EXPECT_TRUE (panel.isTimerRunning (fadeOut));
    panel.timerCallback (fadeOut);
    // One tick down from 0.4; a fade that started again from full would stand at 0.8.
    EXPECT_NEAR (panel.meterLampButton->getAlpha(), 0.2f, 0.004f);

    processor->setParameter (ParameterTable::Mode, 0.0f);
    panel.updateUI();
    int ticks = 0;
    // The limit of 10 ends the loop if the fade never stops its timer, so the test fails instead
    // of hanging.
    while (panel.isTimerRunning (fadeIn) && ticks < 10)
    {
        panel.timerCallback (fadeIn);
        ++ticks;
    }
    // From 0.2 the ticks give 0.4, 0.6, 0.8 and 1.0.
    EXPECT_EQ (ticks, 4);
    EXPECT_EQ (panel.meterLampButton->getAlpha(), 1.0f);
}

TEST_F (PanelTest, OnTheMessageLoopTheLampGoesDarkAndTheRefreshFollowsTheHost)
{
    TarnixAudioProcessorEditor editor (processor.get()); // shows a panel of its own
    auto& shown = *editor.panel;

    processor->setParameter (ParameterTable::Mode, 1.0f);
    // Time for a refresh, at most 80 ms away, to see the mode and for five fade ticks of 10 ms.
    runMessageLoop (400);
    EXPECT_EQ (shown.meterLampButton->getAlpha(), 0.0f);
    EXPECT_FALSE (shown.isTimerRunning (ModuleZelkUI::fadeOutTimerId));
    EXPECT_EQ (shown.ratioLabel->getText(), "1:1");

    // hidden mid-fade: the fade completes, refresh and needle stop
    processor->setParameter (ParameterTable::Mode, 0.0f);
    const auto until = juce::Time::getMillisecondCounter() + 1000;
    // Waits in slices of 1 ms so that it stops soon after the refresh starts the fade, which lasts
    // about 50 ms. The deadline keeps a fade that does not start from hanging the test.
    while (!shown.isTimerRunning (ModuleZelkUI::fadeInTimerId) && juce::Time::getMillisecondCounter() < until)
        runMessageLoop (1);
    // Hiding stops the two periodic timers at once but leaves the fade, so a panel shown again
    // does not come back with a half-lit lamp.
    shown.setVisible (false);
    EXPECT_FALSE (shown.isTimerRunning (ModuleZelkUI::refreshTimerId));
    EXPECT_FALSE (shown.isTimerRunning (ModuleZelkUI::meterTimerId));
    runMessageLoop (200);
    EXPECT_EQ (shown.meterLampButton->getAlpha(), 1.0f);
    EXPECT_TRUE (host.changes.empty());
    // The processor is told while the editor still exists, since the editor is a local object and
    // is destroyed on leaving the test.
    processor->editorBeingDeleted (&editor);
}

//==============================================================================
namespace
{
// Feeds audio that compresses the left channel hard and the right one lightly.
void compressUnevenly (TarnixAudioProcessor& p, int blocks)
{
    // Sets the input drive for the test signal. The mode is left alone, so with the default mode 0
    // the compressor is in circuit.
    p.setParameter (ParameterTable::In, 0.05f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        for (int i = 0; i < 512; ++i)
        {
            // The phase counts on across blocks, so the tone has no jump at block borders. 200
            // blocks of 512 samples are about 2.3 seconds.
            const auto s = static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (block * 512 + i) / 44100.0));
            buffer.setSample (0, i, 0.9f * s);
            // The same tone at 0.02 instead of 0.9, some 33 dB lower, to set the channels'
            // reductions apart.
            buffer.setSample (1, i, 0.02f * s);
        }
        p.processBlock (buffer, midi);
    }
}

// Makes the meter's ticks by hand, because the timer of a panel that is not shown does not run.
void settle (ModuleZelkUI& panel, int milliseconds)
{
    // ticks at the meter's own pace, against the real millisecond counter
    const auto until = juce::Time::getMillisecondCounter() + static_cast<uint32_t> (milliseconds);
    while (juce::Time::getMillisecondCounter() < until)
    {
        panel.timerCallback (ModuleZelkUI::meterTimerId);
        // Each tick measures real time since the one before, so the ticks must be spread out: 10
        // ms is also the shortest interval the needle's speed is worked out over.
        juce::Thread::sleep (10);
    }
}
} // namespace

TEST_F (PanelTest, NeedleFollowsTheMeanReductionInTheCompressingModesOnly)
{
    compressUnevenly (*processor, 200);
    // Read once before the needle settles. No audio is processed after this, so the meter keeps
    // seeing the same two values.
    const double left = processor->getGainReductionDb (0), right = processor->getGainReductionDb (1);
    // the channels share their detector, so their meters differ only a little
    ASSERT_NE (left, right);
    // From 100 dB up the target is the same 0.95 for any value, and the test could not tell the
    // mean from a single channel.
    ASSERT_LT (std::max (left, right), 100.0);

    settle (panel, 1500);
    const double values[]{left, right};
    const float mean = NeedleBallistics::meanGainReduction (values, 2);
    EXPECT_NEAR (panel.grMeter->needlePosition, NeedleBallistics::targetPosition (mean), 1e-4);
    // The gap asked for is five times the tolerance above, so a needle that follows one channel
    // cannot pass both checks.
    for (const double alone : {left, right}) // neither channel alone
        EXPECT_GT (std::abs (panel.grMeter->needlePosition - NeedleBallistics::targetPosition (static_cast<float> (alone))), 5e-4);

    // The reductions from the audio are still there; the mode alone sends the needle back, here
    // mode 2.
    processor->setParameter (ParameterTable::Mode, 0.67f); // out of circuit: back to rest
    settle (panel, 1500);
    EXPECT_NEAR (panel.grMeter->needlePosition, 0.05f, 1e-4);

    // an unprepared processor has no channels: rest too
    auto unprepared = makeProcessor (0);
    ModuleZelkUI other (unprepared.get());
    settle (other, 1500);
    EXPECT_NEAR (other.grMeter->needlePosition, 0.05f, 1e-4);
}

//==============================================================================
namespace
{
// A widget drawn alone at its panel bounds, over the panel's own face.
juce::Image lookOf (ModuleZelkUI& panel, juce::Component& widget)
{
    // Starts from the bare face, so whatever differs from the panel's picture comes from this
    // widget or from others lying over it.
    auto image = faceOnly (panel);
    juce::Graphics g (image);
    g.setOrigin (widget.getPosition());
    // Passing false keeps the widget's own alpha in effect, which matters for the lamp.
    widget.paintEntireComponent (g, false);
    return image;
}
} // namespace

TEST_F (PanelTest, PixelsShowTheButtonsLitStateTheLampTheStereoSectionAndTheNeedle)
{
    // Lights a release button besides the mode button, so the comparison meets lit and unlit
    // buttons.
    processor->setParameter (ParameterTable::Rel2, 1.0f);
    panel.updateUI(); // Mode 0 and Rel2 lit, the others not

    const auto shown = snapshot (panel);
    for (auto* button : pushButtonsOf (panel))
    {
        BlackPushButton black;
        WhitePushButton white;
        // Picks a fresh button of the same class as the panel's. Both branches give a reference to
        // a local object, so nothing is copied and the button lives until the round ends.
        juce::Button& alone = dynamic_cast<BlackPushButton*> (button) != nullptr ? static_cast<juce::Button&> (black) : white;
        alone.setBounds (button->getBounds());

        for (const bool lit : {false, true})
        {
            // Draws the lone button in both states: the one the panel's button is in must match
            // within rounding, and the other must differ clearly, which proves that the two looks
            // can be told apart at all.
            alone.setToggleState (lit, juce::dontSendNotification);
            const int difference = largestDifference (shown, lookOf (panel, alone), button->getBounds());
            if (lit == button->getToggleState())
                EXPECT_LE (difference, 1) << button->getBounds().toString();
            else
                EXPECT_GT (difference, 40) << button->getBounds().toString();
        }
    }

    // the lamp over the unlit window: lit, half faded, dark; the needle is drawn over all three
    const juce::Rectangle<int> window (36, 118, 77, 17); // the window's top, above the needle
    const auto face = faceOnly (panel);
    const auto lit = lookOf (panel, *panel.meterLampButton);
    EXPECT_LE (largestDifference (shown, lit, window), 1);
    // Guards the checks around it: if lit and dark looked alike, they would pass whatever the lamp
    // did.
    EXPECT_GT (largestDifference (face, lit, window), 60);

    panel.meterLampButton->setAlpha (0.0f);
    const auto dark = snapshot (panel);
    EXPECT_LE (largestDifference (dark, face, window), 1);

    panel.meterLampButton->setAlpha (0.6f);
    const auto half = snapshot (panel);
    // Three points in the strip above the meter, each checked in red, green and blue.
    for (const auto point : {juce::Point<int> (40, 125), juce::Point<int> (75, 130), juce::Point<int> (100, 122)})
        for (const auto channel : {&juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue})
        {
            // Ordinary blending: with a lit channel of 200 over a face of 50, alpha 0.6 gives 0.6
            // * 200 + 0.4 * 50 = 140. The tolerance of 3 covers rounding in the alpha and in the
            // blend.
            const float expected = 0.6f * ((lit.getPixelAt (point.x, point.y)).*channel)() + 0.4f * ((face.getPixelAt (point.x, point.y)).*channel)();
            EXPECT_NEAR ((half.getPixelAt (point.x, point.y).*channel)(), expected, 3.0f) << point.toString();
        }

    // the needle: at rest at 0.95 of the meter's width, over the lamp at every alpha
    panel.grMeter->needlePosition = 0.05f;
    for (const float alpha : {1.0f, 0.0f})
    {
        panel.meterLampButton->setAlpha (alpha);
        const auto image = snapshot (panel);
        // Position 0.05 is drawn from the right: 0.95 * 52 is 49.4, cut to 49, so the column is
        // 95.
        const int column = 46 + static_cast<int> ((1.0f - 0.05f) * 52.0f); // x = 49.4 in the meter
        const auto needle = image.getPixelAt (column, 150);
        EXPECT_GT (needle.getRed(), 200) << alpha;
        EXPECT_LT (needle.getGreen(), 120) << alpha;
        // Rows 159 to 170 belong to the lamp but lie below the meter. They must match the lit lamp
        // or the bare face, so the needle is clipped to its own widget.
        EXPECT_LE (largestDifference (image, alpha == 1.0f ? lit : face, {46, 159, 52, 12}), 1) << alpha; // nothing red below it
    }

    // the stereo section: drawn while the input is stereo, the plain band beneath while mono
    const juce::Rectangle<int> section (150, 130, 150, 85);
    EXPECT_GT (largestDifference (shown, face, section), 100);
    auto mono = makeProcessor (1);
    ModuleZelkUI monoPanel (mono.get());
    monoPanel.updateUI();
    // No tolerance here: hidden widgets paint nothing, so both pictures come from the same drawing
    // of the face.
    EXPECT_LE (largestDifference (snapshot (monoPanel), faceOnly (monoPanel), section), 0);
}

TEST_F (PanelTest, FaceIsBothBitmapsAtHalfSize)
{
    const auto face = faceOnly (panel);
    const auto left = juce::ImageCache::getFromMemory (ModuleZelkUI::modulezelk_png, ModuleZelkUI::modulezelk_pngSize);
    const auto right = juce::ImageCache::getFromMemory (ModuleZelkUI::modulezelk_plus_png, ModuleZelkUI::modulezelk_plus_pngSize);
    // Checked first because the averaging below relies on two bitmap rows for each panel row: 1050
    // for 525.
    ASSERT_EQ (left.getBounds(), juce::Rectangle<int> (0, 0, 300, 1050));

    int worst = 0;
    // A step of 7 in both directions samples 75 rows by 43 columns, which reaches both bitmaps
    // without visiting all pixels.
    for (int y = 2; y < 523; y += 7)
        for (int x = 2; x < 298; x += 7)
        {
            const auto mean = panel_pictures::faceColour (left, right, x, y);
            // Keeps the largest error over all samples, so one wrong spot is not averaged away.
            worst = std::max (worst, channelDifference (face.getPixelAt (x, y), mean));
        }
    // at exactly half size each pixel is the mean of the 2 x 2 block it stands for
    EXPECT_LE (worst, 1);
    // The face has to cover its area fully, since nothing is guaranteed to be painted behind the
    // panel.
    EXPECT_TRUE (face.getPixelAt (0, 0).isOpaque());
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
