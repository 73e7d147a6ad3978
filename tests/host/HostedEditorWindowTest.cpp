// The built plug-ins' editors in a real top-level window on an X display, as a
// Linux host shows them while its audio thread runs: opened, shown, read back
// from the X server and closed, several times over. The plug-in draws into an
// X window of its own through its own copy of JUCE, so the pixels are taken
// from the server. Runs through with-virtual-display.sh, which gives it a
// display and a window manager.

#include "HostedEditorSupport.h"
#include "PanelPictures.h"
#include "PluginHost.h"
#include "XScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <ostream>

using namespace tarnix::host;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int rounds = 3;

constexpr int panelWidth = 300, panelHeight = 525;
constexpr int panelHalfWidth = panelWidth / 2; // each half is one face bitmap, drawn at half its pixel size
constexpr int channelTolerance = 6;

constexpr int timersRunMs = 1000;    // the plug-in's timers fire many times over
constexpr int paintTimeoutMs = 4000; // the longest a window may take to map and paint after that
constexpr int pollIntervalMs = 100;
constexpr int minimumBlocksWhileShown = 40; // at the audio thread's pace, about half the time shown

/** Flat metal of the face, away from every control, label and the hidden link. */
struct Probe
{
    int x, y;
    const char* where;
};

const Probe probes[] = {
    { 7, 261, "left margin, beside the first row of push buttons" },
    { 139, 274, "right margin of the left half, beside the second row of push buttons" },
    { 8, 452, "left margin, beside the Ceiling knob" },
    { 285, 130, "right margin of the right half, beside the Attack knob's scale" },
    { 165, 465, "right half, below the nameplate, left" },
    { 281, 461, "right half, below the nameplate, right" },
};

using Loader = std::unique_ptr<juce::AudioPluginInstance> (*) (const juce::String&, double, int, juce::String&);

struct Format
{
    const char* name;
    Loader load;
    const char* path;
};

void PrintTo (const Format& format, std::ostream* out)
{
    *out << format.name;
}

const Format formats[] = {
    { "vst3", tarnix::host::loadVst3, TARNIX_VST3_BUNDLE },
    { "vst2", tarnix::host::loadVst2, TARNIX_VST2_PLUGIN },
};

/** A bass line under drum-like hits, peaking near full scale: four beats of
    a whole number of blocks, so that it loops without a seam in any block. */
juce::AudioBuffer<float> programme()
{
    constexpr int beatLength = 22 * blockSize;
    const double bassNotes[] = { 55.0, 82.41, 73.42, 61.74 };
    juce::AudioBuffer<float> audio (2, static_cast<int> (std::size (bassNotes)) * beatLength);
    juce::Random random (1234);

    for (int beat = 0; beat < static_cast<int> (std::size (bassNotes)); ++beat)
        for (int i = 0; i < beatLength; ++i)
        {
            const double t = i / sampleRate;
            const double bass = 0.45 * std::sin (2.0 * juce::MathConstants<double>::pi * bassNotes[beat] * t);
            const double hitEnvelope = std::exp (-t * 20.0);

            for (int c = 0; c < 2; ++c)
            {
                const double hit = hitEnvelope * 0.5 * (2.0 * random.nextDouble() - 1.0);
                audio.setSample (c, beat * beatLength + i, static_cast<float> (bass + hit));
            }
        }

    return audio;
}

