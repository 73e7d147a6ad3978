#pragma once

#include "AnalogNoise.h"
#include "FactoryPrograms.h"
#include "KRVZelkCompression.h"
#include "KRVZelkTransfo.h"
#include "ParameterRecord.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The host-facing operations are JUCE's index-based parameter interface,
// which JUCE 7 marks deprecated but still routes every wrapper through.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

/** The plug-in's audio processor: owns the compressor and the transformer
    stage, holds the parameters and factory programs, and runs the signal path.

    Threads. The engine (compression and transfo) is touched only while
    engineLock is held: the audio thread try-locks it for each block and never
    waits, prepareToPlay takes it while it rebuilds the channel states. Every
    other thread only writes currentParameters (atomic fields) and raises
    setupPending; the audio thread then runs setupComp at the start of its next
    block. Meter values leave the audio thread through gainReductionMeters. */
class TarnixAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int maxMeterChannels = 8;

    /** Beyond this magnitude (+60 dBFS) an output sample is a runaway: no
        setting in range gives more than about 5 (+14 dBFS) for full-scale
        input. Its block is handled as a non-finite one. */
    static constexpr float runawayBound = 1000.0f;

    TarnixAudioProcessor();
    ~TarnixAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    /** The host's bypass: the audio passes as it came, whatever the layout. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlockBypassed;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool silenceInProducesSilenceOut() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    float getParameterDefaultValue (int index) override;
    void setParameter (int index, float newValue) override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Pushes the whole current record into the engine. Runs only where the
        engine may be touched: on the audio thread before a block, and in
        prepareToPlay. Other threads ask for it through scheduleSetupComp. */
    void setupComp();

    /** The last gain reduction of a compressor channel in dB, safe to read from
        any thread at any time; 0 for a channel that does not exist. */
    double getGainReductionDb (int channel) const noexcept;

    /** The number of compressor channels whose meters are published. */
    int getNumMeterChannels() const noexcept;

    ParameterRecord currentParameters;
    std::array<juce::String, FactoryPrograms::count> programNames;
    std::array<ParameterRecord, FactoryPrograms::count> programs;
    RelaxedAtomic<int> currentProgram { 0 };
    KRVZelkCompression compression;
    KRVZelkTransfo transfo;

private:
    void scheduleSetupComp() noexcept;
    void publishMeters() noexcept;
    void clearExtraOutputs (juce::AudioBuffer<float>& buffer) const;

    juce::SpinLock engineLock;
    std::atomic<bool> setupPending { false };

    AnalogNoise noise;
    std::array<std::atomic<double>, maxMeterChannels> gainReductionMeters {};
    std::atomic<int> numMeterChannels { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnixAudioProcessor)
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
