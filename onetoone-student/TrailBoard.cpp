#include "TrailBoard.h"

#include "AudioVideoManager.h"
#include "BoardPainter.h"
#include "CompactMessage.h"
#include "DebugLog.h"
#include "LessonEvaluation.h"
#include "Msg.h"
#include "SocketHandler.h"
#include "StudentData.h"
#include "../onetoone-sitin/core/TemporaryParameter.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QCursor>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPainter>
#include <QTimer>
#include <QtMath>

namespace onetoone_student {

namespace {
TrailBoard::HandlerFactory &factory()
{
    static TrailBoard::HandlerFactory f;
    return f;
}

onetoone_sitin::TemporaryParameter *runState()
{
    return onetoone_sitin::TemporaryParameter::gestance();
}

bool near(double a, double b)
{
    return qAbs(a - b) < 1e-6;
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

const int kVideoQualityMs = 60000;
const int kPointerMs = 2000;
} // namespace

void TrailBoard::setHandlerFactory(const HandlerFactory &f)
{
    factory() = f;
}

TrailBoard::TrailBoard(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    m_handler = factory() ? factory()(this) : new SocketHandler(this);
    init();
}

TrailBoard::TrailBoard(SocketHandler *handler, QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_handler(handler)
{
    if (m_handler)
        m_handler->setParent(this);
    init();
}

TrailBoard::~TrailBoard() = default;

void TrailBoard::init()
{
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setOpaquePainting(false);
    m_pointerTimer = new QTimer(this);
    m_pointerTimer->setSingleShot(true);
    connect(m_pointerTimer, &QTimer::timeout, this, &TrailBoard::onPointerTimerout);
    m_videoQualityTimer = new QTimer(this);
    m_videoQualityTimer->setInterval(kVideoQualityMs);
    connect(m_videoQualityTimer, &QTimer::timeout, this, &TrailBoard::videoQulaity);
    m_videoQualityTimer->start();
    connect(this, &QQuickItem::widthChanged, this, &TrailBoard::onCtentsSizeChanged);
    connect(this, &QQuickItem::heightChanged, this, &TrailBoard::onCtentsSizeChanged);

    // The lesson's end at the platform, with this record's values; its
    // finish-class text leaves at once and the link is given its moment.
    m_evaluation = new LessonEvaluation(this);
    m_evaluation->setValuesSource(
        [] {
            const StudentData *d = StudentData::gestance();
            LessonEvaluation::Values v;
            v.apiUrl = d->m_apiUrl;
            v.token = d->m_token;
            v.lessonId = d->m_lessonId;
            v.ownUserId = d->m_selfInfo.userId;
            return v;
        },
        [this](const QString &text) {
            if (!m_handler)
                return;
            m_handler->sendLocalMessage(text, false, false);
            m_handler->disconnectSocket(true);
        });
    connect(m_evaluation, &LessonEvaluation::sigGetUnsatisfactoryOptions, this, &TrailBoard::sigGetUnsatisfactoryOptions);
    connect(m_evaluation, &LessonEvaluation::sigEndWidget, this, &TrailBoard::sigEndWidget);

    SocketHandler *h = m_handler;
    if (!h)
        return;
    connect(h, &SocketHandler::sigEnterOrSync, this, &TrailBoard::onSigEnterOrSync);
    connect(h, &SocketHandler::justNetConnect, this, &TrailBoard::justNetConnect);
    connect(h, &SocketHandler::autoChangeIpResult, this, &TrailBoard::autoChangeIpResult);
    connect(h, &SocketHandler::sigInterNetChange, this, &TrailBoard::sigInterNetChange);
    connect(h, &SocketHandler::sigAuthtrail, this, &TrailBoard::onSigAuthtrail);
    connect(h, &SocketHandler::sigDrawPage, this, &TrailBoard::drawPage);
    connect(h, &SocketHandler::sigDrawLine, this, &TrailBoard::drawRemoteLine);
    connect(h, &SocketHandler::sigStartClassTimeData, this, &TrailBoard::sigStartClassTimeData);
    connect(h, &SocketHandler::sigAvUrl, this, &TrailBoard::sigVideoAudioUrl);
    connect(h, &SocketHandler::sigExitRoomIds, this, &TrailBoard::sigExitRoomIds);
    connect(h, &SocketHandler::sigDroppedRoomIds, this, &TrailBoard::sigDroppedRoomIds);
    connect(h, &SocketHandler::sigCouldUseNewBoard, this, &TrailBoard::sigCouldUseNewBoard);
    connect(h, &SocketHandler::sigTeaChangeVersionToOld, this, &TrailBoard::sigTeaChangeVersionToOld);
    connect(h, &SocketHandler::sigVideoSpan, this, &TrailBoard::sigVideoSpan);
    connect(h, &SocketHandler::sigShowNewCourseware, this, &TrailBoard::sigShowNewCourseware);
    connect(h, &SocketHandler::sigShowNewCoursewareItem, this, &TrailBoard::sigShowNewCoursewareItem);
    connect(h, &SocketHandler::sigStarAnswerQuestion, this, &TrailBoard::sigStarAnswerQuestion);
    connect(h, &SocketHandler::sigStopAnswerQuestion, this, &TrailBoard::sigStopAnswerQuestion);
    connect(h, &SocketHandler::sigOpenAnswerParsing, this, &TrailBoard::sigOpenAnswerParsing);
    connect(h, &SocketHandler::sigCloseAnswerParsing, this, &TrailBoard::sigCloseAnswerParsing);
    connect(h, &SocketHandler::sigOpenCorrect, this, &TrailBoard::sigOpenCorrect);
    connect(h, &SocketHandler::sigCloseCorrect, this, &TrailBoard::sigCloseCorrect);
    connect(h, &SocketHandler::sigCorrect, this, &TrailBoard::sigCorrect);
    connect(h, &SocketHandler::sigAutoPicture, this, &TrailBoard::sigAutoPicture);
    connect(h, &SocketHandler::sigZoomInOut, this, &TrailBoard::sigZoomInOut);
    connect(h, &SocketHandler::sigGetLessonListFail, this, &TrailBoard::sigGetLessonListFail);
    connect(h, &SocketHandler::sigSendHttpUrl, this, &TrailBoard::sigSendHttpUrl);
    connect(h, &SocketHandler::sigUserIdCameraMicrophone, this, &TrailBoard::onSigUserIdCameraMicrophone);
    connect(h, &SocketHandler::sigPointerPosition, this, &TrailBoard::onSigPointerPosition);
    connect(h, &SocketHandler::sigStudentEndClass, this, &TrailBoard::onStudentEndClass);
}

QString TrailBoard::ownUserId() const
{
    return StudentData::gestance()->m_selfInfo.userId;
}

void TrailBoard::hand(const QString &text, bool queued)
{
    if (m_handler)
        m_handler->sendLocalMessage(text, queued, false);
}

// ---- painting

void TrailBoard::paint(QPainter *painter)
{
    if (!m_surface.isNull())
        painter->drawImage(QPointF(0, 0), m_surface);
}

void TrailBoard::freshSurface()
{
    const QSize size(qMax(1, int(width())), qMax(1, int(height())));
    if (m_surface.size() != size)
        m_surface = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_surface.fill(Qt::transparent);
}

void TrailBoard::paintMessage(const QString &text)
{
    QJsonObject msg;
    if (!CompactMessage::parse(text, &msg) || msg.value(QLatin1String("domain")).toString() != QLatin1String("draw"))
        return;
    const QString command = msg.value(QLatin1String("command")).toString();
    if (command != QLatin1String("trail") && command != QLatin1String("polygon"))
        return;
    const QJsonObject content = msg.value(QLatin1String("content")).toObject();
    QVector<QPointF> points;
    for (const QJsonValue &p : content.value(QLatin1String("trail")).toArray()) {
        const QJsonObject o = p.toObject();
        points.append(QPointF(o.value(QLatin1String("x")).toString().toDouble(),
                              o.value(QLatin1String("y")).toString().toDouble() - m_scrollY));
    }
    const bool eraser = content.value(QLatin1String("type")).toString() == QLatin1String("eraser");
    const QColor color(QLatin1Char('#') + content.value(QLatin1String("color")).toString());
    const double w = command == QLatin1String("polygon") ? 0.000977 : content.value(QLatin1String("width")).toString().toDouble();
    BoardPainter::stroke(m_surface, QSizeF(width(), height()), points, w, color.isValid() ? color : Qt::black, eraser,
                         command == QLatin1String("trail"));
}

void TrailBoard::drawPage(MessageModel model)
{
    m_currentPage = model;
    emit sigChangeCurrentPage(model.getCurrentPage());
    emit sigChangeTotalPage(model.getTotalPage());
    emit sigSendUrl(model.bgimg, model.width, model.height);
    freshSurface();
    for (const Msg *m : m_currentPage.getMsgs())
        paintMessage(m->msg);
    update();
}

void TrailBoard::drawRemoteLine(QString command)
{
    m_currentPage.addMsg(QStringLiteral("temp"), command);
    if (m_surface.isNull())
        freshSurface();
    paintMessage(command);
    update();
}

void TrailBoard::onCtentsSizeChanged()
{
    freshSurface();
    for (const Msg *m : m_currentPage.getMsgs())
        paintMessage(m->msg);
    update();
}

void TrailBoard::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
}

// ---- the student's strokes

void TrailBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    emit sigFocusTrailboard();
    if (m_operateStatus != 0) {
        m_points.clear();
        m_points.append(QPointF(event->localPos().x() / qMax(1.0, width()), event->localPos().y() / qMax(1.0, height())));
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
    const QPointF pos = event->localPos();
    if (m_operateStatus != 0) {
        m_points.append(QPointF(pos.x() / qMax(1.0, width()), pos.y() / qMax(1.0, height())));
        if (m_surface.isNull())
            freshSurface();
        const bool eraser = m_operateStatus != 1;
        BoardPainter::segment(m_surface, QSizeF(width(), height()), m_points, eraser ? m_eraserSize : m_brushWidth,
                              m_penColor, eraser);
        update();
    } else if (m_moveCount >= 5) {
        m_moveCount = 0;
        const QString x = QString::number((pos.x() - 7) / qMax(1.0, width()));
        const QString y = QString::number((pos.y() - 35 + 10) / qMax(1.0, height()));
        hand(CompactMessage::fillFrame(
                 QStringLiteral(R"(0#{"command":"cursor","content":{"X":"%1","Y":"%2"},"domain":"control"})"), {x, y}),
             false);
    }
}

void TrailBoard::mouseReleaseEvent(QMouseEvent *event)
{
    // Anything else keeps the points for the next stroke to replace.
    if (event->button() != Qt::LeftButton || m_operateStatus == 0 || m_points.size() < 2)
        return;
    for (const QVector<QPointF> &chunk : strokeChunks(m_points))
        buildTrailMessage(chunk);
    m_points.clear();
}

QVector<QVector<QPointF>> TrailBoard::strokeChunks(const QVector<QPointF> &points)
{
    QVector<QVector<QPointF>> chunks;
    const int n = points.size();
    if (n < 1)
        return chunks;
    for (int k = 0; k < (n - 1) / 35 + 1; ++k) {
        const int from = 35 * k;
        const int to = qMin(35 * k + 38, n);
        chunks.append(points.mid(from, to - from));
    }
    return chunks;
}

QString TrailBoard::trailMessage(const QVector<QPointF> &chunk, double width, const QColor &color, bool eraser)
{
    QJsonArray trail;
    for (const QPointF &p : chunk) {
        // The origin is what a lost position reads as: never part of a stroke.
        if (p.x() == 0.0 && p.y() == 0.0)
            continue;
        trail.append(QJsonObject{{QStringLiteral("x"), QString::number(p.x(), 'f', 6)},
                                 {QStringLiteral("y"), QString::number(p.y(), 'f', 6)}});
    }
    QJsonObject content{{QStringLiteral("trail"), trail},
                        {QStringLiteral("width"), QString::number(width, 'g', 6)},
                        {QStringLiteral("color"), eraser ? QStringLiteral("ffffff") : color.name().mid(1).toLower()},
                        {QStringLiteral("type"), eraser ? QStringLiteral("eraser") : QStringLiteral("pencil")}};
    if (!eraser) {
        if (near(width, 1.0 / 1024))
            content.insert(QStringLiteral("widthType"), QStringLiteral("0"));
        else if (near(width, 1.0 / 256))
            content.insert(QStringLiteral("widthType"), QStringLiteral("1"));
        else if (near(width, 1.0 / 128))
            content.insert(QStringLiteral("widthType"), QStringLiteral("2"));
    }
    return compact(QJsonObject{{QStringLiteral("command"), QStringLiteral("trail")},
                               {QStringLiteral("domain"), QStringLiteral("draw")},
                               {QStringLiteral("content"), content}});
}

void TrailBoard::buildTrailMessage(const QVector<QPointF> &chunk)
{
    const bool eraser = m_operateStatus != 1;
    QVector<QPointF> content = chunk;
    // Content height units: the page may be scrolled.
    for (QPointF &p : content) {
        if (!(p.x() == 0.0 && p.y() == 0.0))
            p.setY(p.y() + m_scrollY);
    }
    const QString text = trailMessage(content, eraser ? m_eraserSize : m_brushWidth, m_penColor, eraser);
    hand(text, true);
    m_currentPage.addMsg(QStringLiteral("temp"), text);
}

void TrailBoard::changeOperateStatus(int status)
{
    m_operateStatus = status;
}

void TrailBoard::changePenColor(QColor color)
{
    m_penColor = color;
}

void TrailBoard::setPenColor(int pencolors)
{
    static const char *const colors[] = {"#000000", "#ff0000", "#ffd800", "#00aeef",
                                         "#aaaaaa", "#363aee", "#84c000", "#ff00ff"};
    if (pencolors < 0 || pencolors > 7)
        return;
    changePenColor(QColor(QLatin1String(colors[pencolors])));
}

void TrailBoard::changeBrushSize(double size)
{
    m_brushWidth = size;
    m_operateStatus = 1;
    setCursor(QCursor(Qt::CrossCursor));
}

void TrailBoard::changeEraserSize(double size)
{
    m_eraserSize = size;
    m_operateStatus = 2;
}

void TrailBoard::setCursorShapeTypes(int types)
{
    setCursor(QCursor(types == 1 ? Qt::CrossCursor : Qt::ArrowCursor));
}

// ---- channel answers and the own state

QString TrailBoard::failedAudioName(const QString &supplier, const QString &peerVersion)
{
    if (supplier == QLatin1String("1"))
        return QStringLiteral("agora");
    if (supplier == QLatin1String("2"))
        return peerVersion == QLatin1String("6.0.0") ? QStringLiteral("V2") : QStringLiteral("tencent");
    if (supplier == QLatin1String("3"))
        return QStringLiteral("wangyi");
    return QString();
}

QString TrailBoard::succeededAudioName(const QString &supplier)
{
    if (supplier == QLatin1String("2"))
        return QStringLiteral("tecent");
    if (supplier == QLatin1String("3"))
        return QStringLiteral("wangyi");
    return QStringLiteral("agora");
}

QString TrailBoard::channelAnswer(const QString &supplier, const QString &audioName, const QString &videoType,
                                  bool success)
{
    return CompactMessage::fillFrame(
        QStringLiteral(R"({"command":"changeAudioResponse","domain":"control","content":{"supplier":"%1",)"
                       R"("audioName":"%2","videoType":"%3","responseStatus":"%4","message":""}})"),
        {supplier, audioName, videoType, success ? QStringLiteral("1") : QStringLiteral("0")});
}

void TrailBoard::creatRoomFail()
{
    const onetoone_sitin::TemporaryParameter *t = runState();
    const QString text = channelAnswer(t->m_supplier, failedAudioName(t->m_supplier, t->m_clientVersion),
                                       t->m_videoType, false);
    hand(text, true);
    qDebug().noquote() << text << "TrailBoard::creatRoomFail";
}

void TrailBoard::creatRoomSuccess()
{
    const onetoone_sitin::TemporaryParameter *t = runState();
    const QString text = channelAnswer(t->m_supplier, succeededAudioName(t->m_supplier), t->m_videoType, true);
    hand(text, true);
    qDebug().noquote() << text << "TrailBoard::creatRoomSuccess";
}

void TrailBoard::onSigChangeV2ToV1()
{
}

void TrailBoard::slotRequestVideoSpan()
{
    hand(CompactMessage::fillFrame(
             QStringLiteral(R"(SYSTEM{"command":"requestCurrentVideoSpan","content":{"userId":"%1"},"domain":"system"})"),
             {ownUserId()}),
         true);
}

QString TrailBoard::settingInfoFrame(const QString &camera, const QString &microphone, int delay,
                                     const QString &ownUserId)
{
    return CompactMessage::fillFrame(
        QStringLiteral(R"(0#{"command":"settinginfo","content":{"infos":{"camera":"%1","networktype":"1",)"
                       R"("microphone":"%2","volume":"3","ishideapp":"0","delay":"%3"},"userId":"%4"},"domain":"control"})"),
        {camera, microphone, QString::number(delay), ownUserId});
}

void TrailBoard::setOperationVideoOrAudio(QString userId, QString videos, QString audios, int pingValue)
{
    const QString own = ownUserId();
    const QString id = userId == QLatin1String("0") ? own : userId;
    StudentData::gestance()->m_userStatus[id] = qMakePair(videos, audios);
    hand(settingInfoFrame(videos, audios, pingValue, own), false);
}

QString TrailBoard::correctMessage(bool open, const QString &planId, const QString &columnId,
                                   const QString &questionId)
{
    return CompactMessage::fillFrame(
        QStringLiteral(R"({"command":"%1","domain":"control","content":{"questionId":"%2","planId":"%3","columnId":"%4"}})"),
        {open ? QStringLiteral("openCorrect") : QStringLiteral("closeCorrect"), questionId, planId, columnId});
}

void TrailBoard::sendOpenCorrect(QString planId, QString columnId, QString questionId, QString, bool isOpen)
{
    const QString text = correctMessage(isOpen, planId, columnId, questionId);
    hand(text, true);
    if (!isOpen)
        return;
    QJsonObject msg;
    if (CompactMessage::parse(text, &msg))
        reNewCloudModifyPageData(msg.value(QLatin1String("content")), true);
}

void TrailBoard::reNewCloudModifyPageData(QJsonValue questionData, bool isVisible)
{
    emit sigUpdateCloudModifyPageView(m_currentPage.questionData);
    emit sigOpenCorrect(questionData, isVisible);
}

void TrailBoard::sendOpenAnswerParse(QString planId, QString columnId, QString questionId, QString childQuestionId,
                                     bool isOpen)
{
    hand(CompactMessage::fillFrame(
             QStringLiteral(R"({"command":"%1","domain":"control","content":{"planId":"%2","columnId":"%3",)"
                            R"("questionId":"%4","childQuestionId":"%5"}})"),
             {isOpen ? QStringLiteral("openAnswerParsing") : QStringLiteral("closeAnswerParsing"), planId, columnId,
              questionId, childQuestionId}),
         true);
}

void TrailBoard::temporaryExitWidget()
{
    DebugLog::getInstance()->doUpgrade_LocalLogInfo_To_Server();
    AudioVideoManager::getInstance()->leaveCurrentChannel();
    if (m_handler) {
        hand(QStringLiteral(R"(0#SYSTEM{"domain":"system","command":"exitRoom"})"), false);
        m_handler->disconnectSocket(true);
        m_handler->stopSending();
    }
    emit sigCloseAllWidgets();
}

// ---- rights, prompts, relays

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
        qDebug().noquote() << "账号在其他地方登录 被迫下线80";
    for (const QString &code : promptCodes(sync))
        emit sigPromptInterface(code);
}

void TrailBoard::onSigAuthtrail(QMap<QString, QString> contents)
{
    m_authTrail = contents;
    onetoone_sitin::TemporaryParameter *t = runState();
    const QString own = contents.value(ownUserId());
    if (!own.isEmpty())
        t->m_brushRight = own;
    else if (t->m_lessonStarted)
        t->m_brushRight = QStringLiteral("0");
    emit sigPromptInterface(QStringLiteral("62"));
}

void TrailBoard::onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone)
{
    emit sigUserIdCameraMicrophone(usrid, camera, microphone);
}

