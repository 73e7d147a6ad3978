#include "ParameterTable.h"
#include "TarnixAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
struct Conversion
{
    int index;
    float value;
    double stored; // the field in engine units, read back as double
};

double field (const ParameterRecord& r, int index)
{
    switch (index)
    {
        case ParameterTable::In: return r.In;
        case ParameterTable::Out: return r.Out;
        case ParameterTable::Rel1: return r.Rel1 ? 1.0 : 0.0;
        case ParameterTable::Rel2: return r.Rel2 ? 1.0 : 0.0;
        case ParameterTable::DS: return r.DS ? 1.0 : 0.0;
        case ParameterTable::Mode: return r.Mode;
        case ParameterTable::Ceiling: return r.Ceiling;
        case ParameterTable::Attack: return r.Attack;
        case ParameterTable::StereoLink: return r.StereoLink;
        case ParameterTable::Level: return r.Level;
        case ParameterTable::Analog: return r.Analog;
        case ParameterTable::Mix: return r.Mix;
        default: return NAN;
    }
}
} // namespace

TEST (Parameters, NamesDefaultsAndFreshValuesAgree)
{
    TarnixAudioProcessor processor;
    const char* names[] { "In", "Out", "Rel1", "Rel2", "DS", "Mode", "Ceiling", "Attack", "StereoLink", "Level", "Analog", "Mix" };
    const float defaults[] { 0.1f, 0.7f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.2f, 0.0f, 0.5860558f, 0.5f, 1.0f };

    ASSERT_EQ (processor.getNumParameters(), 12);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (processor.getParameterName (i), names[i]);
        EXPECT_EQ (processor.getParameterDefaultValue (i), defaults[i]) << i;
        EXPECT_EQ (processor.getParameter (i), processor.getParameterDefaultValue (i)) << i;
        EXPECT_EQ (processor.getParameterText (i), "");
    }
    EXPECT_EQ (static_cast<double> (processor.getParameterDefaultValue (9)), 0.5860558152198792);
}

TEST (Parameters, InvalidIndicesReadAsNothingAndChangeNothing)
{
    TarnixAudioProcessor processor;
    juce::MemoryBlock stateBefore, stateAfter;
    processor.getStateInformation (stateBefore);

    for (int index : { 12, -1, 1000, INT32_MIN })
    {
        processor.setParameter (index, 0.9f);
        EXPECT_EQ (processor.getParameter (index), 0.0f);
        EXPECT_EQ (processor.getParameterName (index), "");
        EXPECT_EQ (processor.getParameterDefaultValue (index), 0.0f);
    }

    processor.getStateInformation (stateAfter);
    EXPECT_EQ (stateBefore, stateAfter);
}

TEST (Parameters, ConversionsIntoEngineUnits)
{
    using P = ParameterTable::Index;
    const Conversion cases[] {
        { P::Mode, 0.34f, 1 },
        { P::Mode, 0.67f, 2 },
        { P::Mode, static_cast<float> (1.0 / 3.0), 1 },
        { P::Mode, 0.33f, 0 },
        { P::Mode, 1.0f, 3 },
        { P::Ceiling, 0.025f, 1 },
        { P::Ceiling, 0.5f, 10 },
        { P::Ceiling, 1.0f, 20 },
        { P::Analog, 0.5f, 1 },
        { P::Analog, 0.49f, 0 },
        { P::Analog, 1.0f, 2 },
        { P::Analog, 1.5f, 3 },
        { P::Rel1, 0.5f, 0 },
        { P::Rel1, 0.50000006f, 1 },
        { P::DS, 0.9f, 1 },
        { P::Level, 0.5860558f, 13.790837287902832 },
        { P::Level, 1.0f, 20.0 },
        { P::Level, -1.0f, -10.0 },                        // unclamped where it stays finite
        { P::Level, -1.0f / 3.0f, 4.76837158203125e-07 }, // never 0: the level of the next float toward 0
        { P::In, 0.1f, static_cast<double> (0.1f) },
        { P::Mix, 1.5f, 1.5 }, // no clamping
        { P::Mode, NAN, 0 },   // nothing undefined reaches an integer conversion
        { P::Ceiling, 1e30f, INT32_MAX },
        { P::Mode, -1e30f, INT32_MIN },
    };

    for (const auto& c : cases)
    {
        ParameterRecord record;
        ParameterTable::store (record, c.index, c.value);
        EXPECT_EQ (field (record, c.index), c.stored) << ParameterTable::name (c.index) << " " << c.value;
    }
}

TEST (Parameters, ConversionsBackToNormalised)
{
    ParameterRecord record;
    record.Mode = 3;
    record.Analog = 2;
    record.Ceiling = 20;
    record.Level = 20.0;
    EXPECT_EQ (ParameterTable::normalised (record, ParameterTable::Mode), 1.0f);
    EXPECT_EQ (ParameterTable::normalised (record, ParameterTable::Analog), 1.0f);
    EXPECT_EQ (ParameterTable::normalised (record, ParameterTable::Ceiling), 1.0f);
    EXPECT_EQ (ParameterTable::normalised (record, ParameterTable::Level), 1.0f);

    record.Level = 13.790836922;
    EXPECT_EQ (ParameterTable::normalised (record, ParameterTable::Level), 0.5860558f);
    record.Level = 13.790837287902832;
    EXPECT_EQ (ParameterTable::normalised (record, ParameterTable::Level), 0.5860558f);

    record.Ceiling = -1; // read as unsigned
    EXPECT_EQ (ParameterTable::normalised (record, ParameterTable::Ceiling), static_cast<float> (4294967295.0 / 20.0));
}

TEST (Parameters, ReleaseAndAttackResistances)
{
    EXPECT_EQ (ParameterTable::releaseResistance (false, false), 1000000.0);
    EXPECT_EQ (ParameterTable::releaseResistance (true, false), 5700000.0);
    EXPECT_EQ (ParameterTable::releaseResistance (false, true), 20000000.0);
    EXPECT_EQ (ParameterTable::releaseResistance (true, true), 24700000.0);
    EXPECT_EQ (ParameterTable::attackResistance (0.0), 22500.0);
    EXPECT_EQ (ParameterTable::attackResistance (1.0), 300000.0);
    EXPECT_EQ (ParameterTable::attackResistance (0.2), 78000.0);
}
