#include "ProcessorFixture.h"

#include "ParameterTable.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
juce::MemoryBlock stateOf (TarnixAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// The envelope JUCE writes around an XML text.
juce::MemoryBlock envelope (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt (static_cast<int> (xml.getNumBytesAsUTF8()));
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}

std::vector<float> parametersOf (TarnixAudioProcessor& processor)
{
    std::vector<float> values;
    for (int i = 0; i < processor.getNumParameters(); ++i)
        values.push_back (processor.getParameter (i));
    return values;
}
} // namespace

TEST (Programs, NamesAndSelection)
{
    TarnixAudioProcessor processor;
    const char* names[] { "Default", "Vocal", "De-Ess", "Drums fast", "Drums smooth", "Bus", "Bass" };

    ASSERT_EQ (processor.getNumPrograms(), 7);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (processor.getProgramName (i), names[i]);
    EXPECT_EQ (processor.getProgramName (7), "");
    EXPECT_EQ (processor.getProgramName (-1), "");
    processor.changeProgramName (0, "x");
    EXPECT_EQ (processor.getProgramName (0), "Default");

    struct Case { int requested, selected; };
    for (const auto& c : { Case { -3, 0 }, Case { 9, 6 }, Case { 2, 2 } })
    {
        processor.setCurrentProgram (c.requested);
        EXPECT_EQ (processor.getCurrentProgram(), c.selected);
    }

    // "De-Ess" is the 20:1 mode with the de-ess switch off
    EXPECT_EQ (processor.currentParameters.Mode, 1);
    EXPECT_FALSE (processor.currentParameters.DS);
    EXPECT_EQ (processor.currentParameters.Level, 8.70142984);
    EXPECT_EQ (processor.getParameter (ParameterTable::Level), 0.24676199f);
}

TEST (Programs, DefaultProgramIsTheInitialRecord)
{
    TarnixAudioProcessor fresh, selected;
    selected.setParameter (ParameterTable::In, 0.9f);
    selected.setCurrentProgram (0);
    EXPECT_EQ (parametersOf (selected), parametersOf (fresh));
    EXPECT_EQ (selected.currentParameters.Level, 13.790836922);
    EXPECT_EQ (selected.currentParameters.In, 0.1);
}

TEST (Programs, SelectionKeepsTheMonoFlagAndAParameterChangeKeepsTheProgram)
{
    for (int inputs : { 1, 2 })
    {
        PreparedProcessor p (inputs, inputs);
        for (int program = 0; program < 7; ++program)
        {
            p.processor->setCurrentProgram (program);
            EXPECT_EQ (p.processor->currentParameters.mono, inputs == 1) << program;
        }
    }

    TarnixAudioProcessor processor;
    processor.setCurrentProgram (3);
    processor.setParameter (ParameterTable::In, 0.5f);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_EQ (processor.programs[3].In, 0.04);
}

TEST (Programs, DrumsSmoothPushesTheSlowestAttack)
{
    PreparedProcessor p (2, 2);
    p.processor->setCurrentProgram (4);
    auto buffer = makeSineBuffer (2, 32, 0.1f);
    p.process (buffer);

    EXPECT_EQ (p.processor->compression.attackResistance, 300000.0);
    for (auto* channel : p.processor->compression.channelStates)
        EXPECT_EQ (channel->attackCap.lastResistance, 300000.0);
    EXPECT_EQ (p.processor->compression.releaseResistance, 24700000.0);
    EXPECT_EQ (p.processor->compression.ceilingIndex, 16);
}

TEST (State, FreshProcessorWritesTheExactBlock)
{
    TarnixAudioProcessor processor;
    const juce::String xml = "<KRVTARNIXSETTINGS In=\"0.10000000149011611938\" Out=\"0.69999998807907104492\" Rel1=\"0\" Rel2=\"0\" DS=\"0\" Mode=\"0\" Ceiling=\"0.5\" Attack=\"0.20000000298023223877\" StereoLink=\"0\" Level=\"0.58605581521987915039\" Analog=\"0.5\" Mix=\"1\"/>";

    const auto state = stateOf (processor);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, static_cast<int> (state.getSize()) - 9), xml);
    EXPECT_EQ (state, envelope (xml));

    juce::MemoryBlock viaProgramCall;
    processor.getCurrentProgramStateInformation (viaProgramCall);
    EXPECT_EQ (viaProgramCall, envelope (xml));
}

TEST (State, SavesNormalisedValues)
{
    TarnixAudioProcessor processor;
    processor.currentParameters.Mode = 3;
    processor.currentParameters.Analog = 2;
    processor.currentParameters.Ceiling = 20;
    processor.currentParameters.Level = 20.0;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (stateOf (processor).getData(), static_cast<int> (stateOf (processor).getSize()));
    ASSERT_NE (xml, nullptr);
    for (const char* name : { "Mode", "Analog", "Ceiling", "Level" })
        EXPECT_EQ (xml->getStringAttribute (name), "1") << name;
}

TEST (State, RoundTripGivesIdenticalBytesAndSound)
{
    PreparedProcessor original (2, 2);
    const float values[] { 0.3f, 0.8f, 1.0f, 0.0f, 1.0f, 0.34f, 0.6f, 0.75f, 0.4f, 0.2f, 0.0f, 0.9f };
    for (int i = 0; i < 12; ++i)
        original.processor->setParameter (i, values[i]);

    const auto saved = stateOf (*original.processor);

    PreparedProcessor restored (2, 2);
    restored.processor->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (stateOf (*restored.processor), saved);

    for (int block = 0; block < 8; ++block)
    {
        auto a = makeSineBuffer (2, 512, 0.7f, block * 512);
        auto b = a;
        original.process (a);
        restored.process (b);
        ASSERT_TRUE (identical (a, b)) << block;
    }
}

