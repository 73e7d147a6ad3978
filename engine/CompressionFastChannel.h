#pragma once

#include "CompressionCircuit.h"
#include "KRVZelkCompression.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#if JUCE_INTEL
 #include <emmintrin.h>
#endif

/** The compressor's fast loop, one channel at a time: wherever a result can
    reach the output, the meters or the state it is formed by the same IEEE
    operations, in the same order, as in processSamplesReference. The speed
    comes from the state held in locals for the block, every step inlined, and
    a gain-cell solve cut short wherever its answer is already known, with
    the rest replayed against a guessed threshold and checked. */
namespace CompressionFastLoop
{
/** The bisection's midpoint. A parameter so that a test can run a subtly
    different rule and show that the differential test tells them apart. */
struct Midpoint
{
    static double of (double lo, double hi) noexcept { return (hi + lo) / 2.0; }

   #if JUCE_INTEL
    // halving is exact, so the product by 0.5 is the quotient by 2 to the bit, and far quicker
    static __m128d of (__m128d lo, __m128d hi) noexcept { return _mm_mul_pd (_mm_add_pd (hi, lo), _mm_set1_pd (0.5)); }
   #endif
};

/** One channel's running state for the length of a block, and what the
    block's settings make of it. */
struct ChannelLoop
{
    InlineIIRFilter::Step sidechainShelf, deEssShelf, deEssPeak, programFilter;
    OpAmpModel vca, output;
    RcSection hold { 0.0, 0.0 }, program { 0.0, 0.0 };
    double attackState, attackCoef;
    double prevHoldVoltage, programReference, lastReleaseResistance;
    double seriesResistance, leakResistance, dividerRatio, diodeDrop;
    double gainReductionDb, meterCoef;

    // per block, formed as the reference forms them within each sample
    double bisectionGain;   // sidechainRatio * inGain * gB
    double sidechainGain;   // gB * inGain * sidechainRatio
    double kneeLimit;
    double inverseGain;     // 1 / bisectionGain where that is positive, else 0: only ever a first guess
    double cellsPerVolt;    // of the midpoint, in the gain table, below the control voltage limit; a guess's
    double saturatingMid;   // where K * mid reaches the control voltage limit, about; a guess's
    double thresholdGain = 0.0; // the last threshold found over its |s|, where the next guess starts

    void take (const KRVZelkCompressionChannel& ch, const KRVZelkCompression& compressor) noexcept
    {
        sidechainShelf = ch.sidechainShelf.takeStep();
        deEssShelf = ch.deEssShelf.takeStep();
        deEssPeak = ch.deEssPeak.takeStep();
        programFilter = ch.programFilter.takeStep();

        vca = ch.vcaAmp;
        output = ch.outputAmp;
        hold = ch.holdCap;
        program = ch.programCap;
        attackState = ch.attackCap.state;
        attackCoef = ch.attackCoef;

        prevHoldVoltage = ch.prevHoldVoltage;
        programReference = ch.programReference;
        lastReleaseResistance = ch.lastReleaseResistance;
        seriesResistance = ch.seriesResistance;
        leakResistance = ch.leakResistance;
        dividerRatio = ch.dividerRatio;
        diodeDrop = ch.diodeDrop;

        gainReductionDb = ch.gainReductionDb;
        meterCoef = ch.meterCoef;

        const double gB = ch.sidechainAmp.gain;
        const double sidechainRatio = compressor.sidechainRatio, inGain = compressor.inGain;
        bisectionGain = sidechainRatio * inGain * gB;
        sidechainGain = gB * inGain * sidechainRatio;
        inverseGain = bisectionGain > 0.0 ? 1.0 / bisectionGain : 0.0;
        cellsPerVolt = (1.0 + attackCoef) * bisectionGain * 0.5 * -compressor.tableScale;
        saturatingMid = CompressionCircuit::controlVoltageLimit * inverseGain;
        kneeLimit = 0.0;
        if (compressor.highRatio && sidechainRatio * inGain > 0.0)
            kneeLimit = CompressionCircuit::kneeVoltage / (gB * sidechainRatio * inGain * CompressionCircuit::maxVcaGain);
    }

