/*
 * Paints a teaching board and trades text messages with a message layer held as a plain QObject.
 * Mouse input passes through m_input, whose hooks turn finished point chunks into trail messages;
 * these are sent with sendLocal() and added to the page model. The other way, the layer's signals
 * bring pages and strokes, which are painted on m_surface. The layer's methods are called by name,
 * so without a layer the board still paints but sends nothing. Permissions, supplier and class
 * state are shared process-wide through TemporaryParameter and StudentData.
 */
#include "TrailBoard.h"

#include "classroom/board/GetOffsetImage.h"
#include "classroom/board/OneToOneBoardTexts.h"
#include "PreviewerPageImages.h"
#include "classroom/board/WhiteBoardMsg.h"
#include "classroom/board/BlockingDownload.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/net/NetRequest.h"
#include "platform/os/ProcessEnd.h"
#include "previewer/core/DebugLog.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"
#include "classroom/core/CompactMessage.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDateTime>
#include <QUrl>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace previewer {

namespace {

// The key under which strokes and shapes made on this board are added to the page model.
const QString kTemp = QStringLiteral("temp");

// A function-local static is built on first use, so the factory can be set even while other source
// files are still initialising their statics.
TrailBoard::LayerFactory &layerFactory()
{
    static TrailBoard::LayerFactory factory;
    return factory;
}

// Numbers of the board form are texts; a missing or odd value reads as 0.
double number(const QJsonValue &value)
{
    // Both forms are taken: the text "0.25" and the number 0.25 give the same value.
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
    // HexRgb leaves out the alpha part and mid(1) the leading "#", so opaque or half-transparent
    // red both give "ff0000".
    return color.name(QColor::HexRgb).mid(1).toLower();
}

QString compact(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so the compact text has them in order.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Blanks are removed inside text values too, so this suits only messages whose values contain
// none.
QString withoutBlanks(QString text)
{
    text.remove(QLatin1String("\r\n"));
    for (const char *blank : {"\n", "\r", "\t", " "})
        text.remove(QLatin1String(blank));
    return text;
}

} // namespace

// Affects boards built afterwards with the one-argument constructor; construct() reads the factory
// once and existing boards keep their layer.
void TrailBoard::setLayerFactory(const LayerFactory &factory)
{
    layerFactory() = factory;
}

// The hooks capture this and some use m_input, so they must not be called while m_input is still
// being constructed.
TrailBoard::TrailBoard(QQuickItem *parent)
    : BoardFace(parent), m_input(this, &m_surface, inputRules(), inputHooks())
{
    construct(PreviewerPageImages::instance(), nullptr, true);
}

// Uses the images and layer it is given and passes the factory by, so a null layer here means a
// board without one.
TrailBoard::TrailBoard(GetOffsetImage *images, QObject *layer, QQuickItem *parent)
    : BoardFace(parent), m_input(this, &m_surface, inputRules(), inputHooks())
{
    construct(images, layer, false);
}

// Called from the constructors' initialiser lists, before m_input exists, so it must not read that
// member.
BoardInput::Rules TrailBoard::inputRules() const
{
    BoardInput::Rules rules;
    rules.showShapeAtStart = true;
    rules.stockCursors = true;
    rules.pixels = BoardInput::Pixels::Truncated;
    rules.keepsUnsentStroke = true;
    return rules;
}

BoardInput::Hooks TrailBoard::inputHooks()
{
    // The hooks are matched by position with the fields of BoardInput::Hooks. Several have the
    // same signature, so swapping two of them would still compile.
    return {[this] { emit sigFocusTrailboard(); },
            [this] { emit sigMousePress(); },
            [this] { emit sigMouseRelease(); },
            [this](const QPoint &corner) { emit sigCursorPointer(true, corner.x(), corner.y()); },
            [this](const QPointF &corner) { sendPointer(corner); },
            [this](bool eraser) { return eraser ? m_input.eraser() : penWidth(m_input.brush()); },
            [this](const QVector<QVector<QPointF>> &chunks) {
                // Each chunk becomes a message of its own: a stroke cut into three chunks is sent
                // and stored as three trails.
                for (const QVector<QPointF> &chunk : chunks)
                    buildTrailMessage(chunk);
            }};
}

TrailBoard::~TrailBoard() = default;

void TrailBoard::construct(GetOffsetImage *images, QObject *layer, bool fromFactory)
{
    m_images = images;
    m_emotionTimeoutMs = 15000;
    // The reference height for stroke widths; penWidth() divides it by the board's present height.
    m_boardViewHeight = StudentData::getInstance()->midHeight;
    m_apiHost = LuHttpClient::getRunUrl(1);
    // Width and height report separately, so a resize in both directions rebuilds the surface
    // twice.
    connect(this, &QQuickItem::heightChanged, this, &TrailBoard::onCtentsSizeChanged);
    connect(this, &QQuickItem::widthChanged, this, &TrailBoard::onCtentsSizeChanged);
    setAcceptedMouseButtons(Qt::LeftButton);
    freshBoardImage();

    // The factory's result replaces the layer argument, and a factory that returns null leaves the
    // board without one.
    if (fromFactory && layerFactory())
        layer = layerFactory()(this);
    if (layer) {
        // The board takes ownership: as its child, the layer is destroyed with it.
        layer->setParent(this);
        m_socketHandler = layer;
        connectLayer();
    } else {
        qDebug().noquote() << "TrailBoard::TrailBoard no message layer";
    }
    if (m_images)
        connect(m_images, &GetOffsetImage::sigCurrentImageHeight, this, &TrailBoard::sigCurrentImageHeight);
    // The address that drawPage() emits goes from here through onSigSendUrl() to the document
    // lookup. The lambda leaves out the last two arguments, which that slot does not take.
    connect(this, &TrailBoard::sigSendUrl, this,
            [this](QString urls, double w, double h, bool, QString) { onSigSendUrl(urls, w, h); });
    connect(this, &TrailBoard::sigSendDocIDPageNo, this, &TrailBoard::onSigSendDocIDPageNo);
}

// The layer's class is not known here, so the links are made from signature texts. A misspelt
// signature shows up at run time, not when building, and the parameter types must match on both
// sides.
void TrailBoard::connectLayer()
{
    QObject *layer = m_socketHandler;
    const QMetaObject *meta = layer->metaObject();
    // Each row pairs a signal of the layer with a slot of this board or with a signal to emit in
    // turn.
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
            // A signal the layer does not have costs just that link; the loop goes on with the
            // others.
            qDebug().noquote() << "TrailBoard::connectLayer the layer lacks" << (link.signal + 1);
            continue;
        }
        connect(layer, link.signal, this, link.slot);
    }
}

