// The observer's board painting a page of 10,000 received strokes of 10
// points at 1536x864 through drawPage (each compact message read, mapped,
// smoothed and painted), against a bare QPainter drawing the same polylines
// into a QImage. Counters: ms_per_page of each, and ratio (board / bare).
#include "BenchSupport.h"
#include "MessageModel.h"
#include "classroom/core/StudentData.h"
#include "sitin-small/sitin_small/TrailBoard.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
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
constexpr int kWidth = 1536;
constexpr int kHeight = 864;
constexpr double kPenWidth = 0.002;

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
            QJsonArray pts;
            QVector<QPointF> line;
            double x = rng.bounded(0.9), y = rng.bounded(0.9);
            for (int i = 0; i < kPoints; ++i) {
                x += rng.bounded(0.01);
                y += rng.bounded(0.01);
                pts.append(qint64(x * 1000000));
                pts.append(qint64(y * 1000000));
                line.append(QPointF(x, y));
            }
            const QJsonObject content{{"pts", pts}, {"width", int(kPenWidth * 1000000)}, {"color", "ff0000"},
                                      {"type", 1}, {"dockId", "000000"}, {"pageId", "0"}};
            const QJsonObject o{{"cmd", "trail"}, {"content", content}, {"lid", "9001"},
                                {"sn", s + 1},    {"uid", "2002"},      {"v", 1}};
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

void BM_SitInBoardDrawPage(benchmark::State &state)
{
    // No engine: only the painting is measured.
    sitin_small::TrailBoard board(static_cast<::SocketHandler *>(nullptr));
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