    void keep (KRVZelkCompressionChannel& ch) const noexcept
    {
        ch.sidechainShelf.keepStep (sidechainShelf);
        ch.deEssShelf.keepStep (deEssShelf);
        ch.deEssPeak.keepStep (deEssPeak);
        ch.programFilter.keepStep (programFilter);

        ch.vcaAmp = vca;
        ch.outputAmp = output;
        ch.holdCap = hold;
        ch.programCap = program;
        ch.attackCap.state = attackState;

        ch.prevHoldVoltage = prevHoldVoltage;
        ch.programReference = programReference;
        ch.lastReleaseResistance = lastReleaseResistance;
        ch.gainReductionDb = gainReductionDb;
    }
};

/** The compressor's settings, read once per block. */
struct Settings
{
    explicit Settings (const KRVZelkCompression& c) noexcept
        : stereoLink (c.stereoLink), level (c.level), invLevel (c.invLevel), mix (c.mix),
          outGain (c.outGain), outputRatio (c.outputRatio),
          releaseResistance (c.releaseResistance), smoothingCoef (c.smoothingCoef),
          indexScale (-c.tableScale),
          deEss (c.deEss), knee (c.highRatio && c.sidechainRatio * c.inGain > 0.0),
          vcaGain (c.vcaGain.data()), fetResistance (c.fetResistance.data())
    {
    }

    double stereoLink, level, invLevel, mix, outGain, outputRatio;
    double releaseResistance, smoothingCoef, indexScale;
    bool deEss, knee;
    const float* vcaGain;
    const float* fetResistance;
};

/** What the gain-cell solve works with in one channel's sample. */
struct SolveInputs
{
    double a;               // |s|
    double K;               // sidechainRatio * inGain * gB
    double onePlusC1;
    double restingAttack;   // (1 - c1) * attackStart
    double indexScale;
    const float* vcaGain;
    double discharged;
    double inverseK;        // about 1 / K, or 0
    double cellsPerVolt, saturatingMid, holdStart; // for the threshold's guess alone

