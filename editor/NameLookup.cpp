#include "NameLookup.h"

#include <ares.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>

#include <array>

namespace NameLookup
{
namespace
{
// the longest wait for one DNS server's answer before asking again
constexpr int queryTimeoutMs = 1000;
constexpr int queryTries = 3;

std::string numericText (const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] {};

    if (address->sa_family == AF_INET)
    {
        const auto* v4 = reinterpret_cast<const sockaddr_in*> (address);
        return inet_ntop (AF_INET, &v4->sin_addr, text, sizeof (text)) != nullptr ? std::string (text) : std::string();
    }

    if (address->sa_family == AF_INET6)
    {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*> (address);
        return inet_ntop (AF_INET6, &v6->sin6_addr, text, sizeof (text)) != nullptr ? "[" + std::string (text) + "]" : std::string();
    }

    return {};
}

// the name as an address already: "127.0.0.1", "::1" or "[::1]"
std::string asNumericAddress (const std::string& host)
{
    const auto bare = host.size() > 2 && host.front() == '[' && host.back() == ']' ? host.substr (1, host.size() - 2) : host;
    in_addr v4 {};
    in6_addr v6 {};

    if (inet_pton (AF_INET, bare.c_str(), &v4) == 1)
        return bare;

    if (inet_pton (AF_INET6, bare.c_str(), &v6) == 1)
        return "[" + bare + "]";

    return {};
}

struct Lookup
{
    bool done = false;
    std::vector<std::string> addresses;
};

void collect (void* context, int status, int /*timeouts*/, ares_addrinfo* result)
{
    auto& lookup = *static_cast<Lookup*> (context);
    lookup.done = true;

    if (status == ARES_SUCCESS && result != nullptr)
        for (const auto* node = result->nodes; node != nullptr; node = node->ai_next)
            if (auto text = numericText (node->ai_addr); ! text.empty())
                lookup.addresses.push_back (std::move (text));

    if (result != nullptr)
        ares_freeaddrinfo (result);
}

// Drives the channel's sockets until the lookup ends or the deadline passes.
void runUntilDone (ares_channel channel, const Lookup& lookup, Deadline deadline)
{
    while (! lookup.done)
    {
        const int remaining = deadline.remainingMs();
        if (remaining == 0)
            return;

        std::array<ares_socket_t, ARES_GETSOCK_MAXNUM> sockets {};
        const int bits = ares_getsock (channel, sockets.data(), static_cast<int> (sockets.size()));
        std::array<pollfd, ARES_GETSOCK_MAXNUM> polled {};
        nfds_t count = 0;

        for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i)
        {
            const short events = static_cast<short> ((ARES_GETSOCK_READABLE (bits, i) ? POLLIN : 0)
                                                     | (ARES_GETSOCK_WRITABLE (bits, i) ? POLLOUT : 0));
            if (events != 0)
                polled[count++] = { sockets[static_cast<size_t> (i)], events, 0 };
        }

        // the resolver's own next retry may come before the deadline
        timeval limit { remaining / 1000, (remaining % 1000) * 1000 };
        timeval next {};
        const auto* wait = ares_timeout (channel, &limit, &next);
        const int waitMs = static_cast<int> (wait->tv_sec * 1000 + (wait->tv_usec + 999) / 1000);

        if (poll (polled.data(), count, waitMs) <= 0)
        {
            ares_process_fd (channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD); // its time-outs and retries
            continue;
        }

        for (nfds_t i = 0; i < count; ++i)
        {
            const auto& p = polled[i];
            ares_process_fd (channel,
                             (p.revents & (POLLIN | POLLERR | POLLHUP)) != 0 ? p.fd : ARES_SOCKET_BAD,
                             (p.revents & POLLOUT) != 0 ? p.fd : ARES_SOCKET_BAD);
        }
    }
}
} // namespace

std::vector<std::string> addressesOf (const std::string& host, Deadline deadline)
{
    if (auto numeric = asNumericAddress (host); ! numeric.empty())
        return { numeric };

    if (host.empty() || ares_library_init (ARES_LIB_INIT_ALL) != ARES_SUCCESS)
        return {};

    Lookup lookup;
    ares_options options {};
    options.timeout = queryTimeoutMs;
    options.tries = queryTries;
    ares_channel channel = nullptr;

    if (ares_init_options (&channel, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES) == ARES_SUCCESS)
    {
        ares_addrinfo_hints hints {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        ares_getaddrinfo (channel, host.c_str(), nullptr, &hints, collect, &lookup);

        runUntilDone (channel, lookup, deadline);

        // ends a lookup still waiting: its sockets close and its callback runs here, now
        ares_destroy (channel);
    }

    ares_library_cleanup();
    return lookup.addresses;
}
} // namespace NameLookup
