// The previewer's board replaying a page of 10,000 recorded strokes of 10
// points at 1259x708 through parseDrawCommand (each board-form message read,
// mapped, smoothed and painted), against a bare QPainter drawing the same
// polylines into a QImage. Counters: ms_per_page of each, and ratio (board / bare).
#include "BenchSupport.h"
#include "GetOffsetImage.h"
#include "MessageModel.h"
#include "PreviewerPageImages.h"
#include "previewer/board/TrailBoard.h"
#include "previewer/core/LuHttpClient.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int kStrokes = 10000;
constexpr int kPoints = 10;
constexpr int kWidth = 1259;
constexpr int kHeight = 708;
constexpr double kPenWidth = 0.003906;

struct Page
{
    MessageModel model;
    QVector<QVector<QPointF>> polylines;
};

const Page &page()
{
    static const Page built = [] {
        Page p;
        QRandomGenerator rng(20261217);
        for (int s = 0; s < kStrokes; ++s) {
            QJsonArray trail;
            QVector<QPointF> line;
            double x = rng.bounded(0.9), y = rng.bounded(0.9);
            for (int i = 0; i < kPoints; ++i) {
                x += rng.bounded(0.01);
                y += rng.bounded(0.01);
                trail.append(QJsonObject{{"x", QString::number(x, 'f', 6)}, {"y", QString::number(y, 'f', 6)}});
                line.append(QPointF(x, y));
            }
            const QJsonObject content{{"trail", trail}, {"width", "0.003906"}, {"color", "ff0000"}, {"type", "pencil"}};
            const QJsonObject o{{"domain", "draw"}, {"command", "trail"}, {"content", content}};
            p.model.addMsg("2002", QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
            p.polylines.append(line);
        }
        return p;
    }();
    return built;
}

double barePageMs(int rounds)
{
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kWidth, kHeight);
        painter.setPen(QPen(QBrush(Qt::red), kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QVector<QPointF> &line : page().polylines)
            painter.drawPolyline(line.constData(), line.size());
    }
    benchmark::DoNotOptimize(frame.constBits());
    return t.nsecsElapsed() / 1e6 / rounds;
}

void BM_BarePolylines(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state)
        total += barePageMs(1);
    state.counters["ms_per_page"] = total / state.iterations();
}

void BM_PreviewerBoardReplay(benchmark::State &state)
{
    GetOffsetImage images(PreviewerPageImages::variant(false));
    PreviewerPageImages::configure(&images, "9001", kWidth, kHeight, 1400, 787);
    previewer::TrailBoard board(&images, nullptr);
    board.setBoardViewHeight(kHeight);
    board.setSize(QSizeF(kWidth, kHeight));
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        board.drawPage(page().model);
        total += t.nsecsElapsed() / 1e6;
    }
    const double boardMs = total / state.iterations();
    const double bareMs = barePageMs(3);
    state.counters["ms_per_page"] = boardMs;
    state.counters["bare_ms_per_page"] = bareMs;
    state.counters["ratio"] = boardMs / bareMs;
}

} // namespace

BENCHMARK(BM_BarePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewerBoardReplay)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    bench_support::useBenchHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The board reads the platform base at construction.
    QFile env(home.filePath("Dodud.dll"));
    if (env.open(QIODevice::WriteOnly))
        env.write("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:9/v2.4\n");
    env.close();
    previewer::LuHttpClient::setEnvironmentFilePath(env.fileName());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