void TrailBoard::onSigPointerPosition(double xpoint, double ypoint)
{
    m_pointerTimer->start(kPointerMs);
    emit sigPointerPosition(xpoint, ypoint - m_scrollY);
}

void TrailBoard::onPointerTimerout()
{
    emit sigPointerPosition(-1, -1);
}

void TrailBoard::onStudentEndClass(QString usrid)
{
    qDebug().noquote() << "TrailBoard::onStudentEndClass" << usrid;
    emit sigPromptInterface(QStringLiteral("65"));
}

void TrailBoard::onSigSendUrl(QString urls, double w, double h)
{
    emit sigSendUrl(urls, w, h);
}

void TrailBoard::onSigSendDocIDPageNo(QString docs)
{
    emit sigSendDocIDPageNo(docs);
}

void TrailBoard::onHttpFinished()
{
    emit sigEndWidget();
}

void TrailBoard::onFinishedReply(QNetworkReply *reply)
{
    qDebug().noquote() << "railBoard::onFinishedReply" << QString::fromUtf8(reply ? reply->readAll() : QByteArray());
    emit sigEndWidget();
}

void TrailBoard::onGetUnsatisfactoryOptionsFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    qDebug() << "onGetUnsatisfactoryOptionsFinished" << reply->error();
    if (reply->error() == QNetworkReply::NoError)
        emit sigGetUnsatisfactoryOptions(QJsonDocument::fromJson(reply->readAll()).object());
}

