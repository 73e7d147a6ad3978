// The fast loop against the reference loop, side by side on long programme-like
// signals with settings that change between blocks of random sizes: output,
// meters and every field of the circuit's state must agree to the bit after
// every block. TARNIX_DIFFERENTIAL_SECONDS sets the audio per case (default 2).

#include "CompressionFastLoop.h"
#include "KRVZelkCompression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
double secondsPerCase()
{
    if (const char* text = std::getenv ("TARNIX_DIFFERENTIAL_SECONDS"))
        return std::max (0.1, std::atof (text));
    return 2.0;
}

// Programme-like audio, one segment after another, each channel its own
// variation of a shared source so that the stereo link matters.
class Programme
{
public:
    Programme (double rate, int channels, unsigned seed) : sampleRate (rate), numChannels (channels), random (seed) { next(); }

    void fill (std::vector<std::vector<float>>& out, int length)
    {
        for (int i = 0; i < length; ++i)
        {
            if (remaining-- <= 0)
                next();

            const double t = static_cast<double> (position++) / sampleRate;
            const double progress = 1.0 - static_cast<double> (remaining) / static_cast<double> (segmentLength);
            const double shared = source (t, progress);

            for (int c = 0; c < numChannels; ++c)
            {
                const double own = c == 0 ? shared : shared * (1.0 - 0.3 * c) + spread * noise (random) * amplitude (progress);
                out[static_cast<size_t> (c)][static_cast<size_t> (i)] = static_cast<float> (own);
            }
        }
    }

private:
    enum Kind { bursts, noiseBed, rising, silence, decay, clipping, kinds };

    void next()
    {
        kind = static_cast<Kind> (std::uniform_int_distribution<int> (0, kinds - 1) (random));
        segmentLength = std::uniform_int_distribution<int> (static_cast<int> (0.05 * sampleRate), static_cast<int> (0.6 * sampleRate)) (random);
        remaining = segmentLength;
        level = std::pow (10.0, std::uniform_real_distribution<double> (-3.0, 0.3) (random));
        frequency = std::uniform_real_distribution<double> (30.0, 0.45 * std::min (sampleRate, 40000.0)) (random);
        spread = std::uniform_real_distribution<double> (0.0, 0.5) (random);
    }

    double amplitude (double progress) const
    {
        switch (kind)
        {
            case rising:   return std::pow (10.0, -5.0 + 5.5 * progress); // -100 dB up to +10 dB, slowly
            case silence:  return 0.0;
            case decay:    return 0.8 * std::exp (-progress * 100.0);     // into the denormals
            case clipping: return 40.0;                                   // far beyond the ±15 V rails
            case bursts:   return std::fmod (progress * 8.0, 1.0) < 0.5 ? level : 0.0;
            default:       return level;
        }
    }

    double source (double t, double progress)
    {
        const double a = amplitude (progress);
        if (kind == noiseBed)
            return a * noise (random);
        return a * std::sin (2.0 * M_PI * frequency * t);
    }

    double sampleRate;
    int numChannels;
    std::mt19937 random;
    std::normal_distribution<double> noise { 0.0, 0.3 };
    Kind kind = silence;
    int segmentLength = 1, remaining = 0;
    long position = 0;
    double level = 0.0, frequency = 0.0, spread = 0.0;
};

// A value far outside a setting's range, as a hostile host may send: each
// still finite, so the fast loop must still match the reference.
void changeASettingFarOut (KRVZelkCompression& c, std::mt19937& random)
{
    auto oneOf = [&random] (std::initializer_list<double> values) {
        return *(values.begin() + std::uniform_int_distribution<size_t> (0, values.size() - 1) (random));
    };

    switch (std::uniform_int_distribution<int> (0, 6) (random))
    {
        case 0: c.inGain = oneOf ({ -1.0, -40.0, 30.0, 1e6 }); break;
        case 1: c.outGain = oneOf ({ -1.0, 50.0, 1e9 }); break;
        case 2:
            // negative resistances, from Attack values below 0, take the attack coefficient below 0 and below -1
            c.attackResistance = oneOf ({ -1e30, -255000.0, -2000.0, -200.0, -20.0, 1e-3, 1e30 });
            for (auto* channel : c.channelStates)
                channel->setAttackResistance (c.attackResistance);
            break;
        case 3: c.releaseResistance = oneOf ({ -1e30, -47000.0, -1e6, 0.0, 1e30 }); break;
        case 4: c.stereoLink = oneOf ({ -1.0, 2.0, 30.0 }); break;
        case 5: c.mix = oneOf ({ -10.0, 10.0 }); break;
        default: c.level = oneOf ({ -5.0, 4.76837158203125e-07, 1e4 }); c.invLevel = 1.0 / c.level; break;
    }
}

