#include "TrailBoard.h"

#include "classroom/av/AudioVideoManager.h"
#include "classroom/board/BoardPainter.h"
#include "classroom/core/CompactMessage.h"
#include "platform/os/CpuTimes.h"
#include "pc-common/log/DebugLog.h"
#include "platform/os/DeviceLoad.h"
#include "classroom/board/GetOffsetImage.h"
#include "onetoone-sitin/core/IpcClient.h"
#include "classroom/board/LessonEvaluation.h"
#include "classroom/core/LessonValues.h"
#include "platform/os/NetworkKind.h"
#include "classroom/board/OneToOneBoardTexts.h"
#include "onetoone-sitin/link/SocketHandler.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "classroom/board/WhiteBoardMsg.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cmath>

namespace onetoone_sitin {

namespace {

const double kShapeWidth = 0.000977;
const QString kTemp = QStringLiteral("temp");

const char *const kPalette[] = {"#000000", "#ff0000", "#ffd800", "#00aeef",
                                "#aaaaaa", "#363aee", "#84c000", "#ff00ff"};

// Numbers of the draw messages come as decimal texts; missing or odd ones read 0.
double number(const QJsonValue &value)
{
    const double d = value.isString() ? value.toString().toDouble() : value.toDouble();
    return std::isfinite(d) ? d : 0.0;
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString hexColor(const QColor &color)
{
    return color.name(QColor::HexRgb).mid(1).toLower();
}

QString text6(double v)
{
    return WhiteBoardMsg::text6(v);
}

TrailBoard::EngineFactory &engineFactory()
{
    static TrailBoard::EngineFactory factory;
    return factory;
}

BoardTiming &defaultTiming()
{
    static BoardTiming timing;
    return timing;
}

SocketHandler *makeEngine()
{
    return engineFactory() ? engineFactory()(nullptr) : new SocketHandler(nullptr);
}

} // namespace

void TrailBoard::setEngineFactory(const EngineFactory &factory)
{
    engineFactory() = factory;
}

void TrailBoard::setDefaultTiming(const Timing &timing)
{
    defaultTiming() = timing;
}

GetOffsetImage::Variant TrailBoard::pageImageRules(const std::function<void(const QJsonObject &)> &report)
{
    GetOffsetImage::Variant rules;
    rules.keepSource = true;
    rules.namedFromParts = 2;
    rules.downloadReport = report;
    return rules;
}

TrailBoard::TrailBoard(QQuickItem *parent) : TrailBoard(makeEngine(), defaultTiming(), parent) {}

TrailBoard::TrailBoard(SocketHandler *engine, const Timing &timing, QQuickItem *parent)
    : QQuickPaintedItem(parent), m_socketHandler(engine), m_timing(timing), m_diskFolder(QDir::homePath())
{
    init();
}

TrailBoard::~TrailBoard() = default;

void TrailBoard::init()
{
    connect(this, &QQuickItem::heightChanged, this, &TrailBoard::onCtentsSizeChanged);
    connect(this, &QQuickItem::widthChanged, this, &TrailBoard::onCtentsSizeChanged);
    setAcceptedMouseButtons(Qt::LeftButton);
    freshLayer();
    setCursor(Qt::PointingHandCursor);
    if (m_socketHandler)
        m_socketHandler->setParent(this);
    connectEngine();
    m_pointerTimer = new QTimer(this);
    m_pointerTimer->setSingleShot(true);
    connect(m_pointerTimer, &QTimer::timeout, this, &TrailBoard::onPointerTimerout);
    connect(GetOffsetImage::getInstance(), &GetOffsetImage::sigCurrentImageHeight, this,
            &TrailBoard::sigCurrentImageHeight);
    // The default image target: a framebuffer object shows nothing on some
    // virtual displays, and the software renderer has none.
    // The board's child, so it ends with the scene rather than with the process.
    m_videoQualityTimer = new QTimer(this);
    connect(m_videoQualityTimer, &QTimer::timeout, this, &TrailBoard::videoQulaity);
    m_videoQualityTimer->start(m_timing.videoQualityMs);
}

void TrailBoard::connectEngine()
{
    SocketHandler *s = m_socketHandler;
    if (s) {
        connect(s, &SocketHandler::sigDrawPage, this, &TrailBoard::drawPage);
        connect(s, &SocketHandler::sigDrawLine, this, &TrailBoard::drawRemoteLine);
        connect(s, &SocketHandler::sigPointerPosition, this, &TrailBoard::onSigPointerPosition);
        connect(s, &SocketHandler::sigEnterOrSync, this, &TrailBoard::onSigEnterOrSync);
        connect(s, &SocketHandler::sigUserIdCameraMicrophone, this, &TrailBoard::onSigUserIdCameraMicrophone);
        connect(s, &SocketHandler::sigAuthtrail, this, &TrailBoard::onSigAuthtrail);
        connect(s, &SocketHandler::sigOpenCorrect, this, &TrailBoard::reNewCloudModifyPageData);
        connect(s, &SocketHandler::sigZoomInOut, this, &TrailBoard::getOffSetImage);
        connect(s, &SocketHandler::sigRequestVideoSpan, this, &TrailBoard::slotRequestVideoSpan);
        connect(s, &SocketHandler::sigSendHttpUrl, this, &TrailBoard::sigSendHttpUrl);
        connect(s, &SocketHandler::sigStartClassTimeData, this, &TrailBoard::sigStartClassTimeData);
        connect(s, &SocketHandler::sigExitRoomIds, this, &TrailBoard::sigExitRoomIds);
        connect(s, &SocketHandler::sigDroppedRoomIds, this, &TrailBoard::sigDroppedRoomIds);
        connect(s, &SocketHandler::sigAvUrl, this, &TrailBoard::sigVideoAudioUrl);
        connect(s, &SocketHandler::justNetConnect, this, &TrailBoard::justNetConnect);
        connect(s, &SocketHandler::autoChangeIpResult, this, &TrailBoard::autoChangeIpResult);
        connect(s, &SocketHandler::sigCouldUseNewBoard, this, &TrailBoard::sigCouldUseNewBoard);
        connect(s, &SocketHandler::sigTeaChangeVersionToOld, this, &TrailBoard::sigTeaChangeVersionToOld);
        connect(s, &SocketHandler::sigShowNewCourseware, this, &TrailBoard::sigShowNewCourseware);
        connect(s, &SocketHandler::sigShowNewCoursewareItem, this, &TrailBoard::sigShowNewCoursewareItem);
        connect(s, &SocketHandler::sigStarAnswerQuestion, this, &TrailBoard::sigStarAnswerQuestion);
        connect(s, &SocketHandler::sigStopAnswerQuestion, this, &TrailBoard::sigStopAnswerQuestion);
        connect(s, &SocketHandler::sigOpenAnswerParsing, this, &TrailBoard::sigOpenAnswerParsing);
        connect(s, &SocketHandler::sigCloseAnswerParsing, this, &TrailBoard::sigCloseAnswerParsing);
        connect(s, &SocketHandler::sigCloseCorrect, this, &TrailBoard::sigCloseCorrect);
        connect(s, &SocketHandler::sigCorrect, this, &TrailBoard::sigCorrect);
        connect(s, &SocketHandler::sigAutoPicture, this, &TrailBoard::sigAutoPicture);
        connect(s, &SocketHandler::sigGetLessonListFail, this, &TrailBoard::sigGetLessonListFail);
        connect(s, &SocketHandler::sigInterNetChange, this, &TrailBoard::sigInterNetChange);
        connect(s, &SocketHandler::sigVideoSpan, this, &TrailBoard::sigVideoSpan);
    }
    connect(this, &TrailBoard::sigSendUrl, this, &TrailBoard::onSigSendUrl);
    connect(this, &TrailBoard::sigSendDocIDPageNo, this, &TrailBoard::onSigSendDocIDPageNo);
}

bool TrailBoard::pointerTimerActive() const
{
    return m_pointerTimer->isActive();
}

bool TrailBoard::videoQualityTimerActive() const
{
    return m_videoQualityTimer->isActive();
}

// ---- Layer -------------------------------------------------------------------

void TrailBoard::freshLayer()
{
    const QSize size(qMax(0, int(width())), qMax(0, int(height())));
    m_boardPixmap = size.isEmpty() ? QImage() : QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (!m_boardPixmap.isNull())
        m_boardPixmap.fill(QColor(255, 255, 255, 0));
}

void TrailBoard::replayPage()
{
    // Strokes are painted in one pass of the painter, shapes in their turn
    // between them: the same pixels as painting each message alone.
    QVector<BoardPainter::Line> lines;
    auto flush = [&]() {
        if (lines.isEmpty())
            return;
        QMutexLocker lock(&m_mutex);
        BoardPainter::lines(m_boardPixmap, QSizeF(1, 1), lines);
        lines.clear();
    };
    for (const Msg *msg : m_currentPage.getMsgs()) {
        BoardPainter::Line line;
        if (strokeLine(msg->msg, &line)) {
            if (!line.points.isEmpty())
                lines.append(line);
            continue;
        }
        flush();
        parseDrawCommand(msg->msg);
    }
    flush();
}

bool TrailBoard::strokeLine(const QString &text, BoardPainter::Line *line) const
{
    // Cheap test first: only trails go through the batch.
    if (!text.contains(QLatin1String("\"trail\"")) || !text.contains(QLatin1String("\"command\":\"trail\"")))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject message = doc.object();
    if (message.value(QStringLiteral("domain")).toString() != QLatin1String("draw")
        || message.value(QStringLiteral("command")).toString() != QLatin1String("trail"))
        return false;
    const QJsonObject content = message.value(QStringLiteral("content")).toObject();
    QVector<QPointF> pixels;
    for (const QJsonValue &p : content.value(QStringLiteral("trail")).toArray()) {
        const QJsonObject point = p.toObject();
        pixels.append(QPointF(number(point.value(QStringLiteral("x"))) * width(),
                              contentToViewY(number(point.value(QStringLiteral("y")))) * height()));
    }
    const bool erase = content.value(QStringLiteral("type")).toString() != QLatin1String("pencil");
    *line = BoardPainter::strokeLine(QSizeF(1, 1), pixels,
                                     StudentData::gestance()->midHeight * number(content.value(QStringLiteral("width"))),
                                     QColor(QLatin1Char('#') + content.value(QStringLiteral("color")).toString()), erase,
                                     true);
    return true;
}

void TrailBoard::paint(QPainter *painter)
{
    if (!painter || m_boardPixmap.isNull())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_boardPixmap);
}

// ---- Coordinates -------------------------------------------------------------

double TrailBoard::pageHeight() const
{
    return qMax(height(), GetOffsetImage::getInstance()->currentImageHeight());
}

double TrailBoard::contentToViewY(double y) const
{
    return WhiteBoardMsg::contentToViewY(y, height(), pageHeight(), m_offsetY);
}

double TrailBoard::viewToContentY(double y) const
{
    return WhiteBoardMsg::viewToContentY(y, height(), pageHeight(), m_offsetY);
}

double TrailBoard::ellipseUnit() const
{
    const GetOffsetImage *images = GetOffsetImage::getInstance();
    const double h = height();
    if (images->currentImageHeight() != h)
        return qMax<double>(images->image().height(), h);
    return h;
}

QPointF TrailBoard::viewFraction(const QPointF &pos) const
{
    return QPointF(width() > 0 ? pos.x() / width() : 0, height() > 0 ? pos.y() / height() : 0);
}

// ---- Reading draw messages ---------------------------------------------------

void TrailBoard::parseDrawCommand(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject message = doc.object();
    if (message.value(QStringLiteral("domain")).toString() != QLatin1String("draw"))
        return;
    const QString command = message.value(QStringLiteral("command")).toString();
    const QJsonObject content = message.value(QStringLiteral("content")).toObject();
    const QColor color(QLatin1Char('#') + content.value(QStringLiteral("color")).toString());
    auto points = [&]() {
        QVector<QPointF> out;
        for (const QJsonValue &p : content.value(QStringLiteral("trail")).toArray()) {
            const QJsonObject point = p.toObject();
            out.append(QPointF(number(point.value(QStringLiteral("x"))),
                               contentToViewY(number(point.value(QStringLiteral("y"))))));
        }
        return out;
    };
    const double boardHeight = StudentData::gestance()->midHeight;
    if (command == QLatin1String("trail")) {
        const int mode = content.value(QStringLiteral("type")).toString() == QLatin1String("pencil") ? 1 : 2;
        drawLineToImage(points(), boardHeight * number(content.value(QStringLiteral("width"))), color, mode);
    } else if (command == QLatin1String("polygon")) {
        drawPolygonToImage(points(), kShapeWidth, color, 1);
    } else if (command == QLatin1String("ellipse")) {
        const double h = height();
        const QRectF rect(number(content.value(QStringLiteral("rectX"))),
                          contentToViewY(number(content.value(QStringLiteral("rectY")))),
                          number(content.value(QStringLiteral("rectWidth"))),
                          h > 0 ? ellipseUnit() * number(content.value(QStringLiteral("rectHeight"))) / h : 0);
        drawEllipseToImage(rect, kShapeWidth, color, number(content.value(QStringLiteral("angle"))));
    }
}

void TrailBoard::drawLineToImage(const QVector<QPointF> &points, double width, const QColor &color, int mode)
{
    QMutexLocker lock(&m_mutex);
    QVector<QPointF> pixels;
    pixels.reserve(points.size());
    for (const QPointF &p : points)
        pixels.append(QPointF(p.x() * this->width(), p.y() * height()));
    // Pixels in, pixels out: the painter's item is one pixel.
    BoardPainter::stroke(m_boardPixmap, QSizeF(1, 1), pixels, width, color, mode == 2, true);
}

void TrailBoard::drawPolygonToImage(const QVector<QPointF> &points, double width, const QColor &color, int mode)
{
    if (points.isEmpty() || height() <= 0)
        return;
    BoardPainter::polyline(m_boardPixmap, QSizeF(this->width(), height()), points,
                           StudentData::gestance()->midHeight * width / height(), color, mode == 2);
    update();
}

void TrailBoard::drawEllipseToImage(const QRectF &rect, double width, const QColor &color, double angle)
{
    if (height() <= 0)
        return;
    BoardPainter::ellipse(m_boardPixmap, QSizeF(this->width(), height()), rect,
                          StudentData::gestance()->midHeight * width / height(), color, angle);
    update();
}

// ---- Writing draw messages ---------------------------------------------------

QVector<QVector<QPointF>> TrailBoard::strokeChunks(const QVector<QPointF> &points)
{
    QVector<QVector<QPointF>> chunks;
    const int n = points.size();
    if (n == 0)
        return chunks;
    const int count = (n - 1) / 35 + 1;
    for (int k = 0; k < count; ++k) {
        const int from = 35 * k;
        chunks.append(points.mid(from, qMin(from + 38, n) - from));
    }
    return chunks;
}

QString TrailBoard::trailMessage(const QVector<QPointF> &chunk) const
{
    QJsonArray trail;
    for (const QPointF &p : chunk)
        trail.append(QJsonObject{{QStringLiteral("x"), text6(p.x())}, {QStringLiteral("y"), text6(viewToContentY(p.y()))}});
    const bool pen = m_operateStatus == 1;
    QJsonObject content{{QStringLiteral("trail"), trail},
                        {QStringLiteral("width"), WhiteBoardMsg::general6(pen ? m_brushWidth : m_eraserWidth)},
                        {QStringLiteral("color"), pen ? hexColor(m_penColor) : QStringLiteral("ffffff")},
                        {QStringLiteral("type"), pen ? QStringLiteral("pencil") : QStringLiteral("eraser")}};
    if (pen) {
        if (m_brushWidth == 0.000977)
            content.insert(QStringLiteral("widthType"), QStringLiteral("0"));
        else if (m_brushWidth == 0.003906)
            content.insert(QStringLiteral("widthType"), QStringLiteral("1"));
        else if (m_brushWidth == 0.007812)
            content.insert(QStringLiteral("widthType"), QStringLiteral("2"));
    }
    QString text = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("domain"), QStringLiteral("draw")},
                                                               {QStringLiteral("command"), QStringLiteral("trail")},
                                                               {QStringLiteral("content"), content}})
                                         .toJson(QJsonDocument::Indented));
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')).remove(QLatin1Char(' '));
    return text;
}