    bool boundHolds() const noexcept { return K >= 0.0; } // v cannot rise above min (limit, K * hi)
    double dischargeLimit() const noexcept { return -discharged; }
};

/** The reference's test at one midpoint, operation for operation; v
    receives the control voltage it tried. */
inline bool holdsAt (double mid, const SolveInputs& in, double& v) noexcept
{
    using namespace CompressionCircuit;

    v = std::min (controlVoltageLimit, in.K * mid);
    const double g = in.vcaGain[KRVZelkCompression::tableIndex ((in.onePlusC1 * v - in.restingAttack) / 2.0 * in.indexScale)];
    return g * in.a >= mid;
}

/** Whether v can no longer end above -discharged, every later midpoint
    lying in [lo, top]: then the solve's answer is the discharged voltage. */
inline bool dischargedIsKnown (double top, const SolveInputs& in) noexcept
{
    return in.boundHolds() && std::min (CompressionCircuit::controlVoltageLimit, in.K * top) <= in.dischargeLimit();
}

/** Whether the test at mid turns from true to false at one threshold, as
    the short cuts below need: g (index (mid)) * a falls as mid rises where
    the index rises with it, as it does unless a hostile attack setting takes
    the attack coefficient below -1. The gain table never rises. */
inline bool testIsMonotone (const SolveInputs& in) noexcept
{
    return in.onePlusC1 > 0.0 && in.K >= 0.0 && in.indexScale > 0.0;
}

/** Whether one test shows that the solve's answer is the discharged hold
    voltage, which the bisection would otherwise find out only once hi fell
    to the bound, about six steps on.

    Where the test is monotone it turns from true to false at one threshold
    m*. Every midpoint the bisection tests true lies below m*, and it stops
    with hi - lo within finalWidth, so its last midpoint, which v is formed
    from, lies below m* + finalWidth.
    If the test is false at bound = top - finalWidth, m* is at most bound,
    the last midpoint lies below top, and v is at most min (limit, K * top):
    where that is at most -discharged, the answer is discharged. */
inline bool settledByOneTest (const SolveInputs& in, double lo, double hi) noexcept
{
    using namespace CompressionCircuit;

    // the last width, whether the tolerance or the count of steps ends it, with room for rounding
    const double finalWidth = std::max (bisectionTolerance, (hi - lo) * 0x1p-20) * 1.01;
    // a hair below -discharged / K, so that K * top, rounded, stays at most -discharged
    const double top = in.dischargeLimit() * in.inverseK * (1.0 - 0x1p-49);
    const double bound = top - finalWidth;

    if (! (testIsMonotone (in) && dischargedIsKnown (top, in) && bound >= lo))
        return false;

    double v;
    return ! holdsAt (bound, in, v);
}

/** A close guess at the threshold m* where the test turns false, or false
    where none is found: correct or not, it changes no result, since the
    bisection replayed against it is checked.

    Below the control voltage limit the table index rises with mid by
    cellsPerVolt, so a table cell j spans mids from start (j) to start (j + 1),
    and in it the test holds while mid <= g[j] * a. The threshold is then the
    least over the cells of max (start (j), g[j] * a). Newton's method on the
    table's slope finds the cell, from the gain at the last threshold
    (thresholdGain) or, with none, from the hold voltage; the least is taken
    over four cells around it, which must show the threshold between them.
    Above the limit the index stays put, and there the threshold is
    max (saturatingMid, g * a). */
inline bool guessThreshold (const SolveInputs& in, double thresholdGain, double& guess) noexcept
{
    using namespace CompressionCircuit;

    const double a = in.a;
    if (! (testIsMonotone (in) && in.K > 0.0 && a > 0.0 && a < 1e300))
        return false;

    const double lo = minVcaGain * a, hi = maxVcaGain * a;
    const float* gain = in.vcaGain;
    const double cellsPerVolt = in.cellsPerVolt, voltsPerCell = 1.0 / cellsPerVolt;
    const double restingCells = in.restingAttack * 0.5 * in.indexScale;

    auto cellOf = [&] (double mid) { return (in.onePlusC1 * std::min (controlVoltageLimit, in.K * mid) - in.restingAttack) * 0.5 * in.indexScale; };
    auto start = [&] (int cell) { return (cell + restingCells) * voltsPerCell; };
    auto gainAt = [gain] (int cell) { return static_cast<double> (gain[cell]); };
    auto saturated = [&] {
        guess = std::max (in.saturatingMid, gainAt (static_cast<int> (KRVZelkCompression::tableIndex (cellOf (hi)))) * a);
        return true;
    };

    constexpr int span = 8; // cells each side for the slope
    double mid = std::clamp (thresholdGain > 0.0 ? thresholdGain * a : -in.holdStart * in.inverseK, lo, hi);

    for (int round = 0; round < 2; ++round)
    {
        if (mid >= in.saturatingMid)
            return saturated();

        const double at = cellOf (mid);
        if (! (at >= span + 1 && at < KRVZelkCompression::tableSize - span - 2))
            return false;

        const int cell = static_cast<int> (at);
        if (round > 0 && std::abs (gainAt (cell) * a - mid) <= 2.0 * voltsPerCell)
            break; // close enough for the four cells

        const double slope = (gainAt (cell + span) - gainAt (cell - span)) * (0.5 / span);
        const double linear = gainAt (cell) + slope * (at - (cell + 0.5));
        mid = std::clamp (mid + (linear * a - mid) / (1.0 - a * slope * cellsPerVolt), lo, hi);
    }

    if (mid >= in.saturatingMid)
        return saturated();

    const double at = cellOf (mid);
    if (! (at >= 2.0 && at < KRVZelkCompression::tableSize - 4))
        return false;

    const int cell = static_cast<int> (at);
    if (! (start (cell + 3) < in.saturatingMid))
        return false;

    guess = std::max (start (cell - 1), gainAt (cell - 1) * a);
    for (int j = cell; j <= cell + 2; ++j)
        guess = std::min (guess, std::max (start (j), gainAt (j) * a));

    // cells below hold g * a no lower, cells above start higher
    return gainAt (cell - 1) * a >= guess && start (cell + 3) > guess;
}

/** The reference's bisection with each test replaced by mid <= guess, then
    checked, for inputs whose test is monotone (as guessThreshold requires):
    if the highest midpoint taken as below the threshold and the lowest
    taken as above it test as they were taken, every step was the
    reference's. Gives the answer where that holds. */
template <typename MidpointRule>
inline bool replayAgainst (double guess, const SolveInputs& in, double& answer) noexcept
{
    using namespace CompressionCircuit;

    double lo = minVcaGain * in.a;
    double hi = maxVcaGain * in.a;
    double v = 0.0;
    bool anyBelow = false, anyAbove = false, discharged = false;

    for (int step = 0; step < maxBisectionSteps; ++step)
    {
        if (step > 0 && ! (hi - lo > bisectionTolerance))
            break;

        if (dischargedIsKnown (hi, in))
        {
            discharged = true;
            break;
        }

        const double mid = MidpointRule::of (lo, hi);
        v = std::min (controlVoltageLimit, in.K * mid);

        const bool below = mid <= guess;
        lo = below ? mid : lo;
        hi = below ? hi : mid;
        anyBelow = anyBelow || below;
        anyAbove = anyAbove || ! below;
    }

    double tried;
    if ((anyBelow && ! holdsAt (lo, in, tried)) || (anyAbove && holdsAt (hi, in, tried)))
        return false;

    answer = discharged ? in.discharged : std::min (in.discharged, -v);
    return true;
}

/** The reference's bisection, with the same midpoints and decisions, and
    what the reference makes of it, the hold voltage min (discharged, -v).
    It returns at once where that is known to be the discharged voltage, as
    it mostly is. Otherwise it replays the steps against a guessed threshold
    (thresholdGain carries the guess's start from sample to sample), and
    where no guess is found or the replay fails its check, it takes the steps
    two at a time: the second step's two possible midpoints are known before
    the first step's test ends, so all three tests run side by side and the
    chain of table loads is half as long. (Three steps at a time, with seven
    tests, measured slower.) */
template <typename MidpointRule>
inline double solve (const SolveInputs& in, double& thresholdGain) noexcept
{
    using namespace CompressionCircuit;

    double lo = minVcaGain * in.a;
    double hi = maxVcaGain * in.a;
    double v = 0.0;

    // both taken before one branch, which most solves end at
    if (dischargedIsKnown (hi, in) | settledByOneTest (in, lo, hi))
        return in.discharged;

    // the rest solve to the end, mostly by a replay with no table look-ups on its path
    double guess, answer;
    if (guessThreshold (in, thresholdGain, guess))
    {
        thresholdGain = guess / in.a;
        if (replayAgainst<MidpointRule> (guess, in, answer))
            return answer;
    }

    for (int step = 0; step < maxBisectionSteps; step += 2)
    {
        if (step > 0 && ! (hi - lo > bisectionTolerance))
            break;

        if (step > 0 && dischargedIsKnown (hi, in))
            return in.discharged;

        const double mid = MidpointRule::of (lo, hi);
        const double midIfBelow = MidpointRule::of (mid, hi);
        const double midIfAbove = MidpointRule::of (lo, mid);

        double vAtMid, vIfBelow, vIfAbove;
        const bool below = holdsAt (mid, in, vAtMid);
        const bool belowNext = holdsAt (midIfBelow, in, vIfBelow);
        const bool belowOther = holdsAt (midIfAbove, in, vIfAbove);

        lo = below ? mid : lo;
        hi = below ? hi : mid;
        v = vAtMid;

        // the reference's count of steps is even, so the second step is never past it
        static_assert (maxBisectionSteps % 2 == 0);
        if (! (hi - lo > bisectionTolerance))
            break;

        if (dischargedIsKnown (hi, in))
            return in.discharged;

        const double next = below ? midIfBelow : midIfAbove;
        const bool nextBelow = below ? belowNext : belowOther;
        lo = nextBelow ? next : lo;
        hi = nextBelow ? hi : next;
        v = below ? vIfBelow : vIfAbove;
    }

    return std::min (in.discharged, -v);
}

/** One channel's sample: the reference's processChannelSampleReference, step
    for step, but for the order in which independent steps are taken and the
    solve that stops once its result is known. */
template <typename MidpointRule>
inline void processSample (ChannelLoop& ch, const Settings& set, float& sample, double mean, double& detectorAverage) noexcept
{
    using namespace CompressionCircuit;

    const double holdStart = ch.hold.state;
    const double attackStart = ch.attackState;
    const double programStart = ch.program.state;
    const double c1 = ch.attackCoef;
    const double indexScale = set.indexScale;
    const double releaseResistance = set.releaseResistance;

    // 1. and 2. detector input with the stereo link, into the circuit
    const double x = sample;
    const double det = set.stereoLink * mean + (1.0 - set.stereoLink) * x;
    const double xin = x * set.level * inputScale;
    const double din = det * set.level * inputScale;

    // 3. side-chain filters, in single precision
    double s = set.deEss ? ch.deEssPeak.process (ch.deEssShelf.process (static_cast<float> (din)))
                         : ch.sidechainShelf.process (static_cast<float> (din));

    // 4. 20:1 knee
    if (set.knee)
        s = KRVZelkCompression::applyKnee (s, ch.kneeLimit);

    // 6. release network first: the hold capacitor's discharge does not
    // depend on the solve, and bounds what the solve can change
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
        nodeVoltage = Q + Vd;
        current = (Q + Vd - P) / Rn;
    }
    else
    {
        nodeVoltage = openNode;
        current = (-m / Rs) * k;
    }

