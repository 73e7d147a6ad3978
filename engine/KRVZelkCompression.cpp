#include "KRVZelkCompression.h"

#include "CompressionCircuit.h"
#include "CompressionFastLoop.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace CompressionCircuit;

namespace
{
// ceiling dividers: series resistors in kilo-ohms, each with 3.9 k to ground
constexpr double dividerGroundKiloOhms = 3.9;
constexpr double highRatioParallelConductance = 0.012195121951219513; // 1 / 82 k

struct CeilingResistors
{
    double sidechain;
    double output;
};

CeilingResistors ceilingResistors (int index)
{
    switch (index)
    {
        case 0:  return { 0.0, 36.6 };
        case 2:  return { 88.8, 28.400000000000002 };
        case 4:  return { 41.800000000000004, 21.6 };
        case 6:  return { 25.799999999999997, 16.5 };
        case 8:  return { 16.7, 12.2 };
        case 10: return { 11.1, 8.9 };
        case 12: return { 7.2, 6.200000000000001 };
        case 14: return { 4.5, 4.0 };
        case 16: return { 2.7, 2.4000000000000004 };
        case 18: return { 1.2, 1.1 };
        default: return { 0.0, 0.0 };
    }
}

} // namespace

KRVZelkCompression::KRVZelkCompression()
{
    // the tables are the same for every instance: computed once per process, copied here
    const auto& tables = sharedTables();
    fetResistance = tables.fetResistance;
    vcaGain = tables.vcaGain;
}

KRVZelkCompression::~KRVZelkCompression() = default;

const KRVZelkCompression::Tables& KRVZelkCompression::sharedTables()
{
    // initialised on first use, once, whichever threads construct compressors at the same time
    static const std::unique_ptr<const Tables> tables = [] {
        auto computed = std::make_unique<Tables>();
        computeTables (computed->fetResistance, computed->vcaGain);
        return computed;
    }();

    return *tables;
}

void KRVZelkCompression::computeTables (std::array<float, tableSize>& fetResistance, std::array<float, tableSize>& vcaGain)
{
    constexpr double voltsPerStep = 3.0517578125e-05; // 1 / 32768

    for (size_t k = 0; k < fetResistance.size(); ++k)
    {
        const double controlVoltage = (static_cast<double> (k) * tableRangeVolts) * voltsPerStep;

        // smooth max (0, 1 - Vc / 8.4)
        const double t = (controlVoltage / pinchOffVoltage + 1.0) * 30.0;
        const double s = std::log (std::exp (t) + 1.0) / 30.0;

        const double gateVoltage = (1.0 - s) * pinchOffVoltage;
        const double u = gateVoltage / pinchOffVoltage;
        const double channelResistance = 45.0 / (1.0 - u * u) + (-5.0);
        const double inParallel = 1.0 / (1.0 / channelResistance + fetParallelConductance);

        fetResistance[k] = static_cast<float> (inParallel);
        vcaGain[k] = static_cast<float> (KRVZelkCompressionChannel::vcaFeedbackResistance / static_cast<double> (fetResistance[k]) + 1.0);
    }
}

void KRVZelkCompression::prepareToPlay (double newSampleRate, int newNumChannels)
{
    KRVEffect::prepareToPlay (newSampleRate, newNumChannels);

    smoothingCoef = 1.0 - std::exp (-1.0 / (detectorTimeConstant * newSampleRate));

    channelStates.clear();

    for (int c = 0; c < newNumChannels; ++c)
    {
        auto* channel = new KRVZelkCompressionChannel();
        channel->Init (newSampleRate);
        channel->setAttackResistance (attackResistance);
        channelStates.add (channel);
    }

    updateMode();
}

void KRVZelkCompression::clearState() noexcept
{
    detectorAverage = 0.0;

    for (auto* channel : channelStates)
        channel->clearState();
}

void KRVZelkCompression::processSamples (float*, int, int)
{
}

void KRVZelkCompression::processSamples (float** channels, int numSamples)
{
    CompressionFastLoop::process (*this, channels, numSamples);
}

void KRVZelkCompression::updateMode()
{
    const double ground = highRatio ? KRVZelkCompressionChannel::sidechainGroundHighRatio
                                    : KRVZelkCompressionChannel::sidechainGroundNormal;

    for (auto* channel : channelStates)
        channel->sidechainAmp.setGroundResistor (ground);
}

void KRVZelkCompression::updateCeiling()
{
    const auto resistors = ceilingResistors (ceilingIndex);

    outputRatio = dividerGroundKiloOhms / (resistors.output + dividerGroundKiloOhms);

    if (ceilingIndex == 0)
    {
        sidechainRatio = 0.0;
        return;
    }

    if (! highRatio)
    {
        sidechainRatio = dividerGroundKiloOhms / (resistors.sidechain + dividerGroundKiloOhms);
    }
    else if (resistors.sidechain > 1e-05)
    {
        // 82 k in parallel with the series resistor in the 20:1 mode
        const double series = 1.0 / (1.0 / resistors.sidechain + highRatioParallelConductance);
        sidechainRatio = dividerGroundKiloOhms / (series + dividerGroundKiloOhms);
    }
    else
    {
        sidechainRatio = 1.0;
    }
}

void KRVZelkCompression::processSamplesReference (float** channels, int numSamples)
{
    if (numSamples <= 0 || numChannels <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        // the mean is taken from the inputs before any channel of this sample is processed
        double sum = 0.0;
        for (int c = 0; c < numChannels; ++c)
            sum += static_cast<double> (channels[c][i]);
        const double mean = sum / numChannels;

        for (int c = 0; c < numChannels; ++c)
            if (auto* channel = channelStates[c])
                processChannelSampleReference (*channel, channels[c][i], mean);
    }
}