void TrailBoard::getOffSetImage(double offsetX, double offsetY, double zoomRate)
{
    m_scrollY = offsetY;
    emit sigZoomInOut(offsetX, offsetY, zoomRate);
}

void TrailBoard::videoQulaity()
{
    const onetoone_sitin::TemporaryParameter *t = runState();
    if (!m_handler || t->m_supplier != QLatin1String("1"))
        return;
    const QJsonObject info{{QStringLiteral("qulaity"), t->m_videoQuality},
                           {QStringLiteral("rxRate"), t->m_videoReceiveRate},
                           {QStringLiteral("videoType"), t->m_videoType},
                           {QStringLiteral("delay"), t->m_videoDelay},
                           {QStringLiteral("lost"), t->m_videoLoss},
                           {QStringLiteral("cameraStatus"), StudentData::gestance()->m_channelText},
                           {QStringLiteral("volume"), t->m_videoVolume}};
    const QString text = QStringLiteral("0#SYSTEM") + compact(QJsonObject{
        {QStringLiteral("domain"), QStringLiteral("system")},
        {QStringLiteral("command"), QStringLiteral("statistics")},
        {QStringLiteral("content"), QJsonObject{{QStringLiteral("type"), QStringLiteral("videoQulaity")},
                                                {QStringLiteral("videoInfo"), info}}}});
    qDebug().noquote() << "==TrailBoard::videoQulaity==" << text;
    hand(text, false);
}

