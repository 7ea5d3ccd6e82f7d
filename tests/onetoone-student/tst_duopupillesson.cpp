// A whole one-to-one lesson of the built student classroom on its own X
// screen (1920 x 1080): the scripted teacher on the one-to-one room
// stand-in, the platform stub, and the screen read back by region (where a
// view sits follows from the screen size by the window's layout rules). The
// student joins, the class starts with a courseware, the page turns, the
// teacher draws, grants the brush, the student draws, the teacher agrees to
// end and the rating ends the program. A second run closes the window with
// the teacher away; the lesson's video and the own microphone on the
// channel stand-in; then bad input around the program.
#include "tests/classroom/GroupdeskRun.h"
#include "DuopupilLaunch.h"
#include "OneToOneLessonScript.h"
#include "OneToOneRoomStub.h"
#include "ScreenLayout.h"
#include "ServerListenRecorder.h"
#include "TlsHttpStub.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>

namespace {
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
const char *const kLesson = "7001";
const char *const kTeacher = "10001";
const char *const kStudent = "20001";

// Pixels that differ between two shots in a region.
int changed(const QImage &a, const QImage &b, const QRect &region)
{
    const QRect r = region.intersected(a.rect()).intersected(b.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// Darkest to brightest grey level in a region: 0 for a plain colour.
int spread(const QImage &image, const QRect &region)
{
    const QRect r = region.intersected(image.rect());
    int low = 255, high = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const int g = qGray(image.pixel(x, y));
            low = qMin(low, g);
            high = qMax(high, g);
        }
    return high - low;
}
} // namespace

class TestDuopupilLesson : public QObject
{
    Q_OBJECT
private slots:
    void wholeLesson();
    void closingHandsTheLogOver();
    void channelVideoAndOwnMicrophone();
    void roomEndsTheLesson_data();
    void roomEndsTheLesson();
    void badInput_data();
    void badInput();

private:
    // One run: the stand-ins, the launch file, the display, the program.
    struct Run
    {
        GroupdeskRun program{QString::fromLatin1(kStudent)};
        OneToOneRoomStub room;
        std::unique_ptr<OneToOneLessonScript> script;
    };
    bool prepare(Run &run, const QByteArray &launch = QByteArray());
    // The console and the log file (the log takes the lines once it is open).
    static QString text(GroupdeskRun &p) { return p.output() + p.logText(); }
    // The window covers the screen (before it the screen is black).
    static bool windowShown(const QImage &s)
    {
        return Screen::share(s, QRect(0, 0, kWidth, 60), [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) > 30; }) > 0.9;
    }
    // The orange button of a prompt card in the middle of the screen; empty when none shows.
    static QRect promptButton(const QImage &s)
    {
        return Screen::bounds(s, QRect(kWidth / 2 - 360, kHeight / 2 - 240, 720, 480), Screen::orange);
    }
    // Ends the program through its window: the close button, or the button
    // of a prompt that keeps the rest out. The exit code, or -1.
    static int endThroughTheWindow(GroupdeskRun &p);
    static QByteArray launchText(quint16 port = 0);
    // The data of every quality record the collector took for a failed plan list.
    static QList<QJsonObject> planFailures(TlsHttpStub &collector);

    // Where the window puts things on this screen.
    QRect board() const;
    QRect pagePatch() const;
    QRect strokeBand() const;
    QRect tipBand() const;
    QRect ratingCard() const;
    static QPoint penTool() { return QPoint(58, 131); }
    static QPoint closeButton() { return QPoint(kWidth - 24, 24); }
    static QPoint ratingSubmit() { return QPoint(960, 812); }
    // The video column's tiles in the roster's order (teacher, the student
    // itself): under its 40-unit bar and 66 units of lesson data, 3:4 tiles
    // 8 units apart and in; the unit is the screen's height over 900.
    QRect tile(int index) const;
    // A tile's picture, clear of its name bar; its microphone button.
    QRect tilePicture(int index) const;
    QPoint microphoneButton(int index) const;

