#include "KRVZelkTransfo.h"

#include "FilterDesign.h"
#include "LanePair.h"

#include <cmath>
#include <cstdint>

const double KRVZelkTransfo::gainCoef = 450.0;

namespace
{
constexpr double envelopeTimeConstant = 0.001; // seconds
constexpr double leakTimeConstant = 0.025;     // seconds
constexpr double envelopeDriveScale = 120000.0;
constexpr double saturationOffset = 0.0005;    // makes the curve asymmetric
constexpr float humAmplitude = 3.0e-6f;
constexpr double outputShelfFrequency = 22000.0; // Hz

// single-precision 10^(dB / 20)
constexpr float outputShelfGain = 0.91201085f; // -0.8 dB
constexpr float humGain10dB = 3.1622777f;
constexpr float humGain9dB = 2.818383f;
constexpr float humGain7dB = 2.2387211f;
} // namespace

KRVZelkTransfoChannel::KRVZelkTransfoChannel (double sampleRate)
{
    using FilterDesign::withinBand;

    // The shelf sits at 22 kHz, at 44.1 kHz just below half the rate. A rate
    // that cannot carry it keeps the 44.1 kHz coefficients: their response
    // over the band that remains stays nearer the full-band one than a shelf
    // moved below half the rate, which takes 0.2 to 0.55 dB off the upper half of the band.
    const double shelfRate = FilterDesign::fitsBelowHalfTheRate (outputShelfFrequency, sampleRate) ? sampleRate : FilterDesign::referenceRate;
    outputShelf.setCoefficients (juce::IIRCoefficients::makeHighShelf (shelfRate, outputShelfFrequency, 0.15, outputShelfGain));
    humFilters[0].setCoefficients (juce::IIRCoefficients::makePeakFilter (sampleRate, withinBand (200.0, sampleRate), 1.0, humGain10dB));
    humFilters[1].setCoefficients (juce::IIRCoefficients::makePeakFilter (sampleRate, withinBand (600.0, sampleRate), 5.0, humGain10dB));
    humFilters[2].setCoefficients (juce::IIRCoefficients::makePeakFilter (sampleRate, withinBand (1000.0, sampleRate), 5.0, humGain9dB));
    humFilters[3].setCoefficients (juce::IIRCoefficients::makePeakFilter (sampleRate, withinBand (1400.0, sampleRate), 5.0, humGain7dB));
}

void KRVZelkTransfoChannel::clearState() noexcept
{
    flux = fluxEnvelope = prevSaturated = dcState = humPhase = 0.0;

    outputShelf.reset();
    for (auto& filter : humFilters)
        filter.reset();
}

KRVZelkTransfo::~KRVZelkTransfo() = default;

void KRVZelkTransfo::clearState() noexcept
{
    for (auto* channel : channelStates)
        channel->clearState();
}

double KRVZelkTransfo::saturate (double z) noexcept
{
    // continuous at z = +-3, where the rational part is exactly +-1
    if (z >= 3.0)
        return 0.9995;

    if (z <= -3.0)
        return -1.0005;

    return z * (z * z + 27.0) / (9.0 * (z * z) + 27.0) - saturationOffset;
}

void KRVZelkTransfo::prepareToPlay (double newSampleRate, int newNumChannels)
{
    KRVEffect::prepareToPlay (newSampleRate, newNumChannels);

    samplePeriod = 1.0 / newSampleRate;

    channelStates.clear();

    for (int c = 0; c < newNumChannels; ++c)
        channelStates.add (new KRVZelkTransfoChannel (newSampleRate));

    envCoef = 1.0 - std::exp (-samplePeriod / envelopeTimeConstant);
    dcCoef = 1.0 / newSampleRate;
    drive = level * 450.0;
    leakCoef = 1.0 - std::exp (-samplePeriod / leakTimeConstant);
}

void KRVZelkTransfo::processSamplesReference (float* samples, int numSamples, int channel)
{
    auto* state = channelStates[channel];

    if (state == nullptr)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];

        // 1. hum: a faint square wave at the mains frequency, shaped by four peaks
        double hum = 0.0;
        if (humFrequency > 0.0)
        {
            double phase = humFrequency * samplePeriod + state->humPhase;
            phase = phase - std::floor (phase);
            state->humPhase = phase;

            float shaped = phase < 0.5 ? humAmplitude : -humAmplitude;
            for (auto& filter : state->humFilters)
                shaped = filter.processSingleSampleRaw (shaped);

            hum = shaped;
        }

        // 2. leaky flux integrator
        const double f = (x + hum) * samplePeriod + (1.0 - leakCoef) * state->flux;

        // 3. and 4. the drive falls as the flux envelope rises
        state->fluxEnvelope = envCoef * std::abs (f) + (1.0 - envCoef) * state->fluxEnvelope;
        const double kk = drive / (state->fluxEnvelope * envelopeDriveScale + 1.0);

        // 5. soft saturation
        const double sat = saturate (f * kk + saturationOffset) / kk;

        // 6. differentiate back into a signal, less the tracked DC
        const double d = (sat - state->prevSaturated) * sampleRate - state->dcState;
        samples[i] = static_cast<float> (d);

        // 7. state for the next sample
        state->flux = f;
        state->prevSaturated = sat;
        state->dcState = dcCoef * d + (1.0 - dcCoef) * state->dcState;
    }

    state->outputShelf.processSamples (samples, numSamples);
}

