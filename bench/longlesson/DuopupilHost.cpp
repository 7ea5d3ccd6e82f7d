// The one-to-one student's handler and board for the long-lesson bench, on
// its real link to the room the bench runs:
//   longlesson_duopupil --settings <lumo.ini with [OneToOne] longLinkPort>
#include "BoardHost.h"

#include "DuopupilProfile.h"
#include "DuopupilRecords.h"
#include "LongLinkKit.h"
#include "LongLinkManager.h"
#include "LumoSettings.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "onetoone-student/SocketHandler.h"
#include "onetoone-student/StudentData.h"
#include "onetoone-student/TrailBoard.h"

#include <QGuiApplication>

// Process-wide state comes first (profile, settings path, link kit), then the student's records,
// then the handler and the board built over them. The event loop's result becomes the exit code.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Ahead of onCreate, so the 30 to 200 ms reconnect pauses are already set when the link kit
    // starts.
    long_lesson::quietQuickLink();
    ProgramProfile::setCurrent(DuopupilProfile::make());
    LumoSettings::setFilePath(LessonHost::argument(QStringLiteral("settings")));
    LongLinkManager::getInstance();
    mars::stn::LongLinkKit::onCreate();

    // One size feeds the record's mid dimensions, the board item and the host; change it here so
    // that the three stay equal.
    const QSize size(1536, 864);
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    d->m_selfInfo.userId = long_lesson::kStudent;
    d->m_selfInfo.type = QStringLiteral("A");
    d->m_teacher.userId = d->m_teacher.roomTeacherId = long_lesson::kTeacher;
    d->m_lessonId = long_lesson::kLesson;
    d->m_address = QStringLiteral("127.0.0.1");
    d->midWidth = size.width();
    d->midHeight = size.height();
    d->m_couldUseNewBoard = true;
    // Its lesson plans count as failed already: the handler asks the platform nothing.
    d->m_cloudLessonFlag = true;
    DuopupilRecords::handOut();
    onetoone_sitin::TemporaryParameter *tp = onetoone_sitin::TemporaryParameter::gestance();
    tp->m_preferredAddresses = {QVariantMap{{"ip", "127.0.0.1"}, {"port", "5122"}}};
    tp->m_networkName = QStringLiteral("eth0");

    onetoone_student::SocketHandler::Timing timing;
    timing.pumpMs = 20;
    // 3600 * 1000 ms is one hour, so in a shorter run these timers add no work to what is
    // measured.
    timing.networkPollMs = timing.audioQualityMs = timing.answerMs = 3600 * 1000;
    timing.joinTimeOutMs = 3600 * 1000;
    timing.disconnectMs = 20;
    // Matches m_networkName above, whatever interfaces the machine really has.
    timing.networkName = [] { return QStringLiteral("eth0"); };
    onetoone_student::TrailBoard board(new onetoone_student::SocketHandler(nullptr, nullptr, timing));
    board.setSize(QSizeF(size));

    // Blocks until the event loop ends. The board is a local of main, so it still exists while
    // onDestroy runs.
    const int result = long_lesson::runBoard(app, size, board);
    mars::stn::LongLinkKit::onDestroy();
    return result;
}
