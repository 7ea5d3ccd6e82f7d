// A whole observed one-to-one lesson: the built sit-in classroom on its own
// Xvfb screen, the scripted teacher on the one-to-one room stand-in, the
// platform stub and the process server beside it. The screen is read back
// by region: where a view sits follows from the screen size by the window's
// layout rules (the start-up's stage values).
#include "SitinroomRun.h"
#include "OneToOneLessonScript.h"
#include "OneToOneRoomStub.h"
#include "ScreenLayout.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/types.h>

namespace {
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
const char *const kTeacher = "501";
const char *const kStudent = "8001";
const char *const kObserver = "900101";
const char *const kLesson = "7001";
} // namespace

class TestSitinroomLesson : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wholeLesson();
    void temporaryExitLeavesTheChannel();
    void silentPlatformAndGarbage();
    void anotherObserverCannotTakeOver_data();
    void anotherObserverCannotTakeOver();

private:
    // Where the window puts things on this screen.
    QRect board() const;
    QPoint boardPoint(const QPointF &f) const;
    // A card of w x h design units, centred on the window.
    QRect card(int w, int h) const;
    QPoint cardPoint(int w, int h, double ux, double uy) const;
    QPoint closeButton() const;

    void prepare(bool answeringPlatform);
    bool startProgram(int windowMs = 40000) { return m_run->startProgram(windowMs); }
    // ProgramRun's wait, with the classroom's log beside the last picture when the screen never came.
    bool waitScreen(const QString &name, const std::function<bool(const QImage &)> &check, int timeoutMs = 15000);
    bool click(const QPoint &p) { return m_run->click(p); }
    bool drag(const QPoint &from, const QPoint &to) { return m_run->drag(from, to); }
    QString output() { return m_run->output(); }
    QString logText() const { return m_run->logText(); }
    QProcess &program() { return m_run->program(); }
    // The process servers running from the program's folder.
    QList<qint64> serverPids() const { return m_run->serverPids(); }
    bool playAndWait(const QString &stage);

    // Share of pixels of the page's colour in the middle of the board.
    double pageShare(const QImage &s, int page) const;
    // Pixels of the strokes' colour on the board.
    int strokePixels(const QImage &s) const;
    bool whiteCardWithOrange(const QImage &s, int w, int h) const;

    ScreenLayout m_layout;
    std::unique_ptr<SitinroomRun> m_run;
    std::unique_ptr<HttpStub> m_pages;
    std::unique_ptr<OneToOneRoomStub> m_room;
    std::unique_ptr<OneToOneLessonScript> m_script;
};

void TestSitinroomLesson::init()
{
    m_layout = ScreenLayout::compute(kWidth, kHeight);
    m_run = std::make_unique<SitinroomRun>();
    m_run->shotsFolder = QStringLiteral(LUMO_BIN_DIR "/../testshots/sitinroom_lesson");
    QDir().mkpath(m_run->shotsFolder);
    m_pages = std::make_unique<HttpStub>();
    m_room = std::make_unique<OneToOneRoomStub>();
    QVERIFY(m_run->platform.start() && m_pages->start() && m_room->start());
    m_script = std::make_unique<OneToOneLessonScript>(
        m_room.get(), m_pages.get(),
        OneToOneLessonScript::People{QString::fromLatin1(kLesson), QString::fromLatin1(kTeacher),
                                     QString::fromLatin1(kStudent), QString::fromLatin1(kObserver)});
    QVERIFY(m_run->startDisplay(kWidth, kHeight));
}

void TestSitinroomLesson::cleanup()
{
    if (program().state() != QProcess::NotRunning) {
        program().kill();
        program().waitForFinished(3000);
    }
    // The process server the classroom started (it outlives the classroom).
    for (qint64 pid : serverPids())
        ::kill(pid_t(pid), SIGTERM);
    m_run.reset();
    m_script.reset();
    m_room.reset();
}

// ---- layout -----------------------------------------------------------------

QRect TestSitinroomLesson::board() const
{
    return QRect(m_layout.midWidthX - 15 * kWidth / 1440, m_layout.midHeightY, m_layout.midWidth, m_layout.midHeight);
}

QPoint TestSitinroomLesson::boardPoint(const QPointF &f) const
{
    const QRect b = board();
    return QPoint(b.x() + int(f.x() * b.width()), b.y() + int(f.y() * b.height()));
}

