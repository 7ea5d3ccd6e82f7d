// Three link drops before the class starts: the built program shows its
// reconnecting tip, and takes it away once the link holds again.
#include "GroupdeskRun.h"

class TestGroupdeskReconnect : public QObject
{
    Q_OBJECT
private slots:
    void threeDropsBeforeClass();
};

void TestGroupdeskReconnect::threeDropsBeforeClass()
{
    GroupdeskRun run;
    QVERIFY(run.startStubs());
    QVERIFY(run.writeLaunch(run.launchText()));
    QVERIFY(run.startDisplay());
    // Each of the first three room entries is answered by dropping the link.
    run.room.setDropOnEntry(3);
    QVERIFY(run.startProgram());

    // "正在重新链接教室，请稍后……": the backdrop and a line much longer than
    // the wait tip's, under the same picture.
    QImage shot;
    QVERIFY2(run.waitScreen(QStringLiteral("reconnecting"),
                            [&](const QImage &s) { return run.backdrop(s) && run.waitTextWidth(s) > 180; }, 80000,
                            &shot),
             qPrintable(QStringLiteral("accepted %1, text width %2").arg(run.room.acceptedCount()).arg(run.waitTextWidth(shot))));
    QVERIFY(run.room.acceptedCount() >= 3);

    // The fourth entry is let in: the tip goes, the classroom is usable.
    QVERIFY(run.waitScreen(QStringLiteral("reconnected"), [&](const QImage &s) { return run.noPopup(s); }, 60000));
    QVERIFY(run.room.acceptedCount() >= 4);
    QVERIFY(run.room.messages(QStringLiteral("enterRoom")).size() >= 4);
    QCOMPARE(run.program().state(), QProcess::Running);
}

QTEST_MAIN(TestGroupdeskReconnect)
#include "tst_groupdeskreconnect.moc"