void TrailBoard::freshBoardImage()
{
    m_surface.reset(QSizeF(width(), height()));
}

// The content is at least as tall as the view: a picture 1500 high in a view of 800 gives 1500,
// one of 300 gives 800. Without images the view height counts.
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

// Applied to the y values of outgoing trails, polygons and ellipses, so that a message holds a
// place in the content and not in the scrolled view. The x values go out unconverted.
double TrailBoard::viewToContentY(double y) const
{
    return WhiteBoardMsg::viewToContentY(y, height(), contentHeight(), m_scrollOffset);
}

// Keeps a stroke equally thick when the board changes size: width 0.002 with a reference height of
// 600 on a board 300 high gives 0.004. A board without height returns the width unchanged, which
// avoids dividing by zero.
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
    // Empty data is replaced by a complete synchronize message with no commands, so the layer gets
    // a readable message in that case too.
    if (trailData.isEmpty())
        text = QStringLiteral("16#{10002487:1522720677947}#{\"domain\":\"server\",\"command\":\"synchronize\","
                              "\"content\":{\"state\":\"complete\",\"commands\":[]}}");
    if (!m_socketHandler) {
        qWarning().noquote() << "TrailBoard::setAllTrails no message layer";
        return;
    }
    // A direct call: readMessage has finished when this returns. invokeMethod() gives false when
    // the layer has no such method with a QString argument.
    if (!QMetaObject::invokeMethod(m_socketHandler, "readMessage", Qt::DirectConnection, Q_ARG(QString, text)))
        qWarning().noquote() << "TrailBoard::setAllTrails the layer takes no readMessage";
}

