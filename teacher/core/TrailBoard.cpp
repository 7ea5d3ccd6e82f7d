/*
 * Links the board's QML to the classroom's socket handler. A call from QML becomes a message built
 * by the handler, which then goes back to it through send(). In the other direction the handler's
 * signals are passed on, or first turned into prompt codes and page signals by the slots here. The
 * handler and the image provider may be null, so methods that use them test them first. Emotion
 * pictures take a path of their own, from a cache folder or a blocking download.
 */
#include "TrailBoard.h"

#include "classroom/board/BlockingDownload.h"
#include "classroom/core/CoursewarePageStore.h"
#include "platform/os/DocumentsFolder.h"
#include "classroom/board/GetOffsetImage.h"
#include "platform/os/LumoSettings.h"
#include "platform/os/PlainFileName.h"
#include "SocketHandler.h"
#include "TeacherCommands.h"
#include "TeacherPageStore.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>

// Uses the shared instances; the constructor below takes the same three objects as arguments, so
// others can be put in their place.
TrailBoard::TrailBoard(QObject *parent)
    : TrailBoard(SocketHandler::getInstance(), TemporaryParameter::gestance(), GetOffsetImage::getInstance(), parent)
{
}

TrailBoard::TrailBoard(SocketHandler *handler, TemporaryParameter *state, GetOffsetImage *images, QObject *parent)
    : QObject(parent), m_socketHandler(handler), m_state(state), m_images(images)
{
    bool ok = false;
    // Unset or malformed text leaves ok false, and zero or a negative number is turned down too,
    // so the member's default stays in those cases.
    const int ms = LumoSettings::text(QStringLiteral("TeacherClassroom/emotionTimeoutMs")).toInt(&ok);
    if (ok && ms > 0)
        m_emotionTimeoutMs = ms;
    // Connected ahead of the return below, so image heights still arrive when there is no handler.
    if (m_images)
        connect(m_images, &GetOffsetImage::sigCurrentImageHeight, this, &TrailBoard::sigCurrentImageHeight);
    SocketHandler *h = m_socketHandler;
    if (!h)
        return;
    // These three go through slots that work out what QML is told.
    connect(h, &SocketHandler::sigDrawPage, this, &TrailBoard::drawPage);
    connect(h, &SocketHandler::sigEnterOrSync, this, &TrailBoard::onSigEnterOrSync);
    connect(h, &SocketHandler::sigAuthtrail, this, &TrailBoard::onSigAuthtrail);
    connect(h, &SocketHandler::sigAvUrl, this, &TrailBoard::sigVideoAudioUrl);
    connect(h, &SocketHandler::sigSendUserId, this, &TrailBoard::sigSendUserId);
    connect(h, &SocketHandler::autoChangeIpResult, this, &TrailBoard::autoChangeIpResult);
    connect(h, &SocketHandler::sigAutoConnectionNetwork, this, &TrailBoard::sigAutoConnectionNetwork);
    connect(h, &SocketHandler::sigOffsetY, this, &TrailBoard::sigOffsetY);
    connect(h, &SocketHandler::sigInterNetChange, this, &TrailBoard::sigInterNetChange);
    connect(h, &SocketHandler::sigJoinClassroom, this, &TrailBoard::sigJoinClassroom);
    connect(h, &SocketHandler::sigIsCourseWare, this, &TrailBoard::sigIsCourseWare);
    connect(h, &SocketHandler::sigSynCoursewareType, this, &TrailBoard::sigSynCoursewareType);
    connect(h, &SocketHandler::sigSynCoursewareInfo, this, &TrailBoard::sigSynCoursewareInfo);
    connect(h, &SocketHandler::sigUserAuth, this, &TrailBoard::sigUserAuth);
    connect(h, &SocketHandler::sigStartResponder, this, &TrailBoard::sigStartResponder);
    connect(h, &SocketHandler::sigIsOnline, this, &TrailBoard::sigIsOnline);
    connect(h, &SocketHandler::sigSynCoursewareStep, this, &TrailBoard::sigSynCoursewareStep);
    connect(h, &SocketHandler::sigClearScreen, this, &TrailBoard::sigClearScreen);
}

// The single way out for messages; without a handler the message is dropped silently.
void TrailBoard::send(const QString &message, bool asCommand, bool redraw)
{
    if (m_socketHandler)
        m_socketHandler->sendMessage(message, asCommand, redraw);
}

// Uses the handler without a test, so callers must have checked it. The id is put through wireId
// because the store's own form of it is not the one sent.
QString TrailBoard::currentWireDoc() const
{
    return CoursewarePageStore::wireId(m_socketHandler->pages().currentDockId());
}

