/*
 * Opens the previewer's daily log and uploads a file already standing under that name before new
 * lines are added. openLogFile keeps the path in the StudentData record, the upload methods read
 * it from there, and the lesson id is worked out by a callback handed to the uploader. File
 * writing and posting are left to the shared ::DebugLog and GuiLogUpload.
 */
#include "DebugLog.h"

#include "pc-common/log/GuiLogUpload.h"
#include "LuHttpClient.h"
#include "PreviewerValues.h"
#include "platform/os/ProgramPath.h"
#include "classroom/core/RequestValues.h"
#include "StudentData.h"

#include "pc-common/log/DebugLog.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>

namespace previewer {

DebugLog *DebugLog::getInstance()
{
    static DebugLog *instance = new DebugLog;
    return instance;
}

DebugLog::DebugLog()
{
    // Heartbeats and trails are kept.
    ::DebugLog::setContentFilter(false);
}

void DebugLog::installMessageHandler()
{
    ::DebugLog::installMessageHandler();
}

bool DebugLog::openLogFile(const QString &programFileName)
{
    const QString folder = m_programFolder.isEmpty() ? ProgramPath::dirPath() : m_programFolder;
    // Beside the program, never found by replacing its name inside its path.
    const QString path = folder + QLatin1Char('/') + ::DebugLog::logFileName(programFileName, QDate::currentDate());
    // Stored before the next call, which takes no path and reads this field.
    StudentData::getInstance()->m_logFilePath = path;
    doUpgrade_LocalLogInfo_To_Server();
    return ::DebugLog::getInstance()->openFile(path);
}

bool DebugLog::doUpgrade_LocalLogInfo_To_Server()
{
    const QString path = StudentData::getInstance()->m_logFilePath;
    qDebug().noquote() << "==strFileFulPath===" << path;
    // The second result is dropped, so with the default wait two failed tries can hold the GUI
    // thread for about 2 × 10000 ms before the log is opened.
    if (!doUpgrade_LocalLogInfo_To_Server_Once(path))
        doUpgrade_LocalLogInfo_To_Server_Once(path);
    return true;
}

bool DebugLog::doUpgrade_LocalLogInfo_To_Server_Once(const QString &path)
{
    GuiLogUpload::Values values;
    values.baseUrl = QStringLiteral("http://") + (m_client ? m_client : LuHttpClient::getInstance())->baseUrl();
    values.apiVersion = RequestValues::apiVersion();
    values.appVersion = RequestValues::appVersion();
    values.token = RequestValues::token();
    // Capturing this is sound for the instance from getInstance, which is never deleted.
    values.lessonId = [this] { return doGetLessonID(); };
    return GuiLogUpload::uploadOnce(path, values, m_uploadWaitMs);
}

QString DebugLog::doGetLessonID() const
{
    const StudentData *record = StudentData::getInstance();
    QString id = record->m_lessonId.trimmed();
    // A one-character id counts as none, which covers the "0" that StudentData stores when the
    // lesson has no id.
    if (id.length() <= 1)
        id = PreviewerValues::lessonId().trimmed();
    // With no id at all and the user name "u1", the result is "u1_<time>_u1": the name stands in
    // for the id and is appended again below.
    if (id.length() <= 1)
        id = record->m_userName + QLatin1Char('_')
             + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hhmmss"));
    qDebug().noquote() << "DebugLog::doGetLessonID: " << id << record->m_userName;
    return id + QLatin1Char('_') + record->m_userName;
}

} // namespace previewer
