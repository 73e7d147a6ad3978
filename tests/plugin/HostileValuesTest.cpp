// No value a host sends may make the output non-finite or a runaway, or leave the engine
// poisoned: every parameter gets hostile values, then its default again, and
// one second later it sounds as a fresh instance fed the same audio does.

#include "ProcessorFixture.h"

#include "AllocationCounter.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int blockSize = 512;
constexpr int hostileBlocks = 10;    // about 0.1 s
constexpr int recoveryBlocks = 87;   // one second at 44.1 kHz
constexpr int comparedBlocks = 10;

// Programme-like stereo: a loud burst, a quiet stretch, different channels.
juce::AudioBuffer<float> programmeBlock (int block)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    const float level = (block / 20) % 2 == 0 ? 0.8f : 0.05f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = static_cast<double> (block * blockSize + i) / 44100.0;
            buffer.setSample (c, i, level * static_cast<float> (std::sin (2.0 * M_PI * (220.0 + 110.0 * c) * t)));
        }
    return buffer;
}

// finite and no runaway: nothing the host's mix cannot take
bool withinBound (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! (std::abs (buffer.getSample (c, i)) <= TarnixAudioProcessor::runawayBound))
                return false;
    return true;
}
} // namespace

TEST (HostileValues, NeverPoisonTheOutputAndRecoverOnTheDefault)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<float> nonFinite { nan, inf, -inf };
    const std::vector<float> finiteOutOfRange { 1e30f, -1e30f, -1.0f / 3.0f, -1.0f, 2.0f, 1e6f,
                                                3e38f, -3e38f };

    for (int index = 0; index < ParameterTable::count; ++index)
    {
        auto values = nonFinite;
        values.insert (values.end(), finiteOutOfRange.begin(), finiteOutOfRange.end());

        for (const float value : values)
        {
            PreparedProcessor hostile, fresh;
            int block = 0;
            bool bounded = true;

            hostile.processor->setParameter (index, value);
            for (; block < hostileBlocks; ++block)
            {
                auto a = programmeBlock (block), b = a;
                hostile.process (a);
                fresh.process (b);
                bounded = bounded && withinBound (a);
            }

            hostile.processor->setParameter (index, ParameterTable::defaultValue (index));
            double worstDb = 0.0;
            for (int after = 0; after < recoveryBlocks + comparedBlocks; ++after, ++block)
            {
                auto a = programmeBlock (block), b = a;
                hostile.process (a);
                fresh.process (b);
                bounded = bounded && withinBound (a);

                if (after >= recoveryBlocks)
                    for (int c = 0; c < 2; ++c)
                    {
                        const double ra = a.getRMSLevel (c, 0, blockSize), rb = b.getRMSLevel (c, 0, blockSize);
                        worstDb = std::max (worstDb, std::abs (20.0 * std::log10 (ra / rb)));
                    }
            }

            const auto what = juce::String (ParameterTable::name (index)) + " = " + juce::String (value);
            EXPECT_TRUE (bounded) << what;
            EXPECT_LE (worstDb, 0.1) << what;
            EXPECT_TRUE (std::isfinite (hostile.processor->getGainReductionDb (0))) << what;
        }
    }

    // ignored, not stored: the parameter keeps what it had
    PreparedProcessor p;
    p.processor->setParameter (ParameterTable::In, 0.25f);
    for (const float value : nonFinite)
        p.processor->setParameter (ParameterTable::In, value);
    EXPECT_EQ (p.processor->getParameter (ParameterTable::In), 0.25f);
}

