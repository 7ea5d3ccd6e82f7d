// The one-to-one student's inbound path, at 1,000 and 10,000 teacher strokes:
// the strokes through the handler's line handling (answer, repeat check,
// dispatch, page store, sigDrawLine) against parsing the same JSON texts with
// QJsonDocument alone (BM_ParseOnly), and one history batch of the same
// strokes replayed against parsing the batch and its entries (BM_ParseBatch).
// The ratio at 10,000 over the one at 1,000 shows whether the cost per
// stroke grows with the lesson.
#include "DuopupilRecords.h"
#include "InboundBench.h"
#include "MessageTransport.h"
#include "onetoone-student/SocketHandler.h"
#include "onetoone-student/StudentData.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

constexpr int kMessages = 10000;

using bench_support::NullTransport;
using onetoone_student::SocketHandler;

// Builds one JSON text per stroke, each with 16 points. The callers build them before handing over
// to the measuring helper, so this work is not part of its loop.
QStringList strokes(int count)
{
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QJsonArray points;
        // The stroke's number shifts x only: point 2 of stroke 98 is "0.103,0.202", since 98 % 97
        // is 1. The shift starts again after 97 strokes, so stroke 97 has the same text as stroke
        // 0.
        for (int p = 0; p < 16; ++p)
            points.append(QString::number((100 + p + i % 97) / 1000.0) + QLatin1Char(',') + QString::number((200 + p) / 1000.0));
        const QJsonObject content{{"color", "#ff0000"}, {"width", "0.002"}, {"type", "1"}, {"pts", points}};
        const QJsonObject o{{"domain", "draw"}, {"command", "trail"}, {"content", content}};
        out.append(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    return out;
}

std::unique_ptr<onetoone_student::SocketHandler> makeHandler(NullTransport *link)
{
    onetoone_student::SocketHandler::Timing timing;
    // An hour for each interval, 3,600,000 ms, far longer than a run, so that periodic work does
    // not mix with the handling of the lines.
    timing.pumpMs = timing.networkPollMs = timing.audioQualityMs = timing.joinTimeOutMs = 3600 * 1000;
    return std::make_unique<onetoone_student::SocketHandler>(nullptr, link, timing);
}

void BM_ParseOnly(benchmark::State &state)
{
    // Takes the same strokes as BM_InboundStrokes for the same argument; otherwise the ratio of
    // the two would mean nothing.
    bench_support::parseEach(state, strokes(int(state.range(0))));
}

void BM_ParseBatch(benchmark::State &state)
{
    // The reference for BM_HistoryReplay, built from the same strokes.
    bench_support::parseBatch(state, strokes(int(state.range(0))));
}

void BM_InboundStrokes(benchmark::State &state)
{
    const int count = int(state.range(0));
    // Counts over all iterations and handlers, not per iteration: 10 iterations of 1,000 strokes
    // must end at 10,000.
    qint64 drawn = 0;
    bench_support::feedFreshEngines<SocketHandler>(
        state, bench_support::numberedLines(strokes(count)), makeHandler, [&drawn](SocketHandler *handler) {
            QObject::connect(handler, &onetoone_sitin::SocketHandler::sigDrawLine, [&drawn](const QString &) { ++drawn; });
        });
    // A handler that dropped strokes would look fast, so a wrong count turns the result into an
    // error.
    if (drawn != state.iterations() * count)
        state.SkipWithError("not every stroke was drawn");
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_HistoryReplay(benchmark::State &state)
{
    // All strokes travel in a single frame here, against one line per stroke in BM_InboundStrokes.
    const int count = int(state.range(0));
    bench_support::feedFreshEngines<SocketHandler>(state, {bench_support::synchronizeFrame(strokes(count))}, makeHandler,
                                                   [](SocketHandler *) {});
    // Counted in strokes rather than frames, so the rate can be set beside that of
    // BM_InboundStrokes.
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

// The arguments become part of the benchmark names, as in "BM_ParseOnly/1000", and main() looks
// the times up by them. It needs both sizes of all four benchmarks.
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(kMessages);
BENCHMARK(BM_ParseBatch)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(kMessages);
// The handler benchmarks run a fixed ten iterations; for the parsing ones the library chooses the
// number itself.
BENCHMARK(BM_InboundStrokes)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(kMessages)->Iterations(10);
BENCHMARK(BM_HistoryReplay)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(kMessages)->Iterations(10);

int main(int argc, char **argv)
{
    // Declared first, so the folder outlives the application object and is removed last.
    QTemporaryDir home;
    bench_support::useBenchHome(home);
    QCoreApplication app(argc, argv);
    // One shared object for the whole process. It is filled here once, before the benchmarks run,
    // as none of them sets these ids itself.
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    d->m_selfInfo.userId = QStringLiteral("7");
    d->m_lessonId = QStringLiteral("9");
    d->m_teacher.userId = d->m_teacher.roomTeacherId = QStringLiteral("501");
    DuopupilRecords::handOut();
    // Its lesson plans count as failed already: the handler asks the platform nothing.
    d->m_cloudLessonFlag = true;
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        using bench_support::printRatio;
        using bench_support::ratioOf;
        // Divides a benchmark's time by that of its reference at the same size: 30 ms against 20
        // ms gives 1.5. The size is appended to both names, giving "/10000" for 10,000.
        const auto ratio = [&runs](const char *bench, const char *reference, int count) {
            const std::string arg = "/" + std::to_string(count);
            return ratioOf(runs.time(bench + arg), runs.time(reference + arg));
        };
        // Each path is paired with the reference that parses the same input: single texts for the
        // strokes, the batch for the history.
        const auto strokesAt = [&ratio](int count) { return ratio("BM_InboundStrokes", "BM_ParseOnly", count); };
        const auto historyAt = [&ratio](int count) { return ratio("BM_HistoryReplay", "BM_ParseBatch", count); };
        printRatio("one-to-one student, 10,000 inbound strokes", strokesAt(kMessages), "parsing the same JSON texts",
                   "<= 2");
        printRatio("one-to-one student, a history batch of 10,000 strokes replayed", historyAt(kMessages),
                   "parsing the batch and its entries", "<= 2");
        // A quarter more is growth; less is a shared machine's noise.
        printRatio("one-to-one student, the strokes' ratio at 10,000 over 1,000", ratioOf(strokesAt(kMessages), strokesAt(1000)),
                   "the same ratio at 1,000 strokes", "<= 1.25 (must not grow with the lesson)");
        // A ratio of ratios, in which the speed of the machine largely cancels out: 1.8 at 10,000
        // over 1.5 at 1,000 is 1.2, within the bound.
        printRatio("one-to-one student, the history's ratio at 10,000 over 1,000", ratioOf(historyAt(kMessages), historyAt(1000)),
                   "the same ratio at 1,000 strokes", "<= 1.25 (must not grow with the lesson)");
    });
}
