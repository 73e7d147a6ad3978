/*
 * Renders the skin's knobs, trim pot, push buttons and needle off screen and checks the pixels
 * against geometry worked out from each control's value. Most tests build a widget, give it
 * bounds, paint it through render or renderAlone and then probe single pixels, so the bounds must
 * be set before rendering. Grey-backed renders serve brightness and colour checks, while
 * transparent ones show through alpha where a widget painted. The last tests read the skin's PNG
 * files directly, compare them with the bytes embedded in the widget classes, and check that
 * features drawn on the panel lie where the controls are seated. Many images are also written to a
 * render folder for viewing.
 */
#include "BigDornKnob.h"
#include "BlackPushButton.h"
#include "DornSmallVu.h"
#include "ModuleZelkUI.h"
#include "PanelPictures.h"
#include "SkinDrawing.h"
#include "SmallDornKnob.h"
#include "TrimPot.h"
#include "WhitePushButton.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// TrimPot's test compares pixels with this colour exactly to find where the disc ends, so the fill
// must stay opaque and uniform.
const juce::Colour backdrop (128, 128, 128);

// What a user would see: the widget painted over a plain grey face.
juce::Image render (juce::Component& widget, juce::Colour background = backdrop)
{
    juce::Image image (juce::Image::ARGB, widget.getWidth(), widget.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    // Paints child components too; false means the widget's own alpha level still applies.
    widget.paintEntireComponent (g, false);
    return image;
}

// Nothing lies behind the widget, so alpha 0 in the result means the widget painted nothing at
// that pixel.
juce::Image renderAlone (juce::Component& widget)
{
    return render (widget, juce::Colours::transparentBlack);
}

// An unweighted mean of the three channels from 0 to 1, with alpha ignored: the backdrop reads
// about 0.502, and a fully transparent black pixel reads 0.
float brightness (juce::Colour c) { return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f; }

void keep (const juce::Image& image, const juce::String& name)
{
    // The picture is only for viewing; no assertion depends on the write succeeding.
    panel_pictures::writePng (image, juce::File (TARNIX_RENDER_DIR).getChildFile (name + ".png"));
}

// Builds a square knob of the given size in pixels with a 0 to 1 range, so its value is also its
// normalised position.
template <typename Knob>
std::unique_ptr<Knob> makeKnob (int size, double value)
{
    auto knob = std::make_unique<Knob> (juce::String());
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // Without a text box the dial has the whole bounds to itself, which keeps its centre at the
    // centre of the image.
    knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The range comes before the value because a slider constrains its value to the range in
    // force.
    knob->setRange (0.0, 1.0);
    knob->setValue (value, juce::dontSendNotification);
    knob->setBounds (0, 0, size, size);
    return knob;
}

// Angle from straight up, clockwise, of the darkest point on a ring: the pointer notch.
double pointerAngleDegrees (const juce::Image& image, double radius)
{
    const double cx = image.getWidth() / 2.0, cy = image.getHeight() / 2.0;
    double best = 0.0;
    // Starts above the highest possible brightness of 1, so the first sample is always taken.
    float darkest = 2.0f;

    // Half a degree is less than one pixel of arc at the radii used here, about 0.58 pixel at
    // radius 66, so the scan does not step over a pixel on the ring. On a tie the earliest angle
    // wins.
    for (double degrees = -180.0; degrees < 180.0; degrees += 0.5)
    {
        const double r = juce::degreesToRadians (degrees);
        // Subtracting 0.5 turns a position into the index of the pixel whose centre is nearest.
        // For a 154 pixel image, radius 66 and 0 degrees, the position (77, 11) becomes (76.5,
        // 10.5), which rounds to pixel (77, 11).
        const auto x = static_cast<int> (std::lround (cx + radius * std::sin (r) - 0.5));
        const auto y = static_cast<int> (std::lround (cy - radius * std::cos (r) - 0.5));
        const float b = brightness (image.getPixelAt (x, y));
        if (b < darkest)
        {
            darkest = b;
            best = degrees;
        }
    }
    return best;
}

} // namespace

