#include "TrailBoard.h"

#include "BlockingDownload.h"
#include "classroom/core/CompactMessage.h"
#include "platform/os/DocumentsFolder.h"
#include "GetOffsetImage.h"
#include "LessonEvaluation.h"
#include "OneToOneBoardTexts.h"
#include "platform/os/PlainFileName.h"
#include "classroom/core/SocketHandler.h"
#include "classroom/core/RoomState.h"
#include "classroom/core/TemporaryParameter.h"
#include "WhiteBoardMsg.h"

#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace {

const QString kExitRoom = OneToOneBoardTexts::exitRoom();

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

void TrailBoard::setEngineAccessor(const EngineAccessor &accessor)
{
    engineAccessor() = accessor;
}

TrailBoard::TrailBoard(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_socketHandler(engineAccessor() ? engineAccessor()() : nullptr)
{
    init();
}

TrailBoard::TrailBoard(SocketHandler *engine, QQuickItem *parent) : QQuickPaintedItem(parent), m_socketHandler(engine)
{
    init();
}

TrailBoard::~TrailBoard() = default;

void TrailBoard::init()
{
    m_channel = BoardMessageChannel(m_socketHandler);
    m_evaluation = new LessonEvaluation(this);
    m_evaluation->setMessageChannel(&m_channel);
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
    setRenderTarget(QQuickPaintedItem::FramebufferObject);
}

void TrailBoard::connectEngine()
{
    SocketHandler *s = m_socketHandler;
    if (s) {
        connect(s, &SocketHandler::sigMuteChange, this, &TrailBoard::sigMuteChange);
        connect(s, &SocketHandler::sigAuthChange, this, &TrailBoard::sigAuthChange);
        connect(s, &SocketHandler::sigTrophy, this, &TrailBoard::sigTrophy);
        connect(s, &SocketHandler::sigResetTimerView, this, &TrailBoard::sigResetTimerView);
        connect(s, &SocketHandler::sigPlayAv, this, &TrailBoard::sigPlayAv);
        connect(s, &SocketHandler::sigStartResponder, this, &TrailBoard::sigStartResponder);
        connect(s, &SocketHandler::sigStartRandomSelectView, this, &TrailBoard::sigStartRandomSelectView);
        connect(s, &SocketHandler::sigDrawPage, this, &TrailBoard::drawPage);
        connect(s, &SocketHandler::sigSendHttpUrl, this, &TrailBoard::sigSendHttpUrl);
        connect(s, &SocketHandler::sigEnterOrSync, this, &TrailBoard::onSigEnterOrSync);
        connect(s, &SocketHandler::sigStartClassTimeData, this, &TrailBoard::sigStartClassTimeData);
        connect(s, &SocketHandler::sigUserIdCameraMicrophone, this, &TrailBoard::onSigUserIdCameraMicrophone);
        connect(s, &SocketHandler::sigAuthtrail, this, &TrailBoard::onSigAuthtrail);
        connect(s, &SocketHandler::sigStudentEndClass, this, &TrailBoard::onStudentEndClass);
        connect(s, &SocketHandler::sigExitRoomIds, this, &TrailBoard::sigExitRoomIds);
        connect(s, &SocketHandler::sigDroppedRoomIds, this, &TrailBoard::sigDroppedRoomIds);
        connect(s, &SocketHandler::sigAvUrl, this, &TrailBoard::sigVideoAudioUrl);
        connect(s, &SocketHandler::justNetConnect, this, &TrailBoard::justNetConnect);
        connect(s, &SocketHandler::autoChangeIpResult, this, &TrailBoard::autoChangeIpResult);
        connect(s, &SocketHandler::sigShowNewCourseware, this, &TrailBoard::sigShowNewCourseware);
        connect(s, &SocketHandler::sigShowNewCoursewareItem, this, &TrailBoard::sigShowNewCoursewareItem);
        connect(s, &SocketHandler::sigStarAnswerQuestion, this, &TrailBoard::sigStarAnswerQuestion);
        connect(s, &SocketHandler::sigStopAnswerQuestion, this, &TrailBoard::sigStopAnswerQuestion);
        connect(s, &SocketHandler::sigOpenAnswerParsing, this, &TrailBoard::sigOpenAnswerParsing);
        connect(s, &SocketHandler::sigCloseAnswerParsing, this, &TrailBoard::sigCloseAnswerParsing);
        connect(s, &SocketHandler::sigOpenCorrect, this, &TrailBoard::reNewCloudModifyPageData);
        connect(s, &SocketHandler::sigCloseCorrect, this, &TrailBoard::sigCloseCorrect);
        connect(s, &SocketHandler::sigCorrect, this, &TrailBoard::sigCorrect);
        connect(s, &SocketHandler::sigAutoPicture, this, &TrailBoard::sigAutoPicture);
        connect(s, &SocketHandler::sigPageOpera, this, &TrailBoard::sigPageOpera);
        connect(s, &SocketHandler::sigZoomInOut, this, &TrailBoard::getOffSetImage);
        connect(s, &SocketHandler::sigPlayAnimation, this, &TrailBoard::sigPlayAnimation);
        connect(s, &SocketHandler::sigGetLessonListFail, this, &TrailBoard::sigGetLessonListFail);
        connect(s, &SocketHandler::sigInterNetChange, this, &TrailBoard::sigInterNetChange);
        connect(s, &SocketHandler::sigH5Courseware, this, &TrailBoard::sigH5Courseware);
    }
    connect(this, &TrailBoard::sigSendUrl, this, &TrailBoard::onSigSendUrl);
    connect(this, &TrailBoard::sigSendDocIDPageNo, this, &TrailBoard::onSigSendDocIDPageNo);
    if (s) {
        connect(s, &SocketHandler::sigSynCoursewareInfo, this, &TrailBoard::sigSynCoursewareInfo);
        connect(s, &SocketHandler::sigClearScreen, this, &TrailBoard::sigClearScreen);
        connect(s, &SocketHandler::sigTeaOnline, this, &TrailBoard::sigTeaOnline);
        connect(s, &SocketHandler::sigClassBegin, this, &TrailBoard::sigClassBegin);
    }
    connect(GetOffsetImage::getInstance(), &GetOffsetImage::sigCurrentImageHeight, this,
            &TrailBoard::sigCurrentImageHeight);
}

void TrailBoard::freshSurface()
{
    const QSize size(qMax(0, int(width())), qMax(0, int(height())));
    m_boardPixmap = size.isEmpty() ? QImage() : QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (!m_boardPixmap.isNull())
        m_boardPixmap.fill(QColor(255, 255, 255, 0));
}

void TrailBoard::paint(QPainter *painter)
{
    if (!painter)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_boardPixmap);
}

