#include "VersionCheck.h"

namespace VersionCheck
{
namespace
{
constexpr int httpOk = 200;

// Reads the body until the server ends it, or until a further wait could
// overrun the whole fetch's time; false when it did not arrive whole.
bool readBody (juce::InputStream& stream, juce::MemoryOutputStream& body, juce::uint32 start)
{
    const auto lastReadStart = static_cast<juce::uint32> (totalTimeoutMs - waitTimeoutMs);
    char buffer[4096];

    while (! stream.isExhausted())
    {
        if (juce::Time::getMillisecondCounter() - start > lastReadStart)
            return false;

        const int read = stream.read (buffer, static_cast<int> (sizeof (buffer)));
        if (read <= 0)
            break;

        body.write (buffer, static_cast<size_t> (read));
    }

    const auto declared = stream.getTotalLength();
    return declared < 0 || static_cast<juce::int64> (body.getDataSize()) == declared;
}
} // namespace

std::unique_ptr<juce::XmlElement> fetchDocument (const juce::String& address)
{
    const auto start = juce::Time::getMillisecondCounter();
    int status = 0;

    // no redirects: each would start the time-outs again
    const auto stream = juce::URL (address).createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                                   .withConnectionTimeoutMs (waitTimeoutMs)
                                                                   .withNumRedirectsToFollow (0)
                                                                   .withStatusCode (&status));

    if (stream == nullptr || status != httpOk)
        return nullptr;

    juce::MemoryOutputStream body;
    if (! readBody (*stream, body, start))
        return nullptr;

    // JUCE's XML parser reads past the end of text that is not valid UTF-8
    const auto* text = static_cast<const char*> (body.getData());
    const auto size = static_cast<int> (body.getDataSize());
    if (size == 0 || ! juce::CharPointer_UTF8::isValidString (text, size))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, size));
}

void run (juce::HyperlinkButton& link, const juce::String& address)
{
    try
    {
        const auto document = fetchDocument (address);
        if (document == nullptr)
            return;

        const auto* published = document->getChildByName ("TARNIX");
        if (published == nullptr)
            return;

        // compared as published, blanks and all: only the very same text is this version
        const auto version = published->getAllSubText();

        if (version.equalsIgnoreCase (runningVersion))
        {
            link.setVisible (false);
        }
        else
        {
            link.setVisible (true);
            link.setButtonText ("version " + version + " available");
        }
    }
    catch (...)
    {
        link.setVisible (false);
    }
}
} // namespace VersionCheck