void KRVZelkCompression::processChannelSampleReference (KRVZelkCompressionChannel& ch, float& sample, double mean)
{
    const double holdStart = ch.holdCap.state;
    const double attackStart = ch.attackCap.state;
    const double programStart = ch.programCap.state;
    const double c1 = ch.attackCoef;
    const double gB = ch.sidechainAmp.gain;
    const double indexScale = -tableScale;

    // 1. detector input, with the stereo link
    const double x = sample;
    const double det = stereoLink * mean + (1.0 - stereoLink) * x;

    // 2. into the circuit
    const double xin = x * level * inputScale;
    const double din = det * level * inputScale;

    // 3. side-chain filters, in single precision
    double s = deEss ? ch.deEssPeak.processSingleSampleRaw (ch.deEssShelf.processSingleSampleRaw (static_cast<float> (din)))
                     : ch.sidechainShelf.processSingleSampleRaw (static_cast<float> (din));

    // 4. 20:1 knee: above lim the side-chain input rises with twice the slope
    if (highRatio && sidechainRatio * inGain > 0.0)
    {
        const double lim = kneeVoltage / (gB * sidechainRatio * inGain * maxVcaGain);

        s = applyKnee (s, lim);
    }

    // 5. solve the gain cell's feedback loop for the control voltage
    const double a = std::abs (s);
    double lo = minVcaGain * a;
    double hi = maxVcaGain * a;
    double v = 0.0;

    for (int step = 0; step < maxBisectionSteps; ++step)
    {
        if (step > 0 && ! (hi - lo > bisectionTolerance))
            break;

        const double mid = (hi + lo) / 2.0;
        v = std::min (controlVoltageLimit, sidechainRatio * inGain * gB * mid);

        const auto index = tableIndex (((1.0 + c1) * v - (1.0 - c1) * attackStart) / 2.0 * indexScale);
        const double g = vcaGain[index];

        if (g * a >= mid)
            lo = mid;
        else
            hi = mid;
    }

    // 6. release network: the diode node decides the hold capacitor's discharge resistance
    const double P = ch.prevHoldVoltage;
    const double Q = ch.programReference;
    const double Rn = ch.lastReleaseResistance;
    const double Rs = ch.seriesResistance;
    const double Rl = ch.leakResistance;
    const double k = ch.dividerRatio;
    const double Vd = ch.diodeDrop;

    const double m = Q + Vd < -1e-15 ? Q + Vd : 0.0;
    const double openNode = P + (-m / Rs) * k * Rn - P * Rn / (Rn + Rl);

    double nodeVoltage, current;
    if (openNode > Q + Vd)
    {
        nodeVoltage = Q + Vd; // the diode conducts
        current = (Q + Vd - P) / Rn;
    }
    else
    {
        nodeVoltage = openNode;
        current = (-m / Rs) * k;
    }

    const double R2 = ((nodeVoltage - m) / std::min (current, nodeCurrentLimit) + releaseResistance + releaseSeries) * holdResistanceScale;
    const double coef2 = ch.holdCap.setResistance (R2);

    // 7. hold capacitor: discharges, shares charge with the attack capacitor, and is pulled down to -v at once
    const double u = std::min ((1.0 - coef2) * holdStart - c1 * (holdStart - attackStart), -v);

    // 8. attack capacitor
    const double attackNext = c1 * u + (1.0 - c1) * attackStart;

    // 9. the FET's resistance becomes the gain stage's ground resistor
    const double fetControl = std::abs ((u + attackNext) / 2.0);
    const double fet = fetResistance[tableIndex (fetControl * indexScale)];
    ch.vcaAmp.setGroundResistor (fet);

    // 10. side-chain pass of the gain stage (starts from the previous audio pass)
    const double yd = ch.vcaAmp.processSample (s);

    // 11. side-chain voltage
    const double e = gB * inGain * sidechainRatio * yd;
    const double ec = std::clamp (e, -controlVoltageLimit, controlVoltageLimit);
    const double vdet = std::abs (ec);

    // 12. program capacitor, switched by a comparator on the filtered side chain
    const float z = ch.programFilter.processSingleSampleRaw (static_cast<float> (ec));
    const bool fastProgram = std::abs (static_cast<double> (z)) > programThreshold;
    const double programFloor = fastProgram ? 0.0 : programFloorLow;
    const double coef3 = ch.programCap.setResistance (fastProgram ? programFastResistance : programSlowResistance);
    const double programNext = coef3 * (programFloor + programRail) + (1.0 - coef3) * programStart;

    // 13. latch the release network's inputs for the next sample
    ch.prevHoldVoltage = holdStart;
    ch.programReference = std::max (programNext - programRail, programFloor);
    ch.lastReleaseResistance = releaseResistance;

    // 14. detector average, shared by all channels
    detectorAverage = (1.0 - smoothingCoef) * detectorAverage + smoothingCoef * vdet;

    // 15. meter value
    const double p = detectorAverage;
    ch.gainReductionDb = ch.meterCoef * 0.64 * (0.25 * (p * p * p) + 0.125 * (p * p) + 0.8 * p)
                         + (1.0 - ch.meterCoef) * ch.gainReductionDb;

    // 16. capacitor states
    ch.holdCap.state = u;
    ch.attackCap.state = attackNext;
    ch.programCap.state = programNext;

    // 17. audio pass of the gain stage (starts from the side-chain pass)
    const double y = ch.vcaAmp.processSample (xin);

    // 18. ceiling divider and output amplifier
    const double y2 = ch.outputAmp.processSample (y * outputRatio * outGain);

    // 19. dry/wet mix
    const double out = (1.0 - mix) * x + mix * y2 * invLevel;
    sample = static_cast<float> (out);
}