void TrailBoard::drawPage(MessageModel model)
{
    // The board keeps its own copy, because later size changes replay it and local strokes are
    // added to it.
    m_pageModel = model;
    const double v = m_pageModel.height;
    // A page height up to 1 is a share of the board: 0.5 with a board height of 600 sets the
    // picture height to 300, and 1 sets it to 600. Such a page starts unscrolled. A taller page
    // keeps the present offset and picture height.
    if (v <= 1.0) {
        m_scrollOffset = 0;
        m_pageModel.offsetY = 0;
        if (m_images)
            m_images->setCurrentImageHeight(v < 1.0 ? m_boardViewHeight * v : m_boardViewHeight);
    }
    // Comes after the heights above, because the replay takes contentHeight() and the scroll
    // offset as they are now.
    freshBoardImage();
    replay();
    update();
    // A page counts as a long picture only when it has both a question id and a background.
    const bool isLongImg = !m_pageModel.questionId.isEmpty() && !m_pageModel.bgimg.isEmpty();
    emit sigSendUrl(m_pageModel.bgimg, m_pageModel.width, m_pageModel.height, isLongImg, m_pageModel.questionId);
    emit sigChangeCurrentPage(m_pageModel.getCurrentPage());
    emit sigChangeTotalPage(m_pageModel.getTotalPage());
}

// Gathers the board's present size, scroll offset and widths into a value. It does not follow
// later changes, so a caller needs a new one after a resize or scroll.
BoardSurface::View TrailBoard::view() const
{
    BoardSurface::View v;
    v.item = QSizeF(width(), height());
    v.contentHeight = contentHeight();
    v.offsetY = m_scrollOffset;
    // These two are the values that penWidth() multiplies and divides by.
    v.trailTimes = m_boardViewHeight;
    v.trailOver = height();
    v.polygonWidth = kShapeWidth;
    v.ellipseWidth = kShapeWidth;
    return v;
}

void TrailBoard::replay()
{
    // The reader is built from the page model and the view of this moment, so this has to be
    // called again after either changes.
    m_surface.defer(BoardSurface::pageReader(m_pageModel, view(), BoardSurface::Form::Board));
}

void TrailBoard::parseDrawCommand(const QString &command)
{
    BoardSurface::Mark mark;
    // A command that yields no mark paints nothing.
    if (view().mark(DrawMessage::fromBoardText(command), &mark))
        m_surface.paint(mark);
}

void TrailBoard::drawRemoteLine(QString command)
{
    parseDrawCommand(command);
    update();
}

// A surface has a fixed size, so a new one is made and the page's marks are drawn again from
// m_pageModel.
void TrailBoard::onCtentsSizeChanged()
{
    freshBoardImage();
    replay();
    update();
    if (m_images)
        m_images->setImageBaseHeight(height());
}

// Only the vertical offset is used. The board stores it without its sign while the images get it
// as it came: -0.4 gives a scroll offset of 0.4.
void TrailBoard::getOffSetImage(double offsetX, double offsetY, double zoomRate)
{
    Q_UNUSED(offsetX)
    Q_UNUSED(zoomRate)
    m_scrollOffset = std::fabs(offsetY);
    if (m_images)
        m_images->getOffSetImage(offsetY);
    // Last, because the replay depends on the new offset and on the height that the images report.
    onCtentsSizeChanged();
}

void TrailBoard::getOffsetImage(QString imageUrl, double offsetY)
{
    if (!m_images)
        return;
    // An empty image takes the old picture's place before the new address is requested.
    m_images->setImage(QImage());
    m_scrollOffset = offsetY;
    m_images->getOffSetImage(imageUrl, offsetY);
}

void TrailBoard::paint(QPainter *painter)
{
    m_surface.paintOn(painter, QRectF(0, 0, width(), height()));
}

// ---- Pen, eraser and pointer -------------------------------------------------

