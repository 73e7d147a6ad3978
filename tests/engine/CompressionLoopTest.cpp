#include "AllocationCounter.h"
#include "KRVZelkCompression.h"
#include "KRVZelkTransfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;

struct StereoBlock
{
    explicit StereoBlock (int length) : left (static_cast<size_t> (length)), right (static_cast<size_t> (length)) {}

    float** pointers()
    {
        ptrs[0] = left.data();
        ptrs[1] = right.data();
        return ptrs;
    }

    int size() const { return static_cast<int> (left.size()); }

    std::vector<float> left, right;
    float* ptrs[2] {};
};

void fillSine (std::vector<float>& samples, double amplitude, double frequency, int offset = 0)
{
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float> (amplitude * std::sin (2.0 * M_PI * frequency * static_cast<double> (i + static_cast<size_t> (offset)) / sampleRate));
}

std::unique_ptr<KRVZelkCompression> makePreparedCompressor (int channels, bool highRatio = false)
{
    auto c = std::make_unique<KRVZelkCompression>();
    c->highRatio = highRatio;
    c->ceilingIndex = 10;
    c->updateCeiling();
    c->prepareToPlay (sampleRate, channels);
    return c;
}

// The running values that tell whether a channel has advanced.
std::vector<double> snapshot (const KRVZelkCompression& c)
{
    std::vector<double> values { c.detectorAverage };
    for (const auto* ch : c.channelStates)
        values.insert (values.end(), { ch->gainReductionDb, ch->holdCap.state, ch->attackCap.state, ch->programCap.state,
                                       ch->vcaAmp.lastOutput, ch->outputAmp.lastOutput, ch->prevHoldVoltage,
                                       ch->programReference, ch->lastReleaseResistance });
    return values;
}

struct Settled
{
    double gainDb;  // output over input, over the second half
    double meterDb; // channel 0's meter value at the end
};

// Runs a steady 1 kHz sine through a stereo compressor for a second.
Settled settle (double amplitude, bool highRatio)
{
    auto c = makePreparedCompressor (2, highRatio);
    StereoBlock block (441);
    double inEnergy = 0.0, outEnergy = 0.0;

    for (int offset = 0; offset < static_cast<int> (sampleRate); offset += block.size())
    {
        fillSine (block.left, amplitude, 1000.0, offset + 1);
        block.right = block.left;
        const auto input = block.left;
        c->processSamples (block.pointers(), block.size());

        if (offset >= static_cast<int> (sampleRate) / 2)
            for (size_t i = 0; i < input.size(); ++i)
            {
                inEnergy += static_cast<double> (input[i]) * input[i];
                outEnergy += static_cast<double> (block.left[i]) * block.left[i];
            }
    }

    return { 10.0 * std::log10 (outEnergy / inEnergy), c->channelStates[0]->gainReductionDb };
}
} // namespace

TEST (CompressionLoop, EmptyOrNegativeBlockChangesNothing)
{
    auto c = makePreparedCompressor (2);
    StereoBlock block (64);
    fillSine (block.left, 0.8, 1000.0);
    fillSine (block.right, 0.8, 1000.0);
    c->processSamples (block.pointers(), block.size());

    const auto before = snapshot (*c);
    const auto left = block.left;

    for (int length : { 0, -1, -64 })
    {
        c->processSamples (block.pointers(), length);
        EXPECT_EQ (snapshot (*c), before) << length;
        EXPECT_EQ (block.left, left) << length;
    }
}

TEST (CompressionLoop, UnpreparedCompressorPassesAudioUnchanged)
{
    KRVZelkCompression& c = *std::make_unique<KRVZelkCompression>().release();
    std::unique_ptr<KRVZelkCompression> owner (&c);

    std::vector<float> samples (256);
    fillSine (samples, 0.9, 440.0);
    const auto input = samples;
    float* channels[] { samples.data() };

    c.processSamples (channels, static_cast<int> (samples.size()));
    EXPECT_EQ (samples, input);
    EXPECT_EQ (c.detectorAverage, 0.0);
}

