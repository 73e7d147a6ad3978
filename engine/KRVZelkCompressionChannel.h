#pragma once

#include "InlineIIRFilter.h"
#include "OpAmpModel.h"
#include "RcSection.h"

/** Circuit state of one compressor channel: side-chain filters, the three
    op-amp stages, the three capacitors, the release network's nodes and the
    gain-reduction meter value. Always used after Init. */
class KRVZelkCompressionChannel
{
public:
    KRVZelkCompressionChannel();

    /** Designs the filters and prepares every block; clears no running state. */
    void Init (double sampleRate);

    /** Applies an attack resistance to the attack capacitor. */
    void setAttackResistance (double ohms);

    /** Returns every running state to where Init leaves a new channel: as if
        it had only ever heard silence. Allocates nothing. */
    void clearState() noexcept;

    InlineIIRFilter sidechainShelf;
    InlineIIRFilter deEssShelf;
    InlineIIRFilter deEssPeak;
    InlineIIRFilter programFilter;

    OpAmpModel vcaAmp;
    OpAmpModel sidechainAmp;
    OpAmpModel outputAmp;

    double gainReductionDb = 0.0;
    double meterCoef = 0.0;

    RcSection attackCap { 1e-07, 39000.0 };
    double attackCoef = 0.0;
    RcSection holdCap { 1e-07, 39000.0 };
    RcSection programCap { 1e-05, 1000.0 };

    double prevHoldVoltage = 0.0;
    double programReference = 0.0;
    double dividerRatio = 700.0 / 701.0;
    double lastReleaseResistance = 1000000.0;
    double seriesResistance = 47000.0;
    double leakResistance = 0.0;
    double diodeDrop = 0.7;

    // circuit values, in ohms unless said otherwise
    static constexpr double vcaFeedbackResistance = 2800.0;
    static constexpr double vcaGroundResistance = 60.0;
    static constexpr double sidechainFeedbackResistance = 101000.0;
    static constexpr double sidechainGroundNormal = 200.0;
    static constexpr double sidechainGroundHighRatio = 400.0;  // the 20:1 mode
    static constexpr double outputFeedbackResistance = 20000.0;
    static constexpr double outputGroundResistance = 1000.0;
    static constexpr double defaultAttackResistance = 78000.0; // Attack at 0.2
    static constexpr double releaseLeakResistance = 30000000.0;
    static constexpr double releaseSeriesResistance = 47000.0;
    static constexpr double meterTimeConstant = 0.1;          // seconds

private:
    JUCE_DECLARE_NON_COPYABLE (KRVZelkCompressionChannel)
};
