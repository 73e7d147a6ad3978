// However the network stalls, in whichever phase, the version check holds
// the message thread no longer than its bound, changes nothing, and leaves
// nothing running behind it. Real servers of the tests' own: a DNS server
// that drops queries or answers late (in a resolver sandbox of the process's
// own), a listener whose accept queue is full, HTTP servers that never
// answer or trickle.

#include "LocalDnsServer.h"
#include "LocalHttpServer.h"
#include "ResolverSandbox.h"
#include "VersionCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr double boundMs = VersionCheck::totalTimeoutMs + 250.0; // what the tests allow the check, scheduling included

int threadCount()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

/** A listener that never accepts, its queue filled by connections of its own,
    so that a further connect is never answered. */
class FullListener
{
public:
    FullListener()
    {
        listenerFd = socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t size = sizeof (address);

        if (bind (listenerFd, reinterpret_cast<sockaddr*> (&address), size) != 0 || listen (listenerFd, 0) != 0
            || getsockname (listenerFd, reinterpret_cast<sockaddr*> (&address), &size) != 0)
            return;

        port = ntohs (address.sin_port);

        // connections complete while the queue has room; the first that does not shows it full
        for (int i = 0; i < 16; ++i)
        {
            const int fd = socket (AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            fillers.push_back (fd);
            connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address));

            if (! completesWithin (fd, 300))
            {
                full = true;
                return;
            }
        }
    }

    ~FullListener()
    {
        for (const int fd : fillers)
            close (fd);
        close (listenerFd);
    }

    bool isFull() const noexcept { return full; }

    juce::String address() const { return "http://127.0.0.1:" + juce::String (port) + "/versions.xml"; }

private:
    static bool completesWithin (int fd, int milliseconds)
    {
        pollfd polled { fd, POLLOUT, 0 };
        int error = 0;
        socklen_t size = sizeof (error);
        return poll (&polled, 1, milliseconds) == 1 && getsockopt (fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }

    int listenerFd = -1;
    int port = 0;
    bool full = false;
    std::vector<int> fillers;
};

struct Timed
{
    double elapsedMs;
    bool linkVisible;
    juce::String linkText;
    int threadsLeft;
};

Timed timedCheck (const juce::String& address)
{
    juce::HyperlinkButton link ("before", juce::URL());
    link.setVisible (false);
    const int threadsBefore = threadCount();

    const auto start = std::chrono::steady_clock::now();
    VersionCheck::run (link, address);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;

    return { elapsed.count(), link.isVisible(), link.getButtonText(), threadCount() - threadsBefore };
}

std::string document (const char* version)
{
    return std::string ("<?xml version=\"1.0\"?>\n<versions><TARNIX>") + version + "</TARNIX></versions>\n";
}

class VersionCheckBounds : public ::testing::Test
{
protected:
    // The sandboxed cases need the process's own resolver; where the machine
    // allows none, they say why and are skipped.
    bool resolverReady()
    {
        if (! resolver_sandbox::whyNotEntered().empty())
        {
            skipReason = "no resolver sandbox: " + resolver_sandbox::whyNotEntered();
            return false;
        }
        if (! dns.isRunning())
        {
            skipReason = dns.whyNotRunning();
            return false;
        }
        return true;
    }

    LocalDnsServer dns;
    LocalHttpServer http;
    std::string skipReason;
};
} // namespace

TEST_F (VersionCheckBounds, AResolverThatAnswersAtOnceLeadsToTheDocument)
{
    if (! resolverReady())
        GTEST_SKIP() << skipReason;

    http.serve ("/versions.xml", document ("1.2.0"));
    const auto port = http.address ("").fromLastOccurrenceOf (":", false, false);
    const auto seen = timedCheck ("http://versions.tarnix.test:" + port + "/versions.xml");

    EXPECT_GE (dns.queryCount(), 1);
    EXPECT_EQ (http.requestCount(), 1);
    EXPECT_TRUE (seen.linkVisible);
    EXPECT_EQ (seen.linkText, "version 1.2.0 available");
    EXPECT_EQ (seen.threadsLeft, 0);
}

void expectBoundedAndUnchanged (const Timed& seen)
{
    EXPECT_LE (seen.elapsedMs, boundMs);
    EXPECT_FALSE (seen.linkVisible);
    EXPECT_EQ (seen.linkText, "before");
    EXPECT_EQ (seen.threadsLeft, 0) << "threads still running after the check";
}

TEST_F (VersionCheckBounds, AStalledNameLookupEndsWithinTheBoundAndChangesNothing)
{
    if (! resolverReady())
        GTEST_SKIP() << skipReason;

    const auto port = http.address ("").fromLastOccurrenceOf (":", false, false);
    http.serve ("/versions.xml", document ("9.9"));

    for (const auto* host : { "silent.tarnix.test", "slow.tarnix.test" })
    {
        SCOPED_TRACE (host);
        const int queriesBefore = dns.queryCount();
        expectBoundedAndUnchanged (timedCheck ("http://" + juce::String (host) + ":" + port + "/versions.xml"));
        EXPECT_GT (dns.queryCount(), queriesBefore) << "the lookup never reached the resolver";
    }

    EXPECT_EQ (http.requestCount(), 0);
}

TEST_F (VersionCheckBounds, AStalledServerEndsWithinTheBoundAndChangesNothing)
{
    FullListener fullQueue;
    ASSERT_TRUE (fullQueue.isFull()) << "the listener's queue did not fill";

    // a trickle holds its server until the client hangs up: one server each
    const auto body = document ("9.9");
    const auto head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string (body.size()) + "\r\nConnection: close\r\n\r\n";
    LocalHttpServer headTrickle, bodyTrickle;
    http.neverAnswer ("/silent");
    headTrickle.trickle ("/versions.xml", head + body, 900);
    bodyTrickle.trickle ("/versions.xml", head + body, 100, head.size()); // never pausing for a whole wait: only the deadline ends it

    const std::pair<const char*, juce::String> cases[] {
        { "connect never completes", fullQueue.address() },
        { "request accepted, never answered", http.address ("/silent") },
        { "reply's header a byte every 900 ms", headTrickle.address ("/versions.xml") },
        { "reply's body a byte every 100 ms", bodyTrickle.address ("/versions.xml") },
    };

    for (const auto& [phase, address] : cases)
    {
        SCOPED_TRACE (phase);
        expectBoundedAndUnchanged (timedCheck (address));
    }
}