QRect TestSitinroomLesson::card(int w, int h) const
{
    const int cw = w * kWidth / 1440, ch = h * (kHeight + 1) / 900;
    return QRect(kWidth / 2 - cw / 2, (kHeight + 1) / 2 - ch / 2, cw, ch);
}

QPoint TestSitinroomLesson::cardPoint(int w, int h, double ux, double uy) const
{
    const QRect c = card(w, h);
    return QPoint(c.x() + int(ux * c.width() / w), c.y() + int(uy * c.height() / h));
}

QPoint TestSitinroomLesson::closeButton() const
{
    const double rate = double(kHeight) / 900;
    return QPoint(kWidth - int(22 * rate), int(20 * rate));
}

// ---- the run ----------------------------------------------------------------

void TestSitinroomLesson::prepare(bool answeringPlatform)
{
    QVERIFY(m_run->prepare(m_room->port(),
                           OneToOneLessonScript::People{QString::fromLatin1(kLesson), QString::fromLatin1(kTeacher),
                                                QString::fromLatin1(kStudent), QString::fromLatin1(kObserver)},
                           answeringPlatform));
}

bool TestSitinroomLesson::waitScreen(const QString &name, const std::function<bool(const QImage &)> &check, int timeoutMs)
{
    if (m_run->waitScreen(name, check, timeoutMs))
        return true;
    QFile log(m_run->shotsFolder + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
              + name + QStringLiteral(".log"));
    if (log.open(QIODevice::WriteOnly))
        log.write(logText().toUtf8() + "\n----\n" + output().toUtf8());
    qWarning().noquote() << "waitScreen" << name << "not seen, log in" << log.fileName();
    return false;
}

bool TestSitinroomLesson::playAndWait(const QString &stage)
{
    return m_script->play(stage);
}

double TestSitinroomLesson::pageShare(const QImage &s, int page) const
{
    const QRect b = board();
    const QRect middle(b.x() + b.width() / 4, b.y() + b.height() / 3, b.width() / 2, b.height() / 3);
    return Screen::share(s, middle, Screen::near(OneToOneLessonScript::pageColor(page), 24));
}

int TestSitinroomLesson::strokePixels(const QImage &s) const
{
    return Screen::count(s, board(), Screen::near(OneToOneLessonScript::strokeColor(), 40));
}

bool TestSitinroomLesson::whiteCardWithOrange(const QImage &s, int w, int h) const
{
    const QRect c = card(w, h);
    return Screen::share(s, c.adjusted(8, 8, -8, -c.height() / 2), Screen::white) > 0.6
        && Screen::count(s, c.adjusted(0, c.height() / 2, 0, 0), Screen::orange) > 200;
}

// ---- tests ------------------------------------------------------------------

