// The drawing board at 1536x864:
// - first paint of a page of 10,000 strokes of 10 points (the stored texts
//   read, smoothing, painting, then the item painted into a frame), against a
//   bare QPainter drawing the same polylines into a QImage;
// - one new stroke on a page that already has 1,000 / 10,000 strokes;
// - a scripted lesson of 40 pages x 500 strokes through the message engine,
//   the slowest and the mean new stroke;
// - the room history replay of 10,000 messages with the board against the
//   engine alone, and the first frame of the page shown after it;
// - reading the stored strokes' values for a repaint, against parsing them.
// Each prints its ratio or time at the end. The first paint (which paints
// in bands on worker threads) and its reference are timed by the wall clock,
// the best of their rounds, and by the processor time of the whole process
// (every band's thread counts); the replay by the processor time of the whole
// process, and its board's share also against a bare QPainter painting the
// same page's smoothed polylines; the rest by the processor time of the thread.
#include "BenchSupport.h"
#include "GroupdeskRecords.h"
#include "MessageModel.h"
#include "MessageTransport.h"
#include "MiniStuWhiteBoardCtrl.h"
#include "classroom/core/SocketHandler.h"
#include "classroom/core/StudentData.h"
#include "StudentSession.h"
#include "WhiteBoard.h"
#include "WhiteBoardMsg.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Processor time of the whole process (every thread), in ms.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

constexpr int kStrokes = 10000;
constexpr int kPoints = 10;
constexpr int kWidth = 1536;
constexpr int kHeight = 864;
constexpr double kPenWidth = 0.002;

QString strokeText(QRandomGenerator &rng, qint64 sn, QVector<QPointF> *line = nullptr)
{
    QJsonArray pts;
    double x = rng.bounded(0.9), y = rng.bounded(0.9);
    for (int i = 0; i < kPoints; ++i) {
        x += rng.bounded(0.01);
        y += rng.bounded(0.01);
        pts.append(qint64(x * 1000000));
        pts.append(qint64(y * 1000000));
        if (line)
            line->append(QPointF(x, y));
    }
    const QJsonObject content{{"pts", pts}, {"width", int(kPenWidth * 1000000)}, {"color", "ff0000"},
                              {"type", 1}, {"dockId", "000000"}, {"pageId", "0"}};
    const QJsonObject o{{"cmd", "trail"}, {"content", content}, {"lid", "9001"},
                        {"sn", sn},       {"uid", "2002"},      {"v", 1}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

struct Page
{
    MessageModel model;
    QVector<QVector<QPointF>> polylines;
};

const Page &page()
{
    static const Page built = [] {
        Page p;
        QRandomGenerator rng(20261216);
        for (int s = 0; s < kStrokes; ++s) {
            QVector<QPointF> line;
            p.model.addMsg("2002", strokeText(rng, s + 1, &line));
            p.polylines.append(line);
        }
        return p;
    }();
    return built;
}

// A bare QPainter's frame of these polylines; cpuMs: its processor time.
double bareFrameMs(QVector<QVector<QPointF>> lines, int rounds, bool smoothed = false, double *cpuMs = nullptr)
{
    if (smoothed)
        for (QVector<QPointF> &line : lines)
            line = WhiteBoard::smoothed(line);
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = processCpuMs();
    for (int r = 0; r < rounds; ++r) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kWidth, kHeight);
        painter.setPen(QPen(QBrush(Qt::red), kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QVector<QPointF> &line : qAsConst(lines))
            painter.drawPolyline(line.constData(), line.size());
    }
    benchmark::DoNotOptimize(frame.constBits());
    if (cpuMs)
        *cpuMs = (processCpuMs() - cpuStart) / rounds;
    return clock.nsecsElapsed() / 1e6 / rounds;
}

double bareFrameMs(int rounds, bool smoothed = false, double *cpuMs = nullptr)
{
    return bareFrameMs(page().polylines, rounds, smoothed, cpuMs);
}

void BM_BarePolylines(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state)
        total += bareFrameMs(1);
    state.counters["ms_per_frame"] = total / state.iterations();
}

// The same with the board's smoothing done beforehand: the painting share of the board's frame.
void BM_BareSmoothedPolylines(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state)
        total += bareFrameMs(1, true);
    state.counters["ms_per_frame"] = total / state.iterations();
}

