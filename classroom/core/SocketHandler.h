#pragma once
#include "BoardCommands.h"
#include "ClassCommands.h"
#include "CoursewarePageStore.h"
#include "LinkLossRules.h"
#include "MessageModel.h"
#include "RoomHistory.h"
#include "pc-common/engine/SenderTable.h"
#include "SocketHandlerProfile.h"
#include "SocketHandlerServices.h"
#include "SocketHandlerSession.h"
#include "SocketHandlerTiming.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class EngineRecord;
class MessageTransport;
class QTimer;
class SendQueue;

// The classroom message engine of the small-group student classroom: room
// entry, sending, the inbound class commands and the room state they build,
// behind the names the board and the window use. It composes the parts that
// know no program (SendQueue: one message in flight, acknowledgements,
// resends and numbering; SenderTable: who may send what; ServerSwitcher,
// inside LinkLossRules: moves after link losses; CoursewarePageStore: the
// page lists; RoomHistory: the history on entry) with this classroom's own
// rules (ClassCommands, BoardCommands, LinkLossRules). The values its
// messages and sender checks carry come in through setSession(); the room
// state it builds (roster, rights, lesson flags, current server) it keeps in
// the lesson record and run-time parameters, where the board and the window
// read it. GUI thread only.
class SocketHandler : public QObject
{
    Q_OBJECT
public:
    using Timing = SocketHandlerTiming;

    static SocketHandler *getInstance();

    // transport null: the classroom link to the lesson's server, owned by the engine.
    // A transport handed in is used as it is and not deleted.
    // profile: the rules of the program's classroom; the defaults are the student's.
    explicit SocketHandler(MessageTransport *transport = nullptr, const Timing &timing = Timing(),
                           QObject *parent = nullptr, const SocketHandlerProfile &profile = SocketHandlerProfile());
    ~SocketHandler() override;

    void setServices(const SocketHandlerServices &services);
    // The lesson values; the room-entry text and the network kind follow them.
    void setSession(const SocketHandlerSession &session);
    const SocketHandlerSession &session() const { return m_session; }
    const SocketHandlerProfile &profile() const { return m_profile; }
    // The lesson record the engine reads and writes; by default the one
    // current at construction (EngineRecord::current()). Not owned; null keeps it.
    void setRecord(EngineRecord *record);
    EngineRecord *record() const { return m_record; }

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
    void handleUsersStatus(const QJsonValue &content) { m_commands.usersStatus(content); }

    QString getMessageCmd(const QString &text);
    QString getMessageDockId(const QString &text);
    QString getMessagePageId(const QString &text);
    QString getMessageUid(const QString &text);

    // Page lists.
    bool switchCourseware(const QString &text) { return m_board.switchCourseware(text); }
    bool updateCoursewareInfo(const QString &dockId, const QString &text)
    {
        return m_board.updateCoursewareInfo(dockId, text);
    }
    void insertCoursewarePages(const QJsonArray &urls, const QString &dockId)
    {
        m_board.insertCoursewarePages(urls, dockId);
    }

    // Room state after entry.
    bool syncUserHistoryRequest(QJsonArray &msgs);
    QString buildSyncRequest(bool includeSelf);
    void replayHistory(const QJsonArray &msgs);
    void syncUserHistoryComplete() { m_commands.showSynchronisedState(); }
    void synCoursewareInfo() { m_board.synCoursewareInfo(); }

    // Puts the current server last in the preferred address list.
    void restGoodIpList() { m_linkLoss.prepareList(); }

    // Read access for the board and for tests.
    int currentPage() const { return m_pages.currentPage(); }
    QString currentDockId() const { return m_pages.currentDockId(); }
    QList<MessageModel> pages(const QString &dockId) const { return m_pages.pages(dockId); }
    QStringList dockIds() const { return m_pages.dockIds(); }
    QString enterRoomText() const { return m_enterRoomMsg; }
    QString netType() const { return m_netType; }
    qint64 lastRecvSn() const { return m_lastRecvSn; }
    QStringList queued() const;
    QString inFlight() const;
    bool exitPending() const { return m_exitPending; }
    // The history of an own entry is being fetched; received messages wait.
    bool historyPending() const { return m_historyPending; }
    bool entered() const { return m_entered; }
    QList<CachedAnimation> animations() const { return m_board.animations(); }
    // Added for the board item (TrailBoard::getCurrentCourwareType).
    QString coursewareType() const { return m_pages.coursewareType(); }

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
    // The board's own page slots.
    void undo() { m_board.undo(); }
    void addPage() { m_board.addPage(); }
    void deletePage() { m_board.deletePage(); }
    void goPage(int pageIndex) { m_board.goPage(pageIndex); }
    void picture(const QString &url, double width, double height) { m_board.picture(url, width, height); }
    void clearScreen() { m_board.clearScreen(); }
    // The link's reports and the server switch.
    void justChangeIp(bool isSuccess) { m_linkLoss.linkReport(isSuccess); }
    void autoChangeIp() { m_linkLoss.switchServer(); }
    void socketPrepareSlot(bool status);

private slots:
    void readMessage(const QString &message);
    void sendMessage(const QString &message);
    void sendMessage();
    void reSendMessage();
    void sendAudioQuality();
    void reSubmitAnswer();

private:
    friend class BoardCommands;
    friend class ClassCommands;
    friend class LinkLossRules;

    QString build(const QString &cmd, const QJsonObject &content, const QString &lidText);
    QString sendNow(const QString &cmd, const QJsonObject &content, const QString &lidText);
    void enqueueMessage(const QString &text);
    void acknowledged(bool released);
    // The messages that arrived while the history was fetched, in order.
    void handleHeldMessages();
    void killProcess();

    SenderTable::Ids senderIds() const;
    // Logs a refused sender.
    bool senderAllowed(const QString &cmd, const QString &uid) const;

    Timing m_timing;
    SocketHandlerProfile m_profile;
    SocketHandlerServices m_services;
    SocketHandlerSession m_session;
    EngineRecord *m_record = nullptr;

    MessageTransport *m_socket = nullptr;
    bool m_ownsSocket = false;
    SendQueue *m_queue = nullptr;
    SenderTable m_senders;
    CoursewarePageStore m_pages;
    RoomHistory m_history;
    BoardCommands m_board;
    ClassCommands m_commands;
    LinkLossRules m_linkLoss;
    QTimer *m_audioQualityTimer = nullptr;

    QString m_enterRoomMsg;
    QString m_netType = QStringLiteral("cable");
    qint64 m_lastRecvSn = 0;
    bool m_entered = false;
    // The room state of the first synchronisation has been shown.
    bool m_synced = false;
    bool m_exitPending = false;
    bool m_firstSyncDone = false;
    bool m_historyPending = false;
    QStringList m_heldMessages;
    int m_stateFlag = 0;
    QString m_answerText;
    QTimer *m_answerTimer = nullptr;
};
