#pragma once
#include "classroom/board/TrailBoard.h"

#include <QColor>
#include <QMutex>
#include <QPointF>
#include <QString>
#include <QVector>

class QNetworkReply;
class QTimer;

namespace sitin_small {

// The observer's board: the small-group board item that also paints. It owns
// the observer's message engine, paints every page and draw message into its
// surface with the boards' one painter, and turns the pointer into strokes and
// teaching-pointer positions in the compact form. Local shapes stay on this
// board. Points are fractions of the item: x of its width, y of its height
// (view) or of the page content (messages).
class TrailBoard : public ::TrailBoard
{
    Q_OBJECT
public:
    // The board QML makes: on a new observer engine of its own.
    explicit TrailBoard(QQuickItem *parent = nullptr);
    // Takes the engine as its child (none: the board paints, and sends nothing).
    explicit TrailBoard(::SocketHandler *engine, QQuickItem *parent = nullptr);
    ~TrailBoard() override;

    int operateStatus() const { return m_operateStatus; }
    int cursorShapeType() const { return m_cursorShape; }
    double brushWidth() const { return m_brushWidth; }
    double eraserWidth() const { return m_eraserWidth; }
    QColor penColor() const { return m_penColor; }
    QImage boardImage() { return surface(); }
    bool pointerTimerActive() const;

    // The time between the two processor samples of deviceLoad() (500 ms).
    void setLoadSampleMs(int ms) { m_loadSampleMs = ms; }
    // The folder whose volume's free space deviceLoad() reports (the home folder).
    void setDiskFolder(const QString &folder) { m_diskFolder = folder; }

    // Paints one compact draw message into the surface; no repaint.
    void parseDrawCommand(const QString &text);
    // Sends one run of stroke points (view fractions) as a "trail" message and
    // keeps it on the board's page.
    void buildTrailMessage(const QVector<QPointF> &points);

    double contentToViewY(double y) const;
    double viewToContentY(double y) const;

    // What QML reaches, in the order of this board's QML contract: each is
    // declared here, the shared board's by a call of its own implementation.
    Q_INVOKABLE void setPenColor(int pencolors);
    Q_INVOKABLE void changeBrushSize(double size);
    Q_INVOKABLE void setCursorShapeTypes(int types);
    Q_INVOKABLE void setEraserSize(double size);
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
    Q_INVOKABLE void setOperationVideoOrAudio(QString userId, QString videos, QString audios);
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
    Q_INVOKABLE void operationClearScreen(int type, int pageNo, int totalNum);
    Q_INVOKABLE void sendResponderMsg(int types);

    // The shared board's signals of these names arrive here too (see
    // relaySharedSignals); this board emits through the shared ones, so
    // listeners of either see each once.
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
    void sigCPURate(int cpuRate);
    void sigTrophy(QString userId);
    // Without the shared engine's sync flag, which this program's views never read.
    void sigAuthChange(QString userId, int up, int trail, int audio, int video);
    void sigMuteChange(QString userId, int muteStatus);
    void sigResetTimerView(QJsonObject timerData);
    void sigPlayAv(QJsonObject avData);
    void sigStartRandomSelectView(QJsonObject randomData);
    void sigStartResponder(QJsonObject responderData);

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
    void clearScreen(int type, int pageNo, int totalNum);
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
    void videoQulaity();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintPage() override;

private:
    void relaySharedSignals();
    void updateCursorShape();
    // A pointer position (item pixels, the picture's offset already taken off).
    void sendPointer(double x, double y);
    // Width as a fraction of the board height, for the painter's item units.
    double itemWidth(double boardFraction) const;
    double boardHeightPx() const;

    QPointF m_previousPoint;
    QPointF m_lastPoint;
    QMutex m_mutex;
    QColor m_penColor = QColor(0, 0, 0, 255);
    int m_operateStatus = 0;
    QVector<QPointF> m_points;
    double m_brushWidth = 0.000997;
    double m_eraserWidth = 0.025;
    int m_moveCount = 0;
    QTimer *m_pointerTimer = nullptr;
    int m_cursorShape = 0;
    int m_loadSampleMs = 500;
    QString m_diskFolder;
};

} // namespace sitin_small