    bool pageShown(const QImage &s, int page) const
    {
        return Screen::share(s, pagePatch(), Screen::near(OneToOneLessonScript::pageColor(page))) > 0.8;
    }
    int strokePixels(const QImage &s) const
    {
        return Screen::count(s, strokeBand(), Screen::near(OneToOneLessonScript::strokeColor(), 60));
    }

    const ScreenLayout m_layout = ScreenLayout::compute(kWidth, kHeight);
};

QByteArray TestDuopupilLesson::launchText(quint16)
{
    return DuopupilLaunch::text(QString::fromLatin1(kLesson), QString::fromLatin1(kTeacher), QString::fromLatin1(kStudent),
                                QString::fromLatin1(GroupdeskRun::kToken));
}

QList<QJsonObject> TestDuopupilLesson::planFailures(TlsHttpStub &collector)
{
    QList<QJsonObject> found;
    for (const HttpStub::Request &r : collector.http().requests(QStringLiteral("/client"))) {
        const QJsonObject data = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("data")).toObject();
        if (data.value(QStringLiteral("api_name")).toString() == QLatin1String("getLessonPlanList"))
            found.append(data);
    }
    return found;
}

bool TestDuopupilLesson::prepare(Run &run, const QByteArray &launch)
{
    GroupdeskRun &p = run.program;
    p.programName = QStringLiteral("duopupil");
    p.launchFileName = QStringLiteral("stutemp.ini");
    p.layout.width = kWidth;
    p.layout.height = kHeight;
    if (!p.platform.start() || !run.room.start())
        return false;
    // The platform: lesson plans, the channel key, the rating with its reasons, the log upload.
    HttpStub &h = p.platform;
    h.setJson(QStringLiteral("/v2.4/api/lessonPlan/getLessonList"), R"({"success":true,"result":"success","data":[]})");
    h.setJson(QStringLiteral("/v2.4/getDynamicKey"), R"({"result":"success","data":{"channelKey":"e2e-channel-key"}})");
    h.setJson(QStringLiteral("/v2.4/reduceLesson/checkReduceLesson"), R"({"result":"success","data":"1"})");
    h.setJson(QStringLiteral("/v2.4/reduceLesson/getUnsatisfactoryOptions"),
              R"({"data":[{"id":"31","optionName":"讲解清楚","satisfactoryType":1,"type":1},)"
              R"({"id":"32","optionName":"网络卡顿","satisfactoryType":0,"type":2}]})");
    h.setJson(QStringLiteral("/v2.4/reduceLesson/saveStuEvaluation"), R"({"success":true})");
    h.setJson(QStringLiteral("/v2.4/lesson/finishLesson"), R"({"result":"success"})");
    h.setJson(QStringLiteral("/v2.4/log/logUpload"), R"({"result":"success"})");
    h.setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"), R"({"result":"success","data":[{"ip":"127.0.0.1"}]})");
    run.script = std::make_unique<OneToOneLessonScript>(
        &run.room, &p.platform,
        OneToOneLessonScript::People{QString::fromLatin1(kLesson), QString::fromLatin1(kTeacher),
                                     QString::fromLatin1(kStudent), QString::fromLatin1(kStudent)});
    run.script->setStages(OneToOneLessonScript::studentStages());
    p.settings.insert(QStringLiteral("OneToOne/longLinkPort"), QString::number(run.room.port()));
    return p.writeLaunch(launch.isEmpty() ? launchText() : launch) && p.startDisplay();
}

int TestDuopupilLesson::endThroughTheWindow(GroupdeskRun &p)
{
    if (!p.click(closeButton()))
        return -1;
    if (GroupdeskRun::spinUntil([&p] { return p.program().state() == QProcess::NotRunning; }, 8000))
        return p.waitFinished(1000);
    const QRect button = promptButton(p.screenshot());
    if (button.isEmpty() || !p.click(button.center()))
        return -1;
    return p.waitFinished(20000);
}

