// The home application's platform replies, each request answered with the
// input: the login, the version check, leave and evaluation counts, the
// lesson schedule and list, and the small-group entry notice.
#include "FuzzSupport.h"
#include "home/HomeLauncher.h"
#include "home/HomeSession.h"
#include "pc-common/log/mask/LogMask.h"
#include "home/LuAccountManager.h"
#include "home/LuHttpClient.h"
#include "home/LuLessonManagerAdapter.h"
#include "home/LuMiniLessonManager.h"
#include "onetoone-sitin/qos/LuQosManagerForStuM.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {
// Answers the home application's requests with the fuzz input from a local server, then drives
// login, lesson and small-group calls against it. One Home lives for the whole process and holds
// the server, client, launcher and temporary folder. For each input the reply body is set first,
// the shared session is reset, and new managers are built on the shared client.
struct Home
{
    QTemporaryDir dir;
    FuzzPlatform platform;
    std::unique_ptr<LuHttpClient> client;
    HomeLauncher launcher;

    Home()
    {
        const QString env = dir.filePath(QStringLiteral("Dodud.dll"));
        {
            // Destroying the settings object at the end of this scope writes the file that the
            // client is then given.
            QSettings s(env, QSettings::IniFormat);
            s.setValue(QStringLiteral("EnvironmentType/type"), 1);
            s.setValue(QStringLiteral("V2.4/formal"), platform.address() + QStringLiteral("/v2.4"));
        }
        client = std::make_unique<LuHttpClient>(env);
        // Short limits keep an input from stalling a run for long.
        client->setTimeouts(2000, 2000);
        // No classroom program is ever started from here.
        launcher.setProgramFolder(dir.filePath(QStringLiteral("programs")));
    }

    // Builds a new reporter for each input, so its state does not carry over, though its buffer
    // file stays at the same path.
    std::unique_ptr<LuQosManagerForStuM> reporter()
    {
        QosRecordReporter::Config c;
        c.apiAddress = platform.address() + QStringLiteral("/v2.4");
        c.formalHost = c.testHost = QStringLiteral("127.0.0.1:1");
        // One hour, far longer than an input takes, so the pump timer stays out of the run.
        c.pumpIntervalMs = 3600 * 1000;
        c.timeRequestTimeoutMs = 2000;
        c.bufferFile = dir.filePath(QStringLiteral("crash.dll"));
        c.environmentFile = dir.filePath(QStringLiteral("Dodud.dll"));
        auto r = std::make_unique<LuQosManagerForStuM>(c);
        r->initQosManager(QString(), QStringLiteral("stu"));
        return r;
    }
};
Home *g_home = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    fuzzProfile(QStringLiteral("lumopelk"));
    g_home = new Home;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Must come before the calls below: the server sends whatever body it holds when a request is
    // complete, the same one for each request.
    g_home->platform.setBody(fuzzBytes(data, size));
    // The session is a singleton. Without this reset, a token or user id accepted from one input
    // would change how the next one runs, and a finding could not be repeated from its input
    // alone.
    HomeSession &s = HomeSession::instance();
    s.token.clear();
    s.userId.clear();
    s.loginName = QStringLiteral("abc");

    LuAccountManager account(g_home->client.get());
    account.setLoginFilePath(g_home->dir.filePath(QStringLiteral("Reza.dll")));
    // Login goes first, so the later calls run with whatever session the input's reply produced.
    account.login(QStringLiteral("13800000000"), QStringLiteral("secret-pw"));
    account.getLatestVersion();
    account.getLeaveLastCount();
    account.getValuationResult();

    // Declared before the lesson manager, which receives a raw pointer to it, so that it is
    // destroyed after the manager.
    const std::unique_ptr<LuQosManagerForStuM> reporter = g_home->reporter();
    LuLessonManagerAdapter::Options lessonOptions;
    lessonOptions.client = g_home->client.get();
    lessonOptions.reporter = reporter.get();
    lessonOptions.launcher = &g_home->launcher;
    // The online check and the draws return constants, so the same input takes the same path on
    // each run.
    lessonOptions.isOnline = [] { return true; };
    lessonOptions.sitInDraw = [] { return 7; };
    lessonOptions.enterFile = g_home->dir.filePath(QStringLiteral("QtEnter.dll"));
    lessonOptions.settingFile = g_home->dir.filePath(QStringLiteral("stuconfig.ini"));
    LuLessonManagerAdapter lessons(lessonOptions, nullptr);
    lessons.getStudentLessonInfo(QStringLiteral("2020-04-28"));
    lessons.getStudentLessonListInfo({{QStringLiteral("pageIndex"), 1}, {QStringLiteral("pageSize"), 10}});

    LuMiniLessonManager::Options miniOptions;
    miniOptions.client = g_home->client.get();
    miniOptions.launcher = &g_home->launcher;
    miniOptions.parentDraw = [] { return 7; };
    // Uses the same client and launcher as the lesson manager, and so gets the same reply body.
    LuMiniLessonManager mini(miniOptions, nullptr);
    mini.getEnterClassTips();

    // One login has one token; the mask's list would grow with every input.
    LogMask::clearSecretValues();
    return 0;
}
