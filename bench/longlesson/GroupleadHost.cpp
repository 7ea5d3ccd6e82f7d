// The teacher's message side, whiteboard host and board controller for the
// long-lesson bench, with the socket plug-in (our stand-in, on the real
// classroom link to the room the bench runs) and the whiteboard plug-in
// stand-in, as the program loads them. The teacher draws and turns the pages
// itself, on the bench's word; its strokes are painted by the whiteboard
// plug-in, which is not the suite's: what is measured is the message side
// and the host, up to the page the plug-in is given.
//   longlesson_grouplead --port <long link> --history <history port> --folder <working folder>
//   commands: "draw <stroke>", "page <page>"
#include "LessonHost.h"
#include "LongLesson.h"

#include "MiniWhiteBoardCtrl.h"
#include "SettingFile.h"
#include "classroom/core/TemporaryParameter.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "teacher/core/TeacherPageStore.h"
#include "teacher/core/TrailBoard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QString folder = LessonHost::argument(QStringLiteral("folder"));
    const QString bin = QCoreApplication::applicationDirPath();

    const QSize size(1536, 864);
    SettingFile settings(folder + QStringLiteral("/stuconfig.ini"));
    StudentData record(&settings);
    record.currentUserId = long_lesson::kTeacher;
    record.teacher.userId = long_lesson::kTeacher;
    record.liveroomId = record.lessonId = long_lesson::kLesson;
    record.token = QStringLiteral("tok-long-lesson");
    record.appVersion = QStringLiteral("3.1.007");
    record.serverAddress = QStringLiteral("127.0.0.1");
    record.tcpPort = LessonHost::argument(QStringLiteral("port")).toInt();
    record.httpPort = LessonHost::argument(QStringLiteral("history")).toInt();
    record.midWidth = record.fullWidth = size.width();
    record.midHeight = record.fullHeight = size.height();
    TemporaryParameter state;
    state.m_networkName = QStringLiteral("eth0");

    SocketHandler handler(&record, &state, bin + QStringLiteral("/libsockethub.so"),
                          bin + QStringLiteral("/") + QLatin1String(MiniWhiteBoardCtrl::kPluginFileName));
    handler.setClassStartPath(folder + QStringLiteral("/teaClassBegin.dll"));
    TrailBoard board(&handler, &state, nullptr);

    LessonHost host(
        size,
        [&handler] {
            const MessageModel page = handler.pages().shownPage();
            return LessonHost::Shown{long_lesson::pageOfUrl(page.bgimg), page.msgCount()};
        },
        [](QPainter *) {});
    // As the whiteboard plug-in hands over a finished stroke.
    host.addCommand(QStringLiteral("draw"), [&handler](const QStringList &args) {
        QJsonArray pts;
        for (const QPointF &p : long_lesson::points(args.value(0).toInt())) {
            pts.append(qRound64(p.x() * 1e6));
            pts.append(qRound64(p.y() * 1e6));
        }
        handler.whiteBoard()->drawLine(QJsonObject{{QStringLiteral("pts"), pts},
                                                   {QStringLiteral("width"), 2000},
                                                   {QStringLiteral("color"), QStringLiteral("ff0000")},
                                                   {QStringLiteral("type"), 1}});
    });
    // The page buttons of the teacher's window.
    host.addCommand(QStringLiteral("page"), [&board](const QStringList &args) {
        board.doviRerazGoPage(1, args.value(0).toInt() + 1, long_lesson::kPages + 1);
    });
    return app.exec();
}
