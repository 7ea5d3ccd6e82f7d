#pragma once
#include <QColor>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

#include <functional>

class QImage;

// The boards' one stroke painter: every point, width and rectangle is a
// fraction of the board item (the painter is scaled by the item's size), the
// pen solid with round caps and joins, antialiased. Erasing clears the
// surface to transparent where the pen passes.
class BoardPainter
{
public:
    static constexpr double kDotStep = 0.000001;

    // A stroke ready to paint: its polyline, pen and the pixel rows it can reach.
    struct Line
    {
        QVector<QPointF> points;
        QPen pen;
        bool erase = false;
        int top = 0;
        int bottom = 0;
    };

    // One open polyline.
    static void polyline(QImage &surface, const QSizeF &item, const QVector<QPointF> &points, double width,
                         const QColor &color, bool erase);
    // A recorded or remote line stroke: one to three points paint a dot at the
    // first (a polyline to the first point moved by dotStep), more the polyline
    // through them, smoothed when asked; none paints nothing.
    static void stroke(QImage &surface, const QSizeF &item, const QVector<QPointF> &points, double width,
                       const QColor &color, bool erase, bool smooth, double dotStep = kDotStep);
    // What stroke() paints, as a line for lines(); no points: an empty line.
    static Line strokeLine(const QSizeF &item, const QVector<QPointF> &points, double width, const QColor &color,
                           bool erase, bool smooth, double dotStep = kDotStep);
    // What polyline() paints, as a line for lines().
    static Line plainLine(const QSizeF &item, const QVector<QPointF> &points, double width, const QColor &color,
                          bool erase);
    // The same pixels as painting each line in turn with stroke(), with one
    // painter; many lines are painted in horizontal bands on worker threads,
    // each band's painter clipped to its rows of the one surface.
    static void lines(QImage &surface, const QSizeF &item, const QVector<Line> &lines);
    // Runs work over [0, count) in contiguous ranges, on worker threads as
    // lines() does when count is as large; work must write only its own range.
    static void inParallel(int count, const std::function<void(int from, int to)> &work);
    // The newest segment of a stroke in progress, as the pointer moves: the
    // last three points smoothed, or the line through the last two.
    static void segment(QImage &surface, const QSizeF &item, const QVector<QPointF> &strokePoints, double width,
                        const QColor &color, bool erase);
    // The ellipse of rect, rotated by angle degrees about its centre.
    static void ellipse(QImage &surface, const QSizeF &item, const QRectF &rect, double width, const QColor &color,
                        double angle);

    // Three consecutive points Pa, Pb, Pc give eleven points for t = 0, 0.1 ... 1:
    // 0.5(1-t)^2 Pa + (0.5 + t - t^2) Pb + 0.5 t^2 Pc, rounded to single precision.
    static QVector<QPointF> smoothed(const QVector<QPointF> &points);
};