QString TrailBoard::trailText(const QVector<QPointF> &points) const
{
    // Decided once, since type, width, colour and widthType must describe the same tool.
    const bool pen = m_input.pen();
    QJsonArray trail;
    for (const QPointF &p : points)
        trail.append(QJsonObject{{QStringLiteral("x"), WhiteBoardMsg::text6(p.x())},
                                 {QStringLiteral("y"), WhiteBoardMsg::text6(viewToContentY(p.y()))}});
    // An eraser stroke is sent as a white trail with the eraser's width. A pen stroke carries the
    // chosen colour without its "#".
    QJsonObject content{{QStringLiteral("trail"), trail},
                        {QStringLiteral("width"), WhiteBoardMsg::general6(pen ? m_input.brush() : m_input.eraser())},
                        {QStringLiteral("color"), pen ? m_input.color().name().mid(1) : QStringLiteral("ffffff")},
                        {QStringLiteral("type"), pen ? QStringLiteral("pencil") : QStringLiteral("eraser")}};
    // The comparison is exact, so another width, such as 0.0039, goes without a widthType, as does
    // an eraser stroke.
    if (pen) {
        // The three pen settings of the tool panel, compared as the panel hands them.
        if (m_input.brush() == 0.000977)
            content.insert(QStringLiteral("widthType"), QStringLiteral("0"));
        else if (m_input.brush() == 0.003906)
            content.insert(QStringLiteral("widthType"), QStringLiteral("1"));
        else if (m_input.brush() == 0.007812)
            content.insert(QStringLiteral("widthType"), QStringLiteral("2"));
    }
    const QJsonObject message{{QStringLiteral("domain"), QStringLiteral("draw")},
                              {QStringLiteral("command"), QStringLiteral("trail")},
                              {QStringLiteral("content"), content}};
    // Stripping blanks does no harm here, as the values are numbers, a hex colour and fixed words.
    return withoutBlanks(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Indented)));
}

void TrailBoard::buildTrailMessage(const QVector<QPointF> &points)
{
    const QString text = trailText(points);
    sendLocal(text, true, false);
    // Stored as well as sent, or the stroke would be missing when the page is replayed after a
    // resize.
    m_pageModel.addMsg(kTemp, text);
}

void TrailBoard::sendPointer(const QPointF &corner)
{
    // A board without a size would mean dividing by zero below.
    if (width() <= 0 || height() <= 0)
        return;
    // The position goes as a share of the board: the point (200, 150) on a board of 800 by 600
    // gives X 0.25 and Y 0.25.
    const QString text = QStringLiteral("0#{\"command\":\"cursor\",\"content\":{\"Y\":\"%1\",\"X\":\"%2\"},"
                                        "\"domain\":\"control\"}")
                             .arg(WhiteBoardMsg::general6(corner.y() / height()),
                                  WhiteBoardMsg::general6(corner.x() / width()));
    sendLocal(text, false, false);
}

// Messages written by this class leave through here. False means there is no layer or it has no
// matching method; true says that the call was made, not that a peer received the text. The
// argument types must match the layer's sendLocalMessage, because the method is found by name and
// types.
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
    const DrawMessage::Local local = DrawMessage::localShape(cmd);
    // An empty command means the text holds no shape to draw.
    if (local.command.isEmpty()) {
        // Only a text that is no object at all repaints.
        if (!local.isObject)
            update();
        return;
    }
    const QJsonObject &o = local.shape;
    const QSizeF item(width(), height());
    const QColor penColor = m_input.color();
    const QString width6 = WhiteBoardMsg::text6(kShapeWidth);
    QJsonObject content;
    if (local.command == QLatin1String("polygon")) {
        // The same points are gathered twice: as view coordinates for painting here, and as texts
        // in content coordinates for the message.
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
        // Without points nothing is painted, though the message still goes out with an empty
        // trail.
        if (!view.isEmpty())
            m_surface.polyline(item, view, kShapeWidth, penColor, false);
        content = QJsonObject{{QStringLiteral("color"), shapeColor(penColor)},
                              {QStringLiteral("trail"), trail},
                              {QStringLiteral("width"), width6}};
    } else if (local.command == QLatin1String("ellipse")) {
        const double x = number(o.value(QStringLiteral("x")));
        const double y = number(o.value(QStringLiteral("y")));
        const double w = number(o.value(QStringLiteral("width")));
        double h = number(o.value(QStringLiteral("height")));
        // Converts the height from a share of the background to a share of the board: 0.2 of a
        // background 900 high is 0.3 of a board 600 high. A board without height leaves the value
        // alone.
        if (item.height() > 0)
            h = h * backGroundHeight / item.height();
        const double angle = number(o.value(QStringLiteral("angle")));
        // Painted with the view's y; the message below carries the content's y for the same
        // ellipse.
        m_surface.ellipse(item, QRectF(x, y, w, h), kShapeWidth, penColor, angle);
        content = QJsonObject{{QStringLiteral("angle"), WhiteBoardMsg::text6(angle)},
                              {QStringLiteral("color"), shapeColor(penColor)},
                              {QStringLiteral("rectHeight"), WhiteBoardMsg::text6(h)},
                              {QStringLiteral("rectWidth"), WhiteBoardMsg::text6(w)},
                              {QStringLiteral("rectX"), WhiteBoardMsg::text6(x)},
                              {QStringLiteral("rectY"), WhiteBoardMsg::text6(viewToContentY(y))},
                              {QStringLiteral("width"), width6}};
    } else {
        // Other commands are neither painted nor sent.
        return;
    }
    update();
    const QString text = compact(QJsonObject{{QStringLiteral("command"), local.command},
                                             {QStringLiteral("content"), content},
                                             {QStringLiteral("domain"), QStringLiteral("draw")}});
    // The shape is already painted, so no redraw is asked for; storing it afterwards keeps it in
    // later replays.
    sendLocal(text, true, false);
    m_pageModel.addMsg(kTemp, text);
}

