// Every rate a host may choose sounds as 44.1 kHz does: the same programme-like
// input, in every mode and program, with de-ess on and off, mono and stereo,
// comes out finite, with no block silenced, at nearly the same level.

#include "ProcessorFixture.h"

#include "FactoryPrograms.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int blockSize = 512;
constexpr double fixtureSeconds = 0.3;

// Drum-like hits over a bass line and a chord with some bright partials, all
// below 3.6 kHz so that every rate from 8 kHz carries the same input whole.
float programme (int channel, double t)
{
    const double beat = std::fmod (t, 0.125);
    const double hit = std::exp (-beat * 40.0);
    const double swell = 0.3 + 0.7 * std::sin (M_PI * t / fixtureSeconds);
    const double spread = channel == 0 ? 1.0 : 0.8;
    const double bass = 0.35 * std::sin (2.0 * M_PI * (55.0 + 55.0 * std::floor (t * 4.0)) * t);
    const double chord = 0.12 * (std::sin (2.0 * M_PI * 330.0 * t) + std::sin (2.0 * M_PI * 440.0 * t + channel));
    const double bright = 0.08 * swell * (std::sin (2.0 * M_PI * 2200.0 * t) + std::sin (2.0 * M_PI * 3300.0 * t + 2.0 * channel));
    return static_cast<float> (spread * (hit * 0.4 * std::sin (2.0 * M_PI * 90.0 * beat) + swell * (bass + chord) + bright));
}

struct Outcome
{
    bool bounded = true; // finite, and no runaway
    int silencedBlocks = 0;
    double levelDb = 0.0;
};

// The fixture at one rate, both channels, made once per rate
const juce::AudioBuffer<float>& fixtureAt (double rate)
{
    static std::map<double, juce::AudioBuffer<float>> made;
    auto& fixture = made[rate];
    if (fixture.getNumSamples() == 0)
    {
        const auto blocks = static_cast<int> (std::ceil (fixtureSeconds * rate / blockSize));
        fixture.setSize (2, blocks * blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < fixture.getNumSamples(); ++i)
                fixture.setSample (c, i, programme (c, static_cast<double> (i) / rate));
    }
    return fixture;
}

Outcome runAt (double rate, int program, int mode, bool deEss, int channels)
{
    PreparedProcessor p (channels, channels, rate, blockSize);
    p.processor->setCurrentProgram (program);
    p.processor->setParameter (ParameterTable::Mode, mode == 3 ? 1.0f : (static_cast<float> (mode) + 0.5f) / 3.0f);
    p.processor->setParameter (ParameterTable::DS, deEss ? 1.0f : 0.0f);

    Outcome run;
    double energy = 0.0;
    const auto& fixture = fixtureAt (rate);
    juce::AudioBuffer<float> buffer (channels, blockSize);

    for (int start = 0; start < fixture.getNumSamples(); start += blockSize)
    {
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, fixture, c, start, blockSize);

        p.process (buffer);

        bool silent = true;
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float y = buffer.getSample (c, i);
                run.bounded = run.bounded && std::abs (y) <= TarnixAudioProcessor::runawayBound;
                silent = silent && y == 0.0f;
                energy += static_cast<double> (y) * y;
            }
        run.silencedBlocks += silent ? 1 : 0;
    }

    run.levelDb = 10.0 * std::log10 (energy / (fixture.getNumSamples() * channels));
    return run;
}

juce::String describe (double rate, int program, int mode, bool deEss, int channels)
{
    return juce::String (rate) + " Hz, program " + juce::String (program) + ", mode " + juce::String (mode) + (deEss ? ", de-ess" : "")
           + ", " + juce::String (channels) + " ch";
}
} // namespace

// the largest level difference from 44.1 kHz allowed; measured at most 0.63 dB, at 8 kHz
constexpr double levelMarginDb = 1.0;

TEST (SampleRates, EveryRateSoundsAsFortyFourPointOneKilohertzDoes)
{
    const double rates[] { 8000.0, 11025.0, 16000.0, 22050.0, 24000.0, 32000.0, 37800.0, 44056.0,
                           48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };

    for (int program = 0; program < FactoryPrograms::count; ++program)
        for (const int mode : { 0, 1, 2, 3 })
            for (const bool deEss : { false, true })
                for (const int channels : { 1, 2 })
                {
                    const auto reference = runAt (44100.0, program, mode, deEss, channels);
                    EXPECT_TRUE (reference.bounded && reference.silencedBlocks == 0) << describe (44100.0, program, mode, deEss, channels);

                    for (const double rate : rates)
                    {
                        const auto run = runAt (rate, program, mode, deEss, channels);
                        const auto what = describe (rate, program, mode, deEss, channels);
                        EXPECT_TRUE (run.bounded) << what;
                        EXPECT_EQ (run.silencedBlocks, 0) << what;
                        EXPECT_NEAR (run.levelDb, reference.levelDb, levelMarginDb) << what;
                    }
                }
}

// Rates no host should give, but one might: the input folds over at the
// lowest, yet every block still sounds, finite and far from a runaway.
TEST (SampleRates, RatesBeyondTheStandardOnesStillSound)
{
    for (const double rate : { 1000.0, 6000.0, 500000.0, 768000.0 })
        for (const int mode : { 0, 1, 2 })
            for (const bool deEss : { false, true })
                for (const int channels : { 1, 2 })
                {
                    const auto run = runAt (rate, 0, mode, deEss, channels);
                    const auto what = describe (rate, 0, mode, deEss, channels);
                    EXPECT_TRUE (run.bounded) << what;
                    EXPECT_EQ (run.silencedBlocks, 0) << what;
                }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