TEST (RotaryLaw, AngleFollowsThePositionInTheRange)
{
    struct Case { float v; double degrees; };
    // The full travel is 297 degrees centred on straight up, so the angle is (v - 0.5) * 297: for
    // 0.2 that is -0.3 * 297 = -89.1.
    for (const auto& c : { Case { 0.0f, -148.5 }, Case { 0.5f, 0.0 }, Case { 1.0f, 148.5 }, Case { 0.2f, -89.1 } })
        EXPECT_NEAR (juce::radiansToDegrees (static_cast<double> (SkinDrawing::rotaryAngle (c.v))), c.degrees, 1e-4) << c.v;

    // the exact single/double precision steps
    const float a = 0.2f + -0.5f;
    // The comparison is exact, so the grouping matters: the subtraction and the multiplication by
    // 6.6 are done in float, and only then is the product widened to double, scaled and rounded
    // back. Doing it all in one precision can change the last bit.
    EXPECT_EQ (SkinDrawing::rotaryAngle (0.2f), static_cast<float> (static_cast<double> (a * 6.6f) * 3.141592653589793 * 0.25));

    // the value's place in the range, not the value
    juce::Slider slider;
    slider.setRange (10.0, 20.0);
    slider.setValue (12.5);
    // (12.5 - 10) / (20 - 10) is 0.25, which a float holds exactly, so no tolerance is needed.
    EXPECT_EQ (SkinDrawing::normalisedValueOf (slider), 0.25f);
}

TEST (PanelKnob, PointerStandsAtTheAngleOfTheValue)
{
    struct Case { double value, degrees; };
    const Case cases[] { { 0.0, -148.5 }, { 0.5, 0.0 }, { 1.0, 148.5 }, { 0.2, -89.1 } };

    for (const auto& c : cases)
    {
        auto big = makeKnob<BigDornKnob> (154, c.value);    // bitmap size: one pixel per pixel
        // 90 is likewise the small knob's bitmap size, so neither image is rescaled before the
        // angle is measured.
        auto small = makeKnob<SmallDornKnob> (90, c.value);
        const auto bigImage = render (*big);
        const auto smallImage = render (*small);
        keep (bigImage, "BigDornKnob-" + juce::String (c.value));
        keep (smallImage, "SmallDornKnob-" + juce::String (c.value));

        // Both radii lie inside the image's half width, 66 of 77 and 38 of 45. One pixel spans
        // about 0.9 degrees at the first and 1.5 at the second, hence the wider tolerance for the
        // small knob.
        EXPECT_NEAR (pointerAngleDegrees (bigImage, 66.0), c.degrees, 2.0) << c.value;
        EXPECT_NEAR (pointerAngleDegrees (smallImage, 38.0), c.degrees, 2.5) << c.value;
    }
}

