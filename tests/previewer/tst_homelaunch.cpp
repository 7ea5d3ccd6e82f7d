// The previewer started by the home application's own courseware preview:
// the home's lesson service (its code, as lumopelk runs it) writes
// courware.ini for a user with a Chinese name and starts the real glancer,
// copied beside it. On its own X screen the window comes up, and closing it
// uploads the log under the lesson id and that name, read intact from the
// launch file, and ends that program alone: the previewer of another user
// (its own home and lock) keeps running.
#include "HomeLaunchRun.h"
#include "HomeLauncher.h"
#include "LaunchRecorderFolder.h"
#include "LuHttpClient.h"
#include "LuLessonManagerAdapter.h"
#include "PreviewLaunchFile.h"

#include <QDate>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace {
const char kToken[] = "tok-home-to-glancer-5c1e";
const QString kName = QStringLiteral("王老师");
const QString kLogUpload = QStringLiteral("/v2.4/log/logUpload");

using home_launch::readFile;

QString queryValue(const HttpStub::Request &r, const QString &key)
{
    for (const auto &pair : r.query) {
        if (pair.first == key)
            return pair.second;
    }
    return QString();
}
} // namespace

class TestHomeLaunch : public QObject
{
    Q_OBJECT
private slots:
    void startedByTheHome();
};

void TestHomeLaunch::startedByTheHome()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("no Xvfb");
    GroupdeskRun screen;
    QVERIFY(home_launch::startPlatform(screen));
    HttpStub &stub = screen.platform;
    stub.setJson(kLogUpload, QByteArray("{\"result\":\"SUCCESS\"}"));
    stub.setJson(QStringLiteral("/v2.4/app/netWork/getIPList"),
                 QByteArray("{\"result\":\"success\",\"data\":[{\"ip\":\"127.0.0.1\",\"port\":\"5122\",\"udpPort\":\"5120\"}]}"));
    stub.setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"), QByteArray("{\"result\":\"success\",\"data\":[]}"));

    // The home as lumopelk runs it: its settings, its session, its client and launcher.
    QTemporaryDir homeFiles;
    QVERIFY(home_launch::useHomeSettings(homeFiles));
    const QString env = homeFiles.filePath("Dodud.dll");
    const QByteArray environment = QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n"
                                                  "[Study]\nformal=127.0.0.1:%1/study\n")
                                       .arg(stub.port())
                                       .toLatin1();
    {
        QFile f(env);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(environment) > 0);
    }
    LuHttpClient client(env);
    client.setTimeouts(5000, 5000);
    home_launch::signIn(QString::fromLatin1(kToken), QStringLiteral("2000002"), QStringLiteral("TEA"));
    HomeSession &session = HomeSession::instance();
    session.loginName = kName;
    session.passwordDigest = QStringLiteral("0123456789abcdef0123456789abcdef");

    // The previewer, copied beside the home's programs with its settings and environment file.
    LaunchRecorderFolder programs{QStringLiteral(LUMO_BIN_DIR)};
    QVERIFY(programs.addFromBin("glancer"));
    QVERIFY(programs.addFromBin("lumo.ini"));
    QVERIFY(programs.writeFile("Dodud.dll", environment));
    HomeLauncher launcher;
    launcher.setProgramFolder(programs.path());
    const home_launch::EndProgram endPreviewer{QStringLiteral("glancer"), programs.path()};

    QVERIFY(home_launch::useOwnScreen(screen));

    LuLessonManagerAdapter::Options options;
    options.client = &client;
    options.launcher = &launcher;
    LuLessonManagerAdapter lessons(options, nullptr);
    lessons.getLookCourse(QJsonObject{{"lessonId", 4175511}, {"lessonStatus", 1}});

    // The launch file the home wrote is UTF-8: the name arrives whole.
    const QByteArray launch =
        readFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Lumo/temp/courware.ini");
    QVERIFY(launch.contains(kName.toUtf8()));

    const QString log = programs.path() + QStringLiteral("/glancer_")
                        + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    QVERIFY2(GroupdeskRun::spinUntil([&] { return readFile(log).contains("main: previewer window"); }, 40000),
             readFile(log).right(2000).constData());
    QVERIFY(SuiteProcess::isRunning(QStringLiteral("glancer"), programs.path()));
    const QString text = QString::fromUtf8(readFile(log));
    QVERIFY(text.contains(QLatin1String("main: lessonIsFinished true")));
    QVERIFY(!text.contains(QLatin1String(kToken)));

    // The window at its place: the title bar across its top (1344 x 911 centred on 1920 x 1080).
    const QColor titleBar(0x2b, 0x2b, 0x2d);
    QVERIFY(screen.waitScreen(QStringLiteral("glancer-from-home"), [&](const QImage &s) {
        return Screen::share(s, QRect(700, 90, 500, 16), Screen::near(titleBar, 6)) > 0.8;
    }));

    // Another user's previewer on this machine: its own home, lock and folder, off screen.
    QTemporaryDir otherHome;
    const QString otherRun = otherHome.filePath("run");
    QVERIFY(QDir().mkpath(otherRun) && QDir().mkpath(otherHome.filePath("Documents/Lumo/temp")));
    QFile::setPermissions(otherRun, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    PreviewLaunchFile::Values otherValues;
    otherValues.userId = QStringLiteral("2000003");
    otherValues.token = QStringLiteral("tok-other-user");
    otherValues.lessonId = 4175512;
    otherValues.loginName = QStringLiteral("other");
    otherValues.serverAddress = QStringLiteral("127.0.0.1");
    {
        QFile f(otherHome.filePath("Documents/Lumo/temp/courware.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(PreviewLaunchFile::text(otherValues)) > 0);
    }
    LaunchRecorderFolder otherPrograms{QStringLiteral(LUMO_BIN_DIR)};
    QVERIFY(otherPrograms.addFromBin("glancer"));
    QVERIFY(otherPrograms.addFromBin("lumo.ini"));
    QVERIFY(otherPrograms.writeFile("Dodud.dll", environment));
    QProcess other;
    QProcessEnvironment otherEnv = QProcessEnvironment::systemEnvironment();
    otherEnv.insert(QStringLiteral("HOME"), otherHome.path());
    otherEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRun);
    otherEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    otherEnv.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    other.setProcessEnvironment(otherEnv);
    other.setProgram(otherPrograms.filePath("glancer"));
    other.setWorkingDirectory(otherPrograms.path());
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start();
    QVERIFY(other.waitForStarted(5000));
    struct EndOther
    {
        QProcess &p;
        ~EndOther()
        {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(3000);
            }
        }
    } endOther{other};
    QByteArray otherOut;
    QVERIFY2(GroupdeskRun::spinUntil([&] {
        otherOut += other.readAll();
        return otherOut.contains("main: previewer window");
    }, 40000), otherOut.right(2000).constData());

    // Closing: the log goes up under "<lesson id>_<user name>", then only this previewer ends.
    QVERIFY(screen.click(QPoint(1597, 104)));
    QVERIFY(GroupdeskRun::spinUntil([&] { return stub.count(kLogUpload) >= 1; }, 20000));
    QCOMPARE(queryValue(stub.lastRequest(kLogUpload), QStringLiteral("lessonId")), QStringLiteral("4175511_") + kName);
    QVERIFY(GroupdeskRun::spinUntil([&] { return !SuiteProcess::isRunning(QStringLiteral("glancer"), programs.path()); },
                                    15000));
    QTest::qWait(500);
    QCOMPARE(other.state(), QProcess::Running);
    LumoSettings::setFilePath(QString());
}

QTEST_MAIN(TestHomeLaunch)
#include "tst_homelaunch.moc"
