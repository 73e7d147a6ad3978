// The VST3 component state as a host stores it: its VST 2.4-compatible form,
// and what the plug-in does when a host hands it back truncated or corrupted.
// A wrapper that trusts the state's length fields reads beyond the data; the
// sanitizer build makes such reads fail these tests.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// offsets in the component state
constexpr size_t vstwHeaderSize = 16;                  // "VstW", header size, version, bypass
constexpr size_t bankStart = vstwHeaderSize;
constexpr size_t bankChunkSizeOffset = bankStart + 156;
constexpr size_t chunkStart = bankStart + 160;

constexpr const char* privateDataMagic = "JUCEPrivateData";

struct Setting { const char* name; float value; };

// two sets of settings that differ in every parameter and from the defaults
const Setting savedSettings[] = {
    { "In", 0.3f },     { "Out", 0.55f },        { "Rel1", 1.0f },    { "Rel2", 1.0f },
    { "DS", 1.0f },     { "Mode", 1.0f / 3.0f }, { "Ceiling", 0.6f }, { "Attack", 0.75f },
    { "StereoLink", 0.25f }, { "Level", 0.4f },  { "Analog", 0.0f },  { "Mix", 0.8f },
};
const Setting otherSettings[] = {
    { "In", 0.8f },     { "Out", 0.2f },         { "Rel1", 0.0f },    { "Rel2", 0.0f },
    { "DS", 0.0f },     { "Mode", 0.0f },        { "Ceiling", 0.1f }, { "Attack", 0.05f },
    { "StereoLink", 0.9f }, { "Level", 0.9f },   { "Analog", 1.0f },  { "Mix", 0.3f },
};

uint32_t bigEndian32 (const juce::MemoryBlock& block, size_t offset)
{
    const auto* bytes = static_cast<const uint8_t*> (block.getData()) + offset;
    return (uint32_t (bytes[0]) << 24) | (uint32_t (bytes[1]) << 16) | (uint32_t (bytes[2]) << 8) | uint32_t (bytes[3]);
}

uint32_t fourCharacters (const char* text)
{
    return (uint32_t (uint8_t (text[0])) << 24) | (uint32_t (uint8_t (text[1])) << 16)
         | (uint32_t (uint8_t (text[2])) << 8) | uint32_t (uint8_t (text[3]));
}

void putBigEndian32 (juce::MemoryBlock& block, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        block[offset + i] = static_cast<char> (value >> (24 - 8 * i));
}

void putLittleEndian (juce::MemoryBlock& block, size_t offset, uint64_t value, size_t numBytes)
{
    for (size_t i = 0; i < numBytes; ++i)
        block[offset + i] = static_cast<char> (value >> (8 * i));
}

bool endsWith (const juce::MemoryBlock& block, const char* text)
{
    const auto length = std::strlen (text);
    return block.getSize() >= length
        && std::memcmp (static_cast<const char*> (block.getData()) + block.getSize() - length, text, length) == 0;
}

juce::MemoryBlock slice (const juce::MemoryBlock& block, size_t start, size_t length)
{
    return { static_cast<const char*> (block.getData()) + start, length };
}

// The component state as the wrapper wrote it while it kept a bypass flag of
// its own: the same, with JUCE's private-data trailer after the processor's
// block inside the chunk (a zero int64, the private data, its size as an
// int64, the magic text). Sessions saved that way must still restore.
juce::MemoryBlock withPrivateDataTrailer (const juce::MemoryBlock& component)
{
    juce::MemoryOutputStream trailer;
    trailer.writeInt64 (0);
    juce::ValueTree privateData (privateDataMagic);
    privateData.setProperty ("Bypass", false, nullptr);
    privateData.writeToStream (trailer);
    trailer.writeInt64 (static_cast<juce::int64> (trailer.getDataSize() - sizeof (juce::int64)));
    trailer.write (privateDataMagic, std::strlen (privateDataMagic));

    auto legacy = component;
    legacy.append (trailer.getData(), trailer.getDataSize());
    const auto chunkSize = static_cast<uint32_t> (legacy.getSize() - chunkStart);
    putBigEndian32 (legacy, bankChunkSizeOffset, chunkSize);
    putBigEndian32 (legacy, bankStart + 4, 160u - 8u + chunkSize);
    return legacy;
}

class Vst3ComponentStateTest : public ::testing::Test
{
protected:
    static std::unique_ptr<juce::AudioPluginInstance> load (const Setting (&settings)[12])
    {
        juce::String error;
        auto plugin = tarnix::host::loadVst3 (TARNIX_VST3_BUNDLE, sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;

        if (plugin != nullptr)
        {
            for (const auto& s : settings)
                EXPECT_TRUE (tarnix::host::setParameter (*plugin, s.name, s.value)) << s.name;
        }

        return plugin;
    }

    static juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }

