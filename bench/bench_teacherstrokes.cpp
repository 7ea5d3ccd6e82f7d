// The teacher classroom's inbound strokes: texts through readMessage onto one
// page (acknowledgement, page store, one redraw signal each), and the same
// texts as a class history replayed after the room entry, against parsing the
// same texts with QJsonDocument alone. The ratios at 1 000 and at 10 000
// strokes show whether a stroke costs more as the page fills.
#include "BenchSupport.h"
#include "FakeSocketCtrl.h"
#include "MessageModel.h"
#include "SettingFile.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "TeacherHistorySync.h"
#include "classroom/core/TemporaryParameter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

QStringList strokes(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i) {
        // Each point is an [x, y] pair of its own. The shift repeats after 97 strokes: i = 97
        // gives the same points as i = 0, and the two texts differ in sn alone.
        QJsonArray points;
        for (int p = 0; p < 16; ++p)
            points.append(QJsonArray{100000 + p * 1000 + i % 97, 200000 + p * 500});
        const QJsonObject content{{"dockId", "000000"}, {"pageId", "0"}, {"color", "ff0000"},
                                  {"width", 2000},      {"type", 1},      {"pts", points}};
        const QJsonObject o{{"cmd", "trail"}, {"content", content}, {"lid", "9001"},
                            {"sn", i + 1},    {"uid", "20002"},     {"v", 1}};
        out.append(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    return out;
}

void BM_ParseOnly(benchmark::State &state)
{
    const QStringList texts = strokes(int(state.range(0)));
    for (auto _ : state)
        for (const QString &t : texts)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(t.toUtf8()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TeacherStrokesOnOnePage(benchmark::State &state)
{
    const QStringList texts = strokes(int(state.range(0)));
    // The engines made in the loop are given pointers to the record and the parameters, and the
    // record one to the settings. These therefore live outside the loop and outlast each engine;
    // the directory, declared first, is removed last.
    QTemporaryDir dir;
    SettingFile settings(dir.filePath(QStringLiteral("stuconfig.ini")));
    StudentData record(&settings);
    record.currentUserId = QStringLiteral("10001");
    // The local user is the teacher here, while the strokes carry uid 20002, so they arrive as
    // somebody else's messages.
    record.teacher.userId = record.currentUserId;
    record.liveroomId = QStringLiteral("9001");
    TemporaryParameter parameters;
    qint64 drawn = 0;
    for (auto _ : state) {
        // Each iteration needs an engine with an empty page. Kept across iterations, one engine
        // would meet the same sn values again on a page already filled.
        state.PauseTiming();
        auto engine = std::make_unique<SocketHandler>(&record, &parameters, QString());
        engine->bindSocketPlugin(new FakeSocketCtrl, QStringLiteral("in-process"));
        QObject::connect(engine.get(), &SocketHandler::sigDrawPage, [&drawn](const MessageModel &) { ++drawn; });
        state.ResumeTiming();
        for (const QString &t : texts)
            engine->readMessage(t);
        // Destroying an engine that holds up to 10,000 strokes takes time of its own, so it is
        // done with the clock stopped. The clock has to run again before the body ends, because
        // the next iteration opens with PauseTiming, which expects a running timer.
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(drawn);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TeacherHistoryReplay(benchmark::State &state)
{
    // The history is an array of JSON texts kept as strings. It is made once and passed to each
    // new engine, so generating the strokes is not timed.
    QJsonArray msgs;
    for (const QString &t : strokes(int(state.range(0))))
        msgs.append(t);
    QTemporaryDir dir;
    SettingFile settings(dir.filePath(QStringLiteral("stuconfig.ini")));
    StudentData record(&settings);
    record.currentUserId = QStringLiteral("10001");
    record.teacher.userId = record.currentUserId;
    record.liveroomId = QStringLiteral("9001");
    TemporaryParameter parameters;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<SocketHandler>(&record, &parameters, QString());
        engine->bindSocketPlugin(new FakeSocketCtrl, QStringLiteral("in-process"));
        state.ResumeTiming();
        // One call handles all n strokes, so the item count below is still n per iteration and
        // compares directly with the stroke-by-stroke benchmark.
        engine->history().replay(msgs);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// These sizes become the "/1000" and "/10000" endings of the names main looks up, so they have to
// follow the Arg values below.
constexpr int kSizes[] = {1000, 10000};

BENCHMARK(BM_ParseOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// With a fixed count the untimed set-up is done ten times per size. Left to itself, the library
// picks the count from the timed part alone and could repeat the set-up far more often.
BENCHMARK(BM_TeacherStrokesOnOnePage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TeacherHistoryReplay)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    // The engine logs every message it reads; the bench measures the engine, not a console.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    for (const int n : kSizes) {
        const std::string size = "/" + std::to_string(n);
        const double parse = runs.time("BM_ParseOnly" + size);
        for (const auto &path : {std::make_pair("inbound strokes on one page", "BM_TeacherStrokesOnOnePage"),
                                 std::make_pair("strokes of a history replay", "BM_TeacherHistoryReplay")}) {
            const double engine = runs.time(path.second + size);
            const std::string figure = "grouplead: " + std::to_string(n) + " " + path.first;
            // Flat means the two sizes give about the same ratio, say 1.4 at 1,000 and 1.5 at
            // 10,000. If each stroke walked the whole page, that share of the cost would grow
            // about tenfold between them. -1 marks a time that is not positive.
            bench_support::printRatio(figure.c_str(), parse > 0 && engine > 0 ? engine / parse : -1,
                                      "parsing the same texts", "<= 2, flat");
        }
    }
    benchmark::Shutdown();
    return 0;
}
