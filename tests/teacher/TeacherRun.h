#pragma once
// The teacher classroom run as the teacher host starts it: grouplead on a
// 1920 x 1080 screen of its own with its three plug-ins beside it, its own
// platform stub, and the launch text of a lesson taught by people.teacherId.
#include "GroupdeskRun.h"

namespace TeacherRun {

// Where the teacher's window on 1920 x 1080 puts things, laid out as the
// student's: the strip on top, the board below it, the tool column at the right edge.
namespace Window {
const QRect kBoard(192, 211, 1536, 864);
// The tool column's buttons, top to bottom: 0 mouse, 1 pen, 2 eraser, 3 pointer,
// 4 cloud disk, 5 tool box, 6 roster, 7 problem report, 8 fold (52 x 52 design units each).
inline QPoint toolKey(int i)
{
    const double hr = 1920 * 0.8 / 966.0 / 1.5337;
    const double top = kBoard.y() + (kBoard.height() - 9 * 52 * hr) / 2;
    return QPoint(int(1920 - 8 * 1920 / 1440.0 - 27 * hr), int(top + (i + 0.5) * 52 * hr));
}
// The start question's "确认"; the continue question's "继续上课".
const QPoint kConfirmStart(1030, 581);
const QPoint kContinueClass(1029, 592);
// The roster's first student row: its right and its reward.
const QPoint kRosterAuth(929, 655);
const QPoint kRosterReward(1263, 655);
// The cloud disk's first entry and its title "云盘", in the upper left of the disk opened on the board.
const QPoint kFirstDiskEntry(960, 536);
const QRect kDiskTitle(760, 466, 50, 30);
// The pen panel's red, in its first row of colours.
const QPoint kRedPen(1706, 556);
// The page bar's next page.
const QPoint kNextPage(912, 1044);
// A plain part of the strip, right of the tiles and left of its buttons.
const QRect kStripPatch(1300, 60, 350, 80);
// A board point given in board fractions.
inline QPoint boardPoint(const QPointF &f)
{
    return QPoint(kBoard.x() + int(f.x() * kBoard.width()), kBoard.y() + int(f.y() * kBoard.height()));
}
} // namespace Window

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
