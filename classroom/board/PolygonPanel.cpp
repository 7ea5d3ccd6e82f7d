/*
 * Builds a regular line, triangle or larger polygon in item pixels and lets the user reshape it
 * with the mouse. m_vertices is the single source of the shape: m_handleRects is derived from it
 * and has to be rebuilt after each change, because hit testing and painting index both lists
 * together. A press decides between a vertex drag and a body drag, moves edit the vertices, and
 * the release ends both. The confirmed shape is read back as JSON with positions as fractions of
 * the item size.
 */
#include "PolygonPanel.h"

#include "ShapePanelCommon.h"

#include <QHoverEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// An empty list gives (0, 0), which avoids a division by zero.
QPointF meanOf(const QVector<QPointF> &points)
{
    QPointF sum;
    for (const QPointF &p : points)
        sum += p;
    return points.isEmpty() ? sum : sum / points.size();
}

// Distance of p from the line through origin along direction.
double distanceToLine(const QPointF &p, const QPointF &origin, const QPointF &direction)
{
    // The cross product divided by the direction's length is the perpendicular distance. With
    // origin (0, 0), direction (0, 2) and p (3, 5) it is |0*5 - 2*3| / 2 = 3.
    const double len = std::hypot(direction.x(), direction.y());
    // A zero direction defines no line, so the distance to the origin point is used instead.
    if (len == 0.0)
        return std::hypot(p.x() - origin.x(), p.y() - origin.y());
    const QPointF d = p - origin;
    return std::abs(direction.x() * d.y() - direction.y() * d.x()) / len;
}

} // namespace

PolygonPanel::PolygonPanel(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Qt Quick items get neither hover events nor mouse buttons by default; without these calls
    // the cursor rule and the drags would not run.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(ItemAcceptsDrops, true);
}

void PolygonPanel::closePanel()
{
}

void PolygonPanel::setInitWindowType(int types)
{
    const double w = width();
    const double h = height();
    // Values below 2 fall back to a triangle; 2 gives a line.
    m_vertexCount = types < 2 ? 3 : types;
    // The handle size follows the item width at this moment, so a width of 1600 gives 20 pixels. A
    // later resize does not change it.
    m_handleSize = static_cast<int>(w / 80);
    const QPointF c(static_cast<int>(w * 0.5), static_cast<int>(h * 0.5));
    const double radius = w / 20;
    const int step = 360 / m_vertexCount;
    const bool odd = m_vertexCount % 2 != 0;
    // Odd counts point up; even counts sit with a flat top and bottom.
    m_vertices.clear();
    for (int i = 0; i < m_vertexCount; ++i) {
        // The y axis points down, so 270 degrees is up. Three vertices land at 270, 150 and 30
        // degrees, four at 315, 225, 135 and 45, and two at 270 and 90, a vertical line.
        const int degrees = odd ? 270 - i * step : 360 - step / 2 - i * step;
        const double rad = degrees * ShapePanelCommon::kPi / 180;
        m_vertices.append(QPointF(c.x() + radius * std::cos(rad), c.y() + radius * std::sin(rad)));
    }
    recentreHandles();
    update();
}

void PolygonPanel::setAmplificationFactor(int factors)
{
    // Only the change since the last slider value counts. The value is remembered before the early
    // returns, so the next call measures from the slider's latest position.
    const int d = factors - m_lastFactor;
    m_lastFactor = factors;
    if (d == 0 || m_vertices.isEmpty())
        return;
    const QPointF oldMean = meanOf(m_vertices);
    if (d > 0) {
        if (m_scale >= 3.1)
            return;
        const double k = d / 100.0 + 1;
        m_scale += k - 1;
        const QRectF inside(0, 0, static_cast<int>(width()), static_cast<int>(height()));
        for (const QPointF &v : qAsConst(m_vertices)) {
            if (!inside.contains(v * k))
                return;
        }
        scaleVertices(k);
    } else {
        if (m_scale <= 1)
            return;
        // Shrinking divides by the factor that the same slider distance would multiply by: a
        // change of -10 gives k = 1.1 and scales by 1 / 1.1.
        const double k = -d / 100.0 + 1;
        m_scale -= k - 1;
        scaleVertices(1.0 / k);
    }
    // scaleVertices works from the item's top left corner and so moves the shape as well. Shifting
    // by the difference of the means puts its centre back where it was.
    const QPointF back = oldMean - meanOf(m_vertices);
    for (QPointF &v : m_vertices)
        v += back;
    recentreHandles();
    update();
}