// The widget against the same skirt and cap drawn without the highlight: what
// it adds is white, lies just above the turned skirt's upper edge whatever
// the angle, and nowhere along its lower edge.
TEST (PanelKnob, HighlightRunsAlongTheTopAtEveryAngle)
{
    // These are the same embedded bitmaps the knob class exposes, so the reference picture differs
    // from the widget only by what the widget adds.
    const auto skirt = juce::ImageCache::getFromMemory (BigDornKnob::bord_png, BigDornKnob::bord_pngSize);
    const auto cap = juce::ImageCache::getFromMemory (BigDornKnob::centre_png, BigDornKnob::centre_pngSize);
    constexpr int size = 154;

    // Steps of 0.125 are exact in binary, so the loop reaches 1.0 and covers nine positions.
    for (double value = 0.0; value <= 1.0; value += 0.125)
    {
        auto knob = makeKnob<BigDornKnob> (size, value);
        const auto image = render (*knob);

        juce::Image plain (juce::Image::ARGB, size, size, true);
        {
            // The inner scope ends the Graphics object before the pixels of plain are read.
            juce::Graphics g (plain);
            g.fillAll (backdrop);
            g.saveState();
            // The saved state confines the rotation to the skirt; without the restore below, the
            // cap would turn as well and no longer match the widget.
            g.addTransform (SkinDrawing::rotationAbout (knob->getLocalBounds(), SkinDrawing::rotaryAngle (static_cast<float> (value))));
            g.drawImageWithin (skirt, 0, 0, size, size, juce::RectanglePlacement::centred, false);
            g.restoreState();
            g.drawImageWithin (cap, 0, 0, size, size, juce::RectanglePlacement::centred, false);
        }

        // Fifteen columns from 40 to 110, around the middle of the knob, where the upper rim runs
        // across rather than down.
        for (int x = 40; x < 115; x += 5)
        {
            float strongest = 0.0f;

            for (int y = 0; y < size; ++y)
            {
                const float added = brightness (image.getPixelAt (x, y)) - brightness (plain.getPixelAt (x, y));
                // The highlight may only lighten. The small negative allowance covers rounding
                // between the two ways of drawing.
                ASSERT_GE (added, -0.01f) << "value " << value << " at " << x << "," << y;

                // the skirt's antialiased lower rim lets a trace of white through, no more
                if (added > 0.06f)
                {
                    strongest = std::max (strongest, added);
                    // size / 4 is 38, so any clear lightening must lie in the top 38 rows.
                    EXPECT_LT (y, size / 4) << "value " << value << " at " << x << "," << y;
                }
            }

            // Requires the highlight in every sampled column; without this a knob that drew none
            // would pass the checks above.
            EXPECT_GT (strongest, 0.15f) << "value " << value << ", column " << x;
        }
    }
}

TEST (PanelKnob, CapNeverTurnsAndIsDrawnAtHalfSizeOnThePanel)
{
    // The two ends of the travel are 297 degrees apart, which leaves the skirts 63 degrees out of
    // step, so a part that turned would show.
    auto low = makeKnob<SmallDornKnob> (45, 0.0);
    auto high = makeKnob<SmallDornKnob> (45, 1.0);
    const auto a = render (*low), b = render (*high);

    // the teal cap, 68 of 90 pixels across, is 34 across at 45 by 45
    const auto cap = a.getPixelAt (22, 22);
    // Pixel 22 is the middle of 45, and the green excess confirms the probe lands on the teal cap
    // rather than the skirt.
    EXPECT_GT (cap.getGreen(), cap.getRed() + 40);
    // Each point is 14 pixels from the centre, inside the cap's radius of 17.
    for (auto [x, y] : { std::pair { 22, 8 }, std::pair { 8, 22 }, std::pair { 36, 22 }, std::pair { 22, 36 } })
        EXPECT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << "," << y;

    // This point is 19 pixels from the centre: beyond the cap, still within the knob's half width
    // of 22.5.
    EXPECT_NE (a.getPixelAt (22, 3), b.getPixelAt (22, 3)); // the skirt turns outside it

    // until the panel lays it out, a knob has a size that is no knob's
    const BigDornKnob unplaced { juce::String() };
    EXPECT_EQ (unplaced.getWidth(), 600);
    EXPECT_EQ (unplaced.getHeight(), 400);
    const auto outside = renderAlone (*low).getPixelAt (0, 0);
    // A clear corner shows that the knob fills no background of its own, so the panel shows
    // through around it.
    EXPECT_EQ (outside.getAlpha(), 0);
}

