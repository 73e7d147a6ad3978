#include "KRVZelkCompression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// the compressor holds two 32,768-entry tables: keep it off the stack
std::unique_ptr<KRVZelkCompression> makeCompressor()
{
    return std::make_unique<KRVZelkCompression>();
}
} // namespace

TEST (CompressionTables, KnownRows)
{
    struct Row { size_t k; double volts; float resistance; float gain; };
    const Row rows[] {
        { 0, 0.0, 39.5663948059082f, 71.76712799072266f },
        { 8192, 3.75, 50.492427825927734f, 56.453861236572266f },
        { 16384, 7.5, 202.46229553222656f, 14.82973575592041f },
        { 18350, 8.39996337890625, 772.6378173828125f, 4.62394905090332f },
        { 20000, 9.1552734375, 2698.928466796875f, 2.0374486446380615f },
        { 24576, 11.25, 3649.250732421875f, 1.7672808170318604f },
        { 32767, 14.999542236328125, 3650.0f, 1.7671233415603638f },
    };

    const auto compressor = makeCompressor();

    for (const auto& row : rows)
    {
        EXPECT_EQ (static_cast<double> (row.k) / -compressor->tableScale, row.volts) << row.k;
        EXPECT_EQ (compressor->fetResistance[row.k], row.resistance) << row.k;
        EXPECT_EQ (compressor->vcaGain[row.k], row.gain) << row.k;
    }
}

// Computed once and copied into every compressor, whichever threads build
// them at once (ThreadSanitizer in CI): each holds the very rows a fresh
// computation gives, and its own copy of them.
TEST (CompressionTables, EveryCompressorHoldsItsOwnCopyOfTheOneComputation)
{
    std::vector<std::unique_ptr<KRVZelkCompression>> built (4);
    {
        std::vector<std::thread> builders;
        for (auto& slot : built)
            builders.emplace_back ([&slot] { slot = makeCompressor(); });
        for (auto& t : builders)
            t.join();
    }

    auto fresh = std::make_unique<KRVZelkCompression::Tables>();
    KRVZelkCompression::computeTables (fresh->fetResistance, fresh->vcaGain);

    for (const auto& compressor : built)
    {
        EXPECT_EQ (std::memcmp (compressor->fetResistance.data(), fresh->fetResistance.data(), sizeof (fresh->fetResistance)), 0);
        EXPECT_EQ (std::memcmp (compressor->vcaGain.data(), fresh->vcaGain.data(), sizeof (fresh->vcaGain)), 0);
        EXPECT_NE (compressor->vcaGain.data(), KRVZelkCompression::sharedTables().vcaGain.data());
    }

    // a compressor's own table is its own to change
    built[0]->vcaGain[5] = 0.0f;
    EXPECT_EQ (built[1]->vcaGain[5], fresh->vcaGain[5]);
    EXPECT_EQ (makeCompressor()->vcaGain[5], fresh->vcaGain[5]);
}

TEST (CompressionTables, AreMonotonicAndSaturateAt3650Ohms)
{
    const auto compressor = makeCompressor();
    const auto& r = compressor->fetResistance;
    const auto& g = compressor->vcaGain;

    for (size_t k = 1; k < r.size(); ++k)
    {
        ASSERT_GE (r[k], r[k - 1]) << k;
        ASSERT_LE (g[k], g[k - 1]) << k;
    }

    EXPECT_LT (r[29911], 3650.0f);
    EXPECT_EQ (r[29912], 3650.0f);
    EXPECT_EQ (compressor->tableScale, -32768.0 / 15.0);
}

TEST (Compression, NewCompressorHoldsConstructionValues)
{
    const auto c = makeCompressor();

    EXPECT_EQ (c->sampleRate, 44100.0);
    EXPECT_EQ (c->numChannels, 1);
    EXPECT_TRUE (c->channelStates.isEmpty());
    EXPECT_EQ (c->ceilingIndex, 10);
    EXPECT_EQ (c->sidechainRatio, 1.0);
    EXPECT_EQ (c->outputRatio, 1.0);
    EXPECT_EQ (c->level, 7.0);
    EXPECT_EQ (c->invLevel, 0.14285714285714285);
    EXPECT_EQ (c->smoothingCoef, 0.001);
    EXPECT_EQ (c->attackResistance, 78000.0);
    EXPECT_EQ (c->releaseResistance, 1000000.0);
    EXPECT_EQ (c->mix, 1.0);
    EXPECT_EQ (c->stereoLink, 0.0);
}