QRect TestDuopupilLesson::board() const
{
    return QRect(m_layout.midWidthX, m_layout.midHeightY, m_layout.midWidth, m_layout.midHeight);
}

QRect TestDuopupilLesson::pagePatch() const
{
    // Lower right of the board: clear of the page's own marks and of every tip.
    const QRect b = board();
    return QRect(b.x() + b.width() * 3 / 4, b.y() + b.height() * 4 / 5, b.width() / 5, b.height() / 10);
}

QRect TestDuopupilLesson::strokeBand() const
{
    // The live stroke on the tall second page: its fractions count from the page's top.
    const QRect b = board();
    return QRect(b.x() + b.width() / 4, b.y() + b.height() / 2, b.width() / 2, b.height() * 3 / 10);
}

QRect TestDuopupilLesson::tipBand() const
{
    const QRect b = board();
    return QRect(b.center().x() - 200, b.y() + 10, 400, 56);
}

QRect TestDuopupilLesson::tile(int index) const
{
    const double u = m_layout.fullHeights / 900.0;
    const int width = int(m_layout.rightWidth - 16 * u);
    const int height = width * 3 / 4;
    const int top = int(m_layout.rightWidthY + 114 * u + index * (height + 8 * u));
    return QRect(int(m_layout.rightWidthX + 8 * u), top, width, height);
}

QRect TestDuopupilLesson::tilePicture(int index) const
{
    const QRect t = tile(index);
    return t.adjusted(t.width() / 8, t.height() / 8, -t.width() / 8, -t.height() / 4);
}

QPoint TestDuopupilLesson::microphoneButton(int index) const
{
    const double u = m_layout.fullHeights / 900.0;
    const QRect t = tile(index);
    return QPoint(int(t.right() - 15 * u), int(t.bottom() - 13 * u));
}

QRect TestDuopupilLesson::ratingCard() const
{
    // Below the reasons and above the button of the detailed rating, centred.
    return QRect(kWidth / 2 - 180, kHeight / 2 - 60, 360, 240);
}