TEST (TrimPot, ScrewHeadTurnsConcentricWithItsDisc)
{
    // The thresholds separate the light head from the rest of the pot and from the grey backdrop,
    // whose 128 fails the red test.
    const auto isIvory = [] (juce::Colour c) { return c.getRed() > 170 && c.getGreen() > 150 && c.getBlue() > 120; };
    const auto isBackdrop = [] (juce::Colour c) { return c == backdrop; };

    // the last pixel along a ray from the centre at which test holds
    const auto reach = [] (const juce::Image& image, double degrees, std::function<bool (juce::Colour)> test)
    {
        const double r = juce::degreesToRadians (degrees);
        double last = 0.0;
        // Walks out in quarter pixels and keeps the last hit, so gaps on the way do not end the
        // search; with no hit the result is 0. At 0 degrees and distance 11.5 the sample is pixel
        // (14, 2), from floor(14 - 11.5). Stopping below 14 keeps every sample inside the 28 pixel
        // image.
        for (double d = 0.0; d < 14.0; d += 0.25)
        {
            const auto x = static_cast<int> (std::floor (14.0 + d * std::sin (r)));
            const auto y = static_cast<int> (std::floor (14.0 - d * std::cos (r)));
            if (test (image.getPixelAt (x, y)))
                last = d;
        }
        return last;
    };

    for (double value : { 0.0, 0.5, 1.0 })
    {
        TrimPot trim { juce::String() };
        trim.setRange (0.0, 1.0);
        trim.setValue (value, juce::dontSendNotification);
        trim.setBounds (0, 0, 28, 28);
        const auto image = render (trim);
        keep (image, "TrimPot-" + juce::String (value));
        // Same law as the knobs, in degrees: value 0 gives -148.5 and value 1 gives 148.5.
        const double pointer = (value - 0.5) * 297.0;

        // the disc 50 and the head 44 of 60 pixels across, both at 28/60: radii 11.7 and 10.3
        for (double degrees = 0.0; degrees < 360.0; degrees += 15.0)
        {
            SCOPED_TRACE ("value " + std::to_string (value) + ", " + std::to_string (degrees) + " degrees");
            const auto disc = reach (image, degrees, [&] (juce::Colour c) { return ! isBackdrop (c); });
            // Any pixel that is not exactly the backdrop counts, so a blended edge pixel extends
            // the reach; the bounds leave room for that around 11.7.
            EXPECT_GE (disc, 11.25);
            EXPECT_LE (disc, 12.5);

            // towards the pointer, away from the flat cut and the slot
            const auto fromPointer = std::remainder (degrees - pointer, 360.0);
            // The remainder wraps the difference into -180 to 180, so rays on either side of the
            // 0/360 seam compare properly. With the pointer at -148.5, the ray at 210 is 358.5
            // away, which wraps to -1.5 and is tested.
            if (std::abs (fromPointer) <= 45.0)
            {
                const auto head = reach (image, degrees, isIvory);
                EXPECT_GE (head, 9.0);
                EXPECT_LE (head, 10.75);
            }
        }
    }

    TrimPot defaultSized { juce::String() };
    EXPECT_EQ (defaultSized.getWidth(), 60);
    EXPECT_EQ (defaultSized.getHeight(), 60);
}

namespace
{
struct CountingListener : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

// Sends a left press and then a release straight to the button, with no window or message loop.
// The order matters: by default a JUCE button fires on release, and only if it was pressed first.
void click (juce::Button& button)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // In the button's own coordinates, on the cap of a 35 by 40 button.
    const juce::Point<float> centre (17.0f, 14.0f);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent down (source, centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &button, &button, now, centre, now, 1, false);
    const juce::MouseEvent up (source, centre, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                               &button, &button, now, centre, now, 1, false);

    // as the component's mouse handler, the way JUCE delivers a press and a release
    juce::Component& component = button;
    // The call goes through the base class because Button declares its mouse handlers protected.
    component.mouseDown (down);
    component.mouseUp (up);
}

