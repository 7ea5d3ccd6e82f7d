/*
 * Turns left-button mouse events into strokes or teaching-pointer positions, depending on
 * m_status. press() starts a point list, move() extends it and paints the newest segment, and
 * release() hands the stroke on in chunks. The tool setters change status, shape and widths and
 * then call showShape(), which can itself change the status and so is part of choosing a tool, not
 * just its display. The rules set how boards differ, and each hook is tested before use because it
 * may be empty.
 */
#include "BoardInput.h"

#include "BoardPainter.h"
#include "BoardSurface.h"

#include <QCursor>
#include <QDebug>
#include <QMouseEvent>
#include <QPixmap>
#include <QQuickItem>

namespace {

// An entry's position is the index setPaletteColor() takes, so reordering changes the colours
// callers get.
const QColor kPalette[] = {QColor("#000000"), QColor("#ff0000"), QColor("#ffd800"), QColor("#00aeef"),
                           QColor("#aaaaaa"), QColor("#363aee"), QColor("#84c000"), QColor("#ff00ff")};

// After this many moves the pointer goes out again: the link stays free for strokes.
constexpr int kMovesPerPointer = 5;

} // namespace

BoardInput::BoardInput(QQuickItem *item, BoardSurface *surface, const Rules &rules, Hooks hooks)
    : m_item(item), m_surface(surface), m_rules(rules), m_hooks(std::move(hooks)), m_status(rules.status),
      m_shape(rules.shape), m_brush(rules.brush), m_eraser(rules.eraser)
{
    // Without this rule the cursor is left alone until a tool is chosen.
    if (rules.showShapeAtStart)
        showShape();
}

// ---- Tools -------------------------------------------------------------------

void BoardInput::setPaletteColor(int index)
{
    if (index < 0 || index >= int(sizeof(kPalette) / sizeof(kPalette[0])))
        return;
    setColor(kPalette[index]);
}

void BoardInput::setColor(const QColor &color)
{
    m_color = color;
    // With the rule off only the colour changes, and an eraser or hand in use stays chosen.
    if (!m_rules.colourSelectsPen)
        return;
    m_shape = 1;
    m_status = 1;
    showShape();
}

void BoardInput::setBrush(double width)
{
    m_brush = width;
    m_shape = 1;
    m_status = 1;
    showShape();
}

void BoardInput::setShape(int types)
{
    // Provisional: showShape() below turns it into 0 for the hand, or -1 for the arrow where the
    // board has one.
    m_status = 2;
    m_shape = types;
    if (types == 2 && m_rules.bigEraser >= 0) {
        m_eraser = m_rules.bigEraser;
    } else if (types == 1) {
        // Callers ask for the small eraser with 1, but as a shape 1 is the pen, so it is stored as
        // 3.
        m_shape = 3;
        m_eraser = m_rules.smallEraser;
    }
    showShape();
}

void BoardInput::showShape()
{
    const char *path = nullptr;
    int hotY = 26;
    switch (m_shape) {
    case 0:
        if (m_rules.arrowShape) {
            m_item->setCursor(Qt::ArrowCursor);
            // This status makes move() return at once and keeps release() from sending a stroke.
            m_status = -1;
        }
        return;
    case 1:
        path = ":/images/sdthcr_mouse_pen.png";
        break;
    case 2:
        // A negative hot spot coordinate is the picture's centre on that axis.
        path = ":/images/sdthcr_mouse_bigeraser.png";
        hotY = -20;
        break;
    case 3:
        path = ":/images/sdthcr_mouse_smalleraser.png";
        hotY = 20;
        break;
    case 4:
        path = ":/images/thcr_mouse_hand.png";
        m_status = 0;
        break;
    default:
        return;
    }
    const QPixmap picture(QString::fromLatin1(path));
    if (!picture.isNull())
        m_item->setCursor(QCursor(picture, 2, hotY));
    else if (m_rules.stockCursors)
        m_item->setCursor(m_shape == 4 ? Qt::OpenHandCursor : Qt::CrossCursor);
    else
        qDebug().noquote() << "BoardInput::showShape no picture" << path;
}

// ---- Pointer -----------------------------------------------------------------

QPointF BoardInput::position(const QMouseEvent *event) const
{
    // An x of 10.7 reads as 11 when rounded, 10 when truncated and 10.7 when exact.
    switch (m_rules.pixels) {
    case Pixels::Rounded:
        return QPointF(event->pos());
    case Pixels::Truncated:
        return QPointF(int(event->localPos().x()), int(event->localPos().y()));
    case Pixels::Exact:
        break;
    }
    return event->localPos();
}

