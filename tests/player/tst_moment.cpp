// What the player window shows of a moment of the lesson: after a seek the
// tools, the pointer and the trophy as they stand at the moment sought, and
// at the end of the lesson nothing left over from it. Releasing the slider
// closes the answer analysis and the correction.
#include "PainterBoard.h"
#include "PlayerWindowLoad.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngine>

namespace {
// Compact JSON has no line breaks, which matters because the records are joined with one newline
// each.
QString rec(const QString &cmd, qint64 ts, const QJsonObject &content)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"cmd", cmd}, {"uid", "1001"}, {"ts", ts}, {"content", content}})
                                 .toJson(QJsonDocument::Compact));
}

QString stroke(qint64 ts)
{
    return rec(QStringLiteral("trail"), ts,
               {{"pts", QJsonArray{100000, 200000, 300000, 200000, 500000, 200000, 700000, 200000}},
                {"color", "ff0000"}, {"width", 4000}, {"type", 1}});
}
} // namespace

// The window is loaded once and shared by the slots, so each of them first moves the lesson to a
// moment of its own instead of relying on where the last one stopped.
class TestMoment : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void afterSeek_data();
    void afterSeek();
    void answerAndCorrectionCloseOnRelease();
    void endOfLessonLeavesNothing();

private:
    // Gives null for an unknown name, and the callers use the result unchecked, so names must
    // match the objectName in the QML.
    QQuickItem *item(const char *name) const { return m_window->findChild<QQuickItem *>(QLatin1String(name)); }
    // Calls the window's own handler as letting go of the slider would, so the tests cover what
    // the window does and not just the board's seek.
    void release(int to) { QMetaObject::invokeMethod(m_window, "sliderReleased", Q_ARG(QVariant, to)); }

    QTemporaryDir m_dir;
    // Declared after the folder and so destroyed before it. The two raw pointers below own
    // nothing; the board is found inside the window.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    PainterBoard *m_board = nullptr;
};

void TestMoment::initTestCase()
{
    // 60 s: a countdown of 60 s from 4 s on, the pointer at 18.5 s and a reward at 19.5 s.
    const QString folder = m_dir.filePath(QStringLiteral("7001"));
    QVERIFY(QDir().mkpath(folder));
    QFile records(folder + QStringLiteral("/1.txt"));
    QVERIFY(records.open(QIODevice::WriteOnly));
    // Moments count from the first stamp, 1000: the timer at 5000 is at 4 s, the pointer at 18.5 s
    // and the reward at 19.5 s. The last stroke sets the length, (61000 - 1000) / 1000 = 60 s.
    records.write(QStringList{rec("start", 1000, {{"num", 1}}), rec("timer", 5000, {{"flag", 1}, {"type", 2}, {"time", 60}}),
                              stroke(8000), rec("point", 19500, {{"x", 500000}, {"y", 500000}}),
                              rec("reward", 20500, {{"uid", "1001"}}), stroke(61000)}
                      .join(QLatin1Char('\n'))
                      .toUtf8());
    records.close();

    using player_window::hexOf;
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = player_window::load(m_engine.get(), {"7001", hexOf("【编号7001】"), hexOf(folder), "1.txt", "TEA",
                                                    "tok-moment-3f2e", "2.5", "2.4.001", "1001"});
    QVERIFY(m_window);
    m_board = m_window->findChild<PainterBoard *>(QStringLiteral("board"));
    QVERIFY(m_board);
    QCOMPARE(m_board->totalTime(), 60);
    // Only what the lesson does hides them, not their own clocks.
    m_window->setProperty("rewardShowMs", 600000);
    m_window->setProperty("pointerShowMs", 600000);
    // Stretches the timer's own second to ten minutes, so the time left cannot change between a
    // seek and its check.
    item("timerView")->setProperty("secondMs", 600000);
}