// Runs one button class through its looks and its clicks. The off and on images taken at the start
// are the references for the later checks, so each later step must put the toggle state back to
// the one it compares with.
template <typename PushButton>
void checkPushButton (const juce::String& name, juce::Colour offDisc, juce::Colour onDisc)
{
    PushButton button;
    button.setVisible (true); // a hidden button takes no clicks
    EXPECT_EQ (button.getWidth(), 600);
    EXPECT_EQ (button.getHeight(), 400);
    // Half the 70 by 80 bitmap, so a bitmap pixel at (x, y) shows at about (x / 2, y / 2).
    button.setBounds (0, 0, 35, 40);

    const auto off = renderAlone (button);
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = renderAlone (button);
    keep (off, name + "-off");
    keep (on, name + "-on");

    // the inner disc at the cap's centre, (17.25, 14.25) at half size
    auto near = [] (juce::Colour a, juce::Colour b) { return std::abs (a.getRed() - b.getRed()) < 24 && std::abs (a.getGreen() - b.getGreen()) < 24 && std::abs (a.getBlue() - b.getBlue()) < 24; };
    EXPECT_TRUE (near (off.getPixelAt (17, 14), offDisc)) << name << " off " << off.getPixelAt (17, 14).toString();
    EXPECT_TRUE (near (on.getPixelAt (17, 14), onDisc)) << name << " on " << on.getPixelAt (17, 14).toString();

    // the raised cap's shadow reaches the bottom edge; the pressed cap's ends above it
    EXPECT_GT (off.getPixelAt (17, 39).getAlpha(), 0) << name;
    EXPECT_EQ (on.getPixelAt (17, 38).getAlpha(), 0) << name;

    // hovering and pressing change nothing
    for (auto state : { juce::Button::buttonOver, juce::Button::buttonDown })
    {
        button.setState (state);
        // The toggle state is still on here, which is why the lit image is the one to compare
        // with.
        EXPECT_TRUE (renderAlone (button).getPixelAt (17, 14) == on.getPixelAt (17, 14)) << name << " " << state;
    }
    // Leaves the pressed state, so the clicks below start from a button at rest.
    button.setState (juce::Button::buttonNormal);

    // a click calls the listener once and leaves the lit state alone
    for (bool lit : { true, false })
    {
        button.setToggleState (lit, juce::dontSendNotification);
        // The listener lives for one pass only, so it must be removed before the scope ends or the
        // button would keep a dangling pointer.
        CountingListener listener;
        button.addListener (&listener);
        click (button);
        button.removeListener (&listener);
        EXPECT_EQ (listener.clicks, 1) << name;
        // Checked from both states, since a button that toggled itself on a click would flip
        // either one.
        EXPECT_EQ (button.getToggleState(), lit) << name;
    }

    // other bounds keep the proportions and centre the bitmap
    button.setToggleState (false, juce::dontSendNotification);
    // The height still limits the scale to one half, so the picture stays 35 wide with 17.5 pixels
    // free on each side. Columns 8 and 61 fall in those margins, and the old column 17 is now near
    // 34. The half pixel offset is why the last check allows a colour tolerance.
    button.setBounds (0, 0, 70, 40);
    const auto wide = renderAlone (button);
    EXPECT_EQ (wide.getPixelAt (8, 14).getAlpha(), 0);
    EXPECT_EQ (wide.getPixelAt (61, 14).getAlpha(), 0);
    EXPECT_TRUE (near (wide.getPixelAt (17 + 17, 14), off.getPixelAt (17, 14))) << name;
}
} // namespace

TEST (PushButtons, ShowTheirToggleStateAndIgnoreHoverPressAndClicks)
{
    // The black button's two expected discs are only 10 apart per channel, so the shadow at the
    // bottom edge is what tells its states apart.
    checkPushButton<BlackPushButton> ("BlackPushButton", juce::Colour (20, 20, 20), juce::Colour (10, 10, 10));
    checkPushButton<WhitePushButton> ("WhitePushButton", juce::Colour (241, 222, 209), juce::Colour (191, 176, 166));
}

