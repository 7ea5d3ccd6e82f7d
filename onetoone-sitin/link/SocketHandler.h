#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QMutex>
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
};

// The one-to-one message engine: enters the room over the text-frame link,
// follows the history chain to the online check, sends its own numbered
// frames one at a time (resent until the server answers), acknowledges and
// de-duplicates the server's frames, and moves to the next preferred server
// after repeated link failures. The one-to-one student classroom varies it
// through the protected hooks.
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
    ~SocketHandler() override;

    QString enterRoomMessage() const { return m_enterRoomMsg; }
    bool queueOpen() const { return m_queueOpen; }
    bool acknowledged() const { return m_acknowledged; }
    QString inFlight() const { return m_inFlight; }
    QStringList queued() const;
    QString lastInboundNumber() const { return m_lastInboundNumber; }
    int networkType() const { return m_networkType; }
    int historyEntriesApplied() const { return m_historyEntries; }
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
    void setStateFlag(int flag) { m_stateFlag = flag; }

signals:
    void sigEnterOrSync(int sync);
    void justNetConnect(bool status);
    void autoChangeIpResult(QString result);
    void sigInterNetChange(int netType);
    void sigAuthtrail(QMap<QString, QString> rights);

protected:
    // One inbound frame after acknowledgement and de-duplication.
    void parseMsg(const QString &number, const QString &senderId, const QString &json);
    // The enterRoom frame this program sends.
    virtual QString buildEnterRoomMsg() const;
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
    void sendTracked(const QString &frame);

    QMap<QString, QString> m_brushRights;
    QMap<QString, QString> m_pageRights;
    QString m_currentCourse = QStringLiteral("DEFAULT");
    QString m_includeSelfMsg = QStringLiteral("1");
    bool m_supplierChanged = false;
    QString m_lastReplayed;
    QString m_lastAnswer;
    int m_stateFlag = 0;

private:
    void onReLogin();
    void onEnterRoom(const QJsonObject &content, const QString &number);
    void onSynchronize(const QJsonObject &content);
    void onOnlineState(const QJsonValue &content);
    static bool isEntryChain(const QString &frame);

    MessageTransport *m_socket = nullptr;
    Timing m_timing;
    Reporter m_reporter;
    QTimer *m_sendTimer = nullptr;
    QTimer *m_networkTimer = nullptr;
    QTimer *m_audioQualityTimer = nullptr;
    mutable QMutex m_queueMutex;
    QStringList m_queue;
    bool m_acknowledged = true;
    QString m_inFlight;
    int m_counter = 1;
    QString m_lastInboundNumber = QStringLiteral("0");
    QString m_lastInboundText;
    qint64 m_inFlightSince = 0;
    QString m_enterRoomMsg;
    bool m_queueOpen = false;
    bool m_lessonStarted = false;
    int m_dropCount = 0;
    int m_switchCount = 0;
    int m_networkType = -1;
    int m_historyEntries = 0;
};

} // namespace onetoone_sitin
