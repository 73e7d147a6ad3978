#pragma once

/** Base of the engine's effects: holds what the last preparation gave and
    defines how a block of several channels is handed to an effect. */
class KRVEffect
{
public:
    KRVEffect() = default;
    virtual ~KRVEffect() = default;

    /** Stores the rate and the channel count; effects call this first. */
    virtual void prepareToPlay (double newSampleRate, int newNumChannels);

    /** Processes one channel's block in place. */
    virtual void processSamples (float* samples, int numSamples, int channel) = 0;

    /** Processes the first numChannels channel pointers, one channel after the other. */
    virtual void processSamples (float** channels, int numSamples);

    double sampleRate = 44100.0;
    int numChannels = 1;
};