void TrailBoard::openPolygonPanel(int) {}
void TrailBoard::openEllipsePanel() {}

void TrailBoard::clearScreen()
{
    if (m_handler)
        m_handler->clearScreen();
}

// ---- page and class controls

void TrailBoard::undo()
{
    if (m_handler)
        m_handler->undo();
}

void TrailBoard::addPage()
{
    if (m_handler)
        m_handler->addPage();
}

void TrailBoard::deletePage()
{
    if (m_handler)
        m_handler->deletePage();
}

void TrailBoard::goPage(int pageIndex)
{
    if (m_handler)
        m_handler->goPage(pageIndex);
}

void TrailBoard::drawLocalGraphic(QString, double, double) {}

void TrailBoard::upLoadSendUrlHttp(QString https)
{
    emit sigSendHttpUrl(https);
}

void TrailBoard::setPictureRate(double, double) {}

void TrailBoard::setInterfaceUrls(QString urls)
{
    hand(CompactMessage::fillFrame(QStringLiteral(R"(0#{"command":"magicface","content":"%1","domain":"control"})"),
                                   {urls}),
         false);
}

QString TrailBoard::justImageIsExisting(QString urls)
{
    return urls;
}

void TrailBoard::startClassBegin() {}

void TrailBoard::handlePageRequest(bool requests)
{
    hand(CompactMessage::fillFrame(
             QStringLiteral(R"({"domain":"auth","command":"gotoPage","content":{"userId":"%1","auth":"%2"}})"),
             {runState()->m_pageRequestUserId, requests ? QStringLiteral("1") : QStringLiteral("0")}),
         true);
}

