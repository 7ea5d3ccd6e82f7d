#pragma once
#include "MessageModel.h"
#include "SocketHandlerServices.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class MessageTransport;
class QTimer;

// The engine's intervals, and its clock; tests shorten or drive them.
struct SocketHandlerTiming
{
    int sendIntervalMs = 400;
    int resendCheckMs = 500;
    int resendAfterMs = 2000;
    int audioQualityMs = 120000;
    // Bound of the history request's wait.
    int syncTimeoutMs = 15000;
    // Milliseconds since the epoch; unset: the system clock.
    std::function<qint64()> now;
};

// One "playAnimation" command as the engine keeps it.
struct CachedAnimation
{
    QString dockId;
    QString kind;
    QString pageNo;
    QString reserved;
    int step = 0;
};

// The classroom message engine: room entry, the send queue with its
// acknowledgements and resends, the inbound class commands and the courseware
// page lists. GUI thread only.
class SocketHandler : public QObject
{
    Q_OBJECT
public:
    using Timing = SocketHandlerTiming;

    static SocketHandler *getInstance();

    // transport null: the classroom link to the lesson's server, owned by the engine.
    // A transport handed in is used as it is and not deleted.
    explicit SocketHandler(MessageTransport *transport = nullptr, const Timing &timing = Timing(),
                           QObject *parent = nullptr);
    ~SocketHandler() override;

    void setServices(const SocketHandlerServices &services);

    // Applies a message the program produced itself and sends it: queued when
    // append, else at once. Only compact messages (with "cmd") are applied and sent.
    void sendLocalMessage(const QString &text, bool append, bool redraw);

    // Builders of the compact messages; a numbered one takes its sn now.
    QString buildMessage(const QString &cmd, quint64 lid, quint64 uid, const QJsonObject &content);
    QString sendTrail(const QJsonObject &content);
    QString sendPageOperation(int type, int pageNo, int totalNum, const QString &dockId);
    QString sendPointerPosition(int x, int y);
    QString sendResponder(int type, int time, const QString &name);
    QString sendEnterRoom();
    // These four go out at once; each returns the text it sent.
    QString sendAck();
    QString sendHeartbeat();
    QString sendSynFin();
    QString sendFinish();

    void setStateFlag(int value) { m_stateFlag = value; }

    void handleMessage(const QString &text);
    void handleClassCommand(const QString &cmd, const QString &text);
    void handleUsersStatus(const QJsonValue &content);

    QString getMessageCmd(const QString &text);
    QString getMessageDockId(const QString &text);
    QString getMessagePageId(const QString &text);
    QString getMessageUid(const QString &text);

    // Page lists.
    bool switchCourseware(const QString &text);
    bool updateCoursewareInfo(const QString &dockId, const QString &text);
    void insertCoursewarePages(const QJsonArray &urls, const QString &dockId);

    // Room state after entry.
    bool syncUserHistoryRequest(QJsonArray &msgs);
    QString buildSyncRequest(bool includeSelf);
    void replayHistory(const QJsonArray &msgs);
    void syncUserHistoryComplete();
    void synCoursewareInfo();

    // Puts the current server last in the preferred address list.
    void restGoodIpList();

    // Read access for the board and for tests.
    int currentPage() const { return m_currentPage; }
    QString currentDockId() const { return m_currentDockId; }
    QList<MessageModel> pages(const QString &dockId) const { return m_dockPages.value(dockId); }
    QStringList dockIds() const { return m_dockPages.keys(); }
    QString enterRoomText() const { return m_enterRoomMsg; }
    QString netType() const { return m_netType; }
    qint64 lastRecvSn() const { return m_lastRecvSn; }
    QStringList queued() const;
    QString inFlight() const { return m_inFlight; }
    bool exitPending() const { return m_exitPending; }
    bool entered() const { return m_entered; }
    QList<CachedAnimation> animations() const { return m_animations; }
    // Added for the board item (TrailBoard::getCurrentCourwareType).
    QString coursewareType() const { return m_coursewareType; }

    // 3 for a wireless interface name, 4 for any other.
    static int networkCode(const QString &interfaceName);

signals:
    void sigEnterOrSync(int sync);
    void sigExitRoomIds(QString ids);
    void sigDroppedRoomIds(QString ids);
    void sigSendUserId(QString userId);
    void sigUserIdExitClassroom(QString userId);
    void sigEnterRoomRequest(QString userId);
    void sigIsCourseWare();
    void sigSendHttpUrl(QString urls);
    void sigStudentEndClass(QString usrid);
    void sigStartClassTimeData(QString times);
    void sigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone);
    void sigAuthtrail(QMap<QString, QString> rights);
    void sigPointerPosition(double xPoint, double yPoint);
    void sigInterNetChange(int netWorkStatus);
    void sigTrophy(QString userId);
    void sigAuthChange(QString userId, int up, int trail, int audio, int video, bool isSynComplete);
    void sigMuteChange(QString userId, int muteStatus);
    void sigResetTimerView(QJsonObject timerData);
    void sigPlayAv(QJsonObject avData);
    void sigStartRandomSelectView(QJsonObject randomData);
    void sigStartResponder(QJsonObject responderData);
    void sigH5Courseware(int coursewareType, QString h5Url);
    void sigTeaOnline(QString userId, QString isOnline, bool isStartLesson);
    void sigUsersInRoom(QList<QString> users);
    void sigBrushPermisions(QMap<QString, QString> brushPermisions);
    void sigPagePermisions(QMap<QString, QString> pagePermisions);
    void sigSupplier(QString supplier);
    void sigVideoType(QString videoType);
    void sigDrawPage(MessageModel model);
    void sigClearScreen();
    void sigDrawLine(QString command);
    void sigEnterFailed();
    void sigAvUrl(QString avType, QString startTime, QString controlType, QString avUrl);
    void justNetConnect(bool hasNetConnect);
    void autoChangeIpResult(QString autoChangeIpStatus);
    void sigClassBegin();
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
    void sigZoomInOut(double offsetX, double offsetY, double zoomRate);
    void sigPlayAnimation(QString pageId, int step);
    void sigGetLessonListFail();
    void sigSynCoursewareInfo(QJsonObject jsonObj);
    void sigSynCoursewareStep(QString pageId, int step);
    void sigPageOpera(QString type);

