#include "TrailBoard.h"

#include "classroom/board/BoardPainter.h"
#include "classroom/board/GetOffsetImage.h"
#include "PreviewerPageImages.h"
#include "classroom/board/WhiteBoardMsg.h"
#include "classroom/board/BlockingDownload.h"
#include "platform/os/DocumentsFolder.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/net/NetRequest.h"
#include "platform/os/PlainFileName.h"
#include "platform/os/ProcessEnd.h"
#include "previewer/core/DebugLog.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"
#include "classroom/core/CompactMessage.h"
#include "classroom/core/TemporaryParameter.h"

#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QUrl>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace previewer {

namespace {

const QString kTemp = QStringLiteral("temp");

TrailBoard::LayerFactory &layerFactory()
{
    static TrailBoard::LayerFactory factory;
    return factory;
}

// Numbers of the board form are texts; a missing or odd value reads as 0.
double number(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toDouble();
    return value.isDouble() ? value.toDouble() : 0.0;
}

QColor colorOf(const QJsonValue &value)
{
    const QColor color(QLatin1Char('#') + value.toString());
    return color.isValid() ? color : QColor(Qt::black);
}

QString shapeColor(const QColor &color)
{
    return color.name(QColor::HexRgb).mid(1).toLower();
}

QString compact(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so the compact text has them in order.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString withoutBlanks(QString text)
{
    text.remove(QLatin1String("\r\n"));
    for (const char *blank : {"\n", "\r", "\t", " "})
        text.remove(QLatin1String(blank));
    return text;
}

} // namespace

void TrailBoard::setLayerFactory(const LayerFactory &factory)
{
    layerFactory() = factory;
}

TrailBoard::TrailBoard(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    construct(PreviewerPageImages::instance(), nullptr, true);
}

TrailBoard::TrailBoard(GetOffsetImage *images, QObject *layer, QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    construct(images, layer, false);
}

TrailBoard::~TrailBoard() = default;

void TrailBoard::construct(GetOffsetImage *images, QObject *layer, bool fromFactory)
{
    m_images = images;
    m_boardViewHeight = StudentData::getInstance()->midHeight;
    m_apiHost = LuHttpClient::getRunUrl(1);
    connect(this, &QQuickItem::heightChanged, this, &TrailBoard::onCtentsSizeChanged);
    connect(this, &QQuickItem::widthChanged, this, &TrailBoard::onCtentsSizeChanged);
    setAcceptedMouseButtons(Qt::LeftButton);
    freshBoardImage();
    m_penColor = QColor(0, 0, 0, 255);
    m_operateStatus = 1;
    setCursor(Qt::PointingHandCursor);
    m_brushSize = 0.000997;

    if (fromFactory && layerFactory())
        layer = layerFactory()(this);
    if (layer) {
        layer->setParent(this);
        m_socketHandler = layer;
        connectLayer();
    } else {
        qDebug().noquote() << "TrailBoard::TrailBoard no message layer";
    }
    if (m_images)
        connect(m_images, &GetOffsetImage::sigCurrentImageHeight, this, &TrailBoard::sigCurrentImageHeight);
    connect(this, &TrailBoard::sigSendUrl, this,
            [this](QString urls, double w, double h, bool, QString) { onSigSendUrl(urls, w, h); });
    connect(this, &TrailBoard::sigSendDocIDPageNo, this, &TrailBoard::onSigSendDocIDPageNo);

    m_cursorType = 1;
    updateCursor();
}

void TrailBoard::connectLayer()
{
    QObject *layer = m_socketHandler;
    const QMetaObject *meta = layer->metaObject();
    const struct
    {
        const char *signal;
        const char *slot;
    } links[] = {
        {SIGNAL(sigDrawPage(MessageModel)), SLOT(drawPage(MessageModel))},
        {SIGNAL(sigDrawLine(QString)), SLOT(drawRemoteLine(QString))},
        {SIGNAL(sigEnterOrSync(int)), SLOT(onSigEnterOrSync(int))},
        {SIGNAL(sigStartClassTimeData(QString)), SLOT(slotsStartClass(QString))},
        {SIGNAL(sigUserIdCameraMicrophone(QString,QString,QString)),
         SLOT(onSigUserIdCameraMicrophone(QString,QString,QString))},
        {SIGNAL(sigAuthtrail(QMap<QString,QString>)), SLOT(onSigAuthtrail(QMap<QString,QString>))},
        {SIGNAL(sigStudentEndClass(QString)), SLOT(onStudentEndClass(QString))},
        {SIGNAL(sigChangedWay(QString)), SLOT(changedWay(QString))},
        {SIGNAL(sigChangedPage()), SLOT(changedPage())},
        {SIGNAL(sigZoomInOut(double,double,double)), SLOT(getOffSetImage(double,double,double))},
        // Forwarded unchanged to the view.
        {SIGNAL(sigSendHttpUrl(QString)), SIGNAL(sigSendHttpUrl(QString))},
        {SIGNAL(sigSendUserId(QString)), SIGNAL(sigSendUserId(QString))},
        {SIGNAL(sigExitRoomIds(QString)), SIGNAL(sigExitRoomIds(QString))},
        {SIGNAL(sigDroppedRoomIds(QString)), SIGNAL(sigDroppedRoomIds(QString))},
        {SIGNAL(sigNetworkOnline(bool)), SIGNAL(sigNetworkOnline(bool))},
        {SIGNAL(autoChangeIpResult(QString)), SIGNAL(autoChangeIpResult(QString))},
        {SIGNAL(sigAutoConnectionNetwork()), SIGNAL(sigAutoConnectionNetwork())},
        {SIGNAL(sigCurrentLessonTimer(int)), SIGNAL(sigCurrentLessonTimer(int))},
        {SIGNAL(sigAnalysisQuestionAnswer(long,QString,QString,QString)),
         SIGNAL(sigAnalysisQuestionAnswer(long,QString,QString,QString))},
        {SIGNAL(sigCurrentQuestionId(QString,QString,QString,double,bool)),
         SIGNAL(sigCurrentQuestionId(QString,QString,QString,double,bool))},
        {SIGNAL(sigOffsetY(double)), SIGNAL(sigOffsetY(double))},
        {SIGNAL(sigPlanChange(long,long,long)), SIGNAL(sigPlanChange(long,long,long))},
        {SIGNAL(sigCurrentColumn(long,long)), SIGNAL(sigCurrentColumn(long,long))},
        {SIGNAL(sigIsOpenAnswer(bool,QString,QString)), SIGNAL(sigIsOpenAnswer(bool,QString,QString))},
        {SIGNAL(sigIsOpenCorrect(bool)), SIGNAL(sigIsOpenCorrect(bool))},
        {SIGNAL(sigSynColumn(QString,QString)), SIGNAL(sigSynColumn(QString,QString))},
        {SIGNAL(sigOneStartClass()), SIGNAL(sigOneStartClass())},
        {SIGNAL(sigSynQuestionStatus(bool)), SIGNAL(sigSynQuestionStatus(bool))},
        {SIGNAL(sigStudentAppversion(bool)), SIGNAL(sigStudentAppversion(bool))},
        {SIGNAL(sigAvUrl(QString,QString,QString,QString)), SIGNAL(sigVideoAudioUrl(QString,QString,QString,QString))},
    };
    for (const auto &link : links) {
        // SIGNAL() prefixes a code digit to the signature.
        if (meta->indexOfSignal(QMetaObject::normalizedSignature(link.signal + 1)) < 0) {
            qDebug().noquote() << "TrailBoard::connectLayer the layer lacks" << (link.signal + 1);
            continue;
        }
        connect(layer, link.signal, this, link.slot);
    }
}

void TrailBoard::freshBoardImage()
{
    const int w = qMax(0, int(width()));
    const int h = qMax(0, int(height()));
    QMutexLocker lock(&m_imageMutex);
    m_boardImage = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    m_boardImage.fill(QColor(255, 255, 255, 0));
}

double TrailBoard::contentHeight() const
{
    const double h = height();
    const double H = m_images ? m_images->currentImageHeight() : 0.0;
    return std::max(H, h);
}

double TrailBoard::contentToViewY(double y) const
{
    return WhiteBoardMsg::contentToViewY(y, height(), contentHeight(), m_scrollOffset);
}

double TrailBoard::viewToContentY(double y) const
{
    return WhiteBoardMsg::viewToContentY(y, height(), contentHeight(), m_scrollOffset);
}

double TrailBoard::penWidth(double width) const
{
    const double h = height();
    if (h <= 0)
        return width;
    return width * m_boardViewHeight / h;
}

// ---- The recorded trail and page replay ------------------------------------

void TrailBoard::setAllTrails(const QByteArray &trailData)
{
    QString text = QString::fromUtf8(trailData);
    if (trailData.isEmpty())
        text = QStringLiteral("16#{10002487:1522720677947}#{\"domain\":\"server\",\"command\":\"synchronize\","
                              "\"content\":{\"state\":\"complete\",\"commands\":[]}}");
    if (!m_socketHandler) {
        qWarning().noquote() << "TrailBoard::setAllTrails no message layer";
        return;
    }
    if (!QMetaObject::invokeMethod(m_socketHandler, "readMessage", Qt::DirectConnection, Q_ARG(QString, text)))
        qWarning().noquote() << "TrailBoard::setAllTrails the layer takes no readMessage";
}

void TrailBoard::drawPage(MessageModel model)
{
    m_pageModel = model;
    const double v = m_pageModel.height;
    if (v <= 1.0) {
        m_scrollOffset = 0;
        m_pageModel.offsetY = 0;
        if (m_images)
            m_images->setCurrentImageHeight(v < 1.0 ? m_boardViewHeight * v : m_boardViewHeight);
    }
    freshBoardImage();
    replay();
    update();
    const bool isLongImg = !m_pageModel.questionId.isEmpty() && !m_pageModel.bgimg.isEmpty();
    emit sigSendUrl(m_pageModel.bgimg, m_pageModel.width, m_pageModel.height, isLongImg, m_pageModel.questionId);
    emit sigChangeCurrentPage(m_pageModel.getCurrentPage());
    emit sigChangeTotalPage(m_pageModel.getTotalPage());
}

void TrailBoard::replay()
{
    const int count = m_pageModel.msgCount();
    for (int i = 0; i < count; ++i)
        parseDrawCommand(m_pageModel.msgAt(i).msg);
}

void TrailBoard::parseDrawCommand(const QString &command)
{
    const QJsonDocument doc = QJsonDocument::fromJson(command.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("domain")).toString() != QLatin1String("draw"))
        return;
    const QString cmd = o.value(QStringLiteral("command")).toString();
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();
    const QSizeF item(width(), height());
    if (item.width() <= 0 || item.height() <= 0 || m_boardImage.isNull())
        return;

