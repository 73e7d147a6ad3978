#include "VersionCheck.h"

#include "BoundedHttpGet.h"

namespace VersionCheck
{
std::unique_ptr<juce::XmlElement> fetchDocument (const juce::String& address)
{
    const auto deadline = Deadline::inMilliseconds (exchangeTimeoutMs);
    const auto body = BoundedHttpGet::body (address.toStdString(), { waitTimeoutMs, maxDocumentBytes }, deadline);

    // JUCE's XML parser reads past the end of text that is not valid UTF-8
    if (! body || body->empty() || ! juce::CharPointer_UTF8::isValidString (body->data(), static_cast<int> (body->size())))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (body->data(), static_cast<int> (body->size())));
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
