/*
 * Turns the launch text into the process-wide lesson record and finds the addresses of the web
 * services. setDocumentParsing() splits the text, then readConnection() stores server and user
 * values and readLesson() stores the room, teacher and students. Both copy some values into
 * RequestValues, which holds them apart from the record. getRunUrl() fills the service addresses
 * from the environment file, with the settings as fallback. openDailyLog() needs the launch text
 * read first, because it registers the secrets found there for masking. The other methods keep
 * small per-user tables that change during the lesson.
 */
#include "StudentData.h"

#include "pc-common/log/DebugLog.h"
#include "LaunchText.h"
#include "pc-common/log/mask/LogMask.h"
#include "LuHttpClient.h"
#include "platform/os/LumoSettings.h"
#include "platform/os/MessageBox.h"
#include "platform/os/ProgramPath.h"
#include "RequestValues.h"
#include "pc-common/net/RunEnvironmentFile.h"
#include "SettingFile.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QSysInfo>
#include <QTime>

#include <cmath>

namespace {

// Copies one entry of "students". toInt() gives 0 when "uid" is absent or not a whole JSON number,
// so the text "12" gives 0 while the number 12 gives 12. The status fields keep their default "1".
Student studentOf(const QJsonObject &o)
{
    Student s;
    s.headImage = LaunchText::textOf(o, "headImage");
    s.userName = LaunchText::textOf(o, "userName");
    s.userId = LaunchText::textOf(o, "userId");
    s.type = LaunchText::textOf(o, "type");
    s.uid = o.value(QLatin1String("uid")).toInt();
    return s;
}

} // namespace

StudentData *StudentData::gestance()
{
    static StudentData *const instance = new StudentData;
    return instance;
}

void StudentData::handOutToSharedClasses()
{
    // The daily log gets its upload values in openDailyLog().
    LuHttpClient::setRecordValues([] {
        // The record is looked up at each call, so a token or version read after this registration
        // is still the one handed out.
        const StudentData *r = StudentData::gestance();
        return LuHttpClient::RecordValues{r->m_token, r->m_apiVersion, r->m_appVersion};
    });
}

StudentData::StudentData(SettingFile *settings)
{
    m_apiUrl = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    SettingFile *file = settings ? settings : SettingFile::getInstance();
    // The address chosen in the settings is taken only when the lost list has entries. Once set,
    // it overrides the address of the launch text in readConnection().
    if (!file->getItemLostList().isEmpty()) {
        const QString preferred = file->getSelectItem(QStringLiteral("ipitem"));
        if (!preferred.isEmpty())
            m_preferredAddress = preferred;
    }
    // These describe the machine itself. The device text is only a first value: readConnection()
    // replaces it with the launch text's "deviceInfo", even when that is empty, while the system
    // name stays.
    m_osName = LaunchText::cleaned(QSysInfo::prettyProductName());
    m_deviceInfo = LaunchText::cleaned(QSysInfo::buildCpuArchitecture());
}

StudentData::~StudentData() = default;

bool StudentData::setDocumentParsing(const QString &text)
{
    // A second reading must not list everyone twice.
    m_student.clear();
    m_allStudents.clear();
    // Without a usable connection part nothing more is stored, and the problem text is kept for
    // launchProblem().
    const LaunchText::Parts parts = LaunchText::partsOf(text);
    m_launchProblem = parts.problem;
    if (!parts.connectionParsed)
        return false;
    // The connection values are stored before the problem is checked, so a false return can leave
    // them filled while both student lists are empty.
    readConnection(parts.connection);
    if (!m_launchProblem.isEmpty())
        return false;
    QJsonObject room = parts.lesson.value(QLatin1String("data")).toObject();
    // Some launch texts hold the room one level deeper. The nested object is used only when the
    // key is set and really names an object; otherwise "data" itself is the room.
    const QString nested = m_readerOptions.nestedRoomKey;
    if (!nested.isEmpty() && room.value(nested).isObject())
        room = room.value(nested).toObject();
    readLesson(room);
    return true;
}

