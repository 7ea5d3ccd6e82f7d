#pragma once
#include "BoardMessageChannel.h"
#include "classroom/core/MessageModel.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QQuickPaintedItem>
#include <QString>

#include <functional>

class SocketHandler;

// The classroom board item: QML's face of the message engine. It relays the
// engine's room, rights, class-tool and courseware signals, redraws on every
// page the engine hands over, turns enter/sync codes into prompt codes and
// hands the student's in-class actions to the engine as message texts. It
// paints a transparent surface only; strokes are the drawing board's.
class LessonEvaluation;

class TrailBoard : public QQuickPaintedItem
{
    Q_OBJECT
public:
    // What the board reads and writes of the program's lesson record.
    class Lesson
    {
    public:
        virtual QString ownUserId() const = 0;
        virtual QString ownUserType() const = 0; // "A" or "B"
        virtual QString teacherUserId() const = 0;
        virtual QJsonObject cloudItem() const = 0;
        // Calls visit with the camera and microphone texts kept for each of
        // the other students with that id; visit may change them.
        virtual void visitStudentMedia(const QString &userId,
                                       const std::function<void(QString &camera, QString &microphone)> &visit) = 0;
        virtual void setAvRights(const QString &userId, const QString &video, const QString &audio) = 0;

    protected:
        ~Lesson() = default;
    };
    // The program hands in its record before its QML is loaded; without one
    // the board knows no user and keeps nothing.
    static void setLesson(Lesson *lesson);

    // The engine boards made by QML relay; the program sets it before its
    // QML is loaded.
    using EngineAccessor = std::function<SocketHandler *()>;
    static void setEngineAccessor(const EngineAccessor &accessor);

    // On the engine of the accessor (none set: as with no engine).
    explicit TrailBoard(QQuickItem *parent = nullptr);
    // On the given engine (none: every operation that needs one does nothing).
    explicit TrailBoard(SocketHandler *engine, QQuickItem *parent = nullptr);
    ~TrailBoard() override;

    void paint(QPainter *painter) override;

    void setMessageTap(BoardMessageChannel::Tap tap) { m_channel.setTap(std::move(tap)); }
    const MessageModel &currentPage() const { return m_currentPage; }
    double currentOffsetY() const { return m_currentOffsetY; }

    // Invokable methods in the order the board view knows them.
    Q_INVOKABLE void addPage();
    Q_INVOKABLE void deletePage();
    Q_INVOKABLE void goPage(int pageIndex);
    Q_INVOKABLE void upLoadSendUrlHttp(QString https);
    Q_INVOKABLE void setPictureRate(double widthRate, double heightRate);
    Q_INVOKABLE void setInterfaceUrls(QString urls);
    Q_INVOKABLE QString justImageIsExisting(QString urls);
    Q_INVOKABLE void startClassBegin();
    Q_INVOKABLE void handlePageRequest(bool requests);
    Q_INVOKABLE void leaveClassroom();
    Q_INVOKABLE void disconnectSocket(bool autoReconnect);
    Q_INVOKABLE void handlLeaveClassroom(bool leaves);
    Q_INVOKABLE void handlEnterClassroom(bool enters);
    Q_INVOKABLE void temporaryExitWidget();
    Q_INVOKABLE void handlCoursewareNameInfor(QString contents);
    Q_INVOKABLE void setVideoStream(QString types, QString staues, QString times, QString address);
    Q_INVOKABLE void setSendStudentId(QString contents);
    Q_INVOKABLE void directSendInformation(QString contents);
    Q_INVOKABLE void disconnectSocket();
    Q_INVOKABLE void selectWidgetType(int types);
    Q_INVOKABLE void setApplyPage();
    Q_INVOKABLE void setOperationVideoOrAudio(QString userId, QString videos, QString audios);
    Q_INVOKABLE void setChangeOldIpToNew();
    Q_INVOKABLE void setSigSendIpLostDelay(QString infor);
    Q_INVOKABLE void sendStudentAnswerToTeacher(QJsonObject questionInfo);
    Q_INVOKABLE void sendOpenAnswerParse(QString planId, QString columnId, QString questionId,
                                         QString childQuestionId, bool isOpen);
    Q_INVOKABLE void sendOpenCorrect(QString planId, QString columnId, QString questionId, QString childQuestionId,
                                     bool isOpen);
    Q_INVOKABLE void selectedMenuCommand(int pageIndex, int planId, int cloumnId);
    Q_INVOKABLE void updataScrollMap(double scrollY);
    Q_INVOKABLE int getCurrentCourwareType();
    Q_INVOKABLE int getNetworkStatus();
    Q_INVOKABLE void sendResponderMsg(int types, QString userName);

    // The end of the lesson, done by the board's LessonEvaluation.
    Q_INVOKABLE bool checkReduceLesson();
    Q_INVOKABLE void getUnsatisfactoryOptions();
    Q_INVOKABLE void checkReduceLessonThenGetOptions();
    Q_INVOKABLE bool setSaveStuEvaluationContents(int stuSatisfiedFlag, QString optionId, QString otherReason);
    Q_INVOKABLE void setSendTopicContent(bool status1, bool status2, bool status3, QString tags);
    Q_INVOKABLE void sendTopicContent(QString tags, QString names, bool status);
    Q_INVOKABLE void setSendEndLessonRequest();
    LessonEvaluation *lessonEvaluation() const { return m_evaluation; }

