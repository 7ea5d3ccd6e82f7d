#pragma once
#include "CrashClientRecord.h"
#include "CrashDumpServer.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QTimer;

// The part of CrashDumpServer that lives on its worker thread: every socket,
// every file and every callback is handled there.
class CrashDumpServerWorker : public QObject
{
    Q_OBJECT
public:
    CrashDumpServerWorker(const QString &path, const CrashDumpServer::Callbacks &callbacks, const QString &dumpFolder);
    ~CrashDumpServerWorker() override;

    // A registration that has not arrived whole by then is closed.
    static constexpr int kRegistrationTimeoutMs = 5000;
    // How often the clients' pids are looked at (an exit the socket did not show).
    static constexpr int kPidCheckMs = 1000;

public slots:
    bool start();
    void stop();

private:
    struct Client
    {
        qint64 peerPid = 0;
        uint peerUid = 0;
        QByteArray buffer;
        bool registered = false;
        bool crashed = false;
        CrashClientRecord record;
        QString dumpPath;
        QTimer *deadline = nullptr;
    };

    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void onDisconnected(QLocalSocket *socket);
    void checkPids();
    bool registerClient(QLocalSocket *socket, Client &client);
    bool sendDescriptor(QLocalSocket *socket, int fd);
    void end(QLocalSocket *socket);
    void drop(QLocalSocket *socket);

    QString m_path;
    CrashDumpServer::Callbacks m_callbacks;
    QString m_dumpFolder;
    QLocalServer *m_server = nullptr;
    QTimer *m_pidTimer = nullptr;
    QHash<QLocalSocket *, Client> m_clients;
};