void TestSitinroomLesson::wholeLesson()
{
    prepare(true);
    QVERIFY2(startProgram(), qPrintable(output()));
    // The history: the courseware's first page with its stroke.
    QVERIFY(ProgramRun::spinUntil([this] { return m_script->observerEntered(); }, 30000));
    QVERIFY(m_script->play(QStringLiteral("entered")));
    QVERIFY(waitScreen(QStringLiteral("entered"), [this](const QImage &s) {
        return pageShare(s, 0) > 0.5 && strokePixels(s) > 300;
    }));

    // The class starts: the key from the platform, the channel entered with the observer's media closed.
    QVERIFY(m_script->play(QStringLiteral("startClass")));
    QVERIFY(ProgramRun::spinUntil([this] { return !m_run->platform.requests(QStringLiteral("/v2.4/getDynamicKey")).isEmpty(); }, 20000));
    QVERIFY(ProgramRun::spinUntil([this] { return output().contains(QLatin1String("curChannel = CHANNEL_A")); }, 20000));

    QVERIFY(m_script->play(QStringLiteral("turnPage")));
    // The next page, without the first page's stroke.
    QVERIFY(waitScreen(QStringLiteral("turnPage"), [this](const QImage &s) { return pageShare(s, 1) > 0.5 && strokePixels(s) < 50; }));
    QVERIFY(m_script->play(QStringLiteral("draw")));
    QVERIFY(waitScreen(QStringLiteral("draw"), [this](const QImage &s) {
        return strokePixels(s) > 300;
    }));
    QVERIFY(m_script->play(QStringLiteral("scroll")));
    QVERIFY(m_script->play(QStringLiteral("brush")));
    // The grant read by the engine (its notice lasts 3000 ms, shorter than a
    // screenshot can take on a loaded machine: the screen test checks it).
    QVERIFY(ProgramRun::spinUntil([this] {
        const QString grant = QStringLiteral(R"("command":"control","content":{"auth":"1","userId":"%1"})").arg(kObserver);
        return output().contains(grant);
    }, 20000));
    // The observer's own drag: painted on the board and at the room as its trail, in content
    // fractions of the page scrolled by one board (three boards high).
    const int trailsBefore = m_room->frames(QStringLiteral("trail")).size();
    QVERIFY(drag(boardPoint(QPointF(0.3, 0.75)), boardPoint(QPointF(0.7, 0.75))));
    QVERIFY(ProgramRun::spinUntil([&] { return m_room->frames(QStringLiteral("trail")).size() > trailsBefore; }, 20000));
    const OneToOneRoomStub::Frame own = m_room->frames(QStringLiteral("trail")).last();
    QVERIFY2(own.text.endsWith(QStringLiteral("\"userId\":\"%1\",\"lessonId\":\"%2\"}").arg(kObserver, kLesson)),
             qPrintable(own.text));
    const QJsonArray points = own.content.value(QStringLiteral("trail")).toArray();
    // A loaded display merges moves: at least the two ends, whatever lies between.
    QVERIFY2(points.size() >= 2, qPrintable(own.text));
    const auto coordinate = [&points](int i, const char *key) {
        return points.at(i).toObject().value(QLatin1String(key)).toString().toDouble();
    };
    QVERIFY2(qAbs(coordinate(0, "x") - 0.3) < 0.03 && qAbs(coordinate(points.size() - 1, "x") - 0.7) < 0.03,
             qPrintable(own.text));
    QVERIFY2(qAbs(coordinate(points.size() / 2, "y") - (1 + 0.75) / 3) < 0.02, qPrintable(own.text));
    QVERIFY(waitScreen(QStringLiteral("ownStroke"), [this](const QImage &s) {
        const QPoint a = boardPoint(QPointF(0.35, 0.75));
        const QPoint b = boardPoint(QPointF(0.65, 0.75));
        const auto page = Screen::near(OneToOneLessonScript::pageColor(1), 24);
        const QRect band(a.x(), a.y() - 4, b.x() - a.x(), 9);
        // A pen one pixel wide: most columns of the band hold a stroke pixel.
        return Screen::count(s, band, [page](QRgb c) { return !page(c); }) > band.width() * 2 / 3;
    }));
    // The supplier change asks for the span and enters B2 with it.
    QVERIFY(m_script->play(QStringLiteral("supplier")));
    QVERIFY(ProgramRun::spinUntil([this] { return !m_room->frames(QStringLiteral("requestCurrentVideoSpan")).isEmpty(); }, 20000));
    QVERIFY(ProgramRun::spinUntil([this] { return output().contains(QLatin1String("curChannel = CHANNEL_B2")); }, 20000));
    // The quality reporter marks the channel change the server ordered.
    QVERIFY(output().contains(QLatin1String("LuQosManager::setChangeChannelValue true")));
    QVERIFY(m_script->play(QStringLiteral("audio")));
    QVERIFY(ProgramRun::spinUntil([this] { return output().contains(QLatin1String("lesson.mp3")); }, 20000));

    // The line watch's pass reaches the room: the current delay among the statistics.
    const auto statisticsTypes = [this] {
        QStringList types;
        for (const OneToOneRoomStub::Frame &f : m_room->frames(QStringLiteral("statistics")))
            types << f.content.value(QStringLiteral("type")).toString();
        return types;
    };
    QVERIFY2(ProgramRun::spinUntil([&] { return statisticsTypes().contains(QLatin1String("currentDelay")); }, 45000),
             qPrintable(statisticsTypes().join(QLatin1Char(','))));

    // The lesson-ended notice, then the teacher leaving: one card with an orange button each.
    QVERIFY(m_script->play(QStringLiteral("finishClass")));
    QVERIFY(waitScreen(QStringLiteral("finishClass"), [this](const QImage &s) { return whiteCardWithOrange(s, 240, 137); }));
    QVERIFY(click(cardPoint(240, 137, 120, 104)));
    QVERIFY(m_script->play(QStringLiteral("teacherLeaves")));
    QVERIFY(waitScreen(QStringLiteral("teacherLeaves"), [this](const QImage &s) { return whiteCardWithOrange(s, 240, 137); }));
    QVERIFY(click(cardPoint(240, 137, 120, 104)));
    QTest::qWait(500);

    // The close button asks "退出旁听？"; its confirmation ends the program, the process server runs on.
    QVERIFY(click(closeButton()));
    QVERIFY(waitScreen(QStringLiteral("exitQuestion"), [this](const QImage &s) { return whiteCardWithOrange(s, 240, 137); }));
    QVERIFY(click(cardPoint(240, 137, 172, 104)));
    // The platform stub answers the way out's log upload meanwhile.
    QCOMPARE(m_run->waitFinished(30000), 0);
    // The stand-in reads its last frames once this loop spins again.
    QVERIFY(ProgramRun::spinUntil([this] { return !m_room->frames(QStringLiteral("exitRoom")).isEmpty(); }, 10000));
    QVERIFY(!serverPids().isEmpty());
    // The day's log went to the platform on the way out (then the channel's), this run's in it.
    const QList<HttpStub::Request> uploads = m_run->platform.requests(QStringLiteral("/v2.4/log/logUpload"));
    QVERIFY(!uploads.isEmpty());
    QVERIFY(uploads.first().partBody("multipartFile").contains("Begin to run sitinroom."));
    for (const HttpStub::Request &upload : uploads) {
        QCOMPARE(upload.param(QStringLiteral("lessonId")), QStringLiteral("%1_Observer Zhou").arg(QString::fromLatin1(kLesson)));
        QVERIFY(upload.signValid);
    }
    // No QML call went unanswered on the way.
    const QRegularExpression qmlError(QStringLiteral("qrc:/[^ ]*: (TypeError|ReferenceError|Error)|is not a function|Unable to assign"));
    QVERIFY2(!qmlError.match(output()).hasMatch(), qPrintable(qmlError.match(output()).captured(0)));
    QVERIFY2(!qmlError.match(logText()).hasMatch(), qPrintable(qmlError.match(logText()).captured(0)));
}

