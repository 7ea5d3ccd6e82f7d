/*
 * Edits one ellipse, kept as an upright rectangle in item pixels plus a separate angle in degrees.
 * Mouse points are turned into the upright frame before they are tested, while paint turns the
 * painter instead. A press picks resizing, moving or, by setting neither flag, rotating; the moves
 * that follow act on that choice until the release. setInitWindowType takes its sizes from the
 * item, so it has to run once the item has its size. Code that changes the rectangle must call
 * updateHandles afterwards, because hit tests use the stored handle squares.
 */
#include "EllipsePanel.h"

#include "ShapePanelCommon.h"

#include <QHoverEvent>
#include <QJsonObject>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// QLineF measures in degrees counter-clockwise, QPainter rotates clockwise. Old angle minus new
// angle is thus the clockwise turn that m_angle adds up.
double lineAngle(const QPointF &from, const QPointF &to)
{
    return QLineF(from, to).angle();
}

} // namespace

EllipsePanel::EllipsePanel(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // A QQuickItem gets neither hover nor mouse events unless it asks for them; the cursor shape
    // depends on the hover events.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(ItemAcceptsDrops, true);
}

void EllipsePanel::closePanel()
{
}

// Both sides come from the item's width, so the start shape is a circle. An 800 by 600 item gives
// handles of 10 pixels and a circle of 80 pixels with its corner at (360, 260). Angle and scale
// are left as they are.
void EllipsePanel::setInitWindowType()
{
    const double w = width();
    const double h = height();
    m_handleSize = static_cast<int>(w / 80);
    const double half = w / 20;
    m_ellipseRect = QRectF(static_cast<int>(w * 0.5) - half, static_cast<int>(h * 0.5) - half, w / 10, w / 10);
    updateHandles();
    update();
}

void EllipsePanel::setAmplificationFactor(int factors)
{
    // The argument is a slider position, and only its change counts. From 1 to 11 the step is 10,
    // so k is 1.1; going back divides by the same 1.1.
    const int d = factors - m_lastFactor;
    // The limit is tested before the step, so one large step can pass it: at scale 3.0 a step of
    // 50 gives 3.5.
    if (d > 0 && m_scale < 3.1) {
        const double k = d / 100.0 + 1;
        scaleAboutCentre(k);
        // m_scale adds the steps while the rectangle multiplies them. Two steps of 10 give a scale
        // of 1.2 but a side 1.21 times as long.
        m_scale += k - 1;
        updateHandles();
        update();
    } else if (d < 0 && m_scale > 1) {
        const double k = -d / 100.0 + 1;
        scaleAboutCentre(1.0 / k);
        m_scale -= k - 1;
        updateHandles();
        update();
    }
    // Stored even when a limit blocked the step, so the next change is measured from where the
    // slider really stands.
    m_lastFactor = factors;
}

QString EllipsePanel::doneBtnClicked() const
{
    QJsonObject result;
    result.insert(QStringLiteral("angle"), ShapePanelCommon::number(m_angle));
    result.insert(QStringLiteral("command"), QStringLiteral("ellipse"));
    result.insert(QStringLiteral("domain"), QStringLiteral("draw"));
    // Heights and y go with the item's height, widths and x with its width. The rectangle is the
    // upright one; the receiver has to apply the angle itself.
    result.insert(QStringLiteral("height"), ShapePanelCommon::fraction(m_ellipseRect.height(), height()));
    result.insert(QStringLiteral("width"), ShapePanelCommon::fraction(m_ellipseRect.width(), width()));
    result.insert(QStringLiteral("x"), ShapePanelCommon::fraction(m_ellipseRect.x(), width()));
    result.insert(QStringLiteral("y"), ShapePanelCommon::fraction(m_ellipseRect.y(), height()));
    return ShapePanelCommon::compact(result);
}

QRect EllipsePanel::handleRect(int handle) const
{
    return handle >= 1 && handle <= 4 ? m_handleRects[handle - 1] : QRect();
}

QPointF EllipsePanel::centre() const
{
    return m_ellipseRect.center();
}