void TestDuopupilLesson::wholeLesson()
{
    Run run;
    QVERIFY(prepare(run));
    GroupdeskRun &p = run.program;
    OneToOneLessonScript &script = *run.script;
    // The entry waits unanswered: the waiting view shows.
    run.room.setAnswerEntry(false);
    QVERIFY(p.startProgram());
    QVERIFY2(GroupdeskRun::spinUntil([&run] { return !run.room.frames(QStringLiteral("enterRoom")).isEmpty(); }, 30000),
             qPrintable(p.output()));
    QImage waiting;
    // Dimmed under the waiting view: neither the blank board nor a page.
    QVERIFY(p.waitScreen(QStringLiteral("0-waiting"), [this](const QImage &s) {
        return windowShown(s) && Screen::share(s, board(), Screen::white) < 0.2
            && Screen::share(s, board(), Screen::near(QColor(0x69, 0x69, 0x69), 20)) > 0.5 && !pageShown(s, 0);
    }, 25000, &waiting));
    run.room.setAnswerEntry(true);
    QVERIFY(run.room.pushUnnumbered(OneToOneRoomStub::object(QStringLiteral("server"), QStringLiteral("enterRoom"),
                                                             {{QStringLiteral("userId"), QString::fromLatin1(kStudent)}})));
    // The resent entry is answered, the history replays, the online list opens the queue.
    QVERIFY2(GroupdeskRun::spinUntil([&script] { return script.observerEntered(); }, 20000), qPrintable(p.output()));
    QImage joined;
    // The history's courseware with its stroke (a zigzag across the middle of the first page).
    QVERIFY(p.waitScreen(QStringLiteral("1-joined"), [this](const QImage &s) {
        const QRect b = board();
        const QRect zigzag(b.x() + b.width() / 6, b.y() + b.height() / 2, b.width() * 2 / 3, b.height() / 5);
        return pageShown(s, 0) && Screen::count(s, zigzag, Screen::near(OneToOneLessonScript::strokeColor(), 60)) > 500;
    }, 20000, &joined));
    QVERIFY(changed(waiting, joined, board()) > board().width() * board().height() / 2);

    QVERIFY(script.play(QStringLiteral("startClass")));
    QVERIFY(p.waitScreen(QStringLiteral("2-startClass"), [this](const QImage &s) { return pageShown(s, 0); }));
    QVERIFY(script.play(QStringLiteral("turnPage")));
    QImage turned;
    QVERIFY(p.waitScreen(QStringLiteral("3-turnPage"), [this](const QImage &s) { return pageShown(s, 1); }, 15000, &turned));
    QVERIFY(strokePixels(turned) < 50);

    // The teacher's stroke across the shown page.
    QVERIFY(script.play(QStringLiteral("draw")));
    QImage drawn;
    QVERIFY(p.waitScreen(QStringLiteral("4-draw"), [this](const QImage &s) {
        return strokePixels(s) > 500
            && Screen::bounds(s, strokeBand(), Screen::near(OneToOneLessonScript::strokeColor(), 60)).width() > 400;
    }, 15000, &drawn));
    // Only the stroke changed on the page.
    QVERIFY(changed(turned, drawn, pagePatch()) == 0);

    // The brush for the student: the tip, then the student's own drag reaches the room.
    QVERIFY(script.play(QStringLiteral("studentBrush")));
    QVERIFY(p.waitScreen(QStringLiteral("5-studentBrush"), [this, &drawn](const QImage &s) {
        return changed(drawn, s, tipBand()) > 500 && Screen::count(s, tipBand(), Screen::textWhite) > 30;
    }, 5000));
    const int trailsBefore = run.room.frames(QStringLiteral("trail")).size();
    QVERIFY(p.click(penTool()));
    QTest::qWait(300);
    const QRect b = board();
    QVERIFY(p.drag(QPoint(b.x() + b.width() / 3, b.y() + b.height() / 3), QPoint(b.x() + b.width() * 2 / 3, b.y() + b.height() / 2)));
    QVERIFY2(GroupdeskRun::spinUntil([&run, trailsBefore] { return run.room.frames(QStringLiteral("trail")).size() > trailsBefore; },
                                     10000),
             qPrintable(p.output()));
    const OneToOneRoomStub::Frame trail = run.room.frames(QStringLiteral("trail")).last();
    QVERIFY(trail.content.value(QStringLiteral("trail")).toArray().size() >= 2);
    QImage own;
    QVERIFY(p.waitScreen(QStringLiteral("6-studentDraws"), [&drawn, &b](const QImage &s) {
        return changed(drawn, s, b.adjusted(b.width() / 3, b.height() / 4, -b.width() / 3, -b.height() / 2)) > 100;
    }, 5000, &own));

    QVERIFY(script.play(QStringLiteral("settinginfo")));
    // The teacher agrees to end: the detailed rating (the platform gave its reasons).
    QVERIFY(script.play(QStringLiteral("finishResp")));
    QVERIFY(p.waitScreen(QStringLiteral("7-rating"), [this](const QImage &s) {
        return Screen::share(s, ratingCard(), Screen::white) > 0.9
            && Screen::share(s, QRect(ratingSubmit() - QPoint(100, 10), QSize(200, 20)), Screen::orange) > 0.6;
    }));
    QVERIFY(p.click(ratingSubmit()));
    QCOMPARE(p.waitFinished(20000), 0);
    QVERIFY(p.platform.count(QStringLiteral("/v2.4/reduceLesson/saveStuEvaluation")) >= 1);
    QVERIFY(!run.room.frames(QStringLiteral("finishClass")).isEmpty());
    // Untracked, straight to the link ("0#{...}"), before the end.
    QCOMPARE(run.room.frames(QStringLiteral("finishClass")).last().domain, QStringLiteral("control"));
    QCOMPARE(run.room.frames(QStringLiteral("finishClass")).last().number, QStringLiteral("0"));

    const QString text = p.output() + p.logText();
    QVERIFY2(!text.contains(QLatin1String(GroupdeskRun::kToken)), "the token reached the log");
    for (const QString &line : p.output().split(QLatin1Char('\n')))
        QVERIFY2(!line.contains(QLatin1String("qrc:/main.qml:")), qPrintable(line));
}

