#include "KRVZelkCompressionChannel.h"

#include "FilterDesign.h"

#include <cmath>

namespace
{
// single-precision 10^(dB / 20) of -0.5 dB, +2.5 dB and +6 dB
constexpr float sidechainShelfGain = 0.94406086f;
constexpr float deEssShelfGain = 1.3335215f;
constexpr float deEssPeakGain = 1.9952623f;
} // namespace

KRVZelkCompressionChannel::KRVZelkCompressionChannel() = default;

void KRVZelkCompressionChannel::Init (double sampleRate)
{
    using FilterDesign::withinBand;
    sidechainShelf.setCoefficients (juce::IIRCoefficients::makeHighShelf (sampleRate, withinBand (16000.0, sampleRate), 0.5, sidechainShelfGain));
    deEssShelf.setCoefficients (juce::IIRCoefficients::makeLowShelf (sampleRate, withinBand (80.0, sampleRate), 0.5, deEssShelfGain));
    deEssPeak.setCoefficients (juce::IIRCoefficients::makePeakFilter (sampleRate, withinBand (14000.0, sampleRate), 0.18, deEssPeakGain));
    programFilter.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, withinBand (900.0, sampleRate)));

    vcaAmp.prepare (sampleRate);
    vcaAmp.setFeedbackResistor (vcaFeedbackResistance);
    vcaAmp.setGroundResistor (vcaGroundResistance);

    sidechainAmp.prepare (sampleRate);
    sidechainAmp.setFeedbackResistor (sidechainFeedbackResistance);
    sidechainAmp.setGroundResistor (sidechainGroundNormal);

    outputAmp.prepare (sampleRate);
    outputAmp.setFeedbackResistor (outputFeedbackResistance);
    outputAmp.setGroundResistor (outputGroundResistance);

    meterCoef = 1.0 - std::exp (-1.0 / (meterTimeConstant * sampleRate));

    attackCap.prepare (sampleRate);
    attackCoef = attackCap.setResistance (defaultAttackResistance);
    holdCap.prepare (sampleRate);
    programCap.prepare (sampleRate);

    leakResistance = releaseLeakResistance;
    seriesResistance = releaseSeriesResistance;
}

void KRVZelkCompressionChannel::clearState() noexcept
{
    const KRVZelkCompressionChannel fresh;

    for (auto* filter : { &sidechainShelf, &deEssShelf, &deEssPeak, &programFilter })
        filter->reset();

    for (auto* amp : { &vcaAmp, &sidechainAmp, &outputAmp })
        amp->lastOutput = 0.0;
    vcaAmp.setGroundResistor (vcaGroundResistance);

    gainReductionDb = fresh.gainReductionDb;

    for (auto* cap : { &attackCap, &holdCap, &programCap })
        cap->state = 0.0;
    // their coefficients follow the signal
    holdCap.lastResistance = fresh.holdCap.lastResistance;
    holdCap.lastCoefficient = fresh.holdCap.lastCoefficient;
    programCap.lastResistance = fresh.programCap.lastResistance;
    programCap.lastCoefficient = fresh.programCap.lastCoefficient;

    prevHoldVoltage = fresh.prevHoldVoltage;
    programReference = fresh.programReference;
    lastReleaseResistance = fresh.lastReleaseResistance;
}

void KRVZelkCompressionChannel::setAttackResistance (double ohms)
{
    attackCoef = attackCap.setResistance (ohms);
}