TEST (CompressionLoop, CompressesALoudSignal)
{
    auto c = makePreparedCompressor (2);
    StereoBlock block (4410);
    fillSine (block.left, 0.9, 1000.0);
    fillSine (block.right, 0.9, 1000.0);
    const auto input = block.left;

    c->processSamples (block.pointers(), block.size());

    double inPeak = 0.0, outPeak = 0.0;
    for (size_t i = 2205; i < input.size(); ++i)
    {
        inPeak = std::max (inPeak, std::abs (static_cast<double> (input[i])));
        outPeak = std::max (outPeak, std::abs (static_cast<double> (block.left[i])));
        ASSERT_TRUE (std::isfinite (block.left[i]));
    }

    EXPECT_LT (outPeak, inPeak * 0.5);
    EXPECT_GT (c->channelStates[0]->gainReductionDb, 0.1);
    EXPECT_EQ (block.left, block.right); // identical inputs, identical circuits
}

TEST (CompressionLoop, ZeroMixKeepsEverySampleWhileTheCircuitRuns)
{
    auto c = makePreparedCompressor (2);
    c->mix = 0.0;
    StereoBlock block (2048);
    fillSine (block.left, 0.7, 1000.0, 1); // no exact zeros: -0.0 would come out as +0.0
    fillSine (block.right, -0.3, 300.0, 1);
    const auto left = block.left;
    const auto right = block.right;

    c->processSamples (block.pointers(), block.size());

    EXPECT_EQ (0, std::memcmp (block.left.data(), left.data(), left.size() * sizeof (float)));
    EXPECT_EQ (0, std::memcmp (block.right.data(), right.data(), right.size() * sizeof (float)));
    EXPECT_GT (c->channelStates[0]->gainReductionDb, 0.0);
    EXPECT_NE (c->channelStates[1]->holdCap.state, 0.0);
}

TEST (CompressionLoop, SilenceLetsTheMeterDecay)
{
    auto c = makePreparedCompressor (1);
    std::vector<float> samples (4410);
    float* channels[] { samples.data() };

    fillSine (samples, 0.9, 1000.0);
    c->processSamples (channels, static_cast<int> (samples.size()));
    const double loud = c->channelStates[0]->gainReductionDb;
    ASSERT_GT (loud, 0.1);

    double previous = loud;
    for (int block = 0; block < 20; ++block)
    {
        std::fill (samples.begin(), samples.end(), 0.0f);
        c->processSamples (channels, static_cast<int> (samples.size()));
        const double now = c->channelStates[0]->gainReductionDb;
        EXPECT_LT (now, previous) << block;
        previous = now;
    }

    EXPECT_LT (previous, loud * 0.01);
    EXPECT_LT (std::abs (c->channelStates[0]->holdCap.state), 0.1);
}

TEST (CompressionLoop, CeilingZeroTurnsCompressionOff)
{
    for (bool highRatio : { false, true })
    {
        auto c = makePreparedCompressor (1, highRatio);
        c->ceilingIndex = 0;
        c->updateCeiling();

        std::vector<float> samples (4410);
        fillSine (samples, 1.0, 1000.0);
        float* channels[] { samples.data() };
        c->processSamples (channels, static_cast<int> (samples.size()));

        EXPECT_EQ (c->detectorAverage, 0.0) << highRatio;
        EXPECT_EQ (c->channelStates[0]->gainReductionDb, 0.0) << highRatio;
        EXPECT_EQ (c->channelStates[0]->holdCap.state, 0.0) << highRatio;
        EXPECT_EQ (c->channelStates[0]->attackCap.state, 0.0) << highRatio;
    }
}