void StudentData::readConnection(const QJsonObject &doc)
{
    // A preferred address wins over the launch text. Without one, the launch address becomes the
    // preferred one, so a second reading keeps the first address even if the new text names
    // another.
    if (!m_preferredAddress.isEmpty()) {
        m_address = m_preferredAddress;
    } else {
        m_address = LaunchText::textOf(doc, "address");
        m_preferredAddress = m_address;
    }
    m_tcpPort = LaunchText::portOf(doc, "tcpPort");
    // A second copy of the launch port. StudentRecord::setServer() changes m_tcpPort but not this
    // one.
    m_tcpPort2 = m_tcpPort;
    m_httpPort = LaunchText::portOf(doc, "httpPort");
    m_udpPort = LaunchText::portOf(doc, "udpPort");
    m_lessonType = LaunchText::textOf(doc, "lessonType");
    m_apiVersion = LaunchText::textOf(doc, "apiVersion");
    RequestValues::apiVersion() = m_apiVersion;
    m_appVersion = LaunchText::textOf(doc, "appVersion");
    RequestValues::appVersion() = m_appVersion;
    m_token = LaunchText::textOf(doc, "token");
    RequestValues::token() = m_token;
    m_logTime = LaunchText::textOf(doc, "logTime");
    m_userName = LaunchText::textOf(doc, "userName");
    m_md5Pwd = LaunchText::textOf(doc, "MD5Pwd");
    m_deviceInfo = LaunchText::textOf(doc, "deviceInfo");
    m_mobileNo = LaunchText::textOf(doc, "mobileNo");
    m_lat = LaunchText::textOf(doc, "lat");
    // Latitude and longitude are never left empty: a missing value becomes "0".
    if (m_lat.isEmpty())
        m_lat = QStringLiteral("0");
    m_lng = LaunchText::textOf(doc, "lng");
    if (m_lng.isEmpty())
        m_lng = QStringLiteral("0");
}

