#include "DebugLog.h"

#include "CrashHandler.h"
#include "LogMask.h"
#include "LuHttpClient.h"
#include "ProcessEnd.h"
#include "ProgramPath.h"
#include "StudentData.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace player {

namespace {
QMutex &logLock()
{
    static QMutex m;
    return m;
}
QFile *g_file = nullptr;
QTextStream *g_stream = nullptr;

const char kCrashLinePrefix[] = ", , Line: 0, Content: ";

QString textOf(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

QString formatLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString file = textOf(context.file);
    const QString function = textOf(context.function);
    const QString line = QString::number(context.line);
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("%1, %2, Line: %3, Content: %4").arg(file, function, line, message);
    case QtWarningMsg:
        return QString();
    case QtInfoMsg:
        return QStringLiteral("Info: %1  %2  %3  %4").arg(message, file, line, function);
    case QtCriticalMsg:
        return QStringLiteral("Critical: %1  %2  %3  %4").arg(message, file, line, function);
    case QtFatalMsg:
        return QStringLiteral("Fatal: %1  %2  %3  %4").arg(message, file, line, function);
    }
    return QString();
}
} // namespace

DebugLog *DebugLog::getInstance()
{
    static DebugLog *instance = new DebugLog;
    return instance;
}

DebugLog::DebugLog()
{
    ProcessEnd::addFlushHook([this] { closeLogFile(); });
}

LuHttpClient *DebugLog::httpClient()
{
    if (!m_client)
        m_client = LuHttpClient::getInstance();
    return m_client;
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

void DebugLog::messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.trimmed().isEmpty())
        return;
    const QString masked = LogMask::apply(message);
    const QByteArray console = masked.toLocal8Bit() + '\n';
    const QString line = formatLine(type, context, masked);

    QMutexLocker lock(&logLock());
    std::fwrite(console.constData(), 1, size_t(console.size()), stdout);
    std::fflush(stdout);
    if (!line.isEmpty() && g_stream) {
        *g_stream << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << ' ' << line << '\n';
        g_stream->flush();
    }
    if (type == QtFatalMsg)
        std::abort();
}

bool DebugLog::openLogFile(const QString &programFileName)
{
    const QString folder = m_programFolder.isEmpty() ? ProgramPath::dirPath() : m_programFolder;
    const QString path = folder + QLatin1Char('/') + logFileName(programFileName, QDate::currentDate());
    m_logFilePath = path;
    StudentData::gestance()->m_logFilePath = path;

    auto *file = new QFile(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        delete file;
        return false;
    }
    auto *stream = new QTextStream(file);
    stream->setCodec("UTF-8");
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
    delete g_stream;
    g_stream = nullptr;
    if (g_file)
        g_file->close();
    delete g_file;
    g_file = nullptr;
}

} // namespace player