//==============================================================================
namespace
{
/** One channel's running values for the length of a block. */
struct TransfoLoop
{
    explicit TransfoLoop (const KRVZelkTransfoChannel& ch) noexcept
        : flux (ch.flux), fluxEnvelope (ch.fluxEnvelope), prevSaturated (ch.prevSaturated), dcState (ch.dcState),
          humPhase (ch.humPhase),
          hum { ch.humFilters[0].takeStep(), ch.humFilters[1].takeStep(), ch.humFilters[2].takeStep(), ch.humFilters[3].takeStep() }
    {
    }

    void keep (KRVZelkTransfoChannel& ch) const noexcept
    {
        ch.flux = flux;
        ch.fluxEnvelope = fluxEnvelope;
        ch.prevSaturated = prevSaturated;
        ch.dcState = dcState;
        ch.humPhase = humPhase;
        for (size_t k = 0; k < hum.size(); ++k)
            ch.humFilters[k].keepStep (hum[k]);
    }

    double flux, fluxEnvelope, prevSaturated, dcState, humPhase;
    std::array<InlineIIRFilter::Step, 4> hum;
};
} // namespace

void KRVZelkTransfo::processSamples (float* samples, int numSamples, int channel)
{
    auto* state = channelStates[channel];

    if (state == nullptr)
        return;

    // processSamplesReference with the hum's filters inline and the state in locals
    TransfoLoop ch (*state);
    const double humStep = humFrequency * samplePeriod;
    const bool humOn = humFrequency > 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];

        double hum = 0.0;
        if (humOn)
        {
            double phase = humStep + ch.humPhase;
            phase = phase - std::floor (phase);
            ch.humPhase = phase;

            float shaped = phase < 0.5 ? humAmplitude : -humAmplitude;
            for (auto& filter : ch.hum)
                shaped = filter.process (shaped);

            hum = shaped;
        }

        const double f = (x + hum) * samplePeriod + (1.0 - leakCoef) * ch.flux;

        ch.fluxEnvelope = envCoef * std::abs (f) + (1.0 - envCoef) * ch.fluxEnvelope;
        const double kk = drive / (ch.fluxEnvelope * envelopeDriveScale + 1.0);

        const double sat = saturate (f * kk + saturationOffset) / kk;

        const double d = (sat - ch.prevSaturated) * sampleRate - ch.dcState;
        samples[i] = static_cast<float> (d);

        ch.flux = f;
        ch.prevSaturated = sat;
        ch.dcState = dcCoef * d + (1.0 - dcCoef) * ch.dcState;
    }

    ch.keep (*state);
    state->outputShelf.processSamples (samples, numSamples);
}

