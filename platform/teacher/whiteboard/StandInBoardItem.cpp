/*
 * Paints a page with its strokes and turns mouse drags into strokes for the host. The host owns
 * the strokes: sendStroke hands one over, then reloadStrokes reads the page's list back and
 * repaints. Mouse points are fractions of the visible view, m_offsetY counts board heights
 * scrolled, and stored points are fractions of the whole content, so sendStroke and paint convert
 * in opposite directions. The host is looked up through WhiteBoardStandIn at each use, and calls
 * to it are skipped when there is none.
 */
#include "StandInBoardItem.h"

#include "IWhiteBoardCallBack.h"
#include "WhiteBoardStandIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickImageProvider>

#include <cmath>

namespace {

// Fractions travel as whole millionths, cut toward zero: 0.1234567 becomes 123456. NaN and
// infinity become 0, since converting them to an integer is undefined.
qint64 wire(double value)
{
    const double v = std::trunc(value * 1000000.0);
    return std::isfinite(v) ? qint64(v) : 0;
}

} // namespace

// The item enrols with the plug-in's root and withdraws in the destructor; the root may be absent
// at either time.
StandInBoardItem::StandInBoardItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // A Qt Quick item gets no mouse button events until it accepts a button.
    setAcceptedMouseButtons(Qt::LeftButton);
    if (WhiteBoardStandIn *root = WhiteBoardStandIn::instance())
        root->addItem(this);
}

StandInBoardItem::~StandInBoardItem()
{
    if (WhiteBoardStandIn *root = WhiteBoardStandIn::instance())
        root->removeItem(this);
}

IWhiteBoardCallBack *StandInBoardItem::callback() const
{
    WhiteBoardStandIn *root = WhiteBoardStandIn::instance();
    return root ? root->callback() : nullptr;
}

// The signal and the strokes go out at once, while the page image follows from the event loop.
void StandInBoardItem::showPage(const QString &imageUrl, double width, double height, double offsetY,
                                const QString &questionId)
{
    m_imageUrl = imageUrl;
    m_offsetY = offsetY;
    const bool isLongImg = !questionId.isEmpty() && !imageUrl.isEmpty();
    emit sigSendUrl(imageUrl, width, height, isLongImg, questionId);
    reloadStrokes();
    if (imageUrl.isEmpty()) {
        m_pageImage = QImage();
        return;
    }
    // The image may have to be downloaded, which waits in an event loop: not
    // in the middle of the host's message handling, and only for the page still on show.
    const quint64 request = ++m_pageRequest;
    QMetaObject::invokeMethod(this, [this, request, imageUrl, offsetY] {
        if (request != m_pageRequest)
            return;
        if (IWhiteBoardCallBack *cb = callback()) {
            cb->getOffsetImage(imageUrl, offsetY);
            fetchPageImage();
            update();
        }
    }, Qt::QueuedConnection);
}

// Null when the item has no QML engine or no "offsetImage" provider is registered; paint then
// leaves the page white. Calling the provider directly bypasses QML's image cache, so the
// unchanging id does not bring back an old picture.
void StandInBoardItem::fetchPageImage()
{
    QQmlEngine *engine = qmlEngine(this);
    auto *provider = engine ? static_cast<QQuickImageProvider *>(engine->imageProvider(QStringLiteral("offsetImage")))
                            : nullptr;
    QSize size;
    m_pageImage = provider ? provider->requestImage(QStringLiteral("standin"), &size, QSize()) : QImage();
}

void StandInBoardItem::reloadStrokes()
{
    m_strokes.clear();
    IWhiteBoardCallBack *cb = callback();
    if (!cb) {
        update();
        return;
    }
    const TrailEntryList trails = cb->getPageTrails();
    for (const TrailEntry &entry : trails) {
        const QJsonObject object = QJsonDocument::fromJson(entry.trail.toUtf8()).object();
        // Text that does not parse gives an empty object and is skipped here as well.
        if (object.value(QStringLiteral("command")).toString() != QLatin1String("trail"))
            continue;
        const QJsonObject content = object.value(QStringLiteral("content")).toObject();
        Stroke stroke;
        stroke.pencil = content.value(QStringLiteral("type")).toString() == QLatin1String("pencil");
        // Width and coordinates are expected as JSON texts; toString gives an empty text for a
        // JSON number, which would read as 0.
        stroke.width = content.value(QStringLiteral("width")).toString().toDouble();
        stroke.color = QColor(QLatin1Char('#') + content.value(QStringLiteral("color")).toString());
        for (const QJsonValue &p : content.value(QStringLiteral("trail")).toArray()) {
            const QJsonObject point = p.toObject();
            stroke.points.append(QPointF(point.value(QStringLiteral("x")).toString().toDouble(),
                                         point.value(QStringLiteral("y")).toString().toDouble()));
        }
        m_strokes.append(stroke);
    }
    update();
}

