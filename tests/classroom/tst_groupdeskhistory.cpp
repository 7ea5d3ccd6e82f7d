// Entering a lesson late: the room's history is a busy lesson's strokes, more
// than the request helper's default cap. The built program takes it whole:
// it tells the server it has replayed it, and the strokes are on its board.
#include "GroupdeskRun.h"

class TestGroupdeskHistory : public QObject
{
    Q_OBJECT
private slots:
    void wholeLessonHistoryIsReplayed();
};

void TestGroupdeskHistory::wholeLessonHistoryIsReplayed()
{
    GroupdeskRun run;
    QVERIFY(run.startStubs());
    const QJsonArray history
        = ClassroomRoomStub::lessonHistory(5 * 1024 * 1024, run.people.teacherId, QStringLiteral("000000"), QStringLiteral("0"));
    run.room.setHistory(history, history.size() + 1, history.size());
    QVERIFY(run.writeLaunch(run.launchText()));
    QVERIFY(run.startDisplay());
    QVERIFY(run.startProgram());
    QVERIFY2(run.waitEntryRequest(), qPrintable(run.output()));
    QVERIFY2(GroupdeskRun::spinUntil([&] { return !run.room.messages(QStringLiteral("synFin")).isEmpty(); }, 60000),
             qPrintable(run.output()));
    QCOMPARE(run.room.historyRequests().size(), 1);
    QVERIFY(run.room.historyRequests().first().body.size() > 0);
    // The diagonal the strokes draw crosses the board's middle.
    const QPoint middle = run.layout.boardPoint(0.5, 0.5);
    QVERIFY(run.waitScreen(QStringLiteral("strokes"), [&](const QImage &s) {
        return Screen::count(s, QRect(middle - QPoint(40, 40), QSize(80, 80)), Screen::near(QColor(0xe0, 0x20, 0x20), 60)) > 40;
    }, 30000));
}

QTEST_MAIN(TestGroupdeskHistory)
#include "tst_groupdeskhistory.moc"