    static void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
    {
        plugin.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }
};

// The saved component state: the "VstW" header, the VST 2.4 bank header and,
// as the bank's chunk, the processor's block and nothing more; and each of the
// forms that the wrapper reads back restores it, older sessions' included.
TEST_F (Vst3ComponentStateTest, IsTheVst2CompatibleFormAndRestoresFromEachFormItReads)
{
    auto original = load (savedSettings);
    ASSERT_NE (original, nullptr);
    const auto saved = tarnix::host::parameterValues (*original);
    ASSERT_EQ (saved.size(), std::size (savedSettings));

    const auto state = hostState (*original);
    const auto component = tarnix::host::componentState (state);
    ASSERT_GT (component.getSize(), chunkStart);

    EXPECT_EQ (bigEndian32 (component, 0), fourCharacters ("VstW"));
    EXPECT_EQ (bigEndian32 (component, 4), 8u);   // header size
    EXPECT_EQ (bigEndian32 (component, 8), 1u);   // version
    EXPECT_EQ (bigEndian32 (component, 12), 0u);  // not bypassed

    const auto chunkSize = bigEndian32 (component, bankChunkSizeOffset);
    ASSERT_EQ (chunkStart + chunkSize, component.getSize());
    EXPECT_EQ (bigEndian32 (component, bankStart), fourCharacters ("CcnK"));
    EXPECT_EQ (bigEndian32 (component, bankStart + 4), 160u - 8u + chunkSize); // byte size after itself
    EXPECT_EQ (bigEndian32 (component, bankStart + 8), fourCharacters ("FBCh"));
    EXPECT_EQ (bigEndian32 (component, bankStart + 12), 2u);                   // bank version
    EXPECT_EQ (bigEndian32 (component, bankStart + 16), fourCharacters ("Tnx1"));
    EXPECT_EQ (bigEndian32 (component, bankStart + 20), 0x00010105u);          // version code of 1.1.5

    // the processor's block: "VC2!", the XML's length, the XML and a NUL
    const auto chunk = slice (component, chunkStart, chunkSize);
    ASSERT_GE (chunk.getSize(), 9u);
    ASSERT_EQ (std::memcmp (chunk.getData(), "VC2!", 4), 0);
    const auto xmlLength = juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4);
    const auto processorBlockSize = 8u + xmlLength + 1u;
    ASSERT_LE (processorBlockSize, chunk.getSize());
    EXPECT_EQ (chunk[processorBlockSize - 1], 0);
    const auto settings = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), static_cast<int> (processorBlockSize));
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getTagName(), "KRVTARNIXSETTINGS");
    EXPECT_EQ (settings->getNumAttributes(), 12);

    // and nothing after it
    EXPECT_EQ (chunk.getSize(), processorBlockSize);
    EXPECT_FALSE (endsWith (component, privateDataMagic));

    // a preset file's content ("VST3", version, class ID, chunk-list offset),
    // holding the component state and a chunk list with one "Comp" entry
    juce::MemoryBlock preset (48);
    std::memcpy (preset.getData(), "VST3", 4);
    putLittleEndian (preset, 4, 1, 4);
    preset.append (component.getData(), component.getSize());
    const auto listOffset = preset.getSize();
    putLittleEndian (preset, 40, listOffset, 8);
    preset.append ("List", 4);
    preset.setSize (listOffset + 8 + 20, true);
    putLittleEndian (preset, listOffset + 4, 1, 4);
    std::memcpy (static_cast<char*> (preset.getData()) + listOffset + 8, "Comp", 4);
    putLittleEndian (preset, listOffset + 12, 48, 8);
    putLittleEndian (preset, listOffset + 20, component.getSize(), 8);

    struct Form { const char* name; juce::MemoryBlock data; };
    const Form forms[] = {
        { "as saved", component },
        { "the bank without the VstW header", slice (component, bankStart, component.getSize() - bankStart) },
        { "the chunk alone", chunk },
        { "the processor's block alone", slice (chunk, 0, processorBlockSize) },
        { "a preset file's content", preset },
        { "an older session's, with the private-data trailer", withPrivateDataTrailer (component) },
    };

    for (const auto& form : forms)
    {
        SCOPED_TRACE (form.name);
        auto fresh = load (otherSettings);
        ASSERT_NE (fresh, nullptr);
        ASSERT_NE (tarnix::host::parameterValues (*fresh), saved);

        // only the component state: the controller's own state carries nothing of the settings
        restore (*fresh, tarnix::host::withComponentState ({}, form.data));
        EXPECT_EQ (tarnix::host::parameterValues (*fresh), saved);
    }
}

