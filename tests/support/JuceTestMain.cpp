#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// The tests run on the message thread, so components, timers and the message loop work as in a host.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