    auto points = [this](const QJsonValue &trail) {
        QVector<QPointF> out;
        const QJsonArray array = trail.toArray();
        out.reserve(array.size());
        for (const QJsonValue &p : array) {
            const QJsonObject point = p.toObject();
            out.append(QPointF(number(point.value(QStringLiteral("x"))),
                               contentToViewY(number(point.value(QStringLiteral("y"))))));
        }
        return out;
    };

    if (cmd == QLatin1String("trail")) {
        const QVector<QPointF> trail = points(content.value(QStringLiteral("trail")));
        const bool pen = content.value(QStringLiteral("type")).toString() == QLatin1String("pencil");
        QMutexLocker lock(&m_imageMutex);
        m_strokePoints = trail.size() > 3 ? BoardPainter::smoothed(trail) : trail;
        BoardPainter::stroke(m_boardImage, item, trail, penWidth(number(content.value(QStringLiteral("width")))),
                             colorOf(content.value(QStringLiteral("color"))), !pen, true);
    } else if (cmd == QLatin1String("polygon")) {
        const QVector<QPointF> trail = points(content.value(QStringLiteral("trail")));
        if (!trail.isEmpty())
            BoardPainter::polyline(m_boardImage, item, trail, kShapeWidth,
                                   colorOf(content.value(QStringLiteral("color"))), false);
    } else if (cmd == QLatin1String("ellipse")) {
        const QRectF rect(number(content.value(QStringLiteral("rectX"))),
                          contentToViewY(number(content.value(QStringLiteral("rectY")))),
                          number(content.value(QStringLiteral("rectWidth"))),
                          number(content.value(QStringLiteral("rectHeight"))));
        BoardPainter::ellipse(m_boardImage, item, rect, kShapeWidth, colorOf(content.value(QStringLiteral("color"))),
                              number(content.value(QStringLiteral("angle"))));
    }
}

void TrailBoard::drawRemoteLine(QString command)
{
    parseDrawCommand(command);
    update();
}

void TrailBoard::onCtentsSizeChanged()
{
    freshBoardImage();
    replay();
    update();
    if (m_images)
        m_images->setImageBaseHeight(height());
}

void TrailBoard::getOffSetImage(double offsetX, double offsetY, double zoomRate)
{
    Q_UNUSED(offsetX)
    Q_UNUSED(zoomRate)
    m_scrollOffset = std::fabs(offsetY);
    if (m_images)
        m_images->getOffSetImage(offsetY);
    onCtentsSizeChanged();
}

void TrailBoard::getOffsetImage(QString imageUrl, double offsetY)
{
    if (!m_images)
        return;
    m_images->setImage(QImage());
    m_scrollOffset = offsetY;
    m_images->getOffSetImage(imageUrl, offsetY);
}