void TrailBoard::buildTrailMessage(const QVector<QPointF> &chunk)
{
    const QString text = trailMessage(chunk);
    hand(text, true, false);
    m_currentPage.addMsg(kTemp, text);
}

void TrailBoard::drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY)
{
    Q_UNUSED(backGroundHeight)
    Q_UNUSED(ImageY)
    const QJsonDocument doc = QJsonDocument::fromJson(cmd.toUtf8());
    if (!doc.isObject()) {
        update();
        return;
    }
    const QJsonObject shape = doc.object();
    if (shape.value(QStringLiteral("domain")).toString() != QLatin1String("draw"))
        return;
    const QString command = shape.value(QStringLiteral("command")).toString();
    QJsonObject content;
    if (command == QLatin1String("polygon")) {
        QVector<QPointF> points;
        QJsonArray trail;
        for (const QJsonValue &p : shape.value(QStringLiteral("trail")).toArray()) {
            const QJsonObject point = p.toObject();
            const QPointF view(number(point.value(QStringLiteral("x"))), number(point.value(QStringLiteral("y"))));
            points.append(view);
            trail.append(QJsonObject{{QStringLiteral("x"), text6(view.x())},
                                     {QStringLiteral("y"), text6(viewToContentY(view.y()))}});
        }
        drawPolygonToImage(points, kShapeWidth, m_penColor, 1);
        content = QJsonObject{{QStringLiteral("trail"), trail},
                              {QStringLiteral("width"), QStringLiteral("0.000977")},
                              {QStringLiteral("color"), hexColor(m_penColor)}};
    } else if (command == QLatin1String("ellipse")) {
        const QRectF rect(number(shape.value(QStringLiteral("x"))), number(shape.value(QStringLiteral("y"))),
                          number(shape.value(QStringLiteral("width"))), number(shape.value(QStringLiteral("height"))));
        const double angle = number(shape.value(QStringLiteral("angle")));
        drawEllipseToImage(rect, kShapeWidth, m_penColor, angle);
        const double unit = ellipseUnit();
        content = QJsonObject{{QStringLiteral("rectX"), text6(rect.x())},
                              {QStringLiteral("rectY"), text6(viewToContentY(rect.y()))},
                              {QStringLiteral("rectWidth"), text6(rect.width())},
                              {QStringLiteral("rectHeight"), text6(unit > 0 ? height() * rect.height() / unit : 0)},
                              {QStringLiteral("angle"), text6(angle)},
                              {QStringLiteral("width"), QStringLiteral("0.000977")},
                              {QStringLiteral("color"), hexColor(m_penColor)}};
    } else {
        return;
    }
    // Before the class a shape is the observer's own sketch: painted, never sent or kept.
    if (!TemporaryParameter::gestance()->m_classStarted)
        return;
    const QString text = compact(QJsonObject{{QStringLiteral("domain"), QStringLiteral("draw")},
                                             {QStringLiteral("command"), command},
                                             {QStringLiteral("content"), content}});
    m_currentPage.addMsg(kTemp, text);
    hand(text, true, false);
}

