#include "DebugLog.h"

#include "pc-common/net/BoundedWait.h"
#include "platform/os/CrashHandler.h"
#include "pc-common/log/mask/LogMask.h"
#include "platform/os/ProcessEnd.h"
#include "platform/os/ProgramPath.h"
#include "UploadLogThread.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QMutex>
#include <QTextStream>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
// One lock for console and file output of every thread. Not recursive:
// nothing done while it is held may log.
QMutex &logLock()
{
    static QMutex m;
    return m;
}
QFile *g_file = nullptr;
QTextStream *g_stream = nullptr;
std::atomic<bool> g_contentFilter{true};

// The crash handler writes its lines as debug lines without source context.
const char kCrashLinePrefix[] = ", , Line: 0, Content: ";

QString textOf(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}
}

DebugLog *DebugLog::getInstance()
{
    // Never destroyed: a late upload worker may outlive main().
    static DebugLog *instance = new DebugLog;
    return instance;
}

DebugLog::DebugLog()
{
    ProcessEnd::addFlushHook([this] { closeLogFile(); });
    // A late upload still running when main() returns would meet the
    // network library's globals being torn down: it gets its reply's bound
    // to end while the application object still stands.
    qAddPostRoutine(&DebugLog::endLateUploads);
}

void DebugLog::endLateUploads()
{
    DebugLog *log = getInstance();
    const int boundMs = log->m_replyMs + kLateUploadMarginMs;
    for (UploadLogThread *late : qAsConst(log->m_lateWorkers)) {
        if (!late->wait(boundMs))
            qDebug() << "DebugLog::endLateUploads an upload did not end in" << boundMs << "ms:" << late->filePath();
    }
}

void DebugLog::setContentFilter(bool on)
{
    g_contentFilter.store(on, std::memory_order_relaxed);
}

void DebugLog::installMessageHandler()
{
    qInstallMessageHandler(&DebugLog::messageHandler);
}

QString DebugLog::logFileName(const QString &programFileName, const QDate &date)
{
    const int dot = programFileName.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? programFileName : programFileName.left(dot);
    return QStringLiteral("%1_%2.log").arg(base, date.toString(QStringLiteral("yyyy-MM-dd")));
}

QString DebugLog::formatLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString file = textOf(context.file);
    const QString function = textOf(context.function);
    const QString line = QString::number(context.line);
    // One multi-argument arg(): a "%1" inside the message stays as it is.
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("%1, %2, Line: %3, Content: %4").arg(file, function, line, message);
    case QtWarningMsg:
        return QString();
    case QtCriticalMsg:
        return QStringLiteral("Critical: %1  %2  %3  %4").arg(QString::fromLocal8Bit(message.toLocal8Bit()), file, line, function);
    case QtFatalMsg:
        return QStringLiteral("Fatal: %1  %2  %3  %4").arg(QString::fromLocal8Bit(message.toLocal8Bit()), file, line, function);
    case QtInfoMsg:
        return QStringLiteral("Info: %1  %2  %3  %4").arg(QString::fromLocal8Bit(message.toLocal8Bit()), file, line, function);
    }
    return QString();
}

void DebugLog::messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.trimmed().isEmpty())
        return;
    const bool filtered = g_contentFilter.load(std::memory_order_relaxed);
    // Heartbeats are dropped before the lock: they come every few seconds.
    if (filtered && message.contains(QLatin1String("heartBeat")))
        return;
    const QString masked = LogMask::apply(message);
    const QByteArray console = masked.toLocal8Bit() + '\n';
    const bool consoleOnly = filtered && message.contains(QLatin1String("trail"));
    const QString line = consoleOnly ? QString() : formatLine(type, context, masked);

    logLock().lock();
    std::fwrite(console.constData(), 1, size_t(console.size()), stdout);
    std::fflush(stdout);
    if (!line.isEmpty() && g_stream) {
        *g_stream << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << ' ' << line << '\n';
        g_stream->flush();
    }
    if (type == QtFatalMsg && !consoleOnly)
        std::abort(); // the crash handler reports without this lock
    logLock().unlock();
}

void DebugLog::setProgramFolder(const QString &folder)
{
    m_programFolder = folder;
}

QString DebugLog::programFolder() const
{
    return m_programFolder.isEmpty() ? ProgramPath::dirPath() : m_programFolder;
}

