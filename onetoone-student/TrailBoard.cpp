/*
 * Turns the student's strokes, device state and lesson-ending actions into text frames and hands
 * them on for sending. Static functions build most frames from their arguments alone, while the
 * members around them supply the current launch record and run state. Rating and ending the lesson
 * at the platform go through an evaluation object made during construction, which answers through
 * callbacks and signals. A handler factory has to be set before a board is made without a handler,
 * because the base constructor already needs one.
 */
#include "TrailBoard.h"

#include "classroom/av/AudioVideoManager.h"
#include "classroom/core/CompactMessage.h"
#include "pc-common/log/DebugLog.h"
#include "classroom/board/LessonEvaluation.h"
#include "SocketHandler.h"
#include "StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QNetworkReply>

namespace onetoone_student {

namespace {
// The function-local static is built on first use, so setting it does not depend on the order in
// which globals are initialised.
TrailBoard::HandlerFactory &factory()
{
    static TrailBoard::HandlerFactory f;
    return f;
}

SocketHandler *makeHandler()
{
    // The board does not exist yet when its base is given the handler, so the factory is called
    // without a parent.
    return factory() ? factory()(nullptr) : new SocketHandler(nullptr);
}

onetoone_sitin::TemporaryParameter *runState()
{
    return onetoone_sitin::TemporaryParameter::gestance();
}

bool near(double a, double b)
{
    // The pen widths compared with this lie at least 0.0029 apart, so a tolerance of 0.000001
    // absorbs rounding without letting one width match two.
    return qAbs(a - b) < 1e-6;
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
} // namespace

void TrailBoard::setHandlerFactory(const HandlerFactory &f)
{
    // Boards already made keep their handler; only later ones use the new factory.
    factory() = f;
}

TrailBoard::TrailBoard(QQuickItem *parent)
    : onetoone_sitin::TrailBoard(makeHandler(), onetoone_sitin::BoardTiming(), parent)
{
    initStudent();
}

TrailBoard::TrailBoard(SocketHandler *handler, QQuickItem *parent)
    : onetoone_sitin::TrailBoard(handler, onetoone_sitin::BoardTiming(), parent)
{
    initStudent();
}

TrailBoard::~TrailBoard() = default;

void TrailBoard::componentComplete()
{
    onetoone_sitin::TrailBoard::componentComplete();
    // Queued: the views around the board listen once the whole window is made.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The handler is fetched when the queued call runs, not when it is posted. With the
            // board as context, the call is dropped if the board is destroyed first. Without
            // applied history entries or an open queue, nothing is redrawn.
            SocketHandler *h = socketHandler();
            if (h && (h->historyEntriesApplied() > 0 || h->queueOpen()))
                drawPage(h->pages().drawingCopy(h->pages().currentPage()));
        },
        Qt::QueuedConnection);
}

SocketHandler *TrailBoard::socketHandler() const
{
    // The cast is unchecked. It holds because both constructors pass in the student's
    // SocketHandler; putting a plain base handler into m_socketHandler would make every use of the
    // result undefined.
    return static_cast<SocketHandler *>(m_socketHandler);
}