TEST (Needle, StandsWhereItsPositionSays)
{
    DornSmallVu needle;
    // Read before anything is assigned, so these pin the starting values of a new needle.
    EXPECT_EQ (needle.needlePosition, 0.5f);
    EXPECT_EQ (needle.needleVelocity, 0.0f);
    EXPECT_EQ (needle.velocitySmoothing, 0.4f);
    needle.setBounds (0, 0, 52, 24);

    // Renders afresh on each call, so assigning needlePosition is enough and no repaint is needed
    // between checks.
    auto redAt = [&] (int x, int y = 12) { return renderAlone (needle).getPixelAt (x, y); };
    // A partly covered pixel keeps its colour and loses only alpha, so the test asks for red and
    // accepts any coverage.
    auto isRed = [] (juce::Colour c) { return c.getAlpha() > 0 && c.getRed() > 200 && c.getGreen() < 90; };

    // one-pixel lines centred on x 25 and 26 over the whole height: pixel
    // column 25 is covered by both halves, 24 and 26 by one each
    const auto image = renderAlone (needle);
    keep (image, "DornSmallVu-middle");
    // Top, middle and bottom rows of the 24 pixel height, to show that the needle spans all of it.
    for (int y : { 0, 12, 23 })
    {
        EXPECT_TRUE (isRed (image.getPixelAt (25, y))) << y;
        EXPECT_GT (image.getPixelAt (25, y).getAlpha(), image.getPixelAt (24, y).getAlpha()) << y;
        EXPECT_NEAR (image.getPixelAt (24, y).getAlpha(), image.getPixelAt (26, y).getAlpha(), 2) << y;
        EXPECT_EQ (image.getPixelAt (23, y).getAlpha(), 0) << y;
        EXPECT_EQ (image.getPixelAt (27, y).getAlpha(), 0) << y;
    }

    // The scale runs from right to left: 0 puts the needle at column 51, the last of 52, and 1
    // puts it at column 0.
    needle.needlePosition = 0.0f; // right edge
    EXPECT_TRUE (isRed (redAt (51)));
    EXPECT_EQ (redAt (48).getAlpha(), 0);

    needle.needlePosition = 1.0f; // left edge; the lighter line falls outside
    EXPECT_TRUE (isRed (redAt (0)));
    EXPECT_EQ (redAt (2).getAlpha(), 0);
}

namespace
{
// One expected skin file: its path under the skin folder, its pixel size, its kind of
// transparency, and the embedded copy, which is pointed to and not owned.
struct Bitmap
{
    const char* file;
    int width, height;
    // surround means an alpha channel with clear corners, opaque means no alpha channel at all,
    // and everyPixelOpaque asks for alpha 255 at each pixel whether or not the file has a channel.
    enum Transparency { surround, opaque, everyPixelOpaque } transparency;
    const char* data;
    int size;
};

juce::Image load (const char* relativePath)
{
    // A file that cannot be read or decoded gives an invalid image rather than an error.
    return juce::ImageFileFormat::loadFrom (juce::File (TARNIX_SKIN_DIR).getChildFile (relativePath));
}
} // namespace