TEST (State, EveryProgramAndLevelSavesTheSameBytesAfterARestore)
{
    auto roundTrip = [] (TarnixAudioProcessor& original)
    {
        const auto saved = stateOf (original);
        TarnixAudioProcessor restored;
        restored.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        return std::make_pair (saved, stateOf (restored));
    };

    for (int program = 0; program < 7; ++program)
    {
        TarnixAudioProcessor original;
        original.setCurrentProgram (program);
        const auto [saved, again] = roundTrip (original);
        EXPECT_EQ (again, saved) << program;
    }

    juce::Random random (7);
    for (int i = 0; i < 500; ++i)
    {
        TarnixAudioProcessor original;
        original.currentParameters.Level = 5.0 + 15.0 * random.nextDouble();
        const auto [saved, again] = roundTrip (original);
        ASSERT_EQ (again, saved) << original.currentParameters.Level;
    }
}

TEST (State, RestoringDefaultsKeepsTheExactEngineValues)
{
    TarnixAudioProcessor a, b;
    const auto saved = stateOf (a);
    b.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (b.currentParameters.Level, 13.790836922);
    EXPECT_EQ (b.currentParameters.In, 0.1);
}

TEST (State, BadInputLeavesTheAffectedParametersUnchanged)
{
    TarnixAudioProcessor reference;
    const auto fresh = stateOf (reference);
    const auto good = juce::String (static_cast<const char*> (fresh.getData()) + 8, fresh.getSize() - 9);

    struct Case { const char* what; juce::MemoryBlock block; };
    std::vector<Case> rejected {
        { "empty", {} },
        { "truncated header", juce::MemoryBlock (fresh.getData(), 6) },
        { "truncated text", juce::MemoryBlock (fresh.getData(), fresh.getSize() / 2) },
        { "foreign bytes", juce::MemoryBlock ("RIFF\0\0\0\0WAVEfmt ", 16) },
        { "wrong magic", [&] { auto b = fresh; static_cast<char*> (b.getData())[0] = 'X'; return b; }() },
        { "negative length", [&] { auto b = fresh; b[7] = '\xff'; return b; }() },
        { "wrong element", envelope (good.replace ("KRVTARNIXSETTINGS", "OTHERSETTINGS")) },
        { "not xml", envelope ("In=0.5") },
        // 0xc9 without its continuation byte reads as a tab, and stepping over it
        // once led JUCE's parser past the end of the text
        { "malformed UTF-8 at the end", [] {
              juce::MemoryBlock b ("VC2!\x13\0\0\0<KRVTARNIXSETTINGS\xc9", 27);
              b.append ("", 1);
              return b; }() },
        { "malformed UTF-8 in a value", [&] {
              auto b = fresh;
              b[b.getSize() - 5] = '\xc3'; // the 1 of Mix="1"/>, a lead byte before a quote
              return b; }() },
    };

    for (auto& c : rejected)
    {
        TarnixAudioProcessor processor;
        processor.setParameter (ParameterTable::Mix, 0.25f);
        const auto before = stateOf (processor);
        processor.setStateInformation (c.block.getData(), static_cast<int> (c.block.getSize()));
        EXPECT_EQ (stateOf (processor), before) << c.what;
    }

    TarnixAudioProcessor processor;
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (stateOf (processor), fresh);
}

TEST (State, EachBadAttributeLeavesOnlyItsParameter)
{
    struct Case { const char* attribute; const char* text; float expected; };
    const Case cases[] {
        { "In", "abc", 0.1f },
        { "In", "0.5x", 0.1f },
        { "In", "", 0.1f },
        { "In", "nan", 0.1f },
        { "In", "inf", 0.1f },
        { "In", "1e999", 0.1f },
        { "In", " 0.25 ", 0.25f },
        { "In", "1.7", 1.0f },   // clamped
        { "Out", "-3", 0.0f },   // clamped
        { "Mode", "1", 1.0f },
        { "Level", "0.5", 0.5f },
    };

    for (const auto& c : cases)
    {
        juce::XmlElement xml ("KRVTARNIXSETTINGS");
        xml.setAttribute ("Mix", 0.5);
        xml.setAttribute ("Unknown", 0.9); // ignored
        xml.setAttribute (c.attribute, c.text);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);

        TarnixAudioProcessor processor;
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        const int index = [&] { for (int i = 0; i < 12; ++i) if (processor.getParameterName (i) == c.attribute) return i; return -1; }();

        EXPECT_EQ (processor.getParameter (index), c.expected) << c.attribute << "=\"" << c.text << "\"";
        EXPECT_EQ (processor.getParameter (ParameterTable::Mix), 0.5f) << c.attribute;
        EXPECT_EQ (processor.getParameter (ParameterTable::Attack), 0.2f) << "missing attributes stay";
    }
}

TEST (State, FuzzedBlocksNeverCrash)
{
    TarnixAudioProcessor reference;
    const auto fresh = stateOf (reference);
    juce::Random random (42);

    TarnixAudioProcessor processor;

    for (int round = 0; round < 3000; ++round)
    {
        auto block = fresh;
        const int flips = 1 + random.nextInt (8);
        for (int f = 0; f < flips; ++f)
            static_cast<char*> (block.getData())[random.nextInt (static_cast<int> (block.getSize()))] = static_cast<char> (random.nextInt (256));
        const auto size = static_cast<int> (random.nextInt (static_cast<int> (block.getSize()) + 1));

        processor.setStateInformation (block.getData(), size);
        for (int i = 0; i < 12; ++i)
        {
            const float v = processor.getParameter (i);
            ASSERT_TRUE (std::isfinite (v));
        }
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
