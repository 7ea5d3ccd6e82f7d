/*
 * Draws the lesson board of a sit-in classroom and links it to the lesson's socket handler. Local
 * strokes and shapes are painted, turned into JSON messages, kept in m_currentPage and passed on
 * through hand(); remote lines are kept and painted the same way without being sent. drawPage()
 * replaces the page, its image and scroll offset, then rebuilds the surface from the kept
 * messages. Class controls turn screen actions into messages and incoming codes into prompts,
 * while timers send device load and video statistics. The engine may be null: painting goes on and
 * sending does nothing.
 */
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

// Line width of polygons and ellipses as a fraction of the board height. drawLocalGraphic() writes
// the same number as text into its messages, so the two must change together.
const double kShapeWidth = 0.000977;
const QString kTemp = QStringLiteral("temp");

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
    // QColor writes pure red as "#ff0000"; the messages carry it without the sign, as "ff0000".
    return color.name(QColor::HexRgb).mid(1).toLower();
}

QString text6(double v)
{
    return WhiteBoardMsg::text6(v);
}

// Held in a function's static, so it exists from the first use on, whatever the order in which
// other globals are set up. defaultTiming() works the same way.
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

// The engine is made without a parent; init() makes it the board's child. A factory may also
// return null, which the board accepts.
SocketHandler *makeEngine()
{
    return engineFactory() ? engineFactory()(nullptr) : new SocketHandler(nullptr);
}

} // namespace

// Affects only boards made afterwards through the constructor that takes just a parent, the one
// QML uses. An empty factory brings back the plain SocketHandler.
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

// Passes m_input the callbacks through which it reports focus, presses, pointer moves and finished
// strokes. They capture this and use members initialised after m_input, so they may run only once
// construction is done.
TrailBoard::TrailBoard(SocketHandler *engine, const Timing &timing, QQuickItem *parent)
    : LessonBoardFace(parent),
      m_input(this, &m_surface, inputRules(),
              {[this] { emit sigFocusTrailboard(); }, [this] { emit sigMousePress(); }, nullptr, nullptr,
               [this](const QPointF &corner) { sendPointer(corner); },
               [this](bool eraser) {
                   // Brush and eraser sizes are fractions of the board height, and the surface
                   // wants pixels: with midHeight 600 a brush of 0.003906 gives about 2.34.
                   return StudentData::gestance()->midHeight * (eraser ? m_input.eraser() : m_input.brush());
               },
               [this](const QVector<QVector<QPointF>> &chunks) {
                   // Each chunk becomes a message of its own, so a long stroke may arrive at the
                   // other side as several trails.
                   for (const QVector<QPointF> &chunk : chunks)
                       buildTrailMessage(chunk);
               }}),
      m_socketHandler(engine), m_timing(timing), m_diskFolder(QDir::homePath())
{
    init();
}

TrailBoard::~TrailBoard() = default;

// Common set-up for both constructors. The engine's signals are connected before the timers exist,
// so nothing may be delivered from it until this method has returned: onSigPointerPosition() uses
// m_pointerTimer without a check.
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

// The signals needed by each lesson board are left to connectLesson(); only those particular to
// this board are added here. The last three are signal to signal and pass straight on to the
// screen.
void TrailBoard::connectEngine()
{
    connectLesson(m_socketHandler);
    if (SocketHandler *s = m_socketHandler) {
        connect(s, &SocketHandler::sigDrawLine, this, &TrailBoard::drawRemoteLine);
        connect(s, &SocketHandler::sigPointerPosition, this, &TrailBoard::onSigPointerPosition);
        connect(s, &SocketHandler::sigRequestVideoSpan, this, &TrailBoard::slotRequestVideoSpan);
        connect(s, &SocketHandler::sigCouldUseNewBoard, this, &TrailBoard::sigCouldUseNewBoard);
        connect(s, &SocketHandler::sigTeaChangeVersionToOld, this, &TrailBoard::sigTeaChangeVersionToOld);
        connect(s, &SocketHandler::sigVideoSpan, this, &TrailBoard::sigVideoSpan);
    }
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
    m_surface.reset(QSizeF(width(), height()));
}

