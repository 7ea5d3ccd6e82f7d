// Start-up of the one-to-one student classroom: time from process start to
// the first frame of its window, and its resident memory once the room has
// answered its entry and the join goes on (the student asks for the lesson's
// history), each against a minimal Qt Quick window with the same Qt imports
// started the same way. Headless (offscreen, software scene graph), against
// the platform and long-link stand-ins on 127.0.0.1.
#include "BenchSupport.h"
#include "ClassroomServerStub.h"
#include "HttpStub.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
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
        for (const char *prefix : {"", "/v2.4"})
            m_platform.setJson(QString::fromLatin1(prefix) + QStringLiteral("/api/lessonPlan/getLessonList"),
                               R"({"success":true,"data":[]})");
        // The room answers the student's entry, as the server does.
        QObject::connect(&m_room, &ClassroomServerStub::packetReceived, &m_room,
                         [this](const ClassroomServerStub::Packet &packet) {
                             const QString text = QString::fromUtf8(packet.body);
                             if (!text.contains(QLatin1String("\"command\":\"enterRoom\"")))
                                 return;
                             const QString id = QRegularExpression(QStringLiteral("\"userId\":\"([0-9]+)\""))
                                                    .match(text).captured(1);
                             m_room.push(QStringLiteral(R"(0#{null:0}#{"domain":"server","command":"enterRoom","content":{"userId":"%1"}})")
                                             .arg(id).toUtf8());
                         });
        const QString bin = QCoreApplication::applicationDirPath();
        if (!QFile::copy(bin + QStringLiteral("/duopupil"), m_app.filePath(QStringLiteral("duopupil")))
            || !QFile::copy(bin + QStringLiteral("/lumo.ini"), m_app.filePath(QStringLiteral("lumo.ini"))))
            return false;
        QFile::setPermissions(m_app.filePath(QStringLiteral("duopupil")), QFile::ExeOwner | QFile::ReadOwner);
        QFile::setPermissions(m_app.filePath(QStringLiteral("lumo.ini")), QFile::ReadOwner | QFile::WriteOwner);
        {
            QSettings ini(m_app.filePath(QStringLiteral("lumo.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("OneToOne/longLinkPort"), m_room.port());
        }
        QFile env(m_app.filePath(QStringLiteral("Dodud.dll")));
        if (!env.open(QIODevice::WriteOnly))
            return false;
        env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n").arg(m_platform.port()).toUtf8());
        env.close();
        makeRuntimeFolder(m_home.path());
        const QString temp = m_home.path() + QStringLiteral("/Documents/Lumo/temp");
        QDir().mkpath(temp);
        QFile launch(temp + QStringLiteral("/stutemp.ini"));
        if (!launch.open(QIODevice::WriteOnly))
            return false;
        launch.write(QStringLiteral(
                         R"({"result":"success","data":{"lessonId":7001,"applicationType":2,"subjectId":4,)"
                         R"("startTime":"2020-04-28 19:00:00","endTime":"2020-04-28 19:55:00","title_short":"7001 19:00-19:55 Bench",)"
                         R"("teacher":{"teacherId":10001,"realName":"T"},)"
                         R"("student":[{"id":20001,"realName":"S","type":"A"}]}}###)"
                         R"({"address":"127.0.0.1","port":"5122","apiVersion":"2.5","appVersion":"3.0.1",)"
                         R"("token":"bench-token","id":20001,"userName":"S","lessonType":"1O"})")
                         .toUtf8());
        return true;
    }

    Sample run()
    {
        if (!prepare())
            return Sample();
        return measure(m_app.filePath(QStringLiteral("duopupil")), m_app.path(), m_home.path(),
                       "main: first frame of the classroom window", [this] {
                           for (const ClassroomServerStub::Packet &p : m_room.packets(1001)) {
                               if (p.body.contains("\"command\":\"synchronize\""))
                                   return true;
                           }
                           return false;
                       });
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_app;
    HttpStub m_platform;
    ClassroomServerStub m_room;
};

Sample minimalWindow()
{
    QTemporaryDir home;
    makeRuntimeFolder(home.path());
    return measure(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_minimalwindow_duopupil"),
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
                              "minimal Qt Quick window, same imports", "<= 3");
    bench_support::printRatio("memory after entering the room", runs.counter(name, "memory_ratio"),
                              "minimal Qt Quick window, same imports", "<= 2");
    benchmark::Shutdown();
    return 0;
}