// The page is at least one board high, so content divided by board tells how many boards long it
// is.
double StandInBoardItem::contentHeight() const
{
    IWhiteBoardCallBack *cb = callback();
    if (!cb)
        return 1.0;
    return qMax(cb->getCurrentImageHeight(), cb->getBoardHeight());
}

// Layers go from bottom to top: white ground, page image, strokes in the host's order, pointer.
// The image starts at the top without m_offsetY, because the host was given the offset when the
// picture was requested.
void StandInBoardItem::paint(QPainter *painter)
{
    const double w = width();
    const double h = height();
    painter->fillRect(QRectF(0, 0, w, h), Qt::white);
    if (!m_pageImage.isNull())
        painter->drawImage(QRectF(0, 0, w, m_pageImage.height() * w / qMax(1, m_pageImage.width())), m_pageImage);
    IWhiteBoardCallBack *cb = callback();
    const double board = cb ? cb->getBoardHeight() : 1.0;
    const double content = contentHeight();
    painter->setRenderHint(QPainter::Antialiasing);
    for (const Stroke &stroke : qAsConst(m_strokes)) {
        // Erasing is painting in white, so it covers what came earlier in the list, and the order
        // of strokes matters.
        QPen pen(stroke.pencil ? stroke.color : QColor(Qt::white));
        // Widths are fractions of the item's width: 0.002 on 1000 pixels gives 2, and nothing gets
        // thinner than 1.
        pen.setWidthF(qMax(1.0, stroke.width * w));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        QPainterPath path;
        for (int i = 0; i < stroke.points.size(); ++i) {
            const QPointF &p = stroke.points.at(i);
            // With board 0.5, content 2.0, offset 1 and 400 pixels of height, a stored y of 0.375
            // lies at 0.75, which is 0.25 below the scrolled top, half a board, hence pixel 200.
            const double viewY = board > 0 ? (p.y() * content - m_offsetY * board) / board * h : 0;
            const QPointF at(p.x() * w, viewY);
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        // A path of one point has a move but no line and would paint nothing, so a click is drawn
        // as a dot.
        if (stroke.points.size() == 1)
            painter->drawPoint(path.pointAtPercent(0));
        else
            painter->drawPath(path);
    }
    if (m_pointerShown) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 0, 0));
        painter->drawEllipse(QPointF(m_pointer.x() * w, m_pointer.y() * h), 6.0, 6.0);
    }
}

// Returns the host's answer, or false without a host or points. The strokes are read back even
// when the host refuses.
bool StandInBoardItem::sendStroke(const QVector<QPointF> &boardPoints)
{
    IWhiteBoardCallBack *cb = callback();
    if (!cb || boardPoints.isEmpty())
        return false;
    const double board = cb->getBoardHeight();
    const double content = contentHeight();
    QJsonArray pts;
    for (const QPointF &p : boardPoints) {
        pts.append(wire(p.x()));
        // The inverse of the conversion in paint: view y 0.5 with offset 1, board 0.5 and content
        // 2.0 gives 1.5 * 0.5 / 2.0 = 0.375, sent as 375000.
        pts.append(wire(content > 0 ? (p.y() + m_offsetY) * board / content : 0));
    }
    const QJsonObject trail{{QStringLiteral("pts"), pts},
                            {QStringLiteral("width"), wire(m_eraser ? m_eraserWidth : m_penWidth)},
                            {QStringLiteral("color"), m_penColor},
                            {QStringLiteral("type"), m_eraser ? 0 : 1}};
    const bool sent = cb->drawLine(trail);
    // The host applied it to its page without a redraw: read the page again.
    reloadStrokes();
    return sent;
}

