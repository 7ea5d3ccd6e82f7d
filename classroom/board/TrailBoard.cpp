/*
 * Sits between the room engine and QML: engine signals are passed on or translated into prompt
 * codes, and calls from QML become command texts that leave through one message channel. drawPage
 * takes over a new page, prepares its background image and offset, and starts an empty surface for
 * it. The lesson record and the engine accessor are shared by all boards of the process, while ids
 * and permissions are read from the current RoomState. A board can exist without an engine or a
 * lesson, so both are tested before they are used.
 */
#include "TrailBoard.h"

#include "BlockingDownload.h"
#include "classroom/core/CompactMessage.h"
#include "GetOffsetImage.h"
#include "LessonEvaluation.h"
#include "OneToOneBoardTexts.h"
#include "classroom/core/SocketHandler.h"
#include "classroom/core/RoomState.h"
#include "classroom/core/TemporaryParameter.h"
#include "WhiteBoardMsg.h"

#include <QCursor>
#include <QDebug>
#include <QJsonDocument>
#include <QPainter>

#include <cmath>

namespace {

// Built during static initialisation, so exitRoom() must not rely on globals of other source
// files, whose order of construction is not fixed.
const QString kExitRoom = OneToOneBoardTexts::exitRoom();

// Returns a reference to the pointer so that setLesson can assign through it. The pointer is null
// until then, and nothing here deletes the record.
TrailBoard::Lesson *&lessonRecord()
{
    static TrailBoard::Lesson *lesson = nullptr;
    return lesson;
}

TrailBoard::EngineAccessor &engineAccessor()
{
    static TrailBoard::EngineAccessor accessor;
    return accessor;
}

} // namespace

void TrailBoard::setLesson(Lesson *lesson)
{
    lessonRecord() = lesson;
}

TrailBoard::Lesson *TrailBoard::lesson()
{
    return lessonRecord();
}

// Boards ask the accessor once, while they are constructed; setting it later does not change the
// engine of an existing board.
void TrailBoard::setEngineAccessor(const EngineAccessor &accessor)
{
    engineAccessor() = accessor;
}

// Without an accessor the board starts with no engine, and calls that need one do nothing or
// return a default.
TrailBoard::TrailBoard(QQuickItem *parent)
    : LessonBoardFace(parent), m_socketHandler(engineAccessor() ? engineAccessor()() : nullptr)
{
    init();
}

// Takes the engine directly and leaves the shared accessor out of it.
TrailBoard::TrailBoard(SocketHandler *engine, QQuickItem *parent) : LessonBoardFace(parent), m_socketHandler(engine)
{
    init();
}

TrailBoard::~TrailBoard() = default;

void TrailBoard::init()
{
    // The channel is set up before the evaluation gets its address, so both send through the same
    // one.
    m_channel = BoardMessageChannel(m_socketHandler);
    m_evaluation = new LessonEvaluation(this);
    m_evaluation->setMessageChannel(&m_channel);
    // The evaluation's signals are re-emitted as the board's own, so listeners need to know only
    // the board.
    connect(m_evaluation, &LessonEvaluation::sigGetUnsatisfactoryOptions, this, &TrailBoard::sigGetUnsatisfactoryOptions);
    connect(m_evaluation, &LessonEvaluation::sigEndWidget, this, &TrailBoard::sigEndWidget);
    connect(m_evaluation, &LessonEvaluation::sigCloseAllWidgets, this, &TrailBoard::sigCloseAllWidgets);
    connect(m_evaluation, &LessonEvaluation::sigPromptInterface, this, &TrailBoard::sigPromptInterface);
    connect(this, &QQuickItem::heightChanged, this, &TrailBoard::onCtentsSizeChanged);
    connect(this, &QQuickItem::widthChanged, this, &TrailBoard::onCtentsSizeChanged);
    setAcceptedMouseButtons(Qt::LeftButton);
    freshSurface();
    setCursor(Qt::PointingHandCursor);
    connectEngine();
    // Painting goes into a framebuffer object rather than an image that has to be uploaded as a
    // texture.
    setRenderTarget(QQuickPaintedItem::FramebufferObject);
}

