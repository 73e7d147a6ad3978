#include "LocalHttpServer.h"

#include <algorithm>

#include <sys/socket.h>

namespace
{
// A client may hang up before the reply ends: that ends the write, not the process.
bool sendAll (juce::StreamingSocket& connection, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto sent = ::send (connection.getRawSocketHandle(), data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t> (sent);
    }
    return true;
}
} // namespace

LocalHttpServer::LocalHttpServer() : juce::Thread ("LocalHttpServer")
{
    // port 0: the system picks a free one
    if (! listener.createListener (0, "127.0.0.1"))
        jassertfalse;

    startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    signalThreadShouldExit();
    listener.close();
    stopThread (2000);
}

void LocalHttpServer::answer (const juce::String& path, const std::string& rawReply)
{
    const std::lock_guard<std::mutex> lock (tableLock);
    replies[path] = rawReply;
}

void LocalHttpServer::serve (const juce::String& path, const std::string& body, const std::string& contentType)
{
    answer (path, "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string (body.size())
                      + "\r\nConnection: close\r\n\r\n" + body);
}

void LocalHttpServer::neverAnswer (const juce::String& path)
{
    const std::lock_guard<std::mutex> lock (tableLock);
    silent[path] = true;
}

void LocalHttpServer::trickle (const juce::String& path, const std::string& rawReply, int intervalMs, size_t sentAtOnce)
{
    answer (path, rawReply);
    const std::lock_guard<std::mutex> lock (tableLock);
    trickles[path] = { intervalMs, std::min (sentAtOnce, rawReply.size()) };
}

juce::String LocalHttpServer::address (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + path;
}

void LocalHttpServer::run()
{
    while (! threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());
        if (connection == nullptr)
            continue; // the listener was closed

        handle (*connection);

        // an unanswered request keeps its connection until the server stops
        if (connection->isConnected())
            heldOpen.add (connection.release());
    }
}

void LocalHttpServer::handle (juce::StreamingSocket& connection)
{
    // the request line and headers, up to the blank line
    juce::MemoryOutputStream request;
    char c = 0;
    while (connection.waitUntilReady (true, 2000) == 1 && connection.read (&c, 1, false) == 1)
    {
        request.writeByte (c);
        if (request.toString().endsWith ("\r\n\r\n"))
            break;
    }

    ++requests;
    const auto path = request.toString().upToFirstOccurrenceOf ("\r\n", false, false).fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);

    std::string reply;
    Trickle trickle { 0, 0 };
    {
        const std::lock_guard<std::mutex> lock (tableLock);
        if (silent.count (path) != 0)
            return; // held open by the caller, never answered

        const auto found = replies.find (path);
        reply = found != replies.end() ? found->second
                                       : std::string ("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        if (const auto slow = trickles.find (path); slow != trickles.end())
            trickle = slow->second;
    }

    if (trickle.intervalMs > 0)
    {
        // until the client gives up or the server stops
        if (sendAll (connection, reply.data(), trickle.sentAtOnce))
            for (size_t i = trickle.sentAtOnce; i < reply.size(); ++i)
                if (wait (trickle.intervalMs) || threadShouldExit() || ! sendAll (connection, &reply[i], 1))
                    break;

        connection.close();
        return;
    }

    sendAll (connection, reply.data(), reply.size());
    connection.close();
}
