/*
 * Turns points given as fractions of a board item into antialiased strokes on a QImage. The direct
 * calls open a painter, scale it to the item and draw at once. Batched painting takes two steps: a
 * stroke is first prepared as a Line with its pen and row range, then lines() draws the list in
 * order, splitting the surface into horizontal bands when the list is long. In a band, lines are
 * skipped by row range and the rest are trimmed to the segments near it. No state is kept between
 * calls.
 */
#include "BoardPainter.h"

#include <QImage>
#include <QPainter>
#include <QThread>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {
QPen penOf(const QColor &color, double width)
{
    // The width is a fraction too and is scaled with the painter, separately in x and y: 0.01 on a
    // 1000x500 item gives 10 pixels across a vertical line and 5 across a horizontal one. Width 0
    // is Qt's cosmetic pen, one pixel wide at any scale.
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// From this many lines a surface is painted in bands on worker threads.
constexpr int kBandedFrom = 256;

int workerCount(int items)
{
    // The lower bound of 1 also covers an undetectable core count, which Qt reports as -1. With 16
    // cores, 256 items get 8 workers and 255 get 1.
    return items >= kBandedFrom ? qBound(1, QThread::idealThreadCount(), 8) : 1;
}

// The one run of segments of a line that can reach rows [top, bottom) of an
// item of that size, as [first, end) of its points; the whole line when it
// reaches them in several runs or has points out of range.
void reachingRun(const BoardPainter::Line &l, const QSizeF &item, int top, int bottom, int *first, int *end)
{
    *first = 0;
    *end = l.points.size();
    // One segment cannot be trimmed, and the height is a divisor below.
    if (l.points.size() < 3 || item.height() <= 0)
        return;
    // Reach is in pixels, low and high in item fractions. For a 1600x1000 item, width 0.005 and
    // rows 500 to 750, reach is 0.005 * 1600 + 2 = 10, so low is 0.49 and high 0.76.
    const double reach = std::abs(l.pen.widthF()) * qMax(item.width(), item.height()) + 2;
    const double low = (top - reach) / item.height();
    const double high = (bottom + reach) / item.height();
    int from = -1, last = -1;
    for (int i = 0; i + 1 < l.points.size(); ++i) {
        const double a = l.points.at(i).y(), b = l.points.at(i + 1).y();
        if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(l.points.at(i).x()))
            return;
        if (qMax(a, b) < low || qMin(a, b) > high)
            continue;
        // The line left the band and came back. A single slice of points cannot leave out the gap,
        // so the whole line stays selected.
        if (from >= 0 && last != i - 1)
            return;
        if (from < 0)
            from = i;
        last = i;
    }
    // The loop tests x only at segment starts, so the last point's x is tested here. Segment i
    // joins points i and i + 1 and the end is exclusive: segments 3 to 5 give first 3 and end 7.
    if (from < 0 || !std::isfinite(l.points.last().x()))
        return;
    *first = from;
    *end = last + 2;
}

// With item set (painting a band): of each line only the segments that can
// reach the band's rows. Every segment's outline and each join's depend only
// on its own and its neighbours' points, and the rasteriser covers each row
// from the outline edges crossing it, so the band's pixels are the same.
void paintLines(QPainter &painter, const QVector<BoardPainter::Line> &lines, int top, int bottom,
                const QSizeF *item = nullptr)
{
    // List order must be kept, because an erasing line clears what earlier lines painted and later
    // ones go on top.
    for (const BoardPainter::Line &l : lines) {
        if (l.points.isEmpty() || l.bottom < top || l.top >= bottom)
            continue;
        int first = 0, end = l.points.size();
        if (item)
            reachingRun(l, *item, top, bottom, &first, &end);
        painter.setPen(l.pen);
        // Set for each line, since the painter is shared and an eraser's mode would otherwise
        // carry over to the next stroke.
        painter.setCompositionMode(l.erase ? QPainter::CompositionMode_Clear : QPainter::CompositionMode_SourceOver);
        painter.drawPolyline(l.points.constData() + first, end - first);
    }
}
} // namespace

