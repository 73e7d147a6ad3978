// The three filters designed near or above half of a low rate: each must stay
// stable and keep, over the band that remains, the gain it has at 44.1 kHz as
// nearly as the two designs the rate allows can, the one chosen nearer than
// the other.

#include "KRVZelkCompressionChannel.h"
#include "KRVZelkTransfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

namespace
{
double gainDb (const juce::IIRCoefficients& k, double rate, double frequency)
{
    const float* c = k.coefficients;
    const auto z = std::polar (1.0, -2.0 * M_PI * frequency / rate);
    const auto b = static_cast<double> (c[0]) + static_cast<double> (c[1]) * z + static_cast<double> (c[2]) * z * z;
    const auto a = 1.0 + static_cast<double> (c[3]) * z + static_cast<double> (c[4]) * z * z;
    return 20.0 * std::log10 (std::abs (b / a));
}

// both poles inside the unit circle
bool isStable (const juce::IIRCoefficients& k)
{
    const double a1 = k.coefficients[3], a2 = k.coefficients[4];
    return std::abs (a2) < 1.0 && std::abs (a1) < 1.0 + a2;
}

struct Deviation
{
    double worstDb = 0.0, rmsDb = 0.0;
};

// against the 44.1 kHz design, at log-spaced frequencies from 50 Hz up to the top of the band
Deviation deviation (const juce::IIRCoefficients& design, const juce::IIRCoefficients& at44k, double rate)
{
    constexpr int points = 200;
    const double top = 0.49 * rate;
    Deviation d;
    for (int i = 0; i <= points; ++i)
    {
        const double f = 50.0 * std::pow (top / 50.0, i / static_cast<double> (points));
        const double e = gainDb (design, rate, f) - gainDb (at44k, 44100.0, f);
        d.worstDb = std::max (d.worstDb, std::abs (e));
        d.rmsDb += e * e;
    }
    d.rmsDb = std::sqrt (d.rmsDb / (points + 1));
    return d;
}

juce::IIRCoefficients sidechainShelf (double rate)
{
    KRVZelkCompressionChannel channel;
    channel.Init (rate);
    return channel.sidechainShelf.getCoefficients();
}

juce::IIRCoefficients deEssPeak (double rate)
{
    KRVZelkCompressionChannel channel;
    channel.Init (rate);
    return channel.deEssPeak.getCoefficients();
}

juce::IIRCoefficients trebleShelf (double rate)
{
    return KRVZelkTransfoChannel (rate).outputShelf.getCoefficients();
}

struct Design
{
    const char* name;
    std::function<juce::IIRCoefficients (double)> ofEngine;
    std::function<juce::IIRCoefficients (double)> otherCandidate;
    double worstDb, rmsDb; // allowed deviations from 44.1 kHz
};
} // namespace

TEST (LowRateFilters, KeepTheirFullBandGainAsNearlyAsTheRateAllows)
{
    const Design designs[] {
        { "treble shelf", trebleShelf,
          [] (double rate) { return juce::IIRCoefficients::makeHighShelf (rate, 0.45 * rate, 0.15, 0.91201085f); }, 0.2, 0.02 },
        { "side-chain shelf", sidechainShelf,
          [] (double) { return juce::IIRCoefficients::makeHighShelf (44100.0, 16000.0, 0.5, 0.94406086f); }, 0.5, 0.08 },
        { "de-ess peak", deEssPeak,
          [] (double) { return juce::IIRCoefficients::makePeakFilter (44100.0, 14000.0, 0.18, 1.9952623f); }, 3.0, 0.9 },
    };

    for (const auto& design : designs)
        for (const double rate : { 11025.0, 22050.0 })
        {
            const auto chosen = design.ofEngine (rate);
            const auto ours = deviation (chosen, design.ofEngine (44100.0), rate);
            const auto other = deviation (design.otherCandidate (rate), design.ofEngine (44100.0), rate);

            EXPECT_TRUE (isStable (chosen)) << design.name << " at " << rate;
            EXPECT_LE (ours.worstDb, design.worstDb) << design.name << " at " << rate;
            EXPECT_LE (ours.rmsDb, design.rmsDb) << design.name << " at " << rate;
            EXPECT_LT (ours.rmsDb, other.rmsDb) << design.name << " at " << rate;
        }
}