// A fresh controller and board per round: each paint is a first paint.
void BM_BoardReplayAndPaint(benchmark::State &state)
{
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    double total = 0, cpuTotal = 0;
    double best = std::numeric_limits<double>::max();
    for (auto _ : state) {
        MiniStuWhiteBoardCtrl ctrl(nullptr);
        WhiteBoard board(&ctrl);
        board.setSize(QSizeF(kWidth, kHeight));
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = processCpuMs();
        ctrl.onDrawPage(page().model);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        board.paint(&painter);
        painter.end();
        const double ms = clock.nsecsElapsed() / 1e6;
        cpuTotal += processCpuMs() - cpuStart;
        total += ms;
        best = std::min(best, ms);
    }
    benchmark::DoNotOptimize(frame.constBits());
    const double boardMs = total / state.iterations();
    double bareBest = std::numeric_limits<double>::max();
    double bareCpu = std::numeric_limits<double>::max(), smoothedCpu = 0;
    for (int r = 0; r < 3; ++r) {
        double cpu = 0;
        bareBest = std::min(bareBest, bareFrameMs(1, false, &cpu));
        bareCpu = std::min(bareCpu, cpu);
    }
    bareFrameMs(1, true, &smoothedCpu);
    const double boardCpu = cpuTotal / state.iterations();
    state.counters["cpu_ms_per_frame"] = boardCpu;
    state.counters["bare_cpu_ms_per_frame"] = bareCpu;
    state.counters["bare_smoothed_cpu_ms_per_frame"] = smoothedCpu;
    // What the bands cost in all: the processor time of every thread, against one thread's.
    state.counters["cpu_ratio"] = boardCpu / bareCpu;
    state.counters["cpu_ratio_smoothed"] = boardCpu / smoothedCpu;
    state.counters["ms_per_frame"] = boardMs;
    state.counters["best_ms_per_frame"] = best;
    state.counters["bare_best_ms_per_frame"] = bareBest;
    // Best against best: on a shared machine the wall clock of either counts others' work.
    state.counters["ratio"] = best / bareBest;
}

// One stroke added to a painted page of range(0) strokes, as each inbound stroke does.
void BM_NewStrokeOnPage(benchmark::State &state)
{
    const int before = int(state.range(0));
    MiniStuWhiteBoardCtrl ctrl(nullptr);
    WhiteBoard board(&ctrl);
    board.setSize(QSizeF(kWidth, kHeight));
    MessageModel model;
    for (int i = 0; i < before; ++i)
        model.addMsg("2002", page().model.msgAt(i).msg);
    ctrl.onDrawPage(model);
    board.boardImage(); // the painted page the new strokes grow
    QRandomGenerator rng(99);
    QStringList fresh;
    for (int i = 0; i < 1000; ++i)
        fresh.append(strokeText(rng, before + i + 1));
    int next = 0;
    for (auto _ : state) {
        model.addMsg("2002", fresh.at(next++ % fresh.size()));
        ctrl.onDrawPage(model);
        benchmark::DoNotOptimize(board.boardImage().constBits());
    }
    benchmark::DoNotOptimize(board.boardImage().constBits());
}

// What each repaint reads of every stored stroke: its values, against parsing the texts alone.
void BM_ReadStoredStrokes(benchmark::State &state)
{
    const MessageModel &model = page().model;
    for (auto _ : state) {
        for (int i = 0; i < model.msgCount(); ++i)
            benchmark::DoNotOptimize(WhiteBoardMsg::wireTrail(model.msgAt(i).msg));
    }
}

void BM_ParseStoredStrokes(benchmark::State &state)
{
    const MessageModel &model = page().model;
    for (auto _ : state) {
        for (int i = 0; i < model.msgCount(); ++i)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(model.msgAt(i).msg.toUtf8()));
    }
}

class NullTransport : public MessageTransport
{
public:
    void sendMsg(const QString &) override {}
    void push(const QString &text) { emit readMsg(text); }
};

