// What a VST3 host reads from the bundle's factory before it creates anything:
// the vendor and the two classes with their IDs, categories and names, read
// from the bundle's shared library through the factory's own interface (only
// its virtual calls, so none of the SDK's sources is compiled in here).

#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using ClassId = std::array<unsigned char, 16>;

std::string hexText (const ClassId& id)
{
    std::string text;

    for (const auto byte : id)
    {
        char digits[3];
        std::snprintf (digits, sizeof (digits), "%02X", byte);
        text += digits;
    }

    return text;
}

/** The class ID that lets the VST3 plug-in stand in for the VST 2.4 one,
    computed from its rule: 32 hex digits read as 16 bytes, namely the prefix
    ("VST" component, "VSE" controller), the plug-in code, then the first nine
    bytes of the name with upper-case letters lowered, padded with zeros. */
ClassId replacingClassId (const char* prefix, const char* pluginCode, const char* name)
{
    std::string digits;
    const auto appendHex = [&digits] (unsigned char byte)
    {
        char two[3];
        std::snprintf (two, sizeof (two), "%02X", byte);
        digits += two;
    };

    for (const char* c = prefix; *c != 0; ++c)
        appendHex (static_cast<unsigned char> (*c));

    for (const char* c = pluginCode; *c != 0; ++c)
        appendHex (static_cast<unsigned char> (*c));

    const auto nameLength = std::strlen (name);

    for (size_t i = 0; i < 9; ++i)
    {
        const auto c = i < nameLength ? static_cast<unsigned char> (name[i]) : static_cast<unsigned char> (0);
        appendHex (c >= 'A' && c <= 'Z' ? static_cast<unsigned char> (c - 'A' + 'a') : c);
    }

    EXPECT_EQ (digits.size(), 32u) << digits;

    ClassId id {};
    for (size_t i = 0; i < id.size() && 2 * i + 1 < digits.size(); ++i)
        id[i] = static_cast<unsigned char> (std::stoul (digits.substr (2 * i, 2), nullptr, 16));

    return id;
}

ClassId classIdOf (const Steinberg::TUID cid)
{
    ClassId id {};
    std::memcpy (id.data(), cid, id.size());
    return id;
}

TEST (Vst3Factory, ShowsTheVendorAndTwoClassesWithTheReplacingClassIds)
{
    Vst3Module module (vst3BundleLibrary);
    ASSERT_NE (module.factory, nullptr) << vst3BundleLibrary << ": " << module.error;
    auto& factory = *module.factory;

    Steinberg::PFactoryInfo factoryInfo {};
    ASSERT_EQ (factory.getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Korvalis");
    EXPECT_NE (factoryInfo.flags & Steinberg::PFactoryInfo::kUnicode, 0);

    struct Expected { const char* category; const char* prefix; };
    const Expected classes[] = { { "Audio Module Class", "VST" }, { "Component Controller Class", "VSE" } };
    ASSERT_EQ (factory.countClasses(), static_cast<Steinberg::int32> (std::size (classes)));

    // the factory's second interface, asked for by its IID as a host does
    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory.queryInterface (Steinberg::IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)), Steinberg::kResultOk);
    ASSERT_NE (factory2, nullptr);

    ClassId ids[std::size (classes)] {};

    for (Steinberg::int32 index = 0; index < factory.countClasses(); ++index)
    {
        const auto& expected = classes[index];
        SCOPED_TRACE (expected.category);

        Steinberg::PClassInfo info {};
        ASSERT_EQ (factory.getClassInfo (index, &info), Steinberg::kResultOk);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (info.name, "TARNIX");
        EXPECT_EQ (info.cardinality, Steinberg::PClassInfo::kManyInstances);

        ids[index] = classIdOf (info.cid);
        const auto computed = replacingClassId (expected.prefix, "Tnx1", "TARNIX");
        EXPECT_EQ (hexText (ids[index]), hexText (computed));

        Steinberg::PClassInfo2 info2 {};
        ASSERT_EQ (factory2->getClassInfo2 (index, &info2), Steinberg::kResultOk);
        EXPECT_EQ (hexText (classIdOf (info2.cid)), hexText (ids[index]));
        EXPECT_STREQ (info2.name, "TARNIX");
        EXPECT_STREQ (info2.category, expected.category);
        EXPECT_STREQ (info2.subCategories, "Fx");
        EXPECT_STREQ (info2.vendor, "Korvalis");
        EXPECT_STREQ (info2.version, "1.1.5");
        EXPECT_STREQ (info2.sdkVersion, "VST 3.6.0");
    }

    factory2->release();

    // the component's and the controller's IDs differ in their third byte alone ('T' against 'E')
    for (size_t i = 0; i < ids[0].size(); ++i)
        if (i == 2)
            EXPECT_NE (ids[0][i], ids[1][i]);
        else
            EXPECT_EQ (ids[0][i], ids[1][i]) << "byte " << i;
}
} // namespace
