// The cost of one pointer move while drawing on the previewer's board:
// 1,000 moves of a pen stroke on an empty page and on a page of 10,000
// recorded strokes of 10 points. Only the last three points are smoothed
// and painted per move, so the ratio (full / empty) should stay near 1.
// Counters: us_per_move of each, and ratio.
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
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int kWidth = 1259;
constexpr int kHeight = 708;
constexpr int kMoves = 1000;

class InputBoard : public previewer::TrailBoard
{
public:
    using TrailBoard::TrailBoard;
    void press(QPointF p) { QMouseEvent e(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, {}); mousePressEvent(&e); }
    void move(QPointF p) { QMouseEvent e(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, {}); mouseMoveEvent(&e); }
    void release(QPointF p) { QMouseEvent e(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, {}); mouseReleaseEvent(&e); }
};

MessageModel recordedPage(int strokes)
{
    MessageModel model;
    QRandomGenerator rng(20261217);
    for (int s = 0; s < strokes; ++s) {
        QJsonArray trail;
        double x = rng.bounded(0.9), y = rng.bounded(0.9);
        for (int i = 0; i < 10; ++i) {
            x += rng.bounded(0.01);
            y += rng.bounded(0.01);
            trail.append(QJsonObject{{"x", QString::number(x, 'f', 6)}, {"y", QString::number(y, 'f', 6)}});
        }
        const QJsonObject content{{"trail", trail}, {"width", "0.003906"}, {"color", "ff0000"}, {"type", "pencil"}};
        model.addMsg("2002", QString::fromUtf8(QJsonDocument(QJsonObject{{"domain", "draw"}, {"command", "trail"},
                                                                          {"content", content}})
                                                   .toJson(QJsonDocument::Compact)));
    }
    return model;
}

// Microseconds per move of one stroke of kMoves moves.
double strokeUsPerMove(InputBoard &board)
{
    board.press(QPointF(10, 10));
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= kMoves; ++i)
        board.move(QPointF(10 + (i % 1200), 10 + (i * 7) % 680));
    const double us = t.nsecsElapsed() / 1e3 / kMoves;
    // Released without a layer: the stroke is kept on the page, nothing sent.
    board.release(QPointF(10, 10));
    return us;
}

void BM_PointerMove(benchmark::State &state)
{
    GetOffsetImage images(PreviewerPageImages::variant(false));
    PreviewerPageImages::configure(&images, "9001", kWidth, kHeight, 1400, 787);
    InputBoard empty(&images, nullptr);
    empty.setBoardViewHeight(kHeight);
    empty.setSize(QSizeF(kWidth, kHeight));
    InputBoard full(&images, nullptr);
    full.setBoardViewHeight(kHeight);
    full.setSize(QSizeF(kWidth, kHeight));
    full.drawPage(recordedPage(10000));
    double emptyUs = 0, fullUs = 0;
    for (auto _ : state) {
        emptyUs += strokeUsPerMove(empty);
        fullUs += strokeUsPerMove(full);
    }
    emptyUs /= state.iterations();
    fullUs /= state.iterations();
    state.counters["us_per_move_empty"] = emptyUs;
    state.counters["us_per_move_full"] = fullUs;
    state.counters["ratio"] = fullUs / emptyUs;
}

} // namespace

BENCHMARK(BM_PointerMove)->Unit(benchmark::kMillisecond)->Iterations(5);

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
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        bench_support::printRatio("previewer pointer move on 10,000 strokes", runs.counter("BM_PointerMove", "ratio"),
                                  "the same move on an empty page", "<= 1.25 (near 1)");
    });
}