    const double R2 = ((nodeVoltage - m) / std::min (current, nodeCurrentLimit) + releaseResistance + releaseSeries) * holdResistanceScale;
    const double coef2 = ch.hold.setResistance (R2);
    const double discharged = (1.0 - coef2) * holdStart - c1 * (holdStart - attackStart);

    // 5. the solve. Its result reaches nothing but min (discharged, -v), and
    // every later midpoint lies in [lo, hi]: for a non-negative gain v can
    // end no higher than min (limit, K * hi), so once that is at most
    // -discharged the answer is known to be discharged. The solve gives u.
    const double restingAttack = (1.0 - c1) * attackStart;
    const SolveInputs solveInputs { std::abs (s), ch.bisectionGain, 1.0 + c1, restingAttack, indexScale, set.vcaGain,
                                    discharged, ch.inverseGain,
                                    ch.cellsPerVolt, ch.saturatingMid, holdStart };

    // 7. and 8. hold and attack capacitors
    const double u = solve<MidpointRule> (solveInputs, ch.thresholdGain);
    const double attackNext = c1 * u + restingAttack;

    // 9. and 10. the FET sets the gain stage, whose side-chain pass follows
    const double fetControl = std::abs ((u + attackNext) / 2.0);
    const double fet = set.fetResistance[KRVZelkCompression::tableIndex (fetControl * indexScale)];
    ch.vca.setGroundResistor (fet);
    const double yd = ch.vca.processSample (s);