// The board's own way out, which the window's views do not call: the test's
// probe plug-in, loaded into the unchanged program by Qt's generic plug-in
// hook, calls it once the observer sits in the lesson's channel. The channel
// is left, the room told, and the process server asked for the log.
void TestSitinroomLesson::temporaryExitLeavesTheChannel()
{
    prepare(true);
    const QString calls = m_run->homePath() + QStringLiteral("/probe-calls");
    qputenv("QT_PLUGIN_PATH", QByteArrayLiteral(LUMO_BIN_DIR "/plugins"));
    qputenv("QT_QPA_GENERIC_PLUGINS", "boardprobe");
    qputenv("BOARD_PROBE_CALLS", QFile::encodeName(calls));
    const bool launched = startProgram();
    for (const char *name : {"QT_PLUGIN_PATH", "QT_QPA_GENERIC_PLUGINS", "BOARD_PROBE_CALLS"})
        qunsetenv(name);
    QVERIFY2(launched, qPrintable(output()));
    QVERIFY(output().contains(QLatin1String("probe: watching")));
    QVERIFY(ProgramRun::spinUntil([this] { return m_script->observerEntered(); }, 30000));
    QVERIFY(m_script->play(QStringLiteral("entered")));
    QVERIFY(m_script->play(QStringLiteral("startClass")));
    QVERIFY(ProgramRun::spinUntil([this] { return output().contains(QLatin1String("curChannel = CHANNEL_A")); }, 20000));
    QVERIFY(!output().contains(QLatin1String("Processing_A_Channel::leaveChannel")));

    QFile file(calls);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("temporaryExitWidget\n") > 0);
    file.close();
    QVERIFY2(ProgramRun::spinUntil([this] { return output().contains(QLatin1String("probe: temporaryExitWidget returned")); },
                                   20000),
             qPrintable(output().right(3000)));
    const QString out = output();
    const int called = out.indexOf(QLatin1String("probe: calling temporaryExitWidget"));
    QVERIFY(out.indexOf(QLatin1String("Processing_A_Channel::leaveChannel"), called) > called);
    QVERIFY(ProgramRun::spinUntil([this] { return !m_room->frames(QStringLiteral("exitRoom")).isEmpty(); }, 10000));
}

