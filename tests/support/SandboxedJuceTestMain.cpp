#include "ResolverSandbox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <iostream>

// The sandbox comes first, while this is the only thread; the tests then run
// on the message thread, as in a host. Where the machine allows no sandbox,
// the tests that need one say so and are skipped.
int main (int argc, char** argv)
{
    if (const auto why = resolver_sandbox::enter(); ! why.empty())
        std::cerr << "Resolver sandbox not entered (" << why << "): its tests are skipped\n";

    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
