#include "KRVZelkCompressionChannel.h"

#include <gtest/gtest.h>

namespace
{
struct InitCase
{
    double sampleRate;
    double maxStep;
    double meterCoef;
    double attackCoef;
};

class ChannelInit : public testing::TestWithParam<InitCase>
{
};
} // namespace

TEST_P (ChannelInit, PreparesEveryBlockForTheRate)
{
    const auto& c = GetParam();
    KRVZelkCompressionChannel channel;
    channel.Init (c.sampleRate);

    for (const auto* amp : { &channel.vcaAmp, &channel.sidechainAmp, &channel.outputAmp })
        EXPECT_EQ (amp->maxStep, c.maxStep);

    EXPECT_EQ (channel.vcaAmp.gain, 47.666666666666664);
    EXPECT_EQ (channel.sidechainAmp.gain, 506.0);
    EXPECT_EQ (channel.outputAmp.gain, 21.0);
    EXPECT_EQ (channel.meterCoef, c.meterCoef);
    EXPECT_NEAR (channel.attackCoef, c.attackCoef, 5e-8);
    EXPECT_EQ (channel.attackCap.lastResistance, 78000.0);
    EXPECT_EQ (channel.holdCap.samplePeriod, 1.0 / c.sampleRate);
    EXPECT_EQ (channel.programCap.lastResistance, 1000.0);
    EXPECT_EQ (channel.leakResistance, 30000000.0);
    EXPECT_EQ (channel.seriesResistance, 47000.0);
}

INSTANTIATE_TEST_SUITE_P (Rates, ChannelInit, testing::Values (
    InitCase { 44100.0, 68.02721088435374, 0.00022673166210529505, 0.0029029 },
    InitCase { 48000.0, 62.5, 0.0002083116334513635, 0.0026674 }));

TEST (CompressionChannel, NewChannelStartsAtRest)
{
    KRVZelkCompressionChannel channel;
    channel.Init (44100.0);

    for (double value : { channel.attackCap.state, channel.holdCap.state, channel.programCap.state,
                          channel.vcaAmp.lastOutput, channel.sidechainAmp.lastOutput, channel.outputAmp.lastOutput,
                          channel.prevHoldVoltage, channel.programReference, channel.gainReductionDb })
        EXPECT_EQ (value, 0.0);

    EXPECT_EQ (channel.lastReleaseResistance, 1000000.0);
    EXPECT_EQ (channel.dividerRatio, 0.9985734664764622);
    EXPECT_EQ (channel.diodeDrop, 0.7);
}

TEST (CompressionChannel, AttackResistanceSetsTheCoefficient)
{
    KRVZelkCompressionChannel channel;
    channel.Init (44100.0);

    channel.setAttackResistance (22500.0);
    EXPECT_NEAR (channel.attackCoef, 0.0100275, 5e-8);
    const double fast = channel.attackCoef;
    channel.setAttackResistance (22500.0);
    EXPECT_EQ (channel.attackCoef, fast);

    channel.setAttackResistance (300000.0);
    EXPECT_NEAR (channel.attackCoef, 0.00075555, 5e-9);
}