TEST (CompressionLoop, KneeDoublesTheSlopeAboveItsLimit)
{
    const double lim = 0.01;
    struct Case { double s, expected; };
    const Case cases[] {
        { 0.01, 0.01 },
        { -0.01, -0.01 },
        { 0.005, 0.005 },
        { 0.02, 0.03 },
        { -0.02, -0.03 },
        { std::nextafter (0.01, 1.0), 2.0 * std::nextafter (0.01, 1.0) - 0.01 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KRVZelkCompression::applyKnee (c.s, lim), c.expected) << c.s;

    // continuous at the limit: just above it the output moves away with slope 2
    const double above = std::nextafter (lim, 1.0);
    EXPECT_NEAR (KRVZelkCompression::applyKnee (above, lim), lim, 1e-15);
}

TEST (CompressionLoop, TableIndicesStayInsideTheTables)
{
    struct Case { double scaled; size_t index; };
    const Case cases[] {
        { 15.0 * 32768.0 / 15.0, 32767 }, // 15 V with the attack capacitor at -15 V
        { 40000.0, 32767 },
        { 32766.9, 32766 },
        { 0.99, 0 },
        { -0.5, 0 },
        { -32768.0, 0 },
        { std::nan (""), 0 },
        { HUGE_VAL, 32767 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KRVZelkCompression::tableIndex (c.scaled), c.index) << c.scaled;
}

TEST (CompressionLoop, ExtremeVoltagesStayFiniteAndClamped)
{
    auto c = makePreparedCompressor (1, true);
    auto& ch = *c->channelStates[0];
    ch.attackCap.state = -15.0;
    ch.holdCap.state = -15.0;

    std::vector<float> samples (2048);
    fillSine (samples, 100.0, 50.0);
    float* channels[] { samples.data() };
    c->processSamples (channels, static_cast<int> (samples.size()));

    for (float s : samples)
        ASSERT_TRUE (std::isfinite (s));

    // the side-chain voltage is clamped to 15 V before it reaches the detector
    EXPECT_LE (c->detectorAverage, 15.0);
    EXPECT_GT (c->detectorAverage, 1.0);
}

TEST (CompressionLoop, OneChannelDetectsItsOwnSampleWhateverTheLink)
{
    std::vector<float> reference;

    for (double link : { 0.0, 0.5, 1.0 })
    {
        auto c = makePreparedCompressor (1);
        c->stereoLink = link;
        std::vector<float> samples (2048);
        fillSine (samples, 0.8, 700.0);
        float* channels[] { samples.data() };
        c->processSamples (channels, static_cast<int> (samples.size()));

        if (reference.empty())
            reference = samples;
        else
            EXPECT_EQ (samples, reference) << link;
    }
}

TEST (CompressionLoop, DetectorAverageIsSharedByAllChannels)
{
    auto c = makePreparedCompressor (2);
    StereoBlock block (4410);
    fillSine (block.right, 0.9, 1000.0);

    c->processSamples (block.pointers(), block.size());

    EXPECT_GT (c->channelStates[0]->gainReductionDb, 0.05);
    EXPECT_TRUE (std::all_of (block.left.begin(), block.left.end(), [] (float s) { return s == 0.0f; }));
}

TEST (CompressionLoop, GainReductionRisesWithLevelAndMoreAtTwentyToOne)
{
    // reduction is measured against each mode's small-signal gain
    const double quietNormal = settle (0.001, false).gainDb;
    const double quietHigh = settle (0.001, true).gainDb;
    double previousNormal = 0.0, previousHigh = 0.0, previousMeter = 0.0;

    for (double dB = -42.0; dB <= -6.0; dB += 6.0)
    {
        const double amplitude = std::pow (10.0, dB / 20.0);
        const auto normal = settle (amplitude, false);
        const auto high = settle (amplitude, true);
        const double reductionNormal = quietNormal - normal.gainDb;
        const double reductionHigh = quietHigh - high.gainDb;

        EXPECT_GT (reductionNormal, previousNormal) << dB << " dB";
        EXPECT_GT (reductionHigh, previousHigh) << dB << " dB";
        EXPECT_GT (normal.meterDb, previousMeter) << dB << " dB";

        if (dB >= -24.0) // above both thresholds the steeper knee reduces more
        {
            EXPECT_GT (reductionHigh, reductionNormal) << dB << " dB";
        }

        previousNormal = reductionNormal;
        previousHigh = reductionHigh;
        previousMeter = normal.meterDb;
    }

    EXPECT_GT (previousNormal, 20.0);
}

TEST (EngineRealTime, SampleLoopsAllocateNothing)
{
    auto compressor = makePreparedCompressor (2, true);
    KRVZelkTransfo transfo;
    transfo.humFrequency = 60.0;
    transfo.prepareToPlay (sampleRate, 2);

    StereoBlock block (512);
    fillSine (block.left, 0.9, 1000.0);
    fillSine (block.right, 0.1, 80.0);

    AllocationCounter allocations;
    for (int i = 0; i < 50; ++i)
    {
        compressor->processSamples (block.pointers(), block.size());
        transfo.processSamples (block.pointers(), block.size());
    }
    EXPECT_EQ (allocations.count(), 0);
}

TEST (EngineRealTime, AllocationCounterSeesAnAllocation)
{
    AllocationCounter allocations;
    auto block = std::make_unique<StereoBlock> (16);
    EXPECT_GE (allocations.count(), 3);
}
