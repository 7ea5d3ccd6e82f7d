#include "BoardPainter.h"

#include <QImage>
#include <QPainter>

namespace {
QPen penOf(const QColor &color, double width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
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
    if (points.size() < 4) {
        const QPointF first = points.first();
        polyline(surface, item, {first, first + QPointF(dotStep, dotStep)}, width, color, erase);
        return;
    }
    polyline(surface, item, smooth ? smoothed(points) : points, width, color, erase);
}

void BoardPainter::segment(QImage &surface, const QSizeF &item, const QVector<QPointF> &strokePoints, double width,
                           const QColor &color, bool erase)
{
    QVector<QPointF> last = strokePoints.mid(qMax(0, strokePoints.size() - 3));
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
    out.reserve(11 * (points.size() - 2));
    for (int i = 2; i < points.size(); ++i) {
        const QPointF &a = points.at(i - 2);
        const QPointF &b = points.at(i - 1);
        const QPointF &c = points.at(i);
        for (int k = 0; k <= 10; ++k) {
            const double t = k * 0.1;
            const double wa = 0.5 * (1 - t) * (1 - t);
            const double wb = 0.5 + t - t * t;
            const double wc = 0.5 * t * t;
            out.append(QPointF(float(wa * a.x() + wb * b.x() + wc * c.x()),
                               float(wa * a.y() + wb * b.y() + wc * c.y())));
        }
    }
    return out;
}
