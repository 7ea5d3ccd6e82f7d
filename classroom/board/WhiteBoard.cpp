#include "WhiteBoard.h"

#include "BoardPainter.h"
#include "WhiteBoardCtrlBase.h"
#include "WhiteBoardMsg.h"

#include <QCursor>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {

const double kShapeWidth = 0.000977;
const double kTrailDotStep = 0.0000001;
const int kMostPendingBatches = 64;
const QPointF kPointerShift(5, 35);

// Texts of the board form, numbers where a panel hands numbers.
double number(const QJsonValue &value)
{
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

QVector<QPointF> pointsOf(const QJsonArray &trail)
{
    QVector<QPointF> points;
    points.reserve(trail.size());
    for (const QJsonValue &p : trail) {
        const QJsonObject o = p.toObject();
        points.append(QPointF(number(o.value(QStringLiteral("x"))), number(o.value(QStringLiteral("y")))));
    }
    return points;
}

const QColor kPalette[] = {QColor("#000000"), QColor("#ff0000"), QColor("#ffd800"), QColor("#00aeef"),
                           QColor("#aaaaaa"), QColor("#363aee"), QColor("#84c000"), QColor("#ff00ff")};

WhiteBoard::ControllerAccessor &controllerAccessor()
{
    static WhiteBoard::ControllerAccessor accessor;
    return accessor;
}

} // namespace

void WhiteBoard::setControllerAccessor(const ControllerAccessor &accessor)
{
    controllerAccessor() = accessor;
}

WhiteBoard::WhiteBoard(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_whiteBoardCtrl(controllerAccessor() ? controllerAccessor()() : nullptr)
{
    init();
}

WhiteBoard::WhiteBoard(WhiteBoardCtrlBase *ctrl, QQuickItem *parent) : QQuickPaintedItem(parent), m_whiteBoardCtrl(ctrl)
{
    init();
}

WhiteBoard::~WhiteBoard() = default;

void WhiteBoard::init()
{
    setAcceptedMouseButtons(Qt::LeftButton);
    freshSurface();
    m_penColor = QColor(0, 0, 0);
    m_toolType = 1;
    m_brushSize = 0.000997;
    setCursor(Qt::PointingHandCursor);
    connect(this, &QQuickItem::heightChanged, this, &WhiteBoard::onCtentsSizeChanged);
    connect(this, &QQuickItem::widthChanged, this, &WhiteBoard::onCtentsSizeChanged);
    if (m_whiteBoardCtrl) {
        connect(m_whiteBoardCtrl, &WhiteBoardCtrlBase::sigAuthChange, this, &WhiteBoard::sigAuthChange);
        connect(m_whiteBoardCtrl, &WhiteBoardCtrlBase::sigDrawLine, this, &WhiteBoard::drawRemoteLine);
        connect(m_whiteBoardCtrl, &WhiteBoardCtrlBase::sigDrawPage, this, &WhiteBoard::drawPage);
        connect(m_whiteBoardCtrl, &WhiteBoardCtrlBase::sigZoomInOut, this, &WhiteBoard::getOffSetImage);
        connect(m_whiteBoardCtrl, &WhiteBoardCtrlBase::sigPointerPosition, this, &WhiteBoard::onSigPointerPosition);
    }
    m_pointerTimer = new QTimer(this);
    connect(m_pointerTimer, &QTimer::timeout, this, &WhiteBoard::onPointerTimerout);
    updateCursorShape();
}

void WhiteBoard::paint(QPainter *painter)
{
    if (!painter) {
        qCritical() << "painter is null!";
        return;
    }
    paintPending();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, int(width()), int(height())), m_boardPixmap);
}

QImage WhiteBoard::boardImage()
{
    paintPending();
    return m_boardPixmap;
}

