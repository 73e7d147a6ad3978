#include "KRVZelkTransfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;

std::vector<float> sine (size_t length, double amplitude, double frequency)
{
    std::vector<float> samples (length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = static_cast<float> (amplitude * std::sin (2.0 * M_PI * frequency * static_cast<double> (i) / sampleRate));
    return samples;
}

void run (KRVZelkTransfo& stage, std::vector<float>& samples, int channel = 0)
{
    stage.processSamples (samples.data(), static_cast<int> (samples.size()), channel);
}
} // namespace

TEST (Transfo, PreparationSetsCoefficientsAndFreshChannels)
{
    KRVZelkTransfo stage;
    EXPECT_EQ (KRVZelkTransfo::gainCoef, 450.0);
    EXPECT_EQ (stage.level, 7.0);
    EXPECT_EQ (stage.humFrequency, 0.0);
    EXPECT_TRUE (stage.channelStates.isEmpty());

    stage.level = 12.0;
    stage.prepareToPlay (48000.0, 2);
    EXPECT_EQ (stage.samplePeriod, 1.0 / 48000.0);
    EXPECT_EQ (stage.dcCoef, 1.0 / 48000.0);
    EXPECT_EQ (stage.envCoef, 1.0 - std::exp (-(1.0 / 48000.0) / 0.001));
    EXPECT_EQ (stage.leakCoef, 1.0 - std::exp (-(1.0 / 48000.0) / 0.025));
    EXPECT_EQ (stage.drive, 12.0 * KRVZelkTransfo::gainCoef);
    ASSERT_EQ (stage.channelStates.size(), 2);

    auto samples = sine (512, 0.5, 100.0);
    run (stage, samples, 1);
    EXPECT_NE (stage.channelStates[1]->flux, 0.0);

    stage.prepareToPlay (48000.0, 2);
    const auto& fresh = *stage.channelStates[1];
    for (double value : { fresh.flux, fresh.fluxEnvelope, fresh.prevSaturated, fresh.dcState, fresh.humPhase })
        EXPECT_EQ (value, 0.0);

    stage.prepareToPlay (48000.0, 0);
    EXPECT_TRUE (stage.channelStates.isEmpty());
}

TEST (Transfo, ChannelWithoutRecordIsLeftUnchanged)
{
    const auto input = sine (256, 0.5, 1000.0);

    KRVZelkTransfo unprepared;
    auto samples = input;
    run (unprepared, samples, 0);
    EXPECT_EQ (samples, input);

    KRVZelkTransfo mono;
    mono.prepareToPlay (sampleRate, 1);
    run (mono, samples, 1);
    run (mono, samples, 5);
    EXPECT_EQ (samples, input);

    run (mono, samples, 0);
    EXPECT_NE (samples, input);
}

TEST (Transfo, SaturationCurveLimits)
{
    EXPECT_EQ (KRVZelkTransfo::saturate (3.0), 0.9995);
    EXPECT_EQ (KRVZelkTransfo::saturate (-3.0), -1.0005);
    EXPECT_EQ (KRVZelkTransfo::saturate (50.0), 0.9995);
    EXPECT_EQ (KRVZelkTransfo::saturate (-50.0), -1.0005);

    // just inside the limits the rational part is a little smaller in magnitude, and continuous
    const double inside = KRVZelkTransfo::saturate (2.99);
    const double insideNegative = KRVZelkTransfo::saturate (-2.99);
    EXPECT_LT (inside, 0.9995);
    EXPECT_NEAR (inside, 0.9995, 1e-5);
    EXPECT_GT (insideNegative, -1.0005);
    EXPECT_NEAR (insideNegative, -1.0005, 1e-5);
    EXPECT_EQ (KRVZelkTransfo::saturate (2.0), 2.0 * 31.0 / 63.0 - 0.0005);
}

TEST (Transfo, EmptyBlockChangesNoSampleButStillRunsTheShelf)
{
    KRVZelkTransfo a, b;
    a.prepareToPlay (sampleRate, 1);
    b.prepareToPlay (sampleRate, 1);

    // leave a state in both shelves small enough for the block call to snap it to zero
    a.channelStates[0]->outputShelf.processSingleSampleRaw (2e-8f);
    b.channelStates[0]->outputShelf.processSingleSampleRaw (2e-8f);

    float untouched = 0.25f;
    a.processSamples (&untouched, 0, 0);
    EXPECT_EQ (untouched, 0.25f);
    EXPECT_EQ (a.channelStates[0]->flux, 0.0);

    EXPECT_NE (a.channelStates[0]->outputShelf.processSingleSampleRaw (2e-8f),
               b.channelStates[0]->outputShelf.processSingleSampleRaw (2e-8f));
}