// ---- Pages, scrolling, re-rendering -----------------------------------------

void TrailBoard::drawPage(MessageModel model)
{
    m_currentPage.clearMsgs();
    m_currentPage = model;
    const MessageModel &page = m_currentPage;
    const bool newBoard = StudentData::gestance()->m_couldUseNewBoard;
    const bool blank = page.bgimg.trimmed().isEmpty();
    if (page.pageType == 1 && (!newBoard || blank))
        emit sigSendUrl(page.bgimg, page.width, page.height);

    GetOffsetImage *images = GetOffsetImage::getInstance();
    images->setImage(QImage());
    images->setCurrentImageHeight(0);
    const QString course = m_socketHandler ? m_socketHandler->pages().currentCourse() : QStringLiteral("DEFAULT");
    qDebug().noquote() << "TrailBoard::drawPage isCourwareisssCourware" << newBoard << page.width << page.height
                       << images->image().height() << page.zoomRate << page.bgimg << page.pageType << page.offsetY
                       << course << __LINE__;

    if (!blank && (((page.pageType == 1 || page.pageType == 2) && newBoard) || (page.pageType == 2 && !newBoard)))
        images->getOffSetImage(page.bgimg, page.zoomRate > 1 ? page.offsetY / page.zoomRate : page.offsetY);

    if (page.zoomRate > 1)
        m_offsetY = images->resetOffsetY(std::fabs(page.offsetY / page.zoomRate), page.zoomRate);
    else
        m_offsetY = std::fabs(page.offsetY);

    emit sigChangeCurrentPage(page.currentPage);
    emit sigChangeTotalPage(page.totalPage);
    if (page.offsetY != 0)
        emit sigZoomInOut(page.offsetX, page.offsetY, page.zoomRate);

    if (!(blank && course != QLatin1String("DEFAULT") && page.pageType != 1)) {
        bool hide = true;
        if (m_socketHandler && m_socketHandler->coursewareType() != 1) {
            hide = false;
            emit sigUpdateCloumMenuIndex(m_socketHandler->currentColumnId().toInt());
            if (page.pageType == 2)
                emit sigUpdateCloudModifyPageView(page.questionData);
        }
        emit sigHideQuestionView(hide);
    }

    freshLayer();
    replayPage();
    update();
    qDebug() << "TrailBoard::drawPage222211111";
}

