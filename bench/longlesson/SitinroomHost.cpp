// The one-to-one sit-in's engine and board for the long-lesson bench, on its
// real link to the room the bench runs:
//   longlesson_sitinroom --settings <lumo.ini with [OneToOne] longLinkPort>
#include "BoardHost.h"

#include "LongLinkKit.h"
#include "LongLinkManager.h"
#include "LumoSettings.h"
#include "onetoone-sitin/board/TrailBoard.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "onetoone-sitin/link/SocketHandler.h"

#include <QGuiApplication>

using namespace onetoone_sitin;

// Prepares settings, link and classroom data in that order, runs the board, and closes the link
// kit once the loop has ended.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    long_lesson::quietQuickLink();
    LumoSettings::setFilePath(LessonHost::argument(QStringLiteral("settings")));
    // The result is dropped; the call makes sure the instance has been requested before onCreate
    // runs.
    LongLinkManager::getInstance();
    mars::stn::LongLinkKit::onCreate();

    const QSize size(1536, 864);
    StudentData *d = StudentData::gestance();
    d->m_selfInfo.userId = long_lesson::kObserver;
    d->m_teacher.userId = d->m_teacher.roomTeacherId = long_lesson::kTeacher;
    // The list needs its one entry before index 0 is filled in below.
    d->m_studentList = {Student()};
    d->m_studentList[0].userId = long_lesson::kStudent;
    d->m_studentList[0].type = QStringLiteral("A");
    d->m_lessonId = long_lesson::kLesson;
    d->m_address = QStringLiteral("127.0.0.1");
    d->midWidth = size.width();
    d->midHeight = size.height();
    d->m_couldUseNewBoard = true;
    TemporaryParameter::gestance()->m_preferredAddresses = {QVariantMap{{"ip", "127.0.0.1"}, {"port", "5122"}}};

    SessionTiming timing;
    timing.pumpMs = 20;
    // Both intervals become one hour, while the pump and the disconnect delay are cut to 20 ms.
    timing.networkPollMs = timing.audioQualityMs = 3600 * 1000;
    timing.disconnectMs = 20;
    timing.networkName = [] { return QStringLiteral("eth0"); };
    BoardTiming boardTiming;
    boardTiming.videoQualityMs = 3600 * 1000;
    TrailBoard board(new SocketHandler(nullptr, nullptr, timing), boardTiming);
    board.setSize(QSizeF(size));

    // The result is kept so that onDestroy can run before the return. The board is a local and
    // still exists during that call; it is destroyed only when main returns.
    const int result = long_lesson::runBoard(app, size, board);
    mars::stn::LongLinkKit::onDestroy();
    return result;
}