// The teacher is away: the close button leaves at once, the log upload
// handed to the process server, the program ends.
void TestDuopupilLesson::closingHandsTheLogOver()
{
    Run run;
    QVERIFY(prepare(run));
    GroupdeskRun &p = run.program;
    run.room.setOnlineIds({QString::fromLatin1(kStudent)});
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(p.homePath() + QStringLiteral("/run")));
    ServerListenRecorder server;
    const bool listening = server.start();
    qputenv("XDG_RUNTIME_DIR", runtime);
    QVERIFY(listening);
    QVERIFY(p.startProgram());
    QVERIFY2(GroupdeskRun::spinUntil([&run] { return run.script->observerEntered(); }, 30000), qPrintable(p.output()));
    QVERIFY(p.waitScreen(QStringLiteral("joined"), [this](const QImage &s) { return pageShown(s, 0); }, 20000));
    QCOMPARE(endThroughTheWindow(p), 0);
    QVERIFY(GroupdeskRun::spinUntil([&server] { return !server.texts.isEmpty(); }, 5000));
    QCOMPARE(server.malformed, 0);
    QVERIFY2(server.texts.first().contains(QLatin1String("duopupil_")), qPrintable(server.texts.first()));
    QVERIFY(text(p).contains(QLatin1String("closeAlllWidget")));
    server.stop();
}