    int emotionTimeoutMs() const { return m_emotionTimeoutMs; }
    void setEmotionTimeoutMs(int ms) { m_emotionTimeoutMs = ms; }

signals:
    void sigChangeCurrentPage(int currentPage);
    void sigChangeTotalPage(int totalPage);
    void sigSendUrl(QString urls, double width, double height);
    void sigDroppedRoomIds(QString ids);
    void sigToolWidgetHide();
    void sigToolWidgetShow();
    void sigSendHttpUrl(QString urls);
    void sigPromptInterface(QString interfaces);
    void sigStartClassTimeData(QString times);
    void sigCloseAllWidgets();
    void sigEndWidget();
    void sigSendDocIDPageNo(QString contents);
    void updateFileurlCOntent();
    void sigMousePress();
    void sigExitRoomIds(QString ids);
    void sigPointerPosition(double xPoint, double yPoint);
    void sigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone);
    void sigVideoAudioUrl(QString avType, QString startTime, QString controlType, QString avUrl);
    void sigFocusTrailboard();
    void justNetConnect(bool hasNetConnect);
    void autoChangeIpResult(QString autoChangeIpStatus);
    void sigShowNewCourseware(QJsonValue coursewareData);
    void sigShowNewCoursewareItem(QJsonValue coursewareItemData);
    void sigStarAnswerQuestion(QJsonValue questionData);
    void sigStopAnswerQuestion(QJsonValue questionData);
    void sigOpenAnswerParsing(QJsonValue questionData);
    void sigCloseAnswerParsing(QJsonValue questionData);
    void sigOpenCorrect(QJsonValue questionData, bool isVisible);
    void sigCloseCorrect(QJsonValue questionData);
    void sigCorrect(QJsonValue questionData);
    void sigAutoPicture(QJsonValue questionData);
    void sigHideQuestionView(bool hideColumnMenu);
    void sigUpdateCloumMenuIndex(int columnId);
    void sigUpdateCloudModifyPageView(QJsonObject questionData);
    void sigZoomInOut(double offsetX, double offsetY, double zoomRate);
    void sigGetLessonListFail();
    void sigCurrentImageHeight(double imageHeight);
    void sigGetUnsatisfactoryOptions(QJsonObject optionsData);
    void sigInterNetChange(int netStatus);
    void sigTrophy(QString userId);
    void sigAuthChange(QString userId, int up, int trail, int audio, int video, bool isSynComplete);
    void sigMuteChange(QString userId, int muteStatus);
    void sigResetTimerView(QJsonObject timerData);
    void sigPlayAv(QJsonObject avData);
    void sigStartRandomSelectView(QJsonObject randomData);
    void sigStartResponder(QJsonObject responderData);
    void sigH5Courseware(int docType, QString h5Url);
    void sigPlayAnimation(QString pageId, int step);
    void sigSynCoursewareInfo(QJsonObject jsonObj);
    void sigPageOpera(QString type);
    void sigClearScreen();
    void sigTeaOnline(QString userId, QString isOnline, bool isStartLesson);
    void sigClassBegin();

public slots:
    void reNewCloudModifyPageData(QJsonValue questionData, bool isVisible);
    void drawPage(MessageModel model);
    void openPolygonPanel(int points);
    void openEllipsePanel();
    void onSigAuthtrail(QMap<QString, QString> contents);
    void onCtentsSizeChanged();
    void onSigEnterOrSync(int sync);
    void onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone);
    void onSigSendUrl(QString urls, double width, double height);
    void onSigSendDocIDPageNo(QString docs);
    void onStudentEndClass(QString usrid);
    void getOffSetImage(double offsetX, double offsetY, double zoomRate);
    void creatRoomFail();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    // For boards that paint their pages: called after the surface was made
    // fresh for a page or a new size; the board repaints afterwards.
    virtual void paintPage() {}
    void freshSurface();
    QImage &surface() { return m_boardPixmap; }
    MessageModel &page() { return m_currentPage; }
    SocketHandler *socketHandler() const { return m_socketHandler; }
    void hand(const QString &text, bool append, bool redraw);
    QString ownUserId() const;

private:
    void init();
    void connectEngine();
    static Lesson *lesson();
    QString authText(const QString &command, const QString &userId, bool granted) const;

    double m_currentOffsetY = 0.0;
    // Transparent; an image so the scene graph may paint it from its own thread.
    QImage m_boardPixmap;
    SocketHandler *m_socketHandler = nullptr;
    BoardMessageChannel m_channel;
    LessonEvaluation *m_evaluation = nullptr;
    QMap<QString, QString> m_authTrail;
    double m_widthRate = 1.0;
    double m_heightRate = 1.0;
    MessageModel m_currentPage;
    int m_emotionTimeoutMs = 5000;
};
