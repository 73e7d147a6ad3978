#pragma once

#include <juce_core/juce_core.h>

#ifndef TARNIX_MAKER_WEB_HOST
#error "TARNIX_MAKER_WEB_HOST names the maker's web host; the build sets it"
#endif

/** Addresses on the maker's web site, whose host is a build setting. */
namespace MakerWebSite
{
/** The download page that the new-version link opens. */
inline juce::String downloadPageAddress()
{
    return juce::String ("http://") + TARNIX_MAKER_WEB_HOST + "/downloads.php";
}

/** The document that publishes the current version. */
inline juce::String versionDocumentAddress()
{
    return juce::String ("http://") + TARNIX_MAKER_WEB_HOST + "/versions.xml";
}
} // namespace MakerWebSite
