/*
 * Answers questions about events from one fixed table: which type code an event has, which input
 * fields its record carries, and whether it belongs to the live list. Lookups by name go through a
 * linear search that yields a row or null, and mapping then copies the row's fields out of the
 * JSON as text. The table is built on first use and never changes afterwards, so callers share no
 * mutable state.
 */
#include "LuQosEventMapping.h"

#include <QJsonValue>

namespace {

// One event. The strings in fields serve both as the keys read from the event's JSON and as the
// keys written to the record, so renaming one changes both sides.
struct Row {
    const char *name;
    int typeCode;
    QStringList fields;
    bool live;
};

// A function-local static is built on the first call and lives until the process ends, which is
// why find() may hand out pointers into it.
const QList<Row> &rows()
{
    static const QStringList none;
    static const QStringList student{QStringLiteral("student_id")};
    static const QStringList feedback{QStringLiteral("className"), QStringLiteral("help_user"), QStringLiteral("help_content")};
    // Row order matters, since liveEventIds() returns names in this order. Of the 26 rows, 4 have
    // live set to false, which leaves 22 ids.
    static const QList<Row> table{
        {"LUMCloudClassroom_teacher_click_class", 1, none, true},
        {"LUMCloudClassroom_teacher_click_pointer", 1, none, true},
        {"LUMCloudClassroom_teacher_remove_pointer", 1, none, true},
        {"LUMCloudClassroom_teacher_click_timer", 1, none, true},
        {"LUMCloudClassroom_teacher_click_selection", 1, none, true},
        {"LUMCloudClassroom_teacher_click_responder", 1, none, true},
        {"LUMCloudClassroom_teacher_click_countdown", 1, none, true},
        {"LUMCloudClassroom_teacher_click_reward", 1, student, true},
        {"LUMCloudClassroom_teacher_click_authorization", 1, student, true},
        {"LUMCloudClassroom_teacher_click_mute", 1, student, true},
        {"LUMCloudClassroom_teacher_click_Allmute", 1, none, true},
        {"LUMCloudClassroom_teacher_click_OnStage", 1, student, true},
        {"LUMCloudClassroom_teacher_click_DownStage", 1, student, true},
        {"LUMCloudClassroom_student_click_responder", 1, none, true},
        {"LUMCloudClassroom_student_result_responder", 1, none, false},
        {"LUMsocketIpNetworkQuality", 3, {QStringLiteral("currentSocketIp"), QStringLiteral("lost"), QStringLiteral("delay")}, true},
        {"LUMenterClassroom", 1, {QStringLiteral("lessonId"), QStringLiteral("lessonType"), QStringLiteral("lessonPlanStartTime"), QStringLiteral("lessonPlanEndTime")}, true},
        {"LUMenterClassroomFinished", 1, {QStringLiteral("lessonPlanStartTime"), QStringLiteral("lessonPlanEndTime"), QStringLiteral("result"), QStringLiteral("errMsg")}, false},
        {"LUMcamera", 1, {QStringLiteral("cameraStatus")}, true},
        {"LUMcameraCall", 1, none, false},
        {"LUMsocketDisconnect", 3, {QStringLiteral("currentSocketIp"), QStringLiteral("errMsg")}, true},
        {"LUMaudioQuality", 3, {QStringLiteral("channel"), QStringLiteral("sendLossRate"), QStringLiteral("recvLossRate"), QStringLiteral("receivedFrameRate"), QStringLiteral("videoLost"), QStringLiteral("audioLost"), QStringLiteral("sender_userid"), QStringLiteral("sender_usertype")}, true},
        {"LUMcourseware", 1, {QStringLiteral("coursewareUrl"), QStringLiteral("startDownLoadTime"), QStringLiteral("endDownLoadTime"), QStringLiteral("fileName"), QStringLiteral("fileType"), QStringLiteral("downLoadResult")}, true},
        {"LUMCloudClassroom_teacher_click_feedback", 1, feedback, true},
        {"LUMCloudClassroom_student_click_feedback", 1, feedback, true},
        {"switchIdentity", 1, {QStringLiteral("switchRole")}, false},
    };
    return table;
}

// Returns the first row with exactly this name, so a second row with the same name would never be
// reached.
const Row *find(const QString &eventName)
{
    for (const Row &row : rows()) {
        if (eventName == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

// QJsonValue::toString() yields an empty string for anything that is not a string, so a number in
// another field is reported as empty. A numeric cameraStatus of 1 becomes "1", while a fractional
// one such as 1.5 becomes "0", because toInt() falls back to 0.
QString fieldText(const QString &field, const QJsonValue &value)
{
    // The camera state arrives as a number from the classroom and as
    // "open"/"close" from the QML front; either is reported as given.
    if (field == QLatin1String("cameraStatus") && value.isDouble())
        return QString::number(value.toInt());
    return value.toString();
}

} // namespace

LuQosEventMapping::Mapped LuQosEventMapping::map(const QString &eventName, const QJsonObject &data)
{
    Mapped mapped;
    const Row *row = find(eventName);
    if (!row)
        return mapped;
    mapped.typeCode = row->typeCode;
    // The row drives the loop, not the data: keys the row does not list are dropped, and listed
    // keys missing from the data are still inserted, empty. LUMsocketDisconnect with only errMsg
    // "timeout" gives type 3, errMsg "timeout" and an empty currentSocketIp.
    for (const QString &field : row->fields)
        mapped.extras.insert(field, fieldText(field, data.value(field)));
    return mapped;
}

// Needed beside map(), whose result for an unknown name looks the same as for a known type 1 event
// without fields.
bool LuQosEventMapping::isKnown(const QString &eventName)
{
    return find(eventName) != nullptr;
}

QStringList LuQosEventMapping::liveEventIds()
{
    QStringList ids;
    for (const Row &row : rows()) {
        if (row.live)
            ids.append(QString::fromLatin1(row.name));
    }
    return ids;
}
