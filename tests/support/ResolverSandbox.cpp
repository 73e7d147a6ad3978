#include "ResolverSandbox.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace resolver_sandbox
{
namespace
{
std::string reason = "the sandbox was not entered";

std::string failed (const std::string& what)
{
    return what + ": " + std::strerror (errno);
}

bool writeFile (const char* path, const std::string& text)
{
    std::ofstream file (path);
    file << text;
    return static_cast<bool> (file.flush());
}

// a user namespace in which this user is root, owning the namespaces that follow
std::string becomeRootOfAUserNamespace()
{
    const auto uid = getuid();
    const auto gid = getgid();

    if (unshare (CLONE_NEWUSER) != 0)
        return failed ("cannot create a user namespace");

    if (! writeFile ("/proc/self/setgroups", "deny")
        || ! writeFile ("/proc/self/uid_map", "0 " + std::to_string (uid) + " 1")
        || ! writeFile ("/proc/self/gid_map", "0 " + std::to_string (gid) + " 1"))
        return failed ("cannot map this user in its user namespace");

    return {};
}

std::string bringUpLoopback()
{
    const int fd = socket (AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return failed ("cannot open a socket to bring up loopback");

    ifreq request {};
    std::strncpy (request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = ioctl (fd, SIOCGIFFLAGS, &request) == 0
                    && (request.ifr_flags |= IFF_UP, ioctl (fd, SIOCSIFFLAGS, &request) == 0);
    const auto result = up ? std::string() : failed ("cannot bring up loopback");
    close (fd);
    return result;
}

std::string useOwnResolverConfiguration()
{
    char path[] = "/tmp/tarnix-resolv-XXXXXX";
    const int fd = mkstemp (path);
    if (fd < 0)
        return failed ("cannot write a resolver configuration");
    close (fd);

    std::string result;
    if (! writeFile (path, "nameserver 127.0.0.1\n"))
        result = failed ("cannot write a resolver configuration");
    else if (mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        result = failed ("cannot make the mounts private");
    else if (mount (path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        result = failed ("cannot put a resolver configuration over /etc/resolv.conf");

    unlink (path); // the mount keeps the file for as long as the process lives
    return result;
}

std::string enterNamespaces()
{
    if (geteuid() != 0)
        if (auto why = becomeRootOfAUserNamespace(); ! why.empty())
            return why;

    if (unshare (CLONE_NEWNS | CLONE_NEWNET) != 0)
        return failed ("cannot create mount and network namespaces");

    if (auto why = bringUpLoopback(); ! why.empty())
        return why;

    return useOwnResolverConfiguration();
}
} // namespace

std::string enter()
{
    reason = enterNamespaces();
    return reason;
}

const std::string& whyNotEntered()
{
    return reason;
}
} // namespace resolver_sandbox