// The order matters here: the title cleaning needs the first lesson id and both clock texts, and
// the student loop needs the current user id. Values absent from the room become empty or zero,
// except where a step below says otherwise.
void StudentData::readLesson(const QJsonObject &data)
{
    m_qqSign = LaunchText::textOf(data, "qqSign");
    // This id serves the title cleaning below and is replaced by the liveroom id further down.
    // Which key it comes from depends on the reader options.
    const QString lessonId = LaunchText::integerTextOf(data.value(m_readerOptions.titleIdKey));
    m_lessonId = lessonId.isEmpty() ? QStringLiteral("0") : lessonId;

    const QJsonValue socketFlag = data.value(QLatin1String("socketFlag"));
    // Only the numbers 1 (true) and 2 (false) decide. With any other number, or a value that is
    // not a number, the flag keeps its former state, which is true in a new record.
    if (socketFlag.isDouble()) {
        if (socketFlag.toDouble() == 1)
            m_socketFlag = true;
        else if (socketFlag.toDouble() == 2)
            m_socketFlag = false;
    }

    const QDateTime start = LaunchText::lessonTimeOf(LaunchText::textOf(data, "startTime"));
    const QDateTime end = LaunchText::lessonTimeOf(LaunchText::textOf(data, "endTime"));
    // A time that does not parse gives an empty clock text, so the lesson time can be just " - ".
    // With both valid it reads like "10:00 - 10:45".
    const QString startClock = start.isValid() ? start.toString(QStringLiteral("hh:mm")) : QString();
    const QString endClock = end.isValid() ? end.toString(QStringLiteral("hh:mm")) : QString();
    m_lessonTime = startClock + QStringLiteral(" - ") + endClock;
    // Whole minutes, with the rest cut off: 10:00:00 to 10:45:30 is 2730 seconds and gives 45. An
    // end before the start gives a negative count unless the reader option raises it to 0.
    m_lessonMinutes = (start.isValid() && end.isValid()) ? static_cast<int>(start.secsTo(end) / 60) : 0;
    if (m_readerOptions.minutesAtLeastZero && m_lessonMinutes < 0)
        m_lessonMinutes = 0;

    // Strips what is shown elsewhere from the short title. With id 88 and a lesson from 10:00 to
    // 10:45, "88 Algebra 10:00-10:45" becomes "Algebra". Dashes and spaces inside the name go too.
    QString titleShort = LaunchText::textOf(data, "title_short");
    titleShort = LaunchText::removedAll(titleShort, m_lessonId);
    titleShort = LaunchText::removedAll(titleShort, startClock);
    titleShort = LaunchText::removedAll(titleShort, endClock);
    titleShort = LaunchText::removedAll(titleShort, QStringLiteral("-"));
    m_titleShort = LaunchText::removedAll(titleShort, QStringLiteral(" "));

    m_title = LaunchText::textOf(data, "title");
    m_courseTitle = m_title;

    const QJsonObject agora = data.value(QLatin1String("agoraAuth")).toObject();
    m_channelKey = LaunchText::textOf(agora, "channelKey");
    m_channelName = LaunchText::textOf(agora, "channelName");
    m_recordingKey = LaunchText::textOf(agora, "recordingKey");
    m_agoraToken = LaunchText::textOf(agora, "token");
    m_agoraUid = LaunchText::integerTextOf(agora.value(QLatin1String("uid")));

    m_currentUserId = LaunchText::textOf(data, "currentUserId");
    RequestValues::currentUserId() = m_currentUserId;

    // The raw numbers are kept beside the formatted times, for the quality events. They are 0 when
    // the field is not a JSON number.
    m_endTimeNumber = data.value(QLatin1String("endTime")).toDouble(0);
    m_startTimeNumber = data.value(QLatin1String("startTime")).toDouble(0);

    m_liveroomId = LaunchText::textOf(data, "liveroomId");
    RequestValues::liveroomId() = m_liveroomId;
    // From here on the record's lesson id is the liveroom id, which the log upload, StudentRecord
    // and StudentSession then use.
    m_lessonId = m_liveroomId;

    const QJsonObject teacher = data.value(QLatin1String("teacher")).toObject();
    m_teacher.headImage = LaunchText::textOf(teacher, "headImage");
    m_teacher.userName = LaunchText::textOf(teacher, "userName");
    m_teacher.userId = LaunchText::textOf(teacher, "userId");
    m_teacher.phone = LaunchText::textOf(teacher, "phone");
    m_teacher.uid = teacher.value(QLatin1String("uid")).toInt();

    const QJsonArray students = data.value(QLatin1String("students")).toArray();
    for (const QJsonValue &v : students) {
        const Student s = studentOf(v.toObject());
        m_allStudents.append(s);
        // The user's own entry goes to m_self and stays out of m_student, while m_allStudents
        // keeps it in its place. If nobody matches, m_self is left as it was.
        if (s.userId == m_currentUserId) {
            m_self.userId = s.userId;
            m_self.headImage = s.headImage;
            m_self.type = s.type;
            m_self.userName = s.userName;
            m_self.uid = s.uid;
        } else {
            m_student.append(s);
        }
    }
    qDebug() << "StudentData::setDocumentParsing m_student" << m_student.size();
}

const Student *StudentData::findStudent(const QString &userId) const
{
    // The size starts at -1, so the first search builds the index even for an empty list. Later a
    // changed list length triggers a rebuild.
    if (m_indexedSize != m_student.size())
        reindexStudents();
    for (int round = 0; round < 2; ++round) {
        const auto it = m_studentIndex.constFind(userId);
        if (it == m_studentIndex.constEnd())
            return nullptr;
        // A hit is checked against the list before use, since m_student is public and may be
        // edited directly. On a mismatch the index is rebuilt and searched once more. The pointer
        // returned points into m_student and is valid only until that list changes.
        if (*it < m_student.size() && m_student.at(*it).userId == userId)
            return &m_student.at(*it);
        // An entry was changed in place since the index was made.
        reindexStudents();
    }
    return nullptr;
}

void StudentData::reindexStudents() const
{
    m_studentIndex.clear();
    m_studentIndex.reserve(m_student.size());
    // From the end, so that an id listed twice finds its first entry.
    for (int i = m_student.size() - 1; i >= 0; --i)
        m_studentIndex.insert(m_student.at(i).userId, i);
    m_indexedSize = m_student.size();
}

