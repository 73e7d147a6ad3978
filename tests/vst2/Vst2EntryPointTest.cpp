// Loads the built VST 2.4 plug-in the way the simplest host does: through its
// entry point and the effect's dispatcher, with nothing of JUCE in between.

namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffectx.h"
}

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#ifndef TARNIX_VST2_PLUGIN
 #error "TARNIX_VST2_PLUGIN must name the built plug-in"
#endif

namespace
{
using Vst2::AEffect;
using Vst2::VstIntPtr;

VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

using EntryPoint = AEffect* (*) (Vst2::audioMasterCallback);

class Vst2Effect : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library = dlopen (TARNIX_VST2_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();
    }

    void SetUp() override
    {
        auto main = reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain"));
        ASSERT_NE (main, nullptr);
        effect = main (hostCallback);
        ASSERT_NE (effect, nullptr);
        dispatch (Vst2::effOpen);
    }

    void TearDown() override
    {
        if (effect != nullptr)
            dispatch (Vst2::effClose);
    }

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string text (int opcode, int index = 0)
    {
        std::array<char, 256> buffer {};
        dispatch (opcode, index, 0, buffer.data());
        return buffer.data();
    }

    std::vector<char> chunk (bool bank)
    {
        void* data = nullptr;
        const auto size = dispatch (Vst2::effGetChunk, bank ? 0 : 1, 0, &data);
        if (size <= 0 || data == nullptr)
            return {};
        return { static_cast<char*> (data), static_cast<char*> (data) + size };
    }

    static inline void* library = nullptr;
    AEffect* effect = nullptr;
};

constexpr int fourCC (const char (&c)[5])
{
    return (c[0] << 24) | (c[1] << 16) | (c[2] << 8) | c[3];
}
} // namespace

TEST_F (Vst2Effect, IdentityAndLayout)
{
    EXPECT_EQ (effect->magic, Vst2::kEffectMagic);
    EXPECT_EQ (effect->uniqueID, fourCC ("Tnx1"));
    EXPECT_EQ (effect->version, 115);
    EXPECT_EQ (dispatch (Vst2::effGetVendorVersion), 115);
    EXPECT_EQ (text (Vst2::effGetEffectName), "TARNIX");
    EXPECT_EQ (text (Vst2::effGetProductString), "TARNIX");
    EXPECT_EQ (text (Vst2::effGetVendorString), "Korvalis");
    EXPECT_EQ (dispatch (Vst2::effGetPlugCategory), Vst2::kPlugCategEffect);

    EXPECT_EQ (effect->numInputs, 2);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (effect->numPrograms, 7);
    EXPECT_EQ (effect->numParams, 12);
    EXPECT_EQ (effect->initialDelay, 0);
    EXPECT_EQ (dispatch (Vst2::effGetTailSize), 0);

    const auto flags = effect->flags;
    EXPECT_NE (flags & Vst2::effFlagsHasEditor, 0);
    EXPECT_NE (flags & Vst2::effFlagsCanReplacing, 0);
    EXPECT_NE (flags & Vst2::effFlagsProgramChunks, 0);
    EXPECT_EQ (flags & Vst2::effFlagsIsSynth, 0);
    EXPECT_EQ (flags & Vst2::effFlagsCanDoubleReplacing, 0);
}

TEST_F (Vst2Effect, PinsAreNamedByTheProcessorAndStereo)
{
    for (int opcode : { Vst2::effGetInputProperties, Vst2::effGetOutputProperties })
        for (int pin = 0; pin < 2; ++pin)
        {
            Vst2::VstPinProperties properties {};
            ASSERT_EQ (dispatch (opcode, pin, 0, &properties), 1);
            EXPECT_EQ (std::string (properties.label), std::to_string (pin + 1));
            EXPECT_NE (properties.flags & Vst2::kVstPinIsStereo, 0) << opcode << " " << pin;
        }
}

