/*
 * Opens the home's daily log file and sends log files to the platform, while the global ::DebugLog
 * does the actual writing. openLogFile settles the path and stores it in
 * HomeSession::currentLogPath; uploadCurrentLog reads it back from there, so it relies on
 * openLogFile having run. Both go through doUpgrade_LocalLogInfo_To_Server_Once, which collects
 * the session's values and offers doGetLessonID as the source of the lesson id.
 */
#include "DebugLog.h"

#include "platform/os/DocumentsFolder.h"
#include "pc-common/log/GuiLogUpload.h"
#include "HomeSession.h"
#include "pc-common/json/JsonNumber.h"
#include "LuHttpClient.h"
#include "platform/os/ProgramPath.h"
#include "platform/os/WholeFile.h"

#include "pc-common/log/DebugLog.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace home {

namespace {
::DebugLog *core()
{
    // The leading colons matter: inside this namespace a bare DebugLog is the home's own class,
    // not the core.
    return ::DebugLog::getInstance();
}
} // namespace

DebugLog *DebugLog::getInstance()
{
    static DebugLog *instance = new DebugLog;
    return instance;
}

DebugLog::DebugLog()
{
    // The home writes every text, heartbeats and trails included.
    core()->setContentFilter(false);
}

void DebugLog::installMessageHandler()
{
    ::DebugLog::installMessageHandler();
}

void DebugLog::setClient(LuHttpClient *client)
{
    m_client = client;
}

void DebugLog::setProgramFolder(const QString &folder)
{
    m_programFolder = folder;
}

void DebugLog::setUploadWait(int ms)
{
    m_uploadWaitMs = ms;
}

QString DebugLog::baseUrl() const
{
    // A null client means the shared one, so setClient(nullptr) restores the default.
    return (m_client ? m_client : LuHttpClient::getInstance())->baseUrl();
}

bool DebugLog::openLogFile(const QString &programFileName)
{
    const QString folder = m_programFolder.isEmpty() ? ProgramPath::dirPath() : m_programFolder;
    const QString path = folder + QLatin1Char('/') + ::DebugLog::logFileName(programFileName, QDate::currentDate());
    // The path is fixed here with today's date. A run that goes past midnight therefore uploads
    // the file it opened, not one named after the new day.
    HomeSession::instance().currentLogPath = path;
    // The upload comes before the opening because a file the platform took is deleted; the new run
    // then starts an empty one. With the default wait the two tries can hold up start-up for about
    // 20 seconds. Their outcome does not affect the return value.
    if (!doUpgrade_LocalLogInfo_To_Server_Once(path))
        doUpgrade_LocalLogInfo_To_Server_Once(path);
    return core()->openFile(path);
}

bool DebugLog::uploadCurrentLog()
{
    const QString path = HomeSession::instance().currentLogPath;
    if (!doUpgrade_LocalLogInfo_To_Server_Once(path))
        doUpgrade_LocalLogInfo_To_Server_Once(path);
    return true;
}

bool DebugLog::doUpgrade_LocalLogInfo_To_Server_Once(const QString &path)
{
    const HomeSession &session = HomeSession::instance();
    GuiLogUpload::Values values;
    values.baseUrl = baseUrl();
    values.apiVersion = session.apiVersion;
    values.appVersion = session.appVersion;
    values.token = session.token;
    // Passed as a function, so the launch file is read when the uploader asks for the id and not
    // before.
    values.lessonId = [this] { return doGetLessonID(); };
    return GuiLogUpload::uploadOnce(path, values, m_uploadWaitMs);
}

QString DebugLog::doGetLessonID() const
{
    const QString login = HomeSession::instance().loginName;
    // Computed up front because every early return below needs it; the time part keeps ids of
    // different uploads apart to the second.
    const QString fallback = login + QLatin1Char('_')
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hhmmss"));
    qDebug().noquote() << "DebugLog::doGetLessonID" << fallback;

    const QString folder = DocumentsFolder::path() + QStringLiteral("/Lumo/temp/");
    if (!QDir(folder).exists()) {
        qDebug() << "DebugLog::doGetLessonID !isDir.exists";
        return fallback;
    }
    const WholeFile file = WholeFile::read(folder + QStringLiteral("stutemp.ini"), WholeFile::kLaunchCap, "DebugLog::doGetLessonID");
    if (file.status() == WholeFile::Missing) {
        qDebug() << "DebugLog::doGetLessonID !QFile.exists";
        return fallback;
    }
    if (!file.ok()) {
        qDebug() << "DebugLog::doGetLessonID !file.open";
        return fallback;
    }
    const QString text = QString::fromUtf8(file.bytes());
    if (text.length() < 1) {
        qDebug() << "DebugLog::doGetLessonID backDatas.length() < 1";
        return fallback;
    }
    // A launch file holds two documents joined by "###", as HomeLauncher::launchDocument writes
    // them, and the lesson is in the first. Without the marker indexOf gives -1, and left(-1)
    // keeps the whole text.
    const QJsonDocument lesson = QJsonDocument::fromJson(text.left(text.indexOf(QStringLiteral("###"))).toUtf8());
    const QJsonValue data = lesson.object().value(QStringLiteral("data"));
    if (!lesson.isObject() || !data.isObject())
        return fallback + QLatin1Char('_') + login;
    const QJsonValue lessonId = data.toObject().value(QStringLiteral("lessonId"));
    // A numeric id goes through JsonNumber, so its text does not depend on how QVariant formats a
    // double. With the number 4711 and the login "amy" the result is "4711_amy".
    const QString id = lessonId.isDouble() ? JsonNumber::truncatedText(lessonId) : lessonId.toVariant().toString();
    return id + QLatin1Char('_') + login;
}

} // namespace home
