#pragma once
#include "FrameQueue.h"
#include "PageStore.h"
#include "SessionRecord.h"
#include "pc-common/engine/SenderTable.h"
#include "pc-common/engine/ServerSwitcher.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class MessageTransport;
class QTimer;

namespace onetoone_sitin {

// Intervals and clocks of the session, injectable for tests.
struct SessionTiming
{
    int pumpMs = 50;
    int resendAfterMs = 3000;
    int networkPollMs = 60000;
    int audioQualityMs = 120000;
    int disconnectMs = 200;
    // Milliseconds since the epoch; unset: the system clock.
    std::function<qint64()> now;
    // Name of the interface in use; unset: the first running, non-loopback one.
    std::function<QString()> networkName;
    // The server changed the audio/video supplier (the quality reporter's mark); unset: nothing.
    std::function<void(bool)> changeChannel;
};

// What the engine asks of the lesson-plan service; unset: nothing.
struct LessonPlanServices
{
    // The items of an item column.
    std::function<QJsonArray(const QString &planId, const QString &columnId)> columnItems;
    std::function<void()> reloadLessonList;
    std::function<bool()> lessonListIsEmpty;
    std::function<void(const QJsonValue &columnContent, int itemIndex)> currentItemBaseImage;
};

// The one-to-one message engine: enters the room over the text-frame link,
// follows the history chain to the online check, sends its own numbered
// frames one at a time (resent until the server answers; SendQueue),
// acknowledges and de-duplicates the server's frames, takes commands with
// effect only from who may send them (SenderTable), and moves to the next
// preferred server after repeated link failures (ServerSwitcher, the
// one-to-one walk). The lesson values come from its SessionRecord. The
// one-to-one student classroom varies it through the protected hooks.
class SocketHandler : public QObject
{
    Q_OBJECT
public:
    using Timing = SessionTiming;
    // Quality-of-service events: name and fields.
    using Reporter = std::function<void(const QString &event, const QJsonObject &fields)>;

    // transport null: the one-to-one link to the record's server.
    explicit SocketHandler(QObject *parent = nullptr, MessageTransport *transport = nullptr,
                           const Timing &timing = Timing(), const Reporter &reporter = Reporter());
    // For a program whose own part comes first, before the timers and the
    // link (the lesson-plan adapter, whose first load waits for the platform).
    SocketHandler(QObject *parent, MessageTransport *transport, const Timing &timing, const Reporter &reporter,
                  const std::function<void(SocketHandler *)> &firstStep);
    ~SocketHandler() override;

    // The record the engine reads and writes; null: SessionRecord::current().
    void setRecord(SessionRecord *record);
    SessionRecord *record() const { return m_record; }

    // The enterRoom frame, built on first use.
    QString enterRoomMessage();
    bool queueOpen() const { return m_sendQueue->isOpen(); }
    bool acknowledged() const { return !m_sendQueue->awaitingAcknowledgement(); }
    // The last numbered frame sent, as sent.
    QString inFlight() const { return m_sendQueue->lastSent(); }
    QStringList queued() const { return m_sendQueue->queued(); }
    QString lastInboundNumber() const { return m_inbound.number; }
    int networkType() const { return m_networkType; }
    int historyEntriesApplied() const { return m_historyEntries; }
    const PageStore &pages() const { return m_pages; }
    int coursewareType() const { return m_coursewareType; }
    QString currentColumnId() const { return m_currentColumnId; }
    QMap<QString, QString> brushRights() const { return m_brushRights; }
    bool questionRunning() const { return m_questionRunning; }
    void setLessonPlanServices(const LessonPlanServices &services) { m_lessonPlan = services; }

    // One class command on the page store and the class state, as a message of userId.
    void applyMessage(const QString &json, const QString &userId);
    // The same for a text already parsed into `message`: each inbound text is parsed once.
    void applyMessage(const QJsonObject &message, const QString &json, const QString &userId);
    // The teacher version number of an app version text ("3.11.35123" gives 31135).
    static int teacherVersionNumber(const QString &appVersion);
    bool lessonStarted() const { return m_lessonStarted; }
    void setLessonStarted(bool started);