void TrailBoard::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QMutexLocker lock(&m_imageMutex);
    painter->drawImage(QRectF(0, 0, width(), height()), m_boardImage);
}

// ---- Pen, eraser and pointer -------------------------------------------------

void TrailBoard::changeOperateStatus(int status)
{
    m_operateStatus = status;
}

void TrailBoard::changePenColor(QColor color)
{
    m_penColor = color;
    m_cursorType = 1;
    m_operateStatus = 1;
    updateCursor();
}

void TrailBoard::setPenColor(int index)
{
    static const char *const colors[] = {"#000000", "#ff0000", "#ffd800", "#00aeef",
                                         "#aaaaaa", "#363aee", "#84c000", "#ff00ff"};
    if (index < 0 || index > 7)
        return;
    changePenColor(QColor(QLatin1String(colors[index])));
}

void TrailBoard::changeBrushSize(double size)
{
    m_brushSize = size;
    m_cursorType = 1;
    m_operateStatus = 1;
    updateCursor();
}

void TrailBoard::changeEraserSize(double size)
{
    m_eraserSize = size;
}

void TrailBoard::setCursorShapeTypes(int types)
{
    m_operateStatus = 2;
    m_cursorType = types;
    if (types == 2)
        m_eraserSize = 0.03;
    if (types == 1) {
        m_cursorType = 3;
        m_eraserSize = 0.02;
    }
    updateCursor();
}

void TrailBoard::updateCursor()
{
    const char *picture = nullptr;
    int hotX = 2, hotY = 26;
    switch (m_cursorType) {
    case 1: picture = ":/images/sdthcr_mouse_pen.png"; break;
    case 2: picture = ":/images/sdthcr_mouse_bigeraser.png"; hotY = -20; break;
    case 3: picture = ":/images/sdthcr_mouse_smalleraser.png"; hotY = 20; break;
    case 4: picture = ":/images/thcr_mouse_hand.png"; m_operateStatus = 0; break;
    default: return;
    }
    const QPixmap pixmap{QString::fromLatin1(picture)};
    if (pixmap.isNull()) {
        setCursor(m_cursorType == 4 ? Qt::OpenHandCursor : Qt::CrossCursor);
        return;
    }
    setCursor(QCursor(pixmap, hotX, hotY < 0 ? pixmap.height() / 2 : hotY));
}

void TrailBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int px = int(event->localPos().x());
    const int py = int(event->localPos().y());
    emit sigFocusTrailboard();
    if (m_operateStatus != 0) {
        m_localPoints.clear();
        const QPointF p(width() > 0 ? px / width() : 0.0, height() > 0 ? py / height() : 0.0);
        m_previousPoint = p;
        m_currentPoint = p;
        m_localPoints.append(p);
    } else {
        emit sigCursorPointer(true, px - 5, py - 35);
        sendPointer(px, py);
    }
    m_moveCount = 0;
    emit sigMousePress();
    event->accept();
}

void TrailBoard::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int px = int(event->localPos().x());
    const int py = int(event->localPos().y());
    ++m_moveCount;
    if (m_operateStatus != 0) {
        m_previousPoint = m_currentPoint;
        m_currentPoint = QPointF(width() > 0 ? px / width() : 0.0, height() > 0 ? py / height() : 0.0);
        m_localPoints.append(m_currentPoint);
        drawLocalLineSegment();
    } else {
        emit sigCursorPointer(true, px - 5, py - 35);
        if (m_moveCount == 5) {
            m_moveCount = 0;
            sendPointer(px, py);
        }
    }
}

void TrailBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_operateStatus != 0 && m_localPoints.size() > 1) {
        for (const QVector<QPointF> &chunk : strokeChunks(m_localPoints))
            buildTrailMessage(chunk);
        m_localPoints.clear();
    }
    emit sigMouseRelease();
}

void TrailBoard::drawLocalLineSegment()
{
    m_tailPoints = m_localPoints.mid(qMax(0, m_localPoints.size() - 3));
    m_smoothedPoints = m_tailPoints.size() == 3 ? BoardPainter::smoothed(m_tailPoints) : QVector<QPointF>();
    const QSizeF item(width(), height());
    if (item.width() > 0 && item.height() > 0 && !m_boardImage.isNull()) {
        const bool erase = m_operateStatus == 2;
        BoardPainter::polyline(m_boardImage, item, m_tailPoints.size() == 3 ? m_smoothedPoints : m_tailPoints,
                               erase ? m_eraserSize : penWidth(m_brushSize), m_penColor, erase);
    }
    update();
}

QVector<QVector<QPointF>> TrailBoard::strokeChunks(const QVector<QPointF> &points)
{
    QVector<QVector<QPointF>> chunks;
    const int n = points.size();
    if (n <= 1)
        return chunks;
    const int count = (n - 1) / 35 + 1;
    for (int k = 0; k < count; ++k)
        chunks.append(points.mid(35 * k, 38));
    return chunks;
}

QString TrailBoard::trailText(const QVector<QPointF> &points) const
{
    const bool pen = m_operateStatus == 1;
    QJsonArray trail;
    for (const QPointF &p : points)
        trail.append(QJsonObject{{QStringLiteral("x"), WhiteBoardMsg::text6(p.x())},
                                 {QStringLiteral("y"), WhiteBoardMsg::text6(viewToContentY(p.y()))}});
    QJsonObject content{{QStringLiteral("trail"), trail},
                        {QStringLiteral("width"), WhiteBoardMsg::general6(pen ? m_brushSize : m_eraserSize)},
                        {QStringLiteral("color"), pen ? m_penColor.name().mid(1) : QStringLiteral("ffffff")},
                        {QStringLiteral("type"), pen ? QStringLiteral("pencil") : QStringLiteral("eraser")}};
    if (pen) {
        // The three pen settings of the tool panel, compared as the panel hands them.
        if (m_brushSize == 0.000977)
            content.insert(QStringLiteral("widthType"), QStringLiteral("0"));
        else if (m_brushSize == 0.003906)
            content.insert(QStringLiteral("widthType"), QStringLiteral("1"));
        else if (m_brushSize == 0.007812)
            content.insert(QStringLiteral("widthType"), QStringLiteral("2"));
    }
    const QJsonObject message{{QStringLiteral("domain"), QStringLiteral("draw")},
                              {QStringLiteral("command"), QStringLiteral("trail")},
                              {QStringLiteral("content"), content}};
    return withoutBlanks(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Indented)));
}

void TrailBoard::buildTrailMessage(const QVector<QPointF> &points)
{
    const QString text = trailText(points);
    sendLocal(text, true, false);
    m_pageModel.addMsg(kTemp, text);
}

