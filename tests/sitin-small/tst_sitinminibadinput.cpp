// Bad input around the built observer classroom on its own X screen: a
// launch file of wrong types, a server that sends garbage, a platform that
// never answers and a lesson without its channel. The window comes up,
// keeps drawing and never hangs.
#include "SitinminiRun.h"

using namespace sitinmini_run;

namespace {

const QString kObserver = QStringLiteral("30001");
const QRect kBackdrop(20, 20, 600, 60); // plain window background left of the network row
const QRect kPagePatch(1300, 800, 250, 120);

bool windowUp(const QImage &s)
{
    return Screen::share(s, kBackdrop, Screen::light) > 0.9;
}

} // namespace

class TestSitinminiBadInput : public QObject
{
    Q_OBJECT
private slots:
    void launchFileOfWrongTypes();
    void serverThatSendsGarbage();
    void platformThatNeverAnswers();
    void lessonWithoutChannel();

private:
    // The teacher starts the class and shows the courseware: acknowledged and painted.
    static void lessonGoesOn(GroupdeskRun &run);
};

void TestSitinminiBadInput::lessonGoesOn(GroupdeskRun &run)
{
    QVERIFY(run.script.play(QStringLiteral("teacherIn")));
    QVERIFY(run.script.play(QStringLiteral("startClass")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(1), 10000);
    QVERIFY(run.script.play(QStringLiteral("courseware")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(2), 5000);
    QVERIFY(run.waitScreen(QStringLiteral("page"), [](const QImage &s) {
        return Screen::share(s, kPagePatch, Screen::near(LessonScript::pageColor(0))) > 0.8;
    }, 20000));
    QCOMPARE(run.program().state(), QProcess::Running);
}

void TestSitinminiBadInput::launchFileOfWrongTypes()
{
    GroupdeskRun run(kObserver);
    QVERIFY(run.startStubs());
    prepare(run);
    // Numbers where texts belong, a teacher that is a text, students that are an object.
    const QByteArray launch =
        R"({"result":"success","data":{"roomId":"7001","liveroomId":9001,"currentUserId":30001,"title":5,)"
        R"("startTime":20261216,"teacher":"nobody","students":{"userId":"20001"}}}###)"
        R"({"address":"127.0.0.1","tcpPort":5122,"httpPort":true,"token":123,"id":30001,"userName":false,"apiVersion":2.5})";
    QVERIFY(run.writeLaunch(launch));
    QVERIFY(run.startDisplay());
    QVERIFY(run.startProgram());
    QVERIFY(run.waitScreen(QStringLiteral("wrongtypes"), windowUp, 25000));
    // Still there, still drawing, a while later.
    QTest::qWait(1500);
    QVERIFY(windowUp(run.screenshot()));
    QCOMPARE(run.program().state(), QProcess::Running);
}

void TestSitinminiBadInput::serverThatSendsGarbage()
{
    GroupdeskRun run(kObserver);
    QVERIFY(run.startStubs());
    prepare(run);
    QVERIFY(run.writeLaunch(launchText(run, kObserver)));
    QVERIFY(run.startDisplay());
    run.room.setEchoEntry(false);
    QVERIFY(run.startProgram());
    QVERIFY2(run.waitEntryRequest(), qPrintable(run.output()));
    auto garbage = [&run] {
        run.room.push("not a message at all");
        run.room.push(QByteArray());
        run.room.push(R"({"cmd":5,"uid":[1],"sn":"x","content":"text"})");
        run.room.push(R"({"cmd":"trail","uid":"10001","sn":"91","content":{"pts":"many","width":{}}})");
        run.room.push(R"({"cmd":"page","uid":"10001","sn":92,"content":{"type":true,"pageNo":{}}})");
        run.room.push(R"({"cmd":"doc","uid":"10001","sn":93,"content":{"dockId":7,"urls":"nope"}})");
        run.room.push(QByteArray(300, '\xff'));
    };
    garbage();
    run.room.sendRaw(QByteArray("\x00\x00\x00\x14garbage-header", 18));
    // The link may drop over a broken packet and come back; then the echo lets the observer in.
    run.room.setEchoEntry(true);
    QVERIFY(run.script.play(QStringLiteral("entered")));
    QVERIFY(run.waitScreen(QStringLiteral("entered"), windowUp, 25000));
    QTRY_VERIFY_WITH_TIMEOUT(!run.room.historyRequests().isEmpty(), 20000);
    garbage();
    lessonGoesOn(run);
}

void TestSitinminiBadInput::platformThatNeverAnswers()
{
    GroupdeskRun run(kObserver);
    QVERIFY(run.startStubs());
    prepare(run);
    for (const char *path : {"/v2.4/lesson/getLessonCommentConfig", "/v2.4/server/getCloudServerIpList",
                             "/v2.4/log/logUpload"})
        run.platform.setNeverAnswer(QString::fromLatin1(path));
    QVERIFY(run.writeLaunch(launchText(run, kObserver)));
    QVERIFY(run.startDisplay());
    QElapsedTimer started;
    started.start();
    QVERIFY(run.startProgram());
    // Every platform wait is bounded: the window comes up and the room is entered all the same.
    QVERIFY2(run.waitEntryRequest(30000), qPrintable(run.output()));
    QVERIFY(run.waitScreen(QStringLiteral("up"), windowUp, 25000));
    QVERIFY(started.elapsed() < 45000);
    QVERIFY(run.script.play(QStringLiteral("entered")));
    lessonGoesOn(run);
}

void TestSitinminiBadInput::lessonWithoutChannel()
{
    GroupdeskRun run(kObserver);
    QVERIFY(run.startStubs());
    prepare(run);
    QVERIFY(run.writeLaunch(launchText(run, kObserver, false)));
    QVERIFY(run.startDisplay());
    QVERIFY(run.startProgram());
    QVERIFY2(run.waitEntryRequest(), qPrintable(run.output()));
    QVERIFY(run.script.play(QStringLiteral("entered")));
    QVERIFY(run.waitScreen(QStringLiteral("up"), windowUp, 25000));
    lessonGoesOn(run);
}

QTEST_MAIN(TestSitinminiBadInput)
#include "tst_sitinminibadinput.moc"