// Gives the surface a reader of the page's messages instead of painting them here. The view is
// taken at this moment, so size, image height and m_offsetY must be final before the call.
void TrailBoard::replayPage()
{
    m_surface.defer(BoardSurface::pageReader(m_currentPage, view(), BoardSurface::Form::BoardFinite));
}

// Describes how message coordinates map to the item: its size, the height of the whole content and
// the scroll offset. It is built anew for each use, so it follows the current size and image.
BoardSurface::View TrailBoard::view() const
{
    const double h = height();
    const double boardHeight = StudentData::gestance()->midHeight;
    BoardSurface::View v;
    v.item = QSizeF(width(), h);
    v.contentHeight = pageHeight();
    v.offsetY = m_offsetY;
    // Trails in pixels, their widths in board heights.
    v.trailsInPixels = true;
    v.trailTimes = boardHeight;
    // The fraction is of the board height, while shapes are drawn relative to the item: with
    // midHeight 500 and an item 1000 high it becomes 0.0004885. The check keeps an item without
    // height from dividing by zero.
    v.polygonWidth = h > 0 ? boardHeight * kShapeWidth / h : 0;
    v.ellipseWidth = v.polygonWidth;
    v.scalesEllipse = true;
    // These are the two heights by which drawLocalGraphic() scales rectHeight when it writes an
    // ellipse, so a change on one side needs the same change on the other.
    v.ellipseTimes = ellipseUnit();
    v.ellipseOver = h;
    return v;
}

void TrailBoard::paint(QPainter *painter)
{
    if (painter)
        m_surface.paintOn(painter, QRectF(0, 0, width(), height()));
}

// ---- Coordinates -------------------------------------------------------------

double TrailBoard::pageHeight() const
{
    // The content is never lower than the item: an image height of 0, as drawPage() sets it before
    // loading, leaves the item's own height, and an image 1500 high in an item of 600 gives 1500.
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

// The height to which an ellipse's height refers in messages. If the current image height differs
// from the item's, it is the larger of the loaded picture's pixel height and the item's. Without a
// picture it is therefore the item's height.
double TrailBoard::ellipseUnit() const
{
    const GetOffsetImage *images = GetOffsetImage::getInstance();
    const double h = height();
    if (images->currentImageHeight() != h)
        return qMax<double>(images->image().height(), h);
    return h;
}

// ---- Reading draw messages ---------------------------------------------------

void TrailBoard::parseDrawCommand(const QString &text)
{
    // A text that gives no mark is skipped without an error; drawRemoteLine() has kept it in the
    // page by then.
    BoardSurface::Mark mark;
    if (view().mark(DrawMessage::fromBoardText(text, true), &mark))
        m_surface.paint(mark);
}

// ---- Writing draw messages ---------------------------------------------------

QString TrailBoard::trailMessage(const QVector<QPointF> &chunk) const
{
    QJsonArray trail;
    // Only y is converted: the page scrolls vertically, so x means the same in the view and in the
    // content.
    for (const QPointF &p : chunk)
        trail.append(QJsonObject{{QStringLiteral("x"), text6(p.x())}, {QStringLiteral("y"), text6(viewToContentY(p.y()))}});
    // Without the pen the stroke is an eraser trail: white, with the eraser's own width and no
    // widthType.
    const bool pen = m_input.pen();
    const double brush = m_input.brush();
    QJsonObject content{{QStringLiteral("trail"), trail},
                        {QStringLiteral("width"), WhiteBoardMsg::general6(pen ? brush : m_input.eraser())},
                        {QStringLiteral("color"), pen ? hexColor(m_input.color()) : QStringLiteral("ffffff")},
                        {QStringLiteral("type"), pen ? QStringLiteral("pencil") : QStringLiteral("eraser")}};
    if (pen) {
        // The three widths are compared exactly. Any other brush width is sent without a
        // widthType, so a new brush size needs a branch of its own if it is to carry one.
        if (brush == 0.000977)
            content.insert(QStringLiteral("widthType"), QStringLiteral("0"));
        else if (brush == 0.003906)
            content.insert(QStringLiteral("widthType"), QStringLiteral("1"));
        else if (brush == 0.007812)
            content.insert(QStringLiteral("widthType"), QStringLiteral("2"));
    }
    QString text = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("domain"), QStringLiteral("draw")},
                                                               {QStringLiteral("command"), QStringLiteral("trail")},
                                                               {QStringLiteral("content"), content}})
                                         .toJson(QJsonDocument::Indented));
    // This removes spaces inside values as well as between them. The fixed words put in above
    // contain none; a value with spaces would be changed by it.
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')).remove(QLatin1Char(' '));
    return text;
}