TEST (Compression, PreparationRecreatesChannelStates)
{
    const auto c = makeCompressor();

    c->prepareToPlay (44100.0, 2);
    EXPECT_EQ (c->smoothingCoef, 0.005652896153250708);
    ASSERT_EQ (c->channelStates.size(), 2);
    c->channelStates[0]->gainReductionDb = 3.0;
    c->detectorAverage = 0.5;

    c->prepareToPlay (48000.0, 1);
    EXPECT_EQ (c->smoothingCoef, 0.005194793482162896);
    ASSERT_EQ (c->channelStates.size(), 1);
    EXPECT_EQ (c->channelStates[0]->gainReductionDb, 0.0);
    EXPECT_EQ (c->channelStates[0]->vcaAmp.maxStep, 62.5);
    EXPECT_EQ (c->detectorAverage, 0.5); // survives a preparation

    c->prepareToPlay (44100.0, 0);
    EXPECT_TRUE (c->channelStates.isEmpty());
}

TEST (Compression, NewChannelsCarryTheCurrentAttackAndMode)
{
    const auto c = makeCompressor();
    c->attackResistance = 300000.0;
    c->highRatio = true;
    c->prepareToPlay (44100.0, 2);

    for (auto* channel : c->channelStates)
    {
        EXPECT_NEAR (channel->attackCoef, 0.00075555, 5e-9);
        EXPECT_EQ (channel->attackCap.lastResistance, 300000.0);
        EXPECT_EQ (channel->sidechainAmp.groundResistance, 400.0);
        EXPECT_EQ (channel->sidechainAmp.gain, 253.5);
    }

    c->highRatio = false;
    c->updateMode();
    c->updateMode();
    for (auto* channel : c->channelStates)
    {
        EXPECT_EQ (channel->sidechainAmp.groundResistance, 200.0);
        EXPECT_EQ (channel->sidechainAmp.gain, 506.0);
    }
}

TEST (Compression, CeilingRatios)
{
    struct Row { int index; double output, normal, highRatio; };
    const Row rows[] {
        { 0, 0.0962962962962963, 0.0, 0.0 },
        { 2, 0.12074303405572753, 0.042071197411003236, 0.08381271609971162 },
        { 4, 0.15294117647058822, 0.08533916849015316, 0.123470113184773 },
        { 6, 0.1911764705882353, 0.13131313131313133, 0.1657794496888826 },
        { 8, 0.2422360248447205, 0.1893203883495146, 0.21941709940547102 },
        { 10, 0.3046875, 0.26, 0.28515891902080437 },
        { 12, 0.3861386138613861, 0.35135135135135137, 0.3707635247474102 },
        { 14, 0.49367088607594933, 0.46428571428571425, 0.47759609258866004 },
        { 16, 0.619047619047619, 0.5909090909090909, 0.5987167636343864 },
        { 18, 0.78, 0.7647058823529412, 0.7673098751418842 },
        { 20, 1.0, 1.0, 1.0 },
        { 7, 1.0, 1.0, 1.0 },
        { 1, 1.0, 1.0, 1.0 },
        { -1, 1.0, 1.0, 1.0 },
        { 21, 1.0, 1.0, 1.0 },
    };

    const auto c = makeCompressor();

    for (const auto& row : rows)
    {
        c->ceilingIndex = row.index;

        c->highRatio = false;
        c->updateCeiling();
        EXPECT_EQ (c->outputRatio, row.output) << row.index;
        EXPECT_EQ (c->sidechainRatio, row.normal) << row.index;

        c->highRatio = true;
        c->updateCeiling();
        EXPECT_EQ (c->outputRatio, row.output) << row.index;
        EXPECT_EQ (c->sidechainRatio, row.highRatio) << row.index;
    }
}

TEST (Compression, PerChannelFormLeavesSamplesUnchanged)
{
    const auto c = makeCompressor();
    c->prepareToPlay (44100.0, 1);

    float samples[] { 0.5f, -0.25f, 1.0f };
    c->processSamples (samples, 3, 0);
    EXPECT_EQ (samples[0], 0.5f);
    EXPECT_EQ (samples[1], -0.25f);
    EXPECT_EQ (samples[2], 1.0f);
}