struct Classroom
{
    Classroom()
    {
        SocketHandlerTiming timing;
        timing.sendIntervalMs = timing.resendCheckMs = timing.audioQualityMs = 3600 * 1000;
        engine.reset(new SocketHandler(&link, timing));
        engine->setSession(StudentSession::read());
    }
    void withBoard()
    {
        ctrl.reset(new MiniStuWhiteBoardCtrl(engine.get()));
        board.reset(new WhiteBoard(ctrl.get()));
        board->setSize(QSizeF(kWidth, kHeight));
    }
    NullTransport link;
    std::unique_ptr<SocketHandler> engine;
    std::unique_ptr<MiniStuWhiteBoardCtrl> ctrl;
    std::unique_ptr<WhiteBoard> board;
};

QString pageTurn(qint64 sn, int page)
{
    return QStringLiteral(R"({"cmd":"page","content":{"type":2,"pageNo":%1,"totalNum":%2},"lid":"9001","sn":%3,"uid":"2002","v":1})")
        .arg(page)
        .arg(page + 1)
        .arg(sn);
}

// 40 pages of 500 strokes: the teacher adds a page, then draws on it. Each
// stroke timed from its arrival to the board's surface holding it.
void BM_LessonOf40PagesBy500Strokes(benchmark::State &state)
{
    constexpr int kPages = 40;
    constexpr int kPerPage = 500;
    QRandomGenerator rng(7);
    QStringList texts;
    for (int i = 0; i < kPages * kPerPage; ++i)
        texts.append(strokeText(rng, 0));
    double worstMs = 0, totalMs = 0;
    qint64 strokes = 0;
    QVector<double> times;
    {
        // What the first stroke of a process pays once (the painter's first use) is not a lesson's.
        Classroom warm;
        warm.withBoard();
        QString text = texts.first();
        warm.link.push(text.replace(QLatin1String("\"sn\":0"), QLatin1String("\"sn\":1")));
        benchmark::DoNotOptimize(warm.board->boardImage().constBits());
    }
    for (auto _ : state) {
        Classroom room;
        room.withBoard();
        qint64 sn = 0;
        for (int p = 0; p < kPages; ++p) {
            if (p)
                room.link.push(pageTurn(++sn, p));
            for (int s = 0; s < kPerPage; ++s) {
                QString text = texts.at(p * kPerPage + s);
                text.replace(QLatin1String("\"sn\":0"), QStringLiteral("\"sn\":%1").arg(++sn));
                const double start = bench_support::threadCpuMs();
                room.link.push(text);
                benchmark::DoNotOptimize(room.board->boardImage().constBits());
                const double ms = bench_support::threadCpuMs() - start;
                worstMs = std::max(worstMs, ms);
                times.append(ms);
                totalMs += ms;
                ++strokes;
            }
        }
        if (room.ctrl->pageModel().msgCount() != kPerPage)
            state.SkipWithError("the last page does not hold its strokes");
    }
    std::sort(times.begin(), times.end());
    state.counters["mean_stroke_ms"] = totalMs / strokes;
    state.counters["worst_stroke_ms"] = worstMs;
    state.counters["p999_stroke_ms"] = times.isEmpty() ? -1 : times.at(int(times.size() * 0.999));
}

// lastPage: the points of the strokes on the page shown at the end.
QJsonArray history(int perPage, QVector<QVector<QPointF>> *lastPage = nullptr)
{
    QRandomGenerator rng(11);
    QJsonArray msgs;
    qint64 sn = 0;
    for (int i = 0; i < kStrokes; ++i) {
        if (perPage && i && i % perPage == 0) {
            msgs.append(pageTurn(++sn, i / perPage));
            if (lastPage)
                lastPage->clear();
        }
        QVector<QPointF> line;
        QString text = strokeText(rng, 0, &line);
        if (lastPage)
            lastPage->append(line);
        text.replace(QLatin1String("\"sn\":0"), QStringLiteral("\"sn\":%1").arg(++sn));
        msgs.append(text);
    }
    return msgs;
}

