#pragma once
#include <QString>

class CrashClientRecord;
class CrashDumpServerWorker;
class QThread;

// The crash-dump server on the user's "crash-services" socket. A client
// registers with its pid and entries and gets the open descriptor of a fresh
// "<uuid>.dmp.part" (mode 0600) in the dump folder; its crash handler writes
// the dump there and tells the server, which names it "<uuid>.dmp". A client
// that ends without a crash leaves no file. The callbacks run on the
// server's own worker thread, one at a time, in the order of the events.
class CrashDumpServer
{
public:
    using ConnectedCallback = void (*)(void *context, const CrashClientRecord *client);
    using CrashedCallback = void (*)(void *context, const CrashClientRecord *client, const QString *dumpPath);
    using ExitedCallback = void (*)(void *context, const CrashClientRecord *client);

    struct Callbacks
    {
        ConnectedCallback connected = nullptr;
        CrashedCallback crashed = nullptr;
        ExitedCallback exited = nullptr;
        void *context = nullptr;
    };

    // endpointName: a bare socket name in the user's socket folder.
    CrashDumpServer(const QString &endpointName, const Callbacks &callbacks, const QString &dumpFolder);
    ~CrashDumpServer();
    CrashDumpServer(const CrashDumpServer &) = delete;
    CrashDumpServer &operator=(const CrashDumpServer &) = delete;

    // False when a live server answers on the endpoint, the socket folder is
    // refused or listening fails; nothing runs then.
    bool start();
    bool isRunning() const { return m_thread != nullptr; }
    QString path() const { return m_path; }

    static constexpr int kProbeTimeoutMs = 1000;

private:
    void stop();

    QString m_path;
    Callbacks m_callbacks;
    QString m_dumpFolder;
    QThread *m_thread = nullptr;
    CrashDumpServerWorker *m_worker = nullptr;
};
