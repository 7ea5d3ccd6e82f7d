/*
 * Turns board actions into JSON messages for the channel and keeps a copy of the current page in
 * m_pageModel. Polygons, ellipses and lines go through sendAndEcho, which also records them in
 * that copy; the other messages are sent without being recorded. In the other direction,
 * onDrawPage replaces the copy and onDrawRemoteLine appends to it, and both then signal the view.
 * The view reads the page back through getPageTrails or getPageTrailValues, while background image
 * work is passed to m_images.
 */
#include "MiniStuWhiteBoardCtrl.h"

#include "BoardPainter.h"

#include "classroom/core/ClassroomWords.h"
#include "classroom/core/CompactMessage.h"
#include "GetOffsetImage.h"
#include "classroom/core/SocketHandler.h"
#include "classroom/core/RoomState.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <limits>

namespace {

const QString kTemp = QStringLiteral("temp");

// Compact form has no line breaks or padding.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Gives for example {"command":"polygon","content":{...},"domain":"draw"}; QJsonObject keeps its
// keys sorted, so the order does not depend on how they are listed here.
QString drawText(const QString &command, const QJsonObject &content)
{
    return compact(QJsonObject{{QStringLiteral("command"), command},
                               {QStringLiteral("content"), content},
                               {QStringLiteral("domain"), QStringLiteral("draw")}});
}

// Limits the wire value to the range of int before the cast, so that 3000000000 becomes 2147483647
// instead of wrapping to a negative position.
int wireInt(double value)
{
    const qint64 v = WhiteBoardMsg::toWire(value);
    return int(qBound<qint64>(std::numeric_limits<int>::min(), v, std::numeric_limits<int>::max()));
}

} // namespace

MiniStuWhiteBoardCtrl::MiniStuWhiteBoardCtrl(SocketHandler *engine, GetOffsetImage *images, QObject *parent)
    : WhiteBoardCtrlBase(parent),
      m_socketHandler(engine),
      m_images(images ? images : GetOffsetImage::getInstance()),
      m_channel(engine),
      m_pageModel(0, QString(), 1.0, 1.0, QString(), QStringLiteral("0"), 0.0, false)
{
    // Without an engine nothing arrives from the room, and the sending methods return false.
    if (m_socketHandler) {
        connect(m_socketHandler, &SocketHandler::sigDrawLine, this, &MiniStuWhiteBoardCtrl::onDrawRemoteLine);
        connect(m_socketHandler, &SocketHandler::sigDrawPage, this, &MiniStuWhiteBoardCtrl::onDrawPage);
        connect(m_socketHandler, &SocketHandler::sigZoomInOut, this, &WhiteBoardCtrlBase::sigZoomInOut);
        connect(m_socketHandler, &SocketHandler::sigSendHttpUrl, this, &WhiteBoardCtrlBase::sigSendHttpUrl);
        connect(m_socketHandler, &SocketHandler::sigPointerPosition, this, &WhiteBoardCtrlBase::sigPointerPosition);
    }
    connect(m_images, &GetOffsetImage::sigCurrentImageHeight, this, &WhiteBoardCtrlBase::sigCurrentImageHeight);
}

MiniStuWhiteBoardCtrl::~MiniStuWhiteBoardCtrl() = default;

// Replaces the default courseware name by its id and passes other ids through. It uses
// m_socketHandler unchecked, so the caller has to test it first.
QString MiniStuWhiteBoardCtrl::dockIdForWire() const
{
    const QString dockId = m_socketHandler->currentDockId();
    return dockId == ClassroomWords::coursewareDefault ? QString(ClassroomWords::coursewareDefaultId) : dockId;
}

// The recorded text is exactly the one sent, so own strokes are parsed later in the same way as
// received ones. True means handed to the channel, not accepted by the server. Callers have
// checked m_socketHandler before.
bool MiniStuWhiteBoardCtrl::sendAndEcho(const QString &text)
{
    m_channel.send(text, true, false);
    // Shown at once; the server's echo later replaces it.
    m_pageModel.addMsg(kTemp, text);
    return true;
}

bool MiniStuWhiteBoardCtrl::drawPolygon(QJsonObject content)
{
    // Needs a started class as well as an engine; drawEllipse and drawLine ask for the engine
    // only.
    if (!m_socketHandler || !RoomState::current()->m_classStarted) {
        qWarning() << "draw polygon is failed, m_socketHandler is null!";
        return false;
    }
    return sendAndEcho(drawText(QStringLiteral("polygon"), content));
}

bool MiniStuWhiteBoardCtrl::drawEllipse(QJsonObject content)
{
    if (!m_socketHandler) {
        qWarning() << "draw ellipse is failed, m_socketHandler is null!";
        return false;
    }
    return sendAndEcho(drawText(QStringLiteral("ellipse"), content));
}

