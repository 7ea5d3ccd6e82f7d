// Ways out of the built program on its own X screen: the eviction tip's
// button, and the leave button while the teacher is not in the room.
#include "GroupdeskRun.h"

class TestGroupdeskExits : public QObject
{
    Q_OBJECT
private slots:
    void kickOutButtonEndsTheProgram();
    void closeButtonWithTheTeacherAway();
    void refusedEntryEndsThroughItsTip();

private:
    void enter(GroupdeskRun &run);
};

void TestGroupdeskExits::enter(GroupdeskRun &run)
{
    QVERIFY(run.startStubs());
    QVERIFY(run.writeLaunch(run.launchText()));
    QVERIFY(run.startDisplay());
    QVERIFY(run.startProgram());
    QVERIFY2(run.waitEntryRequest(), qPrintable(run.output()));
    QVERIFY(run.waitScreen(QStringLiteral("entered"), [&](const QImage &s) { return run.noPopup(s); }, 20000));
}

void TestGroupdeskExits::kickOutButtonEndsTheProgram()
{
    GroupdeskRun run;
    enter(run);
    if (QTest::currentTestFailed())
        return;
    // From somebody but the server, the eviction is ignored.
    QVERIFY(run.room.pushCommand(QStringLiteral("kickOut"), QStringLiteral("20002")));
    QTest::qWait(500);
    QVERIFY(run.noPopup(run.screenshot()));

    QVERIFY(run.room.pushCommand(QStringLiteral("kickOut"), QStringLiteral("0")));
    QRect button;
    QVERIFY(run.waitScreen(QStringLiteral("kickout"), [&](const QImage &s) {
        button = run.cardButton(s, 240, 152);
        return !button.isEmpty();
    }));
    // The tip stays: later prompts do not replace it.
    QVERIFY(run.room.pushCommand(QStringLiteral("startClass"), run.people.teacherId, QJsonObject(), 1));
    QTest::qWait(500);
    QCOMPARE(run.cardButton(run.screenshot(), 240, 152), button);

    QVERIFY(run.click(button.center()));
    QCOMPARE(run.waitFinished(15000), 0);
    QVERIFY(run.platform.count(QStringLiteral("/v2.4/log/logUpload")) >= 1);
}

void TestGroupdeskExits::closeButtonWithTheTeacherAway()
{
    GroupdeskRun run;
    enter(run);
    if (QTest::currentTestFailed())
        return;
    // "退出教室 →" at the top right of the video strip.
    const QImage shot = run.screenshot();
    const QRect leave = Screen::bounds(shot, QRect(run.layout.width * 3 / 4, 0, run.layout.width / 4, 60), Screen::orange);
    QVERIFY(!leave.isEmpty());
    QVERIFY(run.click(leave.center()));
    QCOMPARE(run.waitFinished(15000), 0);
    QVERIFY(run.platform.count(QStringLiteral("/v2.4/log/logUpload")) >= 1);
    const HttpStub::Request upload = run.platform.lastRequest(QStringLiteral("/v2.4/log/logUpload"));
    QVERIFY(!upload.body.isEmpty());
    QVERIFY(run.output().contains(QLatin1String("Processing_A_Channel::leaveChannel")));
    // Nothing was asked: no leave-or-end choice without the teacher.
    QVERIFY(run.room.messages(QStringLiteral("finish")).isEmpty());
}

// The server refuses the entry: "验证错误，请重新登录", whose button ends the program.
void TestGroupdeskExits::refusedEntryEndsThroughItsTip()
{
    GroupdeskRun run;
    QVERIFY(run.startStubs());
    QVERIFY(run.writeLaunch(run.launchText()));
    QVERIFY(run.startDisplay());
    run.room.setEchoEntry(false);
    QVERIFY(run.startProgram());
    QVERIFY2(run.waitEntryRequest(), qPrintable(run.output()));
    QVERIFY(run.room.pushCommand(QStringLiteral("enterFailed"), QStringLiteral("0")));
    QRect button;
    QVERIFY(run.waitScreen(QStringLiteral("refused"), [&](const QImage &s) {
        button = run.cardButton(s, 240, 172);
        return !button.isEmpty();
    }));
    QVERIFY(run.click(button.center()));
    QCOMPARE(run.waitFinished(15000), 0);
}

QTEST_MAIN(TestGroupdeskExits)
#include "tst_groupdeskexits.moc"
