#pragma once
#include <QString>

class QLocalServer;

// Where the suite's local sockets live, and who may use them. Every side of
// a local link resolves its socket through here: the folder belongs to this
// user alone, and a server talks only to peers of its own user.
class LocalEndpoint
{
public:
    // "<runtime dir>/lumo", made with mode 0700 when missing. Empty, with one
    // log line, when there is no runtime dir or when the folder is a link,
    // belongs to another user or has any other mode.
    static QString folder();
    // folder() + "/" + name for a bare name ("server-listen",
    // "crash-services"); empty when the folder is refused or the name is not
    // a plain file name.
    static QString socketPath(const QString &name);

    // The peer's uid and pid of a connected local socket (SO_PEERCRED).
    static bool peerCredentials(qintptr descriptor, uint *uid, qint64 *pid);
    // Only our own user may talk to us.
    static bool isOwnUser(uint uid);
    // False when the peer cannot be read or runs as another user.
    static bool peerIsOwnUser(qintptr descriptor);

    // Whether a live server answers on path within timeoutMs.
    static bool isServed(const QString &path, int timeoutMs);
    // Clears a socket file a killed server left, then listens on path with
    // the socket open to this user only.
    static bool listen(QLocalServer *server, const QString &path);
};