bool MiniStuWhiteBoardCtrl::drawLine(const QVector<QPointF> &points, int type, double penWidth,
                                     double eraserWidth, const QString &color, double factor, double offsetY)
{
    if (!m_socketHandler) {
        qWarning() << "draw line is failed, m_socketHandler is null!";
        return false;
    }
    QJsonArray pts;
    // Points become one flat list x0, y0, x1, y1 and so on. The offset is added before scaling: y
    // 0.2 with offset 0.1 and factor 2 gives 0.6, which toWire then converts.
    for (const QPointF &p : points) {
        pts.append(WhiteBoardMsg::toWire(p.x()));
        pts.append(WhiteBoardMsg::toWire((p.y() + offsetY) * factor));
    }
    // Type 1 is the pen; any other type is sent as an eraser stroke, with type 0, the eraser's
    // width and white.
    const bool pen = type == 1;
    QJsonObject content;
    content.insert(QStringLiteral("pts"), pts);
    content.insert(QStringLiteral("width"), WhiteBoardMsg::toWire(pen ? penWidth : eraserWidth));
    // mid(1) drops the leading #, so "#ff0000" is sent as "ff0000". The colour must therefore come
    // with that sign, or its first digit is lost.
    content.insert(QStringLiteral("color"), pen ? color.mid(1) : QStringLiteral("ffffff"));
    content.insert(QStringLiteral("type"), pen ? 1 : 0);

    QString text = m_socketHandler->sendTrail(content);
    // Removes blanks inside quoted values too, so nothing in this message may depend on them.
    for (const char *blank : {"\r\n", "\n", "\r", "\t", " "})
        text.remove(QLatin1String(blank));
    return sendAndEcho(text);
}

bool MiniStuWhiteBoardCtrl::drawExpression(QString expression)
{
    if (!m_socketHandler) {
        qWarning() << "draw expression is failed, m_socketHandler is null!";
        return false;
    }
    m_channel.send(CompactMessage::fillFrame(
                       QStringLiteral("0#{\"command\":\"magicface\",\"content\":\"%1\",\"domain\":\"control\"}"),
                       {expression}),
                   false, false);
    return true;
}

// Scrolls vertically only: the horizontal offset is sent as 0 and the zoom as 1. The sign of
// offsetY is turned round, so 0.25 goes out as "-0.25".
bool MiniStuWhiteBoardCtrl::drawScroll(double offsetX, double offsetY)
{
    Q_UNUSED(offsetX)
    if (!m_socketHandler) {
        qWarning() << "scroll is failed, m_socketHandler is null!";
        return false;
    }
    m_channel.send(QStringLiteral("{\"command\":\"zoomInOut\",\"domain\":\"control\",\"content\":{\"offsetX\":\"0\","
                                  "\"offsetY\":\"%1\",\"zoomRate\":\"%2\"}}")
                       .arg(WhiteBoardMsg::general6(-offsetY), QStringLiteral("1")),
                   true, false);
    return true;
}

bool MiniStuWhiteBoardCtrl::drawImage(const QString &url, double width, double height)
{
    if (!m_socketHandler) {
        qWarning() << "draw image is failed, m_socketHandler is null!";
        return false;
    }
    // Pages count from 0 in the engine and from 1 in this message, so page 0 is sent as "1". Sizes
    // and page number travel as texts.
    const QJsonObject content{{QStringLiteral("height"), WhiteBoardMsg::general6(height)},
                              {QStringLiteral("pageIndex"), QString::number(m_socketHandler->currentPage() + 1)},
                              {QStringLiteral("type"), QStringLiteral("picture")},
                              {QStringLiteral("url"), url},
                              {QStringLiteral("width"), WhiteBoardMsg::general6(width)}};
    m_channel.send(drawText(QStringLiteral("picture"), content), true, true);
    return true;
}

bool MiniStuWhiteBoardCtrl::drawPointer(double x, double y)
{
    if (!m_socketHandler) {
        qWarning() << "draw pointer is failed, m_socketHandler is null!";
        return false;
    }
    m_channel.send(m_socketHandler->sendPointerPosition(wireInt(x), wireInt(y)), false, false);
    return true;
}

bool MiniStuWhiteBoardCtrl::undo()
{
    return true;
}

bool MiniStuWhiteBoardCtrl::clearTrails(int type, int pageNo, int totalNum)
{
    if (!m_socketHandler) {
        qWarning() << "clear trails 1 is failed, m_socketHandler is null!";
        return false;
    }
    m_channel.send(m_socketHandler->sendPageOperation(type, pageNo, totalNum, dockIdForWire()), true, true);
    return true;
}

// Leaves the clearing to the engine; m_pageModel is not touched here.
bool MiniStuWhiteBoardCtrl::clearTrails()
{
    if (!m_socketHandler) {
        qWarning() << "clear trails is failed, m_socketHandler is null!";
        return false;
    }
    m_socketHandler->clearScreen();
    return true;
}