void TrailBoard::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    qDebug() << "TrailBoard::mouseDoubleClickEvent(";
}

// ---- Pages -------------------------------------------------------------------

void TrailBoard::drawPage(MessageModel model)
{
    m_currentPage.clearMsgs();
    m_currentPage = model;
    const MessageModel &page = m_currentPage;
    const bool clipped = page.width > 0 && page.width < 1;
    emit sigSendUrl(page.bgimg, page.width, page.height);

    GetOffsetImage *images = GetOffsetImage::getInstance();
    images->setImage(QImage());
    images->setCurrentImageHeight(0);
    qDebug().noquote() << "TrailBoard::drawPage isCourwareisssCourware" << page.width << page.height
                       << images->image().height() << page.zoomRate << page.bgimg << page.currentCoursewareType
                       << page.offsetY;

    const bool imageType = page.currentCoursewareType == QLatin1String("2")
        || page.currentCoursewareType == QLatin1String("1");
    if (!page.bgimg.isEmpty() && imageType && !clipped)
        images->getOffSetImage(page.bgimg, page.zoomRate > 1 ? page.offsetY / page.zoomRate : page.offsetY);

    if (page.zoomRate > 1)
        m_currentOffsetY = images->resetOffsetY(std::fabs(page.offsetY / page.zoomRate), page.zoomRate);
    else
        m_currentOffsetY = std::fabs(page.offsetY);

    emit sigChangeCurrentPage(page.currentPage);
    emit sigChangeTotalPage(page.totalPage);
    if (page.offsetY != 0)
        emit sigZoomInOut(page.offsetY, page.offsetY, page.zoomRate);
    if (!page.bgimg.isEmpty()) {
        emit sigUpdateCloumMenuIndex(0);
        emit sigHideQuestionView(false);
    }
    freshSurface();
    paintPage();
    update();
    qDebug() << "TrailBoard::drawPage222211111";
}

