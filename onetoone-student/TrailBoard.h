#pragma once
#include "MessageModel.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QString>
#include <QVector>

#include <functional>

class LessonEvaluation;
class QNetworkReply;

namespace onetoone_student {

class SocketHandler;

// The student's board item (QML type TrailBoard 1.0): shows the current
// page with its strokes, sends the student's own strokes once the teacher
// allows a tool, answers the teacher after each audio/video entry, reports
// camera, microphone and delay, and is the window's way to the message
// handler it creates.
class TrailBoard : public QQuickPaintedItem
{
    Q_OBJECT
public:
    // The handler boards made by QML create; unset: the program's own.
    using HandlerFactory = std::function<SocketHandler *(QObject *parent)>;
    static void setHandlerFactory(const HandlerFactory &factory);

    explicit TrailBoard(QQuickItem *parent = nullptr);
    // On the given handler, which the board then owns.
    explicit TrailBoard(SocketHandler *handler, QQuickItem *parent = nullptr);
    ~TrailBoard() override;

    void paint(QPainter *painter) override;

    SocketHandler *socketHandler() const { return m_handler; }
    const MessageModel &currentPage() const { return m_currentPage; }
    QVector<QPointF> collectedPoints() const { return m_points; }
    int operateStatus() const { return m_operateStatus; }
    QMap<QString, QString> rights() const { return m_authTrail; }
    const QImage &surface() const { return m_surface; }

    // Chunks of a stroke of n points: [35k, min(35k + 38, n)) for k up to (n - 1) / 35.
    static QVector<QVector<QPointF>> strokeChunks(const QVector<QPointF> &points);
    // The trail message of one chunk (points at exactly (0, 0) left out).
    static QString trailMessage(const QVector<QPointF> &chunk, double width, const QColor &color, bool eraser);
    // The answer after an audio/video entry.
    static QString channelAnswer(const QString &supplier, const QString &audioName, const QString &videoType,
                                 bool success);
    // The audio name of a failed entry: "2" depends on the peers' version.
    static QString failedAudioName(const QString &supplier, const QString &peerVersion);
    static QString succeededAudioName(const QString &supplier);
    static QString settingInfoFrame(const QString &camera, const QString &microphone, int delay,
                                    const QString &ownUserId);
    static QString correctMessage(bool open, const QString &planId, const QString &columnId,
                                  const QString &questionId);
    // Prompt codes for the window of one handler code; empty: none.
    static QStringList promptCodes(int sync);
    // Whether the teacher's client understands the end request: above 2.3 on
    // a system described as "Window…", above 2.11 elsewhere.
    static bool peerTakesEndRequest(const QString &appVersion, const QString &systemDescription);
    LessonEvaluation *lessonEvaluation() const { return m_evaluation; }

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
    void sigCouldUseNewBoard(bool could);
    void sigTeaChangeVersionToOld();
    void sigVideoSpan(QString videoSpan);

public slots:
    void reNewCloudModifyPageData(QJsonValue questionData, bool isVisible);
    void changeOperateStatus(int status);
    void changePenColor(QColor color);
    void drawPage(MessageModel model);
    void drawRemoteLine(QString command);
    void openPolygonPanel(int points);
    void openEllipsePanel();
    void changeEraserSize(double size);
    void onSigAuthtrail(QMap<QString, QString> contents);
    void clearScreen();
    void onSigPointerPosition(double xpoint, double ypoint);
    void onPointerTimerout();
    void onCtentsSizeChanged();
    void onSigEnterOrSync(int sync);
    void onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone);
    void onHttpFinished();
    void onSigSendUrl(QString urls, double width, double height);
    void onSigSendDocIDPageNo(QString docs);
    void onFinishedReply(QNetworkReply *reply);
    void onStudentEndClass(QString usrid);
    void getOffSetImage(double offsetX, double offsetY, double zoomRate);
    void onGetUnsatisfactoryOptionsFinished(QNetworkReply *reply);
    void creatRoomFail();
    void creatRoomSuccess();
    void videoQulaity();
    // The older channel's way back is not taken by the student.
    void onSigChangeV2ToV1();
    void slotRequestVideoSpan();

public:
    Q_INVOKABLE void setPenColor(int pencolors);
    Q_INVOKABLE void changeBrushSize(double size);
    Q_INVOKABLE void setCursorShapeTypes(int types);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void addPage();
    Q_INVOKABLE void deletePage();
    Q_INVOKABLE void goPage(int pageIndex);
    Q_INVOKABLE void drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY);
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
    // Uploads the logs, leaves the channel and the room, closes the windows.
    Q_INVOKABLE void temporaryExitWidget();
    Q_INVOKABLE void sendTopicContent(QString tags, QString names, bool status);
    Q_INVOKABLE void handlCoursewareNameInfor(QString contents);
    Q_INVOKABLE void setVideoStream(QString types, QString staues, QString times, QString address);
    Q_INVOKABLE void setSendStudentId(QString contents);
    Q_INVOKABLE void directSendInformation(QString contents);
    Q_INVOKABLE void disconnectSocket();
    Q_INVOKABLE void selectWidgetType(int types);
    Q_INVOKABLE void setSendTopicContent(bool status1, bool status2, bool status3, QString tags);
    Q_INVOKABLE void setSaveStuEvaluationContents(int stuSatisfiedFlag, QString optionId, QString otherReason);
    Q_INVOKABLE void setApplyPage();
    Q_INVOKABLE void setOperationVideoOrAudio(QString userId, QString videos, QString audios, int pingValue);
    Q_INVOKABLE void setChangeOldIpToNew();
    Q_INVOKABLE void setSigSendIpLostDelay(QString infor);
    Q_INVOKABLE void setSendEndLessonRequest();
    Q_INVOKABLE void sendStudentAnswerToTeacher(QJsonObject questionInfo);
    Q_INVOKABLE void sendOpenAnswerParse(QString planId, QString columnId, QString questionId,
                                         QString childQuestionId, bool isOpen);
    Q_INVOKABLE void sendOpenCorrect(QString planId, QString columnId, QString questionId, QString childQuestionId,
                                     bool isOpen);
    Q_INVOKABLE void selectedMenuCommand(int pageIndex, int planId, int cloumnId);
    Q_INVOKABLE void updataScrollMap(double scrollY);
    Q_INVOKABLE int getCurrentCourwareType();
    Q_INVOKABLE void getUnsatisfactoryOptions();
    Q_INVOKABLE bool checkReduceLesson();
    Q_INVOKABLE int getNetworkStatus();
    Q_INVOKABLE void deviceLoad();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void init();
    void hand(const QString &text, bool queued);
    void buildTrailMessage(const QVector<QPointF> &chunk);
    void freshSurface();
    void paintMessage(const QString &text);
    QString ownUserId() const;

    SocketHandler *m_handler = nullptr;
    LessonEvaluation *m_evaluation = nullptr;
    MessageModel m_currentPage;
    QImage m_surface;
    QVector<QPointF> m_points;
    QMap<QString, QString> m_authTrail;
    int m_operateStatus = 0;
    int m_moveCount = 0;
    double m_brushWidth = 0.000997;
    double m_eraserSize = 0.025;
    QColor m_penColor = QColor(QStringLiteral("#000000"));
    double m_scrollY = 0;
    class QTimer *m_pointerTimer = nullptr;
    class QTimer *m_videoQualityTimer = nullptr;
};

} // namespace onetoone_student
