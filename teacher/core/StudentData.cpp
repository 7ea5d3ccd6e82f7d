/*
 * Turns the launch text into the lesson's fields: connection settings, times, call channel,
 * teacher and students. The text holds two JSON objects, lesson first and connection second, but
 * the connection is read first because its "id" decides whether the lesson is read at all. The
 * constructor may settle the server address before that, and parsing then keeps it. Several values
 * are also copied into RequestValues. Room presence and rewards are recorded separately, and
 * parsing leaves both untouched.
 */
#include "StudentData.h"

#include "classroom/core/RequestValues.h"
#include "classroom/core/SettingFile.h"
#include "pc-common/json/JsonNumber.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

namespace {

// A text key holds a JSON string; anything else reads as the empty text.
QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// A whole JSON number within 32 bits; anything else reads as 0.
int intOf(const QJsonObject &o, const char *key)
{
    return JsonNumber::intOr(o.value(QLatin1String(key)), 0);
}

// A port travels as text; a number or anything not decimal reads as 0.
int portOf(const QJsonObject &o, const char *key)
{
    bool ok = false;
    // The text "8080" gives 8080, while the JSON number 8080 gives 0, because textOf turns it into
    // an empty text first.
    const int port = textOf(o, key).toInt(&ok, 10);
    return ok ? port : 0;
}

// Milliseconds as a number or as a numeric text; anything else reads as 0.
qint64 millisecondsOf(const QJsonObject &o, const char *key)
{
    qint64 ms = 0;
    return JsonNumber::toInt64OrText(o.value(QLatin1String(key)), &ms) ? ms : 0;
}

// Works on its own copy and drops every '#' and line feed, so "A#1\nB" becomes "A1B".
QString cleaned(QString text)
{
    text.remove(QLatin1Char('#'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

// Built on the first call and never deleted here, so the pointer stays valid until the process
// ends.
StudentData *StudentData::getInstance()
{
    static StudentData *const instance = new StudentData;
    return instance;
}

// A null settings pointer means the process-wide settings file. Its "ipitem" choice counts only
// while the item list has entries.
StudentData::StudentData(SettingFile *settings)
{
    SettingFile *file = settings ? settings : SettingFile::getInstance();
    if (!file->getItemLostList().isEmpty()) {
        const QString preferred = file->getSelectItem(QStringLiteral("ipitem"));
        // The address comes from here even when the launch text names none.
        if (!preferred.isEmpty())
            preferredAddress = serverAddress = preferred;
    }
    sysInfo = cleaned(QSysInfo::prettyProductName());
}

StudentData::~StudentData() = default;

void StudentData::setDocumentParsing(const QString &text)
{
    // The old students go before any early return, so a failed parse leaves an empty list while
    // other lesson fields keep their earlier values.
    students.clear();
    // Empty parts are kept so that positions hold: "###{...}" still has its connection object at
    // index 1. A missing part reads as empty text and fails the object check.
    const QStringList pieces = text.split(QStringLiteral("###"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    const QString lessonText = pieces.value(0);
    const QString connectionText = pieces.value(1);

    QString connectionId;
    const QJsonDocument connectionDoc = QJsonDocument::fromJson(connectionText.toUtf8());
    if (connectionDoc.isObject()) {
        const QJsonObject c = connectionDoc.object();
        // The settings file's choice wins over the launch file.
        if (preferredAddress.isEmpty()) {
            serverAddress = textOf(c, "address");
            // Remembering the address makes a later parse on this object keep the first non-empty
            // one.
            preferredAddress = serverAddress;
        } else {
            serverAddress = preferredAddress;
        }
        tcpPort = portOf(c, "tcpPort");
        httpPort = portOf(c, "httpPort");
        apiVersion = textOf(c, "apiVersion");
        appVersion = textOf(c, "appVersion");
        token = textOf(c, "token");
        // These are overwritten even when the key is absent, which leaves them empty.
        RequestValues::apiVersion() = apiVersion;
        RequestValues::appVersion() = appVersion;
        RequestValues::token() = token;
        deviceInfo = textOf(c, "deviceInfo");
        userName = textOf(c, "userName");
        lessonType = textOf(c, "lessonType");
        connectionId = textOf(c, "id");
    }
    // The connection fields above are already stored when this stops the lesson part.
    if (connectionId.isEmpty())
        return;

    const QJsonDocument lessonDoc = QJsonDocument::fromJson(lessonText.toUtf8());
    if (!lessonDoc.isObject())
        return;
    qDebug() << "datamodel::setDocumentParsing::readFile";
    if (!lessonDoc.object().contains(QLatin1String("data")))
        return;
    // A "data" value that is no object becomes an empty one, so the fields below reset to empty
    // text or 0 instead of keeping old values.
    const QJsonObject data = lessonDoc.object().value(QLatin1String("data")).toObject();

    // Text copy of the number, "0" when it is missing. Further down lessonId takes the liveroomId,
    // so only lessonIdText keeps this value.
    lessonId = QString::number(intOf(data, "lessonId"));
    lessonIdText = lessonId;

    startTime = millisecondsOf(data, "startTime");
    endTime = millisecondsOf(data, "endTime");
    // Milliseconds are cut to whole seconds before subtracting: 59999 and 120000 give 59 and 120,
    // and the 61 seconds between them count as 1 minute.
    const qint64 startSeconds = startTime / 1000;
    const qint64 endSeconds = endTime / 1000;
    // The clock texts use the machine's local time zone.
    const QString startClock = QDateTime::fromSecsSinceEpoch(startSeconds).toString(QStringLiteral("hh:mm"));
    const QString endClock = QDateTime::fromSecsSinceEpoch(endSeconds).toString(QStringLiteral("hh:mm"));
    // An end before the start is no lesson length, not a wrapped-around one.
    lessonMinutes = endSeconds >= startSeconds ? static_cast<int>((endSeconds - startSeconds) / 60) : 0;
    lessonTimeText = startClock + QStringLiteral(" - ") + endClock;

    const QJsonObject agora = data.value(QLatin1String("agoraAuth")).toObject();
    channelKey = textOf(agora, "channelKey");
    channelName = textOf(agora, "channelName");
    agoraUid = QString::number(intOf(agora, "uid"));
    qDebug() << "===m_agoraUid===" << agoraUid;

    currentUserId = textOf(data, "currentUserId");
    RequestValues::currentUserId() = currentUserId;
    title = textOf(data, "title");

    liveroomId = textOf(data, "liveroomId");
    RequestValues::liveroomId() = liveroomId;
    lessonId = liveroomId;

    const QJsonObject t = data.value(QLatin1String("teacher")).toObject();
    teacher.headImage = textOf(t, "headImage");
    teacher.userName = textOf(t, "userName");
    teacher.userId = textOf(t, "userId");
    teacher.phone = textOf(t, "phone");

    // An entry that is no object still adds a student with empty fields, so the list is as long as
    // the array.
    for (const QJsonValue &v : data.value(QLatin1String("students")).toArray()) {
        const QJsonObject o = v.toObject();
        Student s;
        s.headImage = textOf(o, "headImage");
        s.userName = textOf(o, "userName");
        s.phone = textOf(o, "phone");
        s.userId = textOf(o, "userId");
        s.uid = intOf(o, "uid");
        s.type = textOf(o, "type");
        students.append(s);
        self.userId = teacher.userId;
        self.type = QStringLiteral("TEA");
    }
}

void StudentData::addUserInRoom(const QString &userId)
{
    usersInRoom.insert(userId);
}

void StudentData::addReward(const QString &userId)
{
    // The first reward stores 1 and each later one adds 1. The id is not checked against the
    // student list.
    auto it = rewardCounts.find(userId);
    if (it != rewardCounts.end()) {
        ++it.value();
        qDebug() << "==addReward::add==" << it.value();
    } else {
        rewardCounts.insert(userId, 1);
        qDebug() << "==addReward==" << 1;
    }
}
