// A whole small-group lesson taught in the built teacher classroom on its own
// X screen (1920 x 1080), with a groupdesk student of the same room on
// another (1280 x 800), both against the classroom-server stand-in in room
// mode (which also serves the courseware's pages): the teacher clicks as a teacher would, each stage is checked on both
// screens by region and at the server. The teacher enters first; the student's
// entry asks for the start; a reward from the roster shows on both. "下课" ends the teacher on the
// acknowledgement of "finish"; a second run ends by its window's close.
#include "TeacherRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using TeacherRun::Window::kBoard;
using TeacherRun::Window::toolKey;
using TeacherRun::Window::kConfirmStart;
using TeacherRun::Window::kRosterAuth;
using TeacherRun::Window::kRosterReward;
using TeacherRun::Window::kFirstDiskEntry;
using TeacherRun::Window::kDiskTitle;
using TeacherRun::Window::kStripPatch;
// The start reminder, in the board's upper left corner.
const QRect kReminder(213, 232, 207, 124);
const QRect kRosterRewardCell(1240, 640, 50, 30);
// The tool box's timer, beside its button; the timer card's start.
const QPoint kTimerTool(1619, 698);
const QPoint kTimerStart(1030, 787);
// Lower right of the teacher's board, clear of the tools opened in the middle and the page bar.
const QRect kTeacherPagePatch(1300, 880, 250, 120);
const QPoint kStripClose(1824, 22);
const QPoint kFinishButton(890, 581);
// Where the strip's second tile (the student's) sits; plain strip while there is one tile.
const QRect kSecondTile(1100, 60, 60, 60);
// The stroke, dragged across the board from one point to the other.
const QPoint kStrokeFrom(500, 450);
const QPoint kStrokeTo(1100, 600);
// The timer card's digits.
const QRect kTimerCard(780, 550, 360, 140);

QPointF onBoard(const QPoint &p)
{
    return QPointF(double(p.x() - kBoard.x()) / kBoard.width(),
                   double(p.y() - kBoard.y()) / kBoard.height());
}

