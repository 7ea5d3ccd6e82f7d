// Bad input around the built program on its own X screen: a launch file of
// wrong types, a platform that never answers, a server that sends garbage.
// The window comes up, keeps drawing and never hangs.
#include "GroupdeskRun.h"

class TestGroupdeskBadInput : public QObject
{
    Q_OBJECT
private slots:
    void launchFileOfWrongTypes();
    void platformThatNeverAnswers();
    void serverThatSendsGarbage();

private:
    // Two screenshots some time apart differ where the waiting picture moves.
    static bool animating(GroupdeskRun &run);
};

bool TestGroupdeskBadInput::animating(GroupdeskRun &run)
{
    const QRect picture(run.layout.center() - QPoint(80, 90), QSize(160, 150));
    const QImage first = run.screenshot().copy(picture);
    for (int i = 0; i < 60; ++i) {
        QTest::qWait(150);
        if (run.screenshot().copy(picture) != first)
            return true;
    }
    return false;
}

void TestGroupdeskBadInput::launchFileOfWrongTypes()
{
    GroupdeskRun run;
    QVERIFY(run.startStubs());
    // Numbers where texts belong, a teacher that is a text, students that are an object.
    const QByteArray launch =
        R"({"result":"success","data":{"lessonId":"7001","liveroomId":9001,"currentUserId":20001,"title":5,)"
        R"("startTime":20261216,"teacher":"nobody","students":{"userId":"20001"}}}###)"
        R"({"address":"127.0.0.1","tcpPort":5122,"httpPort":true,"token":123,"id":20001,"userName":false,"apiVersion":2.5})";
    QVERIFY(run.writeLaunch(launch));
    QVERIFY(run.startDisplay());
    QVERIFY(run.startProgram());
    // No usable server port: the student waits in front of the room, and the window is alive.
    QVERIFY(run.waitScreen(QStringLiteral("wrongtypes"), [&](const QImage &s) { return run.backdrop(s); }, 50000));
    QVERIFY(animating(run));
    QCOMPARE(run.program().state(), QProcess::Running);
    QVERIFY(run.room.messages().isEmpty());
}

void TestGroupdeskBadInput::platformThatNeverAnswers()
{
    GroupdeskRun run;
    QVERIFY(run.startStubs());
    for (const char *path : {"/marketing/app/api/s/agora/ip/list", "/v2.4/lesson/getLessonCommentConfig",
                             "/v2.4/reduceLesson/checkReduceLesson", "/v2.4/version/getEmotion"})
        run.platform.setNeverAnswer(QString::fromLatin1(path));
    QVERIFY(run.writeLaunch(run.launchText()));
    QVERIFY(run.startDisplay());
    QVERIFY(run.startProgram());
    // Every platform wait is bounded: the room is entered all the same, while
    // none of those requests has an answer. The bounds here only keep a hung
    // program from holding the test; a loaded machine may take its time.
    QVERIFY2(run.waitEntryRequest(60000), qPrintable(run.output()));
    QVERIFY(run.waitScreen(QStringLiteral("entered"), [&](const QImage &s) { return run.noPopup(s); }, 40000));
    QVERIFY(run.platform.count(QStringLiteral("/marketing/app/api/s/agora/ip/list")) >= 1);
    // And the classroom still answers the teacher.
    QVERIFY(run.script.play(QStringLiteral("startClass")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(1), 30000);
}

void TestGroupdeskBadInput::serverThatSendsGarbage()
{
    GroupdeskRun run;
    QVERIFY(run.startStubs());
    QVERIFY(run.writeLaunch(run.launchText()));
    QVERIFY(run.startDisplay());
    run.room.setEchoEntry(false);
    QVERIFY(run.startProgram());
    QVERIFY2(run.waitEntryRequest(), qPrintable(run.output()));

    auto garbage = [&run] {
        run.room.push("not a message at all");
        run.room.push(QByteArray());
        run.room.push(R"({"cmd":5,"uid":[1],"sn":"x","content":"text"})");
        run.room.push(R"({"cmd":"auth","uid":"10001","sn":90,"content":{"uid":"20001","trail":"yes"}})");
        run.room.push(R"({"cmd":"page","uid":"10001","sn":91,"content":{"type":true,"pageNo":{}}})");
        run.room.push(R"({"cmd":"doc","uid":"10001","sn":92,"content":{"dockId":7,"urls":"nope"}})");
        run.room.push(QByteArray(300, '\xff'));
    };
    garbage();
    run.room.sendRaw(QByteArray("\x00\x00\x00\x14garbage-header", 18));
    // The link may drop over a broken packet and come back; then the echo lets the student in.
    run.room.setEchoEntry(true);
    QVERIFY(run.waitScreen(QStringLiteral("entered"), [&](const QImage &s) { return run.noPopup(s); }, 50000));

    garbage();
    QVERIFY(run.script.play(QStringLiteral("teacherIn")));
    QVERIFY(run.script.play(QStringLiteral("startClass")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(1), 30000);
    QVERIFY(run.waitScreen(QStringLiteral("startclass"), [&](const QImage &s) { return run.boardTip(s); }));
    QCOMPARE(run.program().state(), QProcess::Running);
}

QTEST_MAIN(TestGroupdeskBadInput)
#include "tst_groupdeskbadinput.moc"