void TrailBoard::connectEngine()
{
    SocketHandler *s = m_socketHandler;
    connectLesson(s);
    if (s) {
        // These are signal to signal links that pass on unchanged. Only sigStudentEndClass goes
        // through a slot, because it has to be filtered by user.
        connect(s, &SocketHandler::sigMuteChange, this, &TrailBoard::sigMuteChange);
        connect(s, &SocketHandler::sigAuthChange, this, &TrailBoard::sigAuthChange);
        connect(s, &SocketHandler::sigTrophy, this, &TrailBoard::sigTrophy);
        connect(s, &SocketHandler::sigResetTimerView, this, &TrailBoard::sigResetTimerView);
        connect(s, &SocketHandler::sigPlayAv, this, &TrailBoard::sigPlayAv);
        connect(s, &SocketHandler::sigStartResponder, this, &TrailBoard::sigStartResponder);
        connect(s, &SocketHandler::sigStartRandomSelectView, this, &TrailBoard::sigStartRandomSelectView);
        connect(s, &SocketHandler::sigStudentEndClass, this, &TrailBoard::onStudentEndClass);
        connect(s, &SocketHandler::sigPageOpera, this, &TrailBoard::sigPageOpera);
        connect(s, &SocketHandler::sigPlayAnimation, this, &TrailBoard::sigPlayAnimation);
        connect(s, &SocketHandler::sigH5Courseware, this, &TrailBoard::sigH5Courseware);
        connect(s, &SocketHandler::sigSynCoursewareInfo, this, &TrailBoard::sigSynCoursewareInfo);
        connect(s, &SocketHandler::sigClearScreen, this, &TrailBoard::sigClearScreen);
        connect(s, &SocketHandler::sigTeaOnline, this, &TrailBoard::sigTeaOnline);
        connect(s, &SocketHandler::sigClassBegin, this, &TrailBoard::sigClassBegin);
    }
    // The image helper is a shared instance independent of the engine, so this link is made even
    // when there is none.
    connect(GetOffsetImage::getInstance(), &GetOffsetImage::sigCurrentImageHeight, this,
            &TrailBoard::sigCurrentImageHeight);
}

void TrailBoard::freshSurface()
{
    m_surface.reset(QSizeF(width(), height()));
}

void TrailBoard::paint(QPainter *painter)
{
    if (painter)
        m_surface.paintOn(painter, QRectF(0, 0, width(), height()));
}

void TrailBoard::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    qDebug() << "TrailBoard::mouseDoubleClickEvent(";
}

// ---- Pages -------------------------------------------------------------------

void TrailBoard::drawPage(MessageModel model)
{
    // The old page's messages are cleared before the new model takes its place.
    m_currentPage.clearMsgs();
    m_currentPage = model;
    const MessageModel &page = m_currentPage;
    // A width strictly between 0 and 1 marks a clipped page: 0.5 is clipped, while 0 and 1 are
    // not. Clipped pages do not request the offset image below.
    const bool clipped = page.width > 0 && page.width < 1;
    emit sigSendUrl(page.bgimg, page.width, page.height);

    GetOffsetImage *images = GetOffsetImage::getInstance();
    // Image and height are reset first, so nothing of the previous page remains when the new page
    // loads no image.
    images->setImage(QImage());
    images->setCurrentImageHeight(0);
    qDebug().noquote() << "TrailBoard::drawPage isCourwareisssCourware" << page.width << page.height
                       << images->image().height() << page.zoomRate << page.bgimg << page.currentCoursewareType
                       << page.offsetY;

    const bool imageType = page.currentCoursewareType == QLatin1String("2")
        || page.currentCoursewareType == QLatin1String("1");
    // The image is requested with the unzoomed offset: at zoom rate 2 an offset of -300 becomes
    // -150. Rates up to 1 leave it as it is, which also avoids dividing by zero.
    if (!page.bgimg.isEmpty() && imageType && !clipped)
        images->getOffSetImage(page.bgimg, page.zoomRate > 1 ? page.offsetY / page.zoomRate : page.offsetY);

    // Has to follow the image request, since the helper has been reset and given the new page's
    // image by then.
    m_offsetY = images->zoomedOffsetY(page.offsetY, page.zoomRate);

    emit sigChangeCurrentPage(page.currentPage);
    emit sigChangeTotalPage(page.totalPage);
    // A page at the top sends no zoom signal.
    if (page.offsetY != 0)
        emit sigZoomInOut(page.offsetY, page.offsetY, page.zoomRate);
    // Only a page with a background resets the column menu and signals the question view.
    if (!page.bgimg.isEmpty()) {
        emit sigUpdateCloumMenuIndex(0);
        emit sigHideQuestionView(false);
    }
    // The surface is emptied first; update() then schedules the paint that shows it.
    repaintPage();
    update();
    qDebug() << "TrailBoard::drawPage222211111";
}

