/*
 * Turns the launch document into the process-wide record of connection, lesson, teacher and
 * students. setDocumentParsing splits the text, reads the connection parameters first and goes on
 * to the lesson only when they carry an id. Some values are also copied to RequestValues and
 * PreviewerValues, which other classes read instead of this record. The audio and video status
 * methods work on a separate map keyed by user id.
 */
#include "StudentData.h"

#include "classroom/core/LaunchText.h"
#include "PreviewerValues.h"
#include "classroom/core/RequestValues.h"
#include "classroom/core/SettingFile.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

namespace previewer {

StudentData *StudentData::getInstance()
{
    static StudentData *const instance = new StudentData;
    return instance;
}

StudentData::StudentData(SettingFile *settings)
{
    // The line chosen in the previous run; start-up removes the file next.
    // Without a file nothing is read: the settings object would create the
    // launch folder, whose absence start-up reports.
    SettingFile *file = settings;
    // A settings object passed in is used as it is; the file check applies only to the shared one.
    if (!file && QFile::exists(SettingFile::defaultFilePath()))
        file = SettingFile::getInstance();
    // The chosen line is read only when the file lists at least one item; otherwise the launch
    // document decides the address.
    if (file && !file->getItemLostList().isEmpty())
        m_preferredAddress = file->getSelectItem(QStringLiteral("ipitem"));
    m_osName = LaunchText::cleaned(QSysInfo::prettyProductName());
    m_deviceInfo = LaunchText::cleaned(QSysInfo::buildCpuArchitecture());
}

StudentData::~StudentData() = default;

void StudentData::setDocumentParsing(const QString &text)
{
    // Cleared before any check, so a document that is rejected below still leaves the student list
    // empty, while other lesson fields keep their earlier values.
    m_studentList.clear();
    // The text is "<lesson JSON>###<parameters JSON>". Empty parts are kept so that the indexes
    // hold: "###{...}" still has its parameters at index 1.
    const QStringList parts = text.split(QStringLiteral("###"), Qt::KeepEmptyParts);

    QString id;
    // value(1) gives an empty string when the separator is missing; that does not parse as an
    // object, so id stays empty and parsing ends below.
    const QJsonDocument parameters = QJsonDocument::fromJson(parts.value(1).toUtf8());
    if (parameters.isObject())
        readParameters(parameters.object(), &id);
    // Address, ports, token and the other parameters have already been taken over at this point;
    // only the lesson part is skipped.
    if (id.isEmpty())
        return;

    const QJsonDocument lesson = QJsonDocument::fromJson(parts.value(0).toUtf8());
    if (!lesson.isObject() || !lesson.object().contains(QLatin1String("data")))
        return;
    readLesson(lesson.object().value(QLatin1String("data")).toObject());
}

void StudentData::readParameters(const QJsonObject &doc, QString *id)
{
    // A line chosen in the previous run wins over the document. Otherwise the document's address
    // is remembered as the preferred one, so once it is non-empty a later document cannot change
    // it.
    if (!m_preferredAddress.isEmpty()) {
        m_address = m_preferredAddress;
    } else {
        m_address = LaunchText::textOf(doc, "address");
        m_preferredAddress = m_address;
    }
    m_port = LaunchText::portOf(doc, "port");
    m_udpPort = LaunchText::portOf(doc, "udpPort");
    m_apiVersion = LaunchText::textOf(doc, "apiVersion");
    m_appVersion = LaunchText::textOf(doc, "appVersion");
    m_token = LaunchText::textOf(doc, "token");
    // The log upload takes versions and token from RequestValues, so these copies must follow the
    // record.
    RequestValues::apiVersion() = m_apiVersion;
    RequestValues::appVersion() = m_appVersion;
    RequestValues::token() = m_token;
    *id = LaunchText::textOf(doc, "id");
    m_logTime = LaunchText::textOf(doc, "logTime");
    m_userName = LaunchText::textOf(doc, "userName");
    m_lessonStatus = LaunchText::textOf(doc, "lessonStatus");
    m_md5Pwd = LaunchText::textOf(doc, "MD5Pwd");
    // Replaces the CPU architecture that the constructor put here.
    m_deviceInfo = LaunchText::cleaned(LaunchText::textOf(doc, "deviceInfo"));
    m_mobileNo = LaunchText::textOf(doc, "mobileNo");
    m_lessonType = LaunchText::textOf(doc, "lessonType");
    m_lat = LaunchText::textOf(doc, "lat");
    if (m_lat.isEmpty())
        m_lat = QStringLiteral("0");
    m_lng = LaunchText::textOf(doc, "lng");
    if (m_lng.isEmpty())
        m_lng = QStringLiteral("0");
    qDebug().noquote() << "============m_appVersion==========" << m_apiVersion << m_appVersion;
}

void StudentData::readLesson(const QJsonObject &data)
{
    m_qqSign = LaunchText::textOf(data, "qqSign");
    // Only the numbers 1 and 2 switch the mode; a missing flag, another number or the string "1"
    // leaves m_tcpMode as it was.
    const QJsonValue socketFlag = data.value(QLatin1String("socketFlag"));
    if (socketFlag.isDouble() && socketFlag.toDouble() == 1)
        m_tcpMode = true;
    else if (socketFlag.isDouble() && socketFlag.toDouble() == 2)
        m_tcpMode = false;

    // Ids are read whole beyond 32 bits: a large lesson id must not become lesson 0.
    const QString lessonId = LaunchText::integerTextOf(data.value(QLatin1String("lessonId")));
    m_lessonId = lessonId.isEmpty() ? QStringLiteral("0") : lessonId;
    PreviewerValues::lessonId() = m_lessonId;
    // toInt gives 0 for a missing or non-numeric value, which then replaces the initial 1.
    PreviewerValues::miniClassFlag() = data.value(QLatin1String("isDoviReraz")).toInt();

    const QDateTime start = LaunchText::lessonTimeOf(LaunchText::textOf(data, "startTime"));
    const QDateTime end = LaunchText::lessonTimeOf(LaunchText::textOf(data, "endTime"));
    const QString startClock = start.isValid() ? start.toString(QStringLiteral("hh:mm")) : QString();
    const QString endClock = end.isValid() ? end.toString(QStringLiteral("hh:mm")) : QString();
    // An invalid time leaves its side empty, for example "09:00 - ".
    m_lessonTimeText = startClock + QStringLiteral(" - ") + endClock;
    m_lessonLength = LaunchText::lessonMinutes(start, end);

    // Strips what is shown elsewhere. With lesson id 1234567 and times 09:00 and 10:00, "1234567
    // 09:00-10:00 Unit 2" ends as "Unit2": the clocks go before the hyphen, and spaces inside the
    // name go too.
    QString title = LaunchText::textOf(data, "title_short");
    // "0" stands for no id and would strip every zero of the title.
    if (!lessonId.isEmpty())
        title = LaunchText::removedAll(title, m_lessonId);
    title = LaunchText::removedAll(title, startClock);
    title = LaunchText::removedAll(title, endClock);
    title = LaunchText::removedAll(title, QStringLiteral("-"));
    m_lessonTitle = LaunchText::removedAll(title, QStringLiteral(" "));

    const QJsonObject teacher = data.value(QLatin1String("teacher")).toObject();
    m_teacher.headImage = LaunchText::textOf(teacher, "headPicture");
    m_teacher.userName = LaunchText::textOf(teacher, "realName");
    m_teacher.phone = LaunchText::textOf(teacher, "mobileNo");
    // Teacher and student ids are read by the same whole-number helper as the lesson id, with "0"
    // when there is none.
    const QString teacherId = LaunchText::integerTextOf(teacher.value(QLatin1String("teacherId")));
    m_teacher.userId = teacherId.isEmpty() ? QStringLiteral("0") : teacherId;

    const QJsonArray students = data.value(QLatin1String("student")).toArray();
    for (const QJsonValue &v : students) {
        // An element that is not an object reads as an empty one and still adds a student, with
        // user id "0".
        const QJsonObject entry = v.toObject();
        Student s;
        const QString sid = LaunchText::integerTextOf(entry.value(QLatin1String("id")));
        s.userId = sid.isEmpty() ? QStringLiteral("0") : sid;
        s.headImage = LaunchText::textOf(entry, "headPicture");
        s.type = LaunchText::textOf(entry, "type");
        s.userName = LaunchText::textOf(entry, "realName");
        m_studentList.append(s);
        // The previewer is the lesson's teacher in the room.
        m_selfInfo.userId = m_teacher.userId;
        m_selfInfo.type = QStringLiteral("TEA");
    }
}

QString StudentData::getUserVideoStatus(const QString &userId) const
{
    // A user without an entry reads as "1". In each map entry, first is the video status and
    // second the audio status.
    const auto it = m_userStatus.constFind(userId);
    return it == m_userStatus.cend() ? QStringLiteral("1") : it->first;
}

QString StudentData::getUserAudioStatus(const QString &userId) const
{
    const auto it = m_userStatus.constFind(userId);
    return it == m_userStatus.cend() ? QStringLiteral("1") : it->second;
}

void StudentData::setUserVideoStatus(const QString &userId, const QString &status)
{
    // Uses find rather than operator[], so a status for an unknown user is dropped and no
    // half-filled entry appears.
    const auto it = m_userStatus.find(userId);
    if (it != m_userStatus.end())
        it->first = status;
}

void StudentData::setUserAudioStatus(const QString &userId, const QString &status)
{
    const auto it = m_userStatus.find(userId);
    if (it != m_userStatus.end())
        it->second = status;
}

} // namespace previewer
