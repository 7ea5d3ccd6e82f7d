#pragma once
#include "classroom/board/BoardPainter.h"
#include "classroom/board/GetOffsetImage.h"
#include "classroom/core/MessageModel.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QMutex>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class LessonEvaluation;
class QNetworkReply;
class QTimer;

namespace onetoone_sitin {

class SocketHandler;

// Intervals of the board, injectable for tests.
struct BoardTiming
{
    int pointerMs = 2000;
    int videoQualityMs = 60000;
    // Between the two processor samples of deviceLoad().
    int loadSampleMs = 1000;
};

// The one-to-one board: the transparent layer over the page image on which
// every stroke and shape of the page is painted, and QML's controller of the
// classroom. It owns the message engine, relays its signals, and turns the
// observer's pointer and strokes into draw messages. Positions are fractions:
// x of the item width; y of the item height (view) or of the page content
// (messages).
class TrailBoard : public QQuickPaintedItem
{
    Q_OBJECT
public:
    using Timing = BoardTiming;
    // How boards made by QML get their engine (unset: a plain SocketHandler).
    using EngineFactory = std::function<SocketHandler *(QObject *parent)>;
    static void setEngineFactory(const EngineFactory &factory);
    static void setDefaultTiming(const Timing &timing);
    // The sit-in's page images: kept as downloaded, named by the last two parts
    // of any address of more than one, every download reported.
    static GetOffsetImage::Variant pageImageRules(const std::function<void(const QJsonObject &)> &report);

    explicit TrailBoard(QQuickItem *parent = nullptr);
    // On the given engine, which the board takes as its child.
    TrailBoard(SocketHandler *engine, const Timing &timing, QQuickItem *parent = nullptr);
    ~TrailBoard() override;

    void paint(QPainter *painter) override;

    SocketHandler *socketHandler() const { return m_socketHandler; }
    QImage boardImage() const { return m_boardPixmap; }
    const MessageModel &currentPage() const { return m_currentPage; }
    double offsetY() const { return m_offsetY; }
    int operateStatus() const { return m_operateStatus; }
    int cursorShapeType() const { return m_cursorShape; }
    double brushWidth() const { return m_brushWidth; }
    double eraserWidth() const { return m_eraserWidth; }
    QColor penColor() const { return m_penColor; }
    QMap<QString, QString> rights() const { return m_authTrail; }
    bool pointerTimerActive() const;
    bool videoQualityTimerActive() const;
    // The folder whose volume's free space deviceLoad() reports (the home folder).
    void setDiskFolder(const QString &folder) { m_diskFolder = folder; }

    double contentToViewY(double y) const;
    double viewToContentY(double y) const;
    // Paints one draw message into the layer (no repaint request).
    void parseDrawCommand(const QString &text);
    // One chunk of the local stroke (view fractions) as a trail message,
    // handed to the engine and kept on the page.
    void buildTrailMessage(const QVector<QPointF> &chunk);
    // The trail text of a chunk, as buildTrailMessage() sends it.
    virtual QString trailMessage(const QVector<QPointF> &chunk) const;
    // Chunks of at most 38 points stepping 35: consecutive ones share three.
    static QVector<QVector<QPointF>> strokeChunks(const QVector<QPointF> &points);
    // The window's prompt codes for one engine code; empty: none.
    static QStringList promptCodes(int sync);

