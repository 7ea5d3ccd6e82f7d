/*
 * Looks an event name up in a fixed table and writes that event's fields into a record. apply()
 * takes a copy of the common fields, finds the row for the event and runs its rules in order; a
 * rule reads one key from the caller's fields, the lesson data or the connection data and writes
 * or removes one key in the copy. The kind of a rule decides how the value is converted and what
 * happens when it is missing. Nothing is remembered between calls, since the table is built on
 * first use and only read after that.
 */
#include "QosEventTable.h"

#include <QJsonValue>
#include <QVector>

#include <cmath>

namespace onetoone_sitin {
namespace {

// Copy keeps the JSON type and removes the written key when the source lacks it. Text and
// IntegerText write in every case, with an empty text or "0" when the value is missing or of
// another type. CopyIfSet leaves the common field alone unless the source holds a non-empty text.
enum class Kind { Copy, Text, IntegerText, Empty, CopyIfSet, Channel, Audio };
enum class From { Fields, Lesson, Connection };

// The pointers are stored as they are, so they must point to storage that outlives the table, such
// as string literals.
struct Rule
{
    Kind kind;
    const char *read;
    const char *write = nullptr; // null: the key it is read under
    From from = From::Fields;
};

struct Event
{
    const char *name;
    // null: the event is sent under its own name
    const char *sent;
    QVector<Rule> rules;
};

QVector<Rule> copies(std::initializer_list<const char *> keys)
{
    QVector<Rule> out;
    for (const char *k : keys)
        out.append({Kind::Copy, k});
    return out;
}

// Lets a table row put special rules in front of copies(). The left list is taken by value, so
// appending to it does not change the caller's list.
QVector<Rule> operator+(QVector<Rule> a, const QVector<Rule> &b)
{
    a += b;
    return a;
}

// JSON keys are case-sensitive: this reads "socketip" and writes "socketIp". Rows that use
// copies() with "socketIp" read the other spelling.
const Rule kSocketIp{Kind::Copy, "socketip", "socketIp"};
// Writes over the common "lessonType". When the lesson data has none, the record gets "0" here,
// where the common fields carry an empty text.
const Rule kLessonTypeOfLesson{Kind::IntegerText, "lessonType", nullptr, From::Lesson};
const Rule kAppVersionOfConnection{Kind::Text, "appVersion", nullptr, From::Connection};

const QVector<Event> &events()
{
    // Built once, on the first call. apply() stops at the first row whose name matches, so a
    // second row with the same name would never be reached. Names are matched exactly as spelled:
    // "appLanuch" has to arrive in that form and goes out as "appLaunch".
    static const QVector<Event> table = {
        {"LUMCloudClassroom_teacher_click_feedback", nullptr,
         copies({"lessonId", "socketIp", "className", "help_user", "help_content"})},
        {"LUMCloudClassroom_student_click_feedback", nullptr,
         copies({"lessonId", "socketIp", "className", "help_user", "help_content"})},
        {"lessonBaseInfo", "enterClassroomFinished",
         QVector<Rule>{kLessonTypeOfLesson,
                       {Kind::Text, "startTime", "lessonPlanStartTime", From::Lesson},
                       {Kind::Text, "endTime", "lessonPlanEndTime", From::Lesson},
                       kAppVersionOfConnection,
                       {Kind::CopyIfSet, "api_name"},
                       {Kind::CopyIfSet, "server_ip"}}
             + copies({"result", "errMsg"})},
        {"network", nullptr, copies({"socketIp"})},
        {"audioQuality", nullptr,
         copies({"receivedFrameRate", "videoLost", "audioLost", "sendLossRate", "recvLossRate", "channel"})},
        {"camera", nullptr, {}},
        {"cameraFinished", nullptr, copies({"result", "errMsg"})},
        {"courseware", nullptr,
         QVector<Rule>{{Kind::Text, "coursewareUrl"}} + copies({"startDownLoadTime", "endDownLoadTime", "downLoadResult"})},
        {"crash", nullptr, QVector<Rule>{kAppVersionOfConnection} + copies({"crashTime", "crashMsg", "crashType"})},
        {"c2cDelay", "C2CDelay", QVector<Rule>{{Kind::Text, "socketIp"}} + copies({"tea_s", "server_s", "stu"})},
        {"c2cCircleDelay", "C2CCircleDelay",
         QVector<Rule>{{Kind::Text, "socketIp"}} + copies({"tea_s", "server_s", "stu", "server_r", "tea_r"})},
        {"appLanuch", "appLaunch", {{Kind::Text, "time"}, {Kind::Text, "appVersion"}}},
        {"socketIpNetworkQuality", nullptr,
         QVector<Rule>{kLessonTypeOfLesson} + copies({"currentSocketIp", "lost", "delay"})},
        {"thirdIpNetworkQuality", nullptr,
         QVector<Rule>{kLessonTypeOfLesson} + copies({"currentSocketIp", "lost", "delay"})},
        {"enterClassroom", nullptr,
         copies({"lessonType", "lessonId", "userId", "userName", "lessonPlanStartTime", "lessonPlanEndTime",
                 "appVersion"})},
        {"enterClassroomFinished", nullptr,
         copies({"lessonType", "lessonId", "userId", "userName", "lessonPlanStartTime", "lessonPlanEndTime",
                 "appVersion", "api_name", "result", "errMsg"})},
        {"loadScheduleData", nullptr,
         QVector<Rule>{{Kind::Empty, "lessonType"}, {Kind::Empty, "lessonId"}}
             + copies({"userId", "userName", "appVersion", "actionType"})},
        {"loadScheduleDataFinished", nullptr,
         QVector<Rule>{{Kind::Empty, "lessonType"}, {Kind::Empty, "lessonId"}}
             + copies({"userId", "userName", "appVersion", "actionType", "result", "errMsg"})},
        {"changeAuidoChannel", "changeAudioChannel",
         {{Kind::Channel, "currentChannel"}, {Kind::Channel, "doChangeChannel"}, {Kind::Audio, "currentAudioType"},
          {Kind::Copy, "actionType"}}},
        {"changeAuidoChannelFinished", "changeAudioChannelFinished",
         QVector<Rule>{{Kind::Channel, "currentChannel"}, {Kind::Channel, "beforeChannel"},
                       {Kind::Audio, "currentAudioType"}}
             + copies({"actionType", "result", "errMsg"})},
        {"cameraCall", nullptr, {}},
        {"socketDisconnect", nullptr, copies({"currentSocketIp", "errMsg"})},
        {"changeSocketNetwork", nullptr,
         {{Kind::Copy, "currentSocketIp"}, {Kind::Copy, "passive", "actionType"}, {Kind::Copy, "doChangeSocketIp"}}},
        {"changeSocketNetworkFinished", nullptr,
         QVector<Rule>{{Kind::Copy, "currentSocketIp"}, {Kind::Copy, "passive", "actionType"}}
             + copies({"beforeSocketIp", "result", "errMsg"})},
        {"changeAuidoChannel_getmessage", "changeAudioChannel_getmessage",
         QVector<Rule>{{Kind::Channel, "currentChannel"}, {Kind::Channel, "beforeChannel"},
                       {Kind::Audio, "currentAudioType"}}
             + copies({"actionType", "result", "errMsg"})},
        {"connectMicrophone", nullptr, QVector<Rule>{kSocketIp} + copies({"groupId"})},
        {"connectMicrophoneFinished", nullptr, QVector<Rule>{kSocketIp} + copies({"groupId"})},
        {"connectMicrophoneFailed", nullptr, QVector<Rule>{kSocketIp} + copies({"groupId", "msg"})},
        {"agreeConnectMicrophone", nullptr, {kSocketIp}},
        {"listeningReport", nullptr, {kSocketIp}},
        {"listeningReportFinished", nullptr, {kSocketIp}},
        {"listeningReportFailed", nullptr, QVector<Rule>{kSocketIp} + copies({"msg"})},
        {"submit", nullptr, {kSocketIp}},
        {"submitFinished", nullptr, QVector<Rule>{kSocketIp} + copies({"url"})},
        {"submitFailed", nullptr, QVector<Rule>{kSocketIp} + copies({"msg"})},
        {"ccCourseCompleted", nullptr, {kSocketIp}},
    };
    return table;
}

// Text other than these three codes passes through unchanged, including the empty text of a
// missing key. The code must be a JSON text: a number 2 becomes empty in text() before it gets
// here.
QString channelName(const QString &value)
{
    if (value == QLatin1String("1"))
        return QStringLiteral("agora");
    if (value == QLatin1String("2"))
        return QStringLiteral("tencent");
    if (value == QLatin1String("3"))
        return QStringLiteral("netease");
    return value;
}

// Moves the code up by one, so it must be applied only once: "0" becomes "1", and a second pass
// would make that "2".
QString audioType(const QString &value)
{
    if (value == QLatin1String("0"))
        return QStringLiteral("1");
    if (value == QLatin1String("1"))
        return QStringLiteral("2");
    return value;
}

// Returns a reference into sources, valid only as long as the caller's object.
const QJsonObject &sourceOf(From from, const QosEventTable::Sources &sources)
{
    switch (from) {
    case From::Lesson: return sources.lesson;
    case From::Connection: return sources.connection;
    case From::Fields: break;
    }
    return sources.fields;
}

} // namespace

QString QosEventTable::text(const QJsonObject &source, const QString &key)
{
    // value() gives an undefined value for a missing key, which is not a string and so ends as an
    // empty text, just as null or a number does.
    const QJsonValue v = source.value(key);
    return v.isString() ? v.toString() : QString();
}

QString QosEventTable::integerText(const QJsonObject &source, const QString &key)
{
    const QJsonValue v = source.value(key);
    // Numeric text such as "12" is not a JSON number and gives "0" too.
    if (!v.isDouble())
        return QStringLiteral("0");
    const double d = v.toDouble();
    // Fractions are refused, not rounded: 3.0 gives "3" and 3.5 gives "0". The bound lies below
    // the qint64 maximum of about 9.22e18, so the cast below cannot overflow.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18)
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(d));
}