TEST_F (Vst2Effect, ProgramsAndParameters)
{
    const char* programs[] { "Default", "Vocal", "De-Ess", "Drums fast", "Drums smooth", "Bus", "Bass" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (text (Vst2::effGetProgramNameIndexed, i), programs[i]);

    const char* parameters[] { "In", "Out", "Rel1", "Rel2", "DS", "Mode", "Ceiling", "Attack", "StereoLink", "Level", "Analog", "Mix" };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (text (Vst2::effGetParamName, i), parameters[i]);

    // the host's program number is clamped by the processor
    dispatch (Vst2::effSetProgram, 0, 9);
    EXPECT_EQ (dispatch (Vst2::effGetProgram), 6);
    EXPECT_EQ (text (Vst2::effGetProgramName), "Bass");
}

TEST_F (Vst2Effect, CanDoAnswers)
{
    struct Case { const char* question; VstIntPtr answer; };
    const Case cases[] {
        { "receiveVstEvents", -1 }, { "receiveVstMidiEvent", -1 }, { "receiveVstMidiEvents", -1 },
        { "sendVstEvents", -1 }, { "sendVstMidiEvent", -1 }, { "sendVstMidiEvents", -1 },
        { "receiveVstTimeInfo", 1 }, { "conformsToWindowRules", 1 }, { "bypass", 1 },
        { "openCloseAnyThread", -1 },
        { "supportsViewDpiScaling", 0 }, { "offline", 0 }, { "MPE", 0 }, { "", 0 },
        { "hasCockosExtensions", 0 }, { "hasCockosViewAsConfig", 0 }, // JUCE's own answer to the latter, off macOS
    };

    for (const auto& c : cases)
        EXPECT_EQ (dispatch (Vst2::effCanDo, 0, 0, const_cast<char*> (c.question)), c.answer) << c.question;
}

TEST_F (Vst2Effect, ReportsTheVst3ClassThatReplacesIt)
{
    std::array<unsigned char, 16> fuid {};
    ASSERT_EQ (dispatch (Vst2::effVendorSpecific, fourCC ("stCA"), fourCC ("FUID"), fuid.data()), 1);

    // "VST", the plug-in code, then the name's first nine bytes lowered and zero padded
    const std::array<unsigned char, 16> expected { 'V', 'S', 'T', 'T', 'n', 'x', '1', 't', 'a', 'r', 'n', 'i', 'x', 0, 0, 0 };
    EXPECT_EQ (fuid, expected);
}

TEST_F (Vst2Effect, ChunksSaveAndRestoreTheState)
{
    const auto fresh = chunk (true);
    ASSERT_GT (fresh.size(), 8u);
    EXPECT_EQ (std::memcmp (fresh.data(), "VC2!", 4), 0);
    EXPECT_EQ (chunk (false), fresh); // one block serves as program and bank

    effect->setParameter (effect, 0, 0.75f);
    effect->setParameter (effect, 5, 1.0f);
    const auto changed = chunk (true);
    ASSERT_NE (changed, fresh);

    dispatch (Vst2::effSetChunk, 0, static_cast<VstIntPtr> (fresh.size()), const_cast<char*> (fresh.data()));
    EXPECT_EQ (effect->getParameter (effect, 0), 0.1f);
    EXPECT_EQ (effect->getParameter (effect, 5), 0.0f);

    dispatch (Vst2::effSetChunk, 1, static_cast<VstIntPtr> (changed.size()), const_cast<char*> (changed.data()));
    EXPECT_EQ (effect->getParameter (effect, 0), 0.75f);
    EXPECT_EQ (effect->getParameter (effect, 5), 1.0f);
    EXPECT_EQ (chunk (true), changed);
}

TEST_F (Vst2Effect, ProcessesAudioInPlaceOfTheHost)
{
    dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch (Vst2::effSetBlockSize, 0, 256);
    effect->setParameter (effect, 5, 1.0f); // Mode 3: all processing bypassed
    dispatch (Vst2::effMainsChanged, 0, 1);

    std::vector<float> inL (256), inR (256), outL (256, 9.0f), outR (256, 9.0f);
    for (size_t i = 0; i < 256; ++i)
    {
        inL[i] = 0.5f * static_cast<float> (std::sin (0.05 * static_cast<double> (i)));
        inR[i] = -inL[i];
    }
    float* inputs[] { inL.data(), inR.data() };
    float* outputs[] { outL.data(), outR.data() };

    effect->processReplacing (effect, inputs, outputs, 256);
    EXPECT_EQ (outL, inL);
    EXPECT_EQ (outR, inR);

    effect->setParameter (effect, 5, 0.0f); // Mode 0 compresses and colours
    effect->processReplacing (effect, inputs, outputs, 256);
    EXPECT_NE (outL, inL);

    dispatch (Vst2::effMainsChanged, 0, 0);
}

// Hosts are not meant to hand more frames than they set with effSetBlockSize,
// but some do, and some give a null output or one output for two channels. The
// block must come out as it would from blocks of the prepared size.
TEST_F (Vst2Effect, BlocksLongerThanPreparedComeOutAsPreparedBlocksWould)
{
    constexpr int prepared = 256, frames = 4 * prepared;
    enum class Outputs { separate, inPlace, secondNull, sharedByBoth };

    std::vector<float> input[2];
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < frames; ++i)
            input[c].push_back ((i < frames / 2 ? 0.9f : 0.1f) * static_cast<float> (std::sin (0.03 * static_cast<double> ((c + 1) * i))));

    // a fresh instance, prepared for 256 frames, fed the input in blocks of the given length
    auto main = reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain"));
    const auto run = [&] (Outputs layout, int blockLength)
    {
        AEffect* e = main (hostCallback);
        e->dispatcher (e, Vst2::effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher (e, Vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher (e, Vst2::effSetBlockSize, 0, prepared, nullptr, 0.0f);
        e->dispatcher (e, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f);

        std::vector<float> in[2] { input[0], input[1] }, out[2] { std::vector<float> (frames, 9.0f), std::vector<float> (frames, 9.0f) };
        for (int start = 0; start < frames; start += blockLength)
        {
            const auto at = static_cast<size_t> (start);
            float* inputs[] { in[0].data() + at, in[1].data() + at };
            float* outputs[] { out[0].data() + at, out[1].data() + at };
            if (layout == Outputs::inPlace)
                std::copy (std::begin (inputs), std::end (inputs), std::begin (outputs));
            if (layout == Outputs::secondNull)
                outputs[1] = nullptr;
            if (layout == Outputs::sharedByBoth)
                outputs[1] = outputs[0];
            e->processReplacing (e, inputs, outputs, blockLength);
        }

        e->dispatcher (e, Vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
        e->dispatcher (e, Vst2::effClose, 0, 0, nullptr, 0.0f);
        return layout == Outputs::inPlace ? std::vector<std::vector<float>> { in[0], in[1] }
                                          : std::vector<std::vector<float>> { out[0], out[1] };
    };

    for (const auto layout : { Outputs::separate, Outputs::inPlace, Outputs::secondNull, Outputs::sharedByBoth })
    {
        SCOPED_TRACE (static_cast<int> (layout));
        const auto whole = run (layout, frames);
        const auto pieces = run (layout, prepared);
        EXPECT_EQ (whole[0], pieces[0]);
        EXPECT_EQ (whole[1], pieces[1]);
        EXPECT_NE (whole[0], input[0]); // it was processed
    }
}