void TrailBoard::getOffSetImage(double offsetX, double offsetY, double zoomRate)
{
    GetOffsetImage *images = GetOffsetImage::getInstance();
    if (zoomRate > 1) {
        const double y = offsetY / zoomRate;
        images->getOffSetImage(y);
        m_offsetY = images->resetOffsetY(std::fabs(y), zoomRate);
    } else {
        images->getOffSetImage(offsetY);
        m_offsetY = std::fabs(offsetY);
    }
    onCtentsSizeChanged();
    emit sigZoomInOut(offsetX, -m_offsetY, zoomRate);
}

void TrailBoard::onCtentsSizeChanged()
{
    qDebug() << "========TrailBoard::onCtentsSizeChanged==" << scale() << width() << height();
    freshLayer();
    replayPage();
    update();
    GetOffsetImage::getInstance()->setImageBaseHeight(height());
}

void TrailBoard::drawRemoteLine(QString command)
{
    m_currentPage.addMsg(kTemp, command);
    parseDrawCommand(command);
    update();
}

// ---- Local input -------------------------------------------------------------

void TrailBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    emit sigFocusTrailboard();
    if (m_operateStatus != 0) {
        m_points.clear();
        const QPointF p = viewFraction(event->localPos());
        m_previousPoint = p;
        m_currentPoint = p;
        m_points.append(p);
    }
    m_moveCount = 0;
    emit sigMousePress();
    event->accept();
}