int changedPixels(const QImage &a, const QImage &b, const QRect &r)
{
    if (a.isNull() || b.isNull())
        return 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// The student's board draws a thin antialiased line: anything not near white counts.
bool inked(QRgb c) { return !Screen::light(c); }

bool stripPlain(const QImage &s) { return Screen::share(s, kStripPatch, Screen::light) > 0.9; }
bool stripCovered(const QImage &s) { return Screen::share(s, kStripPatch, Screen::grey) > 0.9; }

// The trophy count's yellow (#ffc300) of the strip's tiles.
bool trophyYellow(QRgb c) { return qRed(c) >= 230 && qGreen(c) >= 170 && qGreen(c) <= 215 && qBlue(c) <= 60; }

// Pixels that are of the kind in one picture and not in the other.
int kindChanged(const QImage &a, const QImage &b, const QRect &r, bool (*kind)(QRgb))
{
    int n = 0;
    const QRect in = r.intersected(a.rect()).intersected(b.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += kind(a.pixel(x, y)) != kind(b.pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace

class TestGroupleadScreens : public QObject
{
    Q_OBJECT
private slots:
    void wholeLesson();
    void wholeLessonHistoryIsReplayed();

private:
    // The teacher's side of the student's run: same room, its own platform stub and screen.
    static void prepareTeacher(GroupdeskRun &teacher, const GroupdeskRun &student);
    static int teacherEntries(const GroupdeskRun &student);
};

void TestGroupleadScreens::prepareTeacher(GroupdeskRun &teacher, const GroupdeskRun &student)
{
    QVERIFY(TeacherRun::prepare(teacher, TeacherRun::launchText(student.people, student.room.port(),
                                                                student.room.historyPort())));
}

int TestGroupleadScreens::teacherEntries(const GroupdeskRun &student)
{
    int n = 0;
    for (const ClassroomRoomStub::Message &m : student.room.messages(QStringLiteral("enterRoom")))
        n += m.object.value(QStringLiteral("uid")).toString() == student.people.teacherId ? 1 : 0;
    return n;
}

void TestGroupleadScreens::wholeLesson()
{
    GroupdeskRun student;
    student.room.setRoomMode(true);
    QVERIFY(student.startStubs());
    // The class has not begun: the student's entry asks the teacher to start.
    student.room.setHistoryBody(R"({"code":0,"data":{"msgs":[],"isHavingClass":false,"isAlreadyClass":false}})");
    // A slow history, so the waiting prompt stays up a while.
    student.room.http().setDelay(QString::fromLatin1(ClassroomRoomStub::kSyncPath), 4000);
    const QString teacherId = student.people.teacherId;
    auto fromUser = [&](const QString &cmd, const QString &uid) {
        int n = 0;
        for (const ClassroomRoomStub::Message &m : student.room.messages(cmd))
            n += m.object.value(QStringLiteral("uid")).toString() == uid ? 1 : 0;
        return n;
    };
    auto fromTeacher = [&](const QString &cmd) { return fromUser(cmd, teacherId); };

    // The teacher first: with nobody there yet, no start is asked for.
    GroupdeskRun teacher;
    prepareTeacher(teacher, student);
    // The room's cloud disk: one courseware whose pages the room stand-in serves.
    teacher.platform.setJson(QStringLiteral("/marketing/app/api/t/cloud/disk/room"),
                             R"({"data":[{"fileId":"cw-1","fileName":"lesson.pdf"}]})");
    teacher.platform.setJson(QStringLiteral("/marketing/app/api/t/cloud/disk/file/detail"),
                             QJsonDocument(QJsonObject{{"data", QJsonObject{{"suffix", "pdf"}, {"name", "lesson"},
                                                        {"images", QJsonArray::fromStringList(student.script.pageUrls())}}}})
                                 .toJson(QJsonDocument::Compact));
    QVERIFY(teacher.startDisplay());
    QVERIFY(teacher.startProgram());
    QVERIFY2(GroupdeskRun::spinUntil([&] { return teacherEntries(student) == 1; }, 20000),
             qPrintable(teacher.output()));
    // The waiting prompt covers the window until the history has come; then the strip is plain.
    QVERIFY(teacher.waitScreen(QStringLiteral("0-waiting"), stripCovered, 10000));
    QVERIFY2(teacher.waitScreen(QStringLiteral("1-entered"), stripPlain, 20000), qPrintable(teacher.output()));
    const QImage alone = teacher.screenshot();
    QVERIFY(Screen::share(alone, kReminder, Screen::white) > 0.95);
    QVERIFY(Screen::share(alone, kSecondTile, Screen::light) > 0.9);

    // The student enters: the teacher is asked to start, the start reminder shows.
    QVERIFY(student.writeLaunch(student.launchText()));
    QVERIFY(student.startDisplay());
    QVERIFY(student.startProgram());
    QVERIFY2(GroupdeskRun::spinUntil([&] { return fromUser(QStringLiteral("enterRoom"), student.people.studentId) > 0; },
                                     20000),
             qPrintable(student.output()));
    QVERIFY(teacher.waitScreen(QStringLiteral("2-start-question"), [](const QImage &s) {
        // The reminder's text, darker than the covered board around it.
        return stripCovered(s) && Screen::count(s, kReminder, [](QRgb c) { return qGray(c) < 140; }) > 100;
    }));

    // Before the class the student's board carries a stroke (of the blank page), low on the
    // board, clear of everything probed later; once synchronised, the student paints it.
    const QRect preClass(student.layout.boardPoint(0.13, 0.8), student.layout.boardPoint(0.47, 0.88));
    QVERIFY(student.waitScreen(QStringLiteral("2-synced-student"),
                               [&student](const QImage &s) { return student.noPopup(s); }, 20000));
    QJsonArray prePts;
    for (int i = 0; i <= 20; ++i) {
        prePts.append(qint64((0.15 + 0.015 * i) * 1000000));
        prePts.append(qint64((i % 2 ? 0.83 : 0.85) * 1000000));
    }
    QVERIFY(student.room.pushCommand(QStringLiteral("trail"), teacherId,
                                     QJsonObject{{"dockId", "000000"}, {"pageId", "0"}, {"pts", prePts},
                                                 {"width", 6000}, {"color", "ff5000"}, {"type", 1}}));
    QVERIFY(student.waitScreen(QStringLiteral("2-pre-class-student"), [&preClass](const QImage &s) {
        return Screen::count(s, preClass, inked) > 150;
    }));

    // The start question's "确认" starts the class.
    QVERIFY(teacher.click(kConfirmStart));
    QVERIFY(GroupdeskRun::spinUntil([&] { return fromTeacher(QStringLiteral("startClass")) == 1; }, 10000));
    // "startClass" resets the student's board: the pre-class stroke is gone.
    QVERIFY(student.waitScreen(QStringLiteral("3-reset-student"), [&preClass](const QImage &s) {
        return Screen::count(s, preClass, inked) < 20;
    }));
    // The student has a tile in the strip now.
    QVERIFY(teacher.waitScreen(QStringLiteral("3-class-started"), [](const QImage &s) {
        return stripPlain(s) && Screen::share(s, kSecondTile, Screen::light) < 0.5;
    }));

    // A stroke on the stand-in board is painted by the student.
    const QPointF a = onBoard(kStrokeFrom), b = onBoard(kStrokeTo);
    const QRect band(student.layout.boardPoint(a.x() - 0.02, a.y() - 0.04),
                     student.layout.boardPoint(b.x() + 0.02, b.y() + 0.04));
    QVERIFY(student.waitScreen(QStringLiteral("3-class-started-student"),
                               [&band](const QImage &s) { return Screen::count(s, band, inked) < 50; }));
    QVERIFY(teacher.click(toolKey(1)));
    QVERIFY(teacher.drag(kStrokeFrom, kStrokeTo));
    QVERIFY(GroupdeskRun::spinUntil([&] { return fromTeacher(QStringLiteral("trail")) >= 1; }, 10000));
    QVERIFY(teacher.waitScreen(QStringLiteral("4-stroke"), [](const QImage &s) {
        return Screen::count(s, QRect(kStrokeFrom, kStrokeTo), Screen::dark) > 150;
    }));
    QVERIFY(student.waitScreen(QStringLiteral("4-stroke-student"),
                               [&band](const QImage &s) { return Screen::count(s, band, inked) > 250; }));

    // The roster grants the brush; the student is told.
    QVERIFY(teacher.click(toolKey(6)));
    QVERIFY(teacher.click(kRosterAuth));
    QVERIFY(GroupdeskRun::spinUntil([&] { return fromTeacher(QStringLiteral("auth")) >= 1; }, 10000));
    QVERIFY(student.waitScreen(QStringLiteral("5-granted-student"),
                               [&student](const QImage &s) { return student.boardTip(s); }));

    // A reward from the roster: the student's own tile counts it and the trophy plays on its
    // board; the teacher's roster counts it too.
    QImage studentBefore, teacherBefore;
    QVERIFY(student.waitScreen(QStringLiteral("5-tip-gone-student"),
                               [&student](const QImage &s) { return !student.boardTip(s); }, 15000, &studentBefore));
    QVERIFY(teacher.waitScreen(QStringLiteral("5-roster"), [](const QImage &) { return true; }, 1000, &teacherBefore));
    QVERIFY(teacher.click(kRosterReward));
    QVERIFY(GroupdeskRun::spinUntil([&] { return fromTeacher(QStringLiteral("reward")) == 1; }, 10000));
    const QRect studentStrip(0, 0, student.layout.width, student.layout.board().y());
    const QPoint middle = student.layout.board().center();
    const QRect trophySpot(middle.x() - 50, middle.y() - 50, 100, 100);
    QVERIFY(student.waitScreen(QStringLiteral("5-rewarded-student"), [&](const QImage &s) {
        return changedPixels(s, studentBefore, trophySpot) > 500
            && kindChanged(s, studentBefore, studentStrip, trophyYellow) > 5;
    }, 3000));
    QVERIFY(teacher.waitScreen(QStringLiteral("5-rewarded"), [&](const QImage &s) {
        return changedPixels(s, teacherBefore, kRosterRewardCell) > 10;
    }));
    // The trophy goes after its time.
    QVERIFY(student.waitScreen(QStringLiteral("5-trophy-gone-student"), [&](const QImage &s) {
        return changedPixels(s, studentBefore, trophySpot) < 50;
    }, 8000));

    // A timer from the tool box runs on both screens.
    QVERIFY(teacher.click(toolKey(5)));
    QVERIFY(teacher.click(kTimerTool));
    QVERIFY(teacher.click(kTimerStart));
    QVERIFY(GroupdeskRun::spinUntil([&] { return fromTeacher(QStringLiteral("timer")) >= 1; }, 10000));
    const QRect studentCard = student.layout.card(300, 300);
    QImage teacherFirst, studentFirst;
    QVERIFY(teacher.waitScreen(QStringLiteral("6-timer"), [](const QImage &) { return true; }, 1000, &teacherFirst));
    QVERIFY(student.waitScreen(QStringLiteral("6-timer-student"), [](const QImage &) { return true; }, 1000,
                               &studentFirst));
    QVERIFY(teacher.waitScreen(QStringLiteral("6-timer-counts"), [&](const QImage &s) {
        return changedPixels(s, teacherFirst, kTimerCard) > 100;
    }));
    QVERIFY(student.waitScreen(QStringLiteral("6-timer-counts-student"), [&](const QImage &s) {
        return changedPixels(s, studentFirst, studentCard) > 100;
    }));

    // A courseware chosen in the cloud disk reaches the student as "doc"; its first page shows on both.
    QVERIFY(teacher.click(toolKey(4)));
    // Its listing comes from the platform first.
    QVERIFY(teacher.waitScreen(QStringLiteral("7-cloud-disk"), [](const QImage &s) {
        return Screen::count(s, kDiskTitle, Screen::dark) > 20;
    }));
    QVERIFY(teacher.click(kFirstDiskEntry));
    QVERIFY(GroupdeskRun::spinUntil([&] { return fromTeacher(QStringLiteral("doc")) >= 1; }, 10000));
    const auto firstPage = Screen::near(LessonScript::pageColor(0));
    QVERIFY(teacher.waitScreen(QStringLiteral("7-courseware"), [&firstPage](const QImage &s) {
        return Screen::share(s, kTeacherPagePatch, firstPage) > 0.8;
    }, 20000));
    QVERIFY(student.waitScreen(QStringLiteral("7-courseware-student"), [&](const QImage &s) {
        return Screen::share(s, student.layout.boardPatch(), firstPage) > 0.8;
    }, 20000));

    // "下课": the strip's close asks, "下课" sends "finish", its acknowledgement ends the teacher.
    QVERIFY(teacher.click(kStripClose));
    QVERIFY(teacher.waitScreen(QStringLiteral("8-end-question"), stripCovered));
    QVERIFY(teacher.click(kFinishButton));
    QVERIFY(GroupdeskRun::spinUntil([&] { return fromTeacher(QStringLiteral("finish")) == 1; }, 10000));
    QCOMPARE(teacher.waitFinished(20000), 0);

    // A second run ends by its window's close: the logs go up and the program ends.
    GroupdeskRun again;
    prepareTeacher(again, student);
    QVERIFY(again.startDisplay());
    QVERIFY(again.startProgram());
    QVERIFY(GroupdeskRun::spinUntil([&] { return teacherEntries(student) == 2; }, 20000));
    QVERIFY(again.waitScreen(QStringLiteral("9-second-run"), stripPlain, 20000));
    // The first synchronisation opens the audio/video channel; the close leaves it.
    const QLatin1String joined("ExternalCallChanncel::initVideoChancel");
    const QLatin1String left("AudioVideoCenter::exitChannel leaving the channel");
    QVERIFY2(GroupdeskRun::spinUntil([&] { return again.output().contains(joined); }, 20000),
             qPrintable(again.output()));
    QVERIFY(again.tool(QStringLiteral("lumo_closewindow")));
    QCOMPARE(again.waitFinished(20000), 0);
    QVERIFY2(again.output().indexOf(left) > again.output().indexOf(joined), qPrintable(again.output()));
    QVERIFY(again.platform.count(QStringLiteral("/v2.4/log/logUpload")) >= 1);
    QVERIFY(!again.logText().contains(QLatin1String("E2E-TEACHER-TOKEN")));
}

// Entering late: the room's history is a busy lesson's strokes, more than the
// request helper's default cap. The teacher's classroom takes it whole: it
// tells the server it has replayed it, and the strokes are on its board.
void TestGroupleadScreens::wholeLessonHistoryIsReplayed()
{
    // Only the room of this run is used; no student program starts.
    GroupdeskRun lesson;
    lesson.room.setRoomMode(true);
    QVERIFY(lesson.startStubs());
    const QString teacherId = lesson.people.teacherId;
    const QJsonArray history
        = ClassroomRoomStub::lessonHistory(5 * 1024 * 1024, teacherId, QStringLiteral("000000"), QStringLiteral("0"));
    lesson.room.setHistory(history, history.size() + 1, history.size());
    GroupdeskRun teacher;
    prepareTeacher(teacher, lesson);
    QVERIFY(teacher.startDisplay());
    QVERIFY(teacher.startProgram());
    QVERIFY2(GroupdeskRun::spinUntil([&] {
                 for (const ClassroomRoomStub::Message &m : lesson.room.messages(QStringLiteral("synFin")))
                     if (m.object.value(QStringLiteral("uid")).toString() == teacherId)
                         return true;
                 return false;
             }, 60000),
             qPrintable(teacher.output()));
    QCOMPARE(lesson.room.historyRequests().size(), 1);
    // The diagonal the strokes draw crosses the board's middle.
    const QPoint middle = kBoard.center();
    QVERIFY(teacher.waitScreen(QStringLiteral("strokes"), [&](const QImage &s) {
        return Screen::count(s, QRect(middle - QPoint(40, 40), QSize(80, 80)), Screen::near(QColor(0xe0, 0x20, 0x20), 60)) > 40;
    }, 30000));
}

QTEST_MAIN(TestGroupleadScreens)
#include "tst_groupleadscreens.moc"