// Splits one page model into separate signals: first the offset, then the picture with its size
// and question id, and last the page numbers.
void TrailBoard::drawPage(const MessageModel &model)
{
    emit sigOffsetY(model.offsetY);
    // Both texts are needed: a page with a question id but no picture is not a long image.
    const bool isLongImg = !model.questionId.isEmpty() && !model.bgimg.isEmpty();
    emit sigSendUrl(model.bgimg, model.width, model.height, isLongImg, model.questionId);
    qDebug().noquote() << "==TrailBoard::drawPage::new==";
    emit sigChangeCurrentPage(model.getCurrentPage());
    emit sigChangeTotalPage(model.getTotalPage());
}

// The contents of the map are not looked at; the prompt appears only while a class is being held.
void TrailBoard::onSigAuthtrail(const QMap<QString, QString> &)
{
    if (m_state->m_isHavingClass)
        emit sigPromptInterface(QStringLiteral("62"));
}

// Turns a state number into the prompt text QML expects. Some numbers pass as they are, 3 depends
// on the class flags, 18 and 201 have texts of their own, and an unlisted number is only logged.
void TrailBoard::onSigEnterOrSync(int sync)
{
    qDebug().noquote() << "===onSigEnterOrSync===" << sync;
    switch (sync) {
    case 0:
    case 1:
    case 2:
    case 88:
        emit sigPromptInterface(QString::number(sync));
        break;
    case 3:
        // The order of the tests matters: with both flags set the answer is "4". Only
        // m_isHavingClass set gives "3", and neither gives "5".
        emit sigPromptInterface(m_state->m_isAlreadyClass ? QStringLiteral("4")
                                : m_state->m_isHavingClass ? QStringLiteral("3")
                                                           : QStringLiteral("5"));
        break;
    case 18:
        emit sigPromptInterface(QStringLiteral("lodingCourseFail"));
        break;
    case 201:
        emit sigPromptInterface(QStringLiteral("opencarm"));
        break;
    default:
        break;
    }
}

// Parses the message only to check that "content"."urls" is an array with entries, then sends the
// original text unchanged. Text that is not valid JSON parses to an empty object and so ends in
// the failure signal.
void TrailBoard::setCourseware(const QString &message)
{
    qDebug().noquote() << "===TrailBoard::setCourseware===";
    const QJsonObject o = QJsonDocument::fromJson(message.toLocal8Bit()).object();
    const QJsonValue urls = o.value(QStringLiteral("content")).toObject().value(QStringLiteral("urls"));
    if (urls.isArray() && !urls.toArray().isEmpty()) {
        send(message, true, true);
        return;
    }
    qDebug().noquote() << "=====url::null======";
    emit sigGetCoursewareFaill();
}

void TrailBoard::doviRerazGoPage(int type, int pageNo, int totalNumber)
{
    qDebug().noquote() << "====doviRerazGoPage====" << type << pageNo << totalNumber;
    // The test in send() would come too late, as the handler is already used to build its
    // argument.
    if (!m_socketHandler)
        return;
    send(m_socketHandler->sendPage(type, pageNo, totalNumber, currentWireDoc()), true, true);
}

void TrailBoard::startClassBegin()
{
    if (m_socketHandler)
        send(m_socketHandler->sendStartClass());
}

void TrailBoard::disconnectSocket(bool) {}

void TrailBoard::temporaryExitWidget()
{
    qDebug().noquote() << "TrailBoard::temporaryExitWidget";
    if (m_socketHandler)
        send(m_socketHandler->sendExitRoom());
}

void TrailBoard::finishClassRoom()
{
    qDebug().noquote() << "TrailBoard::finishClassRoom";
    if (m_socketHandler)
        send(m_socketHandler->sendFinish());
}

void TrailBoard::agreeEndLesson(int types)
{
    qDebug().noquote() << "TrailBoard::agreeEndLesson" << types;
}

// Reduces the status text to a number: "pause" gives 1, "stop" gives 2 and other text gives 0.
// "pause" is looked for first and wins if both occur. A time that is not a whole number in text
// form is sent as 0.
void TrailBoard::setVideoStream(const QString &types, const QString &staues, const QString &times,
                                const QString &address, const QString &fileId, const QString &suffix)
{
    Q_UNUSED(types)
    const int state = staues.contains(QLatin1String("pause")) ? 1 : staues.contains(QLatin1String("stop")) ? 2 : 0;
    qDebug().noquote() << "TrailBoard::setVideoStream" << state << times << fileId;
    if (m_socketHandler)
        send(m_socketHandler->sendAv(state, times.toInt(), fileId, address, suffix));
}

void TrailBoard::setUserAuth(const QString &userId, int up, int trail, int audio, int video)
{
    qDebug().noquote() << "==setUserAuth::userId==" << userId << up << trail << audio << video;
    if (m_socketHandler)
        send(m_socketHandler->sendAuth(userId, up, trail, audio, video));
}