QString StudentData::runFilePath()
{
    return ProgramPath::beside(QStringLiteral("Dodud.dll"));
}

bool StudentData::getRunUrl()
{
    return getRunUrl(runFilePath());
}

bool StudentData::getRunUrl(const QString &environmentFilePath)
{
    qDebug().noquote() << "datamodel getRunUrl" << environmentFilePath;
    if (!QFile::exists(environmentFilePath)) {
        qDebug().noquote() << "datamodel getRunUrl file not exist, file: " + environmentFilePath;
        return false;
    }
    const RunEnvironmentFile env(environmentFilePath);
    const int type = env.type();
    // Kept for the log line at the end, which shows the address before any default from the
    // settings is put in.
    QString lastRead = m_apiUrl;
    // Other types leave both addresses as they were, and the defaults below step in only for an
    // empty one.
    if (type == 1 || type == 0) {
        m_studyUrl = env.selectedBase(QStringLiteral("Study"));
        m_apiUrl = env.selectedBase(QStringLiteral("V2.4"));
        lastRead = m_apiUrl;
    }
    if (m_apiUrl.isEmpty())
        m_apiUrl = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    if (m_studyUrl.isEmpty())
        m_studyUrl = LumoSettings::text(QStringLiteral("Environment/defaultStudyUrl"));
    // Must follow the fallback above, so that the number matches the address finally in use.
    m_environmentType = environmentTypeOf(m_apiUrl);

    RequestValues::miniUrl() = env.text(QStringLiteral("DoviReraz/miniUrl"));
    RequestValues::miniH5() = env.text(QStringLiteral("DoviReraz/miniH5"));
    qDebug().noquote() << "getRunUrl" << lastRead;
    return true;
}

void StudentData::showRunFileMissing(const QString &environmentFilePath)
{
    MessageBox::show(QMessageBox::Critical, LumoSettings::text(QStringLiteral("Environment/displayName")),
                     QStringLiteral("文件: %1, 不存在, 程序将退出.").arg(environmentFilePath));
}

int StudentData::environmentTypeOf(const QString &apiUrl)
{
    return RunEnvironmentFile::environmentNumberOf(apiUrl);
}

void StudentData::addUserInRoom(const QString &userId)
{
    m_usersInRoom.insert(userId);
}

void StudentData::removeUserInRoom(const QString &userId)
{
    m_usersInRoom.remove(userId);
}

void StudentData::addRewardCount(const QString &userId)
{
    // An unknown user starts from 0, so the first reward gives 1.
    m_rewardCount[userId] = m_rewardCount.value(userId, 0) + 1;
}

QString StudentData::getUserAvRight(const QString &userId) const
{
    const auto it = m_avRights.constFind(userId);
    // The pair holds video first and audio second; only the audio half is returned.
    return it == m_avRights.constEnd() ? QStringLiteral("1") : it->second;
}

// The secrets are registered before the file is opened, so lines written from the opening on are
// already masked. A token that changes later is not added by this call.
bool StudentData::openDailyLog(const QString &programFileName)
{
    // Secrets known by value are masked wherever a log line quotes them.
    for (const QString &secret : {m_token, m_md5Pwd, m_agoraToken, m_channelKey, m_recordingKey, m_qqSign,
                                  RequestValues::token()})
        LogMask::addSecretValue(secret);

    DebugLog *log = DebugLog::getInstance();
    // Read at each upload, as the record may change during the lesson.
    log->setUploadSource([this] {
        // The versions come from RequestValues and the rest from this record. The callback holds a
        // bare pointer to the record, which must therefore outlive the log's use of it.
        DebugLog::Upload u;
        u.apiUrl = m_apiUrl;
        u.apiVersion = RequestValues::apiVersion();
        u.appVersion = RequestValues::appVersion();
        u.lessonId = m_lessonId;
        u.userName = m_userName;
        u.token = m_token;
        u.channelLogPath = m_channelLogPath;
        return u;
    });
    const bool opened = log->openLogFile(programFileName);
    // The path is stored whether or not opening succeeded; the return value alone tells the caller
    // that.
    m_logFilePath = log->logFilePath();
    return opened;
}