class HostedEditorWindow : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv ("DISPLAY");
        ASSERT_TRUE (screen.isOpen()) << "cannot open the X display \"" << (display != nullptr ? display : "")
                                      << "\": run this test through tests/host/with-virtual-display.sh";

        const juce::File skin (TARNIX_PANEL_SKIN_DIR);
        leftFace = juce::ImageFileFormat::loadFrom (skin.getChildFile ("modulezelk.png"));
        rightFace = juce::ImageFileFormat::loadFrom (skin.getChildFile ("modulezelk_plus.png"));
        for (const auto* face : { &leftFace, &rightFace })
            ASSERT_EQ (face->getBounds(), juce::Rectangle<int> (2 * panelHalfWidth, 2 * panelHeight)) << skin.getFullPathName();
    }

    juce::Colour expectedPanelColour (int x, int y) const
    {
        return panel_pictures::faceColour (leftFace, rightFace, x, y);
    }

    /** What the screen shows of the editor, and what of it is not the panel. */
    struct Observation
    {
        juce::Rectangle<int> clientArea;
        juce::Image pixels;
        juce::StringArray faults;
    };

    Observation observe (HostWindow& window, juce::Component& editor) const
    {
        Observation seen;
        auto* peer = window.getPeer();
        seen.clientArea = screen.clientAreaOnScreen (peer != nullptr ? peer->getNativeHandle() : nullptr);

        if (seen.clientArea.isEmpty())
        {
            seen.faults.add ("the window is not mapped");
            return seen;
        }

        const auto editorArea = window.getLocalArea (&editor, editor.getLocalBounds()) + seen.clientArea.getPosition();
        seen.pixels = screen.grab (editorArea);

        if (seen.pixels.getBounds() != juce::Rectangle<int> (panelWidth, panelHeight))
        {
            seen.faults.add ("the editor shows " + juce::String (seen.pixels.getWidth()) + " x "
                             + juce::String (seen.pixels.getHeight()) + " pixels on the screen, not the panel's size");
            return seen;
        }

        for (const auto& probe : probes)
        {
            const auto actual = seen.pixels.getPixelAt (probe.x, probe.y);
            const auto expected = expectedPanelColour (probe.x, probe.y);
            const auto off = [] (juce::uint8 a, juce::uint8 b) { return std::abs (int (a) - int (b)) > channelTolerance; };

            if (off (actual.getRed(), expected.getRed()) || off (actual.getGreen(), expected.getGreen())
                || off (actual.getBlue(), expected.getBlue()))
                seen.faults.add ("(" + juce::String (probe.x) + ", " + juce::String (probe.y) + ") " + probe.where + ": #"
                                 + actual.toDisplayString (false) + " on the screen, #" + expected.toDisplayString (false)
                                 + " in the face bitmap");
        }

        return seen;
    }

    static void writeScreenshot (const juce::Image& image, const juce::String& fileName)
    {
        const juce::File directory (TARNIX_SCREENSHOT_DIR);
        ASSERT_TRUE (directory.createDirectory());
        const auto file = directory.getChildFile (fileName);
        file.deleteFile();

        if (image.isNull())
            return; // nothing reached the screen; the checks say so

        EXPECT_TRUE (panel_pictures::writePng (image, file)) << file.getFullPathName();
    }

    /** One opening of the editor, as a host does it while audio runs. */
    void showEditorOnce (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& audioSource, int round)
    {
        const juce::String name = juce::String ("hosted-") + GetParam().name + "-" + juce::String (round);
        SCOPED_TRACE (name.toStdString());
        ASSERT_TRUE (tarnix::host::prepare (plugin, 2, sampleRate, blockSize));

        // declared in the order a host builds them, so that leaving early still
        // closes the window first, then deletes the editor, then stops audio
        AudioThread audio (plugin, audioSource, sampleRate, blockSize);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto window = std::make_unique<HostWindow> (name, *editor);
        const int blocksBeforeShown = audio.blocksProcessed();

        runMessageLoop (timersRunMs);

        // a wrongly sized editor never becomes the panel: no reason to wait for it
        const bool panelSized = editor->getWidth() == panelWidth && editor->getHeight() == panelHeight;
        const auto giveUpAt = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (paintTimeoutMs);
        auto seen = observe (*window, *editor);

        while (! seen.faults.isEmpty() && (seen.clientArea.isEmpty() || panelSized)
               && juce::Time::getMillisecondCounter() < giveUpAt)
        {
            runMessageLoop (pollIntervalMs);
            seen = observe (*window, *editor);
        }

        writeScreenshot (seen.pixels, name + ".png");

        EXPECT_EQ (editor->getWidth(), panelWidth);
        EXPECT_EQ (editor->getHeight(), panelHeight);
        EXPECT_EQ (seen.clientArea.getWidth(), panelWidth) << "window's client area";
        EXPECT_EQ (seen.clientArea.getHeight(), panelHeight) << "window's client area";
        EXPECT_TRUE (seen.faults.isEmpty()) << seen.faults.joinIntoString ("\n");
        EXPECT_GE (audio.blocksProcessed() - blocksBeforeShown, minimumBlocksWhileShown);

        window.reset();
        editor.reset();
        runMessageLoop (pollIntervalMs); // lets the teardown's queued messages run before audio stops
        audio.stop();
        EXPECT_TRUE (audio.outputStayedFinite());
        plugin.releaseResources();
    }

    tarnix::host::XScreen screen;
    juce::Image leftFace, rightFace;
};

TEST_P (HostedEditorWindow, ShowsThePanelEachTimeItOpensWhileAudioRuns)
{
    juce::String error;
    auto plugin = GetParam().load (GetParam().path, sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (plugin->hasEditor());
    const auto audioSource = programme();

    // the first opening may start threads that live on (timers); later ones may not add any
    int threadsAfterFirstRound = 0;

    for (int round = 1; round <= rounds; ++round)
    {
        showEditorOnce (*plugin, audioSource, round);

        if (HasFatalFailure())
            return;

        if (round == 1)
            threadsAfterFirstRound = threadCount();
        else
            EXPECT_LE (threadCountSettledAt (threadsAfterFirstRound), threadsAfterFirstRound) << "threads after round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditorWindow, ::testing::ValuesIn (formats),
                          [] (const ::testing::TestParamInfo<Format>& instance) { return std::string (instance.param.name); });
} // namespace

int main (int argc, char** argv)
{
    // the editors are made, shown and deleted on this, the message thread
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