void TrailBoard::sendPointer(double px, double py)
{
    if (width() <= 0 || height() <= 0)
        return;
    const QString text = QStringLiteral("0#{\"command\":\"cursor\",\"content\":{\"Y\":\"%1\",\"X\":\"%2\"},"
                                        "\"domain\":\"control\"}")
                             .arg(WhiteBoardMsg::general6((py - 35) / height()),
                                  WhiteBoardMsg::general6((px - 5) / width()));
    sendLocal(text, false, false);
}

bool TrailBoard::sendLocal(const QString &text, bool queue, bool redraw)
{
    if (!m_socketHandler)
        return false;
    return QMetaObject::invokeMethod(m_socketHandler, "sendLocalMessage", Qt::DirectConnection,
                                     Q_ARG(QString, text), Q_ARG(bool, queue), Q_ARG(bool, redraw));
}

// ---- Shapes ------------------------------------------------------------------

void TrailBoard::drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY)
{
    Q_UNUSED(ImageY)
    const QJsonDocument doc = QJsonDocument::fromJson(cmd.toUtf8());
    if (!doc.isObject()) {
        update();
        return;
    }
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("domain")).toString() != QLatin1String("draw"))
        return;
    const QString command = o.value(QStringLiteral("command")).toString();
    const QSizeF item(width(), height());
    const bool paintable = item.width() > 0 && item.height() > 0 && !m_boardImage.isNull();
    const QString width6 = WhiteBoardMsg::text6(kShapeWidth);
    QJsonObject content;
    if (command == QLatin1String("polygon")) {
        QVector<QPointF> view;
        QJsonArray trail;
        for (const QJsonValue &p : o.value(QStringLiteral("trail")).toArray()) {
            const QJsonObject point = p.toObject();
            const double x = number(point.value(QStringLiteral("x")));
            const double y = number(point.value(QStringLiteral("y")));
            view.append(QPointF(x, y));
            trail.append(QJsonObject{{QStringLiteral("x"), WhiteBoardMsg::text6(x)},
                                     {QStringLiteral("y"), WhiteBoardMsg::text6(viewToContentY(y))}});
        }
        if (paintable && !view.isEmpty())
            BoardPainter::polyline(m_boardImage, item, view, kShapeWidth, m_penColor, false);
        content = QJsonObject{{QStringLiteral("color"), shapeColor(m_penColor)},
                              {QStringLiteral("trail"), trail},
                              {QStringLiteral("width"), width6}};
    } else if (command == QLatin1String("ellipse")) {
        const double x = number(o.value(QStringLiteral("x")));
        const double y = number(o.value(QStringLiteral("y")));
        const double w = number(o.value(QStringLiteral("width")));
        double h = number(o.value(QStringLiteral("height")));
        if (item.height() > 0)
            h = h * backGroundHeight / item.height();
        const double angle = number(o.value(QStringLiteral("angle")));
        if (paintable)
            BoardPainter::ellipse(m_boardImage, item, QRectF(x, y, w, h), kShapeWidth, m_penColor, angle);
        content = QJsonObject{{QStringLiteral("angle"), WhiteBoardMsg::text6(angle)},
                              {QStringLiteral("color"), shapeColor(m_penColor)},
                              {QStringLiteral("rectHeight"), WhiteBoardMsg::text6(h)},
                              {QStringLiteral("rectWidth"), WhiteBoardMsg::text6(w)},
                              {QStringLiteral("rectX"), WhiteBoardMsg::text6(x)},
                              {QStringLiteral("rectY"), WhiteBoardMsg::text6(viewToContentY(y))},
                              {QStringLiteral("width"), width6}};
    } else {
        return;
    }
    update();
    const QString text = compact(QJsonObject{{QStringLiteral("command"), command},
                                             {QStringLiteral("content"), content},
                                             {QStringLiteral("domain"), QStringLiteral("draw")}});
    sendLocal(text, true, false);
    m_pageModel.addMsg(kTemp, text);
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

void TrailBoard::setPictureRate(double widthRate, double heightRate)
{
    m_pictureWidthRate = widthRate;
    m_pictureHeightRate = heightRate;
}

// ---- Lesson requests, exits, emotion pictures -------------------------------

void TrailBoard::setRequestTimeouts(int finishMs, int evaluationMs, int emotionMs)
{
    m_finishTimeoutMs = finishMs;
    m_evaluationTimeoutMs = evaluationMs;
    m_emotionTimeoutMs = emotionMs;
}

QByteArray TrailBoard::finishLessonBody(const QString &tags, const QString &names, bool status) const
{
    const StudentData *record = StudentData::getInstance();
    const QMap<QString, QVariant> params{
        {QStringLiteral("apiVersion"), QStringLiteral("3.0")},
        {QStringLiteral("appVersion"), record->m_appVersion},
        {QStringLiteral("lessonId"), record->m_lessonId},
        {QStringLiteral("param1"), status ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("param2"), tags},
        {QStringLiteral("param3"), names},
        {QStringLiteral("timestamp"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))},
        {QStringLiteral("token"), record->m_token},
        {QStringLiteral("type"), QStringLiteral("TEA")},
        {QStringLiteral("userId"), record->m_teacher.userId},
    };
    // Signed over the raw values; each value percent-encoded in the body
    // (plain values read the same either way).
    return LuHttpClientUtils::encodedSignedQuery(params);
}

QByteArray TrailBoard::evaluationBody(const QString &param1, const QString &param2, const QString &param3) const
{
    const StudentData *record = StudentData::getInstance();
    const QMap<QString, QVariant> params{
        {QStringLiteral("apiVersion"), QStringLiteral("3.0")},
        {QStringLiteral("appVersion"), record->m_appVersion},
        {QStringLiteral("lessonId"), record->m_lessonId},
        {QStringLiteral("param1"), param1},
        {QStringLiteral("param2"), param2},
        {QStringLiteral("param3"), param3},
        {QStringLiteral("timestamp"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))},
        {QStringLiteral("titles"), QStringLiteral("知识掌握情况:#课堂表现:#老师评价:")},
        {QStringLiteral("token"), record->m_token},
        {QStringLiteral("type"), QStringLiteral("TEA")},
        {QStringLiteral("userId"), record->m_selfInfo.userId},
    };
    return LuHttpClientUtils::encodedSignedQuery(params);
}

QByteArray TrailBoard::postLessonRequest(const QByteArray &body, int timeoutMs, const char *caller)
{
    NetRequest request(QUrl(QStringLiteral("http://") + m_apiHost + QStringLiteral("/lesson/finishLesson?")));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTimeout(timeoutMs);
    const NetReply reply = request.post(body);
    if (!reply.ok())
        qWarning().noquote() << "TrailBoard::" << caller << "no answer:" << reply.errorString;
    return reply.body;
}

