#include "KRVZelkTransfo.h"

#include <cmath>

const double KRVZelkTransfo::gainCoef = 450.0;

namespace
{
constexpr double envelopeTimeConstant = 0.001; // seconds
constexpr double leakTimeConstant = 0.025;     // seconds
constexpr double envelopeDriveScale = 120000.0;
constexpr double saturationOffset = 0.0005;    // makes the curve asymmetric
constexpr float humAmplitude = 3.0e-6f;

// single-precision 10^(dB / 20)
constexpr float outputShelfGain = 0.91201085f; // -0.8 dB
constexpr float humGain10dB = 3.1622777f;
constexpr float humGain9dB = 2.818383f;
constexpr float humGain7dB = 2.2387211f;
} // namespace

KRVZelkTransfoChannel::KRVZelkTransfoChannel (double sampleRate)
{
    // the shelf sits at 22 kHz whatever the rate
    outputShelf.setCoefficients (juce::IIRCoefficients::makeHighShelf (sampleRate, 22000.0, 0.15, outputShelfGain));
    humFilters[0].setCoefficients (juce::IIRCoefficients::makePeakFilter (sampleRate, 200.0, 1.0, humGain10dB));
    humFilters[1].setCoefficients (juce::IIRCoefficients::makePeakFilter (sampleRate, 600.0, 5.0, humGain10dB));
    humFilters[2].setCoefficients (juce::IIRCoefficients::makePeakFilter (sampleRate, 1000.0, 5.0, humGain9dB));
    humFilters[3].setCoefficients (juce::IIRCoefficients::makePeakFilter (sampleRate, 1400.0, 5.0, humGain7dB));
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

void KRVZelkTransfo::processSamples (float* samples, int numSamples, int channel)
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
