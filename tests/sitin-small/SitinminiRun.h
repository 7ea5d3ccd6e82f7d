/*
 * Turns a GroupdeskRun into a run of the observer program and writes the launch text that fits it.
 * One function sets the program, launch file name, screen size and history port on the run; the
 * other builds the text from the same run's people and ports. Both read ports from run.room, so
 * the tests start the stubs first, then prepare the run and write its launch file before the
 * program starts.
 */
#pragma once
// The built observer classroom run like the group classroom (GroupdeskRun),
// on a 1920 x 1080 screen of its own, with its launch file.
#include "GroupdeskRun.h"

namespace sitinmini_run {

// The observer's fixed launch file: the lesson's people without the observer.
inline QByteArray launchText(const GroupdeskRun &run, const QString &observer, bool withChannel = true)
{
    // The ids stand both in quotes and as bare uid numbers, so they must be digits for valid JSON.
    // A lessonId of 7001 gives the liveroomId 900007001. Without a channel the whole agoraAuth
    // object is left out, not sent empty.
    const QString data = QStringLiteral(
        R"({"result":"success","data":{"roomId":%1,"liveroomId":"90000%1","socketFlag":1,)"
        R"("startTime":"2026-12-16 10:00:00","endTime":"2026-12-16 10:45:00","title":"E2E lesson",)"
        R"("title_short":"E2E","currentUserId":"%3",%4"teacher":{"userId":"%2","userName":"Teacher Li",)"
        R"("headImage":"","phone":"","uid":%2},"students":[{"userId":"20001","userName":"Student Wang",)"
        R"("headImage":"","type":"A","uid":20001},{"userId":"20002","userName":"Student Zhao",)"
        R"("headImage":"","type":"A","uid":20002}]}})")
                             .arg(run.people.lessonId, run.people.teacherId, observer,
                                  withChannel ? QStringLiteral(R"("agoraAuth":{"channelKey":"","channelName":"e2e",)"
                                                               R"("recordingKey":"","token":"","uid":%1},)")
                                                    .arg(observer)
                                              : QString());
    // Each single arg() fills the lowest number left, so the ports must come in this order before
    // the last call fills %3 and %4.
    const QString link = QStringLiteral(
        R"({"address":"127.0.0.1","tcpPort":"%1","httpPort":"%2","udpPort":"5120","lessonType":"1",)"
        R"("apiVersion":"2.5","appVersion":"2.4.001","token":"%3","id":"%4","userName":"Observer Lu",)"
        R"("MD5Pwd":"","deviceInfo":"e2e","mobileNo":"","lat":"0","lng":"0","plat":"S"})")
                             .arg(run.room.port())
                             .arg(run.room.historyPort())
                             .arg(QString::fromLatin1(GroupdeskRun::kToken), observer);
    return (data + QStringLiteral("###") + link).toUtf8();
}

inline void prepare(GroupdeskRun &run, const QString &historyPortKey = QStringLiteral("SitIn/historyPort"))
{
    run.programName = QStringLiteral("sitinmini");
    run.launchFileName = QStringLiteral("MiniStuTempAttend.ini");
    run.layout.width = 1920;
    run.layout.height = 1080;
    run.settings.insert(historyPortKey, QString::number(run.room.historyPort()));
}

} // namespace sitinmini_run