void TrailBoard::sendTopicContent(QString tags, QString names, bool status)
{
    postLessonRequest(finishLessonBody(tags, names, status), m_finishTimeoutMs, "sendTopicContent");
    emit sigEndWidget();
    if (!m_socketHandler)
        return;
    sendLocal(QStringLiteral("0#{\"command\":\"finishClass\",\"domain\":\"control\"}"), false, false);
    disconnectLayer(false);
    emit sigCloseAllWidgets();
}

void TrailBoard::setSendTopicContent(QString param1, QString param2, QString param3)
{
    const QByteArray body =
        postLessonRequest(evaluationBody(param1, param2, param3), m_evaluationTimeoutMs, "setSendTopicContent");
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    if (m_socketHandler && answer.value(QStringLiteral("result")).toString().toLower() == QLatin1String("success")) {
        endProgram();
        return;
    }
    qDebug().noquote() << "TrailBoard::setSendTopicContent" << QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

void TrailBoard::onHttpFinished()
{
    emit sigEndWidget();
}

void TrailBoard::disconnectLayer(bool autoReconnect)
{
    if (m_socketHandler
        && !QMetaObject::invokeMethod(m_socketHandler, "disconnectSocket", Qt::DirectConnection,
                                      Q_ARG(bool, autoReconnect)))
        qWarning().noquote() << "TrailBoard::disconnectLayer the layer takes no disconnectSocket";
}

void TrailBoard::finishClassRoom()
{
    if (!m_socketHandler)
        return;
    // The message layer reads the class-finished flag from the launch
    // values it shares; the board only tells it to stop.
    if (m_socketHandler->metaObject()->indexOfProperty("classFinished") >= 0)
        m_socketHandler->setProperty("classFinished", true);
    sendLocal(QStringLiteral("0#{\"command\":\"finishClass\",\"domain\":\"control\"}"), false, false);
    disconnectLayer(false);
}

void TrailBoard::leaveClassroom()
{
    if (!m_socketHandler)
        return;
    sendLocal(QStringLiteral("0#SYSTEM{\"domain\":\"system\",\"command\":\"exitRoom\"}"), false, false);
    disconnectLayer(true);
    emit sigCloseAllWidgets();
}

void TrailBoard::disconnectSocket()
{
    if (!m_socketHandler)
        return;
    sendLocal(QStringLiteral("0#SYSTEM{\"domain\":\"system\",\"command\":\"exitRoom\"}"), false, false);
    disconnectLayer(false);
}

void TrailBoard::temporaryExitWidget()
{
    DebugLog::getInstance()->doUpgrade_LocalLogInfo_To_Server();
    if (!m_socketHandler)
        return;
    sendLocal(QStringLiteral("0#SYSTEM{\"command\":\"exitRoom\",\"domain\":\"control\"}"), false, false);
    disconnectLayer(false);
    endProgram();
}

void TrailBoard::endProgram()
{
    // Only this process ends: another user's previewer keeps running.
    if (m_programEnd)
        m_programEnd();
    else
        ProcessEnd::endOwnProcess(0);
}

QString TrailBoard::justImageIsExisting(QString urls)
{
    QString stripped = urls;
    stripped.remove(QLatin1String("http://"));
    const QString name = PlainFileName::reduce(stripped.split(QLatin1Char('/')).last() + QStringLiteral("_pad.gif"),
                                               urls, QStringLiteral("_pad.gif"));
    const QString folder = DocumentsFolder::subFolder(QStringLiteral("Lumo/emotion"));
    if (folder.isEmpty())
        return QString();
    const QString path = folder + QLatin1Char('/') + name;
    const QString local = QUrl::fromLocalFile(path).toString();
    if (QFile::exists(path))
        return local;
    // Only a complete, non-empty reply is kept: a broken file would be served for good.
    const BlockingDownload::Result reply =
        BlockingDownload::getToFile(QUrl(urls + QStringLiteral("_pad.gif")), m_emotionTimeoutMs, path);
    if (!reply.ok || !QFile::exists(path)) {
        qWarning().noquote() << "TrailBoard::justImageIsExisting download failed" << reply.error;
        return QString();
    }
    return local;
}

void TrailBoard::upLoadSendUrlHttp(QString https)
{
    if (https.isEmpty())
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(https.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    if (!o.contains(QStringLiteral("message")))
        return;
    const QJsonValue message = o.value(QStringLiteral("message"));
    if ((message.isString() ? message.toString().toLower() : QString()) != QLatin1String("success")) {
        qDebug().noquote() << "TrailBoard::upLoadSendUrlHttp" << https;
        return;
    }
    // The picture's address keeps its scheme as the upload gave it.
    const QString url = o.value(QStringLiteral("data")).toObject().value(QStringLiteral("url")).toString();
    int current = 0;
    if (m_socketHandler) {
        const QVariant page = m_socketHandler->property("currentPage");
        current = page.isValid() ? page.toInt() : 0;
    }
    const QJsonObject content{{QStringLiteral("type"), QStringLiteral("picture")},
                              {QStringLiteral("pageIndex"), QString::number(current + 1)},
                              {QStringLiteral("url"), url},
                              {QStringLiteral("width"), WhiteBoardMsg::general6(m_pictureWidthRate)},
                              {QStringLiteral("height"), WhiteBoardMsg::general6(m_pictureHeightRate)}};
    sendLocal(compact(QJsonObject{{QStringLiteral("command"), QStringLiteral("picture")},
                                  {QStringLiteral("domain"), QStringLiteral("draw")},
                                  {QStringLiteral("content"), content}}),
              true, true);
}

// ---- Class commands -------------------------------------------------------------

namespace {

QString selfId()
{
    return StudentData::getInstance()->m_selfInfo.userId;
}

QString withoutLineEnds(QString text)
{
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char(' '));
    return text;
}

QString indentedWithoutBlanks(const QJsonObject &object)
{
    return withoutLineEnds(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
}

} // namespace

QString TrailBoard::pageText(int page)
{
    return QStringLiteral("{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\"") + QString::number(page)
        + QStringLiteral("\"}}");
}

bool TrailBoard::sendFilled(const QString &frame, const QStringList &values, bool queue, bool redraw)
{
    if (!m_socketHandler)
        return false;
    return sendLocal(CompactMessage::fillFrame(frame, values), queue, redraw);
}

bool TrailBoard::invokeLayer(const char *method)
{
    if (!m_socketHandler)
        return false;
    if (!QMetaObject::invokeMethod(m_socketHandler, method, Qt::DirectConnection)) {
        qWarning().noquote() << "TrailBoard::invokeLayer the layer takes no" << method;
        return false;
    }
    return true;
}

void TrailBoard::undo() { invokeLayer("undo"); }
void TrailBoard::clearScreen() { invokeLayer("clearScreen"); }
void TrailBoard::addPage() { invokeLayer("addPage"); }

void TrailBoard::deletePage()
{
    if (!m_socketHandler)
        return;
    bool courseware = false;
    QMetaObject::invokeMethod(m_socketHandler, "shownPageIsCourseware", Qt::DirectConnection,
                              Q_RETURN_ARG(bool, courseware));
    if (courseware) {
        // Courseware pages stay; the view explains why.
        emit sigIsCourseWare();
        return;
    }
    invokeLayer("deletePage");
}

void TrailBoard::goPage(int pageIndex)
{
    if (m_socketHandler)
        QMetaObject::invokeMethod(m_socketHandler, "goPage", Qt::DirectConnection, Q_ARG(int, pageIndex));
}

int TrailBoard::getCursorPage(QString docId)
{
    int page = 1;
    if (m_socketHandler)
        QMetaObject::invokeMethod(m_socketHandler, "getCurrentCoursewarePage", Qt::DirectConnection,
                                  Q_RETURN_ARG(int, page), Q_ARG(QString, docId));
    return page;
}

void TrailBoard::disconnectSocket(bool autoReconnect)
{
    disconnectLayer(autoReconnect);
}

void TrailBoard::setChangeOldIpToNew()
{
    if (!m_socketHandler)
        return;
    m_socketHandler->setProperty("ready", false);
    QObject *link = m_socketHandler->property("link").value<QObject *>();
    if (!link || !QMetaObject::invokeMethod(link, "newConnect", Qt::DirectConnection))
        qWarning().noquote() << "TrailBoard::setChangeOldIpToNew the layer has no link";
}

void TrailBoard::setAisle(QString aisle)
{
    TemporaryParameter::gestance()->m_supplier = aisle;
}

void TrailBoard::changedPage()
{
    if (!m_socketHandler || !TemporaryParameter::gestance()->m_inClassroom)
        return;
    sendLocal(pageText(m_socketHandler->property("currentPage").toInt()), true, false);
}

void TrailBoard::agreeEndLesson(int types)
{
    Q_UNUSED(types)
    sendFilled(QStringLiteral("{\"domain\":\"auth\",\"command\":\"finishResp\",\"content\":{\"userId\":\"%1\",\"auth\":\"1\"}}"),
               {selfId()}, true);
}

void TrailBoard::selectWidgetType(int types)
{
    if (types != 1)
        return;
    sendFilled(QStringLiteral("{\"domain\":\"auth\",\"command\":\"exitRequest\",\"content\":{\"userId\":\"%1\",\"auth\":\"%2\"}}"),
               {selfId(), QStringLiteral("1")}, true);
}

void TrailBoard::setApplyPage()
{
    sendFilled(QStringLiteral("{\"domain\":\"auth\",\"command\":\"gotoPageRequest\",\"content\":{\"userId\":\"%1\",\"auth\":\"%2\"}}"),
               {selfId(), QStringLiteral("1")}, true);
}

void TrailBoard::handlePageRequest(bool requests)
{
    sendFilled(QStringLiteral("{\"domain\":\"auth\",\"command\":\"gotoPage\",\"content\":{\"userId\":\"%1\",\"auth\":\"%2\"}}"),
               {TemporaryParameter::gestance()->m_pageRequestUserId, requests ? QStringLiteral("1") : QStringLiteral("0")},
               true);
}

void TrailBoard::handlLeaveClassroom(bool leaves)
{
    sendFilled(QStringLiteral("{\"domain\":\"auth\",\"command\":\"exit\",\"content\":{\"userId\":\"%1\",\"auth\":\"%2\"}}"),
               {TemporaryParameter::gestance()->m_exitRequestUserId, leaves ? QStringLiteral("1") : QStringLiteral("0")},
               true);
}

void TrailBoard::handlEnterClassroom(bool enters)
{
    sendFilled(QStringLiteral("{\"domain\":\"auth\",\"command\":\"enterRoom\",\"content\":{\"userId\":\"%1\",\"auth\":\"%2\"}}"),
               {TemporaryParameter::gestance()->m_enterRequestUserId, enters ? QStringLiteral("1") : QStringLiteral("0")},
               true);
}

void TrailBoard::setRecoverPage()
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    if (!m_socketHandler || t->m_pagePermission != QLatin1String("1"))
        return;
    sendFilled(QStringLiteral("{\"command\":\"gotoPage\",\"content\":{\"auth\":\"0\",\"userId\":\"%1\"},\"domain\":\"auth\"}"),
               {t->m_pageRequestUserId}, true);
    t->m_pagePermission = QStringLiteral("0");
}

void TrailBoard::setUserAuth(QString userId, QString authStatus)
{
    sendFilled(QStringLiteral("{\"command\":\"control\",\"content\":{\"userId\":\"%1\",\"auth\":\"%2\"},\"domain\":\"auth\"}"),
               {userId, authStatus}, true);
}

void TrailBoard::getCurrentCourseTotalTimer()
{
    sendLocal(QStringLiteral("SYSTEM{\"domain\":\"system\",\"command\":\"totalTime\"}"), true, false);
}

void TrailBoard::setSigSendIpLostDelay(QString infor)
{
    sendLocal(QStringLiteral("SYSTEM") + infor, true, false);
}

void TrailBoard::setInterfaceUrls(QString urls)
{
    sendFilled(QStringLiteral("0#{\"command\":\"magicface\",\"content\":\"%1\",\"domain\":\"control\"}"), {urls}, false);
}

void TrailBoard::setOperationVideoOrAudio(QString userId, QString videos, QString audios)
{
    StudentData *record = StudentData::getInstance();
    QString id = userId;
    if (id == QLatin1String("0") && !record->m_studentList.isEmpty())
        id = record->m_studentList.first().userId;
    record->m_userStatus.insert(id, qMakePair(videos, audios));
    sendFilled(QStringLiteral("0#{\"command\":\"settinginfo\",\"content\":{\"infos\":{\"camera\":\"%1\",\"networktype\":\"1\","
                              "\"microphone\":\"%2\",\"volume\":\"3\",\"ishideapp\":\"0\"},\"userId\":\"%3\"},"
                              "\"domain\":\"control\"}"),
               {videos, audios, selfId()}, false);
}

void TrailBoard::selectedMenuCommand(int pageIndex, int planId, int cloumnId)
{
    sendFilled(QStringLiteral("{\"command\":\"column\",\"domain\":\"draw\",\"content\":{\"pageIndex\":\"%1\",\"planId\":\"%2\","
                              "\"columnId\":\"%3\"}}"),
               {QString::number(pageIndex), QString::number(planId), QString::number(cloumnId)}, true, true);
}

void TrailBoard::startExercise(QString questionId, int planId, int columnId)
{
    sendFilled(QStringLiteral("{\"command\":\"question\",\"domain\":\"draw\",\"content\":{\"questionId\":\"%1\",\"planId\":\"%2\","
                              "\"columnId\":\"%3\"}}"),
               {questionId, QString::number(planId), QString::number(columnId)}, true);
}

void TrailBoard::commitExercise(QString questionId, int planId, int columnId)
{
    sendFilled(QStringLiteral("{\"command\":\"questionAnswer\",\"domain\":\"draw\",\"content\":{\"questionId\":\"%1\","
                              "\"planId\":\"%2\",\"columnId\":\"%3\"}}"),
               {questionId, QString::number(planId), QString::number(columnId)}, true);
}

void TrailBoard::commitAnserFail(QString questionId, QString planId, QString columnId)
{
    sendFilled(QStringLiteral("{\"command\":\"questionAnswerFailed\",\"domain\":\"draw\",\"content\":{\"questionId\":\"%1\","
                              "\"planId\":\"%2\",\"columnId\":\"%3\"}}"),
               {questionId, planId, columnId}, true);
}

void TrailBoard::stopQuestion(QString questionId)
{
    sendFilled(QStringLiteral("{\"command\":\"stopQuestion\",\"domain\":\"draw\",\"content\":{\"questionId\":\"%1\"}}"),
               {questionId}, true);
}

void TrailBoard::autoConvertImage(int pageIndex, QString imageUrl, int imgWidth, int imgHeight, QString planId,
                                  int cloumnId, QString quetisonId)
{
    sendFilled(QStringLiteral("{\"command\":\"autoPicture\",\"domain\":\"draw\",\"content\":{\"pageIndex\":\"%1\",\"planId\":\"%2\","
                              "\"columnId\":\"%3\",\"imageUrl\":\"%4\",\"questionId\":\"%5\",\"imgWidth\":\"%6\","
                              "\"imgHeight\":\"%7\"}}"),
               {QString::number(pageIndex), planId, QString::number(cloumnId), imageUrl, quetisonId,
                QString::number(imgWidth), QString::number(imgHeight)},
               true);
}

void TrailBoard::commitAnswerPicture(QString imageUrl, int imgWidth, int imgHeight)
{
    // The picture's address goes as "questionId", as peers read it.
    sendFilled(QStringLiteral("{\"command\":\"answerPicture\",\"domain\":\"draw\",\"content\":{\"questionId\":\"%1\","
                              "\"imgWidth\":\"%2\",\"imgHeight\":\"%3\"}}"),
               {imageUrl, QString::number(imgWidth), QString::number(imgHeight)}, true);
}

void TrailBoard::openAnswerAnalysis(QString planId, int columnId, QString questionId, QString childQuestionId)
{
    sendFilled(QStringLiteral("{\"command\":\"openAnswerParsing\",\"domain\":\"control\",\"content\":{\"planId\":\"%1\","
                              "\"columnId\":\"%2\",\"questionId\":\"%3\",\"childQuestionId\":\"%4\"}}"),
               {planId, QString::number(columnId), questionId, childQuestionId}, true);
}

void TrailBoard::closeAnswerAnalysis(QString planId, int columnId, QString questionId)
{
    sendFilled(QStringLiteral("{\"command\":\"closeAnswerParsing\",\"domain\":\"control\",\"content\":{\"planId\":\"%1\","
                              "\"columnId\":\"%2\",\"questionId\":\"%3\"}}"),
               {planId, QString::number(columnId), questionId}, true);
}

void TrailBoard::openCorrect(QString planId, int columnId, QString questionId)
{
    sendFilled(QStringLiteral("{\"command\":\"openCorrect\",\"domain\":\"control\",\"content\":{\"planId\":\"%1\","
                              "\"columnId\":\"%2\",\"questionId\":\"%3\"}}"),
               {planId, QString::number(columnId), questionId}, true);
}

void TrailBoard::closeModifyPanle(int planId, int columnId, QString quetisonId)
{
    sendFilled(QStringLiteral("{\"command\":\"closeCorrect\",\"domain\":\"control\",\"content\":{\"planId\":\"%1\","
                              "\"columnId\":\"%2\",\"questionId\":\"%3\"}}"),
               {QString::number(planId), QString::number(columnId), quetisonId}, true);
}

void TrailBoard::updataScrollMap(double scrollY)
{
    sendFilled(QStringLiteral("{\"command\":\"zoomInOut\",\"domain\":\"control\",\"content\":{\"offsetX\":\"0\","
                              "\"offsetY\":\"%1\",\"zoomRate\":\"%2\"}}"),
               {WhiteBoardMsg::general6(scrollY), WhiteBoardMsg::general6(1.0)}, true);
}

void TrailBoard::setCourseware(QString message)
{
    const QJsonDocument doc = QJsonDocument::fromJson(message.toLatin1());
    const QJsonArray urls = doc.object().value(QStringLiteral("content")).toObject().value(QStringLiteral("urls")).toArray();
    if (!doc.isObject() || urls.isEmpty())
        return;
    sendLocal(message, true, true);
    changedPage();
}

void TrailBoard::handlCoursewareNameInfor(QString contents)
{
    sendLocal(contents, true, true);
}

void TrailBoard::setSendStudentId(QString contents)
{
    sendLocal(contents, true, false);
}

void TrailBoard::directSendInformation(QString contents)
{
    sendLocal(contents, false, false);
}

QString TrailBoard::changeAudioText(const QString &videoType) const
{
    const TemporaryParameter *t = TemporaryParameter::gestance();
    if (t->m_supplier == QLatin1String("2"))
        return CompactMessage::fillFrame(
            QStringLiteral("SYSTEM{\"command\":\"changeAudio\",\"content\":{\"supplier\":\"%1\",\"audioName\":\"%2\","
                           "\"videoType\":\"%3\"},\"domain\":\"system\"}"),
            {t->m_supplier, StudentData::getInstance()->m_audioName, videoType});
    return CompactMessage::fillFrame(
        QStringLiteral("SYSTEM{\"command\":\"changeAudio\",\"content\":{\"videoType\":\"%1\",\"supplier\":\"%2\","
                       "\"audioName\":\"\"},\"domain\":\"system\"}"),
        {videoType, t->m_supplier});
}

void TrailBoard::startClassBegin()
{
    if (!m_socketHandler)
        return;
    invokeLayer("resetPageModels");
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_classStarted = true;
    if (t->m_supplier == QLatin1String("2"))
        sendFilled(QStringLiteral("SYSTEM{\"command\":\"startClass\",\"content\":{\"videoType\":\"%1\",\"supplier\":\"%2\","
                                  "\"audioName\":\"%3\"},\"domain\":\"system\"}"),
                   {t->m_videoType, t->m_supplier, StudentData::getInstance()->m_audioName}, true);
    else
        sendFilled(QStringLiteral("SYSTEM{\"command\":\"startClass\",\"content\":{\"videoType\":\"%1\",\"supplier\":\"%2\","
                                  "\"audioName\":\"shengwang\"},\"domain\":\"system\"}"),
                   {t->m_videoType, t->m_supplier}, true);
    sendLocal(pageText(m_socketHandler->property("currentPage").toInt()), true, false);
}

void TrailBoard::setOpenSutdentVideo(QString videoType)
{
    TemporaryParameter::gestance()->m_videoType = videoType;
    if (m_socketHandler)
        sendLocal(changeAudioText(videoType), true, false);
}

void TrailBoard::changedWay(QString supplier)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    if (!t->m_inClassroom)
        return;
    if (supplier != t->m_supplier) {
        t->m_supplier = supplier;
        emit sigPromptInterface(QStringLiteral("changedWay"));
    }
    t->m_supplier = supplier;
    sendLocal(changeAudioText(t->m_videoType), true, false);
}

