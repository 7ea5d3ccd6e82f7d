// Start-up of the home application: time from process start to the first
// frame of its login page, and its resident memory then, against a minimal
// Qt Quick window with the same Qt imports started the same way. Headless
// (offscreen, software scene graph), the platform stub on 127.0.0.1
// answering at once, the fake ping first on PATH.
#include "BenchSupport.h"
#include "HttpStub.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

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
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    // The line test starts with the window: only the fake ping answers it.
    env.insert(QStringLiteral("PATH"), QStringLiteral(LUMO_FAKEPING_DIR ":") + env.value(QStringLiteral("PATH")));
    return env;
}

Sample measure(const QString &program, const QString &workDir, const QString &home, const QByteArray &frameLine)
{
    Sample s;
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
        spin([] { return false; }, kSettleMs);
        s.rssMb = statusMb(p.processId(), "VmRSS");
    }
    p.kill();
    p.waitForFinished(5000);
    return s;
}

class Home
{
public:
    Sample run()
    {
        if (!m_home.isValid() || !m_app.isValid() || !m_platform.start())
            return Sample();
        m_platform.setDefaultReplies();
        const QString bin = QCoreApplication::applicationDirPath();
        for (const char *name : {"lumopelk", "lumo.ini"}) {
            if (!QFile::copy(bin + QLatin1Char('/') + QLatin1String(name), m_app.filePath(QLatin1String(name))))
                return Sample();
        }
        QFile env(m_app.filePath(QStringLiteral("Dodud.dll")));
        if (!env.open(QIODevice::WriteOnly))
            return Sample();
        env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n").arg(m_platform.port()).toUtf8());
        env.close();
        return measure(m_app.filePath(QStringLiteral("lumopelk")), m_app.path(), m_home.path(),
                       "main: first frame of the home window");
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_app;
    HttpStub m_platform;
};

Sample minimalWindow()
{
    QTemporaryDir home;
    return measure(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_minimalwindow_home"), home.path(),
                   home.path(), "first frame");
}

void BM_StartupAgainstMinimalWindow(benchmark::State &state)
{
    double homeMs = 0, minimalMs = 0, homeMb = 0, minimalMb = 0;
    int runs = 0;
    for (auto _ : state) {
        Home home;
        const Sample h = home.run();
        const Sample m = minimalWindow();
        if (h.firstFrameMs < 0 || m.firstFrameMs < 0 || h.rssMb < 0 || m.rssMb < 0) {
            state.SkipWithError("a program did not show its window");
            return;
        }
        state.SetIterationTime(h.firstFrameMs / 1000.0);
        homeMs += h.firstFrameMs;
        minimalMs += m.firstFrameMs;
        homeMb += h.rssMb;
        minimalMb += m.rssMb;
        ++runs;
    }
    if (!runs)
        return;
    state.counters["home_first_frame_ms"] = homeMs / runs;
    state.counters["minimal_first_frame_ms"] = minimalMs / runs;
    state.counters["startup_ratio"] = homeMs / minimalMs;
    state.counters["home_rss_mb"] = homeMb / runs;
    state.counters["minimal_rss_mb"] = minimalMb / runs;
    state.counters["memory_ratio"] = homeMb / minimalMb;
}

} // namespace

BENCHMARK(BM_StartupAgainstMinimalWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // The stub needs an event loop; no window is shown here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    const std::string name = "BM_StartupAgainstMinimalWindow";
    bench_support::printRatio("start-up to the login page's first frame", runs.counter(name, "startup_ratio"),
                              "minimal Qt Quick window, same imports", "<= 3");
    bench_support::printRatio("memory at the login page", runs.counter(name, "memory_ratio"),
                              "minimal Qt Quick window, same imports", "<= 2");
    benchmark::Shutdown();
    return 0;
}