    Q_INVOKABLE void setPenColor(int pencolors);
    Q_INVOKABLE void setCursorShapeTypes(int types);
    Q_INVOKABLE void changeBrushSize(double size);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void addPage();
    Q_INVOKABLE void deletePage();
    Q_INVOKABLE void goPage(int pageIndex);
    Q_INVOKABLE void drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY);
    Q_INVOKABLE void upLoadSendUrlHttp(QString https);
    Q_INVOKABLE void setPictureRate(double widthRate, double heightRate);
    Q_INVOKABLE QString justImageIsExisting(QString urls);
    Q_INVOKABLE void setInterfaceUrls(QString urls);
    Q_INVOKABLE void handlePageRequest(bool requests);
    Q_INVOKABLE virtual void leaveClassroom();
    Q_INVOKABLE void handlLeaveClassroom(bool leaves);
    Q_INVOKABLE void handlEnterClassroom(bool enters);
    Q_INVOKABLE void startClassBegin();
    Q_INVOKABLE virtual void setChangeOldIpToNew();
    Q_INVOKABLE void disconnectSocket(bool autoReconnect);
    Q_INVOKABLE void disconnectSocket();
    Q_INVOKABLE virtual void temporaryExitWidget();
    Q_INVOKABLE virtual void sendTopicContent(QString tags, QString names, bool status);
    Q_INVOKABLE void handlCoursewareNameInfor(QString contents);
    Q_INVOKABLE void setVideoStream(QString types, QString staues, QString times, QString address);
    Q_INVOKABLE void setSendStudentId(QString contents);
    Q_INVOKABLE virtual void selectWidgetType(int types);
    Q_INVOKABLE virtual void setSendTopicContent(bool status1, bool status2, bool status3, QString tags);
    Q_INVOKABLE virtual bool setSaveStuEvaluationContents(QString stuSatisfiedFlag, QString optionId, QString otherReason);
    Q_INVOKABLE virtual void setSigSendIpLostDelay(QString infor);
    Q_INVOKABLE virtual void setSendEndLessonRequest();
    Q_INVOKABLE void sendStudentAnswerToTeacher(QJsonValue questionInfo);
    Q_INVOKABLE void sendOpenAnswerParse(QString planId, QString columnId, QString questionId,
                                         QString childQuestionId, bool isOpen);
    Q_INVOKABLE virtual void sendOpenCorrect(QString planId, QString columnId, QString questionId, QString childQuestionId,
                                     bool isOpen);
    Q_INVOKABLE void selectedMenuCommand(int pageIndex, QString planId, QString cloumnId);
    Q_INVOKABLE void updataScrollMap(double scrollY);
    Q_INVOKABLE virtual void getUnsatisfactoryOptions();
    Q_INVOKABLE virtual bool checkReduceLesson();
    Q_INVOKABLE void directSendInformation(QString contents);
    Q_INVOKABLE void setApplyPage();
    Q_INVOKABLE void setOperationVideoOrAudio(QString userId, QString videos, QString audios);
    Q_INVOKABLE int getCurrentCourwareType();
    Q_INVOKABLE int getNetworkStatus();
    Q_INVOKABLE void deviceLoad();

signals:
    void sigChangeCurrentPage(int currentPage);
    void sigChangeTotalPage(int totalPage);
    void sigSendUrl(QString urls, double width, double height);
    void sigDroppedRoomIds(QString ids);
    void sigToolWidgetHide();
    void sigToolWidgetShow();
    void sigVideoSpan(QString videoSpan);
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
    void sigInterNetChange(int netStatus);
    void sigCouldUseNewBoard(bool could);
    void sigTeaChangeVersionToOld();
    void sigCurrentImageHeight(double imageHeight);
    void sigGetUnsatisfactoryOptions(QJsonObject optionsData);

public slots:
    void reNewCloudModifyPageData(QJsonValue questionData, bool isVisible);
    void slotRequestVideoSpan();
    void changeOperateStatus(int status);
    void changePenColor(QColor color);
    void changeEraserSize(double size);
    void drawPage(MessageModel model);
    void drawRemoteLine(QString command);
    void openPolygonPanel(int points);
    void openEllipsePanel();
    void onSigAuthtrail(QMap<QString, QString> contents);
    void clearScreen();
    void onSigPointerPosition(double xpoint, double ypoint);
    virtual void onPointerTimerout();
    void onCtentsSizeChanged();
    void onSigEnterOrSync(int sync);
    virtual void onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone);
    void onSigSendUrl(QString urls, double width, double height);
    void onSigSendDocIDPageNo(QString docs);
    virtual void onStudentEndClass(QString usrid);
    void onHttpFinished();
    void onFinishedReply(QNetworkReply *reply);
    void onGetUnsatisfactoryOptionsFinished(QNetworkReply *reply);
    void getOffSetImage(double offsetX, double offsetY, double zoomRate);
    virtual void creatRoomFail();
    void videoQulaity();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    // Helpers and state open to the programs' variants of the board.
    void init();
    void connectEngine();
    void freshLayer();
    void replayPage();
    // A trail message as the painter's line (true), anything else false.
    bool strokeLine(const QString &text, BoardPainter::Line *line) const;
    void hand(const QString &text, bool queued, bool redraw);
    // The classroom's lesson end and evaluation, made at the first call.
    LessonEvaluation *lessonEnd();
    QString ownUserId() const;
    QPointF viewFraction(const QPointF &pos) const;
    double pageHeight() const;
    // H'' of the ellipse height unit.
    double ellipseUnit() const;
    void applyCursorShape();
    void sendPointer(const QPointF &pos);
    void drawLineToImage(const QVector<QPointF> &points, double width, const QColor &color, int mode);
    void drawLocalLineSegment();
    void drawPolygonToImage(const QVector<QPointF> &points, double width, const QColor &color, int mode);
    void drawEllipseToImage(const QRectF &rect, double width, const QColor &color, double angle);
    void sendDeviceLoad(int cpuRate);

    double m_offsetY = 0;
    QPointF m_previousPoint;
    QPointF m_currentPoint;
    QMutex m_mutex;
    // An image rather than a pixmap: the scene graph may paint from its own thread.
    QImage m_boardPixmap;
    QColor m_penColor = QColor(0, 0, 0, 255);
    int m_operateStatus = 0;
    QVector<QPointF> m_points;
    double m_brushWidth = 0.000997;
    double m_eraserWidth = 0.02;
    int m_moveCount = 0;
    SocketHandler *m_socketHandler = nullptr;
    QTimer *m_pointerTimer = nullptr;
    QTimer *m_videoQualityTimer = nullptr;
    QMap<QString, QString> m_authTrail;
    int m_cursorShape = 1;
    double m_widthRate = 1.0;
    double m_heightRate = 1.0;
    MessageModel m_currentPage;
    Timing m_timing;
    QString m_diskFolder;
    bool m_loadPending = false;
};

} // namespace onetoone_sitin