void TrailBoard::repaintPage()
{
    freshSurface();
}

void TrailBoard::onSigSendUrl(QString urls, double width, double height)
{
    Q_UNUSED(width)
    Q_UNUSED(height)
    urls.replace(QLatin1String("https"), QLatin1String("http"));
    // An empty id is still sent, so listeners learn that this page belongs to no document.
    if (!urls.contains(QLatin1String("docId"))) {
        emit sigSendDocIDPageNo(QString());
        return;
    }
    const QStringList halves = urls.split(QLatin1Char('?'));
    QString docId;
    if (halves.size() > 1) {
        // Only the part after the question mark is searched. For x?docId=abc&n=2 the pieces are
        // docId=abc and n=2, and the result is abc. If the parameter is repeated, the last one
        // wins.
        for (QString piece : halves.at(1).split(QLatin1Char('&'))) {
            if (piece.contains(QLatin1String("docId=")))
                docId = piece.remove(QLatin1String("docId="));
        }
    }
    emit sigSendDocIDPageNo(docId);
}

void TrailBoard::onSigSendDocIDPageNo(QString docs)
{
    TemporaryParameter *tp = RoomState::current();
    // The page number is stored before the signal, so handlers that read the room state find the
    // new value.
    tp->m_currentPageNo = OneToOneBoardTexts::documentPage(tp->m_coursewareChildren, docs);
    emit updateFileurlCOntent();
}

// The engine's page calls, when there is an engine.
void TrailBoard::addPage() { if (m_socketHandler) m_socketHandler->addPage(); }
void TrailBoard::deletePage() { if (m_socketHandler) m_socketHandler->deletePage(); }
void TrailBoard::goPage(int pageIndex) { if (m_socketHandler) m_socketHandler->goPage(pageIndex); }

// ---- Room events -------------------------------------------------------------

void TrailBoard::onSigEnterOrSync(int sync)
{
    qDebug() << "onSigEnterOrSync(int sync)" << sync;
    // These codes go to QML unchanged as text. The switch below handles those that need another
    // text or an extra step; a code in neither, such as 5, is dropped.
    static const QList<int> plain = {0, 1, 8, 9, 10, 11, 12, 13, 52, 56, 61, 63, 64, 66, 67, 68, 70, 71, 72};
    if (plain.contains(sync)) {
        emit sigPromptInterface(QString::number(sync));
        return;
    }
    switch (sync) {
    case 2: {
        emit sigPromptInterface(QStringLiteral("2"));
        // The second prompt is 22 only when the room was already entered and the own user is of
        // type A. Otherwise, and also without a lesson record, it is 23.
        const bool typeA = lesson() && lesson()->ownUserType() == QLatin1String("A");
        emit sigPromptInterface(RoomState::current()->m_roomEntered && typeA ? QStringLiteral("22")
                                                                                         : QStringLiteral("23"));
        break;
    }
    case 4:
        emit sigPromptInterface(QStringLiteral("51"));
        break;
    case 6:
        // The request to enter goes out before the prompt, so it is already on its way when QML
        // reacts.
        hand(authText(QStringLiteral("enterRoomRequest"), ownUserId(), true), true, false);
        emit sigPromptInterface(QStringLiteral("6"));
        break;
    case 80:
        qDebug() << "账号在其他地方登录 被迫下线80";
        emit sigPromptInterface(QStringLiteral("80"));
        break;
    case 201:
        emit sigPromptInterface(QStringLiteral("opencarm"));
        break;
    default:
        break;
    }
}

void TrailBoard::onSigAuthtrail(QMap<QString, QString> contents)
{
    m_authTrail = contents;
    TemporaryParameter *tp = RoomState::current();
    // The present permission goes in as the last argument and the result replaces it. The prompt
    // follows, so its handlers see the updated value.
    tp->m_brushPermission = ownTrailRight(m_authTrail, ownUserId(), tp->m_roomEntered, tp->m_brushPermission);
    emit sigPromptInterface(QStringLiteral("62"));
}