void BoardPainter::polyline(QImage &surface, const QSizeF &item, const QVector<QPointF> &points, double width,
                            const QColor &color, bool erase)
{
    if (points.isEmpty() || surface.isNull())
        return;
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(item.width(), item.height());
    painter.setPen(penOf(color, width));
    if (erase)
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawPolyline(points.constData(), points.size());
}

void BoardPainter::stroke(QImage &surface, const QSizeF &item, const QVector<QPointF> &points, double width,
                          const QColor &color, bool erase, bool smooth, double dotStep)
{
    if (points.isEmpty())
        return;
    // This must stay the same test as in strokeLine(), or a stroke would look different when
    // painted directly and in a batch.
    if (points.size() < 4) {
        const QPointF first = points.first();
        polyline(surface, item, {first, first + QPointF(dotStep, dotStep)}, width, color, erase);
        return;
    }
    polyline(surface, item, smooth ? smoothed(points) : points, width, color, erase);
}

BoardPainter::Line BoardPainter::strokeLine(const QSizeF &item, const QVector<QPointF> &points, double width,
                                            const QColor &color, bool erase, bool smooth, double dotStep)
{
    if (points.isEmpty())
        return Line();
    // The tiny shift gives the dot's line a direction and a length; the round caps make it
    // visible.
    if (points.size() < 4) {
        const QPointF first = points.first();
        return plainLine(item, {first, first + QPointF(dotStep, dotStep)}, width, color, erase);
    }
    return plainLine(item, smooth ? smoothed(points) : points, width, color, erase);
}

BoardPainter::Line BoardPainter::plainLine(const QSizeF &item, const QVector<QPointF> &points, double width,
                                           const QColor &color, bool erase)
{
    Line line;
    if (points.isEmpty())
        return line;
    line.points = points;
    line.pen = penOf(color, width);
    line.erase = erase;
    double minY = line.points.first().y(), maxY = minY;
    for (const QPointF &p : qAsConst(line.points)) {
        minY = qMin(minY, p.y());
        maxY = qMax(maxY, p.y());
    }
    // The pen reaches half its width beyond the line (scaled like y), and antialiasing a pixel more.
    const double reach = std::abs(width) * qMax(item.width(), item.height()) + 2;
    // For y from 0.2 to 0.3 on a 1600x1000 item with width 0.005, reach is 10 and the rows are 190
    // to 310. Rounding goes outwards so that no touched row is missed.
    const double top = std::floor(minY * item.height() - reach);
    const double bottom = std::ceil(maxY * item.height() + reach);
    // Out of range (or not a number): any row.
    line.top = top >= -1e9 && top <= 1e9 ? int(top) : std::numeric_limits<int>::min();
    line.bottom = bottom >= -1e9 && bottom <= 1e9 ? int(bottom) : std::numeric_limits<int>::max();
    return line;
}

