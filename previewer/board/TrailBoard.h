#pragma once
#include "classroom/board/BoardFace.h"
#include "classroom/board/BoardInput.h"
#include "classroom/board/BoardSurface.h"
#include "classroom/core/MessageModel.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class GetOffsetImage;

namespace previewer {

// The previewer's board item: replays the pages its message layer hands over
// (from the recorded lesson trail, or live) onto a transparent board image
// that lies over the page picture, and turns pen, eraser, pointer and shape
// input into board messages. Points are fractions of the item; y in messages
// is a fraction of the whole page content (long pictures). GUI thread only.
class TrailBoard : public BoardFace
{
    Q_OBJECT
public:
    // The message layer the board owns: made by the program (its child of the
    // board). The board reaches it by its slots and signals only: readMessage,
    // sendLocalMessage; sigDrawPage, sigDrawLine, sigZoomInOut.
    using LayerFactory = std::function<QObject *(TrailBoard *board)>;
    static void setLayerFactory(const LayerFactory &factory);

    static constexpr double kShapeWidth = 0.000977;

    // On the program's page images and message layer.
    explicit TrailBoard(QQuickItem *parent = nullptr);
    // On these page images (null: none) and this layer (taken as a child; null: none).
    TrailBoard(GetOffsetImage *images, QObject *layer, QQuickItem *parent = nullptr);
    ~TrailBoard() override;

    void paint(QPainter *painter) override;

    // The board view height: pen widths are fractions of it (default: the
    // launch record's middle board height).
    double boardViewHeight() const { return m_boardViewHeight; }
    void setBoardViewHeight(double height) { m_boardViewHeight = height; }

    QImage boardImage() { return m_surface.image(); }
    const MessageModel &pageModel() const { return m_pageModel; }
    QObject *messageLayer() const { return m_socketHandler; }
    double scrollOffset() const { return m_scrollOffset; }
    int operateStatus() const { return m_input.status(); }
    int cursorType() const { return m_input.shape(); }
    double brushSize() const { return m_input.brush(); }
    double eraserSize() const { return m_input.eraser(); }
    QColor penColor() const { return m_input.color(); }

    // Paints one draw message into the board image; no repaint.
    void parseDrawCommand(const QString &command);
    double contentToViewY(double y) const;
    double viewToContentY(double y) const;
    // The text of one run of stroke points (view fractions), handed to the
    // layer queued and kept on the shown page under "temp".
    void buildTrailMessage(const QVector<QPointF> &points);
    // The trail text buildTrailMessage hands on.
    QString trailText(const QVector<QPointF> &points) const;
    // Chunks of a finished stroke: 35 points apart, up to 38 each.
    static QVector<QVector<QPointF>> strokeChunks(const QVector<QPointF> &points)
    {
        return BoardInput::strokeChunks(points);
    }

    // Lesson requests, exits and emotion pictures.
    // The signed bodies of the two lesson requests.
    QByteArray finishLessonBody(const QString &tags, const QString &names, bool status) const;
    QByteArray evaluationBody(const QString &param1, const QString &param2, const QString &param3) const;
    QString apiHost() const { return m_apiHost; }
    void setApiHost(const QString &host) { m_apiHost = host; }
    // Bounds of the lesson requests and the emotion download (15000, 10000, 15000 ms).
    void setRequestTimeouts(int finishMs, int evaluationMs, int emotionMs);
    // Ends the program after its log went up (tests replace it).
    using ProgramEnd = std::function<void()>;
    void setProgramEnd(const ProgramEnd &end) { m_programEnd = end; }
    QMap<QString, QString> trailAuthMap() const { return m_trailAuthMap; }
    // The page text: {"domain":"page","command":"goto","content":{"page":"<page>"}}.
    static QString pageText(int page);

