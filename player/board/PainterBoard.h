#pragma once
#include "classroom/core/BoardCommands.h"
#include "BoardPage.h"
#include "PlaybackLesson.h"

#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QQuickPaintedItem>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class GetOffsetImage;
class QTimer;
class LuDovirerazManagerAdapter;

// The player's playback board: loads the recorded lesson the window hands it,
// executes its records on a courseware model of documents and pages, and
// paints the recorded strokes on one retained transparent canvas over the
// courseware view. Points are fractions of the item; heights are mapped
// through the scroll of the page image. GUI thread only; many strokes at
// once are painted by a worker of its own into an image of their own.
class PainterBoard : public QQuickPaintedItem
{
    Q_OBJECT
public:
    struct CanvasStroke
    {
        QString text;
        QString user;
        QString page;
    };

    explicit PainterBoard(QQuickItem *parent = nullptr);
    ~PainterBoard() override;

    // Stores the values and loads folder + "/" + trailName (protocol 1: the data
    // stream form, else text lines).
    Q_INVOKABLE void setData(const QString &lessonId, const QString &date, const QString &filePath,
                             const QString &trailName, int protocolType);
    void loadTrailFile();
    static QStringList readTextLines(const QString &path) { return PlaybackLesson::readTextLines(path); }
    static QStringList readEncryptedLines(const QString &path) { return PlaybackLesson::readEncryptedLines(path); }
    const PlaybackLesson &lesson() const { return m_lesson; }
    int totalTime() const { return m_lesson.totalTime; }
    int protocolType() const { return m_protocolType; }
    void setProtocolType(int type) { m_protocolType = type; }

    // One record, at its moment or again in a seek's replay.
    void executeRecord(const QString &text, const QString &uid, qint64 ts);
    Q_INVOKABLE void resetBoard();
    void sendH5Sync();

    // The timeline: each record at its moment, the audio segment switched when a
    // segment begins, the playing time in whole seconds, seeks by replaying
    // from the first record.
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void seekTime(int rate);
    Q_INVOKABLE void incrementTime();
    Q_INVOKABLE void setPlaySpeed() {}
    Q_INVOKABLE void setMediaStatus(bool mediaStatus);

    // One second of the lesson lasts this long (default 1000 ms); record delays
    // scale with it, so a long lesson can be played in moments.
    void setClockIntervalMs(int ms);
    int clockIntervalMs() const { return m_clockIntervalMs; }
    // The delay the last scheduling chose, in lesson milliseconds; -1 when the
    // play timer was left stopped.
    qint64 lastDelayMs() const { return m_lastDelayMs; }
    bool isPlaying() const;
    bool isClockRunning() const;
    int currentTime() const { return m_currentTime; }
    int segIndex() const { return m_segIndex; }
    int recIndex() const { return m_recIndex; }
    bool mediaEnabled() const { return m_mediaEnabled; }
    qint64 mediaStart() const { return m_mediaStart; }
    QString lastAvUrl() const { return m_lastAvUrl; }

    void paint(QPainter *painter) override;
    void drawStroke(const QString &text);
    void drawPage(BoardPage page);
    // A fraction of the item's height as it lies on the scrolled page image.
    double mappedY(double y) const;

    // What the window's media elements take for a lesson file: a local path
    // as a file URL (QML would resolve a bare path against qrc:/), a URL as it is.
    Q_INVOKABLE QUrl mediaUrl(const QString &pathOrUrl) const;

    Q_INVOKABLE void getOffsetImage(QString imageUrl, double offsetY);
    Q_INVOKABLE void setCurrentImgHeight(double height);

    // Defaults: the player's page images, and a look-up adapter made on first need.
    void setPageImages(GetOffsetImage *images);
    GetOffsetImage *pageImages() const { return m_images; }
    void setCloudDisk(LuDovirerazManagerAdapter *adapter) { m_cloudDisk = adapter; }

    QImage canvas() const;
    // Many strokes at once (a seek, a resize, a big page) are painted on a
    // worker thread; until then the canvas lacks them.
    bool canvasPending() const { return m_jobWanted || m_jobRunning; }
    const QList<CanvasStroke> &canvasStrokes() const { return m_canvasStrokes; }
    const QMap<QString, QList<BoardPage>> &pages() const { return m_pages; }
    QString currentDoc() const { return m_currentDoc; }
    int currentPage() const { return m_currentPage; }
    int docType() const { return m_docType; }
    QString h5Url() const { return m_h5Url; }
    const QList<CachedAnimation> &animations() const { return m_animations; }
    double offsetY() const { return m_offsetY; }
    // The lesson's media after the last "av" record.
    QString vaType() const { return m_vaType; }
    QString controlType() const { return m_controlType; }
    QString avUrl() const { return m_avUrl; }
    QString startTime() const { return m_startTime; }
    qint64 avTs() const { return m_avTs; }

signals:
    void sigSetTotalTime(int seconds);
    void sigCurrentImageHeight(double imageHeight);
    void sigSynCoursewareType(int coursewareType, QString h5Url, QString token);
    void sigSynCoursewareInfo(QJsonObject jsonObj);
    void sigSynCoursewarePage(int page);
    void sigPageOpera(QString type);
    void sigPlayAnimation(QString pageId, int step);
    void sigZoomInOut(double offsetX, double offsetY, double zoomRate);
    void sigCursorPointer(double pointx, double pointy);
    void sigReward();
    void sigRoll(QJsonObject rollDataJson);
    void sigResponder(QJsonObject responderData);
    void sigTimer(QJsonObject timerDataJson);
    void changeBgimg(QString url, double width, double height, QString questionId);

