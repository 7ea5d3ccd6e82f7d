/*
 * Turns a program event into the fields of the record sent for it, driven by a table instead of a
 * branch per event. apply() finds the event by name and walks its field list; each field names the
 * source object to read, the key to write and the rule that converts the value. Results go into
 * the caller's data, over the common fields already there, and the name to send is returned.
 * Nothing is remembered between calls, so a new event usually needs only a new table entry.
 */
#include "QosEventRecords.h"

#include "pc-common/json/JsonNumber.h"

#include <QJsonValue>

#include <initializer_list>
#include <vector>

namespace {

// How a value reaches the record. Copy keeps the JSON type and removes the key when the source
// lacks it, while Text always writes a string, empty if the source has none. CopyIfSet leaves data
// as it is when there is nothing to write. ChannelName and AudioType translate the text first.
enum class Rule { Copy, Text, IntegerText, Empty, CopyIfSet, ChannelName, AudioType };
enum class From { Msg, Lesson, Connection };

// Table entries rely on the member order and the defaults. {Rule::Text, "startTime",
// "lessonPlanStartTime", From::Lesson} reads the lesson's "startTime" and writes it as
// "lessonPlanStartTime"; an entry that keeps its key but reads another source needs nullptr in the
// third place.
struct Field
{
    Rule rule;
    const char *key;
    const char *as = nullptr; // written under another key
    From from = From::Msg;
    bool classroomOnly = false;
};

// The program's event name and the name sent can differ: "lessonBaseInfo" goes out as
// "enterClassroomFinished". The first must match the callers' spelling exactly, as in
// "changeAuidoChannel", which is sent as "changeAudioChannel".
struct Event
{
    const char *name;
    const char *sent;
    std::vector<Field> fields;
};

// Builds plain entries: read from the event's message and written under the same key.
std::vector<Field> copies(std::initializer_list<const char *> keys)
{
    std::vector<Field> fields;
    for (const char *key : keys)
        fields.push_back({Rule::Copy, key});
    return fields;
}

// Joins field lists inside the table; the first is taken by value, so the operands stay unchanged.
// A bare brace list cannot stand beside +, which is why the entries spell out std::vector<Field>.
std::vector<Field> operator+(std::vector<Field> a, const std::vector<Field> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These messages spell the key "socketip" while the record uses "socketIp". JSON keys are
// case-sensitive, so a message with "socketIp" does not match this entry and the field is removed
// from the record.
const Field kSocketIp{Rule::Copy, "socketip", "socketIp"};
const Field kLessonTypeOfLesson{Rule::IntegerText, "lessonType", nullptr, From::Lesson};

// Built on first use and shared afterwards. The first matching name wins, so names must stay
// unique; the names sent need not be. An empty field list, as for "camera", sends the common
// fields unchanged.
const std::vector<Event> &table()
{
    static const std::vector<Event> events = {
        {"LUMCloudClassroom_teacher_click_feedback", "LUMCloudClassroom_teacher_click_feedback",
         copies({"lessonId", "socketIp", "className", "help_user", "help_content"})},
        {"LUMCloudClassroom_student_click_feedback", "LUMCloudClassroom_student_click_feedback",
         copies({"lessonId", "socketIp", "className", "help_user", "help_content"})},
        {"lessonBaseInfo", "enterClassroomFinished",
         std::vector<Field>{kLessonTypeOfLesson,
                            {Rule::Text, "startTime", "lessonPlanStartTime", From::Lesson},
                            {Rule::Text, "endTime", "lessonPlanEndTime", From::Lesson},
                            {Rule::Text, "appVersion", nullptr, From::Connection},
                            {Rule::CopyIfSet, "api_name", nullptr, From::Msg, true},
                            {Rule::CopyIfSet, "server_ip", nullptr, From::Msg, true}}
             + copies({"result", "errMsg"})},
        {"network", "network", copies({"socketIp"})},
        {"audioQuality", "audioQuality",
         copies({"receivedFrameRate", "videoLost", "audioLost", "sendLossRate", "recvLossRate", "channel"})},
        {"camera", "camera", {}},
        {"cameraFinished", "cameraFinished", copies({"result", "errMsg"})},
        {"courseware", "courseware",
         std::vector<Field>{{Rule::Text, "coursewareUrl"}}
             + copies({"startDownLoadTime", "endDownLoadTime", "downLoadResult"})},
        {"crash", "crash",
         std::vector<Field>{{Rule::Text, "appVersion", nullptr, From::Connection}}
             + copies({"crashTime", "crashMsg", "crashType"})},
        {"c2cDelay", "C2CDelay", std::vector<Field>{{Rule::Text, "socketIp"}} + copies({"tea_s", "server_s", "stu"})},
        {"c2cCircleDelay", "C2CCircleDelay",
         std::vector<Field>{{Rule::Text, "socketIp"}} + copies({"tea_s", "server_s", "stu", "server_r", "tea_r"})},
        {"appLanuch", "appLaunch", {{Rule::Text, "time"}, {Rule::Text, "appVersion"}}},
        {"socketIpNetworkQuality", "socketIpNetworkQuality",
         std::vector<Field>{kLessonTypeOfLesson} + copies({"currentSocketIp", "lost", "delay"})},
        {"thirdIpNetworkQuality", "thirdIpNetworkQuality",
         std::vector<Field>{kLessonTypeOfLesson} + copies({"currentSocketIp", "lost", "delay"})},
        {"enterClassroom", "enterClassroom",
         copies({"lessonType", "lessonId", "userId", "userName", "lessonPlanStartTime", "lessonPlanEndTime",
                 "appVersion"})},
        {"enterClassroomFinished", "enterClassroomFinished",
         copies({"lessonType", "lessonId", "userId", "userName", "lessonPlanStartTime", "lessonPlanEndTime",
                 "appVersion", "api_name", "result", "errMsg"})},
        {"loadScheduleData", "loadScheduleData",
         std::vector<Field>{{Rule::Empty, "lessonType"}, {Rule::Empty, "lessonId"}}
             + copies({"userId", "userName", "appVersion", "actionType"})},
        {"loadScheduleDataFinished", "loadScheduleDataFinished",
         std::vector<Field>{{Rule::Empty, "lessonType"}, {Rule::Empty, "lessonId"}}
             + copies({"userId", "userName", "appVersion", "actionType", "result", "errMsg"})},
        {"changeAuidoChannel", "changeAudioChannel",
         std::vector<Field>{{Rule::ChannelName, "currentChannel"}, {Rule::ChannelName, "doChangeChannel"},
                            {Rule::AudioType, "currentAudioType"}}
             + copies({"actionType"})},
        {"changeAuidoChannelFinished", "changeAudioChannelFinished",
         std::vector<Field>{{Rule::ChannelName, "currentChannel"}, {Rule::ChannelName, "beforeChannel"},
                            {Rule::AudioType, "currentAudioType"}}
             + copies({"actionType", "result", "errMsg"})},
        {"cameraCall", "cameraCall", {}},
        {"socketDisconnect", "socketDisconnect", copies({"currentSocketIp", "errMsg"})},
        {"changeSocketNetwork", "changeSocketNetwork",
         copies({"currentSocketIp"}) + std::vector<Field>{{Rule::Copy, "passive", "actionType"}}
             + copies({"doChangeSocketIp"})},
        {"changeSocketNetworkFinished", "changeSocketNetworkFinished",
         copies({"currentSocketIp"}) + std::vector<Field>{{Rule::Copy, "passive", "actionType"}}
             + copies({"beforeSocketIp", "result", "errMsg"})},
        {"changeAuidoChannel_getmessage", "changeAudioChannel_getmessage",
         std::vector<Field>{{Rule::ChannelName, "currentChannel"}, {Rule::ChannelName, "beforeChannel"},
                            {Rule::AudioType, "currentAudioType"}}
             + copies({"actionType", "result", "errMsg"})},
        {"connectMicrophone", "connectMicrophone", std::vector<Field>{kSocketIp} + copies({"groupId"})},
        {"connectMicrophoneFinished", "connectMicrophoneFinished", std::vector<Field>{kSocketIp} + copies({"groupId"})},
        {"connectMicrophoneFailed", "connectMicrophoneFailed",
         std::vector<Field>{kSocketIp} + copies({"groupId", "msg"})},
        {"agreeConnectMicrophone", "agreeConnectMicrophone", {kSocketIp}},
        {"listeningReport", "listeningReport", {kSocketIp}},
        {"listeningReportFinished", "listeningReportFinished", {kSocketIp}},
        {"listeningReportFailed", "listeningReportFailed", std::vector<Field>{kSocketIp} + copies({"msg"})},
        {"submit", "submit", {kSocketIp}},
        {"submitFinished", "submitFinished", std::vector<Field>{kSocketIp} + copies({"url"})},
        {"submitFailed", "submitFailed", std::vector<Field>{kSocketIp} + copies({"msg"})},
        {"ccCourseCompleted", "ccCourseCompleted", {kSocketIp}},
    };
    return events;
}

// Does not convert: a missing key, a number or a boolean gives an empty string. A channel given as
// the number 2 is therefore lost, and only the text "2" is translated.
QString textOf(const QJsonObject &source, const QString &key)
{
    const QJsonValue value = source.value(key);
    return value.isString() ? value.toString() : QString();
}

// Text other than the three known numbers passes through, so a name that is already translated
// stays as it is.
QString channelName(const QString &text)
{
    if (text == QLatin1String("1"))
        return QStringLiteral("agora");
    if (text == QLatin1String("2"))
        return QStringLiteral("tencent");
    if (text == QLatin1String("3"))
        return QStringLiteral("netease");
    return text;
}

// Moves the two known values up by one and passes other text through. It must run once per value:
// a second pass would turn "0", already changed to "1", into "2".
QString audioType(const QString &text)
{
    if (text == QLatin1String("0"))
        return QStringLiteral("1");
    if (text == QLatin1String("1"))
        return QStringLiteral("2");
    return text;
}

} // namespace

// The caller fills in the common fields first, since the event's own fields replace or remove
// those under the same key.
QString QosEventRecords::apply(const QString &msgHeaderType, const Sources &sources, Variant variant, QJsonObject &data)
{
    for (const Event &event : table()) {
        if (msgHeaderType != QLatin1String(event.name))
            continue;
        for (const Field &field : event.fields) {
            // The rule is skipped altogether, so a value already in data under this key stays.
            if (field.classroomOnly && variant == Variant::Student)
                continue;
            const QString key = QLatin1String(field.key);
            const QString as = field.as ? QLatin1String(field.as) : key;
            const QJsonObject &source = field.from == From::Lesson       ? sources.lessonData
                                        : field.from == From::Connection ? sources.connectionData
                                                                         : sources.msgData;
            switch (field.rule) {
            case Rule::Copy:
                // Removing matters when the common fields hold the same key: if data arrives with
                // "lessonId" and an "enterClassroom" message has none, the record goes out without
                // it.
                if (source.contains(key))
                    data.insert(as, source.value(key));
                else
                    data.remove(as);
                break;
            case Rule::CopyIfSet:
                // Tested as text, so a number counts as not set.
                if (!textOf(source, key).isEmpty())
                    data.insert(as, source.value(key));
                break;
            case Rule::Text:
                data.insert(as, textOf(source, key));
                break;
            case Rule::IntegerText:
                data.insert(as, integerText(source.value(key)));
                break;
            case Rule::Empty:
                // Blanked, not removed: the schedule events still carry "lessonType" and
                // "lessonId", but no value from the common fields shows through.
                data.insert(as, QString());
                break;
            case Rule::ChannelName:
                data.insert(as, channelName(textOf(source, key)));
                break;
            case Rule::AudioType:
                data.insert(as, audioType(textOf(source, key)));
                break;
            }
        }
        return QLatin1String(event.sent);
    }
    // No entry matched and data is untouched. The names in the table are all non-empty, so an
    // empty result marks an unknown event.
    return QString();
}

// Falls back to "0" when the conversion yields no text, so "lessonType" is never sent empty under
// this rule.
QString QosEventRecords::integerText(const QJsonValue &value)
{
    const QString text = JsonNumber::integerText(value);
    return text.isEmpty() ? QStringLiteral("0") : text;
}
