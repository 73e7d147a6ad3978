#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

/** A real HTTP server on the loopback address, answering from a table: each
    path gets its reply's bytes as they stand (status line, headers, body).
    A path can instead get no answer at all (the connection is accepted and
    held open until the server stops), or its reply a byte at a time. Unknown
    paths get a 404. */
class LocalHttpServer : private juce::Thread
{
public:
    LocalHttpServer();
    ~LocalHttpServer() override;

    /** Answers path with these bytes, then closes the connection. */
    void answer (const juce::String& path, const std::string& rawReply);

    /** Answers path with a complete 200 reply around the body's bytes. */
    void serve (const juce::String& path, const std::string& body, const std::string& contentType = "text/xml");

    /** Accepts requests for path and never answers them. */
    void neverAnswer (const juce::String& path);

    /** Answers path with its first sentAtOnce bytes at once, then the rest one
        at a time, each after a pause of intervalMs. The server answers nothing
        else until the client hangs up. */
    void trickle (const juce::String& path, const std::string& rawReply, int intervalMs, size_t sentAtOnce = 0);

    /** http://127.0.0.1:<port><path> */
    juce::String address (const juce::String& path) const;

    /** Requests received so far, answered or not. */
    int requestCount() const noexcept { return requests.load(); }

private:
    void run() override;
    void handle (juce::StreamingSocket& connection);

    juce::StreamingSocket listener;
    std::mutex tableLock;
    std::map<juce::String, std::string> replies;
    std::map<juce::String, bool> silent;
    struct Trickle
    {
        int intervalMs;
        size_t sentAtOnce;
    };
    std::map<juce::String, Trickle> trickles;
    std::atomic<int> requests { 0 };
    juce::OwnedArray<juce::StreamingSocket> heldOpen;
};
