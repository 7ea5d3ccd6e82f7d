// Start-up of the courseware previewer: time from process start to the first
// frame of its window and its resident memory a second later, with a recorded
// trail of 5,000 messages served for the lesson, against the minimal Qt Quick
// window of bench/minimalwindow (started the same way, measured at its first
// frame). Both headless (offscreen, software scene graph), against the
// platform stand-in on 127.0.0.1. (Whether the trail is fetched depends on
// the lesson-plan adapter being built into the previewer.)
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

#include <functional>

namespace {

using bench_support::spin;
using bench_support::statusMb;

constexpr int kSettleMs = 1000;
constexpr int kTrailMessages = 5000;

struct Sample
{
    double firstFrameMs = -1;
    double rssMb = -1;
};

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

Sample measure(const QString &program, const QString &workDir, const QString &home, const QByteArray &frameLine)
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
        spin([] { return false; }, kSettleMs);
        s.rssMb = statusMb(p.processId(), "VmRSS");
    }
    p.kill();
    p.waitForFinished(5000);
    return s;
}

// A recorded lesson: one courseware message, then strokes.
QByteArray trail(int messages)
{
    QByteArray text = "Version:2.3.2\n";
    text += "{2002:1522720600000}#{\"domain\":\"draw\",\"command\":\"courware\",\"content\":{\"docId\":\"d7\",\"urls\":[]}}\n";
    for (int i = 1; i < messages; ++i) {
        const double y = 0.05 + 0.9 * (i % 97) / 97.0;
        text += QStringLiteral("{2002:%1}#{\"domain\":\"draw\",\"command\":\"trail\",\"content\":{\"color\":\"ff0000\","
                               "\"width\":\"0.003906\",\"widthType\":\"1\",\"type\":\"pencil\",\"trail\":["
                               "{\"x\":\"0.100000\",\"y\":\"%2\"},{\"x\":\"0.500000\",\"y\":\"%2\"},"
                               "{\"x\":\"0.900000\",\"y\":\"%2\"}]}}\n")
                    .arg(1522720600000LL + i * 1000)
                    .arg(y, 0, 'f', 6)
                    .toUtf8();
    }
    return text;
}

class Previewer
{
public:
    bool prepare()
    {
        if (!m_home.isValid() || !m_app.isValid() || !m_platform.start())
            return false;
        m_platform.setDefaultReplies();
        m_platform.setJson(QStringLiteral("/v2.4/app/netWork/getIPList"),
                           R"({"result":"success","data":[{"ip":"127.0.0.1","port":"9","udpPort":"9"}]})");
        m_platform.setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"), R"({"result":"success","data":[]})");
        HttpStub::Reply file;
        file.body = trail(kTrailMessages);
        m_platform.setReply(QStringLiteral("/files/trail.txt"), file);
        m_platform.setJson(QStringLiteral("/v2.4/lesson/getTrailUrl"),
                           QStringLiteral(R"({"result":"success","data":"%1/files/trail.txt"})")
                               .arg(m_platform.baseUrl()).toUtf8());
        const QString bin = QCoreApplication::applicationDirPath();
        if (!QFile::copy(bin + QStringLiteral("/glancer"), m_app.filePath(QStringLiteral("glancer")))
            || !QFile::copy(bin + QStringLiteral("/lumo.ini"), m_app.filePath(QStringLiteral("lumo.ini"))))
            return false;
        QFile::setPermissions(m_app.filePath(QStringLiteral("glancer")), QFile::ExeOwner | QFile::ReadOwner);
        QFile env(m_app.filePath(QStringLiteral("Dodud.dll")));
        if (!env.open(QIODevice::WriteOnly))
            return false;
        env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[Study]\nformal=127.0.0.1:%1/study\n[V2.4]\n"
                                 "formal=127.0.0.1:%1/v2.4\n")
                      .arg(m_platform.port())
                      .toUtf8());
        env.close();
        makeRuntimeFolder(m_home.path());
        const QString temp = m_home.path() + QStringLiteral("/Documents/Lumo/temp");
        QDir().mkpath(temp);
        QFile launch(temp + QStringLiteral("/courware.ini"));
        if (!launch.open(QIODevice::WriteOnly))
            return false;
        launch.write(
            R"({"code":-1,"data":{"endTime":"2018-03-29 22:38:00","lessonId":4175511,"lessonSecondCount":79920,"qqSign":"s",)"
            R"("socketFlag":1,"isDoviReraz":1,"startFlag":0,"startTime":"2018-03-29 00:26:00","student":[{"functionSwitch":"",)"
            R"("headPicture":"","id":20001,"mobileNo":"","realName":"","type":"A"}],"teacher":{"functionSwitch":{"agora":"1",)"
            R"("tencent":"0"},"headPicture":"","mobileNo":"","realName":"","teacherId":10001},"title":"",)"
            R"("title_short":"4175511 Bench"},"message":"SUCCESS","result":"success","success":true}###)"
            R"({"MD5Pwd":"","address":"127.0.0.1","apiVersion":"2.5","appVersion":"2.4.001","deviceInfo":"bench","id":"10001",)"
            R"("lat":"0","lessonType":"A","lng":"0","logTime":"2018-03-29 13:32:27","mobileNo":"","port":"9",)"
            R"("token":"bench-token","lessonStatus":"1","udpPort":"9","userName":"bench"})");
        return true;
    }

    Sample run()
    {
        if (!prepare())
            return Sample();
        return measure(m_app.filePath(QStringLiteral("glancer")), m_app.path(), m_home.path(),
                       "main: first frame of the previewer window");
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_app;
    HttpStub m_platform;
};

Sample minimalWindow()
{
    QTemporaryDir home;
    makeRuntimeFolder(home.path());
    return measure(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_minimalwindow"), home.path(),
                   home.path(), "first frame");
}

void BM_PreviewerStartupAgainstMinimalWindow(benchmark::State &state)
{
    double previewerMs = 0, minimalMs = 0, previewerMb = 0, minimalMb = 0;
    int runs = 0;
    for (auto _ : state) {
        Previewer previewer;
        const Sample g = previewer.run();
        const Sample m = minimalWindow();
        if (g.firstFrameMs < 0 || m.firstFrameMs < 0 || g.rssMb < 0 || m.rssMb < 0) {
            state.SkipWithError("a program did not show its window");
            return;
        }
        state.SetIterationTime(g.firstFrameMs / 1000.0);
        previewerMs += g.firstFrameMs;
        minimalMs += m.firstFrameMs;
        previewerMb += g.rssMb;
        minimalMb += m.rssMb;
        ++runs;
    }
    if (!runs)
        return;
    state.counters["previewer_first_frame_ms"] = previewerMs / runs;
    state.counters["minimal_first_frame_ms"] = minimalMs / runs;
    state.counters["startup_ratio"] = previewerMs / minimalMs;
    state.counters["previewer_rss_mb"] = previewerMb / runs;
    state.counters["minimal_rss_mb"] = minimalMb / runs;
    state.counters["memory_ratio"] = previewerMb / minimalMb;
}

} // namespace

BENCHMARK(BM_PreviewerStartupAgainstMinimalWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // The stand-in needs an event loop; no window is shown here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    const std::string name = "BM_PreviewerStartupAgainstMinimalWindow";
    bench_support::printRatio("previewer start-up to the first frame", runs.counter(name, "startup_ratio"),
                              "minimal Qt Quick window", "reported");
    bench_support::printRatio("previewer memory a second after it", runs.counter(name, "memory_ratio"),
                              "minimal Qt Quick window", "reported");
    benchmark::Shutdown();
    return 0;
}