// The stroke is already on the surface when this runs, so it is only sent and kept. Keeping it
// lets repaintPage() bring it back after the surface has been cleared.
void TrailBoard::buildTrailMessage(const QVector<QPointF> &chunk)
{
    const QString text = trailMessage(chunk);
    hand(text, true, false);
    m_currentPage.addMsg(kTemp, text);
}

// Paints a finished polygon or ellipse from the shape tools and builds its message. The painting
// uses the view's coordinates as they came; the message gets y converted to the content, so that
// it holds at another scroll position.
void TrailBoard::drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY)
{
    Q_UNUSED(backGroundHeight)
    Q_UNUSED(ImageY)
    const DrawMessage::Local local = DrawMessage::localShape(cmd);
    if (local.command.isEmpty()) {
        // Only a text that is no object at all repaints.
        if (!local.isObject)
            update();
        return;
    }
    const QJsonObject &shape = local.shape;
    QJsonObject content;
    if (local.command == QLatin1String("polygon")) {
        QVector<QPointF> points;
        QJsonArray trail;
        for (const QJsonValue &p : shape.value(QStringLiteral("trail")).toArray()) {
            const QJsonObject point = p.toObject();
            // The view's point goes to the painter and the converted one into the message; mixing
            // them up would shift the shape on a scrolled page.
            const QPointF view(number(point.value(QStringLiteral("x"))), number(point.value(QStringLiteral("y"))));
            points.append(view);
            trail.append(QJsonObject{{QStringLiteral("x"), text6(view.x())},
                                     {QStringLiteral("y"), text6(viewToContentY(view.y()))}});
        }
        // An empty trail or an item without height paints nothing, but the message is still built.
        if (!points.isEmpty() && height() > 0) {
            m_surface.polyline(QSizeF(width(), height()), points, view().polygonWidth, m_input.color(), false);
            update();
        }
        content = QJsonObject{{QStringLiteral("trail"), trail},
                              {QStringLiteral("width"), QStringLiteral("0.000977")},
                              {QStringLiteral("color"), hexColor(m_input.color())}};
    } else if (local.command == QLatin1String("ellipse")) {
        const QRectF rect(number(shape.value(QStringLiteral("x"))), number(shape.value(QStringLiteral("y"))),
                          number(shape.value(QStringLiteral("width"))), number(shape.value(QStringLiteral("height"))));
        const double angle = number(shape.value(QStringLiteral("angle")));
        if (height() > 0) {
            m_surface.ellipse(QSizeF(width(), height()), rect, view().ellipseWidth, m_input.color(), angle);
            update();
        }
        const double unit = ellipseUnit();
        content = QJsonObject{{QStringLiteral("rectX"), text6(rect.x())},
                              {QStringLiteral("rectY"), text6(viewToContentY(rect.y()))},
                              {QStringLiteral("rectWidth"), text6(rect.width())},
                              {QStringLiteral("rectHeight"), text6(unit > 0 ? height() * rect.height() / unit : 0)},
                              {QStringLiteral("angle"), text6(angle)},
                              {QStringLiteral("width"), QStringLiteral("0.000977")},
                              {QStringLiteral("color"), hexColor(m_input.color())}};
    } else {
        return;
    }
    // Before the class a shape is the observer's own sketch: painted, never sent or kept.
    if (!TemporaryParameter::gestance()->m_classStarted)
        return;
    const QString text = compact(QJsonObject{{QStringLiteral("domain"), QStringLiteral("draw")},
                                             {QStringLiteral("command"), local.command},
                                             {QStringLiteral("content"), content}});
    m_currentPage.addMsg(kTemp, text);
    hand(text, true, false);
}

