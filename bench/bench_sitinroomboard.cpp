// The one-to-one board painting a page of 10,000 received strokes of ten
// points at 1536x864 through drawPage and its first frame (each draw message
// parsed, mapped, smoothed and painted), against a bare QPainter drawing the same polylines
// into a QImage; and cutting the scrolled window out of a 1536x8000 page
// image against QImage::copy of the same rows. Counters: ms of each and the
// ratios (board / bare, window / copy).
#include "BenchSupport.h"
#include "GetOffsetImage.h"
#include "MessageModel.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/board/TrailBoard.h"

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
// A fraction of the page height: 0.002 * 864 gives a pen of 1.728 pixels.
constexpr double kPenWidth = 0.002;

// The same strokes in two forms: model holds the messages the board parses, polylines the ready
// pixel points for the bare painter. Both must be filled together, or the ratio would compare
// different drawings.
struct Page
{
    MessageModel model;
    QVector<QVector<QPointF>> polylines;
};

const Page &page()
{
    static const Page built = [] {
        Page p;
        // A fixed seed gives the same strokes in every run, so results can be compared between
        // runs.
        QRandomGenerator rng(20261217);
        for (int s = 0; s < kStrokes; ++s) {
            QJsonArray pts;
            QVector<QPointF> line;
            // A stroke starts below 0.9 and takes ten steps below 0.01 each, so it stays under 1.0
            // and inside the page.
            double x = rng.bounded(0.9), y = rng.bounded(0.9);
            for (int i = 0; i < kPoints; ++i) {
                x += rng.bounded(0.01);
                y += rng.bounded(0.01);
                // The message carries a fraction as text and the polyline carries pixels: x = 0.5
                // is stored as "0.500000" and as 768. Rounding to six decimals shifts a point by
                // less than a thousandth of a pixel.
                pts.append(QJsonObject{{"x", QString::number(x, 'f', 6)}, {"y", QString::number(y, 'f', 6)}});
                line.append(QPointF(x * kWidth, y * kHeight));
            }
            const QJsonObject content{{"trail", pts}, {"width", QString::number(kPenWidth)}, {"color", "ff0000"},
                                      {"type", "pencil"}};
            const QJsonObject o{{"domain", "draw"}, {"command", "trail"}, {"content", content}};
            p.model.addMsg("501", QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
            p.polylines.append(line);
        }
        return p;
    }();
    return built;
}

// Average milliseconds to clear a frame and draw all the polylines with one pen. It does no
// parsing or smoothing, so it is the floor the board is measured against.
double barePageMs(int rounds)
{
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r) {
        frame.fill(Qt::transparent);
        // Created inside the loop, so it is destroyed before the next round fills the image again.
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QBrush(Qt::red), kPenWidth * kHeight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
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

void BM_BoardDrawPage(benchmark::State &state)
{
    // No engine: only reading and painting are measured.
    onetoone_sitin::TrailBoard board(nullptr, onetoone_sitin::BoardTiming());
    // Matches the frame below, so the board and the bare painter cover the same area.
    board.setSize(QSizeF(kWidth, kHeight));
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        // The clock starts before drawPage because painting is put off until paint; timing either
        // call alone would miss part of the work.
        t.start();
        // The page is painted at the frame.
        board.drawPage(page().model);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        board.paint(&painter);
        // Ends the painting explicitly, so that its completion falls inside the measured time.
        painter.end();
        total += t.nsecsElapsed() / 1e6;
    }
    benchmark::DoNotOptimize(frame.constBits());
    const double boardMs = total / state.iterations();
    // The reference is taken after the loop, so it does not enter the library's own timing of the
    // board. Three rounds are averaged to steady it.
    const double bareMs = barePageMs(3);
    state.counters["ms_per_page"] = boardMs;
    state.counters["bare_ms_per_page"] = bareMs;
    state.counters["ratio"] = boardMs / bareMs;
}

// Cuts windows at offsets 0 to 7 in turn, then times plain copies at the same steps as the
// reference.
void BM_WindowCut(benchmark::State &state)
{
    GetOffsetImage images(onetoone_sitin::TrailBoard::pageImageRules({}));
    GetOffsetImage::Layout layout;
    layout.midWidth = kWidth;
    layout.midHeight = kHeight;
    layout.fullWidth = 1696;
    layout.fullHeight = 954;
    images.setLayout(layout);
    // The eight windows used end at row 8 * 864 = 6912, so each lies wholly inside the 8000 rows
    // and none needs filling beyond the image.
    QImage source(kWidth, 8000, QImage::Format_RGB32);
    source.fill(Qt::darkCyan);
    images.setImage(source);
    images.setCurrentImageHeight(8000);
    double total = 0;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The offset changes on each call, so consecutive iterations do not ask for the same
        // window.
        images.getOffSetImage(double(i++ % 8));
        total += t.nsecsElapsed() / 1e6;
    }
    const double cutMs = total / state.iterations();
    QElapsedTimer t;
    t.start();
    // Offset 3, for example, copies 864 rows from row 2592. copy makes a deep copy, so the pixels
    // really are moved each round.
    for (int r = 0; r < 50; ++r)
        benchmark::DoNotOptimize(source.copy(0, (r % 8) * kHeight, kWidth, kHeight).constBits());
    const double copyMs = t.nsecsElapsed() / 1e6 / 50;
    state.counters["ms_per_window"] = cutMs;
    state.counters["copy_ms"] = copyMs;
    state.counters["ratio"] = cutMs / copyMs;
}

} // namespace

BENCHMARK(BM_BarePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardDrawPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowCut)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The page-image cache makes folders under the user's documents: keep them out of the real home.
    QTemporaryDir home;
    // Comes ahead of the application and the benchmarks, so the home folder is already redirected
    // when the boards are built.
    bench_support::useBenchHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    onetoone_sitin::StudentData *sd = onetoone_sitin::StudentData::gestance();
    // The shared student data has to hold the page size and lesson before the benchmarks run,
    // because they construct their boards inside.
    sd->midWidth = kWidth;
    sd->midHeight = kHeight;
    sd->m_lessonId = QStringLiteral("9001");
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        using bench_support::printRatio;
        // The lookup goes by the registered function name, so renaming a benchmark means changing
        // its string here as well.
        printRatio("one-to-one board, a page of 10,000 strokes at 1536x864", runs.counter("BM_BoardDrawPage", "ratio"),
                   "bare QPainter polylines", "reported");
        printRatio("one-to-one board, the window of a 1536x8000 page", runs.counter("BM_WindowCut", "ratio"),
                   "QImage::copy of the same rows", "reported");
    });
}
