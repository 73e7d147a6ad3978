#pragma once

// The bundle's shared library as a host opens it, with nothing of JUCE in
// between: only the factory's virtual calls, so none of the SDK's sources is
// compiled in.

#include "pluginterfaces/base/ipluginbase.h"

#include <dlfcn.h>

#include <string>

/** The bundle's library, entered and left as a Linux VST3 host does. */
class Vst3Module
{
public:
    explicit Vst3Module (const std::string& path)
    {
        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            error = dlerror();
            return;
        }

        using ModuleEntryFunction = bool (*) (void*);
        using FactoryFunction = Steinberg::IPluginFactory* (*)();
        auto moduleEntry = reinterpret_cast<ModuleEntryFunction> (dlsym (handle, "ModuleEntry"));
        moduleExit = reinterpret_cast<ModuleExitFunction> (dlsym (handle, "ModuleExit"));
        auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (handle, "GetPluginFactory"));

        if (moduleEntry == nullptr || moduleExit == nullptr || getFactory == nullptr)
        {
            error = "ModuleEntry, ModuleExit or GetPluginFactory is not exported";
            return;
        }

        entered = moduleEntry (handle);

        if (! entered)
        {
            error = "ModuleEntry failed";
            return;
        }

        factory = getFactory();

        if (factory == nullptr)
            error = "GetPluginFactory returned no factory";
    }

    ~Vst3Module()
    {
        if (factory != nullptr)
            factory->release();

        if (entered)
            moduleExit();

        if (handle != nullptr)
            dlclose (handle);
    }

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    Steinberg::IPluginFactory* factory = nullptr;
    std::string error;

private:
    using ModuleExitFunction = bool (*)();
    void* handle = nullptr;
    ModuleExitFunction moduleExit = nullptr;
    bool entered = false;
};

inline const std::string vst3BundleLibrary = std::string (TARNIX_VST3_BUNDLE) + "/Contents/x86_64-linux/TARNIX.so";
