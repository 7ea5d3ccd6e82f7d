#pragma once
#include "classroom/board/BoardFace.h"
#include "classroom/board/BoardInput.h"
#include "classroom/board/BoardSurface.h"
#include "classroom/board/GetOffsetImage.h"
#include "classroom/core/MessageModel.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QPointF>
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
class TrailBoard : public LessonBoardFace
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
    QString justImageIsExisting(QString urls) override;

    SocketHandler *socketHandler() const { return m_socketHandler; }
    QImage boardImage() { return m_surface.image(); }
    const MessageModel &currentPage() const { return m_currentPage; }
    double offsetY() const { return m_offsetY; }
    int operateStatus() const { return m_input.status(); }
    int cursorShapeType() const { return m_input.shape(); }
    double brushWidth() const { return m_input.brush(); }
    double eraserWidth() const { return m_input.eraser(); }
    QColor penColor() const { return m_input.color(); }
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
    static QVector<QVector<QPointF>> strokeChunks(const QVector<QPointF> &points)
    {
        return BoardInput::strokeChunks(points);
    }
    // The window's prompt codes for one engine code; empty: none.
    static QStringList promptCodes(int sync);

    Q_INVOKABLE void setPenColor(int pencolors) { m_input.setPaletteColor(pencolors); }
    Q_INVOKABLE void setCursorShapeTypes(int types) { m_input.setShape(types); }
    Q_INVOKABLE void changeBrushSize(double size) { m_input.setBrush(size); }
    Q_INVOKABLE void undo();
    Q_INVOKABLE void addPage();
    Q_INVOKABLE void deletePage();
    Q_INVOKABLE void goPage(int pageIndex);
    Q_INVOKABLE void drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY);
    Q_INVOKABLE void upLoadSendUrlHttp(QString https);
    Q_INVOKABLE void handlePageRequest(bool requests);
    Q_INVOKABLE virtual void leaveClassroom();
    Q_INVOKABLE void handlLeaveClassroom(bool leaves);
    Q_INVOKABLE void handlEnterClassroom(bool enters);
    Q_INVOKABLE void disconnectSocket(bool autoReconnect);
    Q_INVOKABLE void disconnectSocket();
    Q_INVOKABLE virtual void temporaryExitWidget();
    Q_INVOKABLE virtual void sendTopicContent(QString tags, QString names, bool status);
    Q_INVOKABLE virtual void selectWidgetType(int types);
    Q_INVOKABLE virtual void setSendTopicContent(bool status1, bool status2, bool status3, QString tags);
    Q_INVOKABLE virtual bool setSaveStuEvaluationContents(QString stuSatisfiedFlag, QString optionId, QString otherReason);
    Q_INVOKABLE virtual void setSigSendIpLostDelay(QString infor);
    Q_INVOKABLE virtual void setSendEndLessonRequest();
    Q_INVOKABLE void sendStudentAnswerToTeacher(QJsonValue questionInfo);
    Q_INVOKABLE void selectedMenuCommand(int pageIndex, QString planId, QString cloumnId);
    Q_INVOKABLE virtual void getUnsatisfactoryOptions();
    Q_INVOKABLE virtual bool checkReduceLesson();
    Q_INVOKABLE void setApplyPage();
    Q_INVOKABLE void setOperationVideoOrAudio(QString userId, QString videos, QString audios);
    Q_INVOKABLE int getCurrentCourwareType();
    Q_INVOKABLE int getNetworkStatus();
    Q_INVOKABLE void deviceLoad();

signals:
    void sigVideoSpan(QString videoSpan);
    void sigCouldUseNewBoard(bool could);
    void sigTeaChangeVersionToOld();

public slots:
    void reNewCloudModifyPageData(QJsonValue questionData, bool isVisible);
    void slotRequestVideoSpan();
    void changeOperateStatus(int status) { m_input.setStatus(status); }
    void changePenColor(QColor color) { m_input.setColor(color); }
    void changeEraserSize(double size) { m_input.setEraser(size); }
    void drawPage(MessageModel model);
    void drawRemoteLine(QString command);
    void onSigAuthtrail(QMap<QString, QString> contents);
    void clearScreen();
    void onSigPointerPosition(double xpoint, double ypoint);
    virtual void onPointerTimerout();
    void onSigEnterOrSync(int sync);
    virtual void onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone);
    void onSigSendUrl(QString urls, double width, double height);
    void onSigSendDocIDPageNo(QString docs);
    virtual void onStudentEndClass(QString usrid);
    void onHttpFinished();
    void onFinishedReply(QNetworkReply *reply);
    void onGetUnsatisfactoryOptionsFinished(QNetworkReply *reply);
    virtual void creatRoomFail();
    void videoQulaity();

protected:
    void mousePressEvent(QMouseEvent *event) override { m_input.press(event); }
    void mouseMoveEvent(QMouseEvent *event) override { m_input.move(event); }
    void mouseReleaseEvent(QMouseEvent *event) override { m_input.release(event); }
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    // Helpers and state open to the programs' variants of the board.
    void init();
    void connectEngine();
    static BoardInput::Rules inputRules();
    void freshLayer();
    void replayPage();
    void repaintPage() override;
    BoardSurface::View view() const;
    void hand(const QString &text, bool queued, bool redraw) override;
    // The classroom's lesson end and evaluation, made at the first call.
    LessonEvaluation *lessonEnd();
    QString ownUserId() const;
    double pageHeight() const;
    // H'' of the ellipse height unit.
    double ellipseUnit() const;
    // The pointer picture's corner, in item pixels.
    void sendPointer(const QPointF &corner);
    void sendDeviceLoad(int cpuRate);

    BoardSurface m_surface;
    BoardInput m_input;
    SocketHandler *m_socketHandler = nullptr;
    QTimer *m_pointerTimer = nullptr;
    QTimer *m_videoQualityTimer = nullptr;
    QMap<QString, QString> m_authTrail;
    MessageModel m_currentPage;
    Timing m_timing;
    QString m_diskFolder;
    bool m_loadPending = false;
};

} // namespace onetoone_sitin