void PolygonPanel::scaleVertices(double k)
{
    for (QPointF &v : m_vertices)
        v *= k;
}

// Coordinates are written as text with six decimals. A triangle yields four trail points and a
// line two.
QString PolygonPanel::doneBtnClicked() const
{
    QJsonArray trail;
    auto add = [&](const QPointF &v) {
        QJsonObject point;
        point.insert(QStringLiteral("x"), ShapePanelCommon::fraction(v.x(), width()));
        point.insert(QStringLiteral("y"), ShapePanelCommon::fraction(v.y(), height()));
        trail.append(point);
    };
    for (const QPointF &v : m_vertices)
        add(v);
    // A closed shape repeats its first vertex; a line does not.
    if (m_vertices.size() > 2)
        add(m_vertices.first());
    QJsonObject result;
    result.insert(QStringLiteral("command"), QStringLiteral("polygon"));
    result.insert(QStringLiteral("domain"), QStringLiteral("draw"));
    result.insert(QStringLiteral("trail"), trail);
    return ShapePanelCommon::compact(result);
}

QRect PolygonPanel::handleFor(const QPointF &vertex) const
{
    // The square is centred on the vertex: with size 20, a vertex at (100, 50) gets the rectangle
    // starting at (90, 40).
    const int half = m_handleSize / 2;
    return QRect((vertex - QPointF(half, half)).toPoint(), QSize(m_handleSize, m_handleSize));
}

void PolygonPanel::recentreHandles()
{
    m_handleRects.clear();
    for (const QPointF &v : qAsConst(m_vertices))
        m_handleRects.append(handleFor(v));
}

// Where handles overlap the last one wins, which is also the one painted on top. The result is -1
// when no handle is hit.
int PolygonPanel::vertexAt(const QPoint &p) const
{
    int found = -1;
    for (int i = 0; i < m_handleRects.size(); ++i) {
        if (m_handleRects.at(i).contains(p))
            found = i;
    }
    return found;
}

bool PolygonPanel::insideShape(const QPointF &p) const
{
    // A line has no area to hit, so a band around it takes the pointer. With handle size 20 it
    // reaches 10 pixels to each side, along the unit normal n.
    if (m_vertices.size() == 2) {
        const QPointF a = m_vertices.at(0);
        const QPointF b = m_vertices.at(1);
        const QPointF d = b - a;
        const double len = std::hypot(d.x(), d.y());
        // Two coinciding points have no normal; dividing by their distance would fail.
        if (len == 0.0)
            return false;
        const double half = m_handleSize / 2;
        const QPointF n(-d.y() / len * half, d.x() / len * half);
        const QPolygonF band({a + n, b + n, b - n, a - n});
        return band.containsPoint(p, Qt::OddEvenFill);
    }
    return QPolygonF(m_vertices).containsPoint(p, Qt::OddEvenFill);
}

void PolygonPanel::updateCursor(const QPoint &p)
{
    ShapePanelCommon::setCursor(this, vertexAt(p) >= 0, insideShape(p));
}

void PolygonPanel::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->pos();
    m_lastPos = p;
    const int index = vertexAt(p);
    // A press on a handle may also lie inside the shape, which sets both flags. mouseMoveEvent
    // tests the vertex drag first, so the vertex wins.
    if (index >= 0) {
        m_vertexDrag = true;
        m_dragIndex = index;
    }
    if (insideShape(p))
        m_bodyDrag = true;
    // Accepting the press keeps the mouse grab here, so the following moves and the release
    // arrive.
    event->accept();
}

void PolygonPanel::mouseMoveEvent(QMouseEvent *event)
{
    const int maxX = static_cast<int>(width());
    const int maxY = static_cast<int>(height());
    // The pointer is held within the item, so a drag that leaves the board stops at its edge.
    const QPoint q(qBound(0, event->pos().x(), maxX), qBound(0, event->pos().y(), maxY));
    m_currentPos = q;
    const QPoint delta = q - m_lastPos;
    if (m_vertexDrag && m_dragIndex >= 0 && m_dragIndex < m_vertices.size()) {
        m_vertices[m_dragIndex] += delta;
        // Only one vertex moved, so only its handle needs rebuilding.
        m_handleRects[m_dragIndex] = handleFor(m_vertices.at(m_dragIndex));
    } else if (m_bodyDrag) {
        // Each axis of the move is dropped on its own when it would push a vertex out.
        double dx = delta.x();
        double dy = delta.y();
        for (const QPointF &v : qAsConst(m_vertices)) {
            // With a vertex at x = 5, a move of (-8, 3) loses its x part and still applies y, so
            // the shape slides along the edge.
            if (v.y() + dy < 0 || v.y() + dy > height())
                dy = 0;
            if (v.x() + dx < 0 || v.x() + dx > width())
                dx = 0;
        }
        for (QPointF &v : m_vertices)
            v += QPointF(dx, dy);
        recentreHandles();
    }
    m_lastPos = q;
    update();
    updateCursor(q);
}