    // The view's contract beyond every board's: the order of signals, slots
    // and invokables is the meta-object's, which views and tools look up.
signals:
    void sigSendUrl(QString urls, double width, double height, bool isLongImg, QString questionId);
    void sigSendUserId(QString userId);
    void sigNetworkOnline(bool online);
    void sigCurrentQuestionId(QString planId, QString columnId, QString questionId, double offsetY,
                              bool questionBtnStatus);
    void sigOneStartClass();
    void sigCursorPointer(bool statues, int pointx, int pointy);
    void sigOffsetY(double offsetY);
    void sigPlanChange(long lessonId, long planId, long itemId);
    void sigCurrentColumn(long planId, long columnId);
    void sigIsOpenCorrect(bool isOpenStatus);
    void sigIsOpenAnswer(bool isOpenStatus, QString questionId, QString childQuestionId);
    void sigSynColumn(QString planId, QString columnId);
    void sigSynQuestionStatus(bool status);
    void sigStudentAppversion(bool status);
    void sigCurrentImageHeight(double height);
    void sigOssSignUrl(QString ossUrl);
    void sigMouseRelease();
    void sigUserIdCameraMicrophone(QString usrid, int status);
    void sigIsCourseWare();
    void sigCurrentLessonTimer(int lessonTimer);
    void sigAutoConnectionNetwork();
    void sigAnalysisQuestionAnswer(long lessonId, QString questionId, QString planId, QString columnId);

public slots:
    void changeOperateStatus(int status) { m_input.setStatus(status); }
    void changePenColor(QColor color) { m_input.setColor(color); }
    void drawPage(MessageModel model);
    void drawRemoteLine(QString command);
    void changeEraserSize(double size) { m_input.setEraser(size); }
    void changedWay(QString supplier);
    void changedPage();
    void slotsStartClass(QString startTimer);
    void onSigAuthtrail(QMap<QString, QString> contents);
    void onCtentsSizeChanged();
    void onSigEnterOrSync(int sync);
    void onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone);
    void onHttpFinished();
    void onSigSendUrl(QString urls, double width, double height);
    void onSigSendDocIDPageNo(QString docs);
    void getOffSetImage(double offsetX, double offsetY, double zoomRate);
    void onStudentEndClass(QString usrid);

public:
    Q_INVOKABLE void setAllTrails(const QByteArray &trailData);
    Q_INVOKABLE void setCourseware(QString message);
    Q_INVOKABLE void setPenColor(int index) { m_input.setPaletteColor(index); }
    Q_INVOKABLE void changeBrushSize(double size) { m_input.setBrush(size); }
    Q_INVOKABLE void setCursorShapeTypes(int types) { m_input.setShape(types); }
    Q_INVOKABLE void undo();
    Q_INVOKABLE void clearScreen();
    Q_INVOKABLE void addPage();
    Q_INVOKABLE void deletePage();
    Q_INVOKABLE void goPage(int pageIndex);
    Q_INVOKABLE void drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY);
    Q_INVOKABLE void upLoadSendUrlHttp(QString https);
    Q_INVOKABLE void setInterfaceUrls(QString urls);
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
    Q_INVOKABLE void agreeEndLesson(int types);
    Q_INVOKABLE void setSendTopicContent(QString param1, QString param2, QString param3);
    Q_INVOKABLE void setApplyPage();
    Q_INVOKABLE void setOperationVideoOrAudio(QString userId, QString videos, QString audios);
    Q_INVOKABLE void setOpenSutdentVideo(QString videoType);
    Q_INVOKABLE void setChangeOldIpToNew();
    Q_INVOKABLE void setAisle(QString aisle);
    Q_INVOKABLE void setSigSendIpLostDelay(QString infor);
    Q_INVOKABLE void setUserAuth(QString userId, QString authStatus);
    Q_INVOKABLE void setRecoverPage();
    Q_INVOKABLE void finishClassRoom();
    Q_INVOKABLE void getCurrentCourseTotalTimer();
    Q_INVOKABLE void selectedMenuCommand(int pageIndex, int planId, int cloumnId);
    Q_INVOKABLE void lectureCommand(QJsonObject lectureObjecte);
    Q_INVOKABLE void startExercise(QString questionId, int planId, int columnId);
    Q_INVOKABLE void commitExercise(QString questionId, int planId, int columnId);
    Q_INVOKABLE void autoConvertImage(int pageIndex, QString imageUrl, int imgWidth, int imgHeight, QString planId,
                                      int cloumnId, QString quetisonId);
    Q_INVOKABLE void stopQuestion(QString questionId);
    Q_INVOKABLE void commitAnswerPicture(QString imageUrl, int imgWidth, int imgHeight);
    Q_INVOKABLE void openAnswerAnalysis(QString planId, int columnId, QString questionId, QString childQuestionId);
    Q_INVOKABLE void closeAnswerAnalysis(QString planId, int columnId, QString questionId);
    Q_INVOKABLE void openCorrect(QString planId, int columnId, QString questionId);
    Q_INVOKABLE void correctCommand(QString planId, int columnId, QString quetisonId, QString childQuestionId,
                                    int correctType, double score, QString errorReason, int errorTypeId);
    Q_INVOKABLE void closeModifyPanle(int planId, int columnId, QString quetisonId);
    Q_INVOKABLE void updataScrollMap(double scrollY);
    Q_INVOKABLE int getCursorPage(QString docId);
    Q_INVOKABLE void getOffsetImage(QString imageUrl, double offsetY);
    Q_INVOKABLE void commitAnserFail(QString questionId, QString planId, QString columnId);

protected:
    void mousePressEvent(QMouseEvent *event) override { m_input.press(event); }
    void mouseMoveEvent(QMouseEvent *event) override { m_input.move(event); }
    void mouseReleaseEvent(QMouseEvent *event) override { m_input.release(event); }

private:
    void construct(GetOffsetImage *images, QObject *layer, bool fromFactory);
    void connectLayer();
    BoardInput::Rules inputRules() const;
    BoardInput::Hooks inputHooks();
    void freshBoardImage();
    void replay();
    BoardSurface::View view() const;
    void sendPointer(const QPointF &corner);
    // A template filled in one pass, every value escaped for its JSON string.
    bool sendFilled(const QString &frame, const QStringList &values, bool queue, bool redraw = false);
    bool invokeLayer(const char *method);
    QString changeAudioText(const QString &videoType) const;
    bool sendLocal(const QString &text, bool queue, bool redraw);
    void disconnectLayer(bool autoReconnect);
    QByteArray postLessonRequest(const QByteArray &body, int timeoutMs, const char *caller);
    void endProgram();
    double penWidth(double width) const;
    double contentHeight() const;

    BoardSurface m_surface;
    BoardInput m_input;
    MessageModel m_pageModel;
    QPointer<QObject> m_socketHandler;
    QMap<QString, QString> m_trailAuthMap;
    double m_scrollOffset = 0;
    GetOffsetImage *m_images = nullptr;
    double m_boardViewHeight = 0;
    QString m_apiHost;
    int m_finishTimeoutMs = 15000;
    int m_evaluationTimeoutMs = 10000;
    ProgramEnd m_programEnd;
};

} // namespace previewer
