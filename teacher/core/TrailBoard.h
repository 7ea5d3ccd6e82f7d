#pragma once
#include "classroom/core/MessageModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

class GetOffsetImage;
class SocketHandler;
class TemporaryParameter;

// The teacher's board controller for QML: relays the message side's signals
// under its own names, turns the teacher's class-control actions into class
// commands through the send step, and turns a page into what QML shows.
// GUI thread only; without a message side nothing is sent.
class TrailBoard : public QObject
{
    Q_OBJECT
public:
    // QML: the process-wide message side, run-time state and page images.
    explicit TrailBoard(QObject *parent = nullptr);
    TrailBoard(SocketHandler *handler, TemporaryParameter *state, GetOffsetImage *images, QObject *parent = nullptr);

    Q_INVOKABLE void setCourseware(const QString &message);
    Q_INVOKABLE void doviRerazGoPage(int type, int pageNo, int totalNumber);
    Q_INVOKABLE void startClassBegin();
    Q_INVOKABLE void disconnectSocket(bool autoReconnect);
    Q_INVOKABLE void temporaryExitWidget();
    Q_INVOKABLE void finishClassRoom();
    // An answered end-of-lesson request needs nothing more of the board.
    Q_INVOKABLE void agreeEndLesson(int types);
    Q_INVOKABLE void setVideoStream(const QString &types, const QString &staues, const QString &times,
                                    const QString &address, const QString &fileId, const QString &suffix);
    Q_INVOKABLE void setUserAuth(const QString &userId, int up, int trail, int audio, int video);
    // A picture of the emotion panel from the local cache, fetched once.
    Q_INVOKABLE QString justImageIsExisting(const QString &urls);
    Q_INVOKABLE void updataScrollMap(double scrollY);
    Q_INVOKABLE int getCursorPage(const QString &docId);
    Q_INVOKABLE void getOffsetImage(const QString &imageUrl, double offsetY);
    Q_INVOKABLE void setCurrentImageHeight(int height);
    Q_INVOKABLE void allMute(int muteStatus);
    Q_INVOKABLE void insertCourseWare(const QJsonArray &imgUrlList, const QString &fileId, const QString &h5Url,
                                      int coursewareType);
    Q_INVOKABLE void sendRandomSelectMsg(const QString &userId, int type, const QString &userName);
    Q_INVOKABLE void sendReward(const QString &userId, const QString &userName);
    Q_INVOKABLE void sendResponderMsg(int runTimes, int types);
    Q_INVOKABLE void sendTimerMsg(int timerType, int flag, int timesec);
    Q_INVOKABLE void sendH5PlayAnimation(int step);

    // lumo.ini TeacherClassroom/emotionTimeoutMs (15000 when unset).
    void setEmotionTimeoutMs(int ms) { m_emotionTimeoutMs = ms; }

public slots:
    void drawPage(const MessageModel &model);
    void onSigAuthtrail(const QMap<QString, QString> &contents);
    void onSigEnterOrSync(int sync);

signals:
    void sigChangeCurrentPage(int currentPage);
    void sigChangeTotalPage(int totalPage);
    void sigSendUrl(const QString &urls, double width, double height, bool isLongImg, const QString &questionId);
    void sigDroppedRoomIds(const QString &ids);
    void sigSendUserId(const QString &userId);
    void sigToolWidgetHide();
    void sigToolWidgetShow();
    void sigNetworkOnline(bool online);
    void autoChangeIpResult(const QString &autoChangeIpStatus);
    void sigOneStartClass();
    void sigCursorPointer(bool statues, int pointx, int pointy);
    void sigSendHttpUrl(const QString &urls);
    void sigOffsetY(double offsetY);
    void sigStudentAppversion(bool status);
    void sigCurrentImageHeight(double height);
    void sigOssSignUrl(const QString &ossUrl);
    void sigJoinClassroom(const QString &userId);
    void sigPromptInterface(const QString &interfaces);
    void sigStartClassTimeData(const QString &times);
    void sigCloseAllWidgets();
    void sigEndWidget();
    void sigSendDocIDPageNo(const QString &contents);
    void updateFileurlCOntent();
    void sigExitRoomIds(const QString &ids);
    void sigPointerPosition(double xPoint, double yPoint);
    void sigUserIdCameraMicrophone(const QString &usrid, int status);
    void sigVideoAudioUrl(int flag, int time, const QString &dockId);
    void sigIsCourseWare(bool isCourseware);
    void sigFocusTrailboard();
    void sigCurrentLessonTimer(int lessonTimer);
    void sigAutoConnectionNetwork();
    void sigGetCoursewareFaill();
    void sigInterNetChange(int netStatus);
    void sigUserAuth(const QString &userId, int up, int trail, int audio, int video, bool isSynStatus);
    void sigStartResponder(const QJsonObject &responderData);
    void sigIsOnline(const QString &uid, const QString &onlineStatus);
    void sigSynCoursewareType(int docType, const QString &h5Url);
    void sigSynCoursewareInfo(const QJsonObject &jsonObj);
    void sigSynCoursewareStep(const QString &pageId, int step);
    void sigClearScreen();
    // Declared for the views' channel switch; the message side never raises it.
    void sigGetbackAisles();

private:
    // The send step: asCommand to the plug-in's sendMessage, else replyMessage.
    void send(const QString &message, bool asCommand = true, bool redraw = false);
    QString currentWireDoc() const;

    SocketHandler *m_socketHandler;
    TemporaryParameter *m_state;
    GetOffsetImage *m_images;
    int m_emotionTimeoutMs = 15000;
};