void TrailBoard::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    ++m_moveCount;
    if (m_operateStatus != 0) {
        m_previousPoint = m_currentPoint;
        m_currentPoint = viewFraction(event->localPos());
        m_points.append(m_currentPoint);
        drawLocalLineSegment();
    } else if (m_moveCount >= 5) {
        m_moveCount = 0;
        sendPointer(event->localPos());
    }
}

void TrailBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_operateStatus != 0 && m_points.size() >= 2) {
        for (const QVector<QPointF> &chunk : strokeChunks(m_points))
            buildTrailMessage(chunk);
    }
    m_points.clear();
}

void TrailBoard::mouseDoubleClickEvent(QMouseEvent *event)
{
    qDebug() << "TrailBoard::mouseDoubleClickEvent(" << event->localPos();
}

void TrailBoard::sendPointer(const QPointF &pos)
{
    const double w = width(), h = height();
    if (w <= 0 || h <= 0)
        return;
    hand(QStringLiteral("0#{\"command\":\"cursor\",\"content\":{\"Y\":\"%1\",\"X\":\"%2\"},\"domain\":\"control\"}")
             .arg(WhiteBoardMsg::general6((pos.y() - 25) / h), WhiteBoardMsg::general6((pos.x() - 7) / w)),
         false, false);
}

void TrailBoard::drawLocalLineSegment()
{
    QVector<QPointF> recent;
    for (int i = qMax(0, m_points.size() - 3); i < m_points.size(); ++i)
        recent.append(QPointF(m_points.at(i).x() * width(), m_points.at(i).y() * height()));
    const bool erase = m_operateStatus == 2;
    const double widthPx = StudentData::gestance()->midHeight * (erase ? m_eraserWidth : m_brushWidth);
    BoardPainter::polyline(m_boardPixmap, QSizeF(1, 1), recent.size() > 2 ? BoardPainter::smoothed(recent) : recent,
                           widthPx, m_penColor, erase);
    update();
}

void TrailBoard::onSigPointerPosition(double xpoint, double ypoint)
{
    m_pointerTimer->start(m_timing.pointerMs);
    emit sigPointerPosition(xpoint, contentToViewY(ypoint));
}

void TrailBoard::onPointerTimerout()
{
    m_pointerTimer->stop();
}

// ---- Tools -------------------------------------------------------------------

void TrailBoard::setPenColor(int pencolors)
{
    if (pencolors < 0 || pencolors >= int(sizeof kPalette / sizeof kPalette[0]))
        return;
    changePenColor(QColor(QLatin1String(kPalette[pencolors])));
}

void TrailBoard::changePenColor(QColor color)
{
    m_penColor = color;
    m_cursorShape = 1;
    m_operateStatus = 1;
    applyCursorShape();
}

void TrailBoard::changeBrushSize(double size)
{
    m_brushWidth = size;
    m_cursorShape = 1;
    m_operateStatus = 1;
    applyCursorShape();
}

void TrailBoard::changeEraserSize(double size)
{
    m_eraserWidth = size;
}

void TrailBoard::changeOperateStatus(int status)
{
    m_operateStatus = status;
}

void TrailBoard::setCursorShapeTypes(int types)
{
    m_operateStatus = 2;
    m_cursorShape = types;
    if (types == 2) {
        m_eraserWidth = 0.03;
    } else if (types == 1) {
        m_cursorShape = 3;
        m_eraserWidth = 0.02;
    }
    applyCursorShape();
}

void TrailBoard::applyCursorShape()
{
    auto picture = [this](const char *path, int hotX, int hotY) {
        const QPixmap pixmap(QString::fromLatin1(path));
        if (pixmap.isNull())
            qDebug() << "TrailBoard::applyCursorShape no picture" << path;
        else
            setCursor(QCursor(pixmap, hotX, hotY));
    };
    switch (m_cursorShape) {
    case 1:
        picture(":/images/sdthcr_mouse_pen.png", 2, 26);
        break;
    case 2:
        // A negative hot spot is the picture's centre.
        picture(":/images/sdthcr_mouse_bigeraser.png", 2, -20);
        break;
    case 3:
        picture(":/images/sdthcr_mouse_smalleraser.png", 2, 20);
        break;
    case 4:
        picture(":/images/thcr_mouse_hand.png", 2, 26);
        m_operateStatus = 0;
        break;
    default:
        break;
    }
}

void TrailBoard::openPolygonPanel(int points)
{
    Q_UNUSED(points)
    emit sigToolWidgetShow();
}

void TrailBoard::openEllipsePanel()
{
    emit sigToolWidgetShow();
}

// ---- The engine's page tools -------------------------------------------------

void TrailBoard::hand(const QString &text, bool queued, bool redraw)
{
    if (m_socketHandler)
        m_socketHandler->sendLocalMessage(text, queued, redraw);
}