void TrailBoard::leaveClassroom()
{
    hand(CompactMessage::fillFrame(
             QStringLiteral(R"({"domain":"auth","command":"exitRequest","content":{"userId":"%1","auth":"1"}})"),
             {ownUserId()}),
         true);
}

void TrailBoard::disconnectSocket(bool autoReconnect)
{
    if (m_handler)
        m_handler->disconnectSocket(autoReconnect);
}

void TrailBoard::handlLeaveClassroom(bool leaves)
{
    hand(CompactMessage::fillFrame(
             QStringLiteral(R"({"domain":"auth","command":"exit","content":{"userId":"%1","auth":"%2"}})"),
             {runState()->m_exitRequestUserId, leaves ? QStringLiteral("1") : QStringLiteral("0")}),
         true);
}

void TrailBoard::handlEnterClassroom(bool enters)
{
    hand(CompactMessage::fillFrame(
             QStringLiteral(R"({"domain":"auth","command":"enterRoom","content":{"userId":"%1","auth":"%2"}})"),
             {runState()->m_enterRequestUserId, enters ? QStringLiteral("1") : QStringLiteral("0")}),
         true);
}

void TrailBoard::handlCoursewareNameInfor(QString) {}
void TrailBoard::setVideoStream(QString, QString, QString, QString) {}
void TrailBoard::setSendStudentId(QString) {}