void TrailBoard::getOffSetImage(double offsetX, double offsetY, double zoomRate)
{
    GetOffsetImage *images = GetOffsetImage::getInstance();
    if (zoomRate > 1) {
        images->getOffSetImage(offsetY / zoomRate);
        m_currentOffsetY = images->resetOffsetY(std::fabs(offsetY / zoomRate), zoomRate);
    } else {
        images->getOffSetImage(offsetY);
        m_currentOffsetY = std::fabs(offsetY);
    }
    qDebug() << "===getOffSetImage======" << offsetY << -m_currentOffsetY;
    onCtentsSizeChanged();
    emit sigZoomInOut(offsetX, -m_currentOffsetY, zoomRate);
}

void TrailBoard::onCtentsSizeChanged()
{
    qDebug() << "========TrailBoard::onCtentsSizeChanged==" << scale() << width() << height();
    freshSurface();
    paintPage();
    update();
    GetOffsetImage::getInstance()->setImageBaseHeight(height());
}

void TrailBoard::onSigSendUrl(QString urls, double width, double height)
{
    Q_UNUSED(width)
    Q_UNUSED(height)
    urls.replace(QLatin1String("https"), QLatin1String("http"));
    if (!urls.contains(QLatin1String("docId"))) {
        emit sigSendDocIDPageNo(QString());
        return;
    }
    const QStringList halves = urls.split(QLatin1Char('?'));
    QString docId;
    if (halves.size() > 1) {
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
    int position = -1;
    for (auto it = tp->m_coursewareChildren.constBegin(); it != tp->m_coursewareChildren.constEnd(); ++it) {
        const int index = it.value().indexOf(docs);
        if (index >= 0)
            position = index + 1;
    }
    tp->m_currentPageNo = position;
    emit updateFileurlCOntent();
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

// ---- Room events -------------------------------------------------------------

void TrailBoard::onSigEnterOrSync(int sync)
{
    qDebug() << "onSigEnterOrSync(int sync)" << sync;
    static const QList<int> plain = {0, 1, 8, 9, 10, 11, 12, 13, 52, 56, 61, 63, 64, 66, 67, 68, 70, 71, 72};
    if (plain.contains(sync)) {
        emit sigPromptInterface(QString::number(sync));
        return;
    }
    switch (sync) {
    case 2: {
        emit sigPromptInterface(QStringLiteral("2"));
        const bool typeA = lesson() && lesson()->ownUserType() == QLatin1String("A");
        emit sigPromptInterface(RoomState::current()->m_roomEntered && typeA ? QStringLiteral("22")
                                                                                         : QStringLiteral("23"));
        break;
    }
    case 4:
        emit sigPromptInterface(QStringLiteral("51"));
        break;
    case 6:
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
    const QString value = m_authTrail.value(ownUserId());
    if (value.isEmpty()) {
        if (tp->m_roomEntered)
            tp->m_brushPermission = QStringLiteral("0");
    } else {
        tp->m_brushPermission = value;
    }
    emit sigPromptInterface(QStringLiteral("62"));
}

void TrailBoard::onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone)
{
    if (Lesson *record = lesson()) {
        record->visitStudentMedia(usrid, [&](QString &keptCamera, QString &keptMicrophone) {
            if (camera != QLatin1String("1") && camera != keptCamera)
                emit sigPromptInterface(QStringLiteral("14"));
            keptCamera = camera;
            if (microphone != QLatin1String("1") && microphone != keptMicrophone)
                emit sigPromptInterface(QStringLiteral("15"));
            keptMicrophone = microphone;
        });
    }
    emit sigUserIdCameraMicrophone(usrid, camera, microphone);
}

void TrailBoard::onStudentEndClass(QString usrid)
{
    const Lesson *record = lesson();
    if (!record || usrid != record->teacherUserId() || record->ownUserType() != QLatin1String("A"))
        return;
    if (m_socketHandler)
        m_socketHandler->setStateFlag(0);
    emit sigPromptInterface(QStringLiteral("65"));
}

void TrailBoard::reNewCloudModifyPageData(QJsonValue questionData, bool isVisible)
{
    emit sigUpdateCloudModifyPageView(lesson() ? lesson()->cloudItem() : QJsonObject());
    emit sigOpenCorrect(questionData, isVisible);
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

// ---- Questions for QML -------------------------------------------------------

int TrailBoard::getCurrentCourwareType()
{
    return m_socketHandler ? m_socketHandler->coursewareType().toInt() : 0;
}

int TrailBoard::getNetworkStatus()
{
    return SocketHandler::networkCode(RoomState::current()->m_networkName);
}

QString TrailBoard::justImageIsExisting(QString urls)
{
    QString stripped = urls;
    stripped.remove(QLatin1String("http://"));
    const QString name =
        PlainFileName::reduce(stripped.split(QLatin1Char('/')).last() + QStringLiteral("_pad.gif"), urls,
                              QStringLiteral("_pad.gif"));
    const QString folder = DocumentsFolder::subFolder(QStringLiteral("Lumo/emotion"));
    if (folder.isEmpty())
        return QString();
    const QString path = folder + QLatin1Char('/') + name;
    const QString local = QUrl::fromLocalFile(path).toString();
    if (QFile::exists(path))
        return local;

    const BlockingDownload::Result reply =
        BlockingDownload::getToFile(QUrl(urls + QStringLiteral("_pad.gif")), m_emotionTimeoutMs, path);
    // Only a complete reply is kept: a broken file would be served for good.
    if (!reply.ok) {
        qWarning().noquote() << "TrailBoard::justImageIsExisting download failed" << reply.error;
        return QString();
    }
    qDebug().noquote() << local << "dsaaaaaaaaaaaaaaa";
    return local;
}

// ---- Message texts -----------------------------------------------------------

void TrailBoard::hand(const QString &text, bool append, bool redraw)
{
    m_channel.send(text, append, redraw);
}

QString TrailBoard::ownUserId() const
{
    return lesson() ? lesson()->ownUserId() : QString();
}

QString TrailBoard::authText(const QString &command, const QString &userId, bool granted) const
{
    return OneToOneBoardTexts::auth(command, userId, granted);
}

void TrailBoard::handlEnterClassroom(bool enters)
{
    hand(authText(QStringLiteral("enterRoom"), RoomState::current()->m_enterRequestUserId, enters), true,
         false);
}

void TrailBoard::handlLeaveClassroom(bool leaves)
{
    hand(authText(QStringLiteral("exit"), RoomState::current()->m_exitRequestUserId, leaves), true, false);
}

void TrailBoard::handlePageRequest(bool requests)
{
    hand(authText(QStringLiteral("gotoPage"), RoomState::current()->m_pageRequestUserId, requests), true,
         false);
}

void TrailBoard::setApplyPage()
{
    hand(authText(QStringLiteral("gotoPageRequest"), ownUserId(), true), true, false);
}

void TrailBoard::selectWidgetType(int types)
{
    if (types == 1)
        hand(authText(QStringLiteral("exitRequest"), ownUserId(), true), true, false);
    else if (types == 2)
        m_evaluation->agreeEndLesson();
}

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
    const QString user = userId == QLatin1String("0") ? ownUserId() : userId;
    if (Lesson *record = lesson())
        record->setAvRights(user, videos, audios);
    hand(OneToOneBoardTexts::settingInfo(videos, audios, ownUserId()), false, false);
}

void TrailBoard::setInterfaceUrls(QString urls)
{
    hand(OneToOneBoardTexts::magicface(urls), false, false);
}

void TrailBoard::setSigSendIpLostDelay(QString infor)
{
    hand(QStringLiteral("SYSTEM") + infor, true, false);
}

void TrailBoard::setVideoStream(QString types, QString staues, QString times, QString address)
{
    hand(OneToOneBoardTexts::avControl(types, staues, times, address), true, false);
}

void TrailBoard::upLoadSendUrlHttp(QString https)
{
    if (https.isEmpty() || !m_socketHandler)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(https.toUtf8());
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("message")))
        return;
    QString url;
    if (!OneToOneBoardTexts::uploadedUrl(https, &url)) {
        qDebug().noquote() << "TrailBoard::upLoadSendUrlHttp failed." << doc.object();
        return;
    }
    url.replace(QLatin1String("https"), QLatin1String("http"));
    hand(OneToOneBoardTexts::picture(url, m_socketHandler->currentPage() + 1, WhiteBoardMsg::general6(m_widthRate),
                                     WhiteBoardMsg::general6(m_heightRate)),
         true, true);
}