QString TrailBoard::ownUserId() const
{
    return StudentData::gestance()->m_selfInfo.userId;
}

void TrailBoard::undo()
{
    if (m_socketHandler)
        m_socketHandler->undo();
}

void TrailBoard::addPage()
{
    if (m_socketHandler)
        m_socketHandler->addPage();
}

void TrailBoard::deletePage()
{
    if (m_socketHandler)
        m_socketHandler->deletePage();
}

void TrailBoard::goPage(int pageIndex)
{
    if (m_socketHandler)
        m_socketHandler->goPage(pageIndex);
}

void TrailBoard::clearScreen()
{
    if (m_socketHandler)
        m_socketHandler->clearScreen();
}

void TrailBoard::setPictureRate(double widthRate, double heightRate)
{
    m_widthRate = widthRate;
    m_heightRate = heightRate;
}

void TrailBoard::upLoadSendUrlHttp(QString https)
{
    QString url;
    if (!m_socketHandler || !OneToOneBoardTexts::uploadedUrl(https, &url)) {
        qDebug().noquote() << "TrailBoard::upLoadSendUrlHttp failed." << https;
        return;
    }
    m_socketHandler->picture(url, m_widthRate, m_heightRate);
}

QString TrailBoard::justImageIsExisting(QString urls)
{
    Q_UNUSED(urls)
    // The observer sends no emotions; the screen never asks for their pictures.
    return QString();
}

void TrailBoard::updataScrollMap(double scrollY)
{
    qDebug() << "==TrailBoard::updataScrollMap==" << scrollY;
    hand(OneToOneBoardTexts::zoomInOut(scrollY), true, false);
}

void TrailBoard::selectedMenuCommand(int pageIndex, QString planId, QString cloumnId)
{
    hand(OneToOneBoardTexts::column(QString::number(pageIndex), planId, cloumnId), true, true);
}

void TrailBoard::sendStudentAnswerToTeacher(QJsonValue questionInfo)
{
    hand(OneToOneBoardTexts::questionAnswer(questionInfo.toObject()), true, false);
}

void TrailBoard::sendOpenAnswerParse(QString planId, QString columnId, QString questionId, QString childQuestionId,
                                     bool isOpen)
{
    hand(OneToOneBoardTexts::answerParsing(isOpen, planId, columnId, questionId, childQuestionId), true, false);
}

void TrailBoard::sendOpenCorrect(QString planId, QString columnId, QString questionId, QString childQuestionId,
                                 bool isOpen)
{
    Q_UNUSED(childQuestionId)
    hand(OneToOneBoardTexts::correct(isOpen, planId, columnId, questionId), true, false);
}

void TrailBoard::handlCoursewareNameInfor(QString contents)
{
    hand(contents, true, true);
}

void TrailBoard::setSendStudentId(QString contents)
{
    hand(contents, true, false);
}

void TrailBoard::setVideoStream(QString types, QString staues, QString times, QString address)
{
    hand(OneToOneBoardTexts::avControl(types, staues, times, address), true, false);
}

void TrailBoard::onSigSendUrl(QString urls, double width, double height)
{
    Q_UNUSED(width)
    Q_UNUSED(height)
    QString docId;
    const QStringList halves = urls.split(QLatin1Char('?'));
    if (halves.size() > 1) {
        for (QString piece : halves.at(1).split(QLatin1Char('&'))) {
            if (piece.startsWith(QLatin1String("docId=")))
                docId = piece.mid(6);
        }
    }
    emit sigSendDocIDPageNo(docId);
}

void TrailBoard::onSigSendDocIDPageNo(QString docs)
{
    Q_UNUSED(docs)
    emit updateFileurlCOntent();
}

void TrailBoard::onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone)
{
    if (usrid == ownUserId()) {
        if (camera == QLatin1String("0"))
            emit sigPromptInterface(QStringLiteral("14"));
        if (microphone == QLatin1String("0"))
            emit sigPromptInterface(QStringLiteral("15"));
    }
    emit sigUserIdCameraMicrophone(usrid, camera, microphone);
}

void TrailBoard::onStudentEndClass(QString usrid)
{
    Q_UNUSED(usrid)
    if (m_socketHandler)
        m_socketHandler->setStateFlag(0);
    emit sigPromptInterface(QStringLiteral("65"));
}

void TrailBoard::reNewCloudModifyPageData(QJsonValue questionData, bool isVisible)
{
    emit sigUpdateCloudModifyPageView(m_currentPage.questionData);
    emit sigOpenCorrect(questionData, isVisible);
}

void TrailBoard::creatRoomFail()
{
    const TemporaryParameter *tp = TemporaryParameter::gestance();
    const QString text = OneToOneBoardTexts::changeAudioResponse(tp->m_supplier, tp->m_videoType);
    hand(text, true, false);
    qDebug().noquote() << text << "TrailBoard::creatRoomFail";
}

void TrailBoard::startClassBegin() {}

void TrailBoard::setChangeOldIpToNew() {}

// ---- Class controls ----------------------------------------------------------

QStringList TrailBoard::promptCodes(int sync)
{
    switch (sync) {
    case 0: case 1:
    case 8: case 9: case 10: case 11: case 12: case 13:
    case 52: case 56: case 61: case 68:
    case 63: case 64: case 66: case 67: case 70: case 71: case 72:
    case 80: case 1101:
        return {QString::number(sync)};
    case 2:
        return {QStringLiteral("2"), QStringLiteral("23")};
    case 4:
        return {QStringLiteral("51")};
    default:
        return {};
    }
}