double MiniStuWhiteBoardCtrl::getBoardHeight()
{
    return m_images->layout().midHeight;
}

// Converts every stored message of the page on each call and labels them all "temp", whoever drew
// them.
QList<WhiteBoardMsg> MiniStuWhiteBoardCtrl::getPageTrails()
{
    QList<WhiteBoardMsg> trails;
    const QList<const Msg *> msgs = m_pageModel.getMsgs();
    trails.reserve(msgs.size());
    for (const Msg *msg : msgs)
        trails.append(WhiteBoardMsg(kTemp, parseTrail(msg->msg)));
    return trails;
}

// Returns the number of trails at once and a function that parses them when called. With 10
// messages and from 7, the count is 3 and the function reads messages 7 to 9; a start beyond the
// end gives 0. The function owns its page copy, so a page change in the meantime does not affect
// it.
WhiteBoardCtrlBase::PageTrails MiniStuWhiteBoardCtrl::getPageTrailValues(int from)
{
    // Straight from the stored texts, with the values their board form would
    // give; read from a copy of the page (cheap: the copy shares its texts).
    const int first = qMax(0, from);
    const MessageModel page = m_pageModel;
    return {qMax(0, page.msgCount() - first), [page, first] {
                QVector<WhiteBoardMsg::Trail> trails(qMax(0, page.msgCount() - first));
                // Taken once before the work is split, so the workers do not touch the vector
                // itself. Each writes only the indexes of its own range, end excluded, and needs
                // no lock.
                WhiteBoardMsg::Trail *const out = trails.data();
                BoardPainter::inParallel(trails.size(), [&, out](int begin, int end) {
                    for (int i = begin; i < end; ++i)
                        out[i] = WhiteBoardMsg::wireTrail(page.msgAt(first + i).msg);
                });
                return trails;
            }};
}

double MiniStuWhiteBoardCtrl::getCurrentImageHeight()
{
    return m_images->currentImageHeight();
}

void MiniStuWhiteBoardCtrl::setCurrentImageHeight(double height)
{
    m_images->setCurrentImageHeight(height);
}

void MiniStuWhiteBoardCtrl::setCurrentImage(const QImage &image)
{
    m_images->setImage(image);
}

void MiniStuWhiteBoardCtrl::setImageBaseHeight(double height)
{
    m_images->setImageBaseHeight(height);
}

// Differs in name from the method below only by the small s: this one names the picture, the other
// passes just an offset.
void MiniStuWhiteBoardCtrl::getOffsetImage(const QString &url, double offsetY)
{
    m_images->getOffSetImage(url, offsetY);
}

void MiniStuWhiteBoardCtrl::getOffSetImage(double offsetY)
{
    m_images->getOffSetImage(offsetY);
}

// Shared by getPageTrails and onDrawRemoteLine, so a line looks the same when drawn live and when
// the page is redrawn.
QString MiniStuWhiteBoardCtrl::parseTrail(QString message)
{
    return WhiteBoardMsg::boardText(message);
}

void MiniStuWhiteBoardCtrl::onDrawPage(MessageModel model)
{
    // Has to come before the old page is overwritten. If 5 messages are held and the new page
    // starts with them, this is 5 and a view needs to draw only from there; -1 means the page has
    // to be drawn anew.
    m_grewFrom = model.startsWith(m_pageModel) ? m_pageModel.msgCount() : -1;
    m_pageModel.clearMsgs();
    m_pageModel = model;
    const QString &type = m_pageModel.currentCoursewareType;
    if (!m_pageModel.bgimg.isEmpty() && (type == QLatin1String("1") || type == QLatin1String("2"))) {
        // The offset is divided only for a zoom above 1: 0.6 at zoom 2 gives 0.3, while at 0.5 or
        // 0 it is used unchanged, which also rules out a division by zero. sigDrawPage below still
        // carries the undivided offset.
        const double y = m_pageModel.zoomRate > 1 ? m_pageModel.offsetY / m_pageModel.zoomRate : m_pageModel.offsetY;
        m_images->getOffSetImage(m_pageModel.bgimg, y);
    }
    emit sigDrawPage(m_pageModel.questionId, m_pageModel.offsetY, true);
    const bool isLongImg = !m_pageModel.questionId.isEmpty() && !m_pageModel.bgimg.isEmpty();
    emit sigSendUrl(m_pageModel.bgimg, m_pageModel.width, m_pageModel.height, isLongImg, m_pageModel.questionId);
}

void MiniStuWhiteBoardCtrl::onDrawRemoteLine(QString command)
{
    if (!m_socketHandler) {
        qWarning() << "draw remote line is failed, m_socketHandler is null!";
        return;
    }
    // Stored before the signal, so a slot that reads the page already finds this line. The page
    // keeps the raw text; the signal carries the board form.
    m_pageModel.addMsg(kTemp, command);
    emit sigDrawLine(parseTrail(command));
}
