#include "ProcessorFixture.h"

#include "AnalogNoise.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <cstdlib>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr float mode2 = 0.67f, mode3 = 1.0f, analogOff = 0.0f;
} // namespace

TEST (AnalogNoise, FollowsTheCLibrarySequence)
{
    std::srand (1);
    AnalogNoise noise;

    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ (noise.nextRandom(), std::rand()) << i;
}

TEST (AnalogNoise, ValuesAreSinglePrecisionAndWithinTheFloor)
{
    EXPECT_EQ (AnalogNoise::noiseFor (0), -1.5e-5f);
    EXPECT_EQ (AnalogNoise::noiseFor (1073741824), (static_cast<float> (1073741824) * 4.656613e-10f * 2.0f - 1.0f) * 1.5e-5f);
    EXPECT_LE (std::abs (AnalogNoise::noiseFor (2147483647)), 1.5e-5f);
}

TEST (SignalPath, ModeThreeIsBitExactWhateverAnalogIsAndStillClearsExtraOutputs)
{
    for (float analog : { 0.0f, 0.5f, 1.0f })
    {
        PreparedProcessor p (1, 2);
        p.processor->setParameter (ParameterTable::Mode, mode3);
        p.processor->setParameter (ParameterTable::Analog, analog);

        auto buffer = makeSineBuffer (2, 512, 0.8f);
        const auto input = buffer;
        p.process (buffer);

        EXPECT_EQ (0, std::memcmp (buffer.getReadPointer (0), input.getReadPointer (0), 512 * sizeof (float))) << analog;
        EXPECT_EQ (buffer.getMagnitude (1, 0, 512), 0.0f) << analog;
    }
}

TEST (SignalPath, ModeTwoIsTheFixedGainThenTheTransformer)
{
    PreparedProcessor p (2, 2);
    p.processor->setParameter (ParameterTable::Mode, mode2);
    p.processor->setParameter (ParameterTable::Analog, analogOff);

    KRVZelkTransfo reference;
    reference.level = p.processor->currentParameters.Level;
    reference.prepareToPlay (44100.0, 2);
    reference.drive = reference.level * KRVZelkTransfo::gainCoef;

    for (int block = 0; block < 4; ++block)
    {
        auto buffer = makeSineBuffer (2, 512, 0.5f, block * 512);
        auto expected = buffer;
        expected.applyGain (1.1481537f);
        reference.processSamples (const_cast<float**> (expected.getArrayOfWritePointers()), 512);

        p.process (buffer);
        EXPECT_TRUE (identical (buffer, expected)) << block;
    }
}

TEST (SignalPath, CompressingModesReduceALoudSignal)
{
    for (float mode : { 0.0f, 0.34f })
    {
        PreparedProcessor p (2, 2);
        p.processor->setParameter (ParameterTable::Mode, mode);
        p.processor->setParameter (ParameterTable::In, 1.0f);

        double loudIn = 0.0, loudOut = 0.0;
        for (int block = 0; block < 40; ++block)
        {
            auto buffer = makeSineBuffer (2, 512, 0.9f, block * 512);
            const auto input = buffer;
            p.process (buffer);
            loudIn = input.getRMSLevel (0, 0, 512);
            loudOut = buffer.getRMSLevel (0, 0, 512);
        }

        EXPECT_LT (loudOut, loudIn * 0.5) << mode;
        EXPECT_GT (p.processor->getGainReductionDb (0), 1.0) << mode;
        EXPECT_EQ (p.processor->compression.highRatio, mode > 0.0f);
    }
}

TEST (SignalPath, NoiseDrawsOneValuePerSampleAndChannelChannelZeroFirst)
{
    // with the compressor out and no transformer record, the noise is all that changes a sample
    TarnixAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 44100.0, 64);
    processor.setParameter (ParameterTable::Mode, mode2);
    processor.setParameter (ParameterTable::Analog, 0.5f);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    AnalogNoise expected;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (buffer.getSample (c, i), AnalogNoise::noiseFor (expected.nextRandom()) * 1.1481537f) << c << " " << i;

    // an empty block draws nothing: the next value is still the 129th
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    processor.processBlock (buffer, midi);
    buffer.clear();
    processor.setParameter (ParameterTable::Analog, analogOff);
    processor.processBlock (buffer, midi); // no noise: nothing drawn either
    processor.setParameter (ParameterTable::Analog, 1.0f);
    processor.processBlock (buffer, midi);
    for (int i = 0; i < 128; ++i) // the second noisy block
        expected.nextRandom();
    EXPECT_EQ (buffer.getSample (0, 0), AnalogNoise::noiseFor (expected.nextRandom()) * 1.1481537f);
}

