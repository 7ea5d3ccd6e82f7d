// Start-up of the one-to-one sit-in classroom: time from process start to the
// first frame of its window, and its resident memory once the room has let
// the observer in and it asks for the lesson's history, each against a
// minimal Qt Quick window with the same Qt imports started the same way.
// Headless (offscreen, software scene graph), against the platform and
// one-to-one room stand-ins on 127.0.0.1.
#include "BenchSupport.h"
#include "HttpStub.h"
#include "OneToOneRoomStub.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

using bench_support::spin;
using bench_support::statusMb;

constexpr int kSettleMs = 1000;

struct Sample
{
    double firstFrameMs = -1;
    double rssMb = -1;
};

QProcessEnvironment headless(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    return env;
}

void makeRuntimeFolder(const QString &home)
{
    const QString run = home + QStringLiteral("/run");
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

Sample measure(const QString &program, const QString &workDir, const QString &home, const QByteArray &frameLine,
               const std::function<bool()> &entered)
{
    Sample s;
    QProcess p;
    p.setProcessEnvironment(headless(home));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(workDir);
    QByteArray console;
    QElapsedTimer clock;
    clock.start();
    p.start(program, QStringList());
    if (spin([&] {
            console += p.readAll();
            return console.contains(frameLine) || p.state() == QProcess::NotRunning;
        }, 60000)
        && console.contains(frameLine)) {
        s.firstFrameMs = clock.nsecsElapsed() / 1e6;
        if (spin(entered, 30000)) {
            spin([] { return false; }, kSettleMs);
            s.rssMb = statusMb(p.processId(), "VmRSS");
        }
    }
    p.kill();
    p.waitForFinished(5000);
    return s;
}

class Classroom
{
public:
    bool prepare()
    {
        if (!m_home.isValid() || !m_app.isValid() || !m_platform.start() || !m_room.start())
            return false;
        m_platform.setDefaultReplies();
        m_platform.setJson(QStringLiteral("/v2.4/app/netWork/getIPList"),
                           R"({"result":"success","data":[{"ip":"127.0.0.1","port":"5122","udpPort":"5120"}]})");
        m_platform.setJson(QStringLiteral("/v2.4/api/lessonPlan/getLessonList"), R"({"success":true,"data":[]})");
        const QString bin = QCoreApplication::applicationDirPath();
        if (!QFile::copy(bin + QStringLiteral("/sitinroom"), m_app.filePath(QStringLiteral("sitinroom"))))
            return false;
        QFile::setPermissions(m_app.filePath(QStringLiteral("sitinroom")), QFile::ExeOwner | QFile::ReadOwner);
        QFile ini(bin + QStringLiteral("/lumo.ini"));
        if (!ini.open(QIODevice::ReadOnly))
            return false;
        QString settings = QString::fromUtf8(ini.readAll());
        settings.replace(QRegularExpression(QStringLiteral("longLinkPort=\\d+")),
                         QStringLiteral("longLinkPort=%1").arg(m_room.port()));
        if (!write(m_app.filePath(QStringLiteral("lumo.ini")), settings.toUtf8())
            || !write(m_app.filePath(QStringLiteral("Dodud.dll")),
                      QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\nformal=127.0.0.1:%1/study\n")
                          .arg(m_platform.port()).toUtf8()))
            return false;
        makeRuntimeFolder(m_home.path());
        const QString temp = m_home.path() + QStringLiteral("/Documents/Lumo/temp");
        QDir().mkpath(temp);
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QString later = QDateTime::currentDateTime().addSecs(2700).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return write(temp + QStringLiteral("/stutempattend.ini"),
                     QStringLiteral("{\"code\":0,\"data\":{\"lessonId\":7001,\"applicationType\":1,\"subjectId\":3,\"socketFlag\":1,"
                                    "\"startTime\":\"%1\",\"endTime\":\"%2\",\"title_short\":\"7001 Bench\",\"teacher\":{\"teacherId\":501,"
                                    "\"realName\":\"T\",\"headPicture\":\"\",\"mobileNo\":\"\"},\"student\":[{\"id\":8001,"
                                    "\"realName\":\"S\",\"headPicture\":\"\",\"type\":\"A\"}]}}###{\"address\":\"127.0.0.1\","
                                    "\"port\":\"5122\",\"udpPort\":\"5120\",\"lessonType\":\"O2O\",\"apiVersion\":\"2.5\",\"appVersion\":\"2.4.001\","
                                    "\"token\":\"bench-token\",\"id\":\"900101\",\"logTime\":\"%1\",\"userName\":\"O\",\"plat\":\"S\","
                                    "\"MD5Pwd\":\"\",\"deviceInfo\":\"bench\",\"mobileNo\":\"\",\"lat\":\"0\",\"lng\":\"0\"}")
                         .arg(now, later).toUtf8());
    }

    Sample run()
    {
        if (!prepare())
            return Sample();
        // The room lets the observer in by itself; the history request follows the entry.
        return measure(m_app.filePath(QStringLiteral("sitinroom")), m_app.path(), m_home.path(),
                       "main: first frame of the classroom window",
                       [this] { return !m_room.frames(QStringLiteral("synchronize")).isEmpty(); });
    }

private:
    static bool write(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }

    QTemporaryDir m_home;
    QTemporaryDir m_app;
    HttpStub m_platform;
    OneToOneRoomStub m_room;
};

Sample minimalWindow()
{
    QTemporaryDir home;
    makeRuntimeFolder(home.path());
    return measure(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_minimalwindow_sitin"),
                   home.path(), home.path(), "first frame", [] { return true; });
}

void BM_StartupAgainstMinimalWindow(benchmark::State &state)
{
    double classroomMs = 0, minimalMs = 0, classroomMb = 0, minimalMb = 0;
    int runs = 0;
    for (auto _ : state) {
        Classroom classroom;
        const Sample c = classroom.run();
        const Sample m = minimalWindow();
        if (c.firstFrameMs < 0 || m.firstFrameMs < 0 || c.rssMb < 0 || m.rssMb < 0) {
            state.SkipWithError("a program did not show its window or enter the room");
            return;
        }
        state.SetIterationTime(c.firstFrameMs / 1000.0);
        classroomMs += c.firstFrameMs;
        minimalMs += m.firstFrameMs;
        classroomMb += c.rssMb;
        minimalMb += m.rssMb;
        ++runs;
    }
    if (!runs)
        return;
    state.counters["classroom_first_frame_ms"] = classroomMs / runs;
    state.counters["minimal_first_frame_ms"] = minimalMs / runs;
    state.counters["startup_ratio"] = classroomMs / minimalMs;
    state.counters["classroom_rss_mb"] = classroomMb / runs;
    state.counters["minimal_rss_mb"] = minimalMb / runs;
    state.counters["memory_ratio"] = classroomMb / minimalMb;
}

} // namespace

BENCHMARK(BM_StartupAgainstMinimalWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // The stand-ins need an event loop; no window is shown here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    const std::string name = "BM_StartupAgainstMinimalWindow";
    bench_support::printRatio("start-up to the first frame", runs.counter(name, "startup_ratio"),
                              "minimal Qt Quick window, same imports", "reported");
    bench_support::printRatio("memory after entering the room", runs.counter(name, "memory_ratio"),
                              "minimal Qt Quick window, same imports", "reported");
    benchmark::Shutdown();
    return 0;
}