TEST (SkinBitmaps, SizesTransparencyAndEmbeddedBytes)
{
    const Bitmap bitmaps[] {
        { "TrimPot/fond.png", 60, 60, Bitmap::surround, TrimPot::fond_png, TrimPot::fond_pngSize },
        { "TrimPot/bouton.png", 60, 60, Bitmap::surround, TrimPot::bouton_png, TrimPot::bouton_pngSize },
        { "BigDornKnob/centre.png", 154, 154, Bitmap::surround, BigDornKnob::centre_png, BigDornKnob::centre_pngSize },
        { "BigDornKnob/bord.png", 154, 154, Bitmap::surround, BigDornKnob::bord_png, BigDornKnob::bord_pngSize },
        { "SmallDornKnob/centre.png", 90, 90, Bitmap::surround, SmallDornKnob::centre_png, SmallDornKnob::centre_pngSize },
        { "SmallDornKnob/tour.png", 90, 90, Bitmap::surround, SmallDornKnob::tour_png, SmallDornKnob::tour_pngSize },
        { "BlackPushButton/off.png", 70, 80, Bitmap::surround, BlackPushButton::off_png, BlackPushButton::off_pngSize },
        { "BlackPushButton/on.png", 70, 80, Bitmap::surround, BlackPushButton::on_png, BlackPushButton::on_pngSize },
        { "WhitePushButton/off.png", 70, 80, Bitmap::surround, WhitePushButton::off_png, WhitePushButton::off_pngSize },
        { "WhitePushButton/on.png", 70, 80, Bitmap::surround, WhitePushButton::on_png, WhitePushButton::on_pngSize },
        { "ModuleZelkUI/modulezelk.png", 300, 1050, Bitmap::opaque, ModuleZelkUI::modulezelk_png, ModuleZelkUI::modulezelk_pngSize },
        { "ModuleZelkUI/modulezelk_plus.png", 300, 1050, Bitmap::opaque, ModuleZelkUI::modulezelk_plus_png, ModuleZelkUI::modulezelk_plus_pngSize },
        { "ModuleZelkUI/on.png", 154, 106, Bitmap::everyPixelOpaque, ModuleZelkUI::on_png, ModuleZelkUI::on_pngSize },
        { "ModuleZelkUI/modulezelk_stereo.png", 300, 170, Bitmap::surround, ModuleZelkUI::modulezelk_stereo_png, ModuleZelkUI::modulezelk_stereo_pngSize },
    };

    for (const auto& b : bitmaps)
    {
        const auto image = load (b.file);
        // Stops the whole test, since the pixel checks below mean nothing on an invalid image.
        ASSERT_TRUE (image.isValid()) << b.file;
        EXPECT_EQ (image.getWidth(), b.width) << b.file;
        EXPECT_EQ (image.getHeight(), b.height) << b.file;
        // The slash becomes a dash so the name stays in one folder: TrimPot/fond.png is kept as
        // TrimPot-fond.
        keep (image, juce::String (b.file).replaceCharacter ('/', '-').upToLastOccurrenceOf (".", false, false));

        const auto corner = image.getPixelAt (0, 0).getAlpha();
        switch (b.transparency)
        {
            case Bitmap::surround:
                EXPECT_TRUE (image.hasAlphaChannel()) << b.file;
                EXPECT_EQ (corner, 0) << b.file;
                EXPECT_EQ (image.getPixelAt (b.width - 1, b.height - 1).getAlpha(), 0) << b.file;
                break;
            case Bitmap::opaque:
                EXPECT_FALSE (image.hasAlphaChannel()) << b.file;
                break;
            case Bitmap::everyPixelOpaque:
                for (int y = 0; y < b.height; ++y)
                    for (int x = 0; x < b.width; ++x)
                        ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 255) << b.file << " " << x << "," << y;
                break;
        }

        {
            juce::MemoryBlock file;
            juce::File (TARNIX_SKIN_DIR).getChildFile (b.file).loadFileAsData (file);
            // The embedded copy must match the file on disk, so changing a PNG without embedding
            // it again fails here.
            EXPECT_EQ (static_cast<size_t> (b.size), file.getSize()) << b.file;
            EXPECT_EQ (0, std::memcmp (b.data, file.getData(), file.getSize())) << b.file;
        }
    }
}