void BoardPainter::lines(QImage &surface, const QSizeF &item, const QVector<Line> &lines)
{
    if (surface.isNull() || lines.isEmpty())
        return;
    const int bands = workerCount(lines.size());
    if (bands == 1) {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(item.width(), item.height());
        paintLines(painter, lines, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return;
    }
    // One image object per band over the same pixels: an image takes one painter at a time.
    uchar *bits = surface.bits();
    const int rows = surface.height();
    // Rounded up so that the bands cover every row: 1000 rows in 3 bands give 334 each, and the
    // last one ends at 1000 with 332.
    const int bandRows = (rows + bands - 1) / bands;
    auto paintBand = [&, bits](int band) {
        const int top = band * bandRows;
        const int bottom = qMin(rows, top + bandRows);
        // The view wraps the surface's pixels without copying them. bits() was called once before
        // the threads start because it detaches a shared image, which must not happen while bands
        // are being painted.
        QImage view(bits, surface.width(), rows, surface.bytesPerLine(), surface.format());
        QPainter painter(&view);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before scale(), so the rectangle is in pixels and not in item fractions.
        painter.setClipRect(QRect(0, top, view.width(), bottom - top));
        painter.scale(item.width(), item.height());
        paintLines(painter, lines, top, bottom, &item);
    };
    std::vector<std::thread> workers;
    for (int band = 1; band < bands; ++band)
        workers.emplace_back(paintBand, band);
    // The calling thread paints the first band itself. All workers must be joined before
    // returning, because they use the caller's pixels and this function's locals by reference.
    paintBand(0);
    for (std::thread &worker : workers)
        worker.join();
}

void BoardPainter::inParallel(int count, const std::function<void(int from, int to)> &work)
{
    if (count <= 0)
        return;
    const int parts = workerCount(count);
    if (parts == 1) {
        work(0, count);
        return;
    }
    // Rounded up: 300 items in 8 parts give 38 each, with the last part running from 266 to 300.
    const int per = (count + parts - 1) / parts;
    std::vector<std::thread> workers;
    for (int part = 1; part < parts; ++part) {
        const int from = part * per;
        if (from < count)
            workers.emplace_back(work, from, qMin(count, from + per));
    }
    work(0, qMin(count, per));
    for (std::thread &worker : workers)
        worker.join();
}

void BoardPainter::segment(QImage &surface, const QSizeF &item, const QVector<QPointF> &strokePoints, double width,
                           const QColor &color, bool erase)
{
    QVector<QPointF> last = strokePoints.mid(qMax(0, strokePoints.size() - 3));
    // Three points are the fewest smoothed() accepts; with fewer it would return nothing and the
    // start of a stroke would not show.
    if (last.size() == 3)
        last = smoothed(last);
    polyline(surface, item, last, width, color, erase);
}

void BoardPainter::ellipse(QImage &surface, const QSizeF &item, const QRectF &rect, double width, const QColor &color,
                           double angle)
{
    if (surface.isNull())
        return;
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing);
    // Points pass through these transforms in reverse: scaled to pixels, rotated, then moved to
    // the centre. Rotating after scaling keeps the ellipse's shape on an item that is not square.
    painter.translate(item.width() * (rect.x() + rect.width() / 2), item.height() * (rect.y() + rect.height() / 2));
    painter.rotate(angle);
    painter.scale(item.width(), item.height());
    painter.setPen(penOf(color, width));
    painter.drawEllipse(QRectF(-rect.width() / 2, -rect.height() / 2, rect.width(), rect.height()));
}

QVector<QPointF> BoardPainter::smoothed(const QVector<QPointF> &points)
{
    QVector<QPointF> out;
    if (points.size() < 3)
        return out;
    // Each window of three neighbouring points adds 11 points, so 5 points give 33.
    out.reserve(11 * (points.size() - 2));
    for (int i = 2; i < points.size(); ++i) {
        const QPointF &a = points.at(i - 2);
        const QPointF &b = points.at(i - 1);
        const QPointF &c = points.at(i);
        for (int k = 0; k <= 10; ++k) {
            const double t = k * 0.1;
            // The weights add up to 1. At t = 0 they are 0.5, 0.5, 0 and at t = 1 they are 0, 0.5,
            // 0.5, so each piece runs between the midpoints of its two segments and meets the next
            // piece there. At t = 0.5 they are 0.125, 0.75, 0.125: y values 0.1, 0.3, 0.1 give
            // 0.25.
            const double wa = 0.5 * (1 - t) * (1 - t);
            const double wb = 0.5 + t - t * t;
            const double wc = 0.5 * t * t;
            out.append(QPointF(float(wa * a.x() + wb * b.x() + wc * c.x()),
                               float(wa * a.y() + wb * b.y() + wc * c.y())));
        }
    }
    return out;
}
