// The version check against a real HTTP server on the loopback address:
// what each published text, error and stalled reply does to the link, and
// that each panel asks once, a second after it is built.

#include "LocalHttpServer.h"
#include "PanelTestSupport.h"
#include "VersionCheck.h"

#include <gtest/gtest.h>

using namespace panel_test;

namespace
{
std::string document (const std::string& tarnixElement)
{
    return "<?xml version=\"1.0\"?>\n<versions><OTHER>7.0</OTHER>" + tarnixElement + "</versions>\n";
}

// A document of exactly `size` bytes, a comment making up the length.
std::string documentOfSize (size_t size)
{
    const std::string start = "<versions><TARNIX>1.2.0</TARNIX><!--", end = "--></versions>";
    return start + std::string (size - start.size() - end.size(), ' ') + end;
}

std::string replyWithLength (const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string (body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

// The link before a check: shown with an old text, or hidden as the panel starts it.
std::unique_ptr<juce::HyperlinkButton> linkBefore (bool visible)
{
    auto link = std::make_unique<juce::HyperlinkButton> ("before", juce::URL());
    link->setVisible (visible);
    return link;
}
} // namespace

TEST (VersionCheck, PublishedTextShowsOrHidesTheLink)
{
    LocalHttpServer server;
    struct Case { const char* path; std::string body; bool shown; juce::String text; };
    const Case cases[] {
        { "/same", document ("<TARNIX>1.1.5</TARNIX>"), false, "before" },
        { "/newer", document ("<TARNIX>1.2.0</TARNIX>"), true, "version 1.2.0 available" },
        { "/older", document ("<TARNIX>1.1.4</TARNIX>"), true, "version 1.1.4 available" },
        { "/blanks", document ("<TARNIX>\n  1.1.5 \n</TARNIX>"), true, "version \n  1.1.5 \n available" },
        { "/empty", document ("<TARNIX/>"), true, "version  available" },
        { "/nested-text", document ("<TARNIX>1.<b>3</b>.0</TARNIX>"), true, "version 1.3.0 available" },
        { "/first-of-two", document ("<TARNIX>2.0</TARNIX><TARNIX>1.1.5</TARNIX>"), true, "version 2.0 available" },
        { "/longest", documentOfSize (VersionCheck::maxDocumentBytes), true, "version 1.2.0 available" },
    };

    for (const auto& c : cases)
    {
        server.serve (c.path, c.body);
        for (const bool visibleBefore : { true, false })
        {
            const auto link = linkBefore (visibleBefore);
            VersionCheck::run (*link, server.address (c.path));
            EXPECT_EQ (link->isVisible(), c.shown) << c.path;
            EXPECT_EQ (link->getButtonText(), c.text) << c.path;
        }
    }
}

TEST (VersionCheck, NothingToReadLeavesTheLinkAsItWas)
{
    LocalHttpServer server;
    server.serve ("/deep", "<versions><products><TARNIX>1.2.0</TARNIX></products></versions>");
    server.serve ("/not-xml", "version 1.2.0 is out", "text/plain");
    server.serve ("/no-body", "");
    server.serve ("/bad-utf8", "<versions><TARNIX>1.2.0</TARNIX></versions>\xc9"); // a lead byte with nothing after it
    server.answer ("/gone", "HTTP/1.1 404 Not Found\r\nContent-Length: 42\r\nConnection: close\r\n\r\n"
                            "<versions><TARNIX>9.9.9</TARNIX></versions>");
    server.answer ("/broken", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 42\r\nConnection: close\r\n\r\n"
                              "<versions><TARNIX>9.9.9</TARNIX></versions>");
    server.answer ("/moved", "HTTP/1.1 302 Found\r\nLocation: /newer\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    server.answer ("/cut", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 120\r\nConnection: close\r\n\r\n"
                           "<versions><TARNIX>1.2.0</TARNIX></versions>");
    server.answer ("/cut-mid-tag", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n<versions><TARNIX>1.2");
    // a byte beyond a whole document, by the declared length and by what arrives undeclared
    server.answer ("/too-long", replyWithLength (documentOfSize (VersionCheck::maxDocumentBytes + 1)));
    server.answer ("/too-long-undeclared", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + documentOfSize (VersionCheck::maxDocumentBytes + 1));
    server.answer ("/huge-undeclared", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + documentOfSize (64 << 20));

    // a port nothing listens on: taken from the system, then given back
    juce::String noServer;
    {
        juce::StreamingSocket probe;
        ASSERT_TRUE (probe.createListener (0, "127.0.0.1"));
        noServer = "http://127.0.0.1:" + juce::String (probe.getBoundPort()) + "/versions.xml";
    }

    juce::StringArray addresses { noServer };
    for (const auto* path : { "/deep", "/not-xml", "/no-body", "/bad-utf8", "/gone", "/broken", "/moved", "/cut", "/cut-mid-tag", "/too-long", "/too-long-undeclared", "/huge-undeclared", "/unknown" })
        addresses.add (server.address (path));

    for (const auto& address : addresses)
        for (const bool visibleBefore : { true, false })
        {
            const auto link = linkBefore (visibleBefore);
            EXPECT_EQ (VersionCheck::fetchDocument (address) != nullptr, address.endsWith ("/deep")) << address;
            VersionCheck::run (*link, address);
            EXPECT_EQ (link->isVisible(), visibleBefore) << address;
            EXPECT_EQ (link->getButtonText(), "before") << address;
        }
}

// A server that accepts and never answers is given up after one wait, well
// within the check's bound.
TEST (VersionCheck, AServerThatNeverAnswersIsGivenUpInTime)
{
    LocalHttpServer server;
    server.neverAnswer ("/versions.xml");
    const auto link = linkBefore (false);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    VersionCheck::run (*link, server.address ("/versions.xml"));
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_FALSE (link->isVisible());
    EXPECT_GE (elapsed, VersionCheck::waitTimeoutMs * 0.9);
    EXPECT_LE (elapsed, VersionCheck::totalTimeoutMs + 250.0);
    EXPECT_LE (VersionCheck::totalTimeoutMs, 3000);
}

TEST (VersionCheck, EachPanelAsksOnceASecondAfterItIsBuilt)
{
    LocalHttpServer server;
    server.serve ("/versions.xml", document ("<TARNIX>1.2.0</TARNIX>"));
    auto processor = makeProcessor (2);

    // the configured address is the maker's site
    {
        ModuleZelkUI panel (processor.get());
        EXPECT_EQ (panel.versionDocumentAddress, "http://" TARNIX_MAKER_WEB_HOST "/versions.xml");
    }

    {
        ModuleZelkUI panel (processor.get());
        panel.versionDocumentAddress = server.address ("/versions.xml");
        runMessageLoop (700);
        EXPECT_EQ (server.requestCount(), 0);
        EXPECT_FALSE (panel.newVersionLink->isVisible());

        runMessageLoop (600); // shown or not, the panel asks at one second
        EXPECT_EQ (server.requestCount(), 1);
        EXPECT_TRUE (panel.newVersionLink->isVisible());
        EXPECT_EQ (panel.newVersionLink->getButtonText(), "version 1.2.0 available");
        EXPECT_FALSE (panel.isTimerRunning (ModuleZelkUI::versionCheckTimerId));

        runMessageLoop (1200);
        EXPECT_EQ (server.requestCount(), 1);
    }

    // deleted within its first second: no request at all
    {
        auto panel = std::make_unique<ModuleZelkUI> (processor.get());
        panel->versionDocumentAddress = server.address ("/versions.xml");
        runMessageLoop (500);
        panel.reset();
        runMessageLoop (1000);
        EXPECT_EQ (server.requestCount(), 1);
    }
}