// Probes of the panel bitmaps at the panel coordinates of the controls they
// seat: a site drawn off its control shows as a dot or hole in the wrong place.
TEST (SkinBitmaps, PanelFeaturesStandWhereTheControlsGo)
{
    const auto left = load ("ModuleZelkUI/modulezelk.png");
    const auto right = load ("ModuleZelkUI/modulezelk_plus.png");
    const auto stereo = load ("ModuleZelkUI/modulezelk_stereo.png");
    const auto lamp = load ("ModuleZelkUI/on.png");

    // the Stereo Link scale as the panel shows it, over the right half at (150, 130)
    auto rightWithStereo = right.createCopy();
    {
        // Bitmap pixels are twice panel units and the right half starts at panel x 150, so panel
        // (150, 130) is pixel (0, 260). Drawing into a copy leaves right itself without the scale
        // for the Attack and Mix probes.
        juce::Graphics g (rightWithStereo);
        g.drawImageAt (stereo, 0, 260);
    }

    // a bitmap drawn at half size into the panel, its top left at (x0, y0)
    struct Face { const juce::Image& image; float x0, y0; };
    // Converts panel coordinates to a bitmap pixel: for the right half, (224.5, 64.5) becomes
    // ((224.5 - 150) * 2, 64.5 * 2) = (149, 129). Face only refers to its image, so the image must
    // outlive it.
    const auto at = [] (const Face& face, float x, float y)
    {
        return brightness (face.image.getPixelAt (static_cast<int> ((x - face.x0) * 2.0f), static_cast<int> ((y - face.y0) * 2.0f)));
    };
    // Angles run clockwise from straight up, as for the knobs: In's dot at 0 degrees is at (43.5,
    // 66.5 - 28) = (43.5, 38.5).
    const auto onDial = [] (float cx, float cy, float radius, float degrees)
    {
        const auto r = juce::degreesToRadians (degrees);
        return juce::Point<float> (cx + radius * std::sin (r), cy - radius * std::cos (r));
    };

    struct Site { Face face; float cx, cy, radius; std::vector<float> dots; };
    const std::vector<float> smallDots { -150, -120, -90, -60, -30, 0, 30, 60, 90, 120, 150 };
    const Site sites[] {
        { { left, 0, 0 }, 43.5f, 66.5f, 28.0f, smallDots },          // In
        { { left, 0, 0 }, 105.5f, 66.5f, 28.0f, smallDots },         // Out
        { { left, 0, 0 }, 76.5f, 421.5f, 58.0f, { -120, -60, 0, 60, 120 } }, // Ceiling
        { { right, 150, 0 }, 224.5f, 64.5f, 28.0f, smallDots },      // Attack
        { { right, 150, 0 }, 224.5f, 264.5f, 28.0f, smallDots },     // Mix
        { { rightWithStereo, 150, 0 }, 224.5f, 164.5f, 28.0f, smallDots }, // Stereo Link
    };

    for (const auto& site : sites)
        for (const auto degrees : site.dots)
        {
            const auto dot = onDial (site.cx, site.cy, site.radius, degrees);
            const auto between = onDial (site.cx, site.cy, site.radius, degrees + 15.0f);
            EXPECT_LT (at (site.face, dot.x, dot.y), 0.1f) << site.cx << "," << site.cy << " at " << degrees;
            // Fifteen degrees on is halfway to the next small dot and still clear of Ceiling's
            // dots, which are 60 apart. The plate there must be brighter than the dot itself, so
            // an evenly dark area cannot pass.
            EXPECT_GT (at (site.face, between.x, between.y), at (site.face, dot.x, dot.y) + 0.05f) << site.cx << "," << site.cy << " at " << degrees;
        }

    // the push buttons' seats: black holes 30 across, metal just outside them
    for (const float x : { 37.5f, 111.5f })
        for (const float y : { 233.5f, 274.0f, 313.0f })
        {
            EXPECT_LT (at ({ left, 0, 0 }, x, y), 0.05f) << x << "," << y;
            // 13 from the centre is still inside the hole's radius of 15, while the 18 probed next
            // is past its edge.
            EXPECT_LT (at ({ left, 0, 0 }, x - 13.0f, y), 0.05f) << x << "," << y;
            EXPECT_GT (at ({ left, 0, 0 }, x - 18.0f, y), 0.1f) << x << "," << y;
        }

    // the lit window is in register with the unlit one: the same scale blocks along one row
    const Face unlit { left, 0, 0 }, lit { lamp, 36, 118 };
    int samples = 0, agree = 0, dark = 0;
    // Half a panel unit is one bitmap pixel, which makes 150 samples: at least 146 must agree, and
    // between 31 and 119 must be dark.
    for (float x = 37.0f; x < 112.0f; x += 0.5f, ++samples)
    {
        const bool darkUnlit = at (unlit, x, 141.5f) < 0.25f;
        agree += darkUnlit == (at (lit, x, 141.5f) < 0.25f) ? 1 : 0;
        dark += darkUnlit ? 1 : 0;
    }
    EXPECT_GE (agree, samples - 4);
    EXPECT_GT (dark, samples / 5);       // alternating blocks, not a plain strip
    EXPECT_LT (dark, samples * 4 / 5);
}
