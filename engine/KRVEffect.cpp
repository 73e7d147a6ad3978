#include "KRVEffect.h"

void KRVEffect::prepareToPlay (double newSampleRate, int newNumChannels)
{
    sampleRate = newSampleRate;
    numChannels = newNumChannels;
}

void KRVEffect::processSamples (float** channels, int numSamples)
{
    for (int channel = 0; channel < numChannels; ++channel)
        processSamples (channels[channel], numSamples, channel);
}