void TrailBoard::setVideoStream(QString types, QString staues, QString times, QString address)
{
    const QJsonObject content{{QStringLiteral("startTime"), times},
                              {QStringLiteral("avType"), types},
                              {QStringLiteral("controlType"), staues},
                              {QStringLiteral("avUrl"), address}};
    sendLocal(compact(QJsonObject{{QStringLiteral("command"), QStringLiteral("avControl")},
                                  {QStringLiteral("domain"), QStringLiteral("control")},
                                  {QStringLiteral("content"), content}}),
              true, false);
}

void TrailBoard::lectureCommand(QJsonObject lectureObjecte)
{
    const QJsonObject content{{QStringLiteral("planId"), lectureObjecte.value(QStringLiteral("planId")).toString()},
                              {QStringLiteral("planName"), lectureObjecte.value(QStringLiteral("planName")).toString()},
                              {QStringLiteral("columns"), lectureObjecte.value(QStringLiteral("columns")).toArray()}};
    sendLocal(indentedWithoutBlanks(QJsonObject{{QStringLiteral("command"), QStringLiteral("lessonPlan")},
                                                {QStringLiteral("domain"), QStringLiteral("draw")},
                                                {QStringLiteral("content"), content}}),
              true, false);
}

void TrailBoard::correctCommand(QString planId, int columnId, QString quetisonId, QString childQuestionId,
                                int correctType, double score, QString errorReason, int errorTypeId)
{
    const QJsonObject content{{QStringLiteral("planId"), planId},
                              {QStringLiteral("columnId"), QString::number(columnId)},
                              {QStringLiteral("questionId"), quetisonId},
                              {QStringLiteral("childQuestionId"), childQuestionId},
                              {QStringLiteral("correctType"), QString::number(correctType)},
                              {QStringLiteral("score"), QString::number(score, 'f', 1)},
                              {QStringLiteral("errorReason"), errorReason},
                              {QStringLiteral("errorTypeId"), QString::number(errorTypeId)}};
    sendLocal(indentedWithoutBlanks(QJsonObject{{QStringLiteral("command"), QStringLiteral("correct")},
                                                {QStringLiteral("domain"), QStringLiteral("control")},
                                                {QStringLiteral("content"), content}}),
              true, false);
}