// ---- Pages, scrolling, re-rendering -----------------------------------------

void TrailBoard::drawPage(MessageModel model)
{
    // Shows another page. The steps build on each other: the old image goes first, then the new
    // one is requested, then the offset is worked out, and the repaint comes last because it reads
    // all of them.
    m_currentPage.clearMsgs();
    m_currentPage = model;
    const MessageModel &page = m_currentPage;
    const bool newBoard = StudentData::gestance()->m_couldUseNewBoard;
    const bool blank = page.bgimg.trimmed().isEmpty();
    // A page of type 1 goes to the screen as a URL when the new board is off or there is no image
    // address. With the new board and an address it is loaded as an image below instead.
    if (page.pageType == 1 && (!newBoard || blank))
        emit sigSendUrl(page.bgimg, page.width, page.height);

    GetOffsetImage *images = GetOffsetImage::getInstance();
    // The last page's image and height are dropped first. Otherwise a page without an image would
    // still be measured by them in pageHeight() and ellipseUnit().
    images->setImage(QImage());
    images->setCurrentImageHeight(0);
    const QString course = m_socketHandler ? m_socketHandler->pages().currentCourse() : QStringLiteral("DEFAULT");
    qDebug().noquote() << "TrailBoard::drawPage isCourwareisssCourware" << newBoard << page.width << page.height
                       << images->image().height() << page.zoomRate << page.bgimg << page.pageType << page.offsetY
                       << course << __LINE__;

    // Type 2 loads its image with either board, type 1 only with the new one. The offset is taken
    // back to the unzoomed page: 300 at a zoom of 1.5 becomes 200, while a rate of 1 or less
    // leaves it as it is.
    if (!blank && (((page.pageType == 1 || page.pageType == 2) && newBoard) || (page.pageType == 2 && !newBoard)))
        images->getOffSetImage(page.bgimg, page.zoomRate > 1 ? page.offsetY / page.zoomRate : page.offsetY);

    // Must be set before repaintPage(), since view() puts it into the replay.
    m_offsetY = images->zoomedOffsetY(page.offsetY, page.zoomRate);

    emit sigChangeCurrentPage(page.currentPage);
    emit sigChangeTotalPage(page.totalPage);
    if (page.offsetY != 0)
        emit sigZoomInOut(page.offsetX, page.offsetY, page.zoomRate);

    // The question view is left untouched for one case: a blank page, not of type 1, that belongs
    // to a course other than DEFAULT. In all other cases the screen is told to hide or show it.
    if (!(blank && course != QLatin1String("DEFAULT") && page.pageType != 1)) {
        bool hide = true;
        // Only an engine whose courseware type is not 1 shows the question view, and the menu
        // index goes out before it. Without an engine the view is hidden.
        if (m_socketHandler && m_socketHandler->coursewareType() != 1) {
            hide = false;
            emit sigUpdateCloumMenuIndex(m_socketHandler->currentColumnId().toInt());
            if (page.pageType == 2)
                emit sigUpdateCloudModifyPageView(page.questionData);
        }
        emit sigHideQuestionView(hide);
    }

    repaintPage();
    update();
    qDebug() << "TrailBoard::drawPage222211111";
}

// The surface is emptied before the replay; in the other order the replayed marks would be lost.
// Callers ask for the actual redraw with update().
void TrailBoard::repaintPage()
{
    freshLayer();
    replayPage();
}

// The line is kept as well as painted, so that a later repaintPage() still shows it. It is not
// handed to the engine, as that is where it came from.
void TrailBoard::drawRemoteLine(QString command)
{
    m_currentPage.addMsg(kTemp, command);
    parseDrawCommand(command);
    update();
}

// ---- Local input -------------------------------------------------------------

BoardInput::Rules TrailBoard::inputRules()
{
    BoardInput::Rules rules;
    rules.status = 0;
    rules.pointerOnPress = false;
    rules.moveShift = QPointF(7, 25);
    rules.pixelSegments = true;
    return rules;
}

