/*
 * Paints a page's strokes and shapes on an off-screen surface and exchanges them with the board
 * controller. Left-button input reaches m_input, whose callbacks hand strokes and pointer
 * positions to the controller; panel shapes are painted at once and then sent. Controller signals
 * bring back single lines, whole pages and zooms, which end up on m_surface. Painting and sending
 * share m_offsetY and the content height, so both must be up to date before a repaint. Without a
 * controller nothing is sent and no page is painted.
 */
#include "WhiteBoard.h"

#include "BoardPainter.h"
#include "OneToOneBoardTexts.h"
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

// One outline width for local shapes, the messages sent for them and the shapes painted from
// messages, so a shape keeps its look when its page is repainted.
const double kShapeWidth = 0.000977;
const double kTrailDotStep = 0.0000001;

// Texts of the board form, numbers where a panel hands numbers.
double number(const QJsonValue &value)
{
    // A missing key or a text that is no number gives 0, so callers never see a parse failure.
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

QVector<QPointF> pointsOf(const QJsonArray &trail)
{
    // Gives one point for each entry, in order; an entry that is no object becomes (0, 0) instead
    // of being dropped.
    QVector<QPointF> points;
    points.reserve(trail.size());
    for (const QJsonValue &p : trail) {
        const QJsonObject o = p.toObject();
        points.append(QPointF(number(o.value(QStringLiteral("x"))), number(o.value(QStringLiteral("y")))));
    }
    return points;
}

WhiteBoard::ControllerAccessor &controllerAccessor()
{
    // Built at the first call, so the accessor can be set before any board exists and without
    // depending on the order of static initialisation.
    static WhiteBoard::ControllerAccessor accessor;
    return accessor;
}

} // namespace

void WhiteBoard::setControllerAccessor(const ControllerAccessor &accessor)
{
    controllerAccessor() = accessor;
}

// The accessor is tested before it is called because calling an empty std::function throws; an
// unset one gives a null controller.
WhiteBoard::WhiteBoard(QQuickItem *parent)
    : WhiteBoard(controllerAccessor() ? controllerAccessor()() : nullptr, parent)
{
}

// m_surface is declared before m_input in the class, so it already exists when its address is
// passed here. Moving m_input above it would break that.
WhiteBoard::WhiteBoard(WhiteBoardCtrlBase *ctrl, QQuickItem *parent)
    : QQuickPaintedItem(parent), m_whiteBoardCtrl(ctrl),
      m_input(this, &m_surface, inputRules(),
              {[this] { emit sigFocusTrailboard(); }, [this] { emit sigMousePress(); },
               [this] { emit sigMouseRelease(); },
               [this](const QPoint &corner) { emit sigCursorPointer(true, corner.x(), corner.y()); },
               [this](const QPointF &corner) { sendPointer(corner); }, nullptr,
               [this](const QVector<QVector<QPointF>> &chunks) { sendStroke(chunks); }})
{
    init();
}

BoardInput::Rules WhiteBoard::inputRules()
{
    // Static because it runs inside the constructor's initialiser list, before the board is
    // complete.
    BoardInput::Rules rules;
    rules.shape = 0;
    rules.showShapeAtStart = true;
    rules.arrowShape = true;
    return rules;
}

WhiteBoard::~WhiteBoard() = default;

void WhiteBoard::init()
{
    // A QQuickItem accepts no mouse button by default; without this the press, move and release
    // handlers would get no events.
    setAcceptedMouseButtons(Qt::LeftButton);
    freshSurface();
    // Width and height are watched separately, so a resize that changes both repaints the page
    // twice.
    connect(this, &QQuickItem::heightChanged, this, &WhiteBoard::onCtentsSizeChanged);
    connect(this, &QQuickItem::widthChanged, this, &WhiteBoard::onCtentsSizeChanged);
    if (m_whiteBoardCtrl) {
        connect(m_whiteBoardCtrl, &WhiteBoardCtrlBase::sigAuthChange, this, &WhiteBoard::sigAuthChange);
        connect(m_whiteBoardCtrl, &WhiteBoardCtrlBase::sigDrawLine, this, &WhiteBoard::drawRemoteLine);
        connect(m_whiteBoardCtrl, &WhiteBoardCtrlBase::sigDrawPage, this, &WhiteBoard::drawPage);
        connect(m_whiteBoardCtrl, &WhiteBoardCtrlBase::sigZoomInOut, this, &WhiteBoard::getOffSetImage);
        connect(m_whiteBoardCtrl, &WhiteBoardCtrlBase::sigPointerPosition, this, &WhiteBoard::onSigPointerPosition);
    }
    // A repeating timer: onPointerTimerout has to stop it, or it would go on firing.
    m_pointerTimer = new QTimer(this);
    connect(m_pointerTimer, &QTimer::timeout, this, &WhiteBoard::onPointerTimerout);
}