// ---- Message-layer events --------------------------------------------------------

void TrailBoard::onSigEnterOrSync(int sync)
{
    const TemporaryParameter *t = TemporaryParameter::gestance();
    const bool started = t->m_classStarted;
    QString prompt;
    switch (sync) {
    case 0: case 1: case 9: case 10: case 12: case 13: case 14: case 50: case 52: case 61: case 68: case 88:
        prompt = QString::number(sync);
        break;
    case 2:
        emit sigPromptInterface(QStringLiteral("2"));
        prompt = started ? QStringLiteral("22") : QStringLiteral("23");
        break;
    case 3:
        prompt = started ? QStringLiteral("4") : (t->m_inClassroom ? QStringLiteral("3") : QStringLiteral("5"));
        break;
    case 4:
        prompt = QStringLiteral("51");
        break;
    case 6:
        sendFilled(QStringLiteral("{\"domain\":\"auth\",\"command\":\"enterRoom\",\"content\":{\"userId\":\"%1\",\"auth\":\"1\"}}"),
                   {selfId()}, true);
        prompt = QStringLiteral("6");
        break;
    case 8:
        if (started)
            prompt = QStringLiteral("8");
        break;
    case 11:
        prompt = started ? QStringLiteral("11") : QStringLiteral("b_Online");
        break;
    case 18:
        prompt = QStringLiteral("lodingCourseFail");
        break;
    default:
        break;
    }
    if (!prompt.isEmpty())
        emit sigPromptInterface(prompt);
}