void TrailBoard::mouseDoubleClickEvent(QMouseEvent *event)
{
    qDebug() << "TrailBoard::mouseDoubleClickEvent(" << event->localPos();
}

void TrailBoard::sendPointer(const QPointF &corner)
{
    const double w = width(), h = height();
    // A board without a size has no relative position, and the divisions below would fail.
    if (w <= 0 || h <= 0)
        return;
    // The position goes out as fractions of the item: in an item of 800 by 600 the corner (200,
    // 150) gives X 0.25 and Y 0.25. Note that %1 is Y and %2 is X.
    hand(QStringLiteral("0#{\"command\":\"cursor\",\"content\":{\"Y\":\"%1\",\"X\":\"%2\"},\"domain\":\"control\"}")
             .arg(WhiteBoardMsg::general6(corner.y() / h), WhiteBoardMsg::general6(corner.x() / w)),
         false, false);
}

void TrailBoard::onSigPointerPosition(double xpoint, double ypoint)
{
    // Starting a running timer begins its time again, so pointerTimerActive() stays true while
    // positions keep arriving and turns false pointerMs after the last one.
    m_pointerTimer->start(m_timing.pointerMs);
    emit sigPointerPosition(xpoint, contentToViewY(ypoint));
}

void TrailBoard::onPointerTimerout()
{
    m_pointerTimer->stop();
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

void TrailBoard::undo() { if (m_socketHandler) m_socketHandler->undo(); }
void TrailBoard::addPage() { if (m_socketHandler) m_socketHandler->addPage(); }
void TrailBoard::deletePage() { if (m_socketHandler) m_socketHandler->deletePage(); }
void TrailBoard::goPage(int pageIndex) { if (m_socketHandler) m_socketHandler->goPage(pageIndex); }

void TrailBoard::clearScreen()
{
    if (m_socketHandler)
        m_socketHandler->clearScreen();
}

void TrailBoard::upLoadSendUrlHttp(QString https)
{
    QString url;
    // A reply that yields no URL is only logged; no picture is inserted. The size rates used below
    // are those stored in the board when the upload ends.
    if (!m_socketHandler || !OneToOneBoardTexts::uploadedUrl(https, &url)) {
        qDebug().noquote() << "TrailBoard::upLoadSendUrlHttp failed." << https;
        return;
    }
    m_socketHandler->picture(url, m_pictureWidthRate, m_pictureHeightRate);
}

QString TrailBoard::justImageIsExisting(QString urls)
{
    Q_UNUSED(urls)
    // The observer sends no emotions; the screen never asks for their pictures.
    return QString();
}

void TrailBoard::selectedMenuCommand(int pageIndex, QString planId, QString cloumnId)
{
    // The only message here handed over with redraw set, since choosing a column changes what the
    // board shows.
    hand(OneToOneBoardTexts::column(QString::number(pageIndex), planId, cloumnId), true, true);
}

void TrailBoard::sendStudentAnswerToTeacher(QJsonValue questionInfo)
{
    hand(OneToOneBoardTexts::questionAnswer(questionInfo.toObject()), true, false);
}

// Takes the docId out of a page address: "page?docId=42&type=1" emits "42". Without a query or a
// docId the signal still goes out, with an empty text, and if docId occurs twice the last one
// counts.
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
    // Only the own user is prompted, with 14 for a camera and 15 for a microphone that was turned
    // off; both can follow from one call. The change is passed on to the screen for each user.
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

// The page's stored question is sent out again before the correction opens, so the view shows the
// current page when sigOpenCorrect arrives.
void TrailBoard::reNewCloudModifyPageData(QJsonValue questionData, bool isVisible)
{
    emit sigUpdateCloudModifyPageView(m_currentPage.questionData);
    emit sigOpenCorrect(questionData, isVisible);
}

// Reports the supplier and video type in use when the room could not be created. It sends only a
// message; no other channel is entered here.
void TrailBoard::creatRoomFail()
{
    const TemporaryParameter *tp = TemporaryParameter::gestance();
    const QString text = OneToOneBoardTexts::changeAudioResponse(tp->m_supplier, tp->m_videoType);
    hand(text, true, false);
    qDebug().noquote() << text << "TrailBoard::creatRoomFail";
}

// ---- Class controls ----------------------------------------------------------

QStringList TrailBoard::promptCodes(int sync)
{
    // Lists the codes that lead to a prompt. Most keep their number, 2 raises "2" and then "23",
    // and 4 raises only "51". A code that is not listed, such as 3, gives an empty list, so
    // onSigEnterOrSync() shows nothing for it.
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
    // The former right is passed in along with the new list, and the result is stored before the
    // prompt is raised, so whoever reacts to the prompt reads the new right. Prompt 62 comes even
    // if nothing changed.
    tp->m_brushRight = ownTrailRight(contents, ownUserId(), tp->m_lessonStarted, tp->m_brushRight);
    emit sigPromptInterface(QStringLiteral("62"));
}

// Asks for the video span with the own user id filled into the frame. The engine reports a span
// through sigVideoSpan, which connectEngine() passes on to the screen.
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

void TrailBoard::setOperationVideoOrAudio(QString userId, QString videos, QString audios)
{
    // "0" stands for the own user. The pair is stored as video, then audio; the audio/video
    // channel reads its second half as the microphone right, so the order must stay.
    const QString user = userId == QLatin1String("0") ? ownUserId() : userId;
    StudentData::gestance()->m_userStatus.insert(user, qMakePair(videos, audios));
    hand(OneToOneBoardTexts::settingInfo(videos, audios, ownUserId()), false, false);
}

// Answers a request to enter. The user who asked is not a parameter but is read from
// TemporaryParameter, so the id must still be there when the screen answers. The answers to
// leaving and paging below work the same way.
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

// Type 1 asks for permission to leave, type 2 ends the class at once, and other numbers do
// nothing. For type 2 m_leaving is set first, so it already holds while the two calls after it
// run.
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

// Sends the line figures it is given and uses the occasion to start a load measurement as well.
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
    // The exit message has to be handed over before the socket is closed, and the widgets are told
    // to close last. Without an engine none of this happens, the signal included.
    hand(OneToOneBoardTexts::exitRoom(), false, false);
    m_socketHandler->disconnectSocket(true);
    emit sigCloseAllWidgets();
}