// The lesson's video: the peer plug-in plays the teacher on the channel
// stand-in the program has loaded; the teacher's tile and the own one show
// the channel's moving pictures, and the own microphone button mutes and
// unmutes what the local engine sends.
void TestDuopupilLesson::channelVideoAndOwnMicrophone()
{
    Run run;
    QVERIFY(prepare(run));
    GroupdeskRun &p = run.program;
    OneToOneLessonScript &script = *run.script;
    const QString peers = p.homePath() + QStringLiteral("/rtc-peers");
    const QString states = p.homePath() + QStringLiteral("/rtc-states");
    qputenv("QT_PLUGIN_PATH", QByteArrayLiteral(LUMO_BIN_DIR "/plugins"));
    qputenv("QT_QPA_GENERIC_PLUGINS", "rtcprobe");
    qputenv("RTC_PROBE_PEERS", QFile::encodeName(peers));
    qputenv("RTC_PROBE_STATE", QFile::encodeName(states));
    const bool launched = p.startProgram();
    for (const char *name : {"QT_PLUGIN_PATH", "QT_QPA_GENERIC_PLUGINS", "RTC_PROBE_PEERS", "RTC_PROBE_STATE"})
        qunsetenv(name);
    QVERIFY2(launched, qPrintable(p.output()));
    QVERIFY2(GroupdeskRun::spinUntil([&p] { return p.output().contains(QLatin1String("rtcprobe: peers")); }, 20000),
             qPrintable(p.output()));
    QVERIFY2(GroupdeskRun::spinUntil([&script] { return script.observerEntered(); }, 30000), qPrintable(p.output()));
    QVERIFY(p.waitScreen(QStringLiteral("joined"), [this](const QImage &s) { return pageShown(s, 0); }, 20000));

    // Every state the local engine went through, oldest first.
    const auto stateLines = [&states] {
        QList<QJsonObject> lines;
        QFile file(states);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    lines.append(QJsonDocument::fromJson(line).object());
        }
        return lines;
    };
    QVERIFY(script.play(QStringLiteral("startClass")));
    QVERIFY2(GroupdeskRun::spinUntil([&stateLines] {
        const QList<QJsonObject> lines = stateLines();
        return !lines.isEmpty() && lines.last().value(QStringLiteral("joined")).toBool();
    }, 20000), qPrintable(p.output()));
    const QJsonObject entered = stateLines().last();
    QVERIFY(entered.value(QStringLiteral("audioEnabled")).toBool());
    QVERIFY(!entered.value(QStringLiteral("audioMuted")).toBool());

    // Before the teacher sends pictures the tile is one plain colour; the own one already moves.
    QImage before;
    QVERIFY(p.waitScreen(QStringLiteral("ownVideo"), [this](const QImage &s) { return spread(s, tilePicture(1)) > 100; },
                         15000, &before));
    QVERIFY2(spread(before, tilePicture(0)) < 30, qPrintable(QString::number(spread(before, tilePicture(0)))));
    QFile peerFile(peers);
    QVERIFY(peerFile.open(QIODevice::WriteOnly));
    peerFile.write(QByteArray(kTeacher) + " video\n");
    peerFile.close();
    QImage first;
    QVERIFY(p.waitScreen(QStringLiteral("teacherVideo"), [this](const QImage &s) { return spread(s, tilePicture(0)) > 100; },
                         15000, &first));
    // Frames, not a still: both pictures change from shot to shot.
    QTest::qWait(400);
    const QImage later = p.screenshot();
    QVERIFY(changed(first, later, tilePicture(0)) > 500);
    QVERIFY(changed(first, later, tilePicture(1)) > 500);

    const auto muted = [&stateLines](bool wanted) {
        return GroupdeskRun::spinUntil([&stateLines, wanted] {
            const QList<QJsonObject> lines = stateLines();
            return !lines.isEmpty() && lines.last().value(QStringLiteral("audioMuted")).toBool() == wanted;
        }, 10000);
    };
    QVERIFY(p.click(microphoneButton(1)));
    QVERIFY2(muted(true), qPrintable(p.output()));
    // The room hears of it too: the own state with the microphone off.
    const auto ownMicrophone = [&run] {
        const QList<OneToOneRoomStub::Frame> sent = run.room.frames(QStringLiteral("settinginfo"));
        return sent.isEmpty() ? QString()
                              : sent.last().content.value(QStringLiteral("infos")).toObject().value(QStringLiteral("microphone")).toString();
    };
    QVERIFY(GroupdeskRun::spinUntil([&ownMicrophone] { return ownMicrophone() == QLatin1String("0"); }, 10000));
    QVERIFY(p.click(microphoneButton(1)));
    QVERIFY2(muted(false), qPrintable(p.output()));
    QVERIFY(GroupdeskRun::spinUntil([&ownMicrophone] { return ownMicrophone() == QLatin1String("1"); }, 10000));
    // The teacher lets the student go: the channel is left on the way out.
    QVERIFY(run.room.pushAs(QString::fromLatin1(kTeacher),
                            OneToOneRoomStub::object(QStringLiteral("auth"), QStringLiteral("exit"),
                                                     {{QStringLiteral("userId"), QString::fromLatin1(kStudent)},
                                                      {QStringLiteral("auth"), QStringLiteral("1")}})));
    QCOMPARE(p.waitFinished(20000), 0);
    QVERIFY(!stateLines().last().value(QStringLiteral("joined")).toBool());
}

void TestDuopupilLesson::roomEndsTheLesson_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("auth");
    QTest::addColumn<int>("minimumMs");
    QTest::addColumn<bool>("planFails");
    // Entry refused: at once. Leave granted: the notice shows for its 3 s first.
    QTest::newRow("server refuses the entry") << "null" << "enterRoom" << "0" << 0 << false;
    QTest::newRow("teacher grants the leave") << kTeacher << "exit" << "1" << 2500 << false;
    // The plan list's failure notice is up and reported; the room's end still ends.
    QTest::newRow("refused under the plan failure") << "null" << "enterRoom" << "0" << 0 << true;
    QTest::newRow("leave under the plan failure") << kTeacher << "exit" << "1" << 2500 << true;
}

