#pragma once

#include "KRVEffect.h"
#include "KRVZelkCompressionChannel.h"

#include <array>
#include <cmath>
#include <cstddef>

/** The compressor: the settings the processor pushes into it, the two JFET
    lookup tables, one circuit state per prepared channel and the detector
    value all channels share. */
class KRVZelkCompression : public KRVEffect
{
public:
    static constexpr int tableSize = 32768;
    static constexpr double tableRangeVolts = 15.0;

    KRVZelkCompression();
    ~KRVZelkCompression() override;

    /** Stores rate and count, sets the detector smoothing and re-creates every channel state. */
    void prepareToPlay (double newSampleRate, int newNumChannels) override;

    /** Every channel and the shared detector back to silence. Allocates nothing. */
    void clearState() noexcept;

    /** Does nothing: the compressor always runs on all channels at once. */
    void processSamples (float* samples, int numSamples, int channel) override;

    /** The whole circuit, sample by sample over every prepared channel, in
        place. Runs the fast loop, whose every bit is the reference's. */
    void processSamples (float** channels, int numSamples) override;

    /** The circuit's loop as first written, one plain step after the other:
        the meaning the fast loop keeps bit for bit, and what tests and
        benchmarks hold it against. */
    void processSamplesReference (float** channels, int numSamples);

    /** Gives every channel's side-chain amplifier the current mode's ground resistor. */
    void updateMode();

    /** Derives the two ceiling divider ratios from ceilingIndex and highRatio. */
    void updateCeiling();

    /** Truncates a voltage already scaled to table steps to an index inside
        the tables; no value, not even NaN, reaches an out-of-range conversion. */
    static size_t tableIndex (double scaledVoltage) noexcept
    {
        if (! (scaledVoltage > 0.0))
            return 0;

        if (scaledVoltage >= tableSize - 1)
            return tableSize - 1;

        return static_cast<size_t> (scaledVoltage);
    }

    /** The 20:1 knee: above lim the side-chain input rises with twice the slope. */
    static double applyKnee (double s, double lim) noexcept
    {
        if (std::abs (s) <= lim)
            return s;

        return s > 0.0 ? 2.0 * s - lim : 2.0 * s + lim;
    }

    double detectorAverage = 0.0;
    double inGain = 1.0;
    double outGain = 1.0;
    int ceilingIndex = 10;
    bool highRatio = false;
    bool deEss = false;
    double sidechainRatio = 1.0;
    double outputRatio = 1.0;
    double attackResistance = KRVZelkCompressionChannel::defaultAttackResistance;
    double releaseResistance = 1000000.0;
    double smoothingCoef = 0.001;
    juce::OwnedArray<KRVZelkCompressionChannel> channelStates;
    double level = 7.0;
    double invLevel = 1.0 / 7.0;
    std::array<float, tableSize> fetResistance {};
    std::array<float, tableSize> vcaGain {};
    double tableScale = -2184.5333333333333; // -32768 / 15: volts to table index, sign folded in
    double stereoLink = 0.0;
    double mix = 1.0;

    /** The JFET's resistance and the gain stage's gain over the control voltage. */
    struct Tables
    {
        std::array<float, tableSize> fetResistance;
        std::array<float, tableSize> vcaGain;
    };

    /** The tables every compressor copies, computed on the first call in the process. */
    static const Tables& sharedTables();

    /** Computes both tables, row by row. */
    static void computeTables (std::array<float, tableSize>& fetResistance, std::array<float, tableSize>& vcaGain);

private:
    void processChannelSampleReference (KRVZelkCompressionChannel& channel, float& sample, double mean);

    JUCE_DECLARE_NON_COPYABLE (KRVZelkCompression)
};
