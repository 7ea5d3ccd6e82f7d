/*
 * Registers the process with the crash server and arms the crash handler with the two descriptors
 * this yields. registerProcess() connects, sends the encoded entries and waits for the answer that
 * carries the dump file. One clock, started before the connect, runs through all three steps, so
 * timeoutMs limits the waiting of the whole exchange and not of each step. On success both
 * descriptors stay open and pass to the crash handler.
 */
#include "CrashDumpClient.h"

#include "platform/os/CrashHandler.h"
#include "platform/os/LocalEndpoint.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
std::atomic<bool> g_installed{false};

int remaining(const QElapsedTimer &t, int timeoutMs)
{
    // With 1000 ms allowed and 300 gone, 700 are left. Held at 0 because poll() takes a negative
    // timeout as waiting without end.
    return qMax(0, timeoutMs - int(t.elapsed()));
}

bool waitFor(int fd, short events, const QElapsedTimer &t, int timeoutMs)
{
    for (;;) {
        struct pollfd p;
        p.fd = fd;
        p.events = events;
        p.revents = 0;
        const int n = ::poll(&p, 1, remaining(t, timeoutMs));
        // A signal cut the wait short: poll again, with only the time still left.
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 && (p.revents & events);
    }
}

int connectWithin(const QByteArray &path, const QElapsedTimer &t, int timeoutMs)
{
    struct sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // A path that fills sun_path would leave no room for the ending zero byte, which the memset
    // above provides.
    if (path.size() >= int(sizeof addr.sun_path))
        return -1;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN) {
            ::close(fd);
            return -1;
        }
        // Writable only says that a pending connect has finished; SO_ERROR tells whether it
        // succeeded.
        int err = 0;
        socklen_t len = sizeof err;
        if (!waitFor(fd, POLLOUT, t, timeoutMs) || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

bool sendAll(int fd, const QByteArray &bytes, const QElapsedTimer &t, int timeoutMs)
{
    int sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; a SIGPIPE would by default end
        // the program.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += int(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, t, timeoutMs))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// The server's answer: one byte and the dump file's descriptor.
int receiveDescriptor(int fd, const QElapsedTimer &t, int timeoutMs)
{
    if (!waitFor(fd, POLLIN, t, timeoutMs))
        return -1;
    char byte = 0;
    struct iovec iov;
    iov.iov_base = &byte;
    iov.iov_len = 1;
    // The union gives the byte buffer the alignment that cmsghdr needs.
    union {
        char buf[CMSG_SPACE(sizeof(int))];
        struct cmsghdr align;
    } control;
    std::memset(&control, 0, sizeof control);
    struct msghdr msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control.buf;
    msg.msg_controllen = sizeof control.buf;
    ssize_t n;
    do {
        n = ::recvmsg(fd, &msg, MSG_CMSG_CLOEXEC);
    } while (n < 0 && errno == EINTR);
    // Zero bytes mean that the server closed the connection without accepting, as it does when it
    // refuses a registration.
    if (n != 1 || byte != 'K')
        return -1;
    for (struct cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len == CMSG_LEN(sizeof(int))) {
            int received = -1;
            std::memcpy(&received, CMSG_DATA(c), sizeof(int));
            return received;
        }
    }
    return -1;
}
}

CrashDumpClient::Registration CrashDumpClient::registerProcess(qint64 pid, const Entries &entries, int timeoutMs)
{
    Registration r;
    const QString path = LocalEndpoint::socketPath(QStringLiteral("crash-services"));
    if (path.isEmpty())
        return r;
    QElapsedTimer t;
    t.start();
    const int fd = connectWithin(QFile::encodeName(path), t, timeoutMs);
    if (fd < 0)
        return r;
    // The answer is waited for only when the whole registration went out.
    const int dump = sendAll(fd, CrashRegistration::encode(pid, entries), t, timeoutMs) ? receiveDescriptor(fd, t, timeoutMs) : -1;
    if (dump < 0) {
        ::close(fd);
        return r;
    }
    // From here on the crash handler writes to it: plain blocking writes.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    r.socket = fd;
    r.dumpFile = dump;
    return r;
}

bool CrashDumpClient::install(const Entries &entries, int timeoutMs)
{
    if (g_installed.load())
        return true;
    if (!CrashHandler::install())
        return false;
    const Registration r = registerProcess(qint64(::getpid()), entries, timeoutMs);
    if (!r.ok())
        return false;
    CrashHandler::setDumpDescriptors(r.dumpFile, r.socket);
    // Set only after the descriptors are handed over, so a failed install can be tried again.
    g_installed.store(true);
    return true;
}

bool CrashDumpClient::isInstalled()
{
    return g_installed.load();
}
