// The transformer's fast paths against its reference, channel by channel:
// output and every field of each channel's state, to the bit, after every
// block of random size, with the drive and the hum changed between blocks.

#include "KRVZelkTransfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
template <typename T>
bool sameBits (T a, T b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

bool sameState (KRVZelkTransfoChannel& a, KRVZelkTransfoChannel& b)
{
    bool same = sameBits (a.flux, b.flux) && sameBits (a.fluxEnvelope, b.fluxEnvelope) && sameBits (a.prevSaturated, b.prevSaturated)
                && sameBits (a.dcState, b.dcState) && sameBits (a.humPhase, b.humPhase);

    for (size_t k = 0; k <= a.humFilters.size(); ++k)
    {
        const auto& x = k < a.humFilters.size() ? a.humFilters[k] : a.outputShelf;
        const auto& y = k < b.humFilters.size() ? b.humFilters[k] : b.outputShelf;
        same = same && sameBits (x.takeStep().v1, y.takeStep().v1) && sameBits (x.takeStep().v2, y.takeStep().v2);
    }
    return same;
}

struct Case
{
    double sampleRate;
    int channels;
};

std::string firstDifference (Case test, unsigned seed)
{
    KRVZelkTransfo reference, fast;
    for (auto* t : { &reference, &fast })
        t->prepareToPlay (test.sampleRate, test.channels);

    std::mt19937 random (seed);
    std::normal_distribution<double> noise (0.0, 1.0);
    const auto n = static_cast<size_t> (test.channels);
    std::vector<std::vector<float>> a (n, std::vector<float> (2048)), b = a;
    std::vector<float*> pointers (n);
    double envelope = 0.5;

    for (int block = 0; block < 300; ++block)
    {
        if (std::bernoulli_distribution (0.2) (random))
        {
            const double hums[] { 0.0, 50.0, 60.0 };
            const double level = std::uniform_real_distribution<double> (5.0, 20.0) (random);
            const double hum = hums[std::uniform_int_distribution<int> (0, 2) (random)];
            for (auto* t : { &reference, &fast })
            {
                t->level = level;
                t->drive = level * KRVZelkTransfo::gainCoef;
                t->humFrequency = hum;
            }
        }

        // loud stretches drive the curve past its bounds, quiet ones decay towards nothing
        if (std::bernoulli_distribution (0.1) (random))
            envelope = std::pow (10.0, std::uniform_real_distribution<double> (-8.0, 1.5) (random));

        const int length = std::uniform_int_distribution<int> (1, 2048) (random);
        for (size_t c = 0; c < n; ++c)
        {
            for (int i = 0; i < length; ++i)
                a[c][static_cast<size_t> (i)] = static_cast<float> (envelope * (std::sin (0.01 * (block * 2048 + i) * (1.0 + static_cast<double> (c))) + 0.2 * noise (random)));
            b[c] = a[c];
            pointers[c] = b[c].data();
        }

        for (int c = 0; c < test.channels; ++c)
            reference.processSamplesReference (a[static_cast<size_t> (c)].data(), length, c);
        fast.processSamples (pointers.data(), length);

        for (size_t c = 0; c < n; ++c)
        {
            const auto where = "block " + std::to_string (block) + ", channel " + std::to_string (c);
            if (std::memcmp (a[c].data(), b[c].data(), sizeof (float) * static_cast<size_t> (length)) != 0)
                return where + ": output";
            if (! sameState (*reference.channelStates[static_cast<int> (c)], *fast.channelStates[static_cast<int> (c)]))
                return where + ": state";
        }
    }
    return {};
}

class TransfoFastPath : public ::testing::TestWithParam<Case>
{
};

TEST_P (TransfoFastPath, MatchesTheReferenceBitForBit)
{
    const auto test = GetParam();
    EXPECT_EQ (firstDifference (test, static_cast<unsigned> (test.sampleRate) + static_cast<unsigned> (test.channels)), "");
}

INSTANTIATE_TEST_SUITE_P (RatesAndChannels, TransfoFastPath,
                          ::testing::Values (Case { 22050.0, 2 }, Case { 32000.0, 2 }, Case { 44100.0, 1 }, Case { 44100.0, 2 }, Case { 48000.0, 3 },
                                             Case { 96000.0, 2 }, Case { 192000.0, 2 }),
                          [] (const auto& param) {
                              return std::to_string (static_cast<int> (param.param.sampleRate)) + "Hz_" + std::to_string (param.param.channels) + "ch";
                          });

// Buffers that overlap: the second channel processes what the first wrote.
TEST (TransfoFastPath, ChannelsSharingOneBufferRunOneAfterTheOther)
{
    std::vector<float> x (700), y (700);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = y[i] = static_cast<float> (0.3 * std::sin (0.02 * static_cast<double> (i)));

    KRVZelkTransfo reference, fast;
    for (auto* t : { &reference, &fast })
    {
        t->humFrequency = 50.0;
        t->prepareToPlay (44100.0, 2);
    }

    reference.processSamplesReference (x.data(), 699, 0);
    reference.processSamplesReference (x.data() + 1, 699, 1);
    float* overlapping[] { y.data(), y.data() + 1 };
    fast.processSamples (overlapping, 699);
    EXPECT_EQ (std::memcmp (x.data(), y.data(), sizeof (float) * x.size()), 0);

    float* same[] { y.data(), y.data() };
    reference.processSamplesReference (x.data(), 700, 0);
    reference.processSamplesReference (x.data(), 700, 1);
    fast.processSamples (same, 700);
    EXPECT_EQ (std::memcmp (x.data(), y.data(), sizeof (float) * x.size()), 0);
}
} // namespace
