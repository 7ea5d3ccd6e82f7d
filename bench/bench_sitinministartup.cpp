// Start-up of the observer classroom: time from process start to the first
// frame of its window, and its resident memory once it entered the room,
// each against a minimal Qt Quick window with the same Qt imports (started
// the same way, measured at its first frame). Both headless (offscreen,
// software scene graph) from the build's program folder, against the
// platform and classroom-server stand-ins on 127.0.0.1.
#include "BenchSupport.h"
#include "ClassroomRoomStub.h"
#include "HttpStub.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

namespace {

using bench_support::spin;
using bench_support::statusMb;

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

// A runtime folder Qt accepts (0700), so that no run shares the fallback one.
void runtimeFolder(const QString &home)
{
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

Sample measure(const QString &program, const QString &home, const QByteArray &frameLine,
               const std::function<bool()> &entered)
{
    Sample s;
    QProcess p;
    p.setProcessEnvironment(headless(home));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(home);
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
            spin([] { return false; }, 1000);
            s.rssMb = statusMb(p.processId(), "VmRSS");
        }
    }
    p.kill();
    p.waitForFinished(5000);
    return s;
}

Sample observer()
{
    QTemporaryDir home, app;
    HttpStub platform;
    ClassroomRoomStub room;
    if (!home.isValid() || !app.isValid() || !platform.start() || !room.start() || !room.startHistory())
        return Sample();
    platform.setJson(QStringLiteral("/v2.4/log/logUpload"), R"({"result":"success","data":{}})");
    const QString bin = QCoreApplication::applicationDirPath();
    if (!QFile::copy(bin + QStringLiteral("/sitinmini"), app.filePath(QStringLiteral("sitinmini")))
        || !QFile::copy(bin + QStringLiteral("/lumo.ini"), app.filePath(QStringLiteral("lumo.ini"))))
        return Sample();
    QFile::setPermissions(app.filePath(QStringLiteral("sitinmini")), QFile::ExeOwner | QFile::ReadOwner);
    QSettings(app.filePath(QStringLiteral("lumo.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("SitIn/historyPort"), room.historyPort());
    QFile env(app.filePath(QStringLiteral("Dodud.dll")));
    if (!env.open(QIODevice::WriteOnly))
        return Sample();
    env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n").arg(platform.port()).toUtf8());
    env.close();
    runtimeFolder(home.path());
    const QString temp = home.path() + QStringLiteral("/Documents/Lumo/temp");
    QDir().mkpath(temp);
    QFile launch(temp + QStringLiteral("/MiniStuTempAttend.ini"));
    if (!launch.open(QIODevice::WriteOnly))
        return Sample();
    launch.write(QStringLiteral(
                     R"({"result":"success","data":{"roomId":7001,"liveroomId":"9007001","title":"Bench",)"
                     R"("currentUserId":"30001","teacher":{"userId":"10001","userName":"T","uid":10001},)"
                     R"("students":[{"userId":"20001","userName":"S","type":"A","uid":20001}]}}###)"
                     R"({"address":"127.0.0.1","tcpPort":"%1","httpPort":"%2","apiVersion":"2.5",)"
                     R"("appVersion":"2.4.001","token":"bench-token","id":"30001","userName":"O"})")
                     .arg(room.port())
                     .arg(room.historyPort())
                     .toUtf8());
    launch.close();
    return measure(app.filePath(QStringLiteral("sitinmini")), home.path(), "main: first frame of the classroom window",
                   [&room] { return !room.messages(QStringLiteral("synFin")).isEmpty(); });
}

Sample minimalWindow()
{
    QTemporaryDir home;
    runtimeFolder(home.path());
    return measure(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_minimalwindow_sitinmini"),
                   home.path(), "first frame", [] { return true; });
}

void BM_StartupAgainstMinimalWindow(benchmark::State &state)
{
    double observerMs = 0, minimalMs = 0, observerMb = 0, minimalMb = 0;
    int runs = 0;
    for (auto _ : state) {
        const Sample o = observer();
        const Sample m = minimalWindow();
        if (o.firstFrameMs < 0 || m.firstFrameMs < 0 || o.rssMb < 0 || m.rssMb < 0) {
            state.SkipWithError("a program did not show its window or enter the room");
            return;
        }
        state.SetIterationTime(o.firstFrameMs / 1000.0);
        observerMs += o.firstFrameMs;
        minimalMs += m.firstFrameMs;
        observerMb += o.rssMb;
        minimalMb += m.rssMb;
        ++runs;
    }
    state.counters["observer_first_frame_ms"] = observerMs / runs;
    state.counters["minimal_first_frame_ms"] = minimalMs / runs;
    state.counters["startup_ratio"] = observerMs / minimalMs;
    state.counters["observer_rss_mb"] = observerMb / runs;
    state.counters["minimal_rss_mb"] = minimalMb / runs;
    state.counters["memory_ratio"] = observerMb / minimalMb;
}

} // namespace

BENCHMARK(BM_StartupAgainstMinimalWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
