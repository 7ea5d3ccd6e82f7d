// Start-up of the classroom program: time from process start to the first
// frame of its window, and its resident memory once the room is entered,
// each against a minimal Qt Quick window with the same Qt imports (started
// the same way, measured at its first frame). Both run headless (offscreen,
// software scene graph) from the build's program folder, against the
// platform and classroom-server stand-ins on 127.0.0.1.
#include "ClassroomRoomStub.h"
#include "HttpStub.h"
#include "StartupMeasure.h"

#include <benchmark/benchmark.h>

#include <QFile>

namespace {

using namespace startup_measure;

const Headless kHeadless{true, QString()};

// The students of the launch file: the own one and `others` more.
QString studentsJson(int others)
{
    QString list = QStringLiteral(R"({"userId":"20001","userName":"S","type":"A","uid":20001})");
    list.reserve(list.size() + others * 72);
    for (int i = 0; i < others; ++i)
        list += QStringLiteral(R"(,{"userId":"3%1","userName":"Student %1","type":"B","uid":3%1})").arg(i);
    return list;
}

class Classroom : ProgramFolders
{
public:
    explicit Classroom(int otherStudents = 0)
        : m_others(otherStudents)
    {
    }

    bool prepare()
    {
        if (!foldersValid() || !m_platform.start() || !m_room.start() || !m_room.startHistory())
            return false;
        m_platform.setJson(QStringLiteral("/marketing/app/api/s/agora/ip/list"), R"({"result":"success","data":[]})");
        if (!copyFromBuild(QStringLiteral("groupdesk"), m_app.path())
            || !copyFromBuild(QStringLiteral("lumo.ini"), m_app.path()))
            return false;
        QFile::setPermissions(m_app.filePath(QStringLiteral("groupdesk")), QFile::ExeOwner | QFile::ReadOwner);
        if (!writeFile(m_app.filePath(QStringLiteral("Dodud.dll")),
                       QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\n"
                                      "formal=127.0.0.1:%1/study\n[DoviReraz]\nminiUrl=%2\nminiH5=%2/h5\n")
                           .arg(m_platform.port())
                           .arg(m_platform.baseUrl())
                           .toUtf8()))
            return false;
        return writeFile(launchFolder(m_home.path()) + QStringLiteral("/miniStuTemp.ini"), QStringLiteral(
                         R"({"result":"success","data":{"lessonId":7001,"liveroomId":"9007001","title":"Bench",)"
                         R"("currentUserId":"20001","teacher":{"userId":"10001","userName":"T","uid":10001},)"
                         R"("students":[%3]}}###)"
                         R"({"address":"127.0.0.1","tcpPort":"%1","httpPort":"%2","apiVersion":"2.5",)"
                         R"("appVersion":"2.4.001","token":"bench-token","id":"20001","userName":"S"})")
                         .arg(m_room.port())
                         .arg(m_room.historyPort())
                         .arg(studentsJson(m_others))
                         .toUtf8());
    }

    // Once per object: each run has fresh folders, so no earlier log is uploaded first.
    Sample run()
    {
        if (!prepare())
            return Sample();
        Launch launch = launchFrom(QStringLiteral("groupdesk"),
                                   consoleLine("main: first frame of the classroom window"));
        launch.entered = [this] { return !m_room.messages(QStringLiteral("synFin")).isEmpty(); };
        return measure(launch, kHeadless);
    }

private:
    int m_others = 0;
    HttpStub m_platform;
    ClassroomRoomStub m_room;
};

// Time to the first frame with 8, 8,000 and 80,000 students in the launch
// file, as the ratio to the run with 8 (the first argument, measured first).
// 80,000 students (about 5.5 MB) is near the largest launch file read: a
// larger one is not read at all.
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

BENCHMARK(BM_RosterStart)->Arg(8)->Arg(8000)->Arg(80000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    Comparison c("classroom", runOnce<Classroom>, QStringLiteral("bench_minimalwindow"), kHeadless);
    c.ratios = roomRatios("<= 3", "<= 2");
    return runComparison(argc, argv, c);
}
