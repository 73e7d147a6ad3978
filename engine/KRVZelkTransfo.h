#pragma once

#include "InlineIIRFilter.h"
#include "KRVEffect.h"

#include <array>

/** The running state of one channel of the transformer stage. */
struct KRVZelkTransfoChannel
{
    explicit KRVZelkTransfoChannel (double sampleRate);

    /** Back to the state of a new channel. Allocates nothing. */
    void clearState() noexcept;

    double flux = 0.0;
    double fluxEnvelope = 0.0;
    double prevSaturated = 0.0;
    double dcState = 0.0;
    double humPhase = 0.0; // in cycles, 0 <= phase < 1

    InlineIIRFilter outputShelf;
    std::array<InlineIIRFilter, 4> humFilters; // shape the hum's square wave, run in series

    JUCE_DECLARE_NON_COPYABLE (KRVZelkTransfoChannel)
};

/** The output transformer's colour: a leaky flux integrator, an
    envelope-dependent soft saturation, a differentiator with DC tracking and
    a treble shelf, plus an optional filtered mains hum. */
class KRVZelkTransfo : public KRVEffect
{
public:
    /** Saturation drive per unit of level. */
    static const double gainCoef;

    KRVZelkTransfo() = default;
    ~KRVZelkTransfo() override;

    /** Discards every channel's state and starts each afresh for the rate. */
    void prepareToPlay (double newSampleRate, int newNumChannels) override;

    /** Every channel back to silence. Allocates nothing. */
    void clearState() noexcept;

    /** Processes one channel's block in place with that channel's state. */
    void processSamples (float* samples, int numSamples, int channel) override;

    /** Every channel's block, two at a time in the lanes of a register where
        their buffers are apart; each bit as processSamplesReference gives it. */
    void processSamples (float** channels, int numSamples) override;

    /** One channel's block as first written, one plain step after the other:
        the meaning the fast paths keep bit for bit. */
    void processSamplesReference (float* samples, int numSamples, int channel);

    /** The soft saturation curve of the driven, offset flux z. */
    static double saturate (double z) noexcept;

    juce::OwnedArray<KRVZelkTransfoChannel> channelStates;
    double envCoef = 0.0;
    double dcCoef = 0.0;
    double drive = 0.0;
    double level = 7.0;
    double leakCoef = 0.0;
    double samplePeriod = 0.0;
    double humFrequency = 0.0; // Hz; 0 is off

private:
    JUCE_DECLARE_NON_COPYABLE (KRVZelkTransfo)
};