// A platform that never answers and a room that sends garbage: the window
// comes up and the program still ends through its close question.
void TestSitinroomLesson::silentPlatformAndGarbage()
{
    prepare(false);
    // Every platform request ends at its bound: the window and the lesson's link come late, but they come.
    QVERIFY2(startProgram(120000), qPrintable(output()));
    QVERIFY(ProgramRun::spinUntil([this] { return m_script->observerEntered(); }, 120000));
    m_room->pushLine(QStringLiteral("7#{501:1}#{not json at all"));
    m_room->pushLine(QStringLiteral("garbage without a number"));
    QVERIFY(click(closeButton()));
    QVERIFY(waitScreen(QStringLiteral("exitQuestion"), [this](const QImage &s) { return whiteCardWithOrange(s, 240, 137); }, 20000));
    QVERIFY(click(cardPoint(240, 137, 172, 104)));
    QVERIFY2(program().waitForFinished(60000), qPrintable(output()));
    QCOMPARE(program().exitCode(), 0);
}

void TestSitinroomLesson::anotherObserverCannotTakeOver_data()
{
    QTest::addColumn<QString>("takeOver");
    QTest::addColumn<QString>("close");
    // How long a close would take: enterRoom "0" closes at once, exit "1"
    // once its leaving notice hides (3 s).
    QTest::addColumn<int>("closingMs");
    const QString own = QString::fromLatin1(kObserver);
    const QString enter0 = OneToOneRoomStub::object("auth", "enterRoom", {{"userId", own}, {"auth", "0"}});
    const QString exit1 = OneToOneRoomStub::object("auth", "exit", {{"userId", own}, {"auth", "1"}});
    const QString smResp = OneToOneRoomStub::object("auth", "smResp", {{"userId", "900202"}});
    const QString startClass = OneToOneRoomStub::object("server", "startClass", {{"totalTime", "45"}});
    QTest::newRow("smResp naming itself, then enterRoom 0") << smResp << enter0 << 0;
    QTest::newRow("startClass, then enterRoom 0") << startClass << enter0 << 0;
    QTest::newRow("smResp naming itself, then exit 1") << smResp << exit1 << 5000;
    QTest::newRow("startClass, then exit 1") << startClass << exit1 << 5000;
}

// Another observer shares the room: what it sends as if it ran the class is
// acknowledged and ignored, and the classroom stays open; the teacher's own
// refusal still closes it.
void TestSitinroomLesson::anotherObserverCannotTakeOver()
{
    QFETCH(QString, takeOver);
    QFETCH(QString, close);
    QFETCH(int, closingMs);
    prepare(true);
    QVERIFY2(startProgram(), qPrintable(output()));
    QVERIFY(ProgramRun::spinUntil([this] { return m_script->observerEntered(); }, 30000));
    QVERIFY(m_room->pushAs(QStringLiteral("900202"), takeOver));
    QVERIFY(m_room->pushAs(QStringLiteral("900202"), close));
    // Past both frames: the next one is answered, and no leaving notice came
    // before it (a closing classroom sends one at once).
    QVERIFY(m_room->pushAs(QString::fromLatin1(kTeacher), OneToOneRoomStub::object("draw", "trail", {{"trail", QJsonArray()}})));
    const QString number = QString::number(m_room->lastPushedNumber());
    QVERIFY(ProgramRun::spinUntil([&] { return m_room->acknowledgements().contains(number); }, 20000));
    QVERIFY(m_room->frames(QStringLiteral("exitRoom")).isEmpty());
    QCOMPARE(program().state(), QProcess::Running);
    if (closingMs > 0) {
        const bool closed = ProgramRun::spinUntil(
            [this] { return !m_room->frames(QStringLiteral("exitRoom")).isEmpty(); }, closingMs);
        QVERIFY2(!closed, "the classroom left");
    }
    // Each refusal in the log, with its command and sender.
    for (const QString &json : {takeOver, close}) {
        const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
        const QString line = QStringLiteral("SocketHandler::parseMsg refused %1/%2 from 900202")
                                 .arg(o.value("domain").toString(), o.value("command").toString());
        QVERIFY2(ProgramRun::spinUntil([&] { return logText().contains(line); }, 20000), qPrintable(line));
    }

    // The lesson's teacher sends the refusal: the classroom leaves and ends.
    const QString enter0 = OneToOneRoomStub::object("auth", "enterRoom", {{"userId", QString::fromLatin1(kObserver)}, {"auth", "0"}});
    QVERIFY(m_room->pushAs(QString::fromLatin1(kTeacher), enter0));
    QVERIFY(ProgramRun::spinUntil([this] { return !m_room->frames(QStringLiteral("exitRoom")).isEmpty(); }, 20000));
    QVERIFY2(program().waitForFinished(30000), qPrintable(output()));
}

QTEST_GUILESS_MAIN(TestSitinroomLesson)

#include "tst_sitinroomlesson.moc"