void TestMoment::afterSeek_data()
{
    QTest::addColumn<QList<int>>("seeks");
    QTest::addColumn<QString>("timeLeft"); // empty: the timer hidden
    QTest::addColumn<bool>("pointer");
    QTest::addColumn<bool>("trophy");
    // The countdown began at 4 s, so 60 - (10 - 4) = 54 s are left; pointer and reward are still
    // to come.
    QTest::newRow("10 s") << QList<int>{10} << "00:54" << false << false;
    // 60 - (20 - 4) = 44. The reward half a second earlier still shows, while the pointer, 1.5 s
    // old, does not.
    QTest::newRow("forward to 20 s: less time left") << QList<int>{10, 20} << "00:44" << false << true;
    // Reached backwards from 30 s: 60 - (19 - 4) = 45, and the reward at 19.5 s must not show yet.
    QTest::newRow("19 s: the pointer just moved") << QList<int>{30, 19} << "00:45" << true << false;
    // The timer is on show at 20 s, so going back to 2 s has to take it away again.
    QTest::newRow("back before the timer") << QList<int>{20, 2} << "" << false << false;
}

void TestMoment::afterSeek()
{
    QFETCH(QList<int>, seeks);
    QFETCH(QString, timeLeft);
    QFETCH(bool, pointer);
    QFETCH(bool, trophy);
    for (int to : seeks)
        release(to);
    // Stops the lesson from running on before the checks.
    m_board->pause();
    QCOMPARE(m_board->currentTime(), seeks.last());
    QQuickItem *timer = item("timerView");
    QCOMPARE(timer->isVisible(), !timeLeft.isEmpty());
    if (!timeLeft.isEmpty())
        QCOMPARE(timer->property("timeText").toString(), timeLeft);
    QCOMPARE(item("pointer")->isVisible(), pointer);
    QCOMPARE(item("trophy")->isVisible(), trophy);
}

void TestMoment::answerAndCorrectionCloseOnRelease()
{
    QObject *analysis = m_window->findChild<QObject *>(QStringLiteral("knowledges"));
    QObject *correction = m_window->findChild<QObject *>(QStringLiteral("correction"));
    QVERIFY(analysis && correction);
    // Emitted straight from the board, since the lesson has no such records; this tests the
    // window's handling alone.
    emit m_board->sigIsOpenAnswer(true, QStringLiteral("q-1"), QStringLiteral("c-1"));
    emit m_board->sigIsOpenCorrect(true);
    // Opening and closing may take several turns of the event loop, so both are polled.
    QTRY_VERIFY(analysis->property("opened").toBool() && correction->property("opened").toBool());
    QCOMPARE(analysis->property("currentChildQuestionId").toString(), QStringLiteral("c-1"));
    release(30);
    QTRY_VERIFY(!analysis->property("visible").toBool() && !correction->property("visible").toBool());
    QCOMPARE(m_board->currentTime(), 30);
    m_board->pause();
}

void TestMoment::endOfLessonLeavesNothing()
{
    m_board->setClockIntervalMs(20);
    // Three seconds before the end the countdown still has 60 - (57 - 4) = 7 s to go, so it is the
    // end of the lesson that must hide it.
    release(57);
    QVERIFY(item("timerView")->isVisible());
    // Puts the pointer, trophy and audio panel on show just before the end; with the long show
    // times set in initTestCase, they cannot time out first.
    emit m_board->sigCursorPointer(40, 40);
    emit m_board->sigReward();
    emit m_board->sigPlayerMedia(QStringLiteral("0"), QStringLiteral("audio"), m_dir.filePath(QStringLiteral("song.mp3")),
                                 QStringLiteral("play"));
    QQuickItem *panel = item("audioPanel");
    QVERIFY(panel->isVisible());
    // What plays is named: not an empty bar.
    QCOMPARE(m_window->findChild<QQuickItem *>(QStringLiteral("audioPanelName"))->property("text").toString(),
             QStringLiteral("song.mp3"));
    QSignalSpy ended(m_board, &PainterBoard::sigChangePlayBtnStatus);
    QTRY_COMPARE(ended.count(), 1);
    // Includes tools this slot never opened, which must not appear at the end either.
    for (const char *name : {"timerView", "pointer", "trophy", "audioPanel", "responder", "randomSelection", "videoPlayer"})
        QVERIFY2(!item(name)->isVisible(), name);
    QVERIFY(!m_window->property("playing").toBool());
}

int main(int argc, char *argv[])
{
    QtWebEngine::initialize();
    QApplication app(argc, argv);
    TestMoment test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_moment.moc"
