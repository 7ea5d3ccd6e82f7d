// The player started by the home application's own replay launch: the
// home's small-group service (its code, as lumopelk runs it) downloads a
// two-segment recording from the platform stub into Documents/Lumo/<room>
// and starts the real rewinder, copied beside it, with nine arguments and
// the token in its environment. On its own X screen the player loads that
// folder, plays when its play button is pressed (the document's pages come
// from the stub) and shows the first page.
#include "HomeLaunchRun.h"
#include "HomeLauncher.h"
#include "LaunchRecorderFolder.h"
#include "home/LuHttpClient.h"
#include "home/LuMiniLessonManager.h"
#include "pc-common/qos/LuQosManager.h"

#include <QBuffer>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {
const char kToken[] = "tok-home-to-rewinder-81f2";
const QString kPlayback = QStringLiteral("/v1.0.0/marketing/app/api/s/playback");
const QString kDetail = QStringLiteral("/v1.0.0/marketing/app/api/t/cloud/disk/file/detail");
const QString kRoom = QStringLiteral("900000000000007001");
const QColor kFirstPage(0xff, 0xf3, 0xc4);

using home_launch::png;
using home_launch::readFile;
using home_launch::silence;

} // namespace

class TestHomeLaunch : public QObject
{
    Q_OBJECT
private slots:
    void startedByTheHome();
};

