// Start-up of the classroom program: time from process start to the first
// frame of its window, and its resident memory once the room is entered,
// each against a minimal Qt Quick window with the same Qt imports (started
// the same way, measured at its first frame). Both run headless (offscreen,
// software scene graph) from the build's program folder, against the
// platform and classroom-server stand-ins on 127.0.0.1.
#include "BenchSupport.h"
#include "ClassroomRoomStub.h"
#include "HttpStub.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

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

// A runtime folder Qt accepts (0700), so no run shares the fallback one.
void makeRuntimeFolder(const QString &home)
{
    const QString run = home + QStringLiteral("/run");
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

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
    return env;
}

// Runs the program until `ready` (fed its console) and `settled` hold.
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

// The students of the launch file: the own one and `others` more.
QString studentsJson(int others)
{
    QString list = QStringLiteral(R"({"userId":"20001","userName":"S","type":"A","uid":20001})");
    list.reserve(list.size() + others * 72);
    for (int i = 0; i < others; ++i)
        list += QStringLiteral(R"(,{"userId":"3%1","userName":"Student %1","type":"B","uid":3%1})").arg(i);
    return list;
}

class Classroom
{
public:
    explicit Classroom(int otherStudents = 0)
        : m_others(otherStudents)
    {
    }

    bool prepare()
    {
        if (!m_home.isValid() || !m_app.isValid() || !m_platform.start() || !m_room.start() || !m_room.startHistory())
            return false;
        m_platform.setJson(QStringLiteral("/marketing/app/api/s/agora/ip/list"), R"({"result":"success","data":[]})");
        const QString bin = QCoreApplication::applicationDirPath();
        if (!QFile::copy(bin + QStringLiteral("/groupdesk"), m_app.filePath(QStringLiteral("groupdesk")))
            || !QFile::copy(bin + QStringLiteral("/lumo.ini"), m_app.filePath(QStringLiteral("lumo.ini"))))
            return false;
        QFile::setPermissions(m_app.filePath(QStringLiteral("groupdesk")), QFile::ExeOwner | QFile::ReadOwner);
        QFile env(m_app.filePath(QStringLiteral("Dodud.dll")));
        if (!env.open(QIODevice::WriteOnly))
            return false;
        env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\n"
                                 "formal=127.0.0.1:%1/study\n[DoviReraz]\nminiUrl=%2\nminiH5=%2/h5\n")
                      .arg(m_platform.port())
                      .arg(m_platform.baseUrl())
                      .toUtf8());
        env.close();
        makeRuntimeFolder(m_home.path());
        const QString temp = m_home.path() + QStringLiteral("/Documents/Lumo/temp");
        QDir().mkpath(temp);
        QFile launch(temp + QStringLiteral("/miniStuTemp.ini"));
        if (!launch.open(QIODevice::WriteOnly))
            return false;
        launch.write(QStringLiteral(
                         R"({"result":"success","data":{"lessonId":7001,"liveroomId":"9007001","title":"Bench",)"
                         R"("currentUserId":"20001","teacher":{"userId":"10001","userName":"T","uid":10001},)"
                         R"("students":[%3]}}###)"
                         R"({"address":"127.0.0.1","tcpPort":"%1","httpPort":"%2","apiVersion":"2.5",)"
                         R"("appVersion":"2.4.001","token":"bench-token","id":"20001","userName":"S"})")
                         .arg(m_room.port())
                         .arg(m_room.historyPort())
                         .arg(studentsJson(m_others))
                         .toUtf8());
        return true;
    }

    // Once per object: each run has fresh folders, so no earlier log is uploaded first.
    Sample run()
    {
        if (!prepare())
            return Sample();
        return measure(m_app.filePath(QStringLiteral("groupdesk")), m_app.path(), m_home.path(),
                       "main: first frame of the classroom window",
                       [this] { return !m_room.messages(QStringLiteral("synFin")).isEmpty(); });
    }

private:
    int m_others = 0;
    QTemporaryDir m_home;
    QTemporaryDir m_app;
    HttpStub m_platform;
    ClassroomRoomStub m_room;
};

Sample minimalWindow()
{
    QTemporaryDir home;
    makeRuntimeFolder(home.path());
    return measure(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_minimalwindow"), home.path(),
                   home.path(), "first frame", [] { return true; });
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

// Time to the first frame with 8, 8,000 and 600,000 students in the launch
// file, as the ratio to the run with 8 (the first argument, measured first).
void BM_RosterStart(benchmark::State &state)
{
    static double eightMs = -1;
    const int students = int(state.range(0));
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        Classroom classroom(students - 1);
        const Sample c = classroom.run();
        if (c.firstFrameMs < 0) {
            state.SkipWithError("the program did not show its window");
            return;
        }
        state.SetIterationTime(c.firstFrameMs / 1000.0);
        total += c.firstFrameMs;
        ++runs;
    }
    const double mean = total / runs;
    if (students == 8)
        eightMs = mean;
    state.counters["first_frame_ms"] = mean;
    if (eightMs > 0)
        state.counters["ratio_to_8"] = mean / eightMs;
}

} // namespace

BENCHMARK(BM_RosterStart)->Arg(8)->Arg(8000)->Arg(600000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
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
                              "minimal Qt Quick window, same imports", "<= 3");
    bench_support::printRatio("memory after entering the room", runs.counter(name, "memory_ratio"),
                              "minimal Qt Quick window, same imports", "<= 2");
    benchmark::Shutdown();
    return 0;
}
