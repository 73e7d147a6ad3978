#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of the Linux message loop; its public loop needs modal loops, which the plug-in does not enable
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Lets the message loop run on the calling (message) thread: timers tick, posted clicks arrive. */
inline void runMessageLoop (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < until);
}