// At a width of 800 an x of 200 becomes 0.25. An item without size gives 0 instead of dividing by
// zero, and positions outside the item are not clamped to 0..1.
QPointF BoardInput::fraction(const QPointF &pos) const
{
    const double w = m_item->width(), h = m_item->height();
    return QPointF(w > 0 ? pos.x() / w : 0.0, h > 0 ? pos.y() / h : 0.0);
}

void BoardInput::pointer(const QPointF &corner, bool send)
{
    if (m_hooks.pointerShown)
        m_hooks.pointerShown(QPoint(int(corner.x()), int(corner.y())));
    if (send && m_hooks.sendPointer)
        m_hooks.sendPointer(corner);
}

void BoardInput::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Ignoring the event lets Qt offer it to the items beneath.
        event->ignore();
        return;
    }
    const QPointF pos = position(event);
    if (m_hooks.focused)
        m_hooks.focused();
    if (m_status != 0) {
        // Also drops a stroke that keepsUnsentStroke had left over.
        m_points.clear();
        m_points.append(fraction(pos));
    } else if (m_rules.pointerOnPress) {
        pointer(pos - m_rules.pressShift, true);
    }
    m_moves = 0;
    if (m_hooks.pressed)
        m_hooks.pressed();
}

void BoardInput::move(QMouseEvent *event)
{
    // Tests buttons(), the held ones, because button() is empty in a move event.
    if (!(event->buttons() & Qt::LeftButton) || (m_rules.arrowShape && m_status == -1))
        return;
    const QPointF pos = position(event);
    ++m_moves;
    if (m_status == 0) {
        // Moves one to four are only shown locally; the fifth is also sent and restarts the count.
        const bool send = m_moves >= kMovesPerPointer;
        if (send)
            m_moves = 0;
        pointer(pos - m_rules.moveShift, send);
        return;
    }
    // The point must be in the list before paintSegment(), which reads the list's tail.
    m_points.append(fraction(pos));
    paintSegment();
    m_item->update();
}

void BoardInput::release(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool tool = m_status != 0 && !(m_rules.arrowShape && m_status == -1);
    // A click without a move leaves a single point, which is no stroke and is not sent.
    if (tool && m_points.size() > 1) {
        if (m_hooks.sendStroke)
            m_hooks.sendStroke(strokeChunks(m_points));
        m_points.clear();
    } else if (!m_rules.keepsUnsentStroke) {
        m_points.clear();
    }
    if (m_hooks.released)
        m_hooks.released();
}

void BoardInput::paintSegment()
{
    const bool eraser = m_rules.erasesUnlessPen ? m_status != 1 : m_status == 2;
    // A segmentWidth hook takes precedence over both stored widths.
    const double width = m_hooks.segmentWidth ? m_hooks.segmentWidth(eraser) : eraser ? m_eraser : m_brush;
    // Up to three points, so successive segments overlap; qMax keeps the start at 0 while there
    // are fewer.
    QVector<QPointF> last = m_points.mid(qMax(0, m_points.size() - 3));
    QSizeF item(m_item->width(), m_item->height());
    if (m_rules.pixelSegments) {
        // The fractions become pixels here, 0.25 of 800 being 200, so the item size passed on has
        // to be 1 by 1 or they would be scaled twice.
        for (QPointF &p : last)
            p = QPointF(p.x() * item.width(), p.y() * item.height());
        item = QSizeF(1, 1);
    }
    if (last.size() == 3)
        last = BoardPainter::smoothed(last);
    m_surface->polyline(item, last, width, m_color, eraser);
}

QVector<QVector<QPointF>> BoardInput::strokeChunks(const QVector<QPointF> &points)
{
    QVector<QVector<QPointF>> chunks;
    const int n = points.size();
    if (n <= 1)
        return chunks;
    // For 80 points this is 79 / 35 + 1 = 3 chunks: points 0-37, 35-72 and 70-79. The qMin below
    // ends the last one at the stroke's end.
    const int count = (n - 1) / 35 + 1;
    for (int k = 0; k < count; ++k)
        chunks.append(points.mid(35 * k, qMin(35 * k + 38, n) - 35 * k));
    return chunks;
}
