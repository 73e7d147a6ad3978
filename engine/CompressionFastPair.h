#pragma once

#include "CompressionFastChannel.h"
#include "LanePair.h"

#include <cstdint>

#if TARNIX_LANE_PAIRS

/** Two channels of the compressor at once, one in each lane: in each lane
    the same IEEE operations as in processSample, in the same order. */
namespace CompressionFastLoop::Lanes
{
using namespace LanePair;

/** KRVZelkCompression::tableIndex of both lanes, then the two table entries. */
inline Double2 lookUp (const float* table, Double2 scaledVoltage) noexcept
{
    const Double2 inside = _mm_min_pd (_mm_max_pd (scaledVoltage, _mm_setzero_pd()), both (KRVZelkCompression::tableSize - 1));
    const __m128i index = _mm_cvttpd_epi32 (inside);
    const auto low = static_cast<uint32_t> (_mm_cvtsi128_si32 (index)); // never negative: no sign extension
    const auto high = static_cast<uint32_t> (_mm_cvtsi128_si32 (_mm_srli_si128 (index, 4)));
    return toDouble (_mm_unpacklo_ps (_mm_load_ss (table + low), _mm_load_ss (table + high)));
}

/** OpAmpModel of two channels. */
struct AmpPair
{
    Double2 gain, last, maxStep, rail;
    Double2 lowestStep, lowestOutput; // -maxStep and -rail, exactly

    AmpPair() = default;
    AmpPair (const OpAmpModel& a, const OpAmpModel& b) noexcept
        : gain (pair (a.gain, b.gain)), last (pair (a.lastOutput, b.lastOutput)), maxStep (pair (a.maxStep, b.maxStep)),
          rail (pair (a.railVoltage, b.railVoltage)), lowestStep (negated (maxStep)), lowestOutput (negated (rail))
    {
    }

    Double2 process (Double2 input) noexcept
    {
        const Double2 target = gain * input;

        Double2 step = target - last;
        step = minOf (step, maxStep);
        step = maxOf (step, lowestStep);

        Double2 y = last + step;
        y = maxOf (y, lowestOutput);
        y = minOf (y, rail);

        last = y;
        return y;
    }
};

/** RcSection of two channels: the state in lanes, the coefficient computed
    per lane when its resistance changed, as RcSection does. */
struct RcPair
{
    Double2 lastResistance, lastCoefficient, state;
    double samplePeriod[2], capacitance[2];

    RcPair() = default;
    RcPair (const RcSection& a, const RcSection& b) noexcept
        : lastResistance (pair (a.lastResistance, b.lastResistance)),
          lastCoefficient (pair (a.lastCoefficient, b.lastCoefficient)),
          state (pair (a.state, b.state)),
          samplePeriod { a.samplePeriod, b.samplePeriod }, capacitance { a.capacitance, b.capacitance }
    {
    }

    void keep (RcSection& a, RcSection& b) const noexcept
    {
        split (lastResistance, a.lastResistance, b.lastResistance);
        split (lastCoefficient, a.lastCoefficient, b.lastCoefficient);
        split (state, a.state, b.state);
    }

    Double2 setResistance (Double2 ohms) noexcept
    {
        const int unchanged = _mm_movemask_pd (_mm_cmpeq_pd (ohms, lastResistance));
        if (unchanged == 3)
            return lastCoefficient;

        const double newOhms[2] { first (ohms), second (ohms) };
        double resistance[2] { first (lastResistance), second (lastResistance) };
        double coefficient[2] { first (lastCoefficient), second (lastCoefficient) };

        for (int lane = 0; lane < 2; ++lane)
            if ((unchanged & (1 << lane)) == 0)
            {
                resistance[lane] = newOhms[lane];
                const auto exponent = static_cast<float> (-samplePeriod[lane] / (capacitance[lane] * newOhms[lane]));
                const float decay = ::expf (exponent);
                coefficient[lane] = 1.0 - static_cast<double> (decay);
            }

        lastResistance = pair (resistance[0], resistance[1]);
        lastCoefficient = pair (coefficient[0], coefficient[1]);
        return lastCoefficient;
    }
};

/** Two ChannelLoops as lanes, for the length of a block. */
struct PairLoop
{
    FilterPair sidechainShelf, deEssShelf, deEssPeak, programFilter;
    AmpPair vca, output;
    Double2 vcaFeedbackResistance, vcaGroundResistance;
    RcPair hold, program;
    Double2 attackState, attackCoef;
    Double2 prevHoldVoltage, programReference, lastReleaseResistance;
    Double2 seriesResistance, leakResistance, dividerRatio, diodeDrop;
    Double2 gainReductionDb, meterCoef;
    Double2 bisectionGain, sidechainGain, kneeLimit, inverseGain;
    Double2 cellsPerVolt, saturatingMid;
    double thresholdGain[2];

