// The one-to-one student's inbound path: 10,000 teacher strokes through the
// handler's line handling (answer, repeat check, dispatch, page store,
// sigDrawLine), and one history batch of the same strokes replayed, against
// parsing the same JSON texts with QJsonDocument alone: the ratio of each
// to BM_ParseOnly is the handler's cost per message.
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

namespace {

constexpr int kMessages = 10000;

using bench_support::NullTransport;
using onetoone_student::SocketHandler;

QStringList strokes()
{
    QStringList out;
    for (int i = 0; i < kMessages; ++i) {
        QJsonArray points;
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
    timing.pumpMs = timing.networkPollMs = timing.audioQualityMs = timing.joinTimeOutMs = 3600 * 1000;
    return std::make_unique<onetoone_student::SocketHandler>(nullptr, link, timing);
}

void BM_ParseOnly(benchmark::State &state)
{
    const QStringList texts = strokes();
    for (auto _ : state) {
        for (const QString &t : texts)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(t.toUtf8()));
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_InboundStrokes(benchmark::State &state)
{
    qint64 drawn = 0;
    bench_support::feedFreshEngines<SocketHandler>(
        state, bench_support::numberedLines(strokes()), makeHandler, [&drawn](SocketHandler *handler) {
            QObject::connect(handler, &onetoone_sitin::SocketHandler::sigDrawLine, [&drawn](const QString &) { ++drawn; });
        });
    benchmark::DoNotOptimize(drawn);
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_HistoryReplay(benchmark::State &state)
{
    bench_support::feedFreshEngines<SocketHandler>(state, {bench_support::synchronizeFrame(strokes())}, makeHandler,
                                                   [](SocketHandler *) {});
    state.SetItemsProcessed(state.iterations() * kMessages);
}

} // namespace

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InboundStrokes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoryReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    bench_support::useBenchHome(home);
    QCoreApplication app(argc, argv);
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    d->m_selfInfo.userId = QStringLiteral("7");
    d->m_lessonId = QStringLiteral("9");
    d->m_teacher.userId = d->m_teacher.roomTeacherId = QStringLiteral("501");
    DuopupilRecords::handOut();
    // Its lesson plans count as failed already: the handler asks the platform nothing.
    d->m_cloudLessonFlag = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
