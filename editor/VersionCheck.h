#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The panel's one look at the maker's published version. It blocks the
    calling (message) thread while it fetches, so the exchange is bounded. */
namespace VersionCheck
{
/** The version this build is ("1.1.5"), as the plug-in's characteristics
    give it to every format; any other published text counts as new. */
constexpr const char* runningVersion = JucePlugin_VersionString;

/** The longest wait for each step of the exchange with the server (JUCE's
    connection time-out, which also bounds every read). */
constexpr int waitTimeoutMs = 1000;

/** The longest the whole fetch may take once connected: the reply's header
    within two waits, its body only while a last wait still ends in time. */
constexpr int totalTimeoutMs = 3000;

/** Fetches the document at address with a plain GET and parses it; nullptr
    for no reply, an error reply, a reply cut short or late, or text that is
    not well-formed UTF-8 XML. */
std::unique_ptr<juce::XmlElement> fetchDocument (const juce::String& address);

/** The check: shows the link with the published version when it differs
    from the running one, hides it when it is the same, leaves it as it is
    when there is nothing to read, and hides it should anything throw. */
void run (juce::HyperlinkButton& link, const juce::String& address);
} // namespace VersionCheck
