// A whole scripted small-group lesson watched by the built observer
// classroom on its own X screen (1920 x 1080): the observer enters, the
// history replays, the teacher starts the class, shows a courseware and
// turns its page, draws, grants, runs a timer and finishes; each stage is
// checked on the screen by region and at the server, where nothing of the
// observer's but its entry, acknowledgements, "synFin", "hb", "finish" and
// the audio-quality report may arrive. "确定" on the class-over notice closes
// the program after its log went up.
#include "SitinminiRun.h"

#include <QSet>

namespace {

// Regions of the observer's window on a 1920 x 1080 screen.
const QRect kPagePatch(1300, 800, 250, 120); // lower right of the board, clear of tools and tips
const QRect kStrokeBand(420, 630, 920, 90);
const QRect kTimerCard(760, 420, 400, 240);
const QRect kTimerDigits(823, 505, 272, 70);
const QRect kTipCard(800, 459, 320, 163);
const QRect kTipButton(826, 566, 266, 40);

bool pageShown(const QImage &s, int image)
{
    return Screen::share(s, kPagePatch, Screen::near(LessonScript::pageColor(image))) > 0.8;
}

} // namespace

class TestSitinminiLesson : public QObject
{
    Q_OBJECT
private slots:
    void wholeLesson();
};

void TestSitinminiLesson::wholeLesson()
{
    GroupdeskRun run(QStringLiteral("30001"));
    const QString observer = run.people.studentId;
    QVERIFY(run.startStubs());
    sitinmini_run::prepare(run);
    QVERIFY(run.writeLaunch(sitinmini_run::launchText(run, observer)));
    QVERIFY(run.startDisplay());
    QVERIFY(run.startProgram());

    QVERIFY2(run.waitEntryRequest(), qPrintable(run.output()));
    const QJsonObject entry = run.room.messages(QStringLiteral("enterRoom")).first().object;
    QCOMPARE(entry.value(QStringLiteral("uid")).toString(), observer);
    QCOMPARE(entry.value(QStringLiteral("lid")).toString(), QStringLiteral("90000") + run.people.lessonId);
    QVERIFY(run.script.play(QStringLiteral("entered")));
    // The history replays once the server let the observer in.
    QTRY_VERIFY_WITH_TIMEOUT(!run.room.historyRequests().isEmpty(), 15000);
    QCOMPARE(run.room.historyRequests().first().header("TOKEN"), QByteArray(GroupdeskRun::kToken));

    QVERIFY(run.script.play(QStringLiteral("teacherIn")));
    QVERIFY(run.script.play(QStringLiteral("startClass")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(1), 8000);

    QVERIFY(run.script.play(QStringLiteral("courseware")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(2), 5000);
    QVERIFY(run.waitScreen(QStringLiteral("1-page1"), [](const QImage &s) { return pageShown(s, 0); }, 20000));
    QVERIFY(run.script.play(QStringLiteral("turnPage")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(3), 5000);
    QVERIFY(run.waitScreen(QStringLiteral("2-page2"),
                           [](const QImage &s) { return pageShown(s, LessonScript::kShownPage - 1); }));

    // The teacher's stroke (a zigzag) across the shown page.
    QImage shot;
    QVERIFY(Screen::count(run.screenshot(), kStrokeBand, Screen::orange) < 50);
    QVERIFY(run.script.play(QStringLiteral("draw")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(4), 5000);
    QVERIFY(run.waitScreen(QStringLiteral("3-stroke"), [](const QImage &s) {
        const QRect stroke = Screen::bounds(s, kStrokeBand, Screen::orange);
        return stroke.width() > 700 && Screen::count(s, kStrokeBand, Screen::orange) > 3000;
    }));

    QVERIFY(run.script.play(QStringLiteral("auth")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(5), 5000);

    // The timer overlay shows (display only) and counts.
    QVERIFY(Screen::share(run.screenshot(), kTimerCard, Screen::white) < 0.3);
    QVERIFY(run.script.play(QStringLiteral("timer")));
    QTRY_VERIFY_WITH_TIMEOUT(run.acked(6), 5000);
    QVERIFY(run.waitScreen(QStringLiteral("4-timer"),
                           [](const QImage &s) { return Screen::share(s, kTimerCard, Screen::white) > 0.5; }, 15000,
                           &shot));
    const QImage firstCount = shot.copy(kTimerDigits);
    QVERIFY(run.waitScreen(QStringLiteral("4-timer-counts"), [&firstCount](const QImage &s) {
        const QImage now = s.copy(kTimerDigits);
        int changed = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                changed += now.pixel(x, y) != firstCount.pixel(x, y) ? 1 : 0;
        return changed > 100;
    }));

    // The teacher's finish brings the class-over notice with its orange "确定".
    QVERIFY(run.script.play(QStringLiteral("finish")));
    QVERIFY(run.waitScreen(QStringLiteral("5-classover"), [](const QImage &s) {
        return Screen::share(s, kTipCard.adjusted(10, 10, -10, -70), Screen::white) > 0.6
            && Screen::share(s, kTipButton, Screen::orange) > 0.5;
    }));
    QVERIFY(run.click(kTipButton.center()));
    QCOMPARE(run.waitFinished(20000), 0);
    QVERIFY(run.platform.count(QStringLiteral("/v2.4/log/logUpload")) >= 1);
    // "startClass" joined the simulated channel, and the way out left it.
    QVERIFY(run.output().contains(QLatin1String("Processing_A_Channel::enterChannel success.")));
    QVERIFY(run.output().contains(QLatin1String("Processing_A_Channel::leaveChannel")));

    // Only what an observer may say reached the server.
    const QSet<QString> allowed{QStringLiteral("enterRoom"), QStringLiteral("ack"), QStringLiteral("synFin"),
                                QStringLiteral("hb"), QStringLiteral("finish"), QStringLiteral("audioQuality")};
    for (const ClassroomRoomStub::Message &m : run.room.messages()) {
        if (m.object.value(QStringLiteral("uid")).toString() != observer)
            continue;
        const QString cmd = m.object.value(QStringLiteral("cmd")).toString();
        QVERIFY2(allowed.contains(cmd), qPrintable(QString::fromUtf8(m.text)));
    }
    const QString text = run.output() + run.logText();
    QVERIFY2(!text.contains(QLatin1String(GroupdeskRun::kToken)), "the token reached the log");
    for (const QString &line : run.output().split(QLatin1Char('\n')))
        QVERIFY2(!line.contains(QLatin1String("qrc:/main.qml:")), qPrintable(line));
}

QTEST_MAIN(TestSitinminiLesson)
#include "tst_sitinminilesson.moc"
