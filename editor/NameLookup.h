#pragma once

#include "Deadline.h"

#include <string>
#include <vector>

/** Finds the addresses of a host name within a deadline, on the calling
    thread alone. The system's own lookup cannot be bounded or abandoned
    safely (a lookup given up on keeps running, and writing, after its caller
    has gone), so the hosts file and the DNS servers that the resolver
    configuration names are asked directly. Nothing of the lookup is left
    running when it returns, whatever the network did. */
namespace NameLookup
{
/** The host's addresses as numeric text, IPv6 ones in brackets; a numeric
    host is its own address. Empty when the host has no address or the
    deadline passed first. */
std::vector<std::string> addressesOf (const std::string& host, Deadline deadline);
} // namespace NameLookup
