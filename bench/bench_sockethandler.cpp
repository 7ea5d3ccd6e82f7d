// Applying inbound strokes in the message engine (parse, acknowledgement,
// page store, redraw signal) against parsing the same texts with
// QJsonDocument alone: 1,000, 10,000 and 100,000 messages, all on one page
// and 100 per page. Linear when each ratio holds across the three sizes.
// Where the sit-in classroom is built, 10,000 strokes with its rules and a
// replay of them as its history, too.
#include "BenchSupport.h"
#include "InboundBench.h"
#include "MessageModel.h"
#include "MessageTransport.h"
#include "classroom/core/SocketHandler.h"
#include "classroom/core/StudentData.h"
#include "StudentSession.h"
#ifdef LUMO_BENCH_SITIN
#include "sitin-small/sitin_small/SocketHandler.h"
#endif

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using bench_support::NullTransport;

// A stroke as the teacher's board sends it; perPage 0 keeps all on one page.
QStringList strokes(int count, int perPage)
{
    QStringList out;
    for (int i = 0; i < count; ++i) {
        // Testing perPage first keeps the modulo from dividing by zero, and testing i leaves out a
        // page message ahead of the first stroke. With count 1000 and perPage 100 this fires at i
        // = 100, 200 and so on up to 900: nine page messages, 1,009 texts in all.
        if (perPage && i && i % perPage == 0)
            out.append(QStringLiteral(R"({"cmd":"page","content":{"type":2},"lid":"9001","sn":%1,"uid":"2002","v":1})")
                           .arg(i + 1));
        // i % 97 shifts x so that neighbouring strokes differ. For i = 98 the shift is 1: the
        // first point is [100001, 200000] and the last [115001, 207500].
        QJsonArray points;
        for (int p = 0; p < 16; ++p)
            points.append(QJsonArray{100000 + p * 1000 + i % 97, 200000 + p * 500});
        const QJsonObject content{{"dockId", "000000"}, {"pageId", "0"}, {"color", "#ff0000"},
                                  {"width", 2000},      {"type", 1},      {"points", points}};
        const QJsonObject o{{"cmd", "trail"}, {"content", content}, {"lid", "9001"},
                            {"sn", i + 1},    {"uid", "2002"},      {"v", 1}};
        out.append(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    return out;
}

// The texts of one size and layout, made once.
const QStringList &texts(int count, int perPage)
{
    // A std::map does not move its entries when others are added, so a reference handed out for
    // one size stays valid while later sizes are made. There is no lock: calls have to come from
    // one thread.
    static std::map<std::pair<int, int>, QStringList> made;
    auto it = made.find({count, perPage});
    if (it == made.end())
        it = made.emplace(std::make_pair(count, perPage), strokes(count, perPage)).first;
    return it->second;
}

// Gives each iteration a new engine, so the strokes start from an empty store, and times the
// pushes alone. Setting up the engine happens with the clock stopped, and the texts come from the
// cache before the loop.
void applyStrokes(benchmark::State &state, int perPage, const SocketHandlerProfile &profile = SocketHandlerProfile())
{
    const int count = int(state.range(0));
    const QStringList &all = texts(count, perPage);
    StudentData::gestance()->m_currentUserId = QStringLiteral("1001");
    StudentData::gestance()->m_teacher.userId = QStringLiteral("2002");
    SocketHandlerTiming timing;
    // 3600 * 1000 ms is one hour, which keeps work due at these intervals out of the timed pushes.
    timing.sendIntervalMs = timing.resendCheckMs = timing.audioQualityMs = 3600 * 1000;
    qint64 pages = 0;
    std::unique_ptr<NullTransport> link;
    std::unique_ptr<SocketHandler> engine;
    for (auto _ : state) {
        state.PauseTiming();
        // The engine was given a raw pointer to the link, so the old engine has to go before the
        // old link. Replacing the link first would leave the engine's destructor with a dangling
        // pointer.
        engine.reset();
        link.reset(new NullTransport);
        engine.reset(new SocketHandler(link.get(), timing, nullptr, profile));
        engine->setSession(StudentSession::read());
        QObject::connect(engine.get(), &SocketHandler::sigDrawPage, [&pages](const MessageModel &) { ++pages; });
        state.ResumeTiming();
        for (const QString &t : all)
            link->push(t);
    }
    engine.reset();
    benchmark::DoNotOptimize(pages);
    // Counts strokes, not texts: at 1,000 strokes with 100 per page, the nine page messages add to
    // the time but not to the items.
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ApplyStrokesOnOnePage(benchmark::State &state)
{
    applyStrokes(state, 0);
}

void BM_ApplyStrokes100PerPage(benchmark::State &state)
{
    applyStrokes(state, 100);
}

#ifdef LUMO_BENCH_SITIN
void BM_SitInStrokesOnOnePage(benchmark::State &state)
{
    applyStrokes(state, 0, sitin_small::SocketHandler::sitInProfile());
}

// The history of a join: the strokes replayed through the sit-in's rules.
void BM_SitInHistoryReplay(benchmark::State &state)
{
    const int count = int(state.range(0));
    // The entries are strings holding JSON text, not parsed objects. The array is filled once
    // before the loop, so building it stays out of the measured time.
    QJsonArray history;
    for (const QString &t : texts(count, 0))
        history.append(t);
    StudentData::gestance()->m_currentUserId = QStringLiteral("1001");
    StudentData::gestance()->m_teacher.userId = QStringLiteral("2002");
    SocketHandlerTiming timing;
    timing.sendIntervalMs = timing.resendCheckMs = timing.audioQualityMs = 3600 * 1000;
    std::unique_ptr<NullTransport> link;
    std::unique_ptr<SocketHandler> engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();
        link.reset(new NullTransport);
        engine.reset(new SocketHandler(link.get(), timing, nullptr, sitin_small::SocketHandler::sitInProfile()));
        engine->setSession(StudentSession::read());
        state.ResumeTiming();
        engine->replayHistory(history);
    }
    engine.reset();
    state.SetItemsProcessed(state.iterations() * count);
}
#endif

// fromJson takes bytes, so the conversion to UTF-8 is timed along with the parsing. The one-page
// texts serve as the reference for both layouts; the page messages of the other layout are not in
// it.
void BM_ParseOnly(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QStringList &all = texts(count, 0);
    for (auto _ : state) {
        for (const QString &t : all)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(t.toUtf8()));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// main builds the names it looks up from these numbers, so they have to match the Arg values
// registered below for the three benchmarks it compares.
const int kSizes[] = {1000, 10000, 100000};

} // namespace

BENCHMARK(BM_ParseOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyStrokes100PerPage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyStrokesOnOnePage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
#ifdef LUMO_BENCH_SITIN
// A fixed count replaces the library's own choice of iterations. main works out no ratio for the
// two sit-in benchmarks.
BENCHMARK(BM_SitInStrokesOnOnePage)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SitInHistoryReplay)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

int main(int argc, char **argv)
{
    QTemporaryDir home;
    bench_support::useBenchHome(home);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    for (const int n : kSizes) {
        const std::string size = "/" + std::to_string(n);
        const double parse = runs.time("BM_ParseOnly" + size);
        for (const auto &layout : {std::make_pair("100 per page", "BM_ApplyStrokes100PerPage"),
                                   std::make_pair("one page", "BM_ApplyStrokesOnOnePage")}) {
            const double engine = runs.time(layout.second + size);
            const std::string figure = std::to_string(n) + " trail messages, " + layout.first;
            // A time that is zero or missing must not be divided, so -1 stands for no ratio. With
            // 4 ms for parsing and 6 ms for the engine the figure is 1.5, within the bound of 2.
            bench_support::printRatio(figure.c_str(), parse > 0 && engine > 0 ? engine / parse : -1,
                                      "parsing the same texts", "<= 2");
        }
    }
    benchmark::Shutdown();
    return 0;
}