TEST (Transfo, HumPhaseAdvancesAndWraps)
{
    KRVZelkTransfo stage;
    stage.humFrequency = 50.0;
    stage.prepareToPlay (sampleRate, 1);

    std::vector<float> samples (1);
    run (stage, samples);
    EXPECT_EQ (stage.channelStates[0]->humPhase, 50.0 * (1.0 / sampleRate));

    double expected = stage.channelStates[0]->humPhase;
    samples.assign (2000, 0.0f);
    run (stage, samples);
    for (int i = 0; i < 2000; ++i)
    {
        expected = 50.0 * (1.0 / sampleRate) + expected;
        expected -= std::floor (expected);
    }
    EXPECT_EQ (stage.channelStates[0]->humPhase, expected);
    EXPECT_LT (expected, 1.0);
}

TEST (Transfo, HumAddsAFaintSignalOnlyWhenOn)
{
    auto level = [] (double humFrequency)
    {
        KRVZelkTransfo stage;
        stage.humFrequency = humFrequency;
        stage.prepareToPlay (sampleRate, 1);
        std::vector<float> samples (static_cast<size_t> (sampleRate));
        run (stage, samples);

        double energy = 0.0;
        for (size_t i = samples.size() / 2; i < samples.size(); ++i)
            energy += static_cast<double> (samples[i]) * samples[i];
        return std::sqrt (energy / static_cast<double> (samples.size() / 2));
    };

    const double off = level (0.0);
    const double at50 = level (50.0);
    const double at60 = level (60.0);
    EXPECT_LT (off, 1e-9);
    EXPECT_GT (at50, 1e-7);
    EXPECT_LT (at50, 1e-4);
    EXPECT_GT (at60, 1e-7);
    EXPECT_NE (at50, at60);
}

TEST (Transfo, HumOffHoldsPhaseAndFiltersAndResumesFromThem)
{
    KRVZelkTransfo paused, continuous;
    for (auto* stage : { &paused, &continuous })
    {
        stage->humFrequency = 50.0;
        stage->prepareToPlay (sampleRate, 1);
    }

    std::vector<float> block (300);
    run (paused, block);
    run (continuous, block);

    paused.humFrequency = 0.0;
    const double heldPhase = paused.channelStates[0]->humPhase;
    std::vector<float> offBlock (1000, 0.1f);
    run (paused, offBlock);
    EXPECT_EQ (paused.channelStates[0]->humPhase, heldPhase);

    paused.humFrequency = 50.0;
    block.assign (300, 0.0f);
    run (paused, block);
    run (continuous, block);
    EXPECT_EQ (paused.channelStates[0]->humPhase, continuous.channelStates[0]->humPhase);

    // the filters' states show in their next outputs
    for (size_t f = 0; f < 4; ++f)
    {
        const float next = continuous.channelStates[0]->humFilters[f].processSingleSampleRaw (0.0f);
        EXPECT_NE (next, 0.0f) << f;
        EXPECT_EQ (paused.channelStates[0]->humFilters[f].processSingleSampleRaw (0.0f), next) << f;
    }
}

TEST (Transfo, ColoursASignalAndDecaysInSilence)
{
    KRVZelkTransfo stage;
    stage.prepareToPlay (sampleRate, 1);

    auto samples = sine (4410, 0.5, 1000.0);
    const auto input = samples;
    run (stage, samples);

    double inEnergy = 0.0, outEnergy = 0.0;
    for (size_t i = 2205; i < samples.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (samples[i]));
        inEnergy += static_cast<double> (input[i]) * input[i];
        outEnergy += static_cast<double> (samples[i]) * samples[i];
    }
    // close to unity in the midrange, but not a copy
    EXPECT_NEAR (10.0 * std::log10 (outEnergy / inEnergy), 0.0, 1.0);
    EXPECT_NE (samples, input);

    std::vector<float> silence (static_cast<size_t> (sampleRate / 2));
    run (stage, silence);
    EXPECT_LT (std::abs (silence.back()), 1e-4f);
    EXPECT_LT (std::abs (stage.channelStates[0]->flux), 1e-9);
}