void PolygonPanel::mouseReleaseEvent(QMouseEvent *)
{
    // m_dragIndex keeps its old value; the cleared flag is what stops the drag and, with the
    // repaint, removes the guide lines.
    m_bodyDrag = false;
    m_vertexDrag = false;
    update();
}

void PolygonPanel::hoverMoveEvent(QHoverEvent *event)
{
    updateCursor(event->pos());
}

void PolygonPanel::wheelEvent(QWheelEvent *event)
{
    // The wheel changes no vertex here. It reports 1 for turning up and 2 otherwise, and scaling
    // happens through setAmplificationFactor.
    emit sigAmplificationFactor(event->angleDelta().y() > 0 ? 1 : 2);
    event->accept();
}

void PolygonPanel::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(ShapePanelCommon::outlinePen());
    painter->drawPolygon(QPolygonF(m_vertices), Qt::OddEvenFill);
    painter->setPen(ShapePanelCommon::handlePen());
    for (const QRect &r : qAsConst(m_handleRects))
        painter->drawEllipse(QRectF(r));
    // While a vertex is dragged, a cross through it spans the whole item to show what it is level
    // with.
    if (m_vertexDrag && m_dragIndex >= 0 && m_dragIndex < m_vertices.size()) {
        const QPointF v = m_vertices.at(m_dragIndex);
        painter->drawLine(QPointF(v.x(), 0), QPointF(v.x(), height()));
        painter->drawLine(QPointF(0, v.y()), QPointF(width(), v.y()));
        drawGuides(painter);
    }
}

// Helps line the dragged vertex up into a parallelogram (four vertices) or an
// isosceles triangle (three) once it comes close.
void PolygonPanel::drawGuides(QPainter *painter) const
{
    const double w = width();
    const double h = height();
    // The catch distance is an eightieth of the width, 20 pixels at 1600.
    const double near = w / 80;
    const QPointF p = m_vertices.at(m_dragIndex);
    // Extends a line to the top and bottom edges; dir.y() must not be zero. Origin (50, 100),
    // direction (1, 2) and height 400 give x 0 at the top and 200 at the bottom.
    auto acrossHeight = [&](const QPointF &origin, const QPointF &dir) {
        const double x0 = origin.x() + (0 - origin.y()) * dir.x() / dir.y();
        const double x1 = origin.x() + (h - origin.y()) * dir.x() / dir.y();
        painter->drawLine(QPointF(x0, 0), QPointF(x1, h));
    };
    const int n = m_vertices.size();
    if (n == 4) {
        // a and b are the neighbours of the dragged vertex and c is the opposite one. In a
        // parallelogram p lies on the line through b parallel to ac, and on the line through a
        // parallel to bc.
        const QPointF a = m_vertices.at((m_dragIndex + 3) % 4);
        const QPointF b = m_vertices.at((m_dragIndex + 1) % 4);
        const QPointF c = m_vertices.at((m_dragIndex + 2) % 4);
        const QPointF ac = c - a;
        if (ac.x() != 0.0 && ac.y() != 0.0 && distanceToLine(p, b, ac) <= near)
            acrossHeight(b, ac);
        const QPointF bc = c - b;
        if (bc.x() != 0.0 && bc.y() != 0.0 && distanceToLine(p, a, bc) <= near)
            acrossHeight(a, bc);
    } else if (n == 3) {
        const QPointF q1 = m_vertices.at((m_dragIndex + 1) % 3);
        const QPointF q2 = m_vertices.at((m_dragIndex + 2) % 3);
        // The sides from p are equal when p lies on the perpendicular bisector of the opposite
        // side, which runs through its midpoint m.
        const QPointF m = (q1 + q2) / 2;
        const QPointF base = q2 - q1;
        const QPointF perpendicular(-base.y(), base.x());
        if (distanceToLine(p, m, perpendicular) > near)
            return;
        // A vertical base has a horizontal bisector, which acrossHeight cannot draw.
        if (perpendicular.y() == 0.0)
            painter->drawLine(QPointF(0, m.y()), QPointF(w, m.y()));
        else
            acrossHeight(m, perpendicular);
    }
}