void DebugLog::setUploadTimeouts(int waitMs, int replyMs)
{
    m_waitMs = waitMs;
    m_replyMs = replyMs;
}

void DebugLog::setUploadSource(UploadSource source)
{
    m_uploadSource = std::move(source);
}

DebugLog::Upload DebugLog::upload() const
{
    return m_uploadSource ? m_uploadSource() : Upload();
}

bool DebugLog::openLogFile(const QString &programFileName)
{
    const QString path = programFolder() + QLatin1Char('/') + logFileName(programFileName, QDate::currentDate());
    m_logFilePath = path;

    uploadWithRetries(path);
    uploadWithRetries(upload().channelLogPath);
    return openFile(path);
}

bool DebugLog::openFile(const QString &path)
{
    // An upload we stopped waiting for must not delete the file we now append to.
    for (UploadLogThread *late : qAsConst(m_lateWorkers)) {
        if (late->filePath() == path)
            late->keepFile();
    }
    auto *file = new QFile(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        delete file;
        qDebug() << "DebugLog::openLogFile open failed:" << path;
        return false;
    }
    // Lines quote lesson values: this user's only.
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto *stream = new QTextStream(file);
    stream->setCodec("utf-8");
    {
        QMutexLocker lock(&logLock());
        g_file = file;
        g_stream = stream;
    }
    CrashHandler::setLogDescriptor(file->handle(), kCrashLinePrefix);
    return true;
}

void DebugLog::closeLogFile()
{
    CrashHandler::setLogDescriptor(-1);
    QMutexLocker lock(&logLock());
    if (g_stream) {
        g_stream->flush();
        delete g_stream;
        g_stream = nullptr;
    }
    if (g_file) {
        g_file->close();
        delete g_file;
        g_file = nullptr;
    }
}

bool DebugLog::isLogFileOpen() const
{
    QMutexLocker lock(&logLock());
    return g_stream != nullptr;
}

bool DebugLog::doUpgrade_LocalLogInfo_To_Server()
{
    uploadWithRetries(m_logFilePath);
    uploadWithRetries(upload().channelLogPath);
    return true;
}

void DebugLog::uploadWithRetries(const QString &path)
{
    m_nextUploadPath = path;
    for (int attempt = 0; attempt < qMax(1, m_rules.triesPerFile); ++attempt) {
        if (doUpgrade_LocalLogInfo_To_Server_Once())
            return;
    }
}

UploadLogThread *DebugLog::takeIdleWorker()
{
    for (int i = m_lateWorkers.size() - 1; i >= 0; --i) {
        if (m_lateWorkers.at(i)->isFinished())
            delete m_lateWorkers.takeAt(i);
    }
    if (!m_worker) {
        m_worker = new UploadLogThread(this);
        connect(m_worker, &UploadLogThread::uploadDone, this, &DebugLog::logUploaded);
    }
    return m_worker;
}

bool DebugLog::doUpgrade_LocalLogInfo_To_Server_Once()
{
    closeLogFile();

    // Nothing to send (every start without an earlier log): no worker to start and wait for.
    const QFileInfo next(m_nextUploadPath);
    if (!next.exists()) {
        qDebug() << "DebugLog::doUpgrade_LocalLogInfo_To_Server_Once return: " << m_nextUploadPath << next.exists()
                 << next.size();
        emit logUploaded(m_nextUploadPath, false);
        return true;
    }

    const Upload target = upload();
    UploadLogThread::Values values;
    values.apiVersion = target.apiVersion;
    values.appVersion = target.appVersion;
    values.lessonId = m_rules.userNameInLessonId ? target.lessonId + QLatin1Char('_') + target.userName
                                                 : target.lessonId;
    values.token = target.token;

    UploadLogThread *worker = takeIdleWorker();
    worker->setUpload(m_nextUploadPath, target.apiUrl, values);
    worker->setReplyTimeout(m_replyMs);

    const bool inTime = BoundedWait::until(worker, &QThread::finished, m_waitMs,
                                           [worker] { worker->start(QThread::InheritPriority); });

    if (inTime) {
        worker->wait(); // finished() comes just before the thread is done
        return worker->succeeded();
    }
    // It goes on alone; the next upload gets a worker of its own.
    m_lateWorkers.append(worker);
    m_worker = nullptr;
    return false;
}
