// The previewer's board replaying a page of 10,000 recorded strokes of 10
// points at 1259x708: drawPage (each board-form message read, mapped,
// smoothed) and the first frame, against a bare QPainter drawing the same
// polylines into a QImage. Counters: ms_per_page, best of each, and ratio
// (best board / best bare).
#include "BenchSupport.h"
#include "BoardPageBench.h"
#include "GetOffsetImage.h"
#include "PreviewerPageImages.h"
#include "previewer/board/TrailBoard.h"
#include "previewer/core/LuHttpClient.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

constexpr int kWidth = 1259;
constexpr int kHeight = 708;
// Must equal the width text written into each message in page(), or the two sides would draw
// strokes of different thickness.
constexpr double kPenWidth = 0.003906;

// Built on the first call and then shared, so both benchmarks work on the same strokes and the
// page is generated once.
const board_page_bench::Page &page()
{
    static const board_page_bench::Page built = board_page_bench::randomPage(10000, 10, [](const QVector<QPointF> &line) {
        QJsonArray trail;
        // Coordinates travel as text with six decimals, so 0.5 becomes "0.500000".
        for (const QPointF &p : line)
            trail.append(QJsonObject{{"x", QString::number(p.x(), 'f', 6)}, {"y", QString::number(p.y(), 'f', 6)}});
        const QJsonObject content{{"trail", trail}, {"width", "0.003906"}, {"color", "ff0000"}, {"type", "pencil"}};
        const QJsonObject o{{"domain", "draw"}, {"command", "trail"}, {"content", content}};
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    });
    return built;
}

void BM_BarePolylines(benchmark::State &state)
{
    board_page_bench::bare(state, page(), QSize(kWidth, kHeight), kPenWidth);
}

void BM_PreviewerBoardReplay(benchmark::State &state)
{
    // Declared before the board that holds its address, so it is destroyed after the board.
    GetOffsetImage images(PreviewerPageImages::variant(false));
    PreviewerPageImages::configure(&images, "9001", kWidth, kHeight, 1400, 787);
    previewer::TrailBoard board(&images, nullptr);
    board.setBoardViewHeight(kHeight);
    board.setSize(QSizeF(kWidth, kHeight));
    // The first callback loads the page and the second paints it. Passing them separately lets the
    // shared harness do both against its own painter, with no window or scene graph.
    board_page_bench::board(
        state, page(), QSize(kWidth, kHeight), kPenWidth, [&] { board.drawPage(page().model); },
        [&](QPainter *painter) { board.paint(painter); });
}

} // namespace

BENCHMARK(BM_BarePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewerBoardReplay)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Declared before the application object, so the folder is removed after the application has
    // gone.
    QTemporaryDir home;
    bench_support::useBenchHome(home);
    // A platform chosen by the caller is kept. The default has to be set here because
    // QGuiApplication picks its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The board reads the platform base at construction.
    QFile env(home.filePath("Dodud.dll"));
    if (env.open(QIODevice::WriteOnly))
        env.write("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:9/v2.4\n");
    // Closing flushes the buffered text, so whoever opens the file by name finds it complete.
    env.close();
    previewer::LuHttpClient::setEnvironmentFilePath(env.fileName());
    benchmark::Initialize(&argc, argv);
    // Passed to the run in place of the default reporter and read afterwards. The ratio can
    // therefore be looked up only once RunSpecifiedBenchmarks has returned.
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    bench_support::printRatio("replay of 10,000 recorded strokes to the first frame",
                              runs.counter("BM_PreviewerBoardReplay", "ratio"), "bare QPainter polylines, best wall clock",
                              "<= 1.3");
    benchmark::Shutdown();
    return 0;
}
