// The small-group student's engine, board item and drawing board for the
// long-lesson bench, on the real classroom link to the room the bench runs:
//   longlesson_groupdesk --port <long link> --history <history port>
#include "BoardHost.h"

#include "GroupdeskProfile.h"
#include "GroupdeskRecords.h"
#include "LongLinkKit.h"
#include "MiniStuWhiteBoardCtrl.h"
#include "StudentSession.h"
#include "WhiteBoard.h"
#include "classroom/board/TrailBoard.h"
#include "classroom/core/SocketHandler.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QGuiApplication>
#include <QJsonArray>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    long_lesson::quietQuickLink();
    ProgramProfile::setCurrent(GroupdeskProfile::make());

    const QSize size(1536, 864);
    StudentData *sd = StudentData::gestance();
    sd->m_currentUserId = sd->m_self.userId = long_lesson::kStudent;
    sd->m_self.type = QStringLiteral("A");
    sd->m_liveroomId = sd->m_lessonId = long_lesson::kLesson;
    sd->m_token = QStringLiteral("tok-long-lesson");
    sd->m_appVersion = QStringLiteral("2.4.001");
    sd->m_address = QStringLiteral("127.0.0.1");
    sd->m_tcpPort = LessonHost::argument(QStringLiteral("port")).toInt();
    sd->m_httpPort = LessonHost::argument(QStringLiteral("history")).toInt();
    sd->m_teacher.userId = long_lesson::kTeacher;
    sd->midWidth = sd->fullWidth = size.width();
    sd->midHeight = sd->fullHeight = size.height();
    TemporaryParameter *tp = TemporaryParameter::gestance();
    tp->m_networkName = QStringLiteral("eth0");
    tp->m_longLinkIpList = QJsonArray();
    GroupdeskRecords::handOut();

    SocketHandlerTiming timing;
    timing.sendIntervalMs = 20;
    timing.resendCheckMs = 100;
    timing.audioQualityMs = 3600 * 1000;
    SocketHandler engine(nullptr, timing);
    engine.setSession(StudentSession::read());
    // The window's two boards on the engine: the board item, and the drawing board that paints.
    TrailBoard item(&engine);
    item.setSize(QSizeF(size));
    MiniStuWhiteBoardCtrl ctrl(&engine);
    WhiteBoard board(&ctrl);
    board.setSize(QSizeF(size));

    LessonHost host(
        size,
        [&ctrl] {
            const MessageModel &page = ctrl.pageModel();
            return LessonHost::Shown{long_lesson::pageOfUrl(page.bgimg), page.msgCount()};
        },
        [&board](QPainter *painter) { board.paint(painter); });
    return app.exec();
}