    PairLoop() = default;
    PairLoop (const ChannelLoop& a, const ChannelLoop& b) noexcept
        : sidechainShelf (a.sidechainShelf, b.sidechainShelf), deEssShelf (a.deEssShelf, b.deEssShelf),
          deEssPeak (a.deEssPeak, b.deEssPeak), programFilter (a.programFilter, b.programFilter),
          vca (a.vca, b.vca), output (a.output, b.output),
          vcaFeedbackResistance (pair (a.vca.feedbackResistance, b.vca.feedbackResistance)),
          vcaGroundResistance (pair (a.vca.groundResistance, b.vca.groundResistance)),
          hold (a.hold, b.hold), program (a.program, b.program),
          attackState (pair (a.attackState, b.attackState)), attackCoef (pair (a.attackCoef, b.attackCoef)),
          prevHoldVoltage (pair (a.prevHoldVoltage, b.prevHoldVoltage)),
          programReference (pair (a.programReference, b.programReference)),
          lastReleaseResistance (pair (a.lastReleaseResistance, b.lastReleaseResistance)),
          seriesResistance (pair (a.seriesResistance, b.seriesResistance)),
          leakResistance (pair (a.leakResistance, b.leakResistance)),
          dividerRatio (pair (a.dividerRatio, b.dividerRatio)), diodeDrop (pair (a.diodeDrop, b.diodeDrop)),
          gainReductionDb (pair (a.gainReductionDb, b.gainReductionDb)), meterCoef (pair (a.meterCoef, b.meterCoef)),
          bisectionGain (pair (a.bisectionGain, b.bisectionGain)), sidechainGain (pair (a.sidechainGain, b.sidechainGain)),
          kneeLimit (pair (a.kneeLimit, b.kneeLimit)), inverseGain (pair (a.inverseGain, b.inverseGain)),
          cellsPerVolt (pair (a.cellsPerVolt, b.cellsPerVolt)), saturatingMid (pair (a.saturatingMid, b.saturatingMid)),
          thresholdGain { a.thresholdGain, b.thresholdGain }
    {
    }

    void keep (ChannelLoop& a, ChannelLoop& b) const noexcept
    {
        sidechainShelf.keep (a.sidechainShelf, b.sidechainShelf);
        deEssShelf.keep (a.deEssShelf, b.deEssShelf);
        deEssPeak.keep (a.deEssPeak, b.deEssPeak);
        programFilter.keep (a.programFilter, b.programFilter);

        split (vca.gain, a.vca.gain, b.vca.gain);
        split (vca.last, a.vca.lastOutput, b.vca.lastOutput);
        split (output.last, a.output.lastOutput, b.output.lastOutput);
        split (vcaGroundResistance, a.vca.groundResistance, b.vca.groundResistance);

        hold.keep (a.hold, b.hold);
        program.keep (a.program, b.program);
        split (attackState, a.attackState, b.attackState);

        split (prevHoldVoltage, a.prevHoldVoltage, b.prevHoldVoltage);
        split (programReference, a.programReference, b.programReference);
        split (lastReleaseResistance, a.lastReleaseResistance, b.lastReleaseResistance);
        split (gainReductionDb, a.gainReductionDb, b.gainReductionDb);
    }
};

/** SolveInputs of two channels, and guessThreshold's further inputs. */
struct PairSolveInputs
{
    Double2 a, K, inverseK, onePlusC1, restingAttack;
    double indexScale;
    const float* vcaGain;
    Double2 discharged;
    Double2 cellsPerVolt, saturatingMid, holdStart;

    Double2 boundHolds() const noexcept { return _mm_cmpge_pd (K, _mm_setzero_pd()); }
    Double2 dischargeLimit() const noexcept { return negated (discharged); }