void WhiteBoard::paintPending()
{
    if (m_pending.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    for (const PendingTrails &batch : qAsConst(m_pending))
        paintTrails(batch);
    m_pending.clear();
}

// ---- Tools -------------------------------------------------------------------

void WhiteBoard::updateCursorShape()
{
    auto picture = [this](const char *path, int hotX, int hotY) {
        const QPixmap pixmap(QString::fromLatin1(path));
        if (pixmap.isNull()) {
            qDebug().noquote() << "WhiteBoard::updateCursorShape no picture" << path;
            return;
        }
        setCursor(QCursor(pixmap, hotX, hotY));
    };
    switch (m_cursorShape) {
    case 0:
        setCursor(Qt::ArrowCursor);
        m_toolType = -1;
        break;
    case 1:
        picture(":/images/sdthcr_mouse_pen.png", 2, 26);
        break;
    case 2:
        // A negative hot spot coordinate is the picture's centre on that axis.
        picture(":/images/sdthcr_mouse_bigeraser.png", 2, -20);
        break;
    case 3:
        picture(":/images/sdthcr_mouse_smalleraser.png", 2, 20);
        break;
    case 4:
        picture(":/images/thcr_mouse_hand.png", 2, 26);
        m_toolType = 0;
        break;
    default:
        break;
    }
}

void WhiteBoard::changePenColor(QColor color)
{
    m_penColor = color;
    m_cursorShape = 1;
    m_toolType = 1;
    updateCursorShape();
}

void WhiteBoard::setPenColor(int pencolors)
{
    if (pencolors < 0 || pencolors >= int(sizeof(kPalette) / sizeof(kPalette[0])))
        return;
    changePenColor(kPalette[pencolors]);
}

void WhiteBoard::changeBrushSize(double size)
{
    m_brushSize = size;
    m_cursorShape = 1;
    m_toolType = 1;
    updateCursorShape();
}

void WhiteBoard::setCursorShapeTypes(int types)
{
    m_toolType = 2;
    m_cursorShape = types;
    if (types == 2) {
        m_eraserSize = 0.03;
    } else if (types == 1) {
        m_cursorShape = 3;
        m_eraserSize = 0.02;
    }
    updateCursorShape();
}

void WhiteBoard::setEraserSize(double size)
{
    m_eraserSize = size;
}

// ---- Coordinates -----------------------------------------------------------

QPointF WhiteBoard::boardFraction(const QPointF &pos) const
{
    const double w = width() > 0 ? width() : 1;
    const double h = height() > 0 ? height() : 1;
    return QPointF(pos.x() / w, pos.y() / h);
}

double WhiteBoard::contentHeight() const
{
    return qMax(m_whiteBoardCtrl ? m_whiteBoardCtrl->getCurrentImageHeight() : 0.0, height());
}

double WhiteBoard::viewToContentY(double y) const
{
    if (!m_whiteBoardCtrl)
        return y;
    return WhiteBoardMsg::viewToContentY(y, height(), contentHeight(), m_offsetY);
}

double WhiteBoard::contentToViewY(double y) const
{
    if (!m_whiteBoardCtrl)
        return y;
    return WhiteBoardMsg::contentToViewY(y, height(), contentHeight(), m_offsetY);
}

// ---- Local drawing ---------------------------------------------------------

void WhiteBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit sigFocusTrailboard();
    if (m_toolType != 0) {
        m_points.clear();
        m_lastPoint = m_currentPoint = boardFraction(event->localPos());
        m_points.append(m_currentPoint);
    } else {
        const QPointF p = event->localPos() - kPointerShift;
        emit sigCursorPointer(true, int(p.x()), int(p.y()));
        sendPointer(p);
    }
    m_pointerMoveCount = 0;
    emit sigMousePress();
}

void WhiteBoard::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_toolType == -1)
        return;
    if (m_toolType == 0) {
        const QPointF p = event->localPos() - kPointerShift;
        emit sigCursorPointer(true, int(p.x()), int(p.y()));
        if (++m_pointerMoveCount >= 5) {
            m_pointerMoveCount = 0;
            sendPointer(p);
        }
        return;
    }
    m_lastPoint = m_currentPoint;
    m_currentPoint = boardFraction(event->localPos());
    m_points.append(m_currentPoint);
    drawLocalLineSegment();
    update();
}

void WhiteBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_toolType != 0 && m_points.size() > 1)
        sendStroke();
    m_points.clear();
    emit sigMouseRelease();
}

