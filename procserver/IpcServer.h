#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class IHandleMsg;
class QLocalServer;
class QLocalSocket;

// The local request server: one request block per connection, from peers of
// the own user only. Each connection is read on its own, so one that stalls
// keeps no other waiting; it is closed when its block has not come within
// the read bound.
class IpcServer : public QObject
{
    Q_OBJECT
public:
    // name: a bare socket name ("server-listen") in the user's socket folder.
    IpcServer(const QString &name, IHandleMsg *handler, QObject *parent = nullptr);
    ~IpcServer() override;

    // False when another server answered, or the folder or listen failed.
    bool isListening() const;
    QString path() const { return m_path; }

    // Bounds (read from lumo.ini at construction; tests shorten them).
    void setReadTimeout(int ms) { m_readTimeoutMs = ms; }
    void setMaxTextBytes(quint32 bytes) { m_maxTextBytes = bytes; }

    static constexpr int kProbeTimeoutMs = 1000;

private slots:
    void ServerNewConnection();
    void ServerReadyRead();

private:
    struct Connection
    {
        QLocalSocket *socket = nullptr;
        QByteArray buffer;
    };

    int indexOf(QLocalSocket *socket) const;
    void readFrom(QLocalSocket *socket, bool peerClosed);
    void onDisconnected(QLocalSocket *socket);
    void onReadTimeout(QLocalSocket *socket);
    void release(QLocalSocket *socket);

    IHandleMsg *m_handler = nullptr;
    QLocalServer *m_server = nullptr;
    // Accepted connections, oldest first, each with what it sent so far.
    QList<Connection> m_queue;
    QString m_path;
    int m_readTimeoutMs = 5000;
    quint32 m_maxTextBytes = 65536;
};