void TrailBoard::onSigEnterOrSync(int sync)
{
    qDebug() << "onSigEnterOrSync(int sync)" << sync;
    if (sync == 80)
        qDebug() << "账号在其他地方登录 被迫下线80";
    else if (sync == 1101)
        qDebug() << "获得: 上麦授权结果";
    for (const QString &code : promptCodes(sync))
        emit sigPromptInterface(code);
}

void TrailBoard::onSigAuthtrail(QMap<QString, QString> contents)
{
    m_authTrail = contents;
    TemporaryParameter *tp = TemporaryParameter::gestance();
    const QString own = contents.value(ownUserId());
    if (own.isEmpty()) {
        if (tp->m_lessonStarted)
            tp->m_brushRight = QStringLiteral("0");
    } else {
        tp->m_brushRight = own;
    }
    emit sigPromptInterface(QStringLiteral("62"));
}

void TrailBoard::slotRequestVideoSpan()
{
    hand(CompactMessage::fillFrame(
             QStringLiteral("SYSTEM{\"command\":\"requestCurrentVideoSpan\",\"content\":{\"userId\":\"%1\"},"
                            "\"domain\":\"system\"}"),
             {ownUserId()}),
         true, false);
}

void TrailBoard::setApplyPage()
{
    hand(OneToOneBoardTexts::auth(QStringLiteral("gotoPageRequest"), ownUserId(), true), true, false);
}

void TrailBoard::setInterfaceUrls(QString urls)
{
    hand(OneToOneBoardTexts::magicface(urls), false, false);
}

void TrailBoard::setOperationVideoOrAudio(QString userId, QString videos, QString audios)
{
    const QString user = userId == QLatin1String("0") ? ownUserId() : userId;
    StudentData::gestance()->m_userStatus.insert(user, qMakePair(videos, audios));
    hand(OneToOneBoardTexts::settingInfo(videos, audios, ownUserId()), false, false);
}

void TrailBoard::directSendInformation(QString contents)
{
    hand(contents, false, false);
}

void TrailBoard::handlEnterClassroom(bool enters)
{
    hand(OneToOneBoardTexts::auth(QStringLiteral("enterRoom"), TemporaryParameter::gestance()->m_enterRequestUserId,
                                  enters),
         true, false);
}

void TrailBoard::handlLeaveClassroom(bool leaves)
{
    hand(OneToOneBoardTexts::auth(QStringLiteral("exit"), TemporaryParameter::gestance()->m_exitRequestUserId, leaves),
         true, false);
}

void TrailBoard::handlePageRequest(bool requests)
{
    hand(OneToOneBoardTexts::auth(QStringLiteral("gotoPage"), TemporaryParameter::gestance()->m_pageRequestUserId,
                                  requests),
         true, false);
}

void TrailBoard::selectWidgetType(int types)
{
    if (types == 1) {
        hand(OneToOneBoardTexts::auth(QStringLiteral("exitRequest"), ownUserId(), true), true, false);
    } else if (types == 2 && m_socketHandler) {
        TemporaryParameter::gestance()->m_leaving = true;
        hand(OneToOneBoardTexts::finishClass(), false, false);
        m_socketHandler->disconnect();
    }
}

void TrailBoard::setSendEndLessonRequest()
{
    qDebug() << "==========version::data========";
    hand(OneToOneBoardTexts::finishClass(), false, false);
}

void TrailBoard::setSigSendIpLostDelay(QString infor)
{
    if (m_socketHandler)
        hand(QStringLiteral("SYSTEM") + infor, true, false);
    deviceLoad();
}

void TrailBoard::leaveClassroom()
{
    if (!m_socketHandler)
        return;
    hand(OneToOneBoardTexts::exitRoom(), false, false);
    m_socketHandler->disconnectSocket(true);
    emit sigCloseAllWidgets();
}

void TrailBoard::disconnectSocket()
{
    if (!m_socketHandler)
        return;
    hand(OneToOneBoardTexts::exitRoom(), false, false);
    m_socketHandler->disconnectSocket(true);
}

void TrailBoard::disconnectSocket(bool autoReconnect)
{
    if (m_socketHandler)
        m_socketHandler->disconnectSocket(autoReconnect);
}

void TrailBoard::temporaryExitWidget()
{
    DebugLog::getInstance()->closeLogFile();
    AudioVideoManager::getInstance()->leaveCurrentChannel();
    IpcClient client;
    client.sendToServer(QStringLiteral("server-listen"), IpcClient::logUploadRequest());
    if (!m_socketHandler)
        return;
    hand(OneToOneBoardTexts::exitRoom(), false, false);
    m_socketHandler->disconnectSocket(true);
    emit sigCloseAllWidgets();
}

int TrailBoard::getNetworkStatus()
{
    return NetworkKind::isWireless(TemporaryParameter::gestance()->m_networkName) ? 3 : 4;
}

int TrailBoard::getCurrentCourwareType()
{
    return m_socketHandler ? m_socketHandler->coursewareType() : 0;
}

void TrailBoard::deviceLoad()
{
    if (!m_socketHandler || m_loadPending)
        return;
    CpuTimes::Sample before;
    CpuTimes::read(&before);
    m_loadPending = true;
    // The second sample comes by timer: the window keeps painting meanwhile.
    QTimer::singleShot(m_timing.loadSampleMs, this, [this, before]() {
        m_loadPending = false;
        CpuTimes::Sample after;
        CpuTimes::read(&after);
        sendDeviceLoad(CpuTimes::loadPercent(before, after));
    });
}