void WhiteBoard::sendPointer(const QPointF &p)
{
    if (!m_whiteBoardCtrl || width() <= 0 || height() <= 0)
        return;
    m_whiteBoardCtrl->drawPointer(p.x() / width(), viewToContentY(p.y() / height()));
}

void WhiteBoard::sendStroke()
{
    if (!m_whiteBoardCtrl) {
        qWarning() << "draw line is failed, m_whiteBoardCtrl is null!";
        return;
    }
    // Chunks of up to 38 points, each sharing three with the next, so the
    // receiver's smoothing joins them without a gap.
    const int n = m_points.size();
    const int chunks = (n - 1) / 35 + 1;
    const double factor = contentHeight() > 0 ? height() / contentHeight() : 1.0;
    for (int k = 0; k < chunks; ++k) {
        const int from = 35 * k;
        const int to = qMin(35 * k + 38, n);
        m_whiteBoardCtrl->drawLine(m_points.mid(from, to - from), m_toolType, m_brushSize, m_eraserSize,
                                   m_penColor.name(), factor, m_offsetY);
    }
}

QVector<QPointF> WhiteBoard::smoothed(const QVector<QPointF> &points)
{
    return BoardPainter::smoothed(points);
}

void WhiteBoard::drawPolyline(const QVector<QPointF> &points, double width, const QColor &color, bool clear)
{
    paintPending();
    m_surfaceIsPage = false;
    BoardPainter::polyline(m_boardPixmap, QSizeF(this->width(), height()), points, width, color, clear);
}

void WhiteBoard::drawLineToImage(const QVector<QPointF> &points, double width, const QColor &color, int type)
{
    paintPending();
    QMutexLocker lock(&m_mutex);
    m_surfaceIsPage = false;
    BoardPainter::stroke(m_boardPixmap, QSizeF(this->width(), height()), points, width, color, type == 2, true,
                         kTrailDotStep);
}

void WhiteBoard::drawLocalLineSegment()
{
    QVector<QPointF> last = m_points.mid(qMax(0, m_points.size() - 3));
    if (last.size() == 3)
        last = smoothed(last);
    const bool eraser = m_toolType == 2;
    drawPolyline(last, eraser ? m_eraserSize : m_brushSize, m_penColor, eraser);
}

void WhiteBoard::drawPolygonToImage(const QVector<QPointF> &points, double width, const QColor &color, int type)
{
    if (points.isEmpty())
        return;
    drawPolyline(points, width, color, type == 2);
    update();
}

void WhiteBoard::drawEllipseToImage(const QRectF &rect, double width, const QColor &color, double angle)
{
    if (m_boardPixmap.isNull())
        return;
    paintPending();
    m_surfaceIsPage = false;
    BoardPainter::ellipse(m_boardPixmap, QSizeF(this->width(), height()), rect, width, color, angle);
    update();
}

// ---- Shapes from the panels ------------------------------------------------

