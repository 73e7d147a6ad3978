#pragma once

#include <string>

/** Lets a test process answer its own name lookups without touching the
    machine's: private mount and network namespaces (through a user namespace
    when not root), loopback up in them, and a resolver configuration naming
    127.0.0.1 alone over /etc/resolv.conf. A DNS server of the test's own,
    on 127.0.0.1 port 53, then answers every lookup the process makes. */
namespace resolver_sandbox
{
/** Enters the sandbox; call it first thing in main, before any thread
    starts. Empty when entered, otherwise why the machine does not allow it. */
std::string enter();

/** What enter() gave: empty when the process is in the sandbox. */
const std::string& whyNotEntered();
} // namespace resolver_sandbox