void TrailBoard::directSendInformation(QString contents)
{
    hand(contents, false);
}

void TrailBoard::disconnectSocket()
{
    if (!m_handler)
        return;
    hand(QStringLiteral(R"(0#SYSTEM{"domain":"system","command":"exitRoom"})"), false);
    m_handler->disconnectSocket(true);
}

void TrailBoard::selectWidgetType(int types)
{
    qDebug() << "TrailBoard::selectWidgetType" << types;
}

void TrailBoard::setApplyPage()
{
    hand(CompactMessage::fillFrame(
             QStringLiteral(R"({"domain":"auth","command":"gotoPageRequest","content":{"userId":"%1","auth":"1"}})"),
             {ownUserId()}),
         true);
}

void TrailBoard::setChangeOldIpToNew()
{
    if (m_handler)
        m_handler->autoChangeIp();
}

void TrailBoard::setSigSendIpLostDelay(QString infor)
{
    hand(infor, false);
    deviceLoad();
}

void TrailBoard::sendStudentAnswerToTeacher(QJsonObject questionInfo)
{
    hand(compact(QJsonObject{{QStringLiteral("domain"), QStringLiteral("control")},
                             {QStringLiteral("command"), QStringLiteral("questionAnswer")},
                             {QStringLiteral("content"), questionInfo}}),
         true);
}