// One setting changed at random, the same on both compressors.
void changeASetting (KRVZelkCompression& c, std::mt19937& random, bool farOut)
{
    auto uniform = [&random] (double lo, double hi) { return std::uniform_real_distribution<double> (lo, hi) (random); };
    auto chance = [&random] (double p) { return std::bernoulli_distribution (p) (random); };

    if (farOut && chance (0.5))
        return changeASettingFarOut (c, random);

    switch (std::uniform_int_distribution<int> (0, 9) (random))
    {
        case 0: c.inGain = chance (0.1) ? (chance (0.5) ? 0.0 : 1.0) : uniform (0.0, 1.0); break;
        case 1: c.outGain = uniform (0.0, 1.0); break;
        case 2: c.ceilingIndex = std::uniform_int_distribution<int> (0, 20) (random); c.updateCeiling(); break;
        case 3: c.highRatio = ! c.highRatio; c.updateMode(); c.updateCeiling(); break;
        case 4: c.deEss = ! c.deEss; break;
        case 5:
            c.attackResistance = uniform (22500.0, 300000.0);
            for (auto* channel : c.channelStates)
                channel->setAttackResistance (c.attackResistance);
            break;
        case 6: c.releaseResistance = 1000000.0 + (chance (0.5) ? 4700000.0 : 0.0) + (chance (0.5) ? 19000000.0 : 0.0); break;
        case 7: c.stereoLink = chance (0.2) ? (chance (0.5) ? 0.0 : 1.0) : uniform (0.0, 1.0); break;
        case 8: c.mix = chance (0.5) ? 1.0 : uniform (0.0, 1.0); break;
        default: c.level = uniform (5.0, 20.0); c.invLevel = 1.0 / c.level; break;
    }
}

