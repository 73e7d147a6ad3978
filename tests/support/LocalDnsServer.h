#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

/** A real DNS server on 127.0.0.1, port 53 (in the test's own network
    namespace, see ResolverSandbox). What it does with a query depends on the
    name's first label:
    - "silent": reads the query and drops it, as a resolver that never answers;
    - "slow": answers 127.0.0.1 after slowAnswerDelay;
    - any other: answers 127.0.0.1 at once.
    Only IPv4 addresses are given; other record types get an empty answer. */
class LocalDnsServer
{
public:
    static constexpr std::chrono::milliseconds slowAnswerDelay { 4000 };

    LocalDnsServer();
    ~LocalDnsServer();

    /** False, with the reason, when port 53 could not be bound. */
    bool isRunning() const noexcept { return socketFd >= 0; }
    const std::string& whyNotRunning() const noexcept { return failure; }

    /** Queries received so far, for any name. */
    int queryCount() const noexcept { return queries.load(); }

private:
    void run();

    int socketFd = -1;
    std::string failure;
    std::atomic<bool> stopping { false };
    std::atomic<int> queries { 0 };
    std::thread thread;
};
