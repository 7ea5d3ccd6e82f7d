// The sit-in engine's inbound path against parsing the same JSON texts with
// QJsonDocument alone (BM_ParseOnly):
// - BM_ReadMessage: 10,000 numbered frames through readMessage (frame
//   reader, acknowledgement text, repeat check, JSON parse, dispatch);
// - BM_HistoryStrokes: one synchronize batch of N strokes applied to the
//   page store, then the one page draw of the completed history, at three
//   page sizes; against BM_ParseOnly and against BM_ParseBatch (the batch's
//   own text parsed, then every entry's), the least parsing the batch asks
//   for: the ratio to BM_ParseBatch at the same N shows whether the cost per
//   stroke grows with the page (one big text costs more per byte once it
//   leaves the caches, for the parser as for the engine).
#include "InboundBench.h"
#include "MessageModel.h"
#include "MessageTransport.h"
#include "onetoone-sitin/link/SocketHandler.h"
#include "onetoone-sitin/core/StudentData.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

constexpr int kFrames = 10000;

using bench_support::NullTransport;
using onetoone_sitin::SocketHandler;

// Teacher strokes of ten points in the one-to-one trail form.
QStringList strokes(int count)
{
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QJsonArray points;
        for (int p = 0; p < 10; ++p) {
            points.append(QJsonObject{{"x", QString::number((100 + p + i % 97) / 1000.0, 'f', 6)},
                                      {"y", QString::number((200 + p + i % 89) / 1000.0, 'f', 6)}});
        }
        const QJsonObject content{{"color", "ff0000"}, {"trail", points}, {"type", "pencil"}, {"width", "0.002"}};
        const QJsonObject o{{"domain", "draw"}, {"command", "trail"}, {"content", content}};
        out.append(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    return out;
}

std::unique_ptr<onetoone_sitin::SocketHandler> makeEngine(NullTransport *link)
{
    onetoone_sitin::SessionTiming timing;
    timing.pumpMs = timing.networkPollMs = timing.audioQualityMs = 3600 * 1000;
    timing.networkName = [] { return QStringLiteral("eth0"); };
    return std::make_unique<onetoone_sitin::SocketHandler>(nullptr, link, timing);
}

void BM_ParseOnly(benchmark::State &state)
{
    bench_support::parseEach(state, strokes(int(state.range(0))));
}

void BM_ParseBatch(benchmark::State &state)
{
    bench_support::parseBatch(state, strokes(int(state.range(0))));
}

void BM_ReadMessage(benchmark::State &state)
{
    qint64 drawn = 0;
    bench_support::feedFreshEngines<SocketHandler>(
        state, bench_support::numberedLines(strokes(kFrames)), makeEngine, [&drawn](SocketHandler *engine) {
            QObject::connect(engine, &SocketHandler::sigDrawLine, [&drawn](const QString &) { ++drawn; });
        });
    benchmark::DoNotOptimize(drawn);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_HistoryStrokes(benchmark::State &state)
{
    const int count = int(state.range(0));
    int drawnMessages = 0;
    bench_support::feedFreshEngines<SocketHandler>(
        state, {bench_support::synchronizeFrame(strokes(count))}, makeEngine, [&drawnMessages](SocketHandler *engine) {
            QObject::connect(engine, &SocketHandler::sigDrawPage,
                             [&drawnMessages](const MessageModel &m) { drawnMessages = m.getMsgs().size(); });
        });
    if (drawnMessages != count)
        state.SkipWithError("the final draw does not hold every stroke");
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(3000)->Arg(kFrames);
BENCHMARK(BM_ParseBatch)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(3000)->Arg(kFrames);
BENCHMARK(BM_ReadMessage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoryStrokes)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(3000)->Arg(kFrames)->Iterations(3);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    bench_support::useBenchHome(home);
    QCoreApplication app(argc, argv);
    onetoone_sitin::StudentData *d = onetoone_sitin::StudentData::gestance();
    d->m_selfInfo.userId = QStringLiteral("900101");
    d->m_lessonId = QStringLiteral("7001");
    d->m_teacher.userId = d->m_teacher.roomTeacherId = QStringLiteral("501");
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        using bench_support::printRatio;
        using bench_support::ratioOf;
        printRatio("one-to-one sit-in, 10,000 inbound frames",
                   ratioOf(runs.time("BM_ReadMessage"), runs.time("BM_ParseOnly/" + std::to_string(kFrames))),
                   "parsing the same JSON texts", "reported");
        auto batch = [&runs](int strokes) {
            const std::string arg = "/" + std::to_string(strokes);
            return ratioOf(runs.time("BM_HistoryStrokes" + arg), runs.time("BM_ParseBatch" + arg));
        };
        printRatio("one-to-one sit-in, a synchronize batch of 10,000 strokes", batch(kFrames),
                   "parsing the batch and its entries", "reported");
        // A quarter more is growth; less is a shared machine's noise.
        printRatio("one-to-one sit-in, the batch's ratio at 10,000 strokes over 1,000", ratioOf(batch(kFrames), batch(1000)),
                   "the same ratio at 1,000 strokes", "<= 1.25 (must not grow with the page)");
    });
}