    // Puts the server in use last in the preferred list (appended when missing).
    void restGoodIpList();

public slots:
    // A command made here: applied to the pages, then queued or sent once the
    // lesson has started (the leaving path's system frames at any time).
    void sendLocalMessage(const QString &msg, bool queued, bool redraw);
    // Straight to the link, untracked.
    void sendMessage(const QString &msg);
    // The send pump.
    void sendMessage();
    void readMessage(const QString &line);
    void justChangeIp(bool isSuccess);
    void autoChangeIp();
    void interNetworkChange();
    void sendAudioQuality();
    void sendC2cDelay(qint64 teaS, qint64 serverS, qint64 timeDifference);
    void disconnectSocket(bool leaving);
    // After leaving the room: the pump and the resends stop for good.
    void stopSending();
    void setStateFlag(int flag) { m_stateFlag = flag; }
    void addPage();
    void deletePage();
    void clearScreen();
    void undo();
    void picture(const QString &url, double width, double height);
    void goPage(int pageIndex);
    void resetPageModels();

signals:
    void sigEnterOrSync(int sync);
    void justNetConnect(bool status);
    void autoChangeIpResult(QString result);
    void sigInterNetChange(int netType);
    void sigAuthtrail(QMap<QString, QString> rights);
    void sigDrawPage(MessageModel model);
    void sigDrawLine(QString command);
    void sigStartClassTimeData(QString totalTime);
    void sigAvUrl(QString avType, QString startTime, QString controlType, QString avUrl);
    void sigExitRoomIds(QString userId);
    void sigDroppedRoomIds(QString userId);
    void sigCouldUseNewBoard(bool could);
    void sigTeaChangeVersionToOld();
    void sigVideoSpan(QString videoSpan);
    void sigShowNewCourseware(QJsonValue content);
    void sigShowNewCoursewareItem(QJsonValue item);
    void sigStarAnswerQuestion(QJsonValue content);
    void sigStopAnswerQuestion(QJsonValue content);
    void sigOpenAnswerParsing(QJsonValue content);
    void sigCloseAnswerParsing(QJsonValue content);
    void sigOpenCorrect(QJsonValue content, bool isVisible);
    void sigCloseCorrect(QJsonValue content);
    void sigCorrect(QJsonValue content);
    void sigAutoPicture(QJsonValue content);
    void sigZoomInOut(double offsetX, double offsetY, double zoomRate);
    void sigGetLessonListFail();
    void sigSendHttpUrl(QString emotion);
    void sigUserIdCameraMicrophone(QString userId, QString camera, QString microphone);
    void sigPointerPosition(double x, double y);
    // The channel facade wants the current video span asked for.
    void sigRequestVideoSpan();

protected:

    // One inbound frame after acknowledgement and de-duplication.
    void parseMsg(const QString &number, const QString &senderId, const QString &json);
    // The enterRoom frame this program sends (asked at the first entry).
    virtual QString buildEnterRoomMsg() const;
    // Right after every enterRoom went out (a program's join time-out starts here).
    virtual void enterRoomSent();
    // The server's enterRoom answer, for anyone, before the entry chain goes on.
    virtual void entryAnswered(const QJsonObject &content, const QString &number);
    // Commands outside the entry chain; false: not handled (logged).
    virtual bool parseClassCommand(const QString &domain, const QString &command, const QJsonValue &content,
                                   const QString &number, const QString &senderId);
    // One history entry, as a message of its sender.
    virtual void applyHistoryEntry(const QString &senderId, const QString &json);
    // A local command applied to the pages before it may leave.
    virtual void applyLocalMessage(const QString &msg, bool redraw);
    // The last history batch has been replayed (before the online check).
    virtual void historyComplete();

    qint64 now() const;
    void report(const QString &event, const QJsonObject &fields);

    // Who may send a command with effect (refused ones are logged and ignored).
    bool senderAllowed(const QString &domain, const QString &command, const QString &senderId) const;
    // The sit-in's rows, by "domain/command"; a program adds its own to m_senders.
    static SenderTable oneToOneSenders();
    SenderTable::Ids senderIds() const;
    // The current page as the board draws it (sigDrawPage).
    void drawPage(int index);
    void drawCurrentPage();
    bool advancePlayStart();
    void emitPlaySetting();

    PageStore m_pages;
    int m_coursewareType = 1;
    QString m_currentPlanId;
    QString m_currentColumnId;
    QJsonValue m_lessonPlanContent;
    QJsonValue m_columnContent;
    double m_offsetX = 0;
    double m_offsetY = 0;
    double m_zoomRate = 0;
    bool m_correcting = false;
    QJsonValue m_correctionContent;
    bool m_reShowQuestion = true;
    QJsonValue m_questionContent;
    bool m_questionRunning = false;
    bool m_columnSwitched = false;
    QString m_supplier;
    QString m_videoType;
    LessonPlanServices m_lessonPlan;
    QMap<QString, QString> m_brushRights;
    QMap<QString, QString> m_pageRights;
    QString m_includeSelfMsg = QStringLiteral("1");
    bool m_supplierChanged = false;
    QString m_lastReplayed;
    QString m_lastAnswer;
    int m_stateFlag = 0;
    SenderTable m_senders = oneToOneSenders();

private:
    void onReLogin();
    void onEnterRoom(const QJsonObject &content, const QString &number);
    void onSynchronize(const QJsonObject &content);
    void onOnlineState(const QJsonValue &content);
    void parseServer(const QString &command, const QJsonValue &content, const QString &senderId);
    void parseDraw(const QString &command, const QJsonObject &message, const QString &json);
    void parsePage(const QJsonObject &message, const QString &json);
    void parseAuth(const QString &command, const QJsonObject &content);
    void parseControl(const QString &command, const QJsonValue &content);
    void teacherChanged(const QString &senderId);
    void deviceInfos(const QJsonArray &entries);

    MessageTransport *m_socket = nullptr;
    Timing m_timing;
    Reporter m_reporter;
    SessionRecord *m_record = nullptr;
    FrameQueue *m_sendQueue = nullptr;
    ServerSwitcher m_switcher;
    QTimer *m_networkTimer = nullptr;
    QTimer *m_audioQualityTimer = nullptr;
    InboundTrail m_inbound;
    QString m_enterRoomMsg;
    bool m_lessonStarted = false;
    int m_networkType = -1;
    int m_historyEntries = 0;
    QString m_lastInboundSender;
    QString m_avStartTime;   // the start time the recorded media control gave
    bool m_avAdvanced = false;
};

} // namespace onetoone_sitin