void WhiteBoard::drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY)
{
    qDebug().noquote() << "command ==" << cmd << backGroundHeight << ImageY;
    const QJsonDocument doc = QJsonDocument::fromJson(cmd.toUtf8());
    if (!doc.isObject()) {
        update();
        return;
    }
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("domain")).toString() != QLatin1String("draw"))
        return;
    const QString command = o.value(QStringLiteral("command")).toString();
    const QString color = m_penColor.name().mid(1);

    if (command == QLatin1String("polygon")) {
        if (!m_whiteBoardCtrl) {
            qWarning() << "draw polygon is failed, m_whiteBoardCtrl is null!";
            return;
        }
        const QVector<QPointF> points = pointsOf(o.value(QStringLiteral("trail")).toArray());
        drawPolygonToImage(points, kShapeWidth, m_penColor, 1);
        QJsonArray trail;
        for (const QPointF &p : points)
            trail.append(QJsonObject{{QStringLiteral("x"), WhiteBoardMsg::text6(p.x())},
                                     {QStringLiteral("y"), WhiteBoardMsg::text6(viewToContentY(p.y()))}});
        m_whiteBoardCtrl->drawPolygon(QJsonObject{{QStringLiteral("trail"), trail},
                                                  {QStringLiteral("width"), WhiteBoardMsg::text6(kShapeWidth)},
                                                  {QStringLiteral("color"), color}});
    } else if (command == QLatin1String("ellipse")) {
        if (!m_whiteBoardCtrl) {
            qWarning() << "draw ellipse is failed, m_whiteBoardCtrl is null!";
            return;
        }
        const double x = number(o.value(QStringLiteral("x")));
        const double y = number(o.value(QStringLiteral("y")));
        const double w = number(o.value(QStringLiteral("width")));
        const double angle = number(o.value(QStringLiteral("angle")));
        const double h = height() > 0 ? number(o.value(QStringLiteral("height"))) * backGroundHeight / height() : 0;
        drawEllipseToImage(QRectF(x, y, w, h), kShapeWidth, m_penColor, angle);
        const double H = contentHeight();
        m_whiteBoardCtrl->drawEllipse(
            QJsonObject{{QStringLiteral("rectX"), WhiteBoardMsg::text6(x)},
                        {QStringLiteral("rectY"), WhiteBoardMsg::text6(viewToContentY(y))},
                        {QStringLiteral("rectWidth"), WhiteBoardMsg::text6(w)},
                        {QStringLiteral("rectHeight"), WhiteBoardMsg::text6(H > 0 ? height() * h / H : h)},
                        {QStringLiteral("angle"), WhiteBoardMsg::text6(angle)},
                        {QStringLiteral("width"), WhiteBoardMsg::text6(kShapeWidth)},
                        {QStringLiteral("color"), color}});
    }
}

// ---- Page messages ---------------------------------------------------------

void WhiteBoard::parseDrawCommand(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("domain")).toString() != QLatin1String("draw"))
        return;
    const QString command = o.value(QStringLiteral("command")).toString();
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();
    if (command == QLatin1String("trail"))
        paintTrail(content);
    else if (command == QLatin1String("polygon"))
        paintPolygon(content);
    else if (command == QLatin1String("ellipse"))
        paintEllipse(content);
}

void WhiteBoard::paintTrail(const QJsonObject &content)
{
    if (!m_whiteBoardCtrl || height() <= 0)
        return;
    QVector<QPointF> points = pointsOf(content.value(QStringLiteral("trail")).toArray());
    for (QPointF &p : points)
        p.setY(contentToViewY(p.y()));
    const double width = number(content.value(QStringLiteral("width"))) * m_whiteBoardCtrl->getBoardHeight() / height();
    const bool pencil = content.value(QStringLiteral("type")).toString() == QLatin1String("pencil");
    drawLineToImage(points, width, QColor(QLatin1Char('#') + content.value(QStringLiteral("color")).toString()),
                    pencil ? 1 : 2);
}

void WhiteBoard::paintPolygon(const QJsonObject &content)
{
    QVector<QPointF> points = pointsOf(content.value(QStringLiteral("trail")).toArray());
    for (QPointF &p : points)
        p.setY(contentToViewY(p.y()));
    drawPolygonToImage(points, kShapeWidth, QColor(QLatin1Char('#') + content.value(QStringLiteral("color")).toString()),
                       1);
}

void WhiteBoard::paintEllipse(const QJsonObject &content)
{
    double rectHeight = number(content.value(QStringLiteral("rectHeight")));
    if (m_whiteBoardCtrl && height() > 0)
        rectHeight = rectHeight * contentHeight() / height();
    const QRectF rect(number(content.value(QStringLiteral("rectX"))),
                      contentToViewY(number(content.value(QStringLiteral("rectY")))),
                      number(content.value(QStringLiteral("rectWidth"))), rectHeight);
    drawEllipseToImage(rect, kShapeWidth, QColor(QLatin1Char('#') + content.value(QStringLiteral("color")).toString()),
                       number(content.value(QStringLiteral("angle"))));
}

void WhiteBoard::drawRemoteLine(QString command)
{
    parseDrawCommand(command);
    update();
}

void WhiteBoard::freshSurface()
{
    const QSize size(qMax(0, int(width())), qMax(0, int(height())));
    m_boardPixmap = size.isEmpty() ? QImage() : QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (!m_boardPixmap.isNull())
        m_boardPixmap.fill(QColor(255, 255, 255, 0));
    m_pending.clear();
    m_paintedTrails = 0;
    m_surfaceIsPage = false;
}

