#pragma once
// The teacher classroom run as the teacher host starts it: grouplead on a
// 1920 x 1080 screen of its own with its three plug-ins beside it, its own
// platform stub, and the launch text of a lesson taught by people.teacherId.
#include "GroupdeskRun.h"

namespace TeacherRun {

// One student (people.studentId) in the lesson; the class starts now and lasts 45 minutes.
inline QByteArray launchText(const LessonScript::People &people, int tcpPort, int httpPort)
{
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    const QString data = QStringLiteral(
        R"({"result":"success","data":{"lessonId":%1,"liveroomId":"90000%1","startTime":%4,"endTime":%5,)"
        R"("title":"E2E lesson","currentUserId":"%2","agoraAuth":{"channelKey":"","channelName":"e2e","uid":%2},)"
        R"("teacher":{"userId":"%2","userName":"Teacher Li","headImage":"","phone":""},)"
        R"("students":[{"userId":"%3","userName":"Student Wang","headImage":"","phone":"","type":"A","uid":%3}]}})")
                             .arg(people.lessonId, people.teacherId, people.studentId)
                             .arg(start)
                             .arg(start + 45 * 60 * 1000);
    const QString link = QStringLiteral(
        R"({"address":"127.0.0.1","tcpPort":"%1","httpPort":"%2","apiVersion":"2.5","appVersion":"3.1.007",)"
        R"("token":"E2E-TEACHER-TOKEN","id":"%3","deviceInfo":"e2e","userName":"Teacher Li","lessonType":"1"})")
                             .arg(tcpPort)
                             .arg(httpPort)
                             .arg(people.teacherId);
    return (data + QStringLiteral("###") + link).toUtf8();
}

// The teacher's side of a run: program, plug-ins, screen size, platform stub and launch file.
inline bool prepare(GroupdeskRun &teacher, const QByteArray &launch)
{
    teacher.programName = QStringLiteral("grouplead");
    teacher.launchFileName = QStringLiteral("miniTemp.ini");
    teacher.layout.width = 1920;
    teacher.layout.height = 1080;
    teacher.besideProgram = QStringList{QStringLiteral("libsockethub.so"), QStringLiteral("libLuAudioVideoManager.so"),
                                        QStringLiteral("WhiteBoard/libwhiteboard.so"), QStringLiteral("WhiteBoard/qmldir")};
    if (!teacher.platform.start())
        return false;
    teacher.platform.setJson(QStringLiteral("/marketing/app/api/t/agora/ip/list"),
                             R"({"result":"success","code":0,"data":[]})");
    teacher.platform.setJson(QStringLiteral("/v2.4/log/logUpload"), R"({"result":"success","data":{}})");
    return teacher.writeLaunch(launch);
}

} // namespace TeacherRun
