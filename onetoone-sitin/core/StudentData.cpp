/*
 * Builds the shared lesson record from the launch text and the environment file. Construction sets
 * the default API base and the server line chosen last time; setDocumentParsing then reads the
 * connection part first and the lesson part second, since the lesson's student list is filtered by
 * the own user id from the connection. getRunUrl replaces the platform bases separately. Versions
 * and token are also copied into RequestValues, which other request code reads.
 */
#include "StudentData.h"

#include "classroom/core/LaunchText.h"
#include "platform/os/LumoSettings.h"
#include "platform/os/MessageBox.h"
#include "platform/os/ProgramPath.h"
#include "classroom/core/RequestValues.h"
#include "pc-common/net/RunEnvironmentFile.h"
#include "classroom/core/SettingFile.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QSysInfo>

namespace onetoone_sitin {

namespace {
// Not owned: nothing here deletes it.
StudentData *g_installed = nullptr;

QString defaultApiUrl()
{
    return LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
}
} // namespace

// An installed record wins over the built-in one. The built-in one is created at the first call
// that finds none installed, and then lives until the program ends.
StudentData *StudentData::gestance()
{
    if (g_installed)
        return g_installed;
    static StudentData *const instance = new StudentData;
    return instance;
}

// The caller keeps ownership and must keep the record alive while it is installed. Passing null
// brings back the built-in record; pointers fetched earlier still point to the old one.
void StudentData::install(StudentData *record)
{
    g_installed = record;
}

StudentData::StudentData(SettingFile *settings)
    : m_apiUrl(defaultApiUrl())
{
    // Read before start-up removes the settings file: the line chosen last run.
    // Without a file there is no stored line; the settings object would
    // create the launch folder, which start-up checks next.
    SettingFile *file = settings;
    if (!file && QFile::exists(SettingFile::defaultFilePath()))
        file = SettingFile::getInstance();
    // A stored choice counts only while the stored server list has entries. Otherwise
    // m_preferredIp is left as it is, and readConnection can take the launch address.
    if (file && !file->getItemLostList().isEmpty()) {
        const QString preferred = file->getSelectItem(QStringLiteral("ipitem"));
        if (!preferred.isEmpty())
            m_preferredIp = preferred;
    }
    m_osName = LaunchText::cleaned(QSysInfo::prettyProductName());
    // A starting value: readConnection overwrites it with the launch text's deviceInfo without
    // testing for an empty text.
    m_deviceInfo = LaunchText::cleaned(QSysInfo::buildCpuArchitecture());
}

StudentData::~StudentData() = default;

void StudentData::setDocumentParsing(const QString &text)
{
    // Cleared first so that a second parse does not add the students again. The other fields keep
    // their earlier values when parsing stops early.
    m_studentList.clear();
    // The lesson comes before the "###" and the connection after it, as in
    // {"data":{}}###{"id":"57"}. Without the separator, value(1) is an empty text, which fails to
    // parse and ends the method.
    const QStringList pieces = text.split(QStringLiteral("###"), Qt::KeepEmptyParts);

    QJsonParseError error;
    const QJsonDocument connection = QJsonDocument::fromJson(pieces.value(1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    if (connection.isObject())
        readConnection(connection.object());
    // Without an own id the student list could not be filtered, so the lesson is not read at all.
    if (m_selfInfo.userId.isEmpty())
        return;

    const QJsonDocument lesson = QJsonDocument::fromJson(pieces.value(0).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !lesson.isObject()
        || !lesson.object().contains(QLatin1String("data")))
        return;
    readLesson(lesson.object().value(QLatin1String("data")).toObject());
}

void StudentData::readConnection(const QJsonObject &doc)
{
    // The line chosen last time beats the launch address. With none stored, the launch address
    // fills both fields, so a later parse on this record keeps that first address.
    if (!m_preferredIp.isEmpty()) {
        m_address = m_preferredIp;
    } else {
        m_address = LaunchText::textOf(doc, "address");
        m_preferredIp = m_address;
    }
    m_port = LaunchText::portOf(doc, "port");
    m_udpPort = LaunchText::portOf(doc, "udpPort");
    // A first value taken from the text: one containing a capital "O" gives 10, another gives 0.
    // readLesson overwrites it when the lesson has its own lessonType.
    m_lessonType = LaunchText::textOf(doc, "lessonType").contains(QLatin1Char('O')) ? 10 : 0;
    m_apiVersion = LaunchText::textOf(doc, "apiVersion");
    m_appVersion = LaunchText::textOf(doc, "appVersion");
    m_token = LaunchText::textOf(doc, "token");
    // IpcClient::logUploadRequest reads the versions from RequestValues, so these copies have to
    // follow the record.
    RequestValues::apiVersion() = m_apiVersion;
    RequestValues::appVersion() = m_appVersion;
    RequestValues::token() = m_token;
    m_selfInfo.userId = LaunchText::textOf(doc, "id");
    m_logTime = LaunchText::textOf(doc, "logTime");
    m_userName = LaunchText::textOf(doc, "userName");
    m_plat = LaunchText::textOf(doc, "plat");
    m_md5Pwd = LaunchText::textOf(doc, "MD5Pwd");
    m_deviceInfo = LaunchText::cleaned(LaunchText::textOf(doc, "deviceInfo"));
    m_mobileNo = LaunchText::textOf(doc, "mobileNo");
    m_lat = LaunchText::textOf(doc, "lat");
    if (m_lat.isEmpty())
        m_lat = QStringLiteral("0");
    m_lng = LaunchText::textOf(doc, "lng");
    if (m_lng.isEmpty())
        m_lng = QStringLiteral("0");
}

void StudentData::readLesson(const QJsonObject &data)
{
    // Ids are 64-bit: a lesson id above 2^31 must not name lesson 0.
    const QString lessonId = LaunchText::integerTextOf(data.value(QLatin1String("lessonId")));
    m_lessonId = lessonId.isEmpty() ? QStringLiteral("0") : lessonId;
    m_applicationType = data.value(QLatin1String("applicationType")).toInt();
    m_subjectId = data.value(QLatin1String("subjectId")).toInt();
    // Tested for presence because a missing value would read as 0 and wipe the type derived from
    // the connection.
    if (data.contains(QLatin1String("lessonType")))
        m_lessonType = data.value(QLatin1String("lessonType")).toInt();
    // Only 1 and 2 decide; a missing flag reads as 0 and leaves the member unchanged.
    const int socketFlag = data.value(QLatin1String("socketFlag")).toInt();
    if (socketFlag == 1)
        m_socketFlag = true;
    else if (socketFlag == 2)
        m_socketFlag = false;

    const QDateTime start = LaunchText::lessonTimeOf(LaunchText::textOf(data, "startTime"));
    const QDateTime end = LaunchText::lessonTimeOf(LaunchText::textOf(data, "endTime"));
    // An invalid time becomes an empty clock text, so a lesson with neither time shows just " - "
    // as its range.
    const QString startClock = start.isValid() ? start.toString(QStringLiteral("hh:mm")) : QString();
    const QString endClock = end.isValid() ? end.toString(QStringLiteral("hh:mm")) : QString();
    m_lessonDuration = LaunchText::lessonMinutes(start, end);
    m_lessonTimeRange = startClock + QStringLiteral(" - ") + endClock;

    // The title is stripped of what is shown elsewhere. With id 123 and times 09:00 and 09:45,
    // "123 09:00-09:45 Math 1" loses the id, both clocks, the hyphen and then the spaces, leaving
    // "Math1". Hyphens and spaces inside the real title go as well.
    QString title = LaunchText::textOf(data, "title_short");
    // Only a real id is cut out: "0" stands for none and would strip every zero.
    if (!lessonId.isEmpty())
        title = LaunchText::removedAll(title, m_lessonId);
    title = LaunchText::removedAll(title, startClock);
    title = LaunchText::removedAll(title, endClock);
    title = LaunchText::removedAll(title, QStringLiteral("-"));
    m_lessonTitle = LaunchText::removedAll(title, QStringLiteral(" "));

    const QJsonObject teacher = data.value(QLatin1String("teacher")).toObject();
    m_teacher.headImage = LaunchText::textOf(teacher, "headPicture");
    m_teacher.userName = LaunchText::textOf(teacher, "realName");
    m_teacher.userId = LaunchText::integerTextOf(teacher.value(QLatin1String("teacherId")));
    m_teacher.phone = LaunchText::textOf(teacher, "mobileNo");

    const QJsonArray students = data.value(QLatin1String("student")).toArray();
    for (const QJsonValue &v : students)
        readStudent(v.toObject());
}

void StudentData::readStudent(const QJsonObject &entry)
{
    Student s;
    s.userId = LaunchText::integerTextOf(entry.value(QLatin1String("id")));
    s.headImage = LaunchText::textOf(entry, "headPicture");
    s.type = LaunchText::textOf(entry, "type");
    s.userName = LaunchText::textOf(entry, "realName");
    // The own user is held in m_selfInfo and reached as "0"; listing the entry here too would make
    // CurriculumData::listAllUserId name the same person twice.
    if (s.userId == m_selfInfo.userId)
        return;
    m_studentList.append(s);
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
    // Returns before a base is changed, so the caller can report the missing file with the same
    // path.
    if (!QFile::exists(environmentFilePath))
        return false;
    const RunEnvironmentFile env(environmentFilePath);
    const int type = env.type();
    QString lastRead;
    // Other types leave both bases as they were. For 0 and 1 the file's values replace them even
    // when empty, which is why the defaults are applied again below.
    if (type == 1 || type == 0) {
        m_studyUrl = env.selectedBase(QStringLiteral("Study"));
        m_apiUrl = env.selectedBase(QStringLiteral("V2.4"));
        lastRead = m_apiUrl;
    }
    if (m_apiUrl.isEmpty())
        m_apiUrl = defaultApiUrl();
    if (m_studyUrl.isEmpty())
        m_studyUrl = LumoSettings::text(QStringLiteral("Environment/defaultStudyUrl"));
    // Logs the base just read from the file, or the one in use when nothing was read.
    qDebug().noquote() << "getRunUrl" << (lastRead.isEmpty() ? m_apiUrl : lastRead);
    return true;
}

// Only shows and logs the message; ending the program, as the text announces, is left to the
// caller.
void StudentData::showRunFileMissing(const QString &environmentFilePath)
{
    MessageBox::show(QMessageBox::Critical, LumoSettings::text(QStringLiteral("Environment/displayName")),
                     QStringLiteral("文件: %1, 不存在, 程序将退出.").arg(environmentFilePath));
    qDebug().noquote() << "datamodel getRunUrl file not exist, file: " + environmentFilePath;
}

} // namespace onetoone_sitin
