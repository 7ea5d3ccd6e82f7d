#include "TrailBoard.h"

#include "classroom/board/BoardPainter.h"
#include "platform/os/CpuTimes.h"
#include "platform/os/DeviceLoad.h"
#include "classroom/board/GetOffsetImage.h"
#include "classroom/board/LessonEvaluation.h"
#include "platform/os/NetworkKind.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include "classroom/board/WhiteBoardMsg.h"
#include "SocketHandler.h"
#include "pc-common/json/JsonNumber.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPixmap>
#include <QTimer>

namespace sitin_small {

namespace {

const double kShapeWidth = 0.000977;
// Offsets of the pointer picture: 5 pixels on x at a press, 7 while moving.
const int kPressShiftX = 5;
const int kMoveShiftX = 7;
const int kShiftY = 35;
const QString kTemp = QStringLiteral("temp");

const QColor kPalette[] = {QColor("#000000"), QColor("#ff0000"), QColor("#ffd800"), QColor("#00aeef"),
                           QColor("#aaaaaa"), QColor("#363aee"), QColor("#84c000"), QColor("#ff00ff")};

// Shapes carry their numbers as decimal texts.
double number(const QJsonValue &value)
{
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

// A JSON number read as a 64-bit integer; out of range reads as 0.
qint64 integer64(const QJsonValue &value)
{
    qint64 v = 0;
    return JsonNumber::truncatedOf(value, &v) ? v : 0;
}

QColor colorOf(const QJsonValue &value)
{
    return QColor(QLatin1Char('#') + value.toString());
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

TrailBoard::TrailBoard(QQuickItem *parent) : TrailBoard(new sitin_small::SocketHandler(nullptr), parent) {}

TrailBoard::TrailBoard(::SocketHandler *engine, QQuickItem *parent)
    : ::TrailBoard(engine, parent), m_diskFolder(QDir::homePath())
{
    if (engine) {
        engine->setParent(this);
        connect(engine, &::SocketHandler::sigDrawLine, this, &TrailBoard::drawRemoteLine);
        connect(engine, &::SocketHandler::sigPointerPosition, this, &TrailBoard::onSigPointerPosition);
    }
    m_pointerTimer = new QTimer(this);
    connect(m_pointerTimer, &QTimer::timeout, this, &TrailBoard::onPointerTimerout);
    relaySharedSignals();
}

void TrailBoard::relaySharedSignals()
{
    // QML takes this class's member of a name over the shared board's, so
    // each shared signal goes on to this board's signal of the same name.
    const QMetaObject &own = staticMetaObject;
    const QMetaObject &shared = ::TrailBoard::staticMetaObject;
    for (int i = own.methodOffset(); i < own.methodCount(); ++i) {
        const QMetaMethod mine = own.method(i);
        if (mine.methodType() != QMetaMethod::Signal)
            continue;
        for (int j = shared.methodOffset(); j < shared.methodCount(); ++j) {
            const QMetaMethod theirs = shared.method(j);
            if (theirs.methodType() == QMetaMethod::Signal && theirs.name() == mine.name()) {
                if (!connect(this, theirs, this, mine))
                    qWarning().noquote() << "TrailBoard::relaySharedSignals cannot relay" << theirs.methodSignature();
                break;
            }
        }
    }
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
    return board > 0 ? board : height();
}

double TrailBoard::itemWidth(double boardFraction) const
{
    return height() > 0 ? boardFraction * boardHeightPx() / height() : 0;
}

// ---- Tools -------------------------------------------------------------------

void TrailBoard::updateCursorShape()
{
    auto picture = [this](const char *path, int hotX, int hotY) {
        const QPixmap pixmap(QString::fromLatin1(path));
        if (pixmap.isNull()) {
            qDebug().noquote() << "TrailBoard::updateCursorShape no picture" << path;
            return;
        }
        // A negative coordinate puts the hot spot at the picture's centre on that axis.
        setCursor(QCursor(pixmap, hotX, hotY));
    };
    switch (m_cursorShape) {
    case 0:
        setCursor(Qt::ArrowCursor);
        m_operateStatus = -1;
        break;
    case 1:
        picture(":/images/sdthcr_mouse_pen.png", 2, 26);
        break;
    case 2:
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

void TrailBoard::setPenColor(int pencolors)
{
    if (pencolors < 0 || pencolors >= int(sizeof(kPalette) / sizeof(kPalette[0])))
        return;
    changePenColor(kPalette[pencolors]);
}

void TrailBoard::changePenColor(QColor color)
{
    m_penColor = color;
}

void TrailBoard::changeBrushSize(double size)
{
    m_brushWidth = size;
    m_operateStatus = 1;
    m_cursorShape = 1;
    updateCursorShape();
}

void TrailBoard::setCursorShapeTypes(int types)
{
    m_operateStatus = 2;
    m_cursorShape = types;
    if (types == 1) {
        m_eraserWidth = 0.025;
        m_cursorShape = 3;
    }
    updateCursorShape();
}

void TrailBoard::setEraserSize(double size)
{
    m_eraserWidth = size;
}

void TrailBoard::changeEraserSize(double size)
{
    m_eraserWidth = size;
}

void TrailBoard::changeOperateStatus(int status)
{
    m_operateStatus = status;
}

// ---- Pointer input -----------------------------------------------------------

void TrailBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit ::TrailBoard::sigFocusTrailboard();
    const QPoint pos = event->pos();
    if (m_operateStatus != 0) {
        m_points.clear();
        const QPointF p(pos.x() / width(), pos.y() / height());
        m_previousPoint = m_lastPoint = p;
        m_points.append(p);
    } else {
        sendPointer(pos.x() - kPressShiftX, pos.y() - kShiftY);
    }
    m_moveCount = 0;
    emit ::TrailBoard::sigMousePress();
}

void TrailBoard::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_operateStatus == -1)
        return;
    const QPoint pos = event->pos();
    if (m_operateStatus == 0) {
        // One pointer message per five moves keeps the link free for strokes.
        if (++m_moveCount >= 5) {
            m_moveCount = 0;
            sendPointer(pos.x() - kMoveShiftX, pos.y() - kShiftY);
        }
        return;
    }
    m_previousPoint = m_lastPoint;
    m_lastPoint = QPointF(pos.x() / width(), pos.y() / height());
    m_points.append(m_lastPoint);
    {
        QMutexLocker lock(&m_mutex);
        const bool pen = m_operateStatus == 1;
        BoardPainter::segment(surface(), QSizeF(width(), height()), m_points,
                              itemWidth(pen ? m_brushWidth : m_eraserWidth), m_penColor, !pen);
    }
    update();
}

void TrailBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_operateStatus != 0 && m_operateStatus != -1 && m_points.size() > 1) {
        // Chunks of up to 38 points, each sharing three with the next, so the
        // receiver's smoothing joins them without a gap.
        const int n = m_points.size();
        const int chunks = (n - 1) / 35 + 1;
        for (int k = 0; k < chunks; ++k) {
            const int from = 35 * k;
            const int to = qMin(35 * k + 38, n);
            buildTrailMessage(m_points.mid(from, to - from));
        }
    }
    m_points.clear();
}

void TrailBoard::sendPointer(double x, double y)
{
    ::SocketHandler *engine = socketHandler();
    if (!engine || width() <= 0 || height() <= 0)
        return;
    const double cx = x / width();
    const double cy = viewToContentY(y / height());
    hand(engine->sendPointerPosition(int(WhiteBoardMsg::toWire(cx)), int(WhiteBoardMsg::toWire(cy))), false, false);
}

// ---- Draw messages -------------------------------------------------------------

void TrailBoard::parseDrawCommand(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QString cmd = o.value(QStringLiteral("cmd")).toString();
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();
    const QSizeF item(width(), height());
    QMutexLocker lock(&m_mutex);
    if (cmd == QLatin1String("trail")) {
        const double w = WhiteBoardMsg::fromWire(double(integer64(content.value(QStringLiteral("width")))));
        const QJsonArray pts = content.value(QStringLiteral("pts")).toArray();
        QVector<QPointF> points;
        points.reserve(pts.size() / 2);
        double x = 0;
        for (int i = 0; i < pts.size(); ++i) {
            const double value = WhiteBoardMsg::fromWire(pts.at(i).toDouble());
            if (i % 2 == 0)
                x = value;
            else
                points.append(QPointF(x, contentToViewY(value)));
        }
        const bool pen = content.value(QStringLiteral("type")).toInt() == 1;
        BoardPainter::stroke(surface(), item, points, itemWidth(w), colorOf(content.value(QStringLiteral("color"))),
                             !pen, true);
    } else if (cmd == QLatin1String("polygon")) {
        QVector<QPointF> points;
        for (const QJsonValue &p : content.value(QStringLiteral("trail")).toArray()) {
            const QJsonObject point = p.toObject();
            points.append(QPointF(number(point.value(QStringLiteral("x"))),
                                  contentToViewY(number(point.value(QStringLiteral("y"))))));
        }
        BoardPainter::polyline(surface(), item, points, itemWidth(kShapeWidth),
                               colorOf(content.value(QStringLiteral("color"))), false);
    } else if (cmd == QLatin1String("ellipse")) {
        const QRectF rect(number(content.value(QStringLiteral("rectX"))),
                          contentToViewY(number(content.value(QStringLiteral("rectY")))),
                          number(content.value(QStringLiteral("rectWidth"))),
                          number(content.value(QStringLiteral("rectHeight"))));
        BoardPainter::ellipse(surface(), item, rect, kShapeWidth, colorOf(content.value(QStringLiteral("color"))),
                              number(content.value(QStringLiteral("angle"))));
    }
}

void TrailBoard::buildTrailMessage(const QVector<QPointF> &points)
{
    ::SocketHandler *engine = socketHandler();
    if (!engine)
        return;
    const bool pen = m_operateStatus == 1;
    QJsonArray pts;
    for (const QPointF &p : points) {
        pts.append(WhiteBoardMsg::toWire(p.x()));
        pts.append(WhiteBoardMsg::toWire(viewToContentY(p.y())));
    }
    const QJsonObject content{{QStringLiteral("pts"), pts},
                              {QStringLiteral("width"), WhiteBoardMsg::toWire(pen ? m_brushWidth : m_eraserWidth)},
                              {QStringLiteral("color"), pen ? m_penColor.name().mid(1) : QStringLiteral("ffffff")},
                              {QStringLiteral("type"), pen ? 1 : 0}};
    QString text = engine->sendTrail(content);
    text.remove(QLatin1String("\r\n"));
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

void TrailBoard::paintPage()
{
    for (const Msg *msg : page().getMsgs())
        parseDrawCommand(msg->msg);
}

// ---- Local shapes and clearing -------------------------------------------------

void TrailBoard::drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY)
{
    Q_UNUSED(backGroundHeight)
    Q_UNUSED(ImageY)
    const QJsonDocument doc = QJsonDocument::fromJson(cmd.toUtf8());
    if (!doc.isObject()) {
        update();
        return;
    }
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("domain")).toString() == QLatin1String("draw")) {
        const QString command = o.value(QStringLiteral("command")).toString();
        const QSizeF item(width(), height());
        QMutexLocker lock(&m_mutex);
        if (command == QLatin1String("polygon")) {
            QVector<QPointF> points;
            for (const QJsonValue &p : o.value(QStringLiteral("trail")).toArray()) {
                const QJsonObject point = p.toObject();
                points.append(QPointF(number(point.value(QStringLiteral("x"))), number(point.value(QStringLiteral("y")))));
            }
            BoardPainter::polyline(surface(), item, points, itemWidth(kShapeWidth), m_penColor, false);
        } else if (command == QLatin1String("ellipse")) {
            const QRectF rect(number(o.value(QStringLiteral("x"))), number(o.value(QStringLiteral("y"))),
                              number(o.value(QStringLiteral("width"))), number(o.value(QStringLiteral("height"))));
            BoardPainter::ellipse(surface(), item, rect, itemWidth(kShapeWidth), m_penColor,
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

// ---- Forwarded calls -------------------------------------------------------------

void TrailBoard::undo()
{
    if (socketHandler())
        socketHandler()->undo();
}

void TrailBoard::sendResponderMsg(int types)
{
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
    m_pointerTimer->start(2000);
    emit ::TrailBoard::sigPointerPosition(xpoint, contentToViewY(ypoint));
}

void TrailBoard::onPointerTimerout()
{
    m_pointerTimer->stop();
}

void TrailBoard::onHttpFinished()
{
    emit ::TrailBoard::sigEndWidget();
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

// ---- The shared board's calls, under this board's names ------------------------------

void TrailBoard::addPage() { ::TrailBoard::addPage(); }
void TrailBoard::deletePage() { ::TrailBoard::deletePage(); }
void TrailBoard::goPage(int pageIndex) { ::TrailBoard::goPage(pageIndex); }
void TrailBoard::upLoadSendUrlHttp(QString https) { ::TrailBoard::upLoadSendUrlHttp(https); }
void TrailBoard::setPictureRate(double widthRate, double heightRate)
{
    ::TrailBoard::setPictureRate(widthRate, heightRate);
}
void TrailBoard::setInterfaceUrls(QString urls) { ::TrailBoard::setInterfaceUrls(urls); }
QString TrailBoard::justImageIsExisting(QString urls) { return ::TrailBoard::justImageIsExisting(urls); }
void TrailBoard::startClassBegin() { ::TrailBoard::startClassBegin(); }
void TrailBoard::handlePageRequest(bool requests) { ::TrailBoard::handlePageRequest(requests); }
void TrailBoard::leaveClassroom() { ::TrailBoard::leaveClassroom(); }
void TrailBoard::disconnectSocket(bool autoReconnect) { ::TrailBoard::disconnectSocket(autoReconnect); }
void TrailBoard::handlLeaveClassroom(bool leaves) { ::TrailBoard::handlLeaveClassroom(leaves); }
void TrailBoard::handlEnterClassroom(bool enters) { ::TrailBoard::handlEnterClassroom(enters); }
void TrailBoard::temporaryExitWidget() { ::TrailBoard::temporaryExitWidget(); }
void TrailBoard::sendTopicContent(QString tags, QString names, bool status)
{
    ::TrailBoard::sendTopicContent(tags, names, status);
}
void TrailBoard::handlCoursewareNameInfor(QString contents) { ::TrailBoard::handlCoursewareNameInfor(contents); }
void TrailBoard::setVideoStream(QString types, QString staues, QString times, QString address)
{
    ::TrailBoard::setVideoStream(types, staues, times, address);
}
void TrailBoard::setSendStudentId(QString contents) { ::TrailBoard::setSendStudentId(contents); }
void TrailBoard::directSendInformation(QString contents) { ::TrailBoard::directSendInformation(contents); }
void TrailBoard::disconnectSocket() { ::TrailBoard::disconnectSocket(); }
void TrailBoard::selectWidgetType(int types) { ::TrailBoard::selectWidgetType(types); }
void TrailBoard::setSendTopicContent(bool status1, bool status2, bool status3, QString tags)
{
    ::TrailBoard::setSendTopicContent(status1, status2, status3, tags);
}
void TrailBoard::setSaveStuEvaluationContents(int stuSatisfiedFlag, QString optionId, QString otherReason)
{
    ::TrailBoard::setSaveStuEvaluationContents(stuSatisfiedFlag, optionId, otherReason);
}
void TrailBoard::setApplyPage() { ::TrailBoard::setApplyPage(); }
void TrailBoard::setOperationVideoOrAudio(QString userId, QString videos, QString audios)
{
    ::TrailBoard::setOperationVideoOrAudio(userId, videos, audios);
}
void TrailBoard::setChangeOldIpToNew() { ::TrailBoard::setChangeOldIpToNew(); }
void TrailBoard::setSendEndLessonRequest() { ::TrailBoard::setSendEndLessonRequest(); }
void TrailBoard::sendStudentAnswerToTeacher(QJsonObject questionInfo)
{
    ::TrailBoard::sendStudentAnswerToTeacher(questionInfo);
}
void TrailBoard::sendOpenAnswerParse(QString planId, QString columnId, QString questionId, QString childQuestionId,
                                     bool isOpen)
{
    ::TrailBoard::sendOpenAnswerParse(planId, columnId, questionId, childQuestionId, isOpen);
}
void TrailBoard::sendOpenCorrect(QString planId, QString columnId, QString questionId, QString childQuestionId,
                                 bool isOpen)
{
    ::TrailBoard::sendOpenCorrect(planId, columnId, questionId, childQuestionId, isOpen);
}
void TrailBoard::selectedMenuCommand(int pageIndex, int planId, int cloumnId)
{
    ::TrailBoard::selectedMenuCommand(pageIndex, planId, cloumnId);
}
void TrailBoard::updataScrollMap(double scrollY) { ::TrailBoard::updataScrollMap(scrollY); }
int TrailBoard::getCurrentCourwareType() { return ::TrailBoard::getCurrentCourwareType(); }
void TrailBoard::getUnsatisfactoryOptions() { ::TrailBoard::getUnsatisfactoryOptions(); }
bool TrailBoard::checkReduceLesson() { return ::TrailBoard::checkReduceLesson(); }
int TrailBoard::getNetworkStatus() { return ::TrailBoard::getNetworkStatus(); }

void TrailBoard::reNewCloudModifyPageData(QJsonValue questionData, bool isVisible)
{
    ::TrailBoard::reNewCloudModifyPageData(questionData, isVisible);
}
void TrailBoard::drawPage(MessageModel model) { ::TrailBoard::drawPage(model); }
void TrailBoard::openPolygonPanel(int points) { ::TrailBoard::openPolygonPanel(points); }
void TrailBoard::openEllipsePanel() { ::TrailBoard::openEllipsePanel(); }
void TrailBoard::onSigAuthtrail(QMap<QString, QString> contents) { ::TrailBoard::onSigAuthtrail(contents); }
void TrailBoard::onCtentsSizeChanged() { ::TrailBoard::onCtentsSizeChanged(); }
void TrailBoard::onSigEnterOrSync(int sync) { ::TrailBoard::onSigEnterOrSync(sync); }
void TrailBoard::onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone)
{
    ::TrailBoard::onSigUserIdCameraMicrophone(usrid, camera, microphone);
}
void TrailBoard::onSigSendUrl(QString urls, double width, double height)
{
    ::TrailBoard::onSigSendUrl(urls, width, height);
}
void TrailBoard::onSigSendDocIDPageNo(QString docs) { ::TrailBoard::onSigSendDocIDPageNo(docs); }
void TrailBoard::onStudentEndClass(QString usrid) { ::TrailBoard::onStudentEndClass(usrid); }
void TrailBoard::getOffSetImage(double offsetX, double offsetY, double zoomRate)
{
    ::TrailBoard::getOffSetImage(offsetX, offsetY, zoomRate);
}
void TrailBoard::creatRoomFail() { ::TrailBoard::creatRoomFail(); }

// ---- Device load -------------------------------------------------------------------

void TrailBoard::deviceLoad()
{
    if (!socketHandler())
        return;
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
