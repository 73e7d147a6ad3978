#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace juce
{
// JUCE's own step of the Linux message loop; its public loop needs modal loops, which the plug-in does not enable
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Lets the message loop run on the calling (message) thread for a while:
    timers tick, posted clicks arrive. It waits for messages as a host's loop
    does, rather than polling. */
inline void runMessageLoop (int milliseconds)
{
    auto done = std::make_shared<bool> (false);
    juce::Timer::callAfterDelay (milliseconds, [done]
                                 { *done = true; });

    while (!*done)
        juce::dispatchNextMessageOnSystemQueue (false);
}
