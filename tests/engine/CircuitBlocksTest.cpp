#include "KRVEffect.h"
#include "OpAmpModel.h"
#include "RcSection.h"

#include <gtest/gtest.h>

#include <cmath>

#include <utility>
#include <vector>

namespace
{
struct RecordingEffect : KRVEffect
{
    using KRVEffect::processSamples;

    void processSamples (float*, int numSamples, int channel) override
    {
        calls.emplace_back (channel, numSamples);
    }

    std::vector<std::pair<int, int>> calls;
};
} // namespace

TEST (KRVEffect, UnpreparedEffectProcessesOneChannelAt44100)
{
    RecordingEffect effect;
    EXPECT_EQ (effect.sampleRate, 44100.0);
    EXPECT_EQ (effect.numChannels, 1);

    float samples[4] {};
    float* channels[] { samples };
    effect.processSamples (channels, 4);

    EXPECT_EQ (effect.calls, (std::vector<std::pair<int, int>> { { 0, 4 } }));
}

TEST (KRVEffect, BlockFormCallsEveryPreparedChannelInOrderWhateverTheLength)
{
    RecordingEffect effect;
    float a[64] {}, b[64] {};
    float* channels[] { a, b };

    effect.prepareToPlay (48000.0, 2);
    effect.processSamples (channels, 64);
    effect.processSamples (channels, 0);
    effect.processSamples (channels, -3);
    EXPECT_EQ (effect.sampleRate, 48000.0);
    EXPECT_EQ (effect.calls, (std::vector<std::pair<int, int>> { { 0, 64 }, { 1, 64 }, { 0, 0 }, { 1, 0 }, { 0, -3 }, { 1, -3 } }));

    effect.calls.clear();
    effect.prepareToPlay (48000.0, 0);
    effect.processSamples (channels, 64);
    EXPECT_TRUE (effect.calls.empty());
}

namespace
{
OpAmpModel makeGain21Amp (double sampleRate)
{
    OpAmpModel amp;
    amp.prepare (sampleRate);
    amp.setFeedbackResistor (20000.0);
    amp.setGroundResistor (1000.0);
    return amp;
}
} // namespace

TEST (OpAmpModel, ConstructionKeepsTheGainInvariant)
{
    OpAmpModel amp;
    EXPECT_EQ (amp.gain, 1.0);
    EXPECT_EQ (amp.railVoltage, 12.5);
    EXPECT_EQ (amp.slewRate, 3.0);
    EXPECT_EQ (amp.groundResistance, 1000.0);
}

TEST (OpAmpModel, RailsShapeTheOutputAt44100)
{
    auto amp = makeGain21Amp (44100.0);
    EXPECT_EQ (amp.maxStep, 68.02721088435374);
    EXPECT_EQ (amp.gain, 21.0);

    EXPECT_DOUBLE_EQ (amp.processSample (0.1), 2.1);
    EXPECT_EQ (amp.processSample (1.0), 12.5);
    EXPECT_EQ (amp.processSample (-1.0), -12.5);
    EXPECT_EQ (amp.lastOutput, -12.5);
}

TEST (OpAmpModel, SlewLimitActsAbove120kHz)
{
    auto amp = makeGain21Amp (192000.0);
    EXPECT_EQ (amp.maxStep, 15.625);

    amp.lastOutput = -12.5;
    EXPECT_EQ (amp.processSample (1.0), 3.125);
    EXPECT_EQ (amp.processSample (1.0), 12.5);
}

TEST (OpAmpModel, ResistorSettersRecomputeOnlyOnChange)
{
    OpAmpModel amp;
    amp.setFeedbackResistor (2800.0);
    amp.setGroundResistor (60.0);
    EXPECT_EQ (amp.gain, 47.666666666666664);

    amp.gain = 0.0; // a repeated value must not touch the gain
    amp.setGroundResistor (60.0);
    amp.setFeedbackResistor (2800.0);
    EXPECT_EQ (amp.gain, 0.0);

    amp.setGroundResistor (400.0);
    EXPECT_EQ (amp.gain, 2800.0 / 400.0 + 1.0);
}

TEST (RcSection, CoefficientsAt44100)
{
    struct Case { double farads, ohms, expected; };
    const Case cases[] {
        { 1e-07, 78000.0, 0.0029029 },
        { 1e-05, 1000.0, 0.0022650 },
        { 1e-05, 2000.0, 0.0011331 },
    };

    for (const auto& c : cases)
    {
        RcSection section (c.farads, 39000.0);
        section.prepare (44100.0);
        EXPECT_NEAR (section.setResistance (c.ohms), c.expected, 5e-8) << c.farads << " F, " << c.ohms << " ohms";
    }
}

TEST (RcSection, CoefficientIsOneMinusSinglePrecisionExponential)
{
    RcSection section (1e-07, 39000.0);
    section.prepare (44100.0);

    const auto exponent = static_cast<float> (-(1.0 / 44100.0) / (1e-07 * 78000.0));
    EXPECT_EQ (section.setResistance (78000.0), 1.0 - static_cast<double> (::expf (exponent)));
    EXPECT_NE (section.setResistance (78000.0), 1.0 - std::exp (-(1.0 / 44100.0) / (1e-07 * 78000.0)));
}

TEST (RcSection, PrepareRemembersTheNominalResistanceAndKeepsTheState)
{
    RcSection section (1e-07, 39000.0);
    section.state = -2.0;
    section.prepare (44100.0);

    EXPECT_EQ (section.state, -2.0);
    EXPECT_EQ (section.samplePeriod, 1.0 / 44100.0);
    EXPECT_EQ (section.lastResistance, 39000.0);
    const double nominal = section.lastCoefficient;
    EXPECT_GT (nominal, 0.0);

    // a repeated resistance answers from the memo: a planted value shows it is not recomputed
    section.lastCoefficient = 0.5;
    EXPECT_EQ (section.setResistance (39000.0), 0.5);

    const double other = section.setResistance (22500.0);
    EXPECT_NE (other, 0.5);
    EXPECT_EQ (section.lastResistance, 22500.0);
    section.lastCoefficient = 0.25;
    EXPECT_EQ (section.setResistance (22500.0), 0.25);

    section.prepare (44100.0); // invalidates the memo
    EXPECT_EQ (section.lastCoefficient, nominal);
}