void TrailBoard::setPictureRate(double widthRate, double heightRate)
{
    m_widthRate = widthRate;
    m_heightRate = heightRate;
}

void TrailBoard::selectedMenuCommand(int pageIndex, int planId, int cloumnId)
{
    qDebug() << "TrailBoard::selectedMenuCommand" << pageIndex << planId << cloumnId;
    hand(OneToOneBoardTexts::column(QString::number(pageIndex), QString::number(planId), QString::number(cloumnId)),
         true, true);
}

void TrailBoard::updataScrollMap(double scrollY)
{
    qDebug() << "==TrailBoard::updataScrollMap==" << scrollY << 0.618;
    hand(OneToOneBoardTexts::zoomInOut(scrollY), true, false);
}

void TrailBoard::sendStudentAnswerToTeacher(QJsonObject questionInfo)
{
    hand(OneToOneBoardTexts::questionAnswer(questionInfo), true, false);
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

void TrailBoard::creatRoomFail()
{
    const TemporaryParameter *tp = RoomState::current();
    const QString text = OneToOneBoardTexts::changeAudioResponse(tp->m_supplier, tp->m_videoType);
    hand(text, true, false);
    qDebug().noquote() << text << "TrailBoard::creatRoomFail";
}

void TrailBoard::disconnectSocket()
{
    hand(kExitRoom, false, false);
}

void TrailBoard::leaveClassroom()
{
    if (!m_socketHandler)
        return;
    hand(kExitRoom, false, false);
    emit sigCloseAllWidgets();
}

void TrailBoard::temporaryExitWidget()
{
    leaveClassroom();
}

void TrailBoard::handlCoursewareNameInfor(QString contents)
{
    hand(contents, true, true);
}

void TrailBoard::setSendStudentId(QString contents)
{
    hand(contents, true, false);
}

void TrailBoard::directSendInformation(QString contents)
{
    hand(contents, false, false);
}

void TrailBoard::sendResponderMsg(int types, QString userName)
{
    if (!m_socketHandler)
        return;
    hand(m_socketHandler->sendResponder(types, 0, userName), true, false);
}

void TrailBoard::startClassBegin() {}

void TrailBoard::disconnectSocket(bool autoReconnect)
{
    Q_UNUSED(autoReconnect)
}

void TrailBoard::setChangeOldIpToNew() {}