void TrailBoard::onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone)
{
    if (Lesson *record = lesson()) {
        // The kept states arrive by reference, so the assignments write the new values back
        // through them. Each comparison has to come before its assignment, or a change could not
        // be seen.
        record->visitStudentMedia(usrid, [&](QString &keptCamera, QString &keptMicrophone) {
            // A prompt appears only on a change to something other than 1: going from 1 to 0 emits
            // 14, and a repeated 0 stays silent. The microphone follows the same rule with 15.
            if (camera != QLatin1String("1") && camera != keptCamera)
                emit sigPromptInterface(QStringLiteral("14"));
            keptCamera = camera;
            if (microphone != QLatin1String("1") && microphone != keptMicrophone)
                emit sigPromptInterface(QStringLiteral("15"));
            keptMicrophone = microphone;
        });
    }
    // Sent even without a lesson record or a matching student.
    emit sigUserIdCameraMicrophone(usrid, camera, microphone);
}

void TrailBoard::onStudentEndClass(QString usrid)
{
    const Lesson *record = lesson();
    // Acts only when the user who ended the class is the teacher and the own user is of type A;
    // other reports are ignored.
    if (!record || usrid != record->teacherUserId() || record->ownUserType() != QLatin1String("A"))
        return;
    // The engine's state flag is cleared before QML hears of the end.
    if (m_socketHandler)
        m_socketHandler->setStateFlag(0);
    emit sigPromptInterface(QStringLiteral("65"));
}

void TrailBoard::reNewCloudModifyPageData(QJsonValue questionData, bool isVisible)
{
    // The view gets its data first and is opened by the second signal. Without a lesson record the
    // data is an empty object.
    emit sigUpdateCloudModifyPageView(lesson() ? lesson()->cloudItem() : QJsonObject());
    emit sigOpenCorrect(questionData, isVisible);
}

// ---- Questions for QML -------------------------------------------------------

int TrailBoard::getCurrentCourwareType()
{
    // The result is 0 without an engine, and also when the type is not a number.
    return m_socketHandler ? m_socketHandler->coursewareType().toInt() : 0;
}

int TrailBoard::getNetworkStatus()
{
    // Derived from the stored network name, so it also answers without an engine.
    return SocketHandler::networkCode(RoomState::current()->m_networkName);
}

// ---- Message texts -----------------------------------------------------------

void TrailBoard::hand(const QString &text, bool append, bool redraw)
{
    m_channel.send(text, append, redraw);
}

QString TrailBoard::ownUserId() const
{
    // Without a lesson the id is empty, and commands built from it carry an empty user id.
    return lesson() ? lesson()->ownUserId() : QString();
}

QString TrailBoard::authText(const QString &command, const QString &userId, bool granted) const
{
    return OneToOneBoardTexts::auth(command, userId, granted);
}

void TrailBoard::handlEnterClassroom(bool enters)
{
    // Answers another user's request. The id is read when the answer is given, so RoomState must
    // still hold the requester at that time.
    hand(authText(QStringLiteral("enterRoom"), RoomState::current()->m_enterRequestUserId, enters), true,
         false);
}

void TrailBoard::handlLeaveClassroom(bool leaves)
{
    hand(authText(QStringLiteral("exit"), RoomState::current()->m_exitRequestUserId, leaves), true, false);
}

void TrailBoard::handlePageRequest(bool requests)
{
    // The reply to a page request, addressed to the stored requester; setApplyPage sends the
    // matching request in the own user's name.
    hand(authText(QStringLiteral("gotoPage"), RoomState::current()->m_pageRequestUserId, requests), true,
         false);
}

void TrailBoard::setApplyPage()
{
    hand(authText(QStringLiteral("gotoPageRequest"), ownUserId(), true), true, false);
}

void TrailBoard::selectWidgetType(int types)
{
    // Type 1 asks for permission to leave, type 2 agrees to end the lesson, and other values do
    // nothing.
    if (types == 1)
        hand(authText(QStringLiteral("exitRequest"), ownUserId(), true), true, false);
    else if (types == 2)
        m_evaluation->agreeEndLesson();
}

// This and the evaluation calls below only forward to m_evaluation; signals it raises come back
// through the links made in init.
bool TrailBoard::checkReduceLesson()
{
    return m_evaluation->checkReduceLesson();
}

void TrailBoard::getUnsatisfactoryOptions()
{
    m_evaluation->getUnsatisfactoryOptions();
}

