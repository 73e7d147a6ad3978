// The panel's laws on their own: the knob taper and its inverse, the
// readouts' texts and the needle's ballistics.

#include "DornSmallVu.h"
#include "KnobTaper.h"
#include "NeedleBallistics.h"
#include "PanelReadouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Checks the panel's arithmetic without a window or a processor: the taper and its inverse, the
// readout texts, the mean of the channels' reductions and one step of the needle. Where a test can
// repeat the same arithmetic it compares exactly, so the order of the floating-point operations is
// part of what is fixed; results that round differently get a tolerance. The needle tests pass in
// their own clock values and look at the state a step keeps in the meter: position, velocity and
// time of the last step.
TEST (KnobTaper, SendsTheParameterValuesOfItsTable)
{
    struct Case
    {
        double position;
        float sent;
    };
    // The double result can miss the table in its last bits, as at 0.7, where 0.7 + 0.7 - 0.9 is
    // not quite 0.5; the cast to float rounds that away.
    for (const auto& c : {Case{0.0, 0.0f}, Case{0.25, 0.05f}, Case{0.5, 0.1f}, Case{0.7, 0.5f},
                          Case{0.8, 0.7f}, Case{0.9, 0.9f}, Case{1.0, 1.0f}})
        EXPECT_EQ (static_cast<float> (knobTaper (c.position)), c.sent) << c.position;

    // the exact steps: (v + v) + (-0.9) against 0.2 v, then against v
    for (double v = 0.0; v <= 1.0; v += 0.01)
    {
        // The slope is 0.2 up to 0.5, then 2, then 1 from 0.9 on. At 0.8, a is 0.7 and b is 0.16,
        // so 0.7 is sent; at 0.95, a is 1.0 and v caps it at 0.95.
        const double a = (v + v) + (-0.9), b = 0.2 * v;
        EXPECT_EQ (knobTaper (v), std::min (std::max (a, b), v)) << v;
    }
}