    // 11. side-chain voltage
    const double e = ch.sidechainGain * yd;
    const double ec = std::clamp (e, -controlVoltageLimit, controlVoltageLimit);
    const double vdet = std::abs (ec);

    // 12. program capacitor
    const float z = ch.programFilter.process (static_cast<float> (ec));
    const bool fastProgram = std::abs (static_cast<double> (z)) > programThreshold;
    const double programFloor = fastProgram ? 0.0 : programFloorLow;
    const double coef3 = ch.program.setResistance (fastProgram ? programFastResistance : programSlowResistance);
    const double programNext = coef3 * (programFloor + programRail) + (1.0 - coef3) * programStart;

    // 13. the release network's inputs for the next sample
    ch.prevHoldVoltage = holdStart;
    ch.programReference = std::max (programNext - programRail, programFloor);
    ch.lastReleaseResistance = releaseResistance;

    // 14. and 15. shared detector average, then this channel's meter
    detectorAverage = (1.0 - set.smoothingCoef) * detectorAverage + set.smoothingCoef * vdet;

    const double p = detectorAverage;
    ch.gainReductionDb = ch.meterCoef * 0.64 * (0.25 * (p * p * p) + 0.125 * (p * p) + 0.8 * p)
                         + (1.0 - ch.meterCoef) * ch.gainReductionDb;

    // 16. capacitor states
    ch.hold.state = u;
    ch.attackState = attackNext;
    ch.program.state = programNext;

    // 17. to 19. audio pass, ceiling divider, output amplifier, mix
    const double y = ch.vca.processSample (xin);
    const double y2 = ch.output.processSample (y * set.outputRatio * set.outGain);
    const double out = (1.0 - set.mix) * x + set.mix * y2 * set.invLevel;
    sample = static_cast<float> (out);
}
} // namespace CompressionFastLoop
