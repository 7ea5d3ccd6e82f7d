#pragma once
// What the benchmarks that drive a program of the suite share.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>

namespace bench_support {

// The programs' records make folders under the user's documents: home goes
// there instead of the real home. And they log as they work: the benches
// measure the code, not a console.
inline void useBenchHome(const QTemporaryDir &home)
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + QStringLiteral("/Documents")).toUtf8());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// Runs the event loop until done() or the time is up.
inline bool spin(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

// A memory line of /proc/<pid>/status ("VmRSS", "VmHWM") in MiB; -1 when unreadable.
inline double statusMb(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = field + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Keeps the console output and remembers each run's processor time per
// iteration (the machine may be shared: the wall clock would count others'
// work) and its counters, for the ratios printed at the end.
class RunTimes : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            times[run.benchmark_name()] = run.GetAdjustedCPUTime();
            for (const auto &counter : run.counters)
                counters[run.benchmark_name() + "#" + counter.first] = counter.second.value;
        }
    }
    // By the run's name, or its name up to a "/" (ignoring "/iterations:3" and the like).
    double time(const std::string &name) const { return find(times, name); }
    double counter(const std::string &name, const std::string &key) const
    {
        for (const auto &c : counters) {
            const std::string::size_type hash = c.first.rfind('#');
            if (c.first.compare(hash + 1, std::string::npos, key) == 0 && matches(c.first.substr(0, hash), name))
                return c.second;
        }
        return -1;
    }
    std::map<std::string, double> times;
    std::map<std::string, double> counters;

private:
    static bool matches(const std::string &run, const std::string &name)
    {
        auto startsWith = [&run](const std::string &head) { return run.compare(0, head.size(), head) == 0; };
        return run == name || startsWith(name + "/iterations:") || startsWith(name + "/manual_time")
            || startsWith(name + "/process_time");
    }
    static double find(const std::map<std::string, double> &values, const std::string &name)
    {
        for (const auto &v : values)
            if (matches(v.first, name))
                return v.second;
        return -1;
    }
};

// Processor time of the calling thread, in ms.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// One line of the table scripts/bench prints: figure | value | reference | target.
inline void printRatio(const char *figure, double value, const char *reference, const char *target)
{
    if (value < 0)
        std::printf("RATIO %s | not measured | %s | %s\n", figure, reference, target);
    else
        std::printf("RATIO %s | %.2f | %s | %s\n", figure, value, reference, target);
    std::fflush(stdout);
}

// a / b, or -1 (printed "not measured") when either run is missing.
inline double ratioOf(double a, double b)
{
    return a > 0 && b > 0 ? a / b : -1;
}

// A bench's main after its set-up: runs the benchmarks, then prints the
// RATIO lines ratios() makes of their times and counters.
inline int runWithRatios(int &argc, char **argv, const std::function<void(const RunTimes &)> &ratios)
{
    benchmark::Initialize(&argc, argv);
    RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    ratios(runs);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