    void sigSetCurrentTime(int time);
    void sigChangePlayBtnStatus(int status);
    void sigPlayerAudio(QString audioPaht);
    void sigPlayer();
    void sigSeek(qint64 values);
    void sigPlayerMedia(QString startTime, QString vaType, QString fileUrl, QString controlType);
    void sigPlayMediaTips();

    // Of the player's question views; no kept record raises them.
    void sigPlanInfo(QJsonObject planInfo, QString planId, QString planType);
    void sigColumnInfo(QString columnId, QString planId, QString pageIndex);
    void sigQuestionInfo(QString questionId, QString planId, QString columnId);
    void sigCurrentQuestionId(QString planId, QString columnId, QString questionId);
    void sigIsOpenAnswer(bool answerStatus, QString questionId, QString childQuestionId);
    void sigIsOpenCorrect(bool correctStatus);
    void sigCommitImage(QString imageUrl, int imageHeight);

    // The canvas holds every stroke again after a painting on the worker thread.
    void sigCanvasPainted();

public slots:
    void onCtentsSizeChanged();
    void getOffSetImage(double offsetX, double offsetY, double zoomRate);

private:
    // What a stroke's fractions are mapped through, taken on the GUI thread.
    struct StrokeMapping
    {
        QSizeF item;
        double imageHeight = 0;
        double offsetY = 0;
        double midHeight = 0;
    };
    // Window signals a seek's replay keeps, the last of each, for its end.
    enum class Shown { CoursewareType, Background, Zoom, Dropped };

    StrokeMapping mapping() const;
    void show(Shown kind, std::function<void()> emitter);
    void beginDeferring() { ++m_deferring; }
    void endDeferring();
    void paintShown(int from);
    void startPaintJob();
    void finishPaintJob(int generation, const QImage &image);
    void replayRecord(const PlaybackRecord &r, qint64 lessonMs);
    void showMomentAfterReplay(qint64 targetMs);
    void forgetReplay();
    void runPendingSeek();

    PlaybackRecord advance();
    void startPlayTimer(qint64 lessonMs);
    void endOfLesson();
    void toStopped();
    void freshCanvas();
    BoardPage currentPageCopy() const;
    void redraw();

    void onTrail(const QString &text, const QString &uid);
    void onDoc(const QJsonObject &content);
    void onPage(const QJsonObject &content);
    void onOperation(const QString &uid, const QJsonObject &content);
    void onAv(const QJsonObject &content, qint64 ts);
    QJsonArray cloudImages(const QString &dockId);

    QString m_lessonId;
    QString m_date;
    QString m_filePath;
    QString m_trailName;
    int m_protocolType = 2;
    PlaybackLesson m_lesson;

    QImage m_canvas;
    QList<CanvasStroke> m_canvasStrokes;
    double m_offsetY = 0;
    double m_currentImgHeight = 0;
    QMutex m_drawLock;
    GetOffsetImage *m_images = nullptr;
    LuDovirerazManagerAdapter *m_cloudDisk = nullptr;
    bool m_ownsCloudDisk = false;
    QHash<QString, QJsonArray> m_cloudAnswers;

    QMap<QString, QList<BoardPage>> m_pages;
    QMap<QString, int> m_savedPageIndex;
    QString m_currentDoc;
    int m_currentPage = 0;
    int m_docType = 0;
    QString m_h5Url;
    QList<CachedAnimation> m_animations;
    QMap<QString, QString> m_avPaths;
    QString m_vaType;
    QString m_controlType;
    QString m_avUrl;
    QString m_startTime;
    qint64 m_avTs = 0;

    QTimer *m_playTimer = nullptr;
    QTimer *m_clockTimer = nullptr;
    int m_clockIntervalMs = 1000;
    qint64 m_lastDelayMs = -1;
    int m_segIndex = 0;
    int m_recIndex = -1;
    int m_currentTime = 0;
    bool m_mediaEnabled = true;
    bool m_askMediaOnce = true;
    QString m_lastAvUrl;
    qint64 m_mediaStart = 0;
    // A record may wait for the cloud disk in a nested event loop; timer
    // ticks and clicks that come meanwhile must not run the timeline again.
    bool m_busy = false;
    bool m_playPending = false;

    // Strokes on the canvas since it was last cleared, in order; the first
    // m_painted are painted or with the worker.
    QVector<QString> m_shown;
    int m_painted = 0;
    int m_deferring = 0;
    int m_generation = 0;
    std::shared_ptr<std::atomic<int>> m_liveGeneration = std::make_shared<std::atomic<int>>(0);
    bool m_jobWanted = false;
    bool m_jobRunning = false;
    int m_jobCount = 0;
    QTimer *m_jobTimer = nullptr;
    QThreadPool m_painterThread;

    // A seek's replay: window signals kept, the tools' records since they
    // were last closed, the last pointer and reward.
    bool m_replaying = false;
    struct Kept
    {
        qint64 seq = 0;
        std::function<void()> emitter;
    };
    QHash<int, Kept> m_kept;
    qint64 m_keptSeq = 0;
    struct AtMoment
    {
        const PlaybackRecord *record = nullptr;
        qint64 lessonMs = 0;
    };
    QVector<AtMoment> m_timerSince;
    QVector<AtMoment> m_responderSince;
    QVector<AtMoment> m_rollSince;
    AtMoment m_lastPoint;
    AtMoment m_lastReward;
    int m_pendingSeek = -1;
};
