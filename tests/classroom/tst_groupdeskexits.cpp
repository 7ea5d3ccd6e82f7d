// Ways out of the built program on its own X screen: the eviction tip's
// button, and the leave button while the teacher is not in the room.
#include "GroupdeskRun.h"
#include "UnusableLaunch.h"

#include <QTcpServer>

class TestGroupdeskExits : public QObject
{
    Q_OBJECT
private slots:
    void kickOutButtonEndsTheProgram();
    void closeButtonWithTheTeacherAway();
    void refusedEntryEndsThroughItsTip();
    void leaveWhileTheRoomDoesNotAnswer();
    void unusableLaunchFileIsLogged_data();
    void unusableLaunchFileIsLogged();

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

// The room's port is closed: the wait layer stays, and "退出教室 →" beneath
// its grey backdrop still ends the program.
void TestGroupdeskExits::leaveWhileTheRoomDoesNotAnswer()
{
    GroupdeskRun run;
    QVERIFY(run.startStubs());
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QByteArray closedPort = QByteArray::number(probe.serverPort());
    probe.close();
    QByteArray text = run.launchText();
    const QByteArray roomPort = "\"tcpPort\":\"" + QByteArray::number(run.room.port()) + '"';
    QVERIFY(text.contains(roomPort));
    text.replace(roomPort, "\"tcpPort\":\"" + closedPort + '"');
    QVERIFY(run.writeLaunch(text));
    QVERIFY(run.startDisplay());
    QVERIFY(run.startProgram());

    QImage shot;
    QVERIFY(run.waitScreen(QStringLiteral("wait"), [&](const QImage &s) { return run.backdrop(s) && run.waitTextWidth(s) > 30; },
                           20000, &shot));
    // The button's orange under the backdrop's grey (0.5 at 0.6 over #ff5000).
    const QRect area(run.layout.width * 3 / 4, 0, run.layout.width / 4, 60);
    const QRect leave = Screen::bounds(shot, area, Screen::near(QColor(179, 109, 77), 20));
    QVERIFY(!leave.isEmpty());
    QVERIFY(run.room.messages(QStringLiteral("enterRoom")).isEmpty());
    QVERIFY(run.click(leave.center()));
    QCOMPARE(run.waitFinished(15000), 0);
}

void TestGroupdeskExits::unusableLaunchFileIsLogged_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no object after ###") << QByteArray("{\"data\":{}}###[]") << qint64(0)
                                         << QStringLiteral("the connection part is not a JSON object");
    GroupdeskRun run;
    unusable_launch::addRows(run.launchText());
}

// A launch file that cannot be used is named in the log; the window waits.
void TestGroupdeskExits::unusableLaunchFileIsLogged()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, bytes);
    QFETCH(QString, problem);
    GroupdeskRun run;
    QVERIFY(run.startStubs());
    QVERIFY(run.writeLaunch(text));
    QVERIFY(unusable_launch::write(run.homePath() + QStringLiteral("/Documents/Lumo/temp/") + run.launchFileName, text, bytes));
    QVERIFY(run.startDisplay());
    QVERIFY(run.startProgram());
    QVERIFY(run.waitScreen(QStringLiteral("wait"), [&](const QImage &s) { return run.backdrop(s); }, 20000));
    QTRY_VERIFY2_WITH_TIMEOUT(unusable_launch::logged(run.logText(), problem), qPrintable(run.logText()), 10000);
}

QTEST_MAIN(TestGroupdeskExits)
#include "tst_groupdeskexits.moc"