template <typename T>
bool sameBits (T a, T b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// the same bits, or NaN both, whose sign and payload may differ
template <typename T>
bool sameOrBothNaN (T a, T b)
{
    return sameBits (a, b) || (std::isnan (a) && std::isnan (b));
}

// Every running field of a channel, by name; empty when all agree.
std::string stateDifference (KRVZelkCompressionChannel& a, KRVZelkCompressionChannel& b)
{
    std::ostringstream out;
    auto check = [&out] (const char* name, auto x, auto y) {
        if (! sameOrBothNaN (x, y))
            out << name << ' ' << x << " vs " << y << "; ";
    };

    const std::pair<const char*, InlineIIRFilter*> filters[] { { "sidechainShelf", &a.sidechainShelf }, { "deEssShelf", &a.deEssShelf },
                                                                { "deEssPeak", &a.deEssPeak }, { "programFilter", &a.programFilter } };
    const InlineIIRFilter* others[] { &b.sidechainShelf, &b.deEssShelf, &b.deEssPeak, &b.programFilter };
    for (size_t f = 0; f < 4; ++f)
    {
        const auto x = filters[f].second->takeStep(), y = others[f]->takeStep();
        check (filters[f].first, x.v1, y.v1);
        check (filters[f].first, x.v2, y.v2);
    }

    const std::pair<OpAmpModel*, OpAmpModel*> amps[] { { &a.vcaAmp, &b.vcaAmp }, { &a.sidechainAmp, &b.sidechainAmp }, { &a.outputAmp, &b.outputAmp } };
    for (const auto& [x, y] : amps)
    {
        check ("amp.lastOutput", x->lastOutput, y->lastOutput);
        check ("amp.gain", x->gain, y->gain);
        check ("amp.groundResistance", x->groundResistance, y->groundResistance);
    }

    const std::pair<RcSection*, RcSection*> caps[] { { &a.attackCap, &b.attackCap }, { &a.holdCap, &b.holdCap }, { &a.programCap, &b.programCap } };
    for (const auto& [x, y] : caps)
    {
        check ("cap.state", x->state, y->state);
        check ("cap.lastResistance", x->lastResistance, y->lastResistance);
        check ("cap.lastCoefficient", x->lastCoefficient, y->lastCoefficient);
    }

    check ("gainReductionDb", a.gainReductionDb, b.gainReductionDb);
    check ("prevHoldVoltage", a.prevHoldVoltage, b.prevHoldVoltage);
    check ("programReference", a.programReference, b.programReference);
    check ("lastReleaseResistance", a.lastReleaseResistance, b.lastReleaseResistance);
    check ("attackCoef", a.attackCoef, b.attackCoef);
    return out.str();
}

struct Case
{
    double sampleRate;
    int channels;
    bool settingsFarOut = false;
};

// Runs both loops side by side; empty when every block agreed, else where and what first differed.
template <typename MidpointRule>
std::string firstDifference (Case test, double seconds, unsigned seed)
{
    auto reference = std::make_unique<KRVZelkCompression>();
    auto fast = std::make_unique<KRVZelkCompression>();
    std::mt19937 random (seed);

    for (auto* c : { reference.get(), fast.get() })
    {
        c->prepareToPlay (test.sampleRate, test.channels);
        c->updateCeiling();
    }

    Programme programme (test.sampleRate, test.channels, seed);
    const size_t n = static_cast<size_t> (test.channels);
    std::vector<std::vector<float>> a (n, std::vector<float> (2048)), b = a;
    // as long as the most channels the fast loop takes, so the compiler sees no pointer read past the end
    std::vector<float*> pa (std::max<size_t> (n, CompressionFastLoop::maxChannels)), pb = pa;

    const auto total = static_cast<long> (seconds * test.sampleRate);
    long done = 0;
    for (int block = 0; done < total; ++block)
    {
        if (std::bernoulli_distribution (0.15) (random))
        {
            const auto state = random();
            for (auto* c : { reference.get(), fast.get() })
            {
                std::mt19937 same (state);
                changeASetting (*c, same, test.settingsFarOut);
            }
        }

        // mostly host-sized blocks, now and then a single sample or a few
        const int length = std::bernoulli_distribution (0.2) (random) ? std::uniform_int_distribution<int> (1, 8) (random)
                                                                      : std::uniform_int_distribution<int> (1, 2048) (random);
        programme.fill (a, length);
        for (size_t c = 0; c < n; ++c)
        {
            b[c] = a[c];
            pa[c] = a[c].data();
            pb[c] = b[c].data();
        }

        reference->processSamplesReference (pa.data(), length);
        CompressionFastLoop::process<MidpointRule> (*fast, pb.data(), length);
        done += length;

        std::ostringstream where;
        where << "block " << block << " at sample " << done << ": ";
        for (size_t c = 0; c < n; ++c)
            for (size_t i = 0; i < static_cast<size_t> (length); ++i)
                if (! sameOrBothNaN (a[c][i], b[c][i]))
                    return where.str() + "output of channel " + std::to_string (c);
        if (! sameOrBothNaN (reference->detectorAverage, fast->detectorAverage))
            return where.str() + "detector average";
        for (int c = 0; c < test.channels; ++c)
            if (const auto diff = stateDifference (*reference->channelStates[c], *fast->channelStates[c]); ! diff.empty())
                return where.str() + "channel " + std::to_string (c) + ": " + diff;

        // as the processor does, a block gone non-finite brings both back to their prepared state
        bool finite = std::isfinite (reference->detectorAverage);
        for (const auto* ch : reference->channelStates)
            finite = finite && std::isfinite (ch->holdCap.state) && std::isfinite (ch->attackCap.state) && std::isfinite (ch->programCap.state)
                     && std::isfinite (ch->vcaAmp.lastOutput) && std::isfinite (ch->gainReductionDb);
        for (size_t c = 0; c < n; ++c)
            for (size_t i = 0; i < static_cast<size_t> (length); ++i)
                finite = finite && std::isfinite (a[c][i]);
        if (! finite)
        {
            reference->clearState();
            fast->clearState();
        }
    }
    return {};
}

class FastLoopMatchesReference : public ::testing::TestWithParam<Case>
{
};

TEST_P (FastLoopMatchesReference, BitForBitInOutputMetersAndState)
{
    const auto test = GetParam();
    const auto seed = static_cast<unsigned> (test.sampleRate) * 7u + static_cast<unsigned> (test.channels);
    EXPECT_EQ (firstDifference<CompressionFastLoop::Midpoint> (test, secondsPerCase(), seed), "");
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (const int channels : { 1, 2, 3 })
            all.push_back ({ rate, channels });

    // two and four pairs of lanes, and more channels than the fast loop takes
    for (const int channels : { 4, 8, 9 })
        all.push_back ({ 48000.0, channels });

    // settings far out of range now and then
    for (const int channels : { 1, 2, 3, 4 })
        all.push_back ({ 44100.0, channels, true });
    return all;
}

INSTANTIATE_TEST_SUITE_P (RatesAndChannels, FastLoopMatchesReference, ::testing::ValuesIn (cases()),
                          [] (const auto& param) {
                              return std::to_string (static_cast<int> (param.param.sampleRate)) + "Hz_" + std::to_string (param.param.channels) + "ch"
                                     + (param.param.settingsFarOut ? "_farOut" : "");
                          });

// The midpoint as lo + (hi - lo) / 2: the same number but for its last bits,
// which now and then move the solve's table index.
struct NearlyTheMidpoint
{
    static double of (double lo, double hi) noexcept { return lo + (hi - lo) / 2.0; }

   #if JUCE_INTEL
    static __m128d of (__m128d lo, __m128d hi) noexcept
    {
        return _mm_add_pd (lo, _mm_div_pd (_mm_sub_pd (hi, lo), _mm_set1_pd (2.0)));
    }
   #endif
};

TEST (FastLoopDifferential, CatchesALoopThatDiffersOnlyInRounding)
{
    EXPECT_NE (firstDifference<NearlyTheMidpoint> ({ 44100.0, 2 }, 2.0, 1u), "");
}

// The solve's short cuts one by one, on inputs drawn far more widely than a
// signal reaches: the one test at the bound, and the replay against guesses
// near the threshold and far from it, each against the whole bisection.
struct SolveCase
{
    CompressionFastLoop::SolveInputs in;
    double threshold; // the least midpoint at which the test fails
};

double wholeBisection (const CompressionFastLoop::SolveInputs& in)
{
    using namespace CompressionCircuit;
    double lo = minVcaGain * in.a, hi = maxVcaGain * in.a, v = 0.0;

    for (int step = 0; step < maxBisectionSteps; ++step)
    {
        if (step > 0 && ! (hi - lo > bisectionTolerance))
            break;

        const double mid = (hi + lo) / 2.0;
        (CompressionFastLoop::holdsAt (mid, in, v) ? lo : hi) = mid;
    }

    return std::min (in.discharged, -v);
}

std::vector<SolveCase> solveCases (const KRVZelkCompression& tables, int count)
{
    std::mt19937 random (99);
    auto uniform = [&random] (double from, double to) { return std::uniform_real_distribution<double> (from, to) (random); };
    std::vector<SolveCase> cases;

    while (static_cast<int> (cases.size()) < count)
    {
        const double a = std::pow (10.0, uniform (-4.0, 1.5));
        const double K = std::pow (10.0, uniform (0.0, 3.0));
        const double c1 = uniform (0.001, 0.5), attack = uniform (-15.0, 1.0), discharged = uniform (-15.0, 1.0);
        const double scale = -tables.tableScale;
        const double inverseK = 1.0 / K;
        const CompressionFastLoop::SolveInputs in { a, K, 1.0 + c1, (1.0 - c1) * attack, scale, tables.vcaGain.data(),
                                                    discharged, inverseK,
                                                    (1.0 + c1) * K * 0.5 * scale, 15.0 * inverseK, uniform (-15.0, 0.0) };

        // the threshold to the bit, by bisection over the doubles between the bounds
        double below = CompressionCircuit::minVcaGain * a, above = CompressionCircuit::maxVcaGain * a, tried;
        if (! CompressionFastLoop::holdsAt (below, in, tried) || CompressionFastLoop::holdsAt (above, in, tried))
            continue;

        for (;;)
        {
            const double middle = below + (above - below) / 2.0;
            if (middle <= below || middle >= above)
                break;
            (CompressionFastLoop::holdsAt (middle, in, tried) ? below : above) = middle;
        }

        cases.push_back ({ in, above });

        // and hold voltages whose bound falls within a step or two of the threshold, where the margins matter
        for (const double apart : { -3e-6, -1e-7, 0.0, 1e-7, 1e-6, 3e-6, 6e-6 })
        {
            auto near = in;
            near.discharged = -K * (above + apart);
            cases.push_back ({ near, above });
        }
    }

    return cases;
}

bool sameBits (double x, double y)
{
    return std::memcmp (&x, &y, sizeof x) == 0;
}

const double guessOffsets[] { 0.0, 1e-12, -1e-12, 1e-9, -1e-9, 1e-6, -1e-6, 1e-3, -1e-3, 0.3, -0.3 };
const double startingGains[] { 0.0, 2.0, 40.0 }; // and the threshold's own

TEST (FastLoopDifferential, EachShortCutOfTheSolveGivesTheWholeBisectionsAnswer)
{
    using namespace CompressionFastLoop;
    const auto tables = std::make_unique<KRVZelkCompression>();
    const auto cases = solveCases (*tables, 40000);
    const auto count = static_cast<int> (cases.size());

    int settled = 0, replayed = 0, refused = 0, guessedWell = 0;
    for (const auto& [in, threshold] : cases)
    {
        const double expected = wholeBisection (in);
        const double lo = CompressionCircuit::minVcaGain * in.a, hi = CompressionCircuit::maxVcaGain * in.a;

        if (settledByOneTest (in, lo, hi))
        {
            ++settled;
            ASSERT_EQ (in.discharged, expected) << "a " << in.a << " K " << in.K;
        }

        // near the threshold the replay takes the reference's path; far from it the check must refuse it
        for (const double offset : guessOffsets)
        {
            double answer = 0.0;
            if (replayAgainst<Midpoint> (threshold * (1.0 + offset), in, answer))
            {
                ++replayed;
                ASSERT_TRUE (sameBits (answer, expected)) << "a " << in.a << " K " << in.K << " offset " << offset;
            }
            else
                ++refused;
        }

        double guess = 0.0, answer = 0.0;
        guessedWell += guessThreshold (in, 0.0, guess) && replayAgainst<Midpoint> (guess, in, answer);

        for (const double startingGain : startingGains)
        {
            double thresholdGain = startingGain > 0.0 ? startingGain : threshold / in.a;
            ASSERT_TRUE (sameBits (solve<Midpoint> (in, thresholdGain), expected)) << "a " << in.a << " K " << in.K << " from " << startingGain;
        }
    }

    // every path was taken, and the check refused the guesses far off
    EXPECT_GT (settled, count / 10);
    EXPECT_GT (replayed, 5 * count);
    EXPECT_GT (refused, count);
    EXPECT_GT (guessedWell, count / 2);
}

// An attack coefficient below -1, which a hostile Attack value makes, turns
// the table index against the midpoint: the test is no longer monotone, and
// no short cut that needs it may be taken.
TEST (FastLoopDifferential, TheSolveTakesNoShortCutWhereTheTestIsNotMonotone)
{
    using namespace CompressionFastLoop;
    const auto tables = std::make_unique<KRVZelkCompression>();
    std::mt19937 random (7);
    auto uniform = [&random] (double from, double to) { return std::uniform_real_distribution<double> (from, to) (random); };

    for (int i = 0; i < 20000; ++i)
    {
        const double a = std::pow (10.0, uniform (-4.0, 1.5)), K = std::pow (10.0, uniform (0.0, 3.0));
        const double c1 = -std::pow (10.0, uniform (0.0, 3.0)), attack = uniform (-15.0, 15.0), discharged = uniform (-15.0, 15.0);
        const double scale = -tables->tableScale;
        SolveInputs in { a, K, 1.0 + c1, (1.0 - c1) * attack, scale, tables->vcaGain.data(), discharged, 1.0 / K,
                         (1.0 + c1) * K * 0.5 * scale, 15.0 / K, uniform (-15.0, 15.0) };

        for (const double thresholdGain : { 0.0, 2.0, 40.0 })
        {
            double hint = thresholdGain;
            ASSERT_TRUE (sameBits (solve<Midpoint> (in, hint), wholeBisection (in))) << "a " << a << " K " << K << " c1 " << c1;
        }

       #if TARNIX_LANE_PAIRS
        double hints[] { 0.0, 0.0 };
        const auto x = LanePair::both;
        const Lanes::PairSolveInputs both { x (a), x (K), x (in.inverseK), x (in.onePlusC1), x (in.restingAttack), scale, in.vcaGain,
                                            x (discharged), x (in.cellsPerVolt), x (in.saturatingMid), x (in.holdStart) };
        ASSERT_TRUE (sameBits (LanePair::first (Lanes::solve<Midpoint> (both, hints)), wholeBisection (in))) << "a " << a << " K " << K << " c1 " << c1;
       #endif
    }
}

#if TARNIX_LANE_PAIRS
// The same in the two lanes, each case beside the next.
TEST (FastLoopDifferential, EachShortCutOfTheSolveInLanesGivesTheWholeBisectionsAnswer)
{
    using namespace CompressionFastLoop;
    using LanePair::Double2, LanePair::pair;
    const auto tables = std::make_unique<KRVZelkCompression>();
    const auto cases = solveCases (*tables, 40000);

    int replayed = 0, refused = 0;
    for (size_t i = 0; i + 1 < cases.size(); ++i)
    {
        const auto& x = cases[i].in;
        const auto& y = cases[i + 1].in;
        const Lanes::PairSolveInputs in { pair (x.a, y.a), pair (x.K, y.K), pair (x.inverseK, y.inverseK), pair (x.onePlusC1, y.onePlusC1),
                                          pair (x.restingAttack, y.restingAttack), x.indexScale, x.vcaGain, pair (x.discharged, y.discharged),
                                          pair (x.cellsPerVolt, y.cellsPerVolt), pair (x.saturatingMid, y.saturatingMid),
                                          pair (x.holdStart, y.holdStart) };
        const double expected[] { wholeBisection (x), wholeBisection (y) };
        const Double2 bothLanes = _mm_castsi128_pd (_mm_set1_epi32 (-1));

        for (const double offset : guessOffsets)
        {
            Double2 verified;
            const Double2 guess = pair (cases[i].threshold * (1.0 + offset), cases[i + 1].threshold * (1.0 - offset));
            const Double2 answer = Lanes::replayAgainst<Midpoint> (guess, bothLanes, in, verified);
            const int lanes = _mm_movemask_pd (verified);

            for (int lane = 0; lane < 2; ++lane)
                if ((lanes & (1 << lane)) != 0)
                {
                    ++replayed;
                    ASSERT_TRUE (sameBits (lane == 0 ? LanePair::first (answer) : LanePair::second (answer), expected[lane]))
                        << "case " << i + static_cast<size_t> (lane) << " offset " << offset;
                }
                else
                    ++refused;
        }

        for (const double startingGain : startingGains)
        {
            double thresholdGain[] { startingGain > 0.0 ? startingGain : cases[i].threshold / x.a,
                                     startingGain > 0.0 ? startingGain : cases[i + 1].threshold / y.a };
            const Double2 answer = Lanes::solve<Midpoint> (in, thresholdGain);
            ASSERT_TRUE (sameBits (LanePair::first (answer), expected[0])) << "case " << i << " from " << startingGain;
            ASSERT_TRUE (sameBits (LanePair::second (answer), expected[1])) << "case " << i + 1 << " from " << startingGain;
        }
    }

    EXPECT_GT (replayed, 10 * static_cast<int> (cases.size()));
    EXPECT_GT (refused, 2 * static_cast<int> (cases.size()));
}
#endif

// Buffers that overlap: the fast loop reads and writes in the reference's order.
TEST (FastLoopDifferential, ChannelsSharingOneBufferMeanWhatTheyMeanInTheReference)
{
    std::vector<float> x (1024), y (1024);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = y[i] = static_cast<float> (0.7 * std::sin (0.05 * static_cast<double> (i)));

    KRVZelkCompression reference, fast;
    for (auto* c : { &reference, &fast })
        c->prepareToPlay (44100.0, 3);

    float* shared[] { x.data(), x.data(), x.data() + 1 };
    float* sharedToo[] { y.data(), y.data(), y.data() + 1 };
    reference.processSamplesReference (shared, 1000);
    fast.processSamples (sharedToo, 1000);
    EXPECT_EQ (std::memcmp (x.data(), y.data(), sizeof (float) * x.size()), 0);
}
} // namespace