public slots:
    void undo();
    void addPage();
    void deletePage();
    void goPage(int pageIndex);
    void picture(const QString &url, double width, double height);
    void clearScreen();
    void justChangeIp(bool isSuccess);
    void autoChangeIp();
    void socketPrepareSlot(bool status);

private slots:
    void readMessage(const QString &message);
    void sendMessage(const QString &message);
    void sendMessage();
    void reSendMessage();
    void sendAudioQuality();
    void reSubmitAnswer();

private:
    enum class Sender { Anyone, TeacherOrSelf, ServerOrSelf };
    struct Outgoing
    {
        QString text;
        QString cmd;
        qint64 sn = 0;
    };

    qint64 now() const;
    qint64 takeSn(const QString &cmd);
    QString build(const QString &cmd, const QJsonObject &content, const QString &lidText);
    void enqueueMessage(const QString &text);
    void releaseInFlight();
    bool checkAwaitedCmd(const QString &cmd);
    bool checkAwaitedSn(qint64 sn);
    void killProcess();

    void dispatch(const QJsonObject &object, const QString &text);
    void applyClassCommand(const QString &cmd, const QJsonObject &object, const QString &text);
    bool senderAllowed(const QString &cmd, const QString &uid) const;
    static Sender senderRule(const QString &cmd);
    void ownRoomEntry(const QString &uid);
    void roomEntry(const QString &uid);
    void lessonEnd(const QString &uid);

    void onTrail(const QString &uid, const QJsonObject &content, const QString &text);
    void onPoint(const QJsonObject &content);
    void onDoc(const QJsonObject &content, const QString &text);
    void onAv(const QJsonObject &content);
    void onPage(const QJsonObject &content);
    void onAuth(const QJsonObject &content);
    void onMuteAll(const QJsonObject &content);
    void onZoom(const QJsonObject &content);
    void onOperation(const QString &uid, const QJsonObject &content);
    void onReward(const QJsonObject &content);
    void onRoll(const QString &uid, const QJsonObject &content);
    void onResponder(const QString &uid, const QJsonObject &content);
    void onTimer(const QJsonObject &content);
    void onStartClass();
    void onPlayAnimation(const QJsonObject &object, const QJsonObject &content);

    bool switchCourseware(const QJsonObject &content, const QString &text);
    bool updateCoursewareInfo(const QString &dockId, const QJsonObject &content, const QString &text);
    QList<MessageModel> *currentPages();
    // Keeps m_currentPage inside the current list; false when the list is empty.
    bool clampCurrentPage();
    void redrawCurrentPage();
    void emitCurrentPage();
    void setCurrentDock(const QString &dockId);
    void saveCurrentPageIndex();
    void resetPages();
    static QString pagesKey(const QString &dockId);
    bool readClassStartRecord();

    int m_currentPage = 0;
    QString m_coursewareType = QStringLiteral("1");
    QString m_currentDockId = QStringLiteral("DEFAULT");
    bool m_synced = false;
    int m_avFlagState = 0;
    int m_avPlayTimeSec = 0;
    QString m_avDockId;
    MessageTransport *m_socket = nullptr;
    bool m_ownsSocket = false;
    QTimer *m_sendTimer = nullptr;
    QTimer *m_audioQualityTimer = nullptr;
    QString m_inFlight;
    qint64 m_inFlightSn = -1;
    QString m_inFlightCmd;
    QString m_enterRoomMsg;
    QMap<QString, QList<MessageModel>> m_dockPages;
    QMap<QString, int> m_dockPageIndex;
    QMap<QString, QString> m_rightsMap;
    bool m_entered = false;
    int m_stateFlag = 0;
    int m_dropCount = 0;
    bool m_autoSwitching = false;
    bool m_switchDone = true;
    int m_autoChangeCount = 0;
    QString m_answerText;
    QTimer *m_answerTimer = nullptr;
    QString m_netType;
    qint64 m_sn = 1;
    qint64 m_lastRecvSn = 0;
    QMutex m_snLock;
    QList<Outgoing> m_queue;
    mutable QMutex m_queueLock;
    QTimer *m_resendTimer = nullptr;
    qint64 m_lastSendTime = 0;
    bool m_linkReady = false;
    bool m_acked = false;
    bool m_exitPending = false;
    bool m_firstSyncDone = false;
    QString m_h5Url;
    int m_docType = 0;
    int m_lastAnimStep = 0;
    QList<CachedAnimation> m_animations;

    Timing m_timing;
    SocketHandlerServices m_services;
};