void WhiteBoard::paint(QPainter *painter)
{
    if (!painter) {
        qCritical() << "painter is null!";
        return;
    }
    // The target size is cut to whole pixels: a width of 800.6 paints 800 wide.
    m_surface.paintOn(painter, QRectF(0, 0, int(width()), int(height())));
}

QImage WhiteBoard::boardImage()
{
    return m_surface.image();
}

// ---- Coordinates -----------------------------------------------------------

double WhiteBoard::contentHeight() const
{
    // Never less than the item's height: in an item 900 high, an image of 1800 gives 1800 and one
    // of 500 gives 900.
    return qMax(m_whiteBoardCtrl ? m_whiteBoardCtrl->getCurrentImageHeight() : 0.0, height());
}

double WhiteBoard::viewToContentY(double y) const
{
    // With no controller the content is just the visible view, so both conversions return y
    // unchanged.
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

void WhiteBoard::sendPointer(const QPointF &p)
{
    // The size check guards the divisions below. Only y is converted, because content scrolls
    // vertically and x is the same fraction in view and content.
    if (!m_whiteBoardCtrl || width() <= 0 || height() <= 0)
        return;
    m_whiteBoardCtrl->drawPointer(p.x() / width(), viewToContentY(p.y() / height()));
}

void WhiteBoard::sendStroke(const QVector<QVector<QPointF>> &chunks)
{
    if (!m_whiteBoardCtrl) {
        qWarning() << "draw line is failed, m_whiteBoardCtrl is null!";
        return;
    }
    // The visible share of the content: an item 900 high over content of 1800 gives 0.5. The
    // points stay in view fractions; factor and offset go along with them for the controller to
    // use.
    const double factor = contentHeight() > 0 ? height() / contentHeight() : 1.0;
    for (const QVector<QPointF> &chunk : chunks)
        m_whiteBoardCtrl->drawLine(chunk, m_input.status(), m_input.brush(), m_input.eraser(), m_input.color().name(),
                                   factor, m_offsetY);
}

QVector<QPointF> WhiteBoard::smoothed(const QVector<QPointF> &points)
{
    return BoardPainter::smoothed(points);
}

// ---- Shapes from the panels ------------------------------------------------

void WhiteBoard::drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY)
{
    // ImageY is used in this log line only; backGroundHeight also scales the ellipse below.
    qDebug().noquote() << "local.command ==" << cmd << backGroundHeight << ImageY;
    const DrawMessage::Local local = DrawMessage::localShape(cmd);
    if (local.command.isEmpty()) {
        // Only a text that is no object at all repaints.
        if (!local.isObject)
            update();
        return;
    }
    const QJsonObject &o = local.shape;
    // QColor::name() gives "#ff0000"; shape messages carry "ff0000", whereas sendStroke passes the
    // name with its "#".
    const QString color = m_input.color().name().mid(1);
    const QSizeF item(width(), height());

    if (local.command == QLatin1String("polygon")) {
        // Checked before painting, so a polygon that cannot be sent is not shown locally either.
        if (!m_whiteBoardCtrl) {
            qWarning() << "draw polygon is failed, m_whiteBoardCtrl is null!";
            return;
        }
        // Painted in view fractions, as the panel gave them, but sent with y in content fractions,
        // so the message does not depend on the current scroll position.
        const QVector<QPointF> points = pointsOf(o.value(QStringLiteral("trail")).toArray());
        if (!points.isEmpty()) {
            m_surface.polyline(item, points, kShapeWidth, m_input.color(), false);
            update();
        }
        QJsonArray trail;
        for (const QPointF &p : points)
            trail.append(QJsonObject{{QStringLiteral("x"), WhiteBoardMsg::text6(p.x())},
                                     {QStringLiteral("y"), WhiteBoardMsg::text6(viewToContentY(p.y()))}});
        m_whiteBoardCtrl->drawPolygon(QJsonObject{{QStringLiteral("trail"), trail},
                                                  {QStringLiteral("width"), WhiteBoardMsg::text6(kShapeWidth)},
                                                  {QStringLiteral("color"), color}});
    } else if (local.command == QLatin1String("ellipse")) {
        if (!m_whiteBoardCtrl) {
            qWarning() << "draw ellipse is failed, m_whiteBoardCtrl is null!";
            return;
        }
        const double x = number(o.value(QStringLiteral("x")));
        const double y = number(o.value(QStringLiteral("y")));
        const double w = number(o.value(QStringLiteral("width")));
        const double angle = number(o.value(QStringLiteral("angle")));
        // The panel's height is a fraction of backGroundHeight and is turned into one of the item:
        // 0.2 of 1000 in an item 500 high becomes 0.4. An item without height gives 0 instead of a
        // division by zero.
        const double h = height() > 0 ? number(o.value(QStringLiteral("height"))) * backGroundHeight / height() : 0;
        // A null surface skips only the local painting; the message still goes out.
        if (!m_surface.isNull()) {
            m_surface.ellipse(item, QRectF(x, y, w, h), kShapeWidth, m_input.color(), angle);
            update();
        }
        // The height shrinks from a fraction of the item to one of the content: 0.4 of an item 500
        // high over content of 1000 is sent as 0.2. Width and x need no such step.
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

BoardSurface::View WhiteBoard::view() const
{
    // Collects the geometry in force now. ellipseTimes reads v.contentHeight, so that field must
    // be filled first; trails and ellipse scaling are switched off while the item has no height.
    BoardSurface::View v;
    v.item = QSizeF(width(), height());
    v.mapsY = m_whiteBoardCtrl != nullptr;
    v.contentHeight = contentHeight();
    v.offsetY = m_offsetY;
    v.trails = m_whiteBoardCtrl && height() > 0;
    v.trailTimes = m_whiteBoardCtrl ? m_whiteBoardCtrl->getBoardHeight() : 0;
    v.trailOver = height();
    v.dotStep = kTrailDotStep;
    v.polygonWidth = kShapeWidth;
    v.ellipseWidth = kShapeWidth;
    v.scalesEllipse = m_whiteBoardCtrl && height() > 0;
    v.ellipseTimes = v.contentHeight;
    v.ellipseOver = height();
    return v;
}

void WhiteBoard::drawRemoteLine(QString command)
{
    // The mark is painted only if the text yields one, while the repaint is requested either way.
    // m_paintedTrails is not advanced, as this line does not come from the page's trail list.
    BoardSurface::Mark mark;
    if (view().mark(DrawMessage::fromBoardText(command), &mark))
        m_surface.paint(mark);
    update();
}

void WhiteBoard::freshSurface()
{
    // The count and flag must be cleared with the pixels; otherwise drawPage could add only the
    // new trails to an empty surface and lose the earlier ones.
    m_surface.reset(QSizeF(width(), height()));
    m_paintedTrails = 0;
    m_surfaceIsPage = false;
}

WhiteBoard::PaintedUnder WhiteBoard::paintedUnderNow() const
{
    // Holds the values that decide where trails land. They are compared exactly, so the slightest
    // difference leads to a full repaint rather than to misplaced strokes.
    PaintedUnder now;
    now.size = m_surface.size();
    now.height = height();
    now.contentHeight = contentHeight();
    now.boardHeight = m_whiteBoardCtrl ? m_whiteBoardCtrl->getBoardHeight() : 0;
    now.offsetY = m_offsetY;
    return now;
}

bool WhiteBoard::surfaceHoldsPaintedPage() const
{
    // Anything painted besides the page's trails, such as a local shape, must rule out appending;
    // touched() is the check for that.
    return m_surfaceIsPage && !m_surface.touched() && !m_surface.isNull() && m_paintedUnder == paintedUnderNow();
}

void WhiteBoard::paintPageTrails(int from)
{
    // Callers must have checked the controller; it is used here without a test.
    const WhiteBoardCtrlBase::PageTrails trails = m_whiteBoardCtrl->getPageTrailValues(from);
    // Recorded before the early return and the deferred painting, so a second page in the same
    // frame already sees the right count: from 40 with 3 new trails gives 43.
    m_paintedTrails = from + trails.count;
    m_paintedUnder = paintedUnderNow();
    m_surfaceIsPage = true;
    if (height() <= 0 || m_surface.isNull() || trails.count == 0)
        return;
    // Read when the surface is next painted or read: a history replay or a
    // burst of pages costs one read and one pass of the painter.
    const BoardSurface::View v = view();
    // Both captures are copies, so the trails are placed by the geometry of this call even if the
    // board scrolls before they are painted.
    m_surface.defer([trails, v] {
        const QVector<WhiteBoardMsg::Trail> read = trails.read();
        return BoardSurface::marksOf(read.size(), [&read](int i) { return DrawMessage::fromTrail(read.at(i)); }, v);
    });
}

void WhiteBoard::drawPage(QString questionId, double offsetY, bool isBlank)
{
    if (!m_whiteBoardCtrl)
        return;
    emit sigOffsetY(offsetY);
    // The length test matters because every text contains the empty one: a blank page with an id
    // of up to 5 characters never matches the url. This must precede the repaint decision, as
    // contentHeight() takes the controller's image height into account.
    if ((m_currentImgUrl.contains(questionId) && questionId.size() > 5) || !isBlank)
        m_whiteBoardCtrl->setCurrentImageHeight(m_currentImageHeight);
    // Offsets arrive signed but are kept as a magnitude: -0.25 is stored as 0.25, while the
    // signals pass on the signed value.
    m_offsetY = qAbs(offsetY);
    if (offsetY != 0)
        emit sigZoomInOut(1.0, offsetY, 0.0);
    // A page that only grew since it was painted gets only its new trails.
    const int grewFrom = m_whiteBoardCtrl->pageGrewFrom();
    // With 40 trails painted and a page grown from 40 to 43, only the last 3 are added. A negative
    // start, another count, or a changed size or offset starts from a fresh surface.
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
    // When zoomed in, the offset is first brought back to unzoomed scale: -0.5 at rate 2 reaches
    // the controller as -0.25, and getZoomOffsetY gets 0.25.
    if (zoomRate > 1) {
        m_whiteBoardCtrl->getOffSetImage(offsetY / zoomRate);
        m_offsetY = m_whiteBoardCtrl->getZoomOffsetY(qAbs(offsetY / zoomRate), zoomRate);
    } else {
        m_whiteBoardCtrl->getOffSetImage(offsetY);
        m_offsetY = qAbs(offsetY);
    }
    // Must follow the new m_offsetY, since this repaint places the trails by it.
    onCtentsSizeChanged();
    emit sigZoomInOut(offsetX, -m_offsetY, zoomRate);
}

void WhiteBoard::onCtentsSizeChanged()
{
    // Also called by getOffSetImage when the size is unchanged: a surface painted under an old
    // offset cannot be shifted, so the page is painted anew from its first trail.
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
    // Starting a running timer restarts it, so the 2000 ms count from the latest position.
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
    // Only the controller is told; the surface stays as it is until a controller signal such as
    // sigDrawPage arrives.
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
    QString url;
    const OneToOneBoardTexts::Upload answer = OneToOneBoardTexts::uploadAnswer(https, &url);
    if (answer == OneToOneBoardTexts::Upload::None)
        return;
    // Failures are logged before the controller is checked, so they show up even on a board
    // without one.
    if (answer == OneToOneBoardTexts::Upload::Failed) {
        qDebug().noquote() << "TrailBoard::upLoadSendUrlHttp failed." << https;
        return;
    }
    if (!m_whiteBoardCtrl) {
        qWarning() << "draw image is failed, m_whiteBoardCtrl is null!";
        return;
    }
    url.replace(QLatin1String("https"), QLatin1String("http"));
    m_whiteBoardCtrl->drawImage(url, m_pictureWidthRate, m_pictureHeightRate);
}

void WhiteBoard::setPictureRate(double widthRate, double heightRate)
{
    // Kept for later uploads until set again, so the rates must be set before upLoadSendUrlHttp is
    // called for the picture.
    m_pictureWidthRate = widthRate;
    m_pictureHeightRate = heightRate;
}

void WhiteBoard::updataScrollMap(double scrollY)
{
    if (!m_whiteBoardCtrl) {
        qWarning() << "draw scroll is failed, m_whiteBoardCtrl is null!";
        return;
    }
    // Sends the scroll without changing m_offsetY; the view moves when the controller signals a
    // new offset.
    m_whiteBoardCtrl->drawScroll(0.0, scrollY);
}

void WhiteBoard::setCurrentImageHeight(int height)
{
    // Remembered here as well because drawPage hands it to the controller again when it returns to
    // a page with an image.
    m_currentImageHeight = height;
    if (m_whiteBoardCtrl)
        m_whiteBoardCtrl->setCurrentImageHeight(height);
}

void WhiteBoard::getOffsetImage(QString imageUrl, double offsetY)
{
    if (!m_whiteBoardCtrl)
        return;
    // The null image drops the previous picture before the new one is requested. Note that this
    // method and getOffSetImage differ only in the case of one letter.
    m_whiteBoardCtrl->setCurrentImage(QImage());
    m_offsetY = offsetY;
    m_whiteBoardCtrl->getOffsetImage(imageUrl, offsetY);
}
