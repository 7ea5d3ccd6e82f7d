// Executing 10,000 recorded "trail" records of 10 points each on the
// playback board at 1536 x 864 (parse, store on the page, map, draw), against
// a bare QPainter drawing the same polylines into a QImage. Counters:
// ms of each, and ratio (board / bare).
// A seek to the end of a two-hour lesson of 50,000 records (reset, replay,
// the page shown painted) against executing the same records on a board
// without a canvas. Counters: seek_ms, bare_ms, ratio, and the longest wait
// of the GUI thread's events meanwhile.
#include "BenchSupport.h"
#include "GetOffsetImage.h"
#include "PainterBoard.h"
#include "PlayerPageImages.h"
#include "classroom/core/StudentData.h"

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
#include <QTimer>

namespace {

constexpr int kRecords = 10000;
constexpr int kPoints = 10;
constexpr int kWidth = 1536;
constexpr int kHeight = 864;
constexpr int kPenMillionths = 2000;

struct Lesson
{
    QStringList records;
    QVector<QVector<QPointF>> polylines;
};

const Lesson &lesson()
{
    static const Lesson built = [] {
        Lesson l;
        QRandomGenerator rng(20261217);
        for (int s = 0; s < kRecords; ++s) {
            QJsonArray pts;
            QVector<QPointF> line;
            double x = rng.bounded(0.9), y = rng.bounded(0.9);
            for (int i = 0; i < kPoints; ++i) {
                x += rng.bounded(0.01);
                y += rng.bounded(0.01);
                pts.append(qint64(x * 1000000));
                pts.append(qint64(y * 1000000));
                line.append(QPointF(qint64(x * 1000000) / 1000000.0, qint64(y * 1000000) / 1000000.0));
            }
            const QJsonObject content{{"pts", pts}, {"width", kPenMillionths}, {"color", "ff0000"}, {"type", 1}};
            const QJsonObject o{{"cmd", "trail"}, {"content", content}, {"lid", "9001"}, {"sn", s + 1},
                                {"uid", "2002"},  {"ts", 1000 + s}, {"v", 1}};
            l.records.append(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
            l.polylines.append(line);
        }
        return l;
    }();
    return built;
}

double bareMs()
{
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    canvas.fill(Qt::transparent);
    const double width = double(kPenMillionths) / 1000000.0;
    for (const QVector<QPointF> &line : lesson().polylines) {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kWidth, kHeight);
        painter.setPen(QPen(QBrush(Qt::red), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(line.constData(), line.size());
    }
    benchmark::DoNotOptimize(canvas.constBits());
    return t.nsecsElapsed() / 1e6;
}

void BM_BarePolylines(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state)
        total += bareMs();
    state.counters["ms"] = total / state.iterations();
}

void BM_BoardExecuteTrails(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        PainterBoard board;
        board.setSize(QSizeF(kWidth, kHeight));
        QElapsedTimer t;
        t.start();
        for (const QString &record : lesson().records)
            board.executeRecord(record, QStringLiteral("2002"), 0);
        total += t.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(board.canvas().constBits());
    }
    const double boardMs = total / state.iterations();
    double bare = 0;
    for (int i = 0; i < 3; ++i)
        bare += bareMs();
    bare /= 3;
    state.counters["ms"] = boardMs;
    state.counters["bare_ms"] = bare;
    state.counters["ratio"] = boardMs / bare;
}

// A two-hour lesson: one segment, 50,000 records about 144 ms apart.
QString twoHourLesson(const QTemporaryDir &dir)
{
    QStringList lines;
    lines << QStringLiteral("{\"cmd\":\"start\",\"uid\":\"1\",\"ts\":1000,\"content\":{\"num\":1}}");
    const QStringList &strokes = lesson().records;
    for (int i = 1; i < 50000; ++i) {
        QJsonObject o = QJsonDocument::fromJson(strokes.at(i % strokes.size()).toUtf8()).object();
        o.insert("ts", 1000 + qint64(i) * 144);
        lines << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    QFile f(dir.path() + QStringLiteral("/1.txt"));
    f.open(QIODevice::WriteOnly);
    f.write(lines.join(QLatin1Char('\n')).toUtf8());
    return dir.path();
}

void BM_SeekToTheEnd(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = twoHourLesson(dir);
    PainterBoard board;
    board.setSize(QSizeF(kWidth, kHeight));
    board.setData(QStringLiteral("9001"), QStringLiteral("201902"), folder, QStringLiteral("1.txt"), 2);
    const int target = board.totalTime() - 1;
    // Best wall clocks: the machine may be shared.
    double seek = -1;
    double longestWait = 0;
    for (auto _ : state) {
        // The GUI thread's longest stretch without serving its events: no
        // frame can wait longer.
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestWait = qMax(longestWait, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        ticker.start();
        QElapsedTimer t;
        t.start();
        sinceTick.start();
        board.seekTime(target);
        board.pause();
        // Until the page shown holds every stroke.
        while (board.canvasPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = t.nsecsElapsed() / 1e6;
        seek = seek < 0 ? ms : qMin(seek, ms);
        longestWait = qMax(longestWait, sinceTick.nsecsElapsed() / 1e6);
    }
    // The same records on a board without a canvas.
    PainterBoard bare;
    bare.setData(QStringLiteral("9001"), QStringLiteral("201902"), folder, QStringLiteral("1.txt"), 2);
    double bareMs = -1;
    for (int i = 0; i < 3; ++i) {
        bare.resetBoard();
        QElapsedTimer t;
        t.start();
        for (const auto &segment : bare.lesson().segments)
            for (const PlaybackRecord &r : segment)
                bare.executeRecord(r.text, r.uid, r.ts);
        const double ms = t.nsecsElapsed() / 1e6;
        bareMs = bareMs < 0 ? ms : qMin(bareMs, ms);
    }
    state.counters["seek_ms"] = seek;
    state.counters["bare_ms"] = bareMs;
    state.counters["ratio"] = seek / bareMs;
    state.counters["longest_wait_ms"] = longestWait;
    state.counters["lesson_s"] = board.totalTime();
}

} // namespace

BENCHMARK(BM_SeekToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BarePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardExecuteTrails)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The board makes its folder under the user's documents: keep it out of the real home.
    QTemporaryDir home;
    bench_support::useBenchHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    StudentData::gestance()->midHeight = kHeight;
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    using bench_support::printRatio;
    printRatio("seek to the end of a two-hour lesson, 50,000 records", runs.counter("BM_SeekToTheEnd", "ratio"),
               "executing the same records on a board without a canvas", "<= 2");
    printRatio("longest frame wait during that seek, ms", runs.counter("BM_SeekToTheEnd", "longest_wait_ms"),
               "absolute", "<= 100");
    benchmark::Shutdown();
    return 0;
}
