#pragma once

#include "Deadline.h"

#include <cstddef>
#include <optional>
#include <string>

/** One plain HTTP GET on the calling thread that ends by a deadline in every
    phase: the name lookup, the connect, the request and the whole reply. The
    connection is closed and nothing of the exchange runs on once it returns. */
namespace BoundedHttpGet
{
struct Limits
{
    int waitMs;               // the longest the connect may take, and the reply come slower than a byte a second
    std::size_t maxBodyBytes; // a longer body, declared or arriving, is refused
};

/** The body of a complete "200" reply to a GET of address (http:// only;
    redirects are not followed); nothing for any other reply, a reply cut
    short, too long, too slow or too late, or no connection. */
std::optional<std::string> body (const std::string& address, Limits limits, Deadline deadline);
} // namespace BoundedHttpGet
