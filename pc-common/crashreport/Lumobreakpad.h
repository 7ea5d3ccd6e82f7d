#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

class CrashClientRecord;
class CrashDumpServer;

namespace lumo_pelk_breakpad {

class HttpClient;

// The crash-dump service: runs the crash-dump server, and when a registered
// client that crashed has ended, posts its crash record to the analytics
// service and uploads the dumps of the day's folder to the log service.
// What each client registered is kept per client, so a crash is always
// reported with that client's own lesson.
class Lumobreakpad : public QObject
{
    Q_OBJECT
public:
    using Params = QMap<QString, QString>;

    static Lumobreakpad *getInstance();

    // Starts the crash-dump server once, on "crash-services", with the dumps
    // in today's folder below the dump folder (lumo.ini
    // ProcessServer/dumpFolder, by default "Dumps/" in the program's data
    // folder), made with mode 0700. Says nothing when it cannot start.
    void startCrashServer();
    bool isServing() const { return m_server != nullptr; }
    // Today's folder once the server runs.
    QString dumpFolder() const { return m_dumpFolder; }

    // The client side, for a program whose crashes the process server
    // reports: registers this process on "crash-services" with the record's
    // entries in key order, values whole (up to the layer's 4096 bytes), and
    // arms the crash handler to write the dump the server hands back. Waits
    // at most timeoutMs for the server; false, with one log line and nothing
    // armed, when none answers or the socket folder is refused. Once
    // installed, later calls change nothing.
    bool install(const Params &crashRecord, int timeoutMs = kInstallTimeoutMs);
    static constexpr int kInstallTimeoutMs = 1000;

    // Reads "Dodud.dll" in the working directory: returns the crash-record
    // URL and keeps it, with the log-service base of that environment.
    QString GetPushUrl();
    QString pushUrl() const;
    QString logServiceBase() const;

    // The crash-dump server's callbacks (on its worker thread).
    static void ShowClientConnected(void *context, const CrashClientRecord *client);
    static void ShowClientCrashed(void *context, const CrashClientRecord *client, const QString *dumpPath);
    static void ShowClientExited(void *context, const CrashClientRecord *client);

signals:
    void sigPingback(const QString &url, const QByteArray &data);
    void sigUploadDump(const lumo_pelk_breakpad::Lumobreakpad::Params &params, const QString &dumpPath);

public slots:
    void onSigPingback(const QString &url, const QByteArray &data);
    void onSigUploadDump(const lumo_pelk_breakpad::Lumobreakpad::Params &params, const QString &dumpPath);

private:
    Lumobreakpad();

    struct ClientState
    {
        QString dumpPath;
        Params params;
        bool crashed = false;
        QJsonObject record;
    };

    // Touched by the crash-dump server's thread alone: the main thread gets
    // copies through the queued signals.
    QHash<qint64, ClientState> m_clients;

    mutable QMutex m_environmentMutex;
    QString m_pushUrl;
    QString m_logServiceBase;

    QString m_dumpFolder;
    CrashDumpServer *m_server = nullptr;
    HttpClient *m_http = nullptr;
};

} // namespace lumo_pelk_breakpad