// ---- Lesson requests, exits, emotion pictures -------------------------------

void TrailBoard::setRequestTimeouts(int finishMs, int evaluationMs, int emotionMs)
{
    m_finishTimeoutMs = finishMs;
    m_evaluationTimeoutMs = evaluationMs;
    m_emotionTimeoutMs = emotionMs;
}

// The signature covers these values, so a field added or changed here must be in the map before
// the query is built. The status travels as "1" or "0".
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
    // Goes to the same address as finishLessonBody(), but adds the titles and takes the user id
    // from m_selfInfo instead of m_teacher.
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

// Blocks until the reply or the timeout. A failed request is logged and its body still returned,
// so the caller has to judge the body; the caller's name serves only the log.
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
    // The returned body is not used: closing goes on whether or not the server accepted the
    // request.
    postLessonRequest(finishLessonBody(tags, names, status), m_finishTimeoutMs, "sendTopicContent");
    emit sigEndWidget();
    if (!m_socketHandler)
        return;
    // Has to be handed over before the next line closes the connection. Without a layer the method
    // has already returned, after sigEndWidget.
    sendLocal(QStringLiteral("0#{\"command\":\"finishClass\",\"domain\":\"control\"}"), false, false);
    disconnectLayer(false);
    emit sigCloseAllWidgets();
}

void TrailBoard::setSendTopicContent(QString param1, QString param2, QString param3)
{
    const QByteArray body =
        postLessonRequest(evaluationBody(param1, param2, param3), m_evaluationTimeoutMs, "setSendTopicContent");
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    // An unreadable body parses to an empty object and so counts as no success. Ending the program
    // also needs a layer; otherwise the answer is logged and the board stays.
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

// Passes the reconnect wish on to the layer and does nothing without one. It sends no farewell, so
// callers that want one must send it first.
void TrailBoard::disconnectLayer(bool autoReconnect)
{
    if (m_socketHandler
        && !QMetaObject::invokeMethod(m_socketHandler, "disconnectSocket", Qt::DirectConnection,
                                      Q_ARG(bool, autoReconnect)))
        qWarning().noquote() << "TrailBoard::disconnectLayer the layer takes no disconnectSocket";
}

// The property is looked up before it is set, because setProperty() on an undeclared name would
// just add a dynamic property. The finish message goes out before the connection is closed.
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

// Sends the exit message while the connection still stands, then disconnects with automatic
// reconnection requested and has the widgets closed. disconnectSocket() sends the same text but
// asks for no reconnection and leaves the widgets alone.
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
    // Comes first because endProgram() may end the process. It also runs without a layer, in which
    // case the method stops right after it.
    DebugLog::getInstance()->doUpgrade_LocalLogInfo_To_Server();
    if (!m_socketHandler)
        return;
    sendLocal(QStringLiteral("0#SYSTEM{\"command\":\"exitRoom\",\"domain\":\"control\"}"), false, false);
    disconnectLayer(false);
    endProgram();
}

// A callback in m_programEnd takes the place of ending the process, so callers must allow for this
// method returning.
void TrailBoard::endProgram()
{
    // Only this process ends: another user's previewer keeps running.
    if (m_programEnd)
        m_programEnd();
    else
        ProcessEnd::endOwnProcess(0);
}