void TrailBoard::initStudent()
{
    // The student draws with the right button too: pressed, it only keeps the item's focus.
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    // Anything but a sent stroke keeps its points for the next one to replace.
    m_input.setKeepsUnsentStroke(true);

    // The lesson's end at the platform, with this record's values; its
    // finish-class text leaves at once and the link is given its moment.
    m_evaluation = new LessonEvaluation(this);
    // The values are given as a function, so the launch record is read when the function is
    // called, not when the board is built.
    m_evaluation->setValuesSource(
        [] {
            const StudentData *d = StudentData::gestance();
            LessonEvaluation::Values v;
            v.apiUrl = d->m_apiUrl;
            v.token = d->m_token;
            v.lessonId = d->m_lessonId;
            v.ownUserId = d->m_selfInfo.userId;
            v.appVersion = d->m_appVersion;
            v.teacherId = d->m_teacher.userId;
            return v;
        },
        [this](const QString &text) {
            if (!m_socketHandler)
                return;
            // The text has to go before the disconnect, since a closed link could not carry it.
            m_socketHandler->sendLocalMessage(text, false, false);
            m_socketHandler->disconnectSocket(true);
        });
    connect(m_evaluation, &LessonEvaluation::sigGetUnsatisfactoryOptions, this, &TrailBoard::sigGetUnsatisfactoryOptions);
    connect(m_evaluation, &LessonEvaluation::sigEndWidget, this, &TrailBoard::sigEndWidget);
    connect(m_evaluation, &LessonEvaluation::sigCloseAllWidgets, this, &TrailBoard::sigCloseAllWidgets);
    if (SocketHandler *h = socketHandler())
        connect(h, &SocketHandler::sigStudentEndClass, this, &TrailBoard::onStudentEndClass);
}

// ---- the student's strokes

