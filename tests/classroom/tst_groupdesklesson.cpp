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
    QCOMPARE(entry.value(QStringLiteral("lid")).toString(), QStringLiteral("90000") + run.people.lessonId);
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

    auto pageShown = [&](int image) {
        return [&run, image](const QImage &s) {
            return Screen::share(s, run.layout.boardPatch(), Screen::near(LessonScript::pageColor(image))) > 0.8;
        };
    };
    QVERIFY(run.script.play(QStringLiteral("courseware")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(2), 5000);
    QVERIFY(run.waitScreen(QStringLiteral("4-page1"), pageShown(0)));
    QVERIFY(run.script.play(QStringLiteral("turnPage")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(3), 5000);
    QVERIFY(run.waitScreen(QStringLiteral("5-page2"), pageShown(LessonScript::kShownPage - 1)));

    QVERIFY(run.script.play(QStringLiteral("draw")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(4), 5000);
    // The teacher's stroke (a zigzag, drawn smoothed) across the shown page.
    QVERIFY(run.waitScreen(QStringLiteral("6-stroke"), [&](const QImage &s) {
        const QRect board = run.layout.board();
        const QRect stroke = Screen::bounds(s, board, Screen::orange);
        const QPoint from = run.layout.boardPoint(0.2, 0.6), to = run.layout.boardPoint(0.8, 0.72);
        return !stroke.isEmpty() && qAbs(stroke.left() - from.x()) < 15 && qAbs(stroke.right() - to.x()) < 15
            && stroke.top() >= from.y() - 10 && stroke.bottom() <= to.y() + 10
            && Screen::count(s, stroke, Screen::orange) > stroke.width() * 2;
    }));

    // The start tip is gone before the brush is granted, so the next tip is the grant's.
    QVERIFY(run.waitScreen(QStringLiteral("7-quiet"), [&](const QImage &s) { return !run.boardTip(s); }));
    QVERIFY(run.script.play(QStringLiteral("auth")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(5), 5000);
    // "老师授权成功!"
    QVERIFY(run.waitScreen(QStringLiteral("8-brush"), [&](const QImage &s) { return run.boardTip(s); }, 5000));

    const QRect timerArea(run.layout.center() - QPoint(110, 50), QSize(220, 100));
    QVERIFY(Screen::share(run.screenshot(), timerArea, Screen::white) < 0.3);
    QVERIFY(run.script.play(QStringLiteral("timer")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(6), 5000);
    QVERIFY(run.waitScreen(QStringLiteral("9-timer"),
                           [&](const QImage &s) { return Screen::share(s, timerArea, Screen::white) > 0.5; }));

    // The teacher's finish: the program answers with its own, and the
    // teacher's leaving offers the student to leave too.
    QVERIFY(run.script.play(QStringLiteral("finish")));
    QTRY_VERIFY_WITH_TIMEOUT(run.script.studentFinished(), 5000);
    const QJsonObject finish = run.room.messages(QStringLiteral("finish")).first().object;
    QCOMPARE(finish.value(QStringLiteral("uid")).toString(), run.people.studentId);
    QVERIFY(run.waitScreen(QStringLiteral("10-teacherleft"),
                           [&](const QImage &s) { return !run.cardButton(s, 240, 154).isEmpty(); }));
    // "退出" ends the program, after the logs went up.
    QVERIFY(run.click(run.layout.cardPoint(240, 154, 67, 120)));
    QCOMPARE(run.waitFinished(15000), 0);
    QVERIFY(run.platform.count(QStringLiteral("/v2.4/log/logUpload")) >= 1);
    QVERIFY(run.output().contains(QLatin1String("Processing_A_Channel::leaveChannel")));

    const QString text = run.output() + run.logText();
    QVERIFY2(!text.contains(QLatin1String(GroupdeskRun::kToken)), "the token reached the log");
    // The window and its popup layer ran without a QML warning.
    for (const QString &line : run.output().split(QLatin1Char('\n'))) {
        QVERIFY2(!line.contains(QLatin1String("qrc:/main.qml:")) && !line.contains(QLatin1String("qrc:/PopupWidget.qml:")),
                 qPrintable(line));
    }
}

QTEST_MAIN(TestGroupdeskLesson)
#include "tst_groupdesklesson.moc"