void TrailBoard::upLoadSendUrlHttp(QString https)
{
    QString url;
    const OneToOneBoardTexts::Upload answer = OneToOneBoardTexts::uploadAnswer(https, &url);
    if (answer != OneToOneBoardTexts::Upload::Done) {
        // Only a failed upload is logged; an outcome that is neither done nor failed returns
        // silently.
        if (answer == OneToOneBoardTexts::Upload::Failed)
            qDebug().noquote() << "TrailBoard::upLoadSendUrlHttp" << https;
        return;
    }
    // The picture's address keeps its scheme as the upload gave it.
    int current = 0;
    if (m_socketHandler) {
        // A layer without this property counts as showing page 0. The message carries the number
        // plus one, so 0 goes out as "1".
        const QVariant page = m_socketHandler->property("currentPage");
        current = page.isValid() ? page.toInt() : 0;
    }
    const QJsonObject content{{QStringLiteral("type"), QStringLiteral("picture")},
                              {QStringLiteral("pageIndex"), QString::number(current + 1)},
                              {QStringLiteral("url"), url},
                              {QStringLiteral("width"), WhiteBoardMsg::general6(m_pictureWidthRate)},
                              {QStringLiteral("height"), WhiteBoardMsg::general6(m_pictureHeightRate)}};
    // A redraw is asked for, because unlike a stroke the picture has not been painted here
    // beforehand.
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

// Takes out blanks as well as line ends, inside text values too, so "Unit 1" becomes "Unit1". Tabs
// stay.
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

// The number goes in as given and as a text: page 3 gives "page":"3".
QString TrailBoard::pageText(int page)
{
    return QStringLiteral("{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\"") + QString::number(page)
        + QStringLiteral("\"}}");
}

// The values run in the order of the %1, %2 markers in the frame, so a new marker needs its value
// at the same place in the list.
bool TrailBoard::sendFilled(const QString &frame, const QStringList &values, bool queue, bool redraw)
{
    if (!m_socketHandler)
        return false;
    return sendLocal(CompactMessage::fillFrame(frame, values), queue, redraw);
}

// For layer methods without arguments. True means that the method was found and has already run.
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

// These three change nothing on the board themselves; it changes when the layer answers with a
// signal such as sigDrawPage.
void TrailBoard::undo() { invokeLayer("undo"); }
void TrailBoard::clearScreen() { invokeLayer("clearScreen"); }
void TrailBoard::addPage() { invokeLayer("addPage"); }

void TrailBoard::deletePage()
{
    if (!m_socketHandler)
        return;
    // Stays false if the layer cannot answer, so the page is then treated as an ordinary one and
    // may be deleted.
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
    // Page 1 is the answer without a layer, or when the layer has no such method.
    int page = 1;
    if (m_socketHandler)
        QMetaObject::invokeMethod(m_socketHandler, "getCurrentCoursewarePage", Qt::DirectConnection,
                                  Q_RETURN_ARG(int, page), Q_ARG(QString, docId));
    return page;
}

// Closes the connection without a message; the overload without arguments sends exitRoom first.
void TrailBoard::disconnectSocket(bool autoReconnect)
{
    disconnectLayer(autoReconnect);
}

void TrailBoard::setChangeOldIpToNew()
{
    if (!m_socketHandler)
        return;
    // Cleared before the direct call below, so a readiness set during that call is not
    // overwritten.
    m_socketHandler->setProperty("ready", false);
    // A missing property, or one that holds no object, gives null here, and newConnect is then not
    // attempted.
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
    // Outside the classroom a page change stays local and no goto message is sent.
    if (!m_socketHandler || !TemporaryParameter::gestance()->m_inClassroom)
        return;
    sendLocal(pageText(m_socketHandler->property("currentPage").toInt()), true, false);
}

// The type makes no difference: the reply grants the end with auth "1" under this user's own id.
void TrailBoard::agreeEndLesson(int types)
{
    Q_UNUSED(types)
    sendFilled(QStringLiteral("{\"domain\":\"auth\",\"command\":\"finishResp\",\"content\":{\"userId\":\"%1\",\"auth\":\"1\"}}"),
               {selfId()}, true);
}

// Type 1 asks to leave; other types send nothing.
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

// This and the next two methods answer a request by another user, so the id comes from the stored
// request and not from selfId(). Each kind of request has its own stored id, and auth is "1" for
// yes and "0" for no.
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
    // Works only while the permission is "1". It is set to "0" after sending, so a second call
    // sends nothing.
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

// infor must be the JSON part alone, since the SYSTEM prefix is added here.
void TrailBoard::setSigSendIpLostDelay(QString infor)
{
    sendLocal(QStringLiteral("SYSTEM") + infor, true, false);
}

// The frames this class writes with a leading "0#" are handed over unqueued, like this one, while
// its other frames are queued.
void TrailBoard::setInterfaceUrls(QString urls)
{
    sendFilled(QStringLiteral("0#{\"command\":\"magicface\",\"content\":\"%1\",\"domain\":\"control\"}"), {urls}, false);
}

void TrailBoard::setOperationVideoOrAudio(QString userId, QString videos, QString audios)
{
    StudentData *record = StudentData::getInstance();
    QString id = userId;
    // The id "0" stands for the first student. With an empty list it stays "0" and becomes the key
    // itself.
    if (id == QLatin1String("0") && !record->m_studentList.isEmpty())
        id = record->m_studentList.first().userId;
    record->m_userStatus.insert(id, qMakePair(videos, audios));
    // The message carries this user's own id, not the one the states were recorded under.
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

// This and the next two commands share the same three ids and differ in the command word.
// commitAnserFail() takes the plan and column as texts already.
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

// The value list follows the markers, not the parameters: imageUrl is the second parameter but
// fills %4.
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

// The open and close commands from here to closeModifyPanle() belong to the "control" domain,
// while the exercise commands above use "draw".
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

// Sends a purely vertical scroll: offsetX is fixed at 0 and the zoom at 1. The board's own
// m_scrollOffset is left as it is.
void TrailBoard::updataScrollMap(double scrollY)
{
    sendFilled(QStringLiteral("{\"command\":\"zoomInOut\",\"domain\":\"control\",\"content\":{\"offsetX\":\"0\","
                              "\"offsetY\":\"%1\",\"zoomRate\":\"%2\"}}"),
               {WhiteBoardMsg::general6(scrollY), WhiteBoardMsg::general6(1.0)}, true);
}

void TrailBoard::setCourseware(QString message)
{
    // The Latin-1 copy serves only this check, in which other characters turn into "?"; the text
    // sent below is the original.
    const QJsonDocument doc = QJsonDocument::fromJson(message.toLatin1());
    const QJsonArray urls = doc.object().value(QStringLiteral("content")).toObject().value(QStringLiteral("urls")).toArray();
    // A text that is no JSON object, or one without addresses in content.urls, is not sent.
    if (!doc.isObject() || urls.isEmpty())
        return;
    sendLocal(message, true, true);
    // Follows the direct call above, so currentPage is read after the layer has handled the
    // courseware.
    changedPage();
}

// The text is passed on unchecked as a finished message. This method queues it and asks for a
// redraw, setSendStudentId() only queues it, and directSendInformation() does neither.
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

// Supplier "2" sends the stored audio name, other suppliers an empty one. The fields stand in a
// different order in the two frames, so each value list has its own order as well.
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
    // The page models are reset first, so the page number sent at the end belongs to the new
    // state.
    invokeLayer("resetPageModels");
    TemporaryParameter *t = TemporaryParameter::gestance();
    // Set before the messages go out, because onSigEnterOrSync() chooses its prompts by this flag.
    t->m_classStarted = true;
    if (t->m_supplier == QLatin1String("2"))
        sendFilled(QStringLiteral("SYSTEM{\"command\":\"startClass\",\"content\":{\"videoType\":\"%1\",\"supplier\":\"%2\","
                                  "\"audioName\":\"%3\"},\"domain\":\"system\"}"),
                   {t->m_videoType, t->m_supplier, StudentData::getInstance()->m_audioName}, true);
    else
        sendFilled(QStringLiteral("SYSTEM{\"command\":\"startClass\",\"content\":{\"videoType\":\"%1\",\"supplier\":\"%2\","
                                  "\"audioName\":\"shengwang\"},\"domain\":\"system\"}"),
                   {t->m_videoType, t->m_supplier}, true);
    // The page follows the start message, so the peers first learn that the class runs and then
    // where it stands.
    sendLocal(pageText(m_socketHandler->property("currentPage").toInt()), true, false);
}

void TrailBoard::setOpenSutdentVideo(QString videoType)
{
    // Stored even without a layer, because startClassBegin() and changedWay() send this value
    // later.
    TemporaryParameter::gestance()->m_videoType = videoType;
    if (m_socketHandler)
        sendLocal(changeAudioText(videoType), true, false);
}

void TrailBoard::changedWay(QString supplier)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    // Outside the classroom the change is dropped, and the stored supplier stays too.
    if (!t->m_inClassroom)
        return;
    // The view is told only about a real change, while the changeAudio message below goes out even
    // when the supplier is the same.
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
    // Writing the object through QJsonDocument escapes quotes and backslashes in the address.
    sendLocal(compact(QJsonObject{{QStringLiteral("command"), QStringLiteral("avControl")},
                                  {QStringLiteral("domain"), QStringLiteral("control")},
                                  {QStringLiteral("content"), content}}),
              true, false);
}