// Truncated and corrupted component states (of the older form, which has every
// length field the wrapper reads) change nothing, or, where the
// processor's block inside is still intact, restore it; none is read beyond
// its end. The wrapper's trailer is found from the end of the data, so every
// case that keeps it keeps it there.
TEST_F (Vst3ComponentStateTest, CorruptedStatesAreRejectedWithoutReadingBeyondThem)
{
    auto original = load (savedSettings);
    ASSERT_NE (original, nullptr);
    const auto saved = tarnix::host::parameterValues (*original);
    const auto savedState = hostState (*original);
    ASSERT_FALSE (endsWith (tarnix::host::componentState (savedState), privateDataMagic));
    // the older form, whose trailer has length fields of its own to corrupt
    const auto component = withPrivateDataTrailer (tarnix::host::componentState (savedState));
    ASSERT_GT (component.getSize(), chunkStart + 40);

    auto plugin = load (otherSettings);
    ASSERT_NE (plugin, nullptr);
    const auto before = tarnix::host::parameterValues (*plugin);
    const auto beforeState = hostState (*plugin);
    ASSERT_EQ (before.size(), saved.size());

    const auto size = component.getSize();
    const auto magicLength = std::strlen (privateDataMagic);
    const auto privateSizeOffset = size - magicLength - 8;
    const auto privateSize = juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (component.getData()) + privateSizeOffset);
    const auto truncated = [&] (size_t length) { return slice (component, 0, length); };
    const auto edited = [&] (std::function<void (juce::MemoryBlock&)> edit)
    {
        auto copy = component;
        edit (copy);
        return copy;
    };
    // a longer VstW header, as its length field says, with the bank right behind it
    const auto paddedHeader = [&] (uint32_t headerLength)
    {
        auto data = slice (component, 0, vstwHeaderSize);
        putBigEndian32 (data, 4, headerLength);
        data.setSize (8 + headerLength, true);
        data.append (static_cast<const char*> (component.getData()) + bankStart, size - bankStart);
        return data;
    };
    // the component state inside a preset file's content, its chunk list edited
    const auto preset = [&] (uint32_t listOffsetDelta, uint32_t entryCount, uint64_t entryOffset, uint64_t entrySize)
    {
        juce::MemoryBlock data (48);
        std::memcpy (data.getData(), "VST3", 4);
        data.append (component.getData(), size);
        const auto listOffset = data.getSize();
        putLittleEndian (data, 40, listOffset + listOffsetDelta, 4);
        data.setSize (listOffset + 8 + 20, true);
        std::memcpy (static_cast<char*> (data.getData()) + listOffset, "List", 4);
        putLittleEndian (data, listOffset + 4, entryCount, 4);
        std::memcpy (static_cast<char*> (data.getData()) + listOffset + 8, "Comp", 4);
        putLittleEndian (data, listOffset + 12, entryOffset, 8);
        putLittleEndian (data, listOffset + 20, entrySize, 8);
        return data;
    };

    enum class Expect { unchanged, unchangedOrSaved };
    struct Case { std::string name; juce::MemoryBlock data; Expect expect; };
    std::vector<Case> cases = {
        { "empty", truncated (0), Expect::unchanged },
        { "only VstW", truncated (4), Expect::unchanged },
        { "header cut in its version", truncated (11), Expect::unchanged },
        { "header cut in its bypass", truncated (15), Expect::unchanged },
        { "bank header cut early", truncated (100), Expect::unchanged },
        { "bank header cut before its chunk size", truncated (159), Expect::unchanged },
        { "bank header cut in its chunk size", truncated (175), Expect::unchanged },
        { "half", truncated (size / 2), Expect::unchanged },
        // the trailer's magic is gone, so the block and the rest reach the processor as one
        { "all but the last byte", truncated (size - 1), Expect::unchangedOrSaved },
        { "VstW header length huge", edited ([] (auto& d) { putBigEndian32 (d, 4, 0x7ffffff8u); }), Expect::unchangedOrSaved },
        { "VstW header length negative", edited ([] (auto& d) { putBigEndian32 (d, 4, uint32_t (-100)); }), Expect::unchangedOrSaved },
        // a header length that is no multiple of 4 leaves the bank header unaligned in memory
        { "VstW header length odd", edited ([] (auto& d) { putBigEndian32 (d, 4, 9u); }), Expect::unchangedOrSaved },
        { "VstW header length 10", edited ([] (auto& d) { putBigEndian32 (d, 4, 10u); }), Expect::unchangedOrSaved },
        { "VstW header length 11, the bank moved behind it", paddedHeader (11), Expect::unchangedOrSaved },
        { "VstW header length 13, the bank moved behind it", paddedHeader (13), Expect::unchangedOrSaved },
        { "chunk size negative", edited ([] (auto& d) { putBigEndian32 (d, bankChunkSizeOffset, uint32_t (-16)); }), Expect::unchangedOrSaved },
        { "chunk size huge", edited ([] (auto& d) { putBigEndian32 (d, bankChunkSizeOffset, 0x7fffffffu); }), Expect::unchangedOrSaved },
        { "chunk size beyond the data", edited ([&] (auto& d) { putBigEndian32 (d, bankChunkSizeOffset, uint32_t (size - chunkStart + 100)); }), Expect::unchangedOrSaved },
        { "private-data size huge", edited ([&] (auto& d) { putLittleEndian (d, privateSizeOffset, uint64_t (1) << 62, 8); }), Expect::unchangedOrSaved },
        { "private-data size all ones", edited ([&] (auto& d) { putLittleEndian (d, privateSizeOffset, ~uint64_t (0), 8); }), Expect::unchangedOrSaved },
        // one more than the bytes before the trailer's two sizes and magic
        { "private-data size larger than the block", edited ([&] (auto& d) { putLittleEndian (d, privateSizeOffset, size - chunkStart - 16 - magicLength + 1, 8); }), Expect::unchangedOrSaved },
        { "private-data size larger than its data", edited ([&] (auto& d) { putLittleEndian (d, privateSizeOffset, uint64_t (privateSize) + 9, 8); }), Expect::unchangedOrSaved },
        { "preset chunk list beyond the data", preset (4096, 1, 48, size), Expect::unchanged },
        { "preset chunk list before the data", preset (uint32_t (-200000), 1, 48, size), Expect::unchanged },
        { "preset chunk list in its last bytes", preset (20 + 8 - 4, 1, 48, size), Expect::unchanged },
        { "preset entry count huge", preset (0, 0x7fffffffu, 48, size), Expect::unchangedOrSaved },
        { "preset entry count negative", preset (0, uint32_t (-1), 48, size), Expect::unchangedOrSaved },
        { "preset entry one byte beyond the data", preset (0, 1, 48, size + 8 + 20 + 1), Expect::unchanged },
        { "preset entry whose end wraps around", preset (0, 1, ~uint64_t (0) - 7, 48 + 16), Expect::unchanged },
    };

    // single random byte changes of the valid state; one of them may land in
    // a value, so these may also move one parameter to some other valid value
    std::mt19937 random (20240611);
    constexpr int numFlips = 300;

    for (int i = 0; i < numFlips; ++i)
    {
        auto copy = component;
        const auto position = std::uniform_int_distribution<size_t> (0, size - 1) (random);
        const auto mask = static_cast<char> (std::uniform_int_distribution<int> (1, 255) (random));
        copy[position] = static_cast<char> (copy[position] ^ mask);
        cases.push_back ({ "byte " + std::to_string (position) + " ^ " + std::to_string (static_cast<uint8_t> (mask)),
                           copy, Expect::unchangedOrSaved });
    }

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        restore (*plugin, beforeState);
        ASSERT_EQ (tarnix::host::parameterValues (*plugin), before);

        restore (*plugin, tarnix::host::withComponentState (savedState, c.data));
        const auto after = tarnix::host::parameterValues (*plugin);
        ASSERT_EQ (after.size(), before.size());

        if (c.expect == Expect::unchanged)
        {
            EXPECT_EQ (after, before);
            continue;
        }

        const bool isFlip = i >= cases.size() - numFlips;
        int neither = 0;

        for (size_t p = 0; p < after.size(); ++p)
        {
            EXPECT_GE (after[p], 0.0f) << p;
            EXPECT_LE (after[p], 1.0f) << p;

            if (after[p] != before[p] && after[p] != saved[p])
                ++neither;
        }

        EXPECT_LE (neither, isFlip ? 1 : 0);

        // a header case restores all of the block or none of it
        if (! isFlip)
        {
            EXPECT_TRUE (after == before || after == saved);
        }
    }

    // the instance still takes a good state afterwards
    restore (*plugin, savedState);
    EXPECT_EQ (tarnix::host::parameterValues (*plugin), saved);
}
} // namespace
