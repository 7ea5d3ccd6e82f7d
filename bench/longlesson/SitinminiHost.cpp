// The small-group sit-in's engine and board for the long-lesson bench, on the
// real classroom link to the room the bench runs:
//   longlesson_sitinmini --port <long link> --history <history port> --settings <lumo.ini with [SitIn] historyPort>
#include "BoardHost.h"

#include "LongLinkKit.h"
#include "LumoSettings.h"
#include "SitinMiniProfile.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include "sitin-small/sitin_small/SocketHandler.h"
#include "sitin-small/sitin_small/TrailBoard.h"

#include <QGuiApplication>
#include <QJsonArray>

// Fills the process-wide profile, settings and classroom data first, then builds the socket
// handler and the board, and hands the board to runBoard for the event loop. Keep that order, so
// that whatever the constructors read is already in place.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    long_lesson::quietQuickLink();
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    LumoSettings::setFilePath(LessonHost::argument(QStringLiteral("settings")));

    // One size feeds the classroom data, the board and the runner; changing only one of them would
    // make the painted area and the board disagree.
    const QSize size(1536, 864);
    StudentData *sd = StudentData::gestance();
    sd->m_currentUserId = long_lesson::kObserver;
    sd->m_self = Student();
    // Room and lesson share one id.
    sd->m_liveroomId = sd->m_lessonId = long_lesson::kLesson;
    sd->m_token = QStringLiteral("tok-long-lesson");
    sd->m_appVersion = QStringLiteral("2.4.001");
    sd->m_address = QStringLiteral("127.0.0.1");
    // A missing or non-numeric argument turns into port 0 here and on the next line.
    sd->m_tcpPort = LessonHost::argument(QStringLiteral("port")).toInt();
    sd->m_httpPort = LessonHost::argument(QStringLiteral("history")).toInt();
    sd->m_teacher.userId = long_lesson::kTeacher;
    sd->m_socketFlag = true;
    sd->midWidth = sd->fullWidth = size.width();
    sd->midHeight = sd->fullHeight = size.height();
    TemporaryParameter *tp = TemporaryParameter::gestance();
    tp->m_networkName = QStringLiteral("eth0");
    tp->m_longLinkIpList = QJsonArray();

    SocketHandlerTiming timing;
    timing.sendIntervalMs = 20;
    timing.resendCheckMs = 100;
    // One hour in milliseconds, against 20 and 100 for the intervals above.
    timing.audioQualityMs = 3600 * 1000;
    sitin_small::TrailBoard board(new sitin_small::SocketHandler(nullptr, nullptr, timing));
    board.setSize(QSizeF(size));

    return long_lesson::runBoard(app, size, board);
}