// The host gets the offset with its sign, while the item keeps the magnitude: -1.5 is stored as
// 1.5, because paint and sendStroke count downward from the top.
void StandInBoardItem::getOffsetImage(const QString &imageUrl, double offsetY)
{
    if (IWhiteBoardCallBack *cb = callback()) {
        m_imageUrl = imageUrl;
        m_offsetY = std::fabs(offsetY);
        cb->getOffsetImage(imageUrl, offsetY);
        fetchPageImage();
        update();
    }
}

// As getOffsetImage, but for the page already on show; the first and third arguments are not used.
void StandInBoardItem::getOffSetImage(double, double offsetY, double)
{
    if (IWhiteBoardCallBack *cb = callback()) {
        m_offsetY = std::fabs(offsetY);
        cb->getOffSetImage(offsetY);
        fetchPageImage();
        update();
    }
}

// Only asks the host; the strokes on show change with the next reloadStrokes.
void StandInBoardItem::clearScreen(int type, int pageNo, int totalNum)
{
    if (IWhiteBoardCallBack *cb = callback())
        cb->clearTrails(type, pageNo, totalNum);
}

void StandInBoardItem::clearScreen()
{
    if (IWhiteBoardCallBack *cb = callback())
        cb->clearTrails();
}

void StandInBoardItem::setPenColor(const QString &color)
{
    // Keeps the last six digits, so "#80ff0000" loses its alpha and becomes "ff0000".
    // reloadStrokes puts the # back when reading colors.
    m_penColor = QString(color).remove(QLatin1Char('#')).right(6);
    m_eraser = false;
}

void StandInBoardItem::changeBrushSize(double width)
{
    m_penWidth = width;
    m_eraser = false;
}

// Setting a size selects the eraser; setting a pen color or brush size returns to the pen. The two
// widths are kept apart, so neither tool loses its own.
void StandInBoardItem::setEraserSize(double size)
{
    m_eraserWidth = size;
    m_eraser = true;
}

// Type 4 is the pointer, with which mouse moves point instead of drawing. Any other type takes the
// dot away.
void StandInBoardItem::setCursorShapeTypes(int types)
{
    m_cursorType = types;
    if (types != 4 && m_pointerShown) {
        m_pointerShown = false;
        update();
    }
}

void StandInBoardItem::setCurrentImgUrl(const QString &url)
{
    m_imageUrl = url;
}

bool StandInBoardItem::testDrawStroke(const QVariantList &points)
{
    QVector<QPointF> board;
    for (const QVariant &p : points)
        board.append(p.toPointF());
    return sendStroke(board);
}

bool StandInBoardItem::testPointer(double x, double y)
{
    return pointAt(x, y);
}

// The dot is shown even without a host; the result tells only whether the host took it.
bool StandInBoardItem::pointAt(double x, double y)
{
    m_pointer = QPointF(x, y);
    m_pointerShown = true;
    update();
    IWhiteBoardCallBack *cb = callback();
    return cb && cb->drawPointer(x, y);
}

bool StandInBoardItem::testScroll(double offsetY)
{
    IWhiteBoardCallBack *cb = callback();
    return cb && cb->drawScroll(0.0, offsetY);
}

QImage StandInBoardItem::testPaintedImage()
{
    // At least 1 by 1, since a painter cannot open on an empty image.
    QImage image(qMax(1, int(width())), qMax(1, int(height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter);
    return image;
}

void StandInBoardItem::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    emit sigFocusTrailboard();
    // The press already counts as the first point, so a click without a move sends a one-point
    // stroke. The lower bound of 1.0 avoids dividing by zero while the item has no size.
    m_drag = {QPointF(event->localPos().x() / qMax(1.0, width()), event->localPos().y() / qMax(1.0, height()))};
}

void StandInBoardItem::mouseMoveEvent(QMouseEvent *event)
{
    if (m_cursorType == 4) {
        pointAt(event->localPos().x() / qMax(1.0, width()), event->localPos().y() / qMax(1.0, height()));
        return;
    }
    m_drag.append(QPointF(event->localPos().x() / qMax(1.0, width()), event->localPos().y() / qMax(1.0, height())));
}

void StandInBoardItem::mouseReleaseEvent(QMouseEvent *)
{
    // The drag is taken out and cleared before the host is called, so a call back into the item
    // finds no old points. In pointer mode it is dropped.
    const QVector<QPointF> drag = m_drag;
    m_drag.clear();
    if (m_cursorType != 4)
        sendStroke(drag);
    emit sigMouseRelease();
}