// Entering a room with 10,000 messages of history: the replay; range(0) 1
// with the board on the engine, 0 the engine alone. With the board, the
// first frame of the page shown afterwards is timed apart (process CPU).
void replay(benchmark::State &state, int perPage)
{
    QVector<QVector<QPointF>> shown;
    const QJsonArray msgs = history(perPage, &shown);
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    double frameCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Classroom room;
        if (state.range(0))
            room.withBoard();
        state.ResumeTiming();
        room.engine->replayHistory(msgs);
        room.engine->syncUserHistoryComplete();
        state.PauseTiming();
        if (room.board) {
            const double start = processCpuMs();
            frame.fill(Qt::transparent);
            QPainter painter(&frame);
            room.board->paint(&painter);
            painter.end();
            frameCpu += processCpuMs() - start;
        }
        room.board.reset();
        room.ctrl.reset();
        room.engine.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(frame.constBits());
    if (state.range(0)) {
        state.counters["first_frame_cpu_ms"] = frameCpu / state.iterations();
        // The floor of that frame: painting the page shown, smoothed, with one bare painter.
        double cpu = 0;
        bareFrameMs(shown, 1, true, &cpu);
        state.counters["bare_page_paint_cpu_ms"] = cpu;
    }
}

void BM_HistoryReplay100PerPage(benchmark::State &state)
{
    replay(state, 100);
}

void BM_HistoryReplayOnOnePage(benchmark::State &state)
{
    replay(state, 0);
}

} // namespace

BENCHMARK(BM_BarePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSmoothedPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardReplayAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewStrokeOnPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_ReadStoredStrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseStoredStrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LessonOf40PagesBy500Strokes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HistoryReplay100PerPage)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryReplayOnOnePage)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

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
    sd->m_liveroomId = QStringLiteral("9001");
    sd->m_currentUserId = QStringLiteral("1001");
    sd->m_teacher.userId = QStringLiteral("2002");
    sd->fullWidth = kWidth;
    sd->fullHeight = kHeight;
    // The page images take the layout from here: the pen widths follow the board's height.
    GroupdeskRecords::handOut();
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    using bench_support::printRatio;
    printRatio("first paint of 10,000 strokes", runs.counter("BM_BoardReplayAndPaint", "ratio"),
               "bare QPainter polylines, best wall clock", "<= 1.3");
    printRatio("first paint of 10,000 strokes, CPU of all threads", runs.counter("BM_BoardReplayAndPaint", "cpu_ratio"),
               "bare QPainter polylines, CPU", "-");
    printRatio("first paint of 10,000 strokes, CPU of all threads",
               runs.counter("BM_BoardReplayAndPaint", "cpu_ratio_smoothed"),
               "bare QPainter, the board's smoothed polylines, CPU", "-");
    for (const char *size : {"1000", "10000"}) {
        const double us = runs.time(std::string("BM_NewStrokeOnPage/") + size);
        printRatio((std::string("one new stroke on ") + size + " strokes, ms").c_str(), us < 0 ? -1 : us / 1000,
                   "absolute", "< 0.5 ms, constant");
    }
    printRatio("lesson 40 x 500, worst new stroke, ms",
               runs.counter("BM_LessonOf40PagesBy500Strokes", "worst_stroke_ms"), "absolute", "< 0.5 ms");
    printRatio("lesson 40 x 500, mean new stroke, ms",
               runs.counter("BM_LessonOf40PagesBy500Strokes", "mean_stroke_ms"), "absolute", "< 0.5 ms");
    const double read = runs.time("BM_ReadStoredStrokes");
    const double parse = runs.time("BM_ParseStoredStrokes");
    printRatio("reading 10,000 stored strokes for a repaint", read > 0 && parse > 0 ? read / parse : -1,
               "parsing the same texts", "-");
    for (const char *layout : {"100PerPage", "OnOnePage"}) {
        const double alone = runs.time(std::string("BM_HistoryReplay") + layout + "/0");
        const double board = runs.time(std::string("BM_HistoryReplay") + layout + "/1");
        printRatio((std::string("history replay of 10,000, ") + layout + ", board's added share").c_str(),
                   alone > 0 && board > 0 ? std::max(0.0, board / alone - 1) : -1, "the engine alone",
                   "<= 0.5");
        const std::string withBoard = std::string("BM_HistoryReplay") + layout + "/1";
        const double paint = runs.counter(withBoard, "bare_page_paint_cpu_ms");
        const double firstFrame = runs.counter(withBoard, "first_frame_cpu_ms");
        printRatio((std::string("history replay of 10,000, ") + layout + ", the first frame after it").c_str(),
                   firstFrame > 0 && paint > 0 ? firstFrame / paint : -1, "bare QPainter painting the page shown, CPU",
                   "-");
    }
    benchmark::Shutdown();
    return 0;
}