// The room ends the lesson: the program ends by itself and hands its log
// to the process server on the way out.
void TestDuopupilLesson::roomEndsTheLesson()
{
    QFETCH(QString, sender);
    QFETCH(QString, command);
    QFETCH(QString, auth);
    QFETCH(int, minimumMs);
    QFETCH(bool, planFails);
    Run run;
    QVERIFY(prepare(run));
    GroupdeskRun &p = run.program;
    // The quality collector, trusted by the program through its settings.
    TlsHttpStub collector;
    QVERIFY(collector.start());
    collector.http().setJson(QStringLiteral("/client"), R"({"result":"success"})");
    const QString anchor = p.homePath() + QStringLiteral("/collector.pem");
    QFile pem(anchor);
    QVERIFY(pem.open(QIODevice::WriteOnly));
    pem.write(collector.certificate().toPem());
    pem.close();
    p.settings.insert(QStringLiteral("Reporting/qosFormalHost"), collector.hostAndPort());
    p.settings.insert(QStringLiteral("Reporting/caCertificates"), anchor);
    if (planFails)
        p.platform.setStatus(QStringLiteral("/v2.4/api/lessonPlan/getLessonList"), 500);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(p.homePath() + QStringLiteral("/run")));
    ServerListenRecorder server;
    const bool listening = server.start();
    qputenv("XDG_RUNTIME_DIR", runtime);
    QVERIFY(listening);
    QVERIFY(p.startProgram());
    QVERIFY2(GroupdeskRun::spinUntil([&run] { return run.script->observerEntered(); }, 30000), qPrintable(p.output()));
    if (planFails) {
        // Three tries, one record naming the request and the server's answer, the notice.
        QVERIFY2(GroupdeskRun::spinUntil([&collector] { return !planFailures(collector).isEmpty(); }, 30000),
                 qPrintable(text(p)));
        QCOMPARE(p.platform.count(QStringLiteral("/v2.4/api/lessonPlan/getLessonList")), 3);
        const QJsonObject data = planFailures(collector).first();
        QCOMPARE(data.value(QStringLiteral("result")).toString(), QStringLiteral("0"));
        QCOMPARE(data.value(QStringLiteral("errMsg")).toString(), QStringLiteral("接口服务器系统异常，接口返回500"));
        QVERIFY(p.waitScreen(QStringLiteral("planFailed"), [](const QImage &s) { return promptButton(s).width() > 60; }, 20000));
    } else {
        QVERIFY(p.waitScreen(QStringLiteral("joined"), [this](const QImage &s) { return pageShown(s, 0); }, 20000));
    }
    QElapsedTimer sent;
    sent.start();
    QVERIFY(run.room.pushAs(sender, OneToOneRoomStub::object(QStringLiteral("auth"), command,
                                                            {{QStringLiteral("userId"), QString::fromLatin1(kStudent)},
                                                             {QStringLiteral("auth"), auth}})));
    QCOMPARE(p.waitFinished(20000), 0);
    QVERIFY2(sent.elapsed() >= minimumMs, qPrintable(QString::number(sent.elapsed())));
    QVERIFY(GroupdeskRun::spinUntil([&server] { return !server.texts.isEmpty(); }, 5000));
    QCOMPARE(server.malformed, 0);
    // API base; the day's log; the token; lesson and user; the two versions.
    const QStringList fields = server.texts.first().split(QLatin1Char(';'));
    QCOMPARE(fields.size(), 7);
    QCOMPARE(fields.at(0), QStringLiteral("127.0.0.1:%1/v2.4").arg(p.platform.port()));
    QVERIFY2(fields.at(1).endsWith(QStringLiteral("/duopupil_%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))),
             qPrintable(fields.at(1)));
    QCOMPARE(fields.at(3), QStringLiteral("%1_Student Wang").arg(QString::fromLatin1(kLesson)));
    server.stop();
}

void TestDuopupilLesson::badInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("launch file of wrong types") << "types";
    QTest::newRow("the server sends garbage") << "garbage";
    QTest::newRow("a silent platform") << "silent";
    QTest::newRow("Dodud.dll without its groups") << "groups";
}

