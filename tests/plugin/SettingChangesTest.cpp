// Setting changes that arrive between two blocks reach the engine together at
// the next block. Where a setting's effect depends on the ones before it (an
// Analog outside 0..2 keeps the hum it finds), the merged result must still be
// the one that applying each change at once gives.

#include "ProcessorFixture.h"

#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <functional>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
using Change = std::function<void (TarnixAudioProcessor&)>;

Change set (int index, float value)
{
    return [=] (TarnixAudioProcessor& p) { p.setParameter (index, value); };
}

Change program (int index)
{
    return [=] (TarnixAudioProcessor& p) { p.setCurrentProgram (index); };
}

Change restoreAnalogOff()
{
    return [] (TarnixAudioProcessor& p)
    {
        TarnixAudioProcessor source;
        source.setParameter (ParameterTable::Analog, 0.0f);
        juce::MemoryBlock state;
        source.getStateInformation (state);
        p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    };
}
} // namespace

TEST (SettingChanges, MergedBeforeABlockEndAsAppliedOneByOne)
{
    struct Case
    {
        const char* what;
        std::vector<Change> changes;
        double hum;
    };
    const Case cases[] {
        { "off, then out of range", { set (ParameterTable::Analog, 0.0f), set (ParameterTable::Analog, 1.5f) }, 0.0 },
        { "out of range keeps the hum it finds", { set (ParameterTable::Analog, 1.5f) }, 50.0 },
        { "60 Hz, off, out of range", { set (ParameterTable::Analog, 1.0f), set (ParameterTable::Analog, 0.0f), set (ParameterTable::Analog, 2.0f) }, 0.0 },
        { "each step of the trim, then beyond", { set (ParameterTable::Analog, 0.0f), set (ParameterTable::Analog, 0.9f), set (ParameterTable::Analog, 1.2f), set (ParameterTable::Analog, 1.6f) }, 60.0 },
        { "negative after a program", { set (ParameterTable::Analog, 0.0f), program (3), set (ParameterTable::Analog, -0.5f) }, 50.0 },
        { "a restored state, then out of range", { set (ParameterTable::Analog, 1.0f), restoreAnalogOff(), set (ParameterTable::Analog, 7.0f) }, 0.0 },
        { "other settings in between", { set (ParameterTable::Analog, 0.0f), set (ParameterTable::Mode, 0.34f), set (ParameterTable::Ceiling, 0.55f),
                                          set (ParameterTable::Analog, 1.5f), set (ParameterTable::Mode, 0.0f), set (ParameterTable::Attack, 0.9f) }, 0.0 },
    };

    for (const auto& c : cases)
    {
        PreparedProcessor merged, oneByOne;
        for (const auto& change : c.changes)
        {
            change (*merged.processor);
            change (*oneByOne.processor);
            oneByOne.processor->setupComp(); // at once, as if a block came between each
        }

        for (int block = 0; block < 4; ++block)
        {
            auto a = makeSineBuffer (2, 512, 0.5f, block * 512);
            auto b = a;
            merged.process (a);
            oneByOne.process (b);
            EXPECT_TRUE (identical (a, b)) << c.what << ", block " << block;
        }
        EXPECT_EQ (merged.processor->transfo.humFrequency, c.hum) << c.what;
        EXPECT_EQ (oneByOne.processor->transfo.humFrequency, c.hum) << c.what;
        EXPECT_EQ (merged.processor->compression.sidechainRatio, oneByOne.processor->compression.sidechainRatio) << c.what;
    }
}

// The default Analog means 50 Hz: a value outside 0..2 keeps that hum whether
// it comes before the first preparation or after it.
TEST (SettingChanges, AnOutOfRangeAnalogKeepsTheDefaultHumBeforeAndAfterPreparation)
{
    for (const bool beforePreparation : { true, false })
    {
        TarnixAudioProcessor processor;
        if (beforePreparation)
            processor.setParameter (ParameterTable::Analog, 1.5f);
        processor.setPlayConfigDetails (2, 2, 44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        if (! beforePreparation)
            processor.setParameter (ParameterTable::Analog, 1.5f);

        auto buffer = makeSineBuffer (2, 512, 0.5f);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.transfo.humFrequency, 50.0) << (beforePreparation ? "before" : "after");
    }
}

// The host's bypass passes every accepted layout as it came, whatever the settings.
TEST (SettingChanges, BypassedBlocksPassUnchangedInEveryLayout)
{
    for (const int channels : { 1, 2 })
    {
        PreparedProcessor p (channels, channels);
        p.processor->setParameter (ParameterTable::In, 1.0f);
        auto buffer = makeSineBuffer (channels, 512, 0.9f);
        const auto input = buffer;
        juce::MidiBuffer midi;
        p.processor->processBlockBypassed (buffer, midi);
        EXPECT_TRUE (identical (buffer, input)) << channels;
    }

    // a host that hands more channels than the processor has inputs: those pass too
    PreparedProcessor mono (1, 1);
    auto wide = makeSineBuffer (2, 256, 0.7f);
    const auto input = wide;
    juce::MidiBuffer midi;
    mono.processor->setPlayConfigDetails (1, 2, 44100.0, 256);
    mono.processor->processBlockBypassed (wide, midi);
    EXPECT_TRUE (identical (wide, input));
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