// The same leave-taking as in leaveClassroom(), but the widgets stay open. The overload with a
// parameter only closes the socket and sends no exit message.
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
    // The log file is closed before the request from logUploadRequest() goes to the server
    // process. These first steps run even without an engine; only the messages and the closing of
    // the widgets need one.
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

// Gives 3 for a wireless network and 4 for anything else. sendDeviceLoad() compares with 3, so the
// numbers must change in both places.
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
    // While a measurement is running further calls are ignored, so quick calls in a row give one
    // report and not several overlapping ones.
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
    // A failed disk reading is only logged; the report still goes out with the other values.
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

// Runs on the repeating timer started in init(). Only supplier "1" is reported; for others the
// timer goes on without sending anything.
void TrailBoard::videoQulaity()
{
    const TemporaryParameter *tp = TemporaryParameter::gestance();
    if (tp->m_supplier != QLatin1String("1") || !m_socketHandler)
        return;
    // The spelling qulaity, here and in the type below, is part of the message. Correcting it
    // would change what the receiver gets.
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
    // The object name is how a later call finds the first instance again. The signals are
    // therefore connected once, and as a child it is deleted with the board.
    if (auto *found = findChild<LessonEvaluation *>(QLatin1String(kLessonEndName), Qt::FindDirectChildrenOnly))
        return found;
    auto *end = new LessonEvaluation(this);
    end->setObjectName(QLatin1String(kLessonEndName));
    end->setValuesSource(
        [] {
            // Read each time the values are asked for, not when the object is made, so a token or
            // lesson id that has changed since is picked up.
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
    // An empty text or one such as "yes" is refused before lessonEnd() is called, so nothing is
    // created or sent for it. "1" is passed on as 1.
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

// The end signal goes out whatever the reply says, even without a reply, so the screen isn't left
// waiting.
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

// Options reach the screen only from an error-free reply that holds a JSON object. In the other
// cases no signal is sent, and the screen keeps what it has.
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