void KRVZelkTransfo::processSamples (float** channels, int numSamples)
{
    const double humStep = humFrequency * samplePeriod;
    const bool humOn = humFrequency > 0.0;
    int c = 0;

   #if TARNIX_LANE_PAIRS
    using namespace LanePair;

    // Two channels at once where their blocks do not overlap: one after the
    // other, the second would read what the first wrote. With the hum on, the
    // phase stays in [0, 2) before it wraps, where floor is a comparison.
    auto apart = [numSamples] (const float* a, const float* b) {
        const auto x = reinterpret_cast<uintptr_t> (a), y = reinterpret_cast<uintptr_t> (b);
        const auto bytes = static_cast<uintptr_t> (numSamples) * sizeof (float);
        return x + bytes <= y || y + bytes <= x;
    };
    auto phaseInRange = [] (double phase) { return phase >= 0.0 && phase < 1.0; };

    for (; c + 1 < numChannels && numSamples > 0; c += 2)
    {
        auto* firstState = channelStates[c];
        auto* secondState = channelStates[c + 1];
        if (firstState == nullptr || secondState == nullptr || ! apart (channels[c], channels[c + 1])
            || ! firstState->outputShelf.isActive() || ! secondState->outputShelf.isActive()
            || (humOn && ! (humStep < 1.0 && phaseInRange (firstState->humPhase) && phaseInRange (secondState->humPhase))))
            break;

        float* a = channels[c];
        float* b = channels[c + 1];
        const TransfoLoop la (*firstState), lb (*secondState);

        Double2 flux = pair (la.flux, lb.flux), fluxEnvelope = pair (la.fluxEnvelope, lb.fluxEnvelope);
        Double2 prevSaturated = pair (la.prevSaturated, lb.prevSaturated), dcState = pair (la.dcState, lb.dcState);
        Double2 humPhase = pair (la.humPhase, lb.humPhase);
        std::array<FilterPair, 4> hum { FilterPair (la.hum[0], lb.hum[0]), FilterPair (la.hum[1], lb.hum[1]),
                                        FilterPair (la.hum[2], lb.hum[2]), FilterPair (la.hum[3], lb.hum[3]) };

        // the output shelf follows sample by sample rather than over the block afterwards: the same sequence
        FilterPair shelf (firstState->outputShelf.takeStep(), secondState->outputShelf.takeStep());

        const Double2 one = both (1.0), T = both (samplePeriod), rate = both (sampleRate);
        const Double2 keepFlux = both (1.0 - leakCoef), env = both (envCoef), keepEnv = both (1.0 - envCoef);
        const Double2 dc = both (dcCoef), keepDc = both (1.0 - dcCoef), driven = both (drive);

        for (int i = 0; i < numSamples; ++i)
        {
            const Double2 x = pair (static_cast<double> (a[i]), static_cast<double> (b[i]));

            Double2 humValue = _mm_setzero_pd();
            if (humOn)
            {
                Double2 phase = both (humStep) + humPhase;
                phase = phase - select (_mm_cmpge_pd (phase, one), one, _mm_setzero_pd());
                humPhase = phase;

                const __m128 humLevel = _mm_set1_ps (humAmplitude);
                const __m128 high = _mm_castpd_ps (_mm_cmplt_pd (phase, both (0.5)));
                // the two double masks narrowed to the two low float lanes
                const __m128 lowHalf = _mm_shuffle_ps (high, high, _MM_SHUFFLE (2, 2, 2, 0));
                __m128 shaped = _mm_or_ps (_mm_and_ps (lowHalf, humLevel), _mm_andnot_ps (lowHalf, _mm_xor_ps (humLevel, _mm_set1_ps (-0.0f))));
                for (auto& filter : hum)
                    shaped = filter.process (shaped);

                humValue = toDouble (shaped);
            }

            const Double2 f = (x + humValue) * T + keepFlux * flux;

            fluxEnvelope = env * magnitude (f) + keepEnv * fluxEnvelope;
            const Double2 kk = driven / (fluxEnvelope * both (envelopeDriveScale) + one);

            // saturate, both of its bounds and its rational part, then the one that applies
            const Double2 z = f * kk + both (saturationOffset);
            const Double2 zz = z * z;
            const Double2 rational = z * (zz + both (27.0)) / (both (9.0) * zz + both (27.0)) - both (saturationOffset);
            const Double2 curve = select (_mm_cmpge_pd (z, both (3.0)), both (0.9995),
                                          select (_mm_cmple_pd (z, both (-3.0)), both (-1.0005), rational));
            const Double2 sat = curve / kk;

            const Double2 d = (sat - prevSaturated) * rate - dcState;
            alignas (16) float out[4];
            _mm_store_ps (out, shelf.processUnsnapped (toFloat (d)));
            a[i] = out[0];
            b[i] = out[1];

            flux = f;
            prevSaturated = sat;
            dcState = dc * d + keepDc * dcState;
        }

        auto keep = [firstState, secondState] (double KRVZelkTransfoChannel::*field, Double2 value) {
            split (value, firstState->*field, secondState->*field);
        };
        keep (&KRVZelkTransfoChannel::flux, flux);
        keep (&KRVZelkTransfoChannel::fluxEnvelope, fluxEnvelope);
        keep (&KRVZelkTransfoChannel::prevSaturated, prevSaturated);
        keep (&KRVZelkTransfoChannel::dcState, dcState);
        keep (&KRVZelkTransfoChannel::humPhase, humPhase);
        for (size_t k = 0; k < hum.size(); ++k)
            hum[k].keep (firstState->humFilters[k], secondState->humFilters[k]);

        shelf.snapState();
        shelf.keep (firstState->outputShelf, secondState->outputShelf);
    }
   #endif

    for (; c < numChannels; ++c)
        processSamples (channels[c], numSamples, c);
}