void TrailBoard::selectedMenuCommand(int pageIndex, int planId, int cloumnId)
{
    hand(CompactMessage::fillFrame(
             QStringLiteral(R"({"domain":"control","command":"column","content":{"planId":"%1","columnId":"%2","pageIndex":"%3"}})"),
             {QString::number(planId), QString::number(cloumnId), QString::number(pageIndex)}),
         true);
}

void TrailBoard::updataScrollMap(double scrollY)
{
    m_scrollY = scrollY;
    onCtentsSizeChanged();
}

int TrailBoard::getCurrentCourwareType()
{
    return m_handler ? m_handler->coursewareType() : 1;
}

int TrailBoard::getNetworkStatus()
{
    return runState()->m_networkName.contains(QLatin1String("wireless")) ? 3 : 4;
}

void TrailBoard::deviceLoad()
{
    // The machine figures are for the log only; nothing of them is sent.
    qDebug().noquote() << "==TrailBoard::deviceLoad==" << "network" << (getNetworkStatus() == 3 ? "wifi" : "wired");
}

// ---- the end of the lesson

// The teacher's own rating of the lesson: not the student's to send.
void TrailBoard::sendTopicContent(QString, QString, bool) {}

void TrailBoard::setSendTopicContent(bool status1, bool status2, bool status3, QString tags)
{
    m_evaluation->setSendTopicContent(status1, status2, status3, tags);
}

