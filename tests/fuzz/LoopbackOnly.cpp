// Linked into every fuzz target: an input may name a server, a host or an
// address (a server change, a courseware URL), and nothing may leave this
// machine. Connections and datagrams go to loopback or local sockets only,
// and only loopback names are resolved; anything else fails as unreachable.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

bool isLocal(const struct sockaddr *address, socklen_t length)
{
    if (!address)
        return true; // a connected socket's send: its peer passed connect()
    if (address->sa_family == AF_UNIX || address->sa_family == AF_UNSPEC)
        return true;
    if (address->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in))) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(address);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6))) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(address);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int connect(int fd, const struct sockaddr *address, socklen_t length)
{
    static const auto next = real<int (*)(int, const struct sockaddr *, socklen_t)>("connect");
    if (!isLocal(address, length)) {
        errno = ENETUNREACH;
        return -1;
    }
    return next(fd, address, length);
}

extern "C" ssize_t sendto(int fd, const void *buffer, size_t size, int flags, const struct sockaddr *address,
                          socklen_t length)
{
    static const auto next =
        real<ssize_t (*)(int, const void *, size_t, int, const struct sockaddr *, socklen_t)>("sendto");
    if (!isLocal(address, length)) {
        errno = ENETUNREACH;
        return -1;
    }
    return next(fd, buffer, size, flags, address, length);
}

extern "C" ssize_t sendmsg(int fd, const struct msghdr *message, int flags)
{
    static const auto next = real<ssize_t (*)(int, const struct msghdr *, int)>("sendmsg");
    if (message && !isLocal(static_cast<const struct sockaddr *>(message->msg_name), message->msg_namelen)) {
        errno = ENETUNREACH;
        return -1;
    }
    return next(fd, message, flags);
}

extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **result)
{
    static const auto next =
        real<int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **)>("getaddrinfo");
    if (node && std::strcmp(node, "localhost") != 0) {
        // Numeric addresses only, and those local: no name goes to a resolver.
        struct addrinfo numeric = hints ? *hints : addrinfo{};
        numeric.ai_flags |= AI_NUMERICHOST;
        struct addrinfo *found = nullptr;
        const int rc = next(node, service, &numeric, &found);
        if (rc != 0)
            return rc;
        for (const addrinfo *a = found; a; a = a->ai_next) {
            if (!isLocal(a->ai_addr, a->ai_addrlen)) {
                freeaddrinfo(found);
                return EAI_NONAME;
            }
        }
        *result = found;
        return 0;
    }
    return next(node, service, hints, result);
}
