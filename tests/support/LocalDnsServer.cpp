#include "LocalDnsServer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr size_t headerSize = 12;
constexpr std::uint16_t typeA = 1;

struct Query
{
    std::vector<unsigned char> packet;
    sockaddr_in from {};
    std::string firstLabel;
    size_t questionEnd = 0; // just past the question's type and class
    std::uint16_t type = 0;
};

// The question's first label and its end; false for anything but one plain question.
bool parse (Query& query)
{
    const auto& p = query.packet;
    if (p.size() < headerSize || p[4] != 0 || p[5] != 1)
        return false;

    size_t at = headerSize;
    bool first = true;
    while (at < p.size() && p[at] != 0)
    {
        const size_t length = p[at];
        if (length > 63 || at + 1 + length >= p.size())
            return false;
        if (first)
            query.firstLabel.assign (reinterpret_cast<const char*> (&p[at + 1]), length);
        first = false;
        at += 1 + length;
    }

    if (at + 5 > p.size())
        return false;

    query.type = static_cast<std::uint16_t> ((p[at + 1] << 8) | p[at + 2]);
    query.questionEnd = at + 5;
    return true;
}

// The reply: the question repeated, with 127.0.0.1 for an address query.
std::vector<unsigned char> replyTo (const Query& query)
{
    std::vector<unsigned char> reply (query.packet.begin(), query.packet.begin() + static_cast<long> (query.questionEnd));
    const bool answered = query.type == typeA;
    reply[2] = static_cast<unsigned char> (0x80 | (query.packet[2] & 0x01)); // a response, recursion as asked
    reply[3] = 0x80;                                                        // recursion available, no error
    reply[6] = 0;
    reply[7] = answered ? 1 : 0;
    for (size_t i = 8; i < headerSize; ++i)
        reply[i] = 0;

    if (answered)
    {
        const unsigned char record[] = {
            0xc0, 0x0c,             // the question's name
            0x00, 0x01, 0x00, 0x01, // A, IN
            0x00, 0x00, 0x00, 0x3c, // 60 s
            0x00, 0x04, 127, 0, 0, 1,
        };
        reply.insert (reply.end(), std::begin (record), std::end (record));
    }

    return reply;
}

struct Pending
{
    std::chrono::steady_clock::time_point due;
    sockaddr_in to;
    std::vector<unsigned char> reply;
};
} // namespace

LocalDnsServer::LocalDnsServer()
{
    socketFd = socket (AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (53);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);

    if (socketFd < 0 || bind (socketFd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
    {
        failure = std::string ("cannot bind 127.0.0.1:53: ") + std::strerror (errno);
        if (socketFd >= 0)
            close (socketFd);
        socketFd = -1;
        return;
    }

    thread = std::thread ([this] { run(); });
}

LocalDnsServer::~LocalDnsServer()
{
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (socketFd >= 0)
        close (socketFd);
}

void LocalDnsServer::run()
{
    std::vector<Pending> pending;

    while (! stopping)
    {
        const auto now = std::chrono::steady_clock::now();
        for (auto it = pending.begin(); it != pending.end();)
        {
            if (it->due > now)
            {
                ++it;
                continue;
            }
            sendto (socketFd, it->reply.data(), it->reply.size(), 0, reinterpret_cast<const sockaddr*> (&it->to), sizeof (it->to));
            it = pending.erase (it);
        }

        pollfd polled { socketFd, POLLIN, 0 };
        if (poll (&polled, 1, 20) <= 0)
            continue;

        Query query;
        query.packet.resize (512);
        socklen_t fromSize = sizeof (query.from);
        const auto received = recvfrom (socketFd, query.packet.data(), query.packet.size(), 0,
                                        reinterpret_cast<sockaddr*> (&query.from), &fromSize);
        if (received <= 0)
            continue;

        ++queries;
        query.packet.resize (static_cast<size_t> (received));
        if (! parse (query) || query.firstLabel == "silent")
            continue;

        const auto delay = query.firstLabel == "slow" ? slowAnswerDelay : std::chrono::milliseconds (0);
        pending.push_back ({ std::chrono::steady_clock::now() + delay, query.from, replyTo (query) });
    }
}
