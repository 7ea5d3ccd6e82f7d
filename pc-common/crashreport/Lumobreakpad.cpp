/*
 * Gathers what each client registers when it connects, marks it when its dump is reported, and at
 * its exit turns a crashed client's state into two signals. One leads to a post of the JSON
 * record, the other to a signed URL and an upload for each dump in the folder. The static
 * callbacks run on the server's thread and find the object through the context pointer, while the
 * slots do the network work in the object's own thread. The environment's URL and base are read in
 * the constructor and shared by both sides under a mutex.
 */
#include "Lumobreakpad.h"

#include "platform/crashdump/CrashClientRecord.h"
#include "platform/crashdump/CrashDumpClient.h"
#include "platform/crashdump/CrashDumpServer.h"
#include "HttpClient.h"
#include "HttpUploader.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/net/RunEnvironmentFile.h"
#include "SignedUploadUrl.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>

namespace lumo_pelk_breakpad {

namespace {
const char kEndpoint[] = "crash-services";
}

// The first call builds the object and so decides which thread its slots run in. C++ runs the
// initialiser once even when several threads race to it.
Lumobreakpad *Lumobreakpad::getInstance()
{
    // Lives until the process ends, with the server and its thread.
    static Lumobreakpad *instance = new Lumobreakpad;
    return instance;
}

Lumobreakpad::Lumobreakpad()
    : m_http(new HttpClient(this))
{
    // A queued signal copies its arguments through Qt's type registry, so the map type is
    // registered under the same qualified name the signal declares, before anything can be
    // emitted.
    qRegisterMetaType<Params>("lumo_pelk_breakpad::Lumobreakpad::Params");
    GetPushUrl();
    // These are automatic connections: an emit from the server's thread is queued to this object's
    // thread, so m_http and the uploaders are used there and not on the worker.
    connect(this, &Lumobreakpad::sigPingback, this, &Lumobreakpad::onSigPingback);
    connect(this, &Lumobreakpad::sigUploadDump, this, &Lumobreakpad::onSigUploadDump);
}

// The formal URL is the fallback. Without the file the result is the formal URL and an empty base,
// so records are still posted but dumps stay on disk. With the file, type 1 gives the formal URL
// and the "V2.4/formal" base; another type, say 2, gives the test URL and the "V2.4/stage" base.
QString Lumobreakpad::GetPushUrl()
{
    const QString formal = QStringLiteral("https://") + LumoSettings::text(QStringLiteral("Reporting/qosFormalHost")) + QStringLiteral("/client");
    const QString test = QStringLiteral("https://") + LumoSettings::text(QStringLiteral("Reporting/qosTestHost")) + QStringLiteral("/client");
    // The working directory is the program folder.
    const QString path = QDir::current().filePath(QStringLiteral("Dodud.dll"));
    QString url = formal;
    QString base;
    if (QFileInfo::exists(path)) {
        const RunEnvironmentFile env(path);
        const bool isFormal = env.type() == 1;
        url = isFormal ? formal : test;
        base = env.text(isFormal ? QStringLiteral("V2.4/formal") : QStringLiteral("V2.4/stage"));
    }
    {
        // The lock covers just the two assignments, so a callback asking for the URL does not wait
        // for the file to be read.
        QMutexLocker lock(&m_environmentMutex);
        m_pushUrl = url;
        m_logServiceBase = base;
    }
    qDebug().noquote() << "###########GetPushUrl()################" << url;
    return url;
}

// Uses none of the object's members, so it does not depend on startCrashServer().
bool Lumobreakpad::install(const Params &crashRecord, int timeoutMs)
{
    CrashDumpClient::Entries entries;
    for (auto it = crashRecord.constBegin(); it != crashRecord.constEnd(); ++it)
        entries.append({it.key(), it.value()});
    const bool installed = CrashDumpClient::install(entries, timeoutMs);
    // Names only: the record holds the token.
    qDebug().noquote() << "Lumobreakpad::install" << (installed ? "registered" : "no crash-dump server, not registered")
                       << entries.size() << "entries";
    return installed;
}

// The copy is made while the lock is held; ShowClientExited calls this from the server's thread.
QString Lumobreakpad::pushUrl() const
{
    QMutexLocker lock(&m_environmentMutex);
    return m_pushUrl;
}

QString Lumobreakpad::logServiceBase() const
{
    QMutexLocker lock(&m_environmentMutex);
    return m_logServiceBase;
}

void Lumobreakpad::startCrashServer()
{
    // m_server is set only after a successful start, so a call after a failed one tries again,
    // while a call after a successful one does nothing.
    if (m_server)
        return;
    QString base = LumoSettings::text(QStringLiteral("ProcessServer/dumpFolder"));
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Dumps/");
    QDir().mkpath(base);
    // The day is worked out once, here. A server that runs past midnight keeps the folder it was
    // started with.
    const QString day = QDir(base).filePath(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QByteArray native = QFile::encodeName(day);
    // The umask can clear bits from the mode given to mkdir, so chmod then sets exactly 0700. An
    // existing entry is accepted only if it is a folder, and its mode is left alone; any other
    // failure ends the start without a server.
    if (::mkdir(native.constData(), 0700) == 0) {
        ::chmod(native.constData(), 0700);
    } else if (errno != EEXIST || !QFileInfo(day).isDir()) {
        return;
    }
    CrashDumpServer::Callbacks callbacks;
    callbacks.connected = &Lumobreakpad::ShowClientConnected;
    callbacks.crashed = &Lumobreakpad::ShowClientCrashed;
    callbacks.exited = &Lumobreakpad::ShowClientExited;
    // The callbacks are static and get this pointer back as their context, so the object must
    // outlive the server. The instance from getInstance() is not deleted.
    callbacks.context = this;
    auto *server = new CrashDumpServer(QLatin1String(kEndpoint), callbacks, day);
    if (!server->start()) {
        delete server;
        return;
    }
    m_server = server;
    m_dumpFolder = day;
}

// Sorts the entries into two sets: params, which later become the upload URL's query, and data,
// the body of the crash record. token and apiVersion go to params alone, ptime to neither,
// appVersion to both, and other names to data.
void Lumobreakpad::ShowClientConnected(void *context, const CrashClientRecord *client)
{
    auto *self = static_cast<Lumobreakpad *>(context);
    if (!client->entriesComplete())
        qDebug().noquote() << "PopulateCustomInfo failed";
    qDebug().noquote() << "onClientConnected";

    ClientState state;
    QJsonObject data;
    QString lessonId;
    QString userName;
    bool hasLesson = false;
    for (const auto &entry : client->entries()) {
        const QString &name = entry.first;
        const QString &value = entry.second;
        // Handled before the general log line and before data is filled, so the value reaches
        // neither the log nor the record, which is itself logged below.
        if (name == QLatin1String("token")) {
            qDebug().noquote() << name << "***";
            state.params.insert(name, value);
            continue;
        }
        qDebug().noquote() << name << value;
        if (name == QLatin1String("apiVersion")) {
            state.params.insert(name, value);
            continue;
        }
        if (name == QLatin1String("ptime"))
            continue;
        data.insert(name, value);
        if (name == QLatin1String("userName")) {
            userName = value;
            hasLesson = true;
        } else if (name == QLatin1String("lessonId")) {
            lessonId = value;
            hasLesson = true;
        } else if (name == QLatin1String("appVersion")) {
            state.params.insert(name, value);
        }
    }
    // The URL's lessonId joins two entries: lessonId "42" and userName "ann" give "42_ann", while
    // the record keeps both apart. With only one of them the other half is empty, as in "42_";
    // with neither, the parameter is left out.
    if (hasLesson)
        state.params.insert(QStringLiteral("lessonId"), lessonId + QLatin1Char('_') + userName);
    data.insert(QStringLiteral("crashTime"), QDateTime::currentMSecsSinceEpoch());
    data.insert(QStringLiteral("actionTime"), QDateTime::currentMSecsSinceEpoch());
    state.record.insert(QStringLiteral("msgType"), QStringLiteral("crash"));
    state.record.insert(QStringLiteral("data"), data);
    qDebug().noquote() << "ShowClientConnected" << QJsonDocument(state.record).toJson(QJsonDocument::Compact);
    // The process id is the key, and insert replaces an older state under the same id, so a reused
    // id does not inherit an earlier client's entries.
    self->m_clients.insert(client->pid(), state);
}

// Only notes the crash; sending waits for ShowClientExited. The path is copied into the state
// because it is needed after this callback has returned.
void Lumobreakpad::ShowClientCrashed(void *context, const CrashClientRecord *client, const QString *dumpPath)
{
    auto *self = static_cast<Lumobreakpad *>(context);
    qDebug().noquote() << "ShowClientCrashed";
    ClientState &state = self->m_clients[client->pid()];
    state.dumpPath = *dumpPath;
    state.crashed = true;
}

void Lumobreakpad::ShowClientExited(void *context, const CrashClientRecord *client)
{
    auto *self = static_cast<Lumobreakpad *>(context);
    // take() removes the state whether or not the client crashed, so the table does not grow with
    // ended clients. For an unknown id it returns a default state, whose crashed flag is false,
    // and nothing is sent.
    const ClientState state = self->m_clients.take(client->pid());
    if (!state.crashed)
        return;
    // Copies go to the main thread; nothing there reads the state above.
    emit self->sigPingback(self->pushUrl(), QJsonDocument(state.record).toJson(QJsonDocument::Compact));
    emit self->sigUploadDump(state.params, state.dumpPath);
}

void Lumobreakpad::onSigPingback(const QString &url, const QByteArray &data)
{
    qDebug().noquote() << "UrlRequestPost" << data;
    m_http->post(QUrl(url), data);
}

void Lumobreakpad::onSigUploadDump(const Params &params, const QString &dumpPath)
{
    Params signedParams = params;
    // Added just before signing, so the time is that of the upload, not of the connection, and is
    // part of the signed parameters.
    signedParams.insert(QStringLiteral("timestamp"), SignedUploadUrl::timestampNow());
    const QString base = logServiceBase();
    const QUrl url = SignedUploadUrl::logUpload(base, signedParams);

    // The path "/d/x/a.dmp" gives the folder "/d/x". A path without a slash, or with its only
    // slash in front, gives an empty folder and ends the upload below.
    const int slash = dumpPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : dumpPath.left(slash);
    qDebug().noquote() << "ShowClientExited" << folder;
    if (folder.isEmpty())
        return;
    // Without an environment there is no host to send to: the dumps wait.
    if (base.isEmpty()) {
        qWarning().noquote() << "Lumobreakpad::onSigUploadDump no log-service base (no Dodud.dll): the dumps stay in" << folder;
        return;
    }
    // The whole folder is listed, not just the new dump, so dumps kept after an earlier failed
    // upload are sent again. Those the service took have been deleted and no longer appear.
    const QStringList dumps = QDir(folder).entryList({QStringLiteral("*.dmp")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    qDebug().noquote() << "#####dumpFiles#####" << dumps.join(QLatin1Char(' '));
    for (const QString &name : dumps) {
        // Each upload is started without waiting for the one before, so several can run at once.
        qDebug().noquote() << QStringLiteral("Sending ") + name;
        // Released by itself once its upload has finished.
        auto *uploader = new HttpUploader(url);
        uploader->uploadDump(folder + QLatin1Char('/') + name);
    }
}

} // namespace lumo_pelk_breakpad
