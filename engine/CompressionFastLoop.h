#pragma once

#include "CompressionFastChannel.h"
#include "CompressionFastPair.h"

#include <algorithm>
#include <array>
#include <cstdint>

/** The compressor's fast loop over a block: every bit as in
    processSamplesReference. */
namespace CompressionFastLoop
{
/** More channels than this run the reference loop. */
constexpr int maxChannels = 8;

#if TARNIX_LANE_PAIRS
/** Pairs of channels whose blocks lie apart from each other: a chunk of
    samples passes each stage before the next, so that the input stage and
    the output stage stay off the circuit's sample-to-sample chain. */
template <typename MidpointRule, typename MeanOf>
void processInStages (std::array<Lanes::PairLoop, maxChannels / 2>& pairLoops, int pairs, const Settings& settings,
                      float** channels, int numSamples, const MeanOf& meanOf, double& detectorAverage) noexcept
{
    constexpr int chunk = 64;
    std::array<std::array<Lanes::PairInput, chunk>, maxChannels / 2> inputs;
    std::array<std::array<Lanes::PairCircuitOutput, chunk>, maxChannels / 2> circuits;

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int length = std::min (chunk, numSamples - start);

        for (int j = 0; j < length; ++j)
        {
            const int i = start + j;
            const double mean = meanOf (i);
            for (int p = 0; p < pairs; ++p)
                inputs[static_cast<size_t> (p)][static_cast<size_t> (j)]
                    = Lanes::enterCircuit (pairLoops[static_cast<size_t> (p)], settings,
                                           Lanes::pair (static_cast<double> (channels[2 * p][i]), static_cast<double> (channels[2 * p + 1][i])),
                                           mean);
        }

        for (int p = 0; p < pairs; ++p)
            Lanes::runCircuit<MidpointRule> (pairLoops[static_cast<size_t> (p)], settings, inputs[static_cast<size_t> (p)].data(),
                                             circuits[static_cast<size_t> (p)].data(), length);

        for (int j = 0; j < length; ++j)
            for (int p = 0; p < pairs; ++p)
            {
                const auto q = static_cast<size_t> (p), k = static_cast<size_t> (j);
                Lanes::store (Lanes::leaveCircuit (pairLoops[q], settings, inputs[q][k].x, circuits[q][k], detectorAverage),
                              channels[2 * p][start + j], channels[2 * p + 1][start + j]);
            }
    }
}
#endif

/** The block, sample by sample, each sample's channels in order, in pairs
    of lanes where they can be. Samples are read and written in the
    reference's order, so channels whose buffers overlap mean what they mean
    there; a pair reads its second channel's sample before it writes the
    first's, so a pair whose two channels are one buffer runs one channel at
    a time. fixedCount > 0 unrolls the channels. */
template <typename MidpointRule, int fixedCount>
void processBlock (KRVZelkCompression& compressor, float** channels, int numSamples, int count) noexcept
{
    const int n = fixedCount > 0 ? fixedCount : count;
    const double divisor = static_cast<double> (compressor.numChannels);
    const Settings settings (compressor);

    std::array<ChannelLoop, maxChannels> loops {};
    std::array<bool, maxChannels> present {};

    for (int c = 0; c < n; ++c)
        if (const auto* ch = compressor.channelStates[c])
        {
            loops[static_cast<size_t> (c)].take (*ch, compressor);
            present[static_cast<size_t> (c)] = true;
        }

    double detectorAverage = compressor.detectorAverage;

    auto meanOf = [channels, n, divisor] (int i) {
        double sum = 0.0;
        for (int c = 0; c < n; ++c)
            sum += static_cast<double> (channels[c][i]);
        return sum / divisor;
    };

   #if TARNIX_LANE_PAIRS
    bool inPairs = n >= 2;
    for (int c = 0; c + 1 < n; c += 2)
        inPairs = inPairs && present[static_cast<size_t> (c)] && present[static_cast<size_t> (c + 1)] && channels[c] != channels[c + 1];

    // the stages read a chunk's inputs before they write its outputs
    bool apart = n % 2 == 0;
    const auto bytes = static_cast<uintptr_t> (numSamples) * sizeof (float);
    for (int c = 0; c < n && apart; ++c)
        for (int d = c + 1; d < n && apart; ++d)
        {
            const auto x = reinterpret_cast<uintptr_t> (channels[c]), y = reinterpret_cast<uintptr_t> (channels[d]);
            apart = x + bytes <= y || y + bytes <= x;
        }

    if (inPairs)
    {
        const int pairs = n / 2;
        std::array<Lanes::PairLoop, maxChannels / 2> pairLoops;

        for (int p = 0; p < pairs; ++p)
            pairLoops[static_cast<size_t> (p)] = Lanes::PairLoop (loops[static_cast<size_t> (2 * p)], loops[static_cast<size_t> (2 * p + 1)]);

        if (apart)
            processInStages<MidpointRule> (pairLoops, pairs, settings, channels, numSamples, meanOf, detectorAverage);
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const double mean = meanOf (i);

                for (int p = 0; p < pairs; ++p)
                    Lanes::processPair<MidpointRule> (pairLoops[static_cast<size_t> (p)], settings, channels[2 * p][i], channels[2 * p + 1][i], mean, detectorAverage);

                for (int c = 2 * pairs; c < n; ++c) // the odd one out
                    if (present[static_cast<size_t> (c)])
                        processSample<MidpointRule> (loops[static_cast<size_t> (c)], settings, channels[c][i], mean, detectorAverage);
            }
        }

        for (int p = 0; p < pairs; ++p)
            pairLoops[static_cast<size_t> (p)].keep (loops[static_cast<size_t> (2 * p)], loops[static_cast<size_t> (2 * p + 1)]);
    }
    else
   #endif
    if (n == 1 && present[0])
    {
        // a local copy the compiler can keep in registers, unlike one an output store may alias
        ChannelLoop only = loops[0];
        for (int i = 0; i < numSamples; ++i)
            processSample<MidpointRule> (only, settings, channels[0][i], meanOf (i), detectorAverage);
        loops[0] = only;
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const double mean = meanOf (i);

            for (int c = 0; c < n; ++c)
                if (present[static_cast<size_t> (c)])
                    processSample<MidpointRule> (loops[static_cast<size_t> (c)], settings, channels[c][i], mean, detectorAverage);
        }
    }

    compressor.detectorAverage = detectorAverage;

    for (int c = 0; c < n; ++c)
        if (present[static_cast<size_t> (c)])
            loops[static_cast<size_t> (c)].keep (*compressor.channelStates[c]);
}

template <typename MidpointRule = Midpoint>
void process (KRVZelkCompression& compressor, float** channels, int numSamples) noexcept
{
    const int count = compressor.numChannels;

    if (numSamples <= 0 || count <= 0)
        return;

    switch (count)
    {
        case 1:  processBlock<MidpointRule, 1> (compressor, channels, numSamples, count); break;
        case 2:  processBlock<MidpointRule, 2> (compressor, channels, numSamples, count); break;
        default:
            if (count <= maxChannels)
                processBlock<MidpointRule, 0> (compressor, channels, numSamples, count);
            else
                compressor.processSamplesReference (channels, numSamples);
            break;
    }
}
} // namespace CompressionFastLoop