// The shape is kept unrotated; mouse positions are turned back by the angle
// before they are tested against it.
QPointF EllipsePanel::unrotate(const QPointF &p) const
{
    const QPointF c = centre();
    const QLineF line(c, p);
    const double r = line.length();
    // The result is turned back and also mirrored top to bottom, as angle() counts upwards while y
    // grows downwards. With centre (400, 300) and angle 0, the point (400, 340) becomes (400,
    // 260). The ellipse and its handles are symmetric, so hit tests still hold, but a press on the
    // lower handle picks number 1. Resizing and the guide cross in paint rely on this.
    const double phi = (line.angle() + m_angle) * ShapePanelCommon::kPi / 180;
    return QPointF(c.x() + r * std::cos(phi), c.y() + r * std::sin(phi));
}

// Handles count from 1, so 0 can mean none. Where the squares of a small ellipse overlap, the
// lowest number wins.
int EllipsePanel::handleAt(const QPointF &unrotated) const
{
    const QPoint q = unrotated.toPoint();
    for (int i = 0; i < 4; ++i) {
        if (m_handleRects[i].contains(q))
            return i + 1;
    }
    return 0;
}

bool EllipsePanel::insideEllipse(const QPointF &unrotated) const
{
    const double rx = m_ellipseRect.width() / 2;
    const double ry = m_ellipseRect.height() / 2;
    // An ellipse squeezed flat has no inside; this also keeps the divisions below from dividing by
    // zero.
    if (rx == 0.0 || ry == 0.0)
        return false;
    const QPointF c = centre();
    const double dy = (unrotated.y() - c.y()) / ry;
    const double dx = (unrotated.x() - c.x()) / rx;
    return dy * dy + dx * dx <= 1.0;
}

void EllipsePanel::updateHandles()
{
    const int a = m_handleSize;
    const int h = a / 2;
    const QRectF &r = m_ellipseRect;
    // The order top, bottom, left, right sets the handle numbers 1 to 4, which the switch in
    // mouseMoveEvent and the guide cross in paint depend on.
    const QPointF corners[4] = {
        QPointF(r.x() + r.width() / 2 - h, r.y() - h),
        QPointF(r.x() + r.width() / 2 - h, r.y() + r.height() - h),
        QPointF(r.x() - h, r.y() + r.height() / 2 - h),
        QPointF(r.x() + r.width() - h, r.y() + r.height() / 2 - h),
    };
    for (int i = 0; i < 4; ++i)
        m_handleRects[i] = QRect(corners[i].toPoint(), QSize(a, a));
}

void EllipsePanel::updateCursor(const QPointF &p)
{
    const QPointF u = unrotate(p);
    ShapePanelCommon::setCursor(this, handleAt(u) != 0, insideEllipse(u));
}

void EllipsePanel::scaleAboutCentre(double k)
{
    const QPointF c = centre();
    const QSizeF size(m_ellipseRect.width() * k, m_ellipseRect.height() * k);
    m_ellipseRect = QRectF(QPointF(c.x() - size.width() / 2, c.y() - size.height() / 2), size);
}

void EllipsePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = event->pos();
    m_startPos = p;
    m_lastPos = p;
    const QPointF u = unrotate(p);
    m_lastResizePos = u.toPoint();
    const int handle = handleAt(u);
    // Handles are tested first because they lie partly inside the ellipse, where the press would
    // otherwise start a move.
    if (handle != 0) {
        m_handle = handle;
        m_resizing = true;
    } else if (insideEllipse(u)) {
        m_moving = true;
    }
    event->accept();
}

void EllipsePanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->pos();
    if (m_resizing) {
        const QPoint q = unrotate(p).toPoint();
        const int dy = q.y() - m_lastResizePos.y();
        const int dx = q.x() - m_lastResizePos.x();
        QRectF &r = m_ellipseRect;
        // Each handle pulls its side and pushes the opposite one: the centre stays.
        switch (m_handle) {
        // With y 260, height 80 and dy -5 the top goes to 255 and the height to 90, so the centre
        // stays at 300.
        case 1: r = QRectF(r.x(), r.y() + dy, r.width(), r.height() - 2 * dy); break;
        case 2: r = QRectF(r.x(), r.y() - dy, r.width(), r.height() + 2 * dy); break;
        case 3: r = QRectF(r.x() + dx, r.y(), r.width() - 2 * dx, r.height()); break;
        case 4: r = QRectF(r.x() - dx, r.y(), r.width() + 2 * dx, r.height()); break;
        default: break;
        }
        m_currentPos = q;
        const QPointF c = centre();
        // The shape also turns with the pointer while it is resized. This needs m_lastPos, which
        // stays in item pixels; m_startPos holds upright-frame points during a resize.
        m_angle += lineAngle(c, m_lastPos) - lineAngle(c, p);
        m_lastPos = p;
    } else if (m_moving) {
        m_currentPos = p;
        const QPoint offset = p - m_startPos;
        const QRect inside(0, 0, static_cast<int>(width()), static_cast<int>(height()));
        // A step that would take the centre out of the item is refused; the edges of the ellipse
        // may still hang over.
        if (inside.contains(centre().toPoint() + offset))
            m_ellipseRect.translate(offset);
    } else {
        m_currentPos = p;
        const QPointF c = centre();
        // The difference can jump by a full turn: from 1 to 359 degrees it is -358, which draws
        // the same as 2. m_angle is not brought back into 0 to 360.
        m_angle += lineAngle(c, m_startPos) - lineAngle(c, p);
    }
    updateHandles();
    update();
    // The next move measures from here. The point is in the upright frame after a resize and in
    // item pixels otherwise.
    m_startPos = m_currentPos;
    m_lastResizePos = m_currentPos;
    updateCursor(p);
}

void EllipsePanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_handle = 0;
    m_moving = false;
    m_resizing = false;
    update();
}

void EllipsePanel::hoverMoveEvent(QHoverEvent *event)
{
    updateCursor(event->posF());
}

void EllipsePanel::wheelEvent(QWheelEvent *event)
{
    // The number tells the direction only, 1 for up and 2 for anything else. The panel does not
    // resize itself here; that is left to the receiver.
    emit sigAmplificationFactor(event->angleDelta().y() > 0 ? 1 : 2);
    event->accept();
}

void EllipsePanel::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPointF c = centre();
    const double w = m_ellipseRect.width();
    const double h = m_ellipseRect.height();
    const int a = m_handleSize;
    const int half = a / 2;

    painter->save();
    // Moving the origin before rotating makes the shape turn about its own centre, so the
    // coordinates below are relative to that centre.
    painter->translate(c);
    painter->rotate(m_angle);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(ShapePanelCommon::outlinePen());
    painter->drawEllipse(QRectF(-w / 2, -h / 2, w, h));
    painter->setPen(ShapePanelCommon::handlePen());
    const QPointF handles[4] = {
        QPointF(-half, -h / 2 - half),
        QPointF(-half, h / 2 - half),
        QPointF(-w / 2 - half, -half),
        QPointF(w / 2 - half, -half),
    };
    for (const QPointF &corner : handles)
        painter->drawEllipse(QRect(corner.toPoint(), QSize(a, a)));
    painter->restore();

    if (m_resizing && m_handle != 0) {
        // Guide cross through the handle being dragged, where it shows on screen.
        const QPointF s = QRectF(m_handleRects[m_handle - 1]).center();
        // Undoes the top to bottom mirroring of unrotate. Handle 1 lies at 90 degrees, and 180 -
        // 90 puts the cross below the centre at angle 0, where the press that picked it landed.
        const double e = m_handle <= 2 ? 180.0 : 0.0;
        const QLineF toHandle(c, s);
        const double phi = (e - toHandle.angle() + m_angle) * ShapePanelCommon::kPi / 180;
        const QPointF g(c.x() + toHandle.length() * std::cos(phi), c.y() + toHandle.length() * std::sin(phi));
        painter->setPen(ShapePanelCommon::handlePen());
        painter->drawLine(QPointF(0, g.y()), QPointF(width(), g.y()));
        painter->drawLine(QPointF(g.x(), 0), QPointF(g.x(), height()));
    }
}