void TrailBoard::checkReduceLessonThenGetOptions()
{
    m_evaluation->checkReduceLessonThenGetOptions();
}

bool TrailBoard::setSaveStuEvaluationContents(int stuSatisfiedFlag, QString optionId, QString otherReason)
{
    return m_evaluation->setSaveStuEvaluationContents(stuSatisfiedFlag, optionId, otherReason);
}

void TrailBoard::setSendTopicContent(bool status1, bool status2, bool status3, QString tags)
{
    m_evaluation->setSendTopicContent(status1, status2, status3, tags);
}

void TrailBoard::sendTopicContent(QString tags, QString names, bool status)
{
    m_evaluation->sendTopicContent(tags, names, status);
}

void TrailBoard::setSendEndLessonRequest()
{
    m_evaluation->setSendEndLessonRequest();
}

void TrailBoard::setOperationVideoOrAudio(QString userId, QString videos, QString audios)
{
    // The id 0 stands for the own user and is resolved before the rights are recorded.
    const QString user = userId == QLatin1String("0") ? ownUserId() : userId;
    if (Lesson *record = lesson())
        record->setAvRights(user, videos, audios);
    hand(OneToOneBoardTexts::settingInfo(videos, audios, ownUserId()), false, false);
}

void TrailBoard::setSigSendIpLostDelay(QString infor)
{
    // The prefix is joined without a separator, so abc is sent as SYSTEMabc.
    hand(QStringLiteral("SYSTEM") + infor, true, false);
}

void TrailBoard::upLoadSendUrlHttp(QString https)
{
    if (!m_socketHandler)
        return;
    QString url;
    // url is usable only when the answer is Done. A failed upload is logged, and other outcomes
    // end silently.
    const OneToOneBoardTexts::Upload answer = OneToOneBoardTexts::uploadAnswer(https, &url);
    if (answer != OneToOneBoardTexts::Upload::Done) {
        if (answer == OneToOneBoardTexts::Upload::Failed)
            qDebug().noquote() << "TrailBoard::upLoadSendUrlHttp failed." << https;
        return;
    }
    url.replace(QLatin1String("https"), QLatin1String("http"));
    // The page index is sent one higher, so index 0 goes out as page 1.
    hand(OneToOneBoardTexts::picture(url, m_socketHandler->currentPage() + 1, WhiteBoardMsg::general6(m_pictureWidthRate),
                                     WhiteBoardMsg::general6(m_pictureHeightRate)),
         true, true);
}

void TrailBoard::selectedMenuCommand(int pageIndex, int planId, int cloumnId)
{
    qDebug() << "TrailBoard::selectedMenuCommand" << pageIndex << planId << cloumnId;
    // The three numbers travel as decimal text.
    hand(OneToOneBoardTexts::column(QString::number(pageIndex), QString::number(planId), QString::number(cloumnId)),
         true, true);
}

void TrailBoard::sendStudentAnswerToTeacher(QJsonObject questionInfo)
{
    hand(OneToOneBoardTexts::questionAnswer(questionInfo), true, false);
}

void TrailBoard::creatRoomFail()
{
    const TemporaryParameter *tp = RoomState::current();
    // The answer reports the supplier and video type held in the room state at this moment.
    const QString text = OneToOneBoardTexts::changeAudioResponse(tp->m_supplier, tp->m_videoType);
    hand(text, true, false);
    qDebug().noquote() << text << "TrailBoard::creatRoomFail";
}

void TrailBoard::disconnectSocket()
{
    // Only hands over the exit text; the connection itself is not closed here.
    hand(kExitRoom, false, false);
}

void TrailBoard::leaveClassroom()
{
    // Without an engine the widgets are not told to close either.
    if (!m_socketHandler)
        return;
    hand(kExitRoom, false, false);
    emit sigCloseAllWidgets();
}

void TrailBoard::temporaryExitWidget()
{
    leaveClassroom();
}

void TrailBoard::sendResponderMsg(int types, QString userName)
{
    if (!m_socketHandler)
        return;
    // The engine supplies the text and the channel sends it, which is why an engine is required
    // here.
    hand(m_socketHandler->sendResponder(types, 0, userName), true, false);
}

void TrailBoard::disconnectSocket(bool autoReconnect)
{
    Q_UNUSED(autoReconnect)
}