QString TrailBoard::justImageIsExisting(const QString &urls)
{
    QString stripped = urls;
    stripped.remove(QStringLiteral("http://"));
    // Empty parts are skipped, so a slash at the end does not produce an empty name; an address
    // with no parts at all is returned as it came.
    const QStringList parts = stripped.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return urls;
    // The name comes from outside: it stays a plain file name in the cache folder.
    const QString name = PlainFileName::reduce(parts.last() + QStringLiteral("_pad.gif"), urls, QStringLiteral(".gif"));
    const QString folder = DocumentsFolder::subFolder(QStringLiteral("Lumo/emotion"));
    const QString path = QDir(folder).filePath(name);
    // A cached picture ends the call without any network access.
    if (QFileInfo::exists(path))
        return QStringLiteral("file:///") + path;
    // The caller waits here, for at most the time limit set in the constructor.
    const BlockingDownload::Result got =
        BlockingDownload::get(QUrl(urls + QStringLiteral("_pad.gif")), m_emotionTimeoutMs);
    // The body is written only after a good download, and a failed write is treated like a failed
    // download.
    if (!got.ok || !BlockingDownload::writeComplete(path, got.body)) {
        qDebug().noquote() << "TrailBoard::justImageIsExisting no picture:" << got.error;
        return urls;
    }
    return QStringLiteral("file:///") + path;
}

// Only the vertical position varies; the other two numbers are sent as 0.
void TrailBoard::updataScrollMap(double scrollY)
{
    if (m_socketHandler)
        send(m_socketHandler->sendZoom(currentWireDoc(), 0, 0, scrollY));
}

// Gives the page index to show for a courseware. The current index is kept if docId has such a
// page, otherwise the saved index is asked for. With the current index at 4 and three pages in
// docId, 4 is out of range and the saved one is used. Without a handler the result is 1.
int TrailBoard::getCursorPage(const QString &docId)
{
    if (!m_socketHandler)
        return 1;
    const TeacherPageStore &pages = m_socketHandler->pages();
    const int current = pages.currentPage();
    if (current >= 0 && current < pages.pages(docId).size())
        return current;
    qDebug().noquote() << "===cuttents::old=====";
    return pages.savedPageIndex(docId, 1);
}

void TrailBoard::getOffsetImage(const QString &imageUrl, double offsetY)
{
    if (!m_images)
        return;
    // The previous picture is emptied first, so it does not stand in for the new one while that is
    // being fetched.
    m_images->setImage(QImage());
    m_images->getOffSetImage(imageUrl, offsetY);
}

void TrailBoard::setCurrentImageHeight(int height)
{
    if (m_images)
        m_images->setCurrentImageHeight(height);
}

void TrailBoard::allMute(int muteStatus)
{
    if (m_socketHandler)
        send(m_socketHandler->sendMuteAll(muteStatus));
}

// Stores the pages locally and then announces them with the page to open. An empty list ends the
// call with no message and no signal.
void TrailBoard::insertCourseWare(const QJsonArray &imgUrlList, const QString &fileId, const QString &h5Url,
                                  int coursewareType)
{
    qDebug().noquote() << "==insertCourseWare==" << fileId << imgUrlList.size() << coursewareType;
    if (!m_socketHandler || imgUrlList.isEmpty())
        return;
    QStringList urls;
    for (const QJsonValue &v : imgUrlList)
        urls.append(v.toString());
    m_socketHandler->commands().insertCoursewarePages(fileId, urls, coursewareType);
    // Must follow the insertion, because getCursorPage measures the current index against the
    // pages stored under fileId.
    const int page = getCursorPage(fileId);
    send(m_socketHandler->sendDoc(page, urls.size(), fileId, urls, h5Url, coursewareType), true, true);
}

void TrailBoard::sendRandomSelectMsg(const QString &userId, int type, const QString &userName)
{
    qDebug().noquote() << "TrailBoard::sendRandomSelectMsg" << userId << type;
    if (m_socketHandler)
        send(m_socketHandler->sendRoll(userId, type, userName));
}

// The last two values are the same for every reward; only the student's id and name vary.
void TrailBoard::sendReward(const QString &userId, const QString &userName)
{
    if (m_socketHandler)
        send(m_socketHandler->sendReward(userId, userName, 1, 5000));
}

// The handler takes the type first and the running time second, the reverse of this method's own
// order.
void TrailBoard::sendResponderMsg(int runTimes, int types)
{
    if (m_socketHandler)
        send(m_socketHandler->sendResponder(types, runTimes));
}

void TrailBoard::sendTimerMsg(int timerType, int flag, int timesec)
{
    if (m_socketHandler)
        send(m_socketHandler->sendTimer(timerType, flag, timesec));
}

// Passes false for both flags, whereas courseware and page turns are sent with both true.
void TrailBoard::sendH5PlayAnimation(int step)
{
    qDebug().noquote() << "TrailBoard::sendH5PlayAnimation" << step;
    if (m_socketHandler)
        send(m_socketHandler->sendPlayAnimation(step), false, false);
}
