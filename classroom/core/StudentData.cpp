#include "StudentData.h"

#include "DebugLog.h"
#include "LuHttpClient.h"
#include "LumoSettings.h"
#include "MessageBox.h"
#include "ProgramPath.h"
#include "RequestValues.h"
#include "RunEnvironmentFile.h"
#include "SettingFile.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QSysInfo>
#include <QTime>

namespace {

// Launch values are JSON texts: anything else reads as the empty text.
QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

int portOf(const QJsonObject &o, const char *key)
{
    const QString t = textOf(o, key);
    if (t.isEmpty())
        return 0;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const int port = t.toInt(&ok);
    return ok ? port : 0;
}

// An integral JSON number as decimal text; empty when it is not one.
QString integerTextOf(const QJsonValue &v)
{
    if (!v.isDouble())
        return QString();
    const double d = v.toDouble();
    if (d != static_cast<double>(static_cast<qint64>(d)))
        return QString();
    return QString::number(static_cast<qint64>(d));
}

QString cleaned(QString text)
{
    text.remove(QLatin1Char('#'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// "yyyy-MM-dd hh:mm:ss" without a time zone, so that the lesson length does
// not move with daylight saving.
QDateTime lessonTimeOf(const QString &text)
{
    if (text.size() != 19 || text.at(10) != QLatin1Char(' '))
        return QDateTime();
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

QString removedAll(QString text, const QString &part)
{
    if (!part.isEmpty())
        text.remove(part, Qt::CaseSensitive);
    return text;
}

Student studentOf(const QJsonObject &o)
{
    Student s;
    s.headImage = textOf(o, "headImage");
    s.userName = textOf(o, "userName");
    s.userId = textOf(o, "userId");
    s.type = textOf(o, "type");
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
    DebugLog::getInstance()->setLesson(
        [] {
            const StudentData *r = StudentData::gestance();
            DebugLog::Lesson l;
            l.secrets = QStringList{r->m_token,        r->m_md5Pwd, r->m_agoraToken,
                                    r->m_channelKey,   r->m_recordingKey, r->m_qqSign};
            l.lessonId = r->m_lessonId;
            l.userName = r->m_userName;
            l.token = r->m_token;
            l.apiUrl = r->m_apiUrl;
            l.channelLogPath = r->m_channelLogPath;
            return l;
        },
        [](const QString &path) { StudentData::gestance()->m_logFilePath = path; });
    LuHttpClient::setRecordValues([] {
        const StudentData *r = StudentData::gestance();
        return LuHttpClient::RecordValues{r->m_token, r->m_apiVersion, r->m_appVersion};
    });
}

StudentData::StudentData(SettingFile *settings)
{
    m_apiUrl = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    SettingFile *file = settings ? settings : SettingFile::getInstance();
    if (!file->getItemLostList().isEmpty()) {
        const QString preferred = file->getSelectItem(QStringLiteral("ipitem"));
        if (!preferred.isEmpty())
            m_preferredAddress = preferred;
    }
    m_osName = cleaned(QSysInfo::prettyProductName());
    m_deviceInfo = cleaned(QSysInfo::buildCpuArchitecture());
}

StudentData::~StudentData() = default;

void StudentData::setDocumentParsing(const QString &text)
{
    m_student.clear();
    const QStringList pieces = text.split(QStringLiteral("###"), Qt::KeepEmptyParts);
    const QString lessonText = pieces.value(0);
    const QString connectionText = pieces.value(1);

    QJsonParseError error;
    const QJsonDocument connection = QJsonDocument::fromJson(connectionText.toUtf8(), &error);
    QJsonObject connectionObject;
    if (pieces.size() > 1 && error.error == QJsonParseError::NoError && connection.isObject()) {
        connectionObject = connection.object();
        readConnection(connectionObject);
    }
    if (textOf(connectionObject, "id").isEmpty())
        return;

    const QJsonDocument lesson = QJsonDocument::fromJson(lessonText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !lesson.isObject()
        || !lesson.object().contains(QLatin1String("data")))
        return;
    QJsonObject room = lesson.object().value(QLatin1String("data")).toObject();
    const QString nested = m_readerOptions.nestedRoomKey;
    if (!nested.isEmpty() && room.value(nested).isObject())
        room = room.value(nested).toObject();
    readLesson(room);
}

void StudentData::readConnection(const QJsonObject &doc)
{
    if (!m_preferredAddress.isEmpty()) {
        m_address = m_preferredAddress;
    } else {
        m_address = textOf(doc, "address");
        m_preferredAddress = m_address;
    }
    m_tcpPort = portOf(doc, "tcpPort");
    m_tcpPort2 = m_tcpPort;
    m_httpPort = portOf(doc, "httpPort");
    m_udpPort = portOf(doc, "udpPort");
    m_lessonType = textOf(doc, "lessonType");
    m_apiVersion = textOf(doc, "apiVersion");
    RequestValues::apiVersion() = m_apiVersion;
    m_appVersion = textOf(doc, "appVersion");
    RequestValues::appVersion() = m_appVersion;
    m_token = textOf(doc, "token");
    RequestValues::token() = m_token;
    m_logTime = textOf(doc, "logTime");
    m_userName = textOf(doc, "userName");
    m_md5Pwd = textOf(doc, "MD5Pwd");
    m_deviceInfo = textOf(doc, "deviceInfo");
    m_mobileNo = textOf(doc, "mobileNo");
    m_lat = textOf(doc, "lat");
    if (m_lat.isEmpty())
        m_lat = QStringLiteral("0");
    m_lng = textOf(doc, "lng");
    if (m_lng.isEmpty())
        m_lng = QStringLiteral("0");
}

void StudentData::readLesson(const QJsonObject &data)
{
    m_qqSign = textOf(data, "qqSign");
    const QString lessonId = integerTextOf(data.value(m_readerOptions.titleIdKey));
    m_lessonId = lessonId.isEmpty() ? QStringLiteral("0") : lessonId;

    const QJsonValue socketFlag = data.value(QLatin1String("socketFlag"));
    if (socketFlag.isDouble()) {
        if (socketFlag.toDouble() == 1)
            m_socketFlag = true;
        else if (socketFlag.toDouble() == 2)
            m_socketFlag = false;
    }

    const QDateTime start = lessonTimeOf(textOf(data, "startTime"));
    const QDateTime end = lessonTimeOf(textOf(data, "endTime"));
    const QString startClock = start.isValid() ? start.toString(QStringLiteral("hh:mm")) : QString();
    const QString endClock = end.isValid() ? end.toString(QStringLiteral("hh:mm")) : QString();
    m_lessonTime = startClock + QStringLiteral(" - ") + endClock;
    m_lessonMinutes = (start.isValid() && end.isValid()) ? static_cast<int>(start.secsTo(end) / 60) : 0;
    if (m_readerOptions.minutesAtLeastZero && m_lessonMinutes < 0)
        m_lessonMinutes = 0;

    QString titleShort = textOf(data, "title_short");
    titleShort = removedAll(titleShort, m_lessonId);
    titleShort = removedAll(titleShort, startClock);
    titleShort = removedAll(titleShort, endClock);
    titleShort = removedAll(titleShort, QStringLiteral("-"));
    m_titleShort = removedAll(titleShort, QStringLiteral(" "));

    m_title = textOf(data, "title");
    m_courseTitle = m_title;

    const QJsonObject agora = data.value(QLatin1String("agoraAuth")).toObject();
    m_channelKey = textOf(agora, "channelKey");
    m_channelName = textOf(agora, "channelName");
    m_recordingKey = textOf(agora, "recordingKey");
    m_agoraToken = textOf(agora, "token");
    m_agoraUid = integerTextOf(agora.value(QLatin1String("uid")));

    m_currentUserId = textOf(data, "currentUserId");
    RequestValues::currentUserId() = m_currentUserId;

    m_endTimeNumber = data.value(QLatin1String("endTime")).toDouble(0);
    m_startTimeNumber = data.value(QLatin1String("startTime")).toDouble(0);

    m_liveroomId = textOf(data, "liveroomId");
    RequestValues::liveroomId() = m_liveroomId;
    m_lessonId = m_liveroomId;

    const QJsonObject teacher = data.value(QLatin1String("teacher")).toObject();
    m_teacher.headImage = textOf(teacher, "headImage");
    m_teacher.userName = textOf(teacher, "userName");
    m_teacher.userId = textOf(teacher, "userId");
    m_teacher.phone = textOf(teacher, "phone");
    m_teacher.uid = teacher.value(QLatin1String("uid")).toInt();

    const QJsonArray students = data.value(QLatin1String("students")).toArray();
    for (const QJsonValue &v : students) {
        const Student s = studentOf(v.toObject());
        m_allStudents.append(s);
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
    QString lastRead = m_apiUrl;
    if (type == 1 || type == 0) {
        m_studyUrl = env.selectedBase(QStringLiteral("Study"));
        m_apiUrl = env.selectedBase(QStringLiteral("V2.4"));
        lastRead = m_apiUrl;
    }
    if (m_apiUrl.isEmpty())
        m_apiUrl = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    if (m_studyUrl.isEmpty())
        m_studyUrl = LumoSettings::text(QStringLiteral("Environment/defaultStudyUrl"));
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
    m_rewardCount[userId] = m_rewardCount.value(userId, 0) + 1;
}

QString StudentData::getUserAvRight(const QString &userId) const
{
    const auto it = m_avRights.constFind(userId);
    return it == m_avRights.constEnd() ? QStringLiteral("1") : it->second;
}