QString QosEventTable::apply(const QString &event, const Sources &sources, QJsonObject &data, Variant variant)
{
    for (const Event &e : events()) {
        if (event != QLatin1String(e.name))
            continue;
        // Limited to this one event: "enterClassroomFinished" also lists "api_name", and the
        // Student variant still copies it there.
        const bool student = variant == Variant::Student && event == QLatin1String("lessonBaseInfo");
        for (const Rule &r : e.rules) {
            const QString read = QLatin1String(r.read);
            const QString write = r.write ? QString(QLatin1String(r.write)) : read;
            if (student && (read == QLatin1String("api_name") || read == QLatin1String("server_ip")))
                continue;
            const QJsonObject &source = sourceOf(r.from, sources);
            switch (r.kind) {
            case Kind::Copy:
                // Removing the key stops a common field from standing in for a missing one:
                // "enterClassroom" without a "userId" from the caller is sent with none, even if
                // the common fields had it.
                if (source.contains(read))
                    data.insert(write, source.value(read));
                else
                    data.remove(write);
                break;
            case Kind::Text:
                data.insert(write, text(source, read));
                break;
            case Kind::IntegerText:
                data.insert(write, integerText(source, read));
                break;
            case Kind::Empty:
                // Blanks the common value, so "loadScheduleData" goes out with an empty "lessonId"
                // whatever the lesson data holds.
                data.insert(write, QString());
                break;
            case Kind::CopyIfSet:
                if (!text(source, read).isEmpty())
                    data.insert(write, source.value(read));
                break;
            case Kind::Channel:
                data.insert(write, channelName(text(source, read)));
                break;
            case Kind::Audio:
                data.insert(write, audioType(text(source, read)));
                break;
            }
        }
        return QLatin1String(e.sent ? e.sent : e.name);
    }
    return QString();
}

} // namespace onetoone_sitin
