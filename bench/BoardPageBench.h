#pragma once
// A board painting a page of received or recorded strokes to its first
// frame, against a bare QPainter drawing the same polylines into a QImage.
// The board may paint late (at the frame), so what is timed is the page
// handed over and one frame painted. Best against best: on a shared machine
// the wall clock of either counts others' work.
#include "MessageModel.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QVector>

#include <algorithm>
#include <functional>
#include <limits>

namespace board_page_bench {

struct Page
{
    MessageModel model;
    QVector<QVector<QPointF>> polylines;
};

// strokes random strokes of points points, each message made by text.
inline Page randomPage(int strokes, int points, const std::function<QString(const QVector<QPointF> &)> &text)
{
    Page p;
    QRandomGenerator rng(20261217);
    for (int s = 0; s < strokes; ++s) {
        QVector<QPointF> line;
        double x = rng.bounded(0.9), y = rng.bounded(0.9);
        for (int i = 0; i < points; ++i) {
            x += rng.bounded(0.01);
            y += rng.bounded(0.01);
            line.append(QPointF(x, y));
        }
        p.model.addMsg("2002", text(line));
        p.polylines.append(line);
    }
    return p;
}

inline double bareMs(const Page &page, const QSize &size, double penWidth)
{
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size.width(), size.height());
    painter.setPen(QPen(QBrush(Qt::red), penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QVector<QPointF> &line : page.polylines)
        painter.drawPolyline(line.constData(), line.size());
    painter.end();
    benchmark::DoNotOptimize(frame.constBits());
    return t.nsecsElapsed() / 1e6;
}

inline void bare(benchmark::State &state, const Page &page, const QSize &size, double penWidth)
{
    double total = 0;
    for (auto _ : state)
        total += bareMs(page, size, penWidth);
    state.counters["ms_per_page"] = total / state.iterations();
}

// drawPage hands the page to the board, paint paints its frame.
inline void board(benchmark::State &state, const Page &page, const QSize &size, double penWidth,
                  const std::function<void()> &drawPage, const std::function<void(QPainter *)> &paint)
{
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    double total = 0, best = std::numeric_limits<double>::max();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        drawPage();
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        paint(&painter);
        painter.end();
        const double ms = t.nsecsElapsed() / 1e6;
        total += ms;
        best = std::min(best, ms);
    }
    benchmark::DoNotOptimize(frame.constBits());
    double bareBest = std::numeric_limits<double>::max();
    for (int r = 0; r < 3; ++r)
        bareBest = std::min(bareBest, bareMs(page, size, penWidth));
    state.counters["ms_per_page"] = total / state.iterations();
    state.counters["best_ms_per_page"] = best;
    state.counters["bare_best_ms_per_page"] = bareBest;
    state.counters["ratio"] = best / bareBest;
}

} // namespace board_page_bench