WhiteBoard::PaintedUnder WhiteBoard::paintedUnderNow() const
{
    PaintedUnder now;
    now.size = m_boardPixmap.size();
    now.height = height();
    now.contentHeight = contentHeight();
    now.boardHeight = m_whiteBoardCtrl ? m_whiteBoardCtrl->getBoardHeight() : 0;
    now.offsetY = m_offsetY;
    return now;
}

bool WhiteBoard::surfaceHoldsPaintedPage() const
{
    return m_surfaceIsPage && !m_boardPixmap.isNull() && m_paintedUnder == paintedUnderNow();
}

void WhiteBoard::paintPageTrails(int from)
{
    PendingTrails batch;
    batch.trails = m_whiteBoardCtrl->getPageTrailValues(from);
    m_paintedTrails = from + batch.trails.count;
    m_paintedUnder = paintedUnderNow();
    m_surfaceIsPage = true;
    if (height() <= 0 || m_boardPixmap.isNull() || batch.trails.count == 0)
        return;
    batch.item = QSizeF(this->width(), height());
    batch.under = m_paintedUnder;
    m_pending.append(std::move(batch));
    // Bounded while no frame comes (a hidden board): live strokes add a batch each.
    if (m_pending.size() >= kMostPendingBatches)
        paintPending();
}

// The same pixels as painting each trail of the page through
// parseDrawCommand(), in one pass of the board painter.
void WhiteBoard::paintTrails(const PendingTrails &batch)
{
    const QVector<WhiteBoardMsg::Trail> trails = batch.trails.read();
    const QSizeF item = batch.item;
    const double h = batch.under.height;
    const double contentH = batch.under.contentHeight;
    const double boardHeight = batch.under.boardHeight;
    const double offsetY = batch.under.offsetY;

    // Made in parallel as well: each range fills only its own lines.
    QVector<BoardPainter::Line> lines(trails.size());
    BoardPainter::Line *const out = lines.data();
    BoardPainter::inParallel(trails.size(), [&, out](int begin, int end) {
        QString colorText;
        QColor color;
        bool first = true;
        for (int i = begin; i < end; ++i) {
            const WhiteBoardMsg::Trail &trail = trails.at(i);
            if (!trail.valid || trail.points.isEmpty())
                continue;
            if (first || trail.color != colorText) {
                colorText = trail.color;
                color = QColor(QLatin1Char('#') + colorText);
                first = false;
            }
            QVector<QPointF> points = trail.points;
            for (QPointF &p : points)
                p.setY(WhiteBoardMsg::contentToViewY(p.y(), h, contentH, offsetY));
            out[i] = BoardPainter::strokeLine(item, points, trail.width * boardHeight / h, color, !trail.pencil,
                                              true, kTrailDotStep);
        }
    });
    BoardPainter::lines(m_boardPixmap, item, lines);
}

void WhiteBoard::drawPage(QString questionId, double offsetY, bool isBlank)
{
    if (!m_whiteBoardCtrl)
        return;
    emit sigOffsetY(offsetY);
    if ((m_currentImgUrl.contains(questionId) && questionId.size() > 5) || !isBlank)
        m_whiteBoardCtrl->setCurrentImageHeight(m_currentImageHeight);
    m_offsetY = qAbs(offsetY);
    if (offsetY != 0)
        emit sigZoomInOut(1.0, offsetY, 0.0);
    // A page that only grew since it was painted gets only its new trails.
    const int grewFrom = m_whiteBoardCtrl->pageGrewFrom();
    if (grewFrom >= 0 && grewFrom == m_paintedTrails && surfaceHoldsPaintedPage()) {
        paintPageTrails(grewFrom);
    } else {
        freshSurface();
        paintPageTrails();
    }
    update();
}

void WhiteBoard::setCurrentImgUrl(QString url)
{
    m_currentImgUrl = url;
}

void WhiteBoard::onSigSendUrl(QString urls, double width, double height)
{
    Q_UNUSED(urls)
    Q_UNUSED(width)
    Q_UNUSED(height)
}

