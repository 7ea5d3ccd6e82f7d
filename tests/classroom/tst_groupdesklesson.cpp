// A whole scripted lesson against the built program on its own X screen:
// the wait tip until the server lets the student in, then the teacher's
// start, pages, stroke, brush, timer and finish, each checked at the server
// and on the screen.
#include "GroupdeskRun.h"

class TestGroupdeskLesson : public QObject
{
    Q_OBJECT
private slots:
    void wholeLesson();
};

void TestGroupdeskLesson::wholeLesson()
{
    GroupdeskRun run;
    QVERIFY(run.startStubs());
    QVERIFY(run.writeLaunch(run.launchText()));
    QVERIFY(run.startDisplay());
    // The server holds back the echo: the student waits in front of the room.
    run.room.setEchoEntry(false);
    QVERIFY(run.startProgram());

    QVERIFY2(run.waitEntryRequest(), qPrintable(run.output()));
    const QJsonObject entry = run.room.messages(QStringLiteral("enterRoom")).first().object;
    QCOMPARE(entry.value(QStringLiteral("uid")).toString(), run.people.studentId);
    QCOMPARE(entry.value(QStringLiteral("lid")).toString(), run.people.lessonId);
    QCOMPARE(entry.value(QStringLiteral("content")).toObject().value(QStringLiteral("userType")).toString(),
             QStringLiteral("STU"));

    QImage shot;
    // "进入教室中…": the grey backdrop and a short white line under the picture.
    QVERIFY2(run.waitScreen(QStringLiteral("1-wait"),
                            [&](const QImage &s) {
                                const int w = run.waitTextWidth(s);
                                return run.backdrop(s) && w > 30 && w < 170;
                            },
                            20000, &shot),
             qPrintable(QStringLiteral("wait text width %1").arg(run.waitTextWidth(shot))));

    // The echo lets the student in (the program sends its entry again until then).
    run.room.setEchoEntry(true);
    QVERIFY(run.script.play(QStringLiteral("entered")));
    QVERIFY(run.waitScreen(QStringLiteral("2-entered"), [&](const QImage &s) { return run.noPopup(s); }));
    QTRY_VERIFY_WITH_TIMEOUT(!run.room.historyRequests().isEmpty(), 10000);
    QCOMPARE(run.room.historyRequests().first().header("TOKEN"), QByteArray(GroupdeskRun::kToken));

    QVERIFY(run.script.play(QStringLiteral("teacherIn")));
    QVERIFY(run.script.play(QStringLiteral("startClass")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(1), 5000);
    // "开始上课,课前操作将被清除!" on the board.
    QVERIFY(run.waitScreen(QStringLiteral("3-startclass"), [&](const QImage &s) { return run.boardTip(s); }));

    QVERIFY(run.script.play(QStringLiteral("pages")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(2) && run.acked(3), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(run.room.http().count(QStringLiteral("/courseware/page2.png")) >= 1, 10000);
    const QColor shownPage = LessonScript::pageColor(LessonScript::kShownPage - 1);
    QVERIFY(run.waitScreen(QStringLiteral("4-page2"), [&](const QImage &s) {
        return Screen::share(s, run.layout.boardPatch(), Screen::near(shownPage)) > 0.8;
    }));

    QVERIFY(run.script.play(QStringLiteral("draw")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(4), 5000);
    QVERIFY(run.waitScreen(QStringLiteral("5-stroke"), [&](const QImage &s) {
        int hits = 0;
        const QList<QPointF> points = LessonScript::strokePoints();
        for (const QPointF &p : points) {
            const QPoint at = run.layout.boardPoint(p.x(), p.y());
            hits += Screen::count(s, QRect(at - QPoint(4, 4), QSize(9, 9)), Screen::orange) > 0 ? 1 : 0;
        }
        return hits >= points.size() * 3 / 4;
    }));

    // The start tip is gone before the brush is granted, so the next tip is the grant's.
    QVERIFY(run.waitScreen(QStringLiteral("6-quiet"), [&](const QImage &s) { return !run.boardTip(s); }));
    QVERIFY(run.script.play(QStringLiteral("auth")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(5), 5000);
    // "老师授权成功!"
    QVERIFY(run.waitScreen(QStringLiteral("7-brush"), [&](const QImage &s) { return run.boardTip(s); }, 5000));

    const QRect timerArea(run.layout.center() - QPoint(110, 50), QSize(220, 100));
    QVERIFY(Screen::share(run.screenshot(), timerArea, Screen::white) < 0.3);
    QVERIFY(run.script.play(QStringLiteral("timer")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(6), 5000);
    QVERIFY(run.waitScreen(QStringLiteral("8-timer"),
                           [&](const QImage &s) { return Screen::share(s, timerArea, Screen::white) > 0.5; }));

    // The teacher's finish: the program answers with its own and ends at the acknowledgement.
    QVERIFY(run.script.play(QStringLiteral("finish")));
    QTRY_VERIFY_WITH_TIMEOUT(run.script.studentFinished(), 5000);
    QCOMPARE(run.waitFinished(15000), 0);
    const QJsonObject finish = run.room.messages(QStringLiteral("finish")).first().object;
    QCOMPARE(finish.value(QStringLiteral("uid")).toString(), run.people.studentId);

    const QString text = run.output() + run.logText();
    QVERIFY2(!text.contains(QLatin1String(GroupdeskRun::kToken)), "the token reached the log");
}

QTEST_MAIN(TestGroupdeskLesson)
#include "tst_groupdesklesson.moc"
