/*
 * Turns the observer's strokes into trail messages and paints what others draw. m_input gives
 * chunks of points to buildTrailMessage, which has the engine make the message; the text is passed
 * to hand and added to the page. Remote marks come in by sigDrawLine, join the page under the same
 * key and are painted at once, and repaintPage draws the stored ones again. Heights in messages
 * refer to the whole content, so they are converted with the current picture height and scroll
 * offset. deviceLoad works apart from drawing and measures the machine over a short interval.
 */
#include "TrailBoard.h"

#include "platform/os/CpuTimes.h"
#include "platform/os/DeviceLoad.h"
#include "classroom/board/GetOffsetImage.h"
#include "classroom/board/LessonEvaluation.h"
#include "platform/os/NetworkKind.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include "classroom/board/WhiteBoardMsg.h"
#include "SocketHandler.h"

#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

namespace sitin_small {

namespace {

const double kShapeWidth = 0.000977;
const QString kTemp = QStringLiteral("temp");

// Shapes carry their numbers as decimal texts.
double number(const QJsonValue &value)
{
    // Takes "0.25" and 0.25 alike; a missing value or text that is no number gives 0.
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

BoardInput::Rules inputRules()
{
    BoardInput::Rules rules;
    rules.status = 0;
    rules.shape = 0;
    rules.eraser = 0.025;
    rules.smallEraser = 0.025;
    rules.bigEraser = -1;
    rules.colourSelectsPen = false;
    rules.arrowShape = true;
    rules.pixels = BoardInput::Pixels::Rounded;
    // The pointer picture: 5 pixels on x at a press, 7 while moving.
    rules.moveShift = QPointF(7, 35);
    rules.erasesUnlessPen = true;
    return rules;
}

} // namespace

// The engine starts without a parent because this object is not built yet; the constructor below
// adopts it.
TrailBoard::TrailBoard(QQuickItem *parent) : TrailBoard(new sitin_small::SocketHandler(nullptr), parent) {}

TrailBoard::TrailBoard(::SocketHandler *engine, QQuickItem *parent)
    : ::TrailBoard(engine, parent),
      m_input(this, &surface(), inputRules(),
              {[this] { emit sigFocusTrailboard(); }, [this] { emit sigMousePress(); }, nullptr, nullptr,
               [this](const QPointF &corner) { sendPointer(corner); },
               [this](bool eraser) { return itemWidth(eraser ? m_input.eraser() : m_input.brush()); },
               [this](const QVector<QVector<QPointF>> &chunks) {
                   for (const QVector<QPointF> &chunk : chunks)
                       buildTrailMessage(chunk);
               }}),
      m_diskFolder(QDir::homePath())
{
    if (engine) {
        // The board now owns the engine and deletes it as a child. A null engine is allowed: the
        // methods that need one check for it first.
        engine->setParent(this);
        connect(engine, &::SocketHandler::sigDrawLine, this, &TrailBoard::drawRemoteLine);
        connect(engine, &::SocketHandler::sigPointerPosition, this, &TrailBoard::onSigPointerPosition);
    }
    m_pointerTimer = new QTimer(this);
    connect(m_pointerTimer, &QTimer::timeout, this, &TrailBoard::onPointerTimerout);
}

TrailBoard::~TrailBoard() = default;

bool TrailBoard::pointerTimerActive() const
{
    return m_pointerTimer->isActive();
}

// ---- Coordinates -----------------------------------------------------------

double TrailBoard::contentToViewY(double y) const
{
    const double h = height();
    // Content is taken to be at least as high as the view: in a view of 600, a picture of 400
    // gives 600 and one of 1800 gives 1800. viewToContentY and view must keep the same rule, or
    // strokes would be sent and painted at different heights.
    const double H = qMax(h, GetOffsetImage::getInstance()->currentImageHeight());
    return WhiteBoardMsg::contentToViewY(y, h, H, currentOffsetY());
}

double TrailBoard::viewToContentY(double y) const
{
    const double h = height();
    const double H = qMax(h, GetOffsetImage::getInstance()->currentImageHeight());
    return WhiteBoardMsg::viewToContentY(y, h, H, currentOffsetY());
}

double TrailBoard::boardHeightPx() const
{
    const double board = StudentData::gestance()->midHeight;
    // With no height in the record the item's own is used, and itemWidth then returns its fraction
    // unchanged.
    return board > 0 ? board : height();
}

double TrailBoard::itemWidth(double boardFraction) const
{
    // Rescales a fraction of the board height to one of this item's height, so the width in pixels
    // stays the same: 0.025 of a 900 board is 22.5 pixels, which on an item of 600 is 0.0375. An
    // item without height gives 0 instead of a division by zero.
    return height() > 0 ? boardFraction * boardHeightPx() / height() : 0;
}

BoardSurface::View TrailBoard::view() const
{
    // Built anew for each paint, because size, picture height and offset can change in between.
    BoardSurface::View v;
    v.item = QSizeF(width(), height());
    v.contentHeight = qMax(height(), GetOffsetImage::getInstance()->currentImageHeight());
    v.offsetY = currentOffsetY();
    v.trailTimes = boardHeightPx();
    v.trailOver = height();
    v.polygonWidth = itemWidth(kShapeWidth);
    v.ellipseWidth = kShapeWidth;
    return v;
}

// ---- Pointer input -----------------------------------------------------------

void TrailBoard::sendPointer(const QPointF &corner)
{
    ::SocketHandler *engine = socketHandler();
    if (!engine || width() <= 0 || height() <= 0)
        return;
    const double cx = corner.x() / width();
    // Only y is converted, since the offset is vertical. On an 800 by 600 item the corner (200,
    // 150) becomes 0.25 and 0.25 before that step.
    const double cy = viewToContentY(corner.y() / height());
    hand(engine->sendPointerPosition(int(WhiteBoardMsg::toWire(cx)), int(WhiteBoardMsg::toWire(cy))), false, false);
}

// ---- Draw messages -------------------------------------------------------------

void TrailBoard::parseDrawCommand(const QString &text)
{
    BoardSurface::Mark mark;
    // Text that yields no mark is left unpainted, though drawRemoteLine has stored it by then.
    if (view().mark(DrawMessage::fromWireText(text), &mark))
        surface().paint(mark);
}

void TrailBoard::buildTrailMessage(const QVector<QPointF> &points)
{
    ::SocketHandler *engine = socketHandler();
    if (!engine)
        return;
    const bool pen = m_input.pen();
    QJsonArray pts;
    for (const QPointF &p : points) {
        // A flat list, x before y: two points give x0, y0, x1, y1.
        pts.append(WhiteBoardMsg::toWire(p.x()));
        pts.append(WhiteBoardMsg::toWire(viewToContentY(p.y())));
    }
    // A pen stroke has type 1 and its colour without the hash, so #ff0000 goes out as ff0000; an
    // eraser stroke has type 0, the eraser's width and ffffff.
    const QJsonObject content{{QStringLiteral("pts"), pts},
                              {QStringLiteral("width"), WhiteBoardMsg::toWire(pen ? m_input.brush() : m_input.eraser())},
                              {QStringLiteral("color"), pen ? m_input.color().name().mid(1) : QStringLiteral("ffffff")},
                              {QStringLiteral("type"), pen ? 1 : 0}};
    QString text = engine->sendTrail(content);
    text.remove(QLatin1String("\r\n"));
    // The text handed on and the text stored are the same, free of breaks, tabs and spaces.
    for (const char *blank : {"\n", "\r", "\t", " "})
        text.remove(QLatin1String(blank));
    hand(text, true, false);
    page().addMsg(kTemp, text);
}

void TrailBoard::drawRemoteLine(QString command)
{
    page().addMsg(kTemp, command);
    parseDrawCommand(command);
    update();
}

void TrailBoard::repaintPage()
{
    // Stored heights refer to the content, so painting with the current view puts the marks where
    // they belong after a scroll.
    surface().paintPage(page(), view(), BoardSurface::Form::Wire);
}

// ---- Local shapes and clearing -------------------------------------------------

void TrailBoard::drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY)
{
    // The shape is only drawn: nothing is sent to the engine or added to the page here. Its
    // coordinates are used as given, without viewToContentY.
    Q_UNUSED(backGroundHeight)
    Q_UNUSED(ImageY)
    const DrawMessage::Local local = DrawMessage::localShape(cmd);
    if (!local.isObject) {
        update();
        return;
    }
    const QJsonObject &o = local.shape;
    if (!local.command.isEmpty()) {
        const QString &command = local.command;
        const QSizeF item(width(), height());
        if (command == QLatin1String("polygon")) {
            QVector<QPointF> points;
            for (const QJsonValue &p : o.value(QStringLiteral("trail")).toArray()) {
                const QJsonObject point = p.toObject();
                points.append(QPointF(number(point.value(QStringLiteral("x"))), number(point.value(QStringLiteral("y")))));
            }
            surface().polyline(item, points, itemWidth(kShapeWidth), m_input.color(), false);
        } else if (command == QLatin1String("ellipse")) {
            const QRectF rect(number(o.value(QStringLiteral("x"))), number(o.value(QStringLiteral("y"))),
                              number(o.value(QStringLiteral("width"))), number(o.value(QStringLiteral("height"))));
            surface().ellipse(item, rect, itemWidth(kShapeWidth), m_input.color(),
                              number(o.value(QStringLiteral("angle"))));
        }
    }
    update();
}

void TrailBoard::clearScreen(int type, int pageNo, int totalNum)
{
    qDebug() << "===clearScreen===" << type << pageNo << totalNum;
    ::SocketHandler *engine = socketHandler();
    if (!engine)
        return;
    QString dockId = engine->currentDockId();
    if (dockId == QLatin1String("DEFAULT"))
        dockId = QStringLiteral("000000");
    hand(engine->sendPageOperation(type, pageNo, totalNum, dockId), true, true);
}

void TrailBoard::operationClearScreen(int type, int pageNo, int totalNum)
{
    clearScreen(type, pageNo, totalNum);
}

// ---- The engine's calls ----------------------------------------------------------

void TrailBoard::undo() { if (socketHandler()) socketHandler()->undo(); }

void TrailBoard::sendResponderMsg(int types)
{
    // The engine is held as its base type, so the derived two-argument sendResponder is out of
    // reach and the empty name is given directly.
    if (::SocketHandler *engine = socketHandler())
        hand(engine->sendResponder(types, 0, QString()), true, false);
}

void TrailBoard::setSigSendIpLostDelay(QString infor)
{
    ::TrailBoard::setSigSendIpLostDelay(infor);
    deviceLoad();
}

void TrailBoard::onSigPointerPosition(double xpoint, double ypoint)
{
    // Starting again resets the 2 s, so the timer fires only after the last of a series: positions
    // at 0 s and 1.5 s let it fire at 3.5 s.
    m_pointerTimer->start(2000);
    emit sigPointerPosition(xpoint, contentToViewY(ypoint));
}

void TrailBoard::onPointerTimerout()
{
    // The timer repeats by default; stopping it keeps pointerTimerActive false until the next
    // position.
    m_pointerTimer->stop();
}

void TrailBoard::onHttpFinished()
{
    emit sigEndWidget();
}

void TrailBoard::onFinishedReply(QNetworkReply *reply)
{
    lessonEvaluation()->onFinishedReply(reply);
}

void TrailBoard::onGetUnsatisfactoryOptionsFinished(QNetworkReply *reply)
{
    lessonEvaluation()->onGetUnsatisfactoryOptionsFinished(reply);
}

void TrailBoard::videoQulaity() {}

// ---- Device load -------------------------------------------------------------------

void TrailBoard::deviceLoad()
{
    if (!socketHandler())
        return;
    // CPU load is worked out from two samples. This one is copied into the lambda, as the function
    // has returned by the time the second is taken. The board is the timer's context, so the call
    // is dropped if the board is destroyed first.
    CpuTimes::Sample before;
    CpuTimes::read(&before);
    // The second sample by a timer: the window goes on while the time passes.
    QTimer::singleShot(m_loadSampleMs, this, [this, before] {
        CpuTimes::Sample after;
        CpuTimes::read(&after);
        const int cpu = CpuTimes::loadPercent(before, after);
        emit sigCPURate(cpu);
        qDebug().noquote() << QStringLiteral("CPU利用率:%1%").arg(cpu);

        int memory = 0;
        DeviceLoad::memoryPercent(&memory);
        qDebug().noquote() << QStringLiteral("物理内存使用率:%1").arg(memory);

        qint64 disk = 0;
        // disk holds the free GiB at m_diskFolder, not a percentage, also where it is written as
        // diskRate. A failed query counts as 0.
        if (!DeviceLoad::freeGiB(m_diskFolder, &disk)) {
            disk = 0;
            qDebug().noquote() << "ERROR: Call to GetDiskFreeSpaceEx() failed.";
        }
        qDebug().noquote() << QStringLiteral("硬盘剩余率:%1").arg(disk);

        const bool wireless = NetworkKind::isWireless(TemporaryParameter::gestance()->m_networkName);
        const QJsonObject info{{QStringLiteral("cpuRate"), QString::number(cpu)},
                               {QStringLiteral("memoryRate"), QString::number(memory)},
                               {QStringLiteral("diskRate"), QString::number(disk)},
                               {QStringLiteral("networkType"), wireless ? QStringLiteral("wifi") : QStringLiteral("wired")}};
        const QJsonObject statistics{{QStringLiteral("domain"), QStringLiteral("system")},
                                     {QStringLiteral("command"), QStringLiteral("statistics")},
                                     {QStringLiteral("content"), QJsonObject{{QStringLiteral("type"), QStringLiteral("currentDelay")},
                                                                             {QStringLiteral("info"), info}}}};
        // Kept in the log only: the observer reports nothing of its device.
        qDebug().noquote() << "==TrailBoard::deviceLoad==" << compact(statistics);
    });
}

} // namespace sitin_small
