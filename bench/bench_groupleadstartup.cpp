// Start-up of the teacher classroom: time from process start to the first
// frame of its window, and its resident memory once it has entered the room
// (its entry reached the classroom server), each against a minimal Qt Quick
// window with the same Qt imports started the same way. Headless (offscreen,
// software scene graph), against the platform and classroom-server stand-ins
// on 127.0.0.1, with the three stand-in plug-ins beside the program.
#include "BenchSupport.h"
#include "ClassroomRoomStub.h"
#include "HttpStub.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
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

// shown: true once the first frame is out (read from the console or the log).
Sample measure(const QString &program, const QString &workDir, const QString &home,
               const std::function<bool(const QByteArray &console)> &shown, const std::function<bool()> &entered)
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
    bool up = false;
    spin([&] {
        console += p.readAll();
        up = shown(console);
        return up || p.state() == QProcess::NotRunning;
    }, 60000);
    if (up) {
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

bool copyBeside(const QString &name, const QString &folder)
{
    const QString bin = QCoreApplication::applicationDirPath();
    QDir().mkpath(QFileInfo(folder + QLatin1Char('/') + name).absolutePath());
    return QFile::copy(bin + QLatin1Char('/') + name, folder + QLatin1Char('/') + name);
}

class Classroom
{
public:
    bool prepare()
    {
        if (!m_home.isValid() || !m_app.isValid() || !m_platform.start())
            return false;
        m_room.setRoomMode(true);
        if (!m_room.start() || !m_room.startHistory())
            return false;
        m_platform.setDefaultReplies();
        for (const char *name : {"grouplead", "lumo.ini", "libsockethub.so", "libLuAudioVideoManager.so",
                                 "WhiteBoard/libwhiteboard.so", "WhiteBoard/qmldir"}) {
            if (!copyBeside(QString::fromLatin1(name), m_app.path()))
                return false;
        }
        QFile::setPermissions(m_app.filePath(QStringLiteral("grouplead")),
                              QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        QFile env(m_app.filePath(QStringLiteral("Dodud.dll")));
        if (!env.open(QIODevice::WriteOnly))
            return false;
        env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\nformal=127.0.0.1:%1/study\n"
                                 "[DoviReraz]\nminiUrl=http://127.0.0.1:%1\nminiH5=http://127.0.0.1:%1/h5\n")
                      .arg(m_platform.port())
                      .toUtf8());
        env.close();
        makeRuntimeFolder(m_home.path());
        // The teacher host's launch text: 0600 in a 0700 folder.
        const QString temp = m_home.path() + QStringLiteral("/Documents/Lumo/temp");
        QDir().mkpath(temp);
        QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile launch(temp + QStringLiteral("/miniTemp.ini"));
        if (!launch.open(QIODevice::WriteOnly))
            return false;
        launch.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        launch.write(QStringLiteral(
                         "{\"result\":\"success\",\"data\":{\"lessonId\":7001,\"liveroomId\":\"900000000000007001\","
                         "\"startTime\":1600000000000,\"endTime\":1600003600000,\"title\":\"Bench\",\"currentUserId\":\"10001\","
                         "\"agoraAuth\":{\"channelKey\":\"\",\"channelName\":\"bench\",\"uid\":10001},"
                         "\"teacher\":{\"userId\":\"10001\",\"userName\":\"T\",\"headImage\":\"\",\"phone\":\"\"},"
                         "\"students\":[{\"userId\":\"20001\",\"userName\":\"S\",\"headImage\":\"\",\"phone\":\"\",\"type\":\"A\",\"uid\":20001}]}}###"
                         "{\"address\":\"127.0.0.1\",\"tcpPort\":\"%1\",\"httpPort\":\"%2\",\"apiVersion\":\"2.5\",\"appVersion\":\"3.1.007\","
                         "\"token\":\"bench-token\",\"id\":\"10001\",\"deviceInfo\":\"bench\",\"userName\":\"T\",\"lessonType\":\"1\"}")
                         .arg(m_room.port())
                         .arg(m_room.historyPort())
                         .toUtf8());
        return true;
    }

    Sample run()
    {
        if (!prepare())
            return Sample();
        const QString folder = m_app.path();
        return measure(
            m_app.filePath(QStringLiteral("grouplead")), folder, m_home.path(),
            [folder](const QByteArray &) {
                // Its lines go to the day's log beside it.
                const QStringList logs = QDir(folder).entryList({QStringLiteral("grouplead_*.log")}, QDir::Files);
                if (logs.isEmpty())
                    return false;
                QFile f(folder + QLatin1Char('/') + logs.first());
                return f.open(QIODevice::ReadOnly) && f.readAll().contains("main: first frame of the teacher window");
            },
            [this] { return !m_room.messages(QStringLiteral("enterRoom")).isEmpty(); });
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_app;
    HttpStub m_platform;
    ClassroomRoomStub m_room;
};

Sample minimalWindow()
{
    QTemporaryDir home;
    makeRuntimeFolder(home.path());
    return measure(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_minimalwindow_grouplead"),
                   home.path(), home.path(), [](const QByteArray &console) { return console.contains("first frame"); },
                   [] { return true; });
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
                              "minimal Qt Quick window, same imports", "<= 3");
    bench_support::printRatio("memory after entering the room", runs.counter(name, "memory_ratio"),
                              "minimal Qt Quick window, same imports", "<= 2");
    benchmark::Shutdown();
    return 0;
}