void TrailBoard::sendDeviceLoad(int cpuRate)
{
    qDebug().noquote() << "CPU利用率:" << cpuRate << "%";
    int memoryRate = 0;
    DeviceLoad::memoryPercent(&memoryRate);
    qDebug().noquote() << "物理内存使用率:" << memoryRate;
    qint64 diskRate = 0;
    if (!DeviceLoad::freeGiB(m_diskFolder, &diskRate))
        qDebug().noquote() << "ERROR: Call to GetDiskFreeSpaceEx() failed.";
    qDebug().noquote() << "硬盘剩余率:" << diskRate;
    const QString networkType = getNetworkStatus() == 3 ? QStringLiteral("wifi") : QStringLiteral("wired");
    const QJsonObject info{{QStringLiteral("cpuRate"), QString::number(cpuRate)},
                           {QStringLiteral("memoryRate"), QString::number(memoryRate)},
                           {QStringLiteral("diskRate"), QString::number(diskRate)},
                           {QStringLiteral("networkType"), networkType}};
    const QString text = compact(QJsonObject{
        {QStringLiteral("domain"), QStringLiteral("system")},
        {QStringLiteral("command"), QStringLiteral("statistics")},
        {QStringLiteral("content"), QJsonObject{{QStringLiteral("type"), QStringLiteral("currentDelay")},
                                                {QStringLiteral("info"), info}}}});
    qDebug().noquote() << "==TrailBoard::deviceLoad==" << text;
    hand(QStringLiteral("0#SYSTEM") + text, false, false);
}

void TrailBoard::videoQulaity()
{
    const TemporaryParameter *tp = TemporaryParameter::gestance();
    if (tp->m_supplier != QLatin1String("1") || !m_socketHandler)
        return;
    const QJsonObject videoInfo{{QStringLiteral("qulaity"), tp->m_videoQuality},
                                {QStringLiteral("rxRate"), tp->m_videoReceiveRate},
                                {QStringLiteral("videoType"), tp->m_videoType},
                                {QStringLiteral("delay"), tp->m_videoDelay},
                                {QStringLiteral("lost"), tp->m_videoLoss},
                                {QStringLiteral("cameraStatus"), StudentData::gestance()->m_channelText},
                                {QStringLiteral("volume"), tp->m_videoVolume}};
    const QString text = QStringLiteral("0#SYSTEM")
        + compact(QJsonObject{
            {QStringLiteral("domain"), QStringLiteral("system")},
            {QStringLiteral("command"), QStringLiteral("statistics")},
            {QStringLiteral("content"), QJsonObject{{QStringLiteral("type"), QStringLiteral("videoQulaity")},
                                                    {QStringLiteral("videoInfo"), videoInfo}}}});
    qDebug().noquote() << "==TrailBoard::videoQulaity==" << text;
    hand(text, false, false);
}

// ---- Lesson end ---------------------------------------------------------------
// The screen never offers an observer the lesson's end or its evaluation; called
// anyway, the five go through the classroom's LessonEvaluation with the sit-in
// record's values. Made at the first call, so a board that never ends a lesson
// (or a subclass with its own way) has none.

namespace {
const char kLessonEndName[] = "sitinLessonEnd";
}

LessonEvaluation *TrailBoard::lessonEnd()
{
    if (auto *found = findChild<LessonEvaluation *>(QLatin1String(kLessonEndName), Qt::FindDirectChildrenOnly))
        return found;
    auto *end = new LessonEvaluation(this);
    end->setObjectName(QLatin1String(kLessonEndName));
    end->setValuesSource(
        [] {
            const LessonValues r = LessonValues::current();
            LessonEvaluation::Values v;
            v.apiUrl = r.apiUrl;
            v.token = r.token;
            v.lessonId = r.lessonId;
            v.ownUserId = r.ownUserId;
            v.commentConfig = r.commentConfig;
            return v;
        },
        [this](const QString &text) { hand(text, false, false); });
    connect(end, &LessonEvaluation::sigGetUnsatisfactoryOptions, this, &TrailBoard::sigGetUnsatisfactoryOptions);
    connect(end, &LessonEvaluation::sigEndWidget, this, &TrailBoard::sigEndWidget);
    connect(end, &LessonEvaluation::sigCloseAllWidgets, this, &TrailBoard::sigCloseAllWidgets);
    return end;
}

void TrailBoard::sendTopicContent(QString tags, QString names, bool status)
{
    lessonEnd()->sendTopicContent(tags, names, status);
}

void TrailBoard::setSendTopicContent(bool status1, bool status2, bool status3, QString tags)
{
    lessonEnd()->setSendTopicContent(status1, status2, status3, tags);
}

bool TrailBoard::setSaveStuEvaluationContents(QString stuSatisfiedFlag, QString optionId, QString otherReason)
{
    bool ok = false;
    const int flag = stuSatisfiedFlag.toInt(&ok);
    if (!ok) {
        qDebug() << "TrailBoard::setSaveStuEvaluationContents not a flag" << stuSatisfiedFlag;
        return false;
    }
    return lessonEnd()->setSaveStuEvaluationContents(flag, optionId, otherReason);
}

void TrailBoard::getUnsatisfactoryOptions()
{
    lessonEnd()->getUnsatisfactoryOptions();
}

bool TrailBoard::checkReduceLesson()
{
    return lessonEnd()->checkReduceLesson();
}

void TrailBoard::onFinishedReply(QNetworkReply *reply)
{
    if (reply)
        qDebug().noquote() << "railBoard::onFinishedReply" << QString::fromUtf8(reply->readAll());
    emit sigEndWidget();
}

void TrailBoard::onHttpFinished()
{
    emit sigEndWidget();
}

void TrailBoard::onGetUnsatisfactoryOptionsFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    qDebug() << "onGetUnsatisfactoryOptionsFinished" << reply->error();
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    if (doc.isObject())
        emit sigGetUnsatisfactoryOptions(doc.object());
}

} // namespace onetoone_sitin
