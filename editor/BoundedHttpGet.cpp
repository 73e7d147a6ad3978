#include "BoundedHttpGet.h"

#include "NameLookup.h"

#include <curl/curl.h>

#include <memory>

namespace BoundedHttpGet
{
namespace
{
constexpr long httpOk = 200;

struct UrlDeleter
{
    void operator() (CURLU* url) const noexcept { curl_url_cleanup (url); }
};

struct EasyDeleter
{
    void operator() (CURL* easy) const noexcept { curl_easy_cleanup (easy); }
};

struct ListDeleter
{
    void operator() (curl_slist* list) const noexcept { curl_slist_free_all (list); }
};

struct GlobalCurl
{
    GlobalCurl() : ready (curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~GlobalCurl()
    {
        if (ready)
            curl_global_cleanup();
    }

    const bool ready;
};

struct Target
{
    std::string host, port;
};

std::string part (CURLU* url, CURLUPart which)
{
    char* text = nullptr;
    if (curl_url_get (url, which, &text, CURLU_DEFAULT_PORT) != CURLUE_OK || text == nullptr)
        return {};

    std::string result (text);
    curl_free (text);
    return result;
}

std::optional<Target> targetOf (const std::string& address)
{
    const std::unique_ptr<CURLU, UrlDeleter> url (curl_url());
    if (url == nullptr || curl_url_set (url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK
        || part (url.get(), CURLUPART_SCHEME) != "http")
        return std::nullopt;

    Target target { part (url.get(), CURLUPART_HOST), part (url.get(), CURLUPART_PORT) };
    if (target.host.empty() || target.port.empty())
        return std::nullopt;

    return target;
}

struct Reception
{
    std::string body;
    std::size_t maxBytes;
};

size_t receive (char* data, size_t size, size_t count, void* context)
{
    auto& reception = *static_cast<Reception*> (context);
    const auto bytes = size * count;

    if (bytes > reception.maxBytes - reception.body.size())
        return 0; // more than a whole document may be: the transfer ends as failed

    reception.body.append (data, bytes);
    return bytes;
}

template <typename Value>
bool set (CURL* easy, CURLoption option, Value value)
{
    return curl_easy_setopt (easy, option, value) == CURLE_OK;
}
} // namespace

std::optional<std::string> body (const std::string& address, Limits limits, Deadline deadline)
{
    const auto target = targetOf (address);
    if (! target)
        return std::nullopt;

    // looked up here, bounded, and handed to the transfer, which then never looks up a name itself
    const auto addresses = NameLookup::addressesOf (target->host, deadline);
    if (addresses.empty())
        return std::nullopt;

    std::string resolved = target->host + ":" + target->port + ":";
    for (size_t i = 0; i < addresses.size(); ++i)
        resolved += (i == 0 ? "" : ",") + addresses[i];

    // declared so that the handle goes first, before the list it reads and the library
    const GlobalCurl global;
    const std::unique_ptr<curl_slist, ListDeleter> resolve (curl_slist_append (nullptr, resolved.c_str()));
    const std::unique_ptr<CURL, EasyDeleter> easy (global.ready ? curl_easy_init() : nullptr);
    if (easy == nullptr || resolve == nullptr)
        return std::nullopt;

    Reception reception { {}, limits.maxBodyBytes };
    const long remainingMs = deadline.remainingMs();
    auto* e = easy.get();

    const bool ready = set (e, CURLOPT_URL, address.c_str())
                       && set (e, CURLOPT_PROTOCOLS_STR, "http")
                       && set (e, CURLOPT_RESOLVE, resolve.get())
                       && set (e, CURLOPT_PROXY, "") // a proxy's name would be looked up without bound
                       && set (e, CURLOPT_NOSIGNAL, 1L)
                       && set (e, CURLOPT_FOLLOWLOCATION, 0L)
                       && set (e, CURLOPT_HTTP_VERSION, static_cast<long> (CURL_HTTP_VERSION_1_1))
                       && set (e, CURLOPT_FORBID_REUSE, 1L)
                       && set (e, CURLOPT_CONNECTTIMEOUT_MS, std::min<long> (limits.waitMs, remainingMs))
                       && set (e, CURLOPT_TIMEOUT_MS, std::max<long> (remainingMs, 1))
                       // a reply that has not begun, or stalls, for a whole wait is given up
                       && set (e, CURLOPT_LOW_SPEED_LIMIT, 1L)
                       && set (e, CURLOPT_LOW_SPEED_TIME, std::max<long> (limits.waitMs / 1000, 1))
                       && set (e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t> (limits.maxBodyBytes))
                       && set (e, CURLOPT_WRITEFUNCTION, receive)
                       && set (e, CURLOPT_WRITEDATA, &reception);

    if (! ready || remainingMs == 0 || curl_easy_perform (e) != CURLE_OK)
        return std::nullopt;

    long status = 0;
    if (curl_easy_getinfo (e, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != httpOk)
        return std::nullopt;

    return std::move (reception.body);
}
} // namespace BoundedHttpGet
