/*
 * Runs a program as a child process in a prepared headless environment and turns what it shows
 * into a start-up time and a memory figure. measure() does one run, and both sides of a comparison
 * go through it, so that they are timed alike. A figure that was not reached stays at -1 in the
 * Sample, which compare() takes as failure. compare() sums the samples of its iterations and
 * stores means and ratios as benchmark counters; runComparison() then looks these up by name for
 * the printed lines, so the names in a Ratio must match those compare() writes.
 */
#include "StartupMeasure.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace startup_measure {

namespace {
// Upper limits for the wait until the first frame and then until the program is in; a program that
// gets there sooner is not held up.
constexpr int kShowMs = 60000;
constexpr int kEnterMs = 30000;
constexpr int kSettleMs = 1000;
} // namespace

std::function<bool(const QByteArray &)> consoleLine(const QByteArray &line)
{
    // The line is captured by value, so the predicate stays valid after the caller's array is
    // gone.
    return [line](const QByteArray &console) { return console.contains(line); };
}

void makeRuntimeFolder(const QString &home)
{
    const QString run = home + QStringLiteral("/run");
    QDir().mkpath(run);
    // mkpath() leaves the permissions to the umask, so they are narrowed to the owner afterwards.
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment environment(const QString &home, const Headless &headless)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    // An inherited documents folder would lie outside the fresh home, while launchFolder() writes
    // below its Documents.
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    if (headless.webEngine) {
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    }
    // The old PATH is kept behind the new folder: "/fake" before "/usr/bin" gives
    // "/fake:/usr/bin".
    if (!headless.pathFirst.isEmpty())
        env.insert(QStringLiteral("PATH"), headless.pathFirst + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    return env;
}

// Two waits in a row: for the first frame, then for launch.entered. Missing the first leaves both
// figures at -1, missing the second only rssMb.
Sample measure(const Launch &launch, const Headless &headless)
{
    using bench_support::spin;
    Sample s;
    makeRuntimeFolder(launch.home);
    QProcess p;
    p.setProcessEnvironment(environment(launch.home, headless));
    // Merged, so the awaited line is found whether the program writes it to standard output or to
    // standard error.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(launch.workDir);
    QByteArray console;
    QElapsedTimer clock;
    // Started before the process is, so that creating the process and loading its libraries count
    // as start-up.
    clock.start();
    p.start(launch.program, QStringList());
    bool up = false;
    spin([&] {
        // The console is accumulated and searched as a whole, so a line that arrives in two pieces
        // is still found. A program that ends early stops the wait at once.
        console += p.readAll();
        up = launch.shown(console);
        return up || p.state() == QProcess::NotRunning;
    }, kShowMs);
    if (up) {
        s.firstFrameMs = clock.nsecsElapsed() / 1e6;
        if (spin(launch.entered, kEnterMs)) {
            // A condition that never holds makes this a plain wait of kSettleMs.
            spin([] { return false; }, kSettleMs);
            // Has to come before the kill: the process id is only valid while the program runs.
            s.rssMb = bench_support::statusMb(p.processId(), "VmRSS");
        }
    }
    p.kill();
    p.waitForFinished(5000);
    return s;
}

Sample minimalWindow(const QString &name, const Headless &headless)
{
    // Outlives the run: measure() ends the program before it returns, and only then is the folder
    // removed.
    QTemporaryDir home;
    return measure(Launch(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name, home.path(), home.path(),
                          consoleLine("first frame")),
                   headless);
}

bool copyFromBuild(const QString &name, const QString &folder)
{
    const QString target = folder + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy() does not overwrite: it returns false when the target already exists.
    return QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name, target);
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A short write counts as failure too. The folder must exist already, as opening a file does
    // not make it.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QString launchFolder(const QString &home)
{
    const QString temp = home + QStringLiteral("/Documents/Lumo/temp");
    QDir().mkpath(temp);
    return temp;
}

std::vector<Ratio> roomRatios(const char *startupTarget, const char *memoryTarget)
{
    return {{"start-up to the first frame", "startup_ratio", "minimal Qt Quick window, same imports", startupTarget},
            {"memory after entering the room", "memory_ratio", "minimal Qt Quick window, same imports", memoryTarget}};
}

namespace {

void compare(benchmark::State &state, const Comparison &c)
{
    double programMs = 0, minimalMs = 0, programMb = 0, minimalMb = 0;
    int runs = 0;
    for (auto _ : state) {
        const Sample p = c.program();
        const Sample m = minimalWindow(c.minimalWindow, c.headless);
        // One incomplete sample gives up the whole comparison, before any counter is set.
        if (p.firstFrameMs < 0 || m.firstFrameMs < 0 || p.rssMb < 0 || m.rssMb < 0) {
            state.SkipWithError(c.failure);
            return;
        }
        // The library expects seconds: 1500 ms are passed as 1.5.
        state.SetIterationTime(p.firstFrameMs / 1000.0);
        programMs += p.firstFrameMs;
        minimalMs += m.firstFrameMs;
        programMb += p.rssMb;
        minimalMb += m.rssMb;
        ++runs;
    }
    if (!runs)
        return;
    state.counters[c.who + "_first_frame_ms"] = programMs / runs;
    state.counters["minimal_first_frame_ms"] = minimalMs / runs;
    // The sums cover the same number of runs, so their ratio is that of the means: 1800 ms over
    // 600 ms is 3, just as 600 over 200 is.
    state.counters["startup_ratio"] = programMs / minimalMs;
    state.counters[c.who + "_rss_mb"] = programMb / runs;
    state.counters["minimal_rss_mb"] = minimalMb / runs;
    state.counters["memory_ratio"] = programMb / minimalMb;
}

} // namespace

int runComparison(int argc, char **argv, const Comparison &comparison)
{
    // Qt reads the platform when the application object is built, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The lambda keeps a reference, so the comparison must live until the benchmarks have run. The
    // iterations are fixed because each one starts two processes.
    benchmark::RegisterBenchmark(comparison.benchmark.c_str(),
                                 [&comparison](benchmark::State &state) { compare(state, comparison); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    for (const Ratio &r : comparison.ratios)
        bench_support::printRatio(r.figure, runs.counter(comparison.benchmark, r.counter), r.reference, r.target);
    benchmark::Shutdown();
    return 0;
}

} // namespace startup_measure