void TrailBoard::lectureCommand(QJsonObject lectureObjecte)
{
    // The id and name must be texts in the given object: toString() gives an empty text for a
    // number.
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
    // Numbers travel as texts here, the score with one decimal: 4 becomes "4.0".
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
    // Turns a layer code into a prompt for the view. The first group keeps its number, the rest
    // are translated, and an unlisted code gives no prompt. Code and prompt numbers are separate
    // sets: code 4 gives prompt "51", while prompt "4" comes from code 3.
    switch (sync) {
    case 0: case 1: case 9: case 10: case 12: case 13: case 14: case 50: case 52: case 61: case 68: case 88:
        prompt = QString::number(sync);
        break;
    case 2:
        // This code gives two prompts: "2" at once, then "22" or "23" after the switch, depending
        // on whether class has started.
        emit sigPromptInterface(QStringLiteral("2"));
        prompt = started ? QStringLiteral("22") : QStringLiteral("23");
        break;
    case 3:
        // A started class decides first, giving "4"; before the start it is "3" inside the
        // classroom and "5" outside.
        prompt = started ? QStringLiteral("4") : (t->m_inClassroom ? QStringLiteral("3") : QStringLiteral("5"));
        break;
    case 4:
        prompt = QStringLiteral("51");
        break;
    case 6:
        // The entry is granted under this user's own id before the view hears of it.
        sendFilled(QStringLiteral("{\"domain\":\"auth\",\"command\":\"enterRoom\",\"content\":{\"userId\":\"%1\",\"auth\":\"1\"}}"),
                   {selfId()}, true);
        prompt = QStringLiteral("6");
        break;
    case 8:
        // Before class has started this code is dropped without a prompt.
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
    // A page request that came earlier is shown now, once: the flag is cleared so that the next
    // start signal does not repeat it. A layer without the property counts as having none.
    if (m_socketHandler && m_socketHandler->property("pageRequestPending").toBool()) {
        emit sigPromptInterface(QStringLiteral("8"));
        m_socketHandler->setProperty("pageRequestPending", false);
    }
}

void TrailBoard::onSigAuthtrail(QMap<QString, QString> contents)
{
    m_trailAuthMap = contents;
    TemporaryParameter *t = TemporaryParameter::gestance();
    // An entry for this user sets the permission. Without one it falls to "0" once class has
    // started, and before that it keeps its value.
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
    // Taken by reference, since the new states must land in the shared student list and not in a
    // copy.
    for (Student &student : StudentData::getInstance()->m_studentList) {
        if (student.userId != usrid)
            continue;
        // Signals only a change away from "1": with "1" stored, a first "0" signals and a second
        // "0" does not. Code 16 stands for the camera, 15 for the microphone.
        if (camera != QLatin1String("1") && camera != student.status1) {
            t->m_deviceNotice.clear();
            emit sigUserIdCameraMicrophone(usrid, 16);
        }
        // Stored after the comparison, which needs the old value, and also when nothing was
        // signalled.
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
        // The marker must occur exactly once, giving two parts: "page?docId=42" yields "42".
        // Otherwise the id stays empty, and the signal below is still sent with it.
        const QStringList parts = urls.split(QStringLiteral("docId="));
        if (parts.size() == 2)
            docId = parts.at(1);
    }
    emit sigSendDocIDPageNo(docId);
}

void TrailBoard::onSigSendDocIDPageNo(QString docs)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    // Page and id are both stored before the signal, so its receivers read the values of the new
    // document.
    t->m_currentDocumentPage = OneToOneBoardTexts::documentPage(t->m_documentMap, docs);
    t->m_currentDocumentId = docs;
    emit updateFileurlCOntent();
}

} // namespace previewer