void TrailBoard::setSaveStuEvaluationContents(int stuSatisfiedFlag, QString optionId, QString otherReason)
{
    m_evaluation->setSaveStuEvaluationContents(stuSatisfiedFlag, optionId, otherReason);
}

void TrailBoard::getUnsatisfactoryOptions()
{
    m_evaluation->getUnsatisfactoryOptions();
}

bool TrailBoard::checkReduceLesson()
{
    return m_evaluation->checkReduceLesson();
}

bool TrailBoard::peerTakesEndRequest(const QString &appVersion, const QString &systemDescription)
{
    const QStringList parts = appVersion.split(QLatin1Char('.'));
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    const int floorMinor = systemDescription.contains(QLatin1String("Window")) ? 3 : 11;
    return major > 2 || (major == 2 && minor > floorMinor);
}

void TrailBoard::setSendEndLessonRequest()
{
    if (!m_handler)
        return;
    const StudentData *d = StudentData::gestance();
    onetoone_sitin::TemporaryParameter *t = runState();
    const QString teacher = d->m_teacher.roomTeacherId.isEmpty() ? d->m_teacher.userId : d->m_teacher.roomTeacherId;
    qDebug().noquote() << "==========version::data========" << t->m_deviceTable.value(teacher);
    if (peerTakesEndRequest(t->m_deviceTable.value(teacher), t->m_deviceTable2.value(teacher)))
        hand(CompactMessage::fillFrame(
                 QStringLiteral(R"({"domain":"auth","command":"finishReq","content":{"userId":"%1","auth":"0"}})"),
                 {ownUserId()}),
             true);
    t->m_classEnded = true;
    hand(LessonEvaluation::finishClassText(), false);
    emit sigPromptInterface(QStringLiteral("65"));
}

} // namespace onetoone_student