void WhiteBoard::getOffSetImage(double offsetX, double offsetY, double zoomRate)
{
    if (!m_whiteBoardCtrl)
        return;
    if (zoomRate > 1) {
        m_whiteBoardCtrl->getOffSetImage(offsetY / zoomRate);
        m_offsetY = m_whiteBoardCtrl->getZoomOffsetY(qAbs(offsetY / zoomRate), zoomRate);
    } else {
        m_whiteBoardCtrl->getOffSetImage(offsetY);
        m_offsetY = qAbs(offsetY);
    }
    onCtentsSizeChanged();
    emit sigZoomInOut(offsetX, -m_offsetY, zoomRate);
}

void WhiteBoard::onCtentsSizeChanged()
{
    freshSurface();
    if (!m_whiteBoardCtrl)
        return;
    paintPageTrails();
    update();
    m_whiteBoardCtrl->setImageBaseHeight(height());
}

void WhiteBoard::onPointerTimerout()
{
    m_pointerTimer->stop();
}

void WhiteBoard::onSigPointerPosition(double xpoint, double ypoint)
{
    m_pointerTimer->start(2000);
    emit sigPointerPosition(xpoint, contentToViewY(ypoint));
}

// ---- Forwarding to the controller ------------------------------------------

void WhiteBoard::undo()
{
    if (!m_whiteBoardCtrl) {
        qWarning() << "undo is failed, m_whiteBoardCtrl is null!";
        return;
    }
    m_whiteBoardCtrl->undo();
}

void WhiteBoard::clearScreen()
{
    if (!m_whiteBoardCtrl) {
        qWarning() << "clear screen is failed, m_whiteBoardCtrl is null!";
        return;
    }
    m_whiteBoardCtrl->clearTrails();
}

void WhiteBoard::clearScreen(int type, int pageNo, int totalNum)
{
    if (!m_whiteBoardCtrl) {
        qWarning() << "clear screen is failed, m_whiteBoardCtrl is null!";
        return;
    }
    m_whiteBoardCtrl->clearTrails(type, pageNo, totalNum);
}

void WhiteBoard::setInterfaceUrls(QString urls)
{
    if (!m_whiteBoardCtrl) {
        qWarning() << "draw expression is failed, m_whiteBoardCtrl is null!";
        return;
    }
    m_whiteBoardCtrl->drawExpression(urls);
}

void WhiteBoard::upLoadSendUrlHttp(QString https)
{
    if (https.isEmpty())
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(https.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject reply = doc.object();
    if (!reply.contains(QStringLiteral("message")))
        return;
    if (reply.value(QStringLiteral("message")).toString().toLower() != QLatin1String("success")) {
        qDebug().noquote() << "TrailBoard::upLoadSendUrlHttp failed." << reply;
        return;
    }
    if (!m_whiteBoardCtrl) {
        qWarning() << "draw image is failed, m_whiteBoardCtrl is null!";
        return;
    }
    QString url = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("url")).toString();
    url.replace(QLatin1String("https"), QLatin1String("http"));
    m_whiteBoardCtrl->drawImage(url, m_pictureWidthRate, m_pictureHeightRate);
}

void WhiteBoard::setPictureRate(double widthRate, double heightRate)
{
    m_pictureWidthRate = widthRate;
    m_pictureHeightRate = heightRate;
}

void WhiteBoard::updataScrollMap(double scrollY)
{
    if (!m_whiteBoardCtrl) {
        qWarning() << "draw scroll is failed, m_whiteBoardCtrl is null!";
        return;
    }
    m_whiteBoardCtrl->drawScroll(0.0, scrollY);
}

void WhiteBoard::setCurrentImageHeight(int height)
{
    m_currentImageHeight = height;
    if (m_whiteBoardCtrl)
        m_whiteBoardCtrl->setCurrentImageHeight(height);
}

void WhiteBoard::getOffsetImage(QString imageUrl, double offsetY)
{
    if (!m_whiteBoardCtrl)
        return;
    m_whiteBoardCtrl->setCurrentImage(QImage());
    m_offsetY = offsetY;
    m_whiteBoardCtrl->getOffsetImage(imageUrl, offsetY);
}