// A finite host value whose single-precision conversion overflows is ignored as
// an infinite one is; one just short of the overflow is taken. Either way every
// value read back, and every value the state holds, is finite.
TEST (HostileValues, FiniteValuesWhoseConversionOverflowsAreIgnored)
{
    struct Case { int index; float value; bool ignored; };
    const Case cases[] {
        { ParameterTable::Level, 3e38f, true },     { ParameterTable::Level, -3e38f, true },
        { ParameterTable::Level, 2.3e37f, true },   { ParameterTable::Level, 2.2e37f, false },
        { ParameterTable::Mode, 3e38f, true },      { ParameterTable::Mode, -1e38f, false },
        { ParameterTable::Ceiling, -3e38f, true },  { ParameterTable::Ceiling, 1e37f, false },
        { ParameterTable::Analog, 3e38f, true },    { ParameterTable::Analog, -1.5e38f, false },
        { ParameterTable::In, 3e38f, false },       { ParameterTable::Mix, -3e38f, false },
        { ParameterTable::Attack, 3e38f, false },   { ParameterTable::Rel1, 3e38f, false },
    };

    for (const auto& c : cases)
    {
        const auto what = juce::String (ParameterTable::name (c.index)) + " = " + juce::String (c.value);
        TarnixAudioProcessor processor;
        const float before = processor.getParameter (c.index);
        processor.setParameter (c.index, c.value);

        EXPECT_EQ (processor.getParameter (c.index) == before, c.ignored) << what;

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto settings = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
        ASSERT_NE (settings, nullptr) << what;
        for (int index = 0; index < ParameterTable::count; ++index)
        {
            EXPECT_TRUE (std::isfinite (processor.getParameter (index))) << what << ", " << index;
            const auto saved = settings->getStringAttribute (ParameterTable::name (index));
            EXPECT_TRUE (std::isfinite (saved.getDoubleValue()) && ! saved.containsIgnoreCase ("inf") && ! saved.containsIgnoreCase ("nan"))
                << what << ": " << ParameterTable::name (index) << "=\"" << saved << "\"";
        }
    }
}

// Mix keeps its unclamped effect up to ten times the wet signal and stops there;
// the parameter itself keeps what the host sent.
TEST (HostileValues, MixBeyondTenSoundsAsTen)
{
    struct Case { float mix, soundsAs; bool same; };
    const Case cases[] { { 1e6f, 10.0f, true }, { -1e30f, -10.0f, true }, { 2.0f, 1.0f, false }, { -1.0f, 0.0f, false } };

    for (const auto& c : cases)
    {
        PreparedProcessor a, b;
        for (auto* p : { &a, &b })
            p->processor->setParameter (ParameterTable::Analog, 0.0f);
        a.processor->setParameter (ParameterTable::Mix, c.mix);
        b.processor->setParameter (ParameterTable::Mix, c.soundsAs);

        auto x = programmeBlock (0), y = x;
        a.process (x);
        b.process (y);
        EXPECT_EQ (identical (x, y), c.same) << c.mix;
        EXPECT_EQ (a.processor->getParameter (ParameterTable::Mix), c.mix);
    }
}

// Whatever makes a sample or the circuit's state no number (here a host's NaN
// and infinite samples), or an output sample a runaway beyond the bound (here
// a finite host sample far beyond it, which the fixed gain of Mode 2 and the
// transformer carry through), the block goes silent and the circuit continues
// exactly as a freshly prepared one.
TEST (HostileValues, ANonFiniteOrRunawayBlockLeavesTheCircuitAsNewlyPrepared)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float poison, mode; };
    const Case cases[] { { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { inf, 0.0f }, { -inf, 0.0f }, { 1e30f, 0.67f } };

    for (const auto [poison, mode] : cases)
    {
        PreparedProcessor poisoned;
        poisoned.processor->setParameter (ParameterTable::Analog, 0.0f); // no noise, no hum: both sides alike
        poisoned.processor->setParameter (ParameterTable::Mode, mode);
        int block = 0;
        for (; block < 30; ++block)
        {
            auto audio = programmeBlock (block);
            poisoned.process (audio);
        }

        auto bad = programmeBlock (block++);
        bad.setSample (1, 100, poison);
        {
            AllocationCounter allocations; // starting afresh allocates nothing either
            poisoned.process (bad);
            EXPECT_EQ (allocations.count(), 0);
        }
        EXPECT_EQ (bad.getMagnitude (0, 0, blockSize), 0.0f) << poison;
        EXPECT_EQ (bad.getMagnitude (1, 0, blockSize), 0.0f) << poison;
        EXPECT_EQ (poisoned.processor->getGainReductionDb (0), 0.0) << poison;

        PreparedProcessor fresh;
        fresh.processor->setParameter (ParameterTable::Analog, 0.0f);
        fresh.processor->setParameter (ParameterTable::Mode, mode);
        for (int after = 0; after < 40; ++after, ++block)
        {
            auto a = programmeBlock (block), b = a;
            poisoned.process (a);
            fresh.process (b);
            ASSERT_TRUE (identical (a, b)) << poison << ", block " << after;
        }
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