    SolveInputs lane (int which) const noexcept
    {
        auto of = [which] (Double2 x) { return which == 0 ? first (x) : second (x); };
        return { of (a), of (K), of (onePlusC1), of (restingAttack), indexScale, vcaGain,
                 of (discharged), of (inverseK), of (cellsPerVolt), of (saturatingMid), of (holdStart) };
    }
};

/** holdsAt in both lanes. */
forcedinline Double2 holdsAt (Double2 mid, const PairSolveInputs& in, Double2& v) noexcept
{
    v = minOf (both (CompressionCircuit::controlVoltageLimit), in.K * mid);
    const Double2 g = lookUp (in.vcaGain, (in.onePlusC1 * v - in.restingAttack) * both (0.5) * both (in.indexScale)); // * 0.5 is / 2 exactly
    return _mm_cmple_pd (mid, g * in.a); // g * a >= mid
}

/** Where v can no longer end above -discharged: every later midpoint lies in [lo, top]. */
forcedinline Double2 dischargedIsKnown (Double2 top, const PairSolveInputs& in) noexcept
{
    return _mm_and_pd (in.boundHolds(), _mm_cmple_pd (minOf (both (CompressionCircuit::controlVoltageLimit), in.K * top), in.dischargeLimit()));
}

/** replayAgainst in the lanes the mask lanes selects, whose tests must be
    monotone; verified receives those whose replay checked out, for which
    the result is the answer. */
template <typename MidpointRule>
forcedinline Double2 replayAgainst (Double2 guess, Double2 lanes, const PairSolveInputs& in, Double2& verified) noexcept
{
    using namespace CompressionCircuit;

    Double2 lo = both (minVcaGain) * in.a;
    Double2 hi = both (maxVcaGain) * in.a;
    Double2 v = _mm_setzero_pd();
    Double2 going = lanes, anyBelow = _mm_setzero_pd(), anyAbove = _mm_setzero_pd(), discharged = _mm_setzero_pd();

    for (int step = 0; step < maxBisectionSteps; ++step)
    {
        if (step > 0)
            going = _mm_and_pd (going, _mm_cmpgt_pd (hi - lo, both (bisectionTolerance)));

        const Double2 exits = _mm_and_pd (going, dischargedIsKnown (hi, in));
        discharged = _mm_or_pd (discharged, exits);
        going = _mm_andnot_pd (exits, going);

        if (_mm_movemask_pd (going) == 0)
            break;

        const Double2 mid = MidpointRule::of (lo, hi);
        const Double2 below = _mm_cmple_pd (mid, guess);
        const Double2 takenBelow = _mm_and_pd (going, below), takenAbove = _mm_andnot_pd (below, going);
        lo = select (takenBelow, mid, lo);
        hi = select (takenAbove, mid, hi);
        v = select (going, minOf (both (controlVoltageLimit), in.K * mid), v);
        anyBelow = _mm_or_pd (anyBelow, takenBelow);
        anyAbove = _mm_or_pd (anyAbove, takenAbove);
    }

    Double2 tried;
    const Double2 belowHolds = _mm_or_pd (_mm_xor_pd (anyBelow, lanes), holdsAt (lo, in, tried));
    const Double2 aboveFails = _mm_andnot_pd (_mm_and_pd (anyAbove, holdsAt (hi, in, tried)), lanes);
    verified = _mm_and_pd (lanes, _mm_and_pd (belowHolds, aboveFails));
    return select (discharged, in.discharged, minOf (in.discharged, negated (v)));
}

/** solve, both lanes at once: each lane takes its own steps and stops where
    its reference would, the other lane's further steps leaving it as it is.
    thresholdGain holds the two lanes'. */
template <typename MidpointRule>
forcedinline Double2 solve (const PairSolveInputs& in, double* thresholdGain) noexcept
{
    using namespace CompressionCircuit;

    const Double2 tolerance = both (bisectionTolerance);
    const Double2 discharged = in.discharged;

    Double2 lo = both (minVcaGain) * in.a;
    Double2 hi = both (maxVcaGain) * in.a;
    Double2 v = _mm_setzero_pd();
    Double2 active = _mm_castsi128_pd (_mm_set1_epi32 (-1));
    Double2 known = _mm_setzero_pd();

    // a lane that stops here is known to be discharged when its bound says so
    auto stopWhereKnown = [&] {
        const Double2 exits = _mm_and_pd (active, dischargedIsKnown (hi, in));
        known = _mm_or_pd (known, exits);
        active = _mm_andnot_pd (exits, active);
    };

    // settledByOneTest, where testIsMonotone
    auto stopWhereSettled = [&] {
        const Double2 finalWidth = maxOf (tolerance, (hi - lo) * both (0x1p-20)) * both (1.01);
        const Double2 top = in.dischargeLimit() * in.inverseK * both (1.0 - 0x1p-49);
        const Double2 bound = top - finalWidth;
        const Double2 monotone = in.indexScale > 0.0 ? _mm_cmpgt_pd (in.onePlusC1, _mm_setzero_pd()) : _mm_setzero_pd();
        const Double2 testable = _mm_and_pd (_mm_and_pd (monotone, dischargedIsKnown (top, in)), _mm_cmpge_pd (bound, lo));
        Double2 vAtBound;
        const Double2 settled = _mm_and_pd (_mm_and_pd (active, testable), _mm_xor_pd (holdsAt (bound, in, vAtBound), active));
        known = _mm_or_pd (known, settled);
        active = _mm_andnot_pd (settled, active);
    };

    stopWhereKnown();
    stopWhereSettled();

    // most solves end here: answered by a branch, not by a select that would wait for the tests
    const int unknown = _mm_movemask_pd (active);
    if (unknown == 0)
        return discharged;

    // the rest solve to the end, mostly by a replay with no table look-ups on its path:
    // each lane guesses its threshold on its own, then the two replay side by side
    alignas (16) double guesses[2] {};
    alignas (16) int64_t guessedLanes[2] {};
    for (int lane = 0; lane < 2; ++lane)
        if ((unknown & (1 << lane)) != 0)
        {
            const SolveInputs laneInputs = in.lane (lane);
            if (guessThreshold (laneInputs, thresholdGain[lane], guesses[lane]))
            {
                thresholdGain[lane] = guesses[lane] / laneInputs.a;
                guessedLanes[lane] = -1;
            }
        }

    const Double2 guessed = _mm_castsi128_pd (_mm_load_si128 (reinterpret_cast<const __m128i*> (guessedLanes)));
    Double2 verified = _mm_setzero_pd(), replayed = _mm_setzero_pd();
    if (_mm_movemask_pd (guessed) != 0)
    {
        replayed = replayAgainst<MidpointRule> (_mm_load_pd (guesses), guessed, in, verified);
        active = _mm_andnot_pd (verified, active);
        if (_mm_movemask_pd (active) == 0)
            return select (known, discharged, replayed);
    }

    for (int step = 0; step < maxBisectionSteps; step += 2)
    {
        if (step > 0)
        {
            active = _mm_and_pd (active, _mm_cmpgt_pd (hi - lo, tolerance));
            stopWhereKnown();
        }

        if (_mm_movemask_pd (active) == 0)
            break;

        const Double2 mid = MidpointRule::of (lo, hi);
        const Double2 midIfBelow = MidpointRule::of (mid, hi);
        const Double2 midIfAbove = MidpointRule::of (lo, mid);

        Double2 vAtMid, vIfBelow, vIfAbove;
        const Double2 below = holdsAt (mid, in, vAtMid);
        const Double2 belowNext = holdsAt (midIfBelow, in, vIfBelow);
        const Double2 belowOther = holdsAt (midIfAbove, in, vIfAbove);

        lo = select (active, select (below, mid, lo), lo);
        hi = select (active, select (below, hi, mid), hi);
        v = select (active, vAtMid, v);

        active = _mm_and_pd (active, _mm_cmpgt_pd (hi - lo, tolerance));
        stopWhereKnown();

        const Double2 next = select (below, midIfBelow, midIfAbove);
        const Double2 nextBelow = select (below, belowNext, belowOther);
        lo = select (active, select (nextBelow, next, lo), lo);
        hi = select (active, select (nextBelow, hi, next), hi);
        v = select (active, select (below, vIfBelow, vIfAbove), v);
    }

    return select (known, discharged, select (verified, replayed, minOf (discharged, negated (v))));
}

/** What a sample brings into the circuit: the side-chain input and the
    audio input, formed from the input alone. */
struct PairInput
{
    Double2 x, s, xin;
};

/** Stage one of processPair: depends on the input and the side-chain
    filters alone, so a block can run it ahead of the circuit. */
inline PairInput enterCircuit (PairLoop& ch, const Settings& set, Double2 x, double mean) noexcept
{
    using namespace CompressionCircuit;

    // 1. and 2.
    const Double2 det = both (set.stereoLink) * both (mean) + both (1.0 - set.stereoLink) * x;
    const Double2 xin = x * both (set.level) * both (inputScale);
    const Double2 din = det * both (set.level) * both (inputScale);

    // 3. and 4.
    Double2 s = set.deEss ? toDouble (ch.deEssPeak.process (ch.deEssShelf.process (toFloat (din))))
                          : toDouble (ch.sidechainShelf.process (toFloat (din)));

    if (set.knee)
    {
        const Double2 lim = ch.kneeLimit;
        const Double2 twice = both (2.0) * s;
        const Double2 outside = select (_mm_cmpgt_pd (s, _mm_setzero_pd()), twice - lim, twice + lim);
        s = select (_mm_cmple_pd (magnitude (s), lim), s, outside);
    }

    return { x, s, xin };
}

/** What leaves the circuit for the output stage and the detector. */
struct PairCircuitOutput
{
    Double2 y, vdet;
};

/** Stage two: the circuit's loop, sample after sample. */
template <typename MidpointRule>
forcedinline PairCircuitOutput runCircuit (PairLoop& ch, const Settings& set, const PairInput& in) noexcept
{
    using namespace CompressionCircuit;

    const Double2 holdStart = ch.hold.state;
    const Double2 attackStart = ch.attackState;
    const Double2 programStart = ch.program.state;
    const Double2 c1 = ch.attackCoef;
    const Double2 one = both (1.0);
    const Double2 s = in.s;
    // 6. release network
    const Double2 P = ch.prevHoldVoltage;
    const Double2 Q = ch.programReference;
    const Double2 Rn = ch.lastReleaseResistance;
    const Double2 Rs = ch.seriesResistance;
    const Double2 Rl = ch.leakResistance;
    const Double2 k = ch.dividerRatio;
    const Double2 Vd = ch.diodeDrop;

    // The comparisons below and the program capacitor's switch stay branches
    // where both lanes agree, as they mostly do: a predicted branch lets the
    // next sample start before this one's side chain has settled, where a
    // select of both outcomes would make it wait.
    const Double2 QVd = Q + Vd;
    const Double2 pulledBelow = _mm_cmplt_pd (QVd, both (-1e-15));
    const Double2 m = _mm_movemask_pd (pulledBelow) == 0 ? _mm_setzero_pd() : select (pulledBelow, QVd, _mm_setzero_pd());
    const Double2 mOverRs = negated (m) / Rs;
    const Double2 openNode = P + mOverRs * k * Rn - P * Rn / (Rn + Rl);

    const Double2 conducts = _mm_cmpgt_pd (openNode, QVd);
    Double2 nodeVoltage, current;
    switch (_mm_movemask_pd (conducts))
    {
        case 0:
            nodeVoltage = openNode;
            current = mOverRs * k;
            break;
        case 3:
            nodeVoltage = QVd;
            current = (QVd - P) / Rn;
            break;
        default:
            nodeVoltage = select (conducts, QVd, openNode);
            current = select (conducts, (QVd - P) / Rn, mOverRs * k);
            break;
    }

    const Double2 R2 = ((nodeVoltage - m) / minOf (current, both (nodeCurrentLimit)) + both (set.releaseResistance) + both (releaseSeries))
                       * both (holdResistanceScale);
    const Double2 coef2 = ch.hold.setResistance (R2);
    const Double2 discharged = (one - coef2) * holdStart - c1 * (holdStart - attackStart);

    // 5., 7. and 8.
    const Double2 restingAttack = (one - c1) * attackStart;
    const PairSolveInputs solveInputs { magnitude (s), ch.bisectionGain, ch.inverseGain, one + c1, restingAttack, set.indexScale, set.vcaGain,
                                        discharged, ch.cellsPerVolt, ch.saturatingMid, holdStart };
    const Double2 u = solve<MidpointRule> (solveInputs, ch.thresholdGain);
    const Double2 attackNext = c1 * u + restingAttack;

    // 9. and 10.
    const Double2 fetControl = magnitude ((u + attackNext) * both (0.5));
    const Double2 fet = lookUp (set.fetResistance, fetControl * both (set.indexScale));
    const Double2 changed = _mm_cmpneq_pd (fet, ch.vcaGroundResistance);
    ch.vcaGroundResistance = select (changed, fet, ch.vcaGroundResistance);
    ch.vca.gain = select (changed, ch.vcaFeedbackResistance / fet + one, ch.vca.gain);
    const Double2 yd = ch.vca.process (s);

    // 11.
    const Double2 ec = clampOf (ch.sidechainGain * yd, both (-controlVoltageLimit), both (controlVoltageLimit));
    const Double2 vdet = magnitude (ec);

    // 12.
    const Double2 z = toDouble (ch.programFilter.process (toFloat (ec)));
    const Double2 fastProgram = _mm_cmpgt_pd (magnitude (z), both (programThreshold));
    Double2 programFloor, programOhms;
    switch (_mm_movemask_pd (fastProgram))
    {
        case 0:
            programFloor = both (programFloorLow);
            programOhms = both (programSlowResistance);
            break;
        case 3:
            programFloor = _mm_setzero_pd();
            programOhms = both (programFastResistance);
            break;
        default:
            programFloor = select (fastProgram, _mm_setzero_pd(), both (programFloorLow));
            programOhms = select (fastProgram, both (programFastResistance), both (programSlowResistance));
            break;
    }
    const Double2 coef3 = ch.program.setResistance (programOhms);
    const Double2 programNext = coef3 * (programFloor + both (programRail)) + (one - coef3) * programStart;

    // 13.
    ch.prevHoldVoltage = holdStart;
    ch.programReference = maxOf (programNext - both (programRail), programFloor);
    ch.lastReleaseResistance = both (set.releaseResistance);

    // 16.
    ch.hold.state = u;
    ch.attackState = attackNext;
    ch.program.state = programNext;

    // 17.
    return { ch.vca.process (in.xin), vdet };
}

/** Stage two over a chunk, on a copy of the state the compiler can keep in
    registers: no store of a result (which may alias anything) then makes it
    reload the state. */
template <typename MidpointRule>
inline void runCircuit (PairLoop& ch, const Settings& set, const PairInput* in, PairCircuitOutput* out, int length) noexcept
{
    PairLoop local = ch;
    for (int j = 0; j < length; ++j)
        out[j] = runCircuit<MidpointRule> (local, set, in[j]);
    ch = local;
}

/** Stage three: the output amplifier and the mix, the shared detector average
    (for the first channel, then the second, as there) and the meters. */
inline Double2 leaveCircuit (PairLoop& ch, const Settings& set, Double2 x, const PairCircuitOutput& circuit, double& detectorAverage) noexcept
{
    const Double2 one = both (1.0);

    // 14. and 15.
    const double smoothing = set.smoothingCoef;
    const double afterFirst = (1.0 - smoothing) * detectorAverage + smoothing * first (circuit.vdet);
    detectorAverage = (1.0 - smoothing) * afterFirst + smoothing * second (circuit.vdet);

    const Double2 p = pair (afterFirst, detectorAverage);
    ch.gainReductionDb = ch.meterCoef * both (0.64) * (both (0.25) * (p * p * p) + both (0.125) * (p * p) + both (0.8) * p)
                         + (one - ch.meterCoef) * ch.gainReductionDb;

    // 18. and 19.
    const Double2 y2 = ch.output.process (circuit.y * both (set.outputRatio) * both (set.outGain));
    return both (1.0 - set.mix) * x + both (set.mix) * y2 * both (set.invLevel);
}

inline void store (Double2 out, float& sample0, float& sample1) noexcept
{
    alignas (16) float result[4];
    _mm_store_ps (result, toFloat (out));
    sample0 = result[0];
    sample1 = result[1];
}

/** processSample for two channels at once, the three stages in a row. */
template <typename MidpointRule>
inline void processPair (PairLoop& ch, const Settings& set, float& sample0, float& sample1, double mean, double& detectorAverage) noexcept
{
    const auto in = enterCircuit (ch, set, pair (static_cast<double> (sample0), static_cast<double> (sample1)), mean);
    const auto circuit = runCircuit<MidpointRule> (ch, set, in);
    store (leaveCircuit (ch, set, in.x, circuit, detectorAverage), sample0, sample1);
}
} // namespace CompressionFastLoop::Lanes

#endif
