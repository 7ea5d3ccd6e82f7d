/*
 * Routes the player's logging into the suite's shared log core, the global ::DebugLog; this class
 * picks the file and turns the content filter off. The filter changes in the constructor, so
 * getInstance() has to run before messages that must not be dropped.
 */
#include "DebugLog.h"

#include "LuHttpClient.h"
#include "platform/os/ProgramPath.h"
#include "classroom/core/StudentData.h"

#include "pc-common/log/DebugLog.h"

#include <QDate>

namespace player {

namespace {
::DebugLog *core()
{
    return ::DebugLog::getInstance();
}
} // namespace

DebugLog *DebugLog::getInstance()
{
    // Allocated once and not deleted here, so a pointer held by a closing callback stays valid
    // until the process ends.
    static DebugLog *instance = new DebugLog;
    return instance;
}

DebugLog::DebugLog()
{
    // The player keeps every text, heartbeats and trails included.
    ::DebugLog::setContentFilter(false);
}

LuHttpClient *DebugLog::httpClient()
{
    if (!m_client)
        m_client = LuHttpClient::getInstance();
    return m_client;
}

void DebugLog::messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    ::DebugLog::messageHandler(type, context, message);
}

void DebugLog::installMessageHandler()
{
    ::DebugLog::installMessageHandler();
}

QString DebugLog::logFileName(const QString &programFileName, const QDate &date)
{
    return ::DebugLog::logFileName(programFileName, date);
}

bool DebugLog::openLogFile(const QString &programFileName)
{
    const QString folder = m_programFolder.isEmpty() ? ProgramPath::dirPath() : m_programFolder;
    // The date is read once, so logFilePath() keeps naming the opening day's file after midnight.
    // The path is stored even when opening then fails.
    m_logFilePath = folder + QLatin1Char('/') + logFileName(programFileName, QDate::currentDate());
    StudentData::gestance()->m_logFilePath = m_logFilePath;
    // Nothing goes up first: the player keeps its log on this machine.
    return core()->openFile(m_logFilePath);
}

void DebugLog::closeLogFile()
{
    core()->closeLogFile();
}

} // namespace player