void TestHomeLaunch::startedByTheHome()
{
    GroupdeskRun screen;
    QVERIFY(home_launch::startPlatform(screen));
    HttpStub &stub = screen.platform;

    // The recording: two audio segments and the record file, the lesson's own media beside them.
    QTemporaryDir media;
    QFile shortMp3(media.filePath("short.mp3"));
    QVERIFY(shortMp3.open(QIODevice::WriteOnly) && shortMp3.write(silence(80)) > 0);
    shortMp3.close();
    QByteArray record = readFile(QStringLiteral(LUMO_FIXTURES_DIR "/player/demo/2.txt"));
    QVERIFY(!record.isEmpty());
    record.replace("AVPATH", shortMp3.fileName().toUtf8());
    for (int n : {1, 2}) {
        HttpStub::Reply audio;
        audio.body = silence(400);
        stub.setReply(QStringLiteral("/files/%1.mp3").arg(n), audio);
    }
    HttpStub::Reply trail;
    trail.body = record;
    stub.setReply(QStringLiteral("/files/2.txt"), trail);
    QJsonArray list;
    for (int n : {1, 2})
        list.append(QJsonObject{{"id", 900 + n}, {"liveroomId", kRoom}, {"number", n},
                                {"voiceUrl", stub.url(QStringLiteral("/files/%1.mp3").arg(n))},
                                {"trailUrl", stub.url(QStringLiteral("/files/%1.txt").arg(n))}});
    stub.setJson(kPlayback, QJsonDocument(QJsonObject{{"result", "success"},
                                                      {"data", QJsonObject{{"platform", 2}, {"list", list}}}})
                                .toJson(QJsonDocument::Compact));
    // The document the record shows, and its pages.
    QByteArray detail = readFile(QStringLiteral(LUMO_FIXTURES_DIR
                                                "/player/replies/marketing/app/api/t/cloud/disk/file/detail.json"));
    detail.replace("PORT", QByteArray::number(stub.port()));
    stub.setJson(kDetail, detail);
    HttpStub::Reply page;
    page.body = png(kFirstPage);
    stub.setReply(QStringLiteral("/pages/cd-42/1.png"), page);
    page.body = png(QColor(0xd7, 0xf0, 0xff));
    stub.setReply(QStringLiteral("/pages/cd-42/2.png"), page);

    // The home as lumopelk runs it: its settings, its session, its client and launcher.
    QTemporaryDir homeFiles;
    QVERIFY(home_launch::useHomeSettings(homeFiles));
    const QString env = homeFiles.filePath("Dodud.dll");
    {
        QSettings s(env, QSettings::IniFormat);
        s.setValue("EnvironmentType/type", 1);
        s.setValue("V2.4/formal", QString("127.0.0.1:%1/v2.4").arg(stub.port()));
        s.setValue("DoviReraz/miniUrl", stub.url("/v1.0.0"));
        s.setValue("DoviReraz/miniH5", "http://127.0.0.1:9/classAssignment");
    }
    LuHttpClient client(env);
    client.setTimeouts(5000, 5000);
    LuQosManager::Config qosConfig;
    qosConfig.apiAddress = QString("127.0.0.1:%1/v2.4").arg(stub.port());
    qosConfig.timeRequestTimeoutMs = 2000;
    qosConfig.bufferFile = homeFiles.filePath("crash.dll");
    LuQosManager qos(qosConfig);
    home_launch::signIn(QString::fromLatin1(kToken), QStringLiteral("1234567"), QStringLiteral("STU"));

    // The player, copied beside the home's programs with its settings and environment file.
    LaunchRecorderFolder programs{QStringLiteral(LUMO_BIN_DIR)};
    QVERIFY(programs.addFromBin("rewinder"));
    QVERIFY(programs.addFromBin("lumo.ini"));
    QByteArray playerEnv = readFile(QStringLiteral(LUMO_FIXTURES_DIR "/player/Dodud.dll"));
    playerEnv.replace("PORT", QByteArray::number(stub.port()));
    QVERIFY(programs.writeFile("Dodud.dll", playerEnv));
    HomeLauncher launcher;
    launcher.setProgramFolder(programs.path());
    const home_launch::EndProgram endPlayer{QStringLiteral("rewinder"), programs.path()};

    // The player is started with this process's environment: its own X screen.
    QVERIFY(home_launch::useOwnScreen(screen));
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");

    LuMiniLessonManager::Options options;
    options.client = &client;
    options.launcher = &launcher;
    options.qos = &qos;
    LuMiniLessonManager mini(options, nullptr);
    QSignalSpy finished(&mini, &LuMiniLessonManager::downloadFinished);
    const QJsonObject data = mini.getPlayBack("42");
    QCOMPARE(data.value("platform").toInt(), 2);
    QCOMPARE(finished.count(), 1);
    const QString folder = LuMiniLessonManager::recordFolder(kRoom);
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"1.mp3", "2.mp3", "2.txt"}));

    // The player loads the folder the home wrote (its log beside it, the token in no line).
    const QString log = programs.path() + QStringLiteral("/rewinder_")
                        + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    QVERIFY2(GroupdeskRun::spinUntil([&] { return readFile(log).contains("lesson loaded, total time"); }, 30000),
             readFile(log).right(2000).constData());
    QVERIFY(SuiteProcess::isRunning(QStringLiteral("rewinder"), programs.path()));
    const QString loaded = QString::fromUtf8(readFile(log));
    QVERIFY(!loaded.contains(QLatin1String("lesson loaded, total time 0\n")));
    QVERIFY(!loaded.contains(QLatin1String(kToken)));

    // Play: the record's document comes from the stub and its first page shows.
    QVERIFY(stub.count(kDetail) == 0);
    QTest::qWait(1000);
    QVERIFY(screen.click(QPoint(46, 1004)));
    QVERIFY2(GroupdeskRun::spinUntil([&] { return stub.count(QStringLiteral("/pages/cd-42/1.png")) >= 1; }, 20000),
             readFile(log).right(2000).constData());
    QVERIFY(stub.count(kDetail) >= 1);
    const QRect middle(760, 400, 400, 200);
    QImage shot;
    const bool shown = GroupdeskRun::spinUntil([&] {
        shot = screen.screenshot();
        return Screen::share(shot, middle, Screen::near(kFirstPage, 20)) > 0.5;
    }, 15000);
    shot.save(QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/played.png"));
    QVERIFY(shown);

    QCOMPARE(SuiteProcess::end(QStringLiteral("rewinder"), programs.path()), 1);
    LumoSettings::setFilePath(QString());
}

QTEST_MAIN(TestHomeLaunch)
#include "tst_homelaunch.moc"