void TrailBoard::slotsStartClass(QString startTimer)
{
    emit sigStartClassTimeData(startTimer);
    if (m_socketHandler && m_socketHandler->property("pageRequestPending").toBool()) {
        emit sigPromptInterface(QStringLiteral("8"));
        m_socketHandler->setProperty("pageRequestPending", false);
    }
}

void TrailBoard::onSigAuthtrail(QMap<QString, QString> contents)
{
    m_trailAuthMap = contents;
    TemporaryParameter *t = TemporaryParameter::gestance();
    const QString own = contents.value(selfId());
    if (!own.isEmpty())
        t->m_trailPermission = own;
    else if (t->m_classStarted)
        t->m_trailPermission = QStringLiteral("0");
    if (t->m_inClassroom)
        emit sigPromptInterface(QStringLiteral("62"));
}

void TrailBoard::onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    for (Student &student : StudentData::getInstance()->m_studentList) {
        if (student.userId != usrid)
            continue;
        if (camera != QLatin1String("1") && camera != student.status1) {
            t->m_deviceNotice.clear();
            emit sigUserIdCameraMicrophone(usrid, 16);
        }
        student.status1 = camera;
        if (microphone != QLatin1String("1") && microphone != student.status2) {
            t->m_deviceNotice.clear();
            emit sigUserIdCameraMicrophone(usrid, 15);
        }
        student.status2 = microphone;
    }
}

void TrailBoard::onStudentEndClass(QString usrid)
{
    Q_UNUSED(usrid)
    emit sigPromptInterface(QStringLiteral("65"));
}

void TrailBoard::onSigSendUrl(QString urls, double width, double height)
{
    Q_UNUSED(width)
    Q_UNUSED(height)
    QString docId;
    if (urls.contains(QLatin1String("docId"))) {
        const QStringList parts = urls.split(QStringLiteral("docId="));
        if (parts.size() == 2)
            docId = parts.at(1);
    }
    emit sigSendDocIDPageNo(docId);
}

void TrailBoard::onSigSendDocIDPageNo(QString docs)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    int position = -1;
    for (auto it = t->m_documentMap.cbegin(); it != t->m_documentMap.cend(); ++it) {
        const int index = it.value().indexOf(docs);
        if (index >= 0)
            position = index + 1;
    }
    t->m_currentDocumentPage = position;
    t->m_currentDocumentId = docs;
    emit updateFileurlCOntent();
}

} // namespace previewer
