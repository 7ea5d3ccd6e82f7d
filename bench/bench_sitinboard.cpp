// The observer's board painting a page of 10,000 received strokes of 10
// points at 1536x864: drawPage (each compact message read, mapped, smoothed)
// and the first frame, against a bare QPainter drawing the same polylines
// into a QImage. Counters: ms_per_page, best of each, and ratio (best board /
// best bare).
#include "BenchSupport.h"
#include "BoardPageBench.h"
#include "classroom/core/StudentData.h"
#include "sitin-small/sitin_small/TrailBoard.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

constexpr int kWidth = 1536;
constexpr int kHeight = 864;
constexpr double kPenWidth = 0.002;

const board_page_bench::Page &page()
{
    static const board_page_bench::Page built = board_page_bench::randomPage(10000, 10, [](const QVector<QPointF> &line) {
        static int sn = 0;
        QJsonArray pts;
        for (const QPointF &p : line) {
            pts.append(qint64(p.x() * 1000000));
            pts.append(qint64(p.y() * 1000000));
        }
        const QJsonObject content{{"pts", pts}, {"width", int(kPenWidth * 1000000)}, {"color", "ff0000"},
                                  {"type", 1}, {"dockId", "000000"}, {"pageId", "0"}};
        const QJsonObject o{{"cmd", "trail"}, {"content", content}, {"lid", "9001"},
                            {"sn", ++sn},     {"uid", "2002"},      {"v", 1}};
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    });
    return built;
}

void BM_BarePolylines(benchmark::State &state)
{
    board_page_bench::bare(state, page(), QSize(kWidth, kHeight), kPenWidth);
}

void BM_SitInBoardDrawPage(benchmark::State &state)
{
    // No engine: only the painting is measured.
    sitin_small::TrailBoard board(static_cast<::SocketHandler *>(nullptr));
    board.setSize(QSizeF(kWidth, kHeight));
    board_page_bench::board(
        state, page(), QSize(kWidth, kHeight), kPenWidth, [&] { board.drawPage(page().model); },
        [&](QPainter *painter) { board.paint(painter); });
}

} // namespace

BENCHMARK(BM_BarePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SitInBoardDrawPage)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The page-image cache makes folders under the user's documents: keep them out of the real home.
    QTemporaryDir home;
    bench_support::useBenchHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    StudentData *sd = StudentData::gestance();
    sd->midWidth = kWidth;
    sd->midHeight = kHeight;
    sd->m_lessonId = QStringLiteral("9001");
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    bench_support::printRatio("page of 10,000 received strokes to its first frame",
                              runs.counter("BM_SitInBoardDrawPage", "ratio"), "bare QPainter polylines, best wall clock",
                              "<= 1.3");
    benchmark::Shutdown();
    return 0;
}
