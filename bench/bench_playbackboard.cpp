// Executing 10,000 recorded "trail" records of 10 points each on the
// playback board at 1536 x 864 (parse, store on the page, map, draw), against
// a bare QPainter drawing the same polylines into a QImage. Counters:
// ms of each, and ratio (board / bare).
#include "GetOffsetImage.h"
#include "PainterBoard.h"
#include "PlayerPageImages.h"
#include "StudentData.h"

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

} // namespace

BENCHMARK(BM_BarePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardExecuteTrails)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The board makes its folder under the user's documents: keep it out of the real home.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + QStringLiteral("/Documents")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QGuiApplication app(argc, argv);
    StudentData::gestance()->midHeight = kHeight;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