TEST (SignalPath, UnpreparedProcessorLeavesAudioAlone)
{
    TarnixAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 44100.0, 256);
    processor.setParameter (ParameterTable::Analog, analogOff);

    auto buffer = makeSineBuffer (2, 256, 0.7f);
    const auto input = buffer;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (identical (buffer, input));
    EXPECT_EQ (processor.getGainReductionDb (0), 0.0);
}

TEST (SignalPath, OneInputTwoOutputsLeavesTheSecondOutputSilent)
{
    PreparedProcessor p (1, 2);
    EXPECT_TRUE (p.processor->currentParameters.mono);
    EXPECT_EQ (p.processor->compression.channelStates.size(), 1);

    auto buffer = makeSineBuffer (2, 512, 0.5f);
    p.process (buffer);
    EXPECT_GT (buffer.getMagnitude (0, 0, 512), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (1, 0, 512), 0.0f);

    PreparedProcessor stereo (2, 2, 48000.0, 17);
    EXPECT_FALSE (stereo.processor->currentParameters.mono);
    EXPECT_EQ (stereo.processor->transfo.channelStates.size(), 2);
}

TEST (SignalPath, ChannelNamesAndCapabilities)
{
    TarnixAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "TARNIX");
    EXPECT_EQ (processor.getInputChannelName (0), "1");
    EXPECT_EQ (processor.getOutputChannelName (1), "2");
    EXPECT_TRUE (processor.isInputChannelStereoPair (5));
    EXPECT_TRUE (processor.isOutputChannelStereoPair (0));
    EXPECT_TRUE (processor.silenceInProducesSilenceOut());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
}

TEST (SignalPath, SettingsReachTheEngineByTheNextBlock)
{
    PreparedProcessor p (2, 2);
    auto& engine = p.processor->compression;
    const double attackBefore = engine.channelStates[0]->attackCoef;

    p.processor->setParameter (ParameterTable::Rel1, 1.0f);
    p.processor->setParameter (ParameterTable::Rel2, 1.0f);
    p.processor->setParameter (ParameterTable::Mode, 0.34f);
    p.processor->setParameter (ParameterTable::Ceiling, 0.0f);
    p.processor->setParameter (ParameterTable::Analog, 1.0f);
    p.processor->setParameter (ParameterTable::Level, 1.0f);

    auto buffer = makeSineBuffer (2, 64, 0.1f);
    p.process (buffer);

    EXPECT_EQ (engine.releaseResistance, 24700000.0);
    EXPECT_TRUE (engine.highRatio);
    EXPECT_EQ (engine.channelStates[1]->sidechainAmp.gain, 253.5);
    EXPECT_EQ (engine.ceilingIndex, 0);
    EXPECT_EQ (engine.sidechainRatio, 0.0);
    EXPECT_EQ (engine.level, 20.0);
    EXPECT_EQ (engine.invLevel, 1.0 / 20.0);
    EXPECT_EQ (p.processor->transfo.drive, 20.0 * 450.0);
    EXPECT_EQ (p.processor->transfo.humFrequency, 60.0);
    EXPECT_EQ (engine.channelStates[0]->attackCoef, attackBefore);

    // an out-of-range Analog leaves the hum as it was; a new attack reaches every channel
    p.processor->setParameter (ParameterTable::Analog, 1.5f);
    p.processor->setParameter (ParameterTable::Attack, 1.0f);
    p.process (buffer);
    EXPECT_EQ (p.processor->transfo.humFrequency, 60.0);
    for (auto* channel : engine.channelStates)
    {
        EXPECT_EQ (channel->attackCap.lastResistance, 300000.0);
        EXPECT_NEAR (channel->attackCoef, 0.00075555, 5e-9);
    }
}

TEST (SignalPath, SameAttackLeavesTheChannelsUntouched)
{
    PreparedProcessor p (2, 2);
    auto& channel = *p.processor->compression.channelStates[0];
    channel.attackCoef = 0.125; // planted: only a recomputation would replace it

    p.processor->setParameter (ParameterTable::Attack, 0.2f); // 0.2f is not 0.2: a change
    auto buffer = makeSineBuffer (2, 16, 0.1f);
    p.process (buffer);
    const double changed = channel.attackCoef;
    EXPECT_NE (changed, 0.125);

    channel.attackCoef = 0.125;
    p.processor->setParameter (ParameterTable::Attack, 0.2f);
    p.process (buffer);
    EXPECT_EQ (channel.attackCoef, 0.125);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
