// Sitting in late: the room's history is a busy lesson's strokes, more than
// the request helper's default cap. The built observer classroom takes it
// whole: it tells the server it has replayed it, and the strokes are on its
// board.
#include "SitinminiRun.h"

class TestSitinminiHistory : public QObject
{
    Q_OBJECT
private slots:
    void wholeLessonHistoryIsReplayed();
};

void TestSitinminiHistory::wholeLessonHistoryIsReplayed()
{
    GroupdeskRun run(QStringLiteral("30001"));
    const QString observer = run.people.studentId;
    QVERIFY(run.startStubs());
    sitinmini_run::prepare(run);
    const QJsonArray history
        = ClassroomRoomStub::lessonHistory(5 * 1024 * 1024, run.people.teacherId, QStringLiteral("000000"), QStringLiteral("0"));
    run.room.setHistory(history, history.size() + 1, history.size());
    QVERIFY(run.writeLaunch(sitinmini_run::launchText(run, observer)));
    QVERIFY(run.startDisplay());
    QVERIFY(run.startProgram());
    QVERIFY2(run.waitEntryRequest(), qPrintable(run.output()));
    QVERIFY(run.script.play(QStringLiteral("entered")));
    QVERIFY2(GroupdeskRun::spinUntil([&] {
                 for (const ClassroomRoomStub::Message &m : run.room.messages(QStringLiteral("synFin")))
                     if (m.object.value(QStringLiteral("uid")).toString() == observer)
                         return true;
                 return false;
             }, 60000),
             qPrintable(run.output()));
    QCOMPARE(run.room.historyRequests().size(), 1);
    // The diagonal the strokes draw crosses the board's middle (1920 x 1080: the
    // board is 1536 x 864 from x 116).
    QVERIFY(run.waitScreen(QStringLiteral("strokes"), [](const QImage &s) {
        return Screen::count(s, QRect(844, 500, 80, 110), Screen::near(QColor(0xe0, 0x20, 0x20), 60)) > 40;
    }, 30000));
}

QTEST_MAIN(TestSitinminiHistory)
#include "tst_sitinminihistory.moc"