// The window comes up, shows the prompt it has for the case, and the close
// button still ends the program: nothing hangs.
void TestDuopupilLesson::badInput()
{
    QFETCH(QString, kind);
    Run run;
    QByteArray launch;
    if (kind == QLatin1String("types")) {
        launch = launchText();
        // Numbers where texts belong and the other way round, a list for the teacher.
        launch.replace("\"lessonId\":7001", "\"lessonId\":\"x7001\"")
            .replace("\"teacher\":{", "\"teacher\":[{")
            .replace("\"mobileNo\":\"\"},\"student\"", "\"mobileNo\":\"\"}],\"student\"")
            .replace("\"port\":\"5122\"", "\"port\":{}");
    }
    QVERIFY(prepare(run, launch));
    GroupdeskRun &p = run.program;
    // The teacher is away: the close button ends the program at once.
    run.room.setOnlineIds({QString::fromLatin1(kStudent)});
    if (kind == QLatin1String("silent")) {
        for (const char *path : {"/v2.4/api/lessonPlan/getLessonList", "/v2.4/getDynamicKey", "/v2.4/reduceLesson/checkReduceLesson",
                                 "/v2.4/app/netWork/getIPList", "/v2.4/server/getCloudServerIpList", "/v2.4/log/logUpload"})
            p.platform.setNeverAnswer(QString::fromLatin1(path));
    }
    if (kind == QLatin1String("groups"))
        p.environmentText = "[EnvironmentType]\ntype=1\n";
    QVERIFY(p.startProgram());
    // A silent platform holds the window back by the plan request's bound.
    QVERIFY2(p.waitScreen(QStringLiteral("window"), &TestDuopupilLesson::windowShown, 100000), qPrintable(text(p)));
    if (kind == QLatin1String("garbage")) {
        QVERIFY(GroupdeskRun::spinUntil([&run] { return run.script->observerEntered(); }, 20000));
        QVERIFY(run.room.pushLine(QStringLiteral("garbage without a frame")));
        QVERIFY(run.room.pushLine(QStringLiteral("77#{10001:1}#{not json")));
        QVERIFY(run.room.pushLine(QStringLiteral(R"(78#{10001:1}#{"domain":"page","command":"goto","content":[1,2]})")));
        QVERIFY(run.room.pushLine(QStringLiteral(R"(79#{10001:1}#{"domain":"draw","command":"courware","content":{"urls":7}})")));
        // Still following the teacher.
        QVERIFY(run.script->play(QStringLiteral("turnPage")));
        QVERIFY(p.waitScreen(QStringLiteral("garbage"), [this](const QImage &s) { return pageShown(s, 1); }, 20000));
    }
    if (kind == QLatin1String("silent") || kind == QLatin1String("groups")) {
        // No plan list (the platform is silent, or not where the groups would say):
        // "课件加载失败，请退出教室重新进入" once the join is over, its button ending the program.
        QVERIFY2(GroupdeskRun::spinUntil([&p] { return text(p).contains(QLatin1String("sigGetLessonListFail")); }, 60000),
                 qPrintable(text(p)));
        QVERIFY(p.waitScreen(kind, [](const QImage &s) { return promptButton(s).width() > 60; }, 10000));
    } else if (kind == QLatin1String("types")) {
        // Joined all the same: the courseware of the history on the board.
        QVERIFY(p.waitScreen(kind, [this](const QImage &s) { return pageShown(s, 0); }, 20000));
    }
    const int code = endThroughTheWindow(p);
    QVERIFY2(code >= 0, qPrintable(text(p)));
}

QTEST_MAIN(TestDuopupilLesson)
#include "tst_duopupillesson.moc"