QString TrailBoard::trailMessage(const QVector<QPointF> &chunk, double width, const QColor &color, bool eraser)
{
    QJsonArray trail;
    for (const QPointF &p : chunk) {
        // The origin is what a lost position reads as: never part of a stroke.
        if (p.x() == 0.0 && p.y() == 0.0)
            continue;
        // Coordinates travel as text with six decimals: 0.5 becomes "0.500000".
        trail.append(QJsonObject{{QStringLiteral("x"), QString::number(p.x(), 'f', 6)},
                                 {QStringLiteral("y"), QString::number(p.y(), 'f', 6)}});
    }
    // The width keeps six significant digits, so 1/256 is sent as 0.00390625. The colour loses its
    // leading # and is lower case, pure red giving ff0000. An eraser stroke carries ffffff
    // whatever the pen colour is.
    QJsonObject content{{QStringLiteral("trail"), trail},
                        {QStringLiteral("width"), QString::number(width, 'g', 6)},
                        {QStringLiteral("color"), eraser ? QStringLiteral("ffffff") : color.name().mid(1).toLower()},
                        {QStringLiteral("type"), eraser ? QStringLiteral("eraser") : QStringLiteral("pencil")}};
    if (!eraser) {
        // Only three pen widths have a widthType; 1/256, for example, gives "1". For another width
        // the key is left out, and the receiver has just the number in width.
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

QString TrailBoard::trailMessage(const QVector<QPointF> &chunk) const
{
    const bool eraser = !m_input.pen();
    QVector<QPointF> content = chunk;
    // Content height units: the page may be scrolled.
    for (QPointF &p : content) {
        // A lost point must still be exactly (0, 0) when the static overload filters the chunk.
        // Converted on a scrolled page, its y could move off 0 and the point would be sent as part
        // of the stroke.
        if (!(p.x() == 0.0 && p.y() == 0.0))
            p.setY(viewToContentY(p.y()));
    }
    return trailMessage(content, eraser ? m_input.eraser() : m_input.brush(), m_input.color(), eraser);
}

// ---- channel answers, the own state, the leave

QString TrailBoard::failedAudioName(const QString &supplier, const QString &peerVersion)
{
    // The peer version matters for supplier 2 alone and is compared as whole text, so 6.0.1 gives
    // tencent. An unknown supplier gives an empty name here, whereas succeededAudioName falls back
    // to agora.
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
    // The values fill %1 to %4 in list order, so the list has to follow the placeholders.
    return CompactMessage::fillFrame(
        QStringLiteral(R"({"command":"changeAudioResponse","domain":"control","content":{"supplier":"%1",)"
                       R"("audioName":"%2","videoType":"%3","responseStatus":"%4","message":""}})"),
        {supplier, audioName, videoType, success ? QStringLiteral("1") : QStringLiteral("0")});
}

void TrailBoard::creatRoomFail()
{
    // The run state is read when the answer is built, so the frame names the supplier in use at
    // that moment. creatRoomSuccess follows the same path and differs in the responseStatus and in
    // how the audio name is chosen.
    const onetoone_sitin::TemporaryParameter *t = runState();
    const QString text = channelAnswer(t->m_supplier, failedAudioName(t->m_supplier, t->m_clientVersion),
                                       t->m_videoType, false);
    hand(text, true, false);
    qDebug().noquote() << text << "TrailBoard::creatRoomFail";
}

void TrailBoard::creatRoomSuccess()
{
    const onetoone_sitin::TemporaryParameter *t = runState();
    const QString text = channelAnswer(t->m_supplier, succeededAudioName(t->m_supplier), t->m_videoType, true);
    hand(text, true, false);
    qDebug().noquote() << text << "TrailBoard::creatRoomSuccess";
}

QString TrailBoard::settingInfoFrame(const QString &camera, const QString &microphone, int delay,
                                     const QString &ownUserId)
{
    // The leading 0# is part of the frame text. Only the camera, microphone, delay and user id
    // vary; the other infos are constants.
    return CompactMessage::fillFrame(
        QStringLiteral(R"(0#{"command":"settinginfo","content":{"infos":{"camera":"%1","networktype":"1",)"
                       R"("microphone":"%2","volume":"3","ishideapp":"0","delay":"%3"},"userId":"%4"},"domain":"control"})"),
        {camera, microphone, QString::number(delay), ownUserId});
}

void TrailBoard::setOperationVideoOrAudio(QString userId, QString videos, QString audios, int pingValue)
{
    const QString own = ownUserId();
    // An id of "0" stands for the student. The status table is keyed by the resolved id, while the
    // frame carries the own id in either case.
    const QString id = userId == QLatin1String("0") ? own : userId;
    StudentData::gestance()->m_userStatus[id] = qMakePair(videos, audios);
    hand(settingInfoFrame(videos, audios, pingValue, own), false, false);
}

QString TrailBoard::correctMessage(bool open, const QString &planId, const QString &columnId,
                                   const QString &questionId)
{
    // The placeholders do not follow the parameter order: questionId is %2, ahead of planId and
    // columnId.
    return CompactMessage::fillFrame(
        QStringLiteral(R"({"command":"%1","domain":"control","content":{"questionId":"%2","planId":"%3","columnId":"%4"}})"),
        {open ? QStringLiteral("openCorrect") : QStringLiteral("closeCorrect"), questionId, planId, columnId});
}

void TrailBoard::sendOpenCorrect(QString planId, QString columnId, QString questionId, QString, bool isOpen)
{
    const QString text = correctMessage(isOpen, planId, columnId, questionId);
    hand(text, true, false);
    if (!isOpen)
        return;
    // Opening also updates the local page data. The content is parsed back out of the text just
    // handed over, so both carry the same ids; if parsing fails, the page data is left alone.
    QJsonObject msg;
    if (CompactMessage::parse(text, &msg))
        reNewCloudModifyPageData(msg.value(QLatin1String("content")), true);
}

void TrailBoard::temporaryExitWidget()
{
    // The exit frame is handed over before the link is closed, and sending stops after that. The
    // windows are told to close last, which happens even without a handler.
    DebugLog::getInstance()->doUpgrade_LocalLogInfo_To_Server();
    AudioVideoManager::getInstance()->leaveCurrentChannel();
    if (socketHandler()) {
        hand(QStringLiteral(R"(0#SYSTEM{"domain":"system","command":"exitRoom"})"), false, false);
        socketHandler()->disconnectSocket(true);
        socketHandler()->stopSending();
    }
    emit sigCloseAllWidgets();
}

void TrailBoard::onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone)
{
    emit sigUserIdCameraMicrophone(usrid, camera, microphone);
}

void TrailBoard::onPointerTimerout()
{
    emit sigPointerPosition(-1, -1);
}

void TrailBoard::onStudentEndClass(QString usrid)
{
    qDebug().noquote() << "TrailBoard::onStudentEndClass" << usrid;
    // setSendEndLessonRequest raises the same prompt, so both ways of ending the lesson lead to
    // the same interface.
    emit sigPromptInterface(QStringLiteral("65"));
}

void TrailBoard::leaveClassroom()
{
    // This only asks for permission to leave: unlike temporaryExitWidget, it closes neither the
    // link nor the audio/video channel itself.
    hand(CompactMessage::fillFrame(
             QStringLiteral(R"({"domain":"auth","command":"exitRequest","content":{"userId":"%1","auth":"1"}})"),
             {ownUserId()}),
         true, false);
}

void TrailBoard::selectWidgetType(int types)
{
    // The choice is logged and changes nothing on the board.
    qDebug() << "TrailBoard::selectWidgetType" << types;
}

void TrailBoard::setChangeOldIpToNew()
{
    if (socketHandler())
        socketHandler()->autoChangeIp();
}

void TrailBoard::setSigSendIpLostDelay(QString infor)
{
    hand(infor, false, false);
    deviceLoad();
}

void TrailBoard::setSendTopicContent(bool status1, bool status2, bool status3, QString tags)
{
    // m_evaluation is created in initStudent, which both constructors call, so the forwarding
    // methods use it without a null check.
    m_evaluation->setSendTopicContent(status1, status2, status3, tags);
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
    // The parts are compared as numbers, so 2.10 ranks above 2.4. For 2.4.1 the minor 4 exceeds
    // the floor of 3 on Windows but not the 11 used elsewhere, while 3.0 passes on both. A missing
    // part reads as 0, so an empty version is refused.
    const QStringList parts = appVersion.split(QLatin1Char('.'));
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    const int floorMinor = systemDescription.contains(QLatin1String("Window")) ? 3 : 11;
    return major > 2 || (major == 2 && minor > floorMinor);
}

void TrailBoard::setSendEndLessonRequest()
{
    if (!socketHandler())
        return;
    const StudentData *d = StudentData::gestance();
    onetoone_sitin::TemporaryParameter *t = runState();
    // The room id, when there is one, takes precedence as the key into the device tables. A
    // teacher not listed there yields an empty version, and the finishReq below is then not sent.
    const QString teacher = d->m_teacher.roomTeacherId.isEmpty() ? d->m_teacher.userId : d->m_teacher.roomTeacherId;
    qDebug().noquote() << "==========version::data========" << t->m_deviceTable.value(teacher);
    if (peerTakesEndRequest(t->m_deviceTable.value(teacher), t->m_deviceTable2.value(teacher)))
        hand(CompactMessage::fillFrame(
                 QStringLiteral(R"({"domain":"auth","command":"finishReq","content":{"userId":"%1","auth":"0"}})"),
                 {ownUserId()}),
             true, false);
    // Only the request above depends on the teacher's version; the finish text and the prompt
    // follow in any case. The ended mark is set first, so it already holds when they go out.
    t->m_classEnded = true;
    hand(LessonEvaluation::finishClassText(), false, false);
    emit sigPromptInterface(QStringLiteral("65"));
}

void TrailBoard::onSigChangeV2ToV1()
{
}

void TrailBoard::sendTopicContent(QString tags, QString names, bool status)
{
    m_evaluation->sendTopicContent(tags, names, status);
}

bool TrailBoard::setSaveStuEvaluationContents(QString stuSatisfiedFlag, QString optionId, QString otherReason)
{
    // Text that is not a number converts to 0 and is passed on as that flag.
    return setSaveStuEvaluationContents(stuSatisfiedFlag.toInt(), optionId, otherReason);
}

bool TrailBoard::setSaveStuEvaluationContents(int stuSatisfiedFlag, const QString &optionId, const QString &otherReason)
{
    return m_evaluation->setSaveStuEvaluationContents(stuSatisfiedFlag, optionId, otherReason);
}

} // namespace onetoone_student