TEST (KnobTaper, NotANumberFallsThroughToThePosition)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE (std::isnan (knobTaper (nan)));
    // Nothing clamps the position to 0..1: with infinity all three terms of the formula are
    // infinite, so it comes back unchanged.
    EXPECT_EQ (knobTaper (std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

TEST (KnobTaper, InverseShowsEachValueWhereTheTaperSendsIt)
{
    struct Case
    {
        double value, position;
    };
    // One value or more from each segment: 0.05 / 0.2 gives 0.25, (0.7 + 0.9) / 2 gives 0.8, and
    // 0.95 stays where value and position are equal.
    for (const auto& c : {Case{0.1, 0.5}, Case{0.7, 0.8}, Case{0.0, 0.0}, Case{1.0, 1.0}, Case{0.05, 0.25}, Case{0.95, 0.95}})
        EXPECT_NEAR (inverseKnobTaper (c.value), c.position, 1e-15) << c.value;

    for (double v = 0.0; v <= 1.0; v += 0.001)
        EXPECT_NEAR (inverseKnobTaper (knobTaper (v)), v, 1e-12) << v;
}

TEST (PanelReadouts, ReleaseRatioAndAnalogTexts)
{
    EXPECT_EQ (PanelReadouts::releaseText (false, false), "0.1 sec");
    EXPECT_EQ (PanelReadouts::releaseText (true, false), "0.5 sec");
    EXPECT_EQ (PanelReadouts::releaseText (false, true), "2.5 sec");
    // Both switches together give a time of their own, not the sum of the two.
    EXPECT_EQ (PanelReadouts::releaseText (true, true), "2 sec");

    struct RatioCase
    {
        int mode;
        bool shown;
        const char* text;
    };
    // A mode outside 0..3 must return false and leave the caller's text alone, which the marker
    // text "before" makes visible.
    for (const auto& c : {RatioCase{0, true, "2:1"}, RatioCase{1, true, "20:1"}, RatioCase{2, true, "1:1"},
                          RatioCase{3, true, "1:1"}, RatioCase{4, false, "before"}, RatioCase{-1, false, "before"}})
    {
        juce::String text ("before");
        EXPECT_EQ (PanelReadouts::ratioText (c.mode, text), c.shown) << c.mode;
        EXPECT_EQ (text, c.text) << c.mode;
    }

    struct AnalogCase
    {
        int analog;
        double trim;
        const char* text;
    };
    // Values other than 1 and 2 read as off with the trim at 0, negative ones included.
    for (const auto& c : {AnalogCase{0, 0.0, "off"}, AnalogCase{1, 0.5, "50 Hz"}, AnalogCase{2, 1.0, "60 Hz"},
                          AnalogCase{3, 0.0, "off"}, AnalogCase{-7, 0.0, "off"}})
    {
        const auto shown = PanelReadouts::analogReadout (c.analog);
        EXPECT_EQ (shown.trimValue, c.trim) << c.analog;
        EXPECT_STREQ (shown.text, c.text) << c.analog;
    }
}

TEST (PanelReadouts, LevelInDbuAgainstThePanelsOwnReference)
{
    struct Case
    {
        double level;
        const char* text;
    };
    // The text follows twenty times the decimal logarithm of the level: from 5 to 20 is a factor
    // of four, about 12 dB, which takes 13.2 to 25.2.
    for (const auto& c : {Case{13.790836922, "22.0 dBu"}, Case{8.70142984, "18.0 dBu"}, Case{5.0, "13.2 dBu"},
                          Case{20.0, "25.2 dBu"}})
        EXPECT_EQ (PanelReadouts::levelText (c.level), c.text) << c.level;
}

namespace
{
// A meter with a chosen position and clock. Its velocity stays as constructed, and the timing test
// below counts on that being 0.
std::unique_ptr<DornSmallVu> needleAt (float position, uint32_t lastMs)
{
    auto needle = std::make_unique<DornSmallVu>();
    needle->needlePosition = position;
    needle->lastUpdateMs = lastMs;
    return needle;
}
} // namespace

TEST (NeedleBallistics, TargetIsLinearInTheGainFactor)
{
    EXPECT_EQ (NeedleBallistics::targetPosition (0.0f), 0.95f - 0.9f);
    EXPECT_NEAR (NeedleBallistics::targetPosition (6.0f), 0.95 - 0.9 * std::pow (10.0, -0.3), 1e-6);
    EXPECT_NEAR (NeedleBallistics::targetPosition (20.0f), 0.86, 1e-6);
    // Just below 100 dB the formula still holds; from 100 up, and for a NaN, the target is exactly
    // 0.95.
    EXPECT_EQ (NeedleBallistics::targetPosition (99.99f), 0.95f - 0.9f * powf (10.0f, 99.99f * -0.05f));
    EXPECT_EQ (NeedleBallistics::targetPosition (100.0f), 0.95f);
    EXPECT_EQ (NeedleBallistics::targetPosition (1e30f), 0.95f);
    EXPECT_EQ (NeedleBallistics::targetPosition (std::numeric_limits<float>::quiet_NaN()), 0.95f);
}

TEST (NeedleBallistics, MeanDividesEachChannelBeforeSumming)
{
    const double values[]{1.0, 2.0, 4.0};
    // With no channels the mean is 0, not the NaN of a division by zero.
    EXPECT_EQ (NeedleBallistics::meanGainReduction (values, 0), 0.0f);
    EXPECT_EQ (NeedleBallistics::meanGainReduction (values, 2), 1.5f);
    EXPECT_EQ (NeedleBallistics::meanGainReduction (values, 3), static_cast<float> (1.0 / 3.0 + 2.0 / 3.0 + 4.0 / 3.0));
}

TEST (NeedleBallistics, OneStepFollowsTheLawExactly)
{
    const auto needleHolder = needleAt (0.5f, 1000);
    auto& needle = *needleHolder;
    needle.needleVelocity = 0.25f;
    const float target = NeedleBallistics::targetPosition (12.0f);
    const float dt = 40.0f / 1000.0f;
    const float speed = (target - 0.5f) / dt;
    // The new velocity is 0.4 of the speed needed to arrive in one step plus 0.6 of the old one.
    // Here the target is about 0.724, the speed 5.60 and the velocity 2.39, so 40 ms move the
    // needle from 0.5 to about 0.596.
    const float velocity = speed * 0.4f + (1.0f - 0.4f) * 0.25f;

    EXPECT_TRUE (NeedleBallistics::step (needle, 12.0f, 1040));
    EXPECT_EQ (needle.needleVelocity, velocity);
    EXPECT_EQ (needle.needlePosition, velocity * dt + 0.5f);
    EXPECT_EQ (needle.lastUpdateMs, 1040u);
}

TEST (NeedleBallistics, AStepChangeOvershootsByAboutAThirdAndSettles)
{
    const auto needleHolder = needleAt (0.05f, 0);
    auto& needle = *needleHolder;
    // a step small enough that the overshoot stays inside the scale
    const float target = NeedleBallistics::targetPosition (6.0f);
    float furthest = 0.0f;
    uint32_t now = 0;

    // In fractions of the whole change the first ticks reach 0.40, 0.88, 1.216 and 1.331, then the
    // needle turns back; that fourth tick is the overshoot of a third.
    for (int tick = 0; tick < 200; ++tick)
    {
        now += 40;
        NeedleBallistics::step (needle, 6.0f, now);
        furthest = std::max (furthest, needle.needlePosition);
    }

    const float change = target - 0.05f;
    EXPECT_NEAR ((furthest - target) / change, 1.0 / 3.0, 0.05);
    EXPECT_NEAR (needle.needlePosition, target, 1e-6);

    // at rest: further steps move nothing, so nothing is repainted
    int moves = 0;
    for (int tick = 0; tick < 50; ++tick)
        moves += NeedleBallistics::step (needle, 6.0f, now += 40) ? 1 : 0;
    EXPECT_EQ (moves, 0);
}

TEST (NeedleBallistics, TimingEdges)
{
    // two steps in one millisecond: the speed still updates over the floor, the needle stays
    {
        const auto needleHolder = needleAt (0.5f, 777);
        auto& needle = *needleHolder;
        EXPECT_FALSE (NeedleBallistics::step (needle, 0.0f, 777));
        EXPECT_EQ (needle.needlePosition, 0.5f);
        // The interval is floored at 10 ms for the speed: -0.45 / 0.01 * 0.4 is -18. Were the
        // floor used for the movement too, the needle would jump by 0.18.
        EXPECT_EQ (needle.needleVelocity, (0.05f - 0.5f) / 0.01f * 0.4f);
    }

    // the counter wraps: the unsigned difference is the true 40 ms
    {
        // This start is 20 ms before the wrap and the step comes at 20 after it, so the difference
        // modulo 2^32 is 40.
        const auto wrappedHolder = needleAt (0.5f, 0xffffffffu - 19u);
        auto& wrapped = *wrappedHolder;
        const auto plainHolder = needleAt (0.5f, 1000);
        auto& plain = *plainHolder;
        EXPECT_TRUE (NeedleBallistics::step (wrapped, 6.0f, 20));
        EXPECT_TRUE (NeedleBallistics::step (plain, 6.0f, 1040));
        EXPECT_EQ (wrapped.needlePosition, plain.needlePosition);
        EXPECT_EQ (wrapped.needleVelocity, plain.needleVelocity);
    }

    // long pauses carry the needle to either end and no further
    for (const float gr : {0.0f, 200.0f})
    {
        const auto needleHolder = needleAt (0.5f, 0);
        auto& needle = *needleHolder;
        // The velocity already points at the end stop, so 60 s at roughly 30 per second would
        // carry the needle some 1800 scale lengths if it were not clamped.
        needle.needleVelocity = gr == 0.0f ? -50.0f : 50.0f;
        NeedleBallistics::step (needle, gr, 60000);
        EXPECT_EQ (needle.needlePosition, gr == 0.0f ? 0.0f : 1.0f) << gr;
    }
}
