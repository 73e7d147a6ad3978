#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

/** The panel's one look at the maker's published version. It blocks the
    calling (message) thread while it fetches, so every phase of the
    exchange is bounded, and none of it runs on after the check returns. */
namespace VersionCheck
{
/** The version this build is ("1.1.5"), as the plug-in's characteristics
    give it to every format; any other published text counts as new. */
constexpr const char* runningVersion = JucePlugin_VersionString;

/** The longest the connect may take, and the server's reply come slower
    than a byte a second (not begun, or stalled). */
constexpr int waitTimeoutMs = 1000;

/** The longest the check may hold the calling thread, from its start to
    its return, whatever the network does. */
constexpr int totalTimeoutMs = 3000;

/** The name lookup and the exchange end this long after the check starts;
    the rest of its time is for reading what arrived. */
constexpr int exchangeTimeoutMs = 2900;

/** A version document is a few hundred bytes; a longer one is none. */
constexpr std::size_t maxDocumentBytes = 64 * 1024;

/** Fetches the document at address with a plain GET and parses it; nullptr
    for no reply, an error reply, a reply cut short, too long or too late,
    or text that is not well-formed UTF-8 XML. */
std::unique_ptr<juce::XmlElement> fetchDocument (const juce::String& address);

/** The check: shows the link with the published version when it differs
    from the running one, hides it when it is the same, leaves it as it is
    when there is nothing to read, and hides it should anything throw. */
void run (juce::HyperlinkButton& link, const juce::String& address);
} // namespace VersionCheck
