#pragma once
#include "classroom/core/CachedAnimation.h"
#include "pc-common/engine/SenderTable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

class SocketHandler;
class TeacherPageStore;

// The teacher's class messages after they reach the GUI thread: which are
// acknowledged or answered, the room entries and the lesson's end, the
// sender check (shared table, the teacher's rows), and the command handlers
// that change the pages and the class state, for received, replayed and the
// teacher's own commands alike. Results go out through the engine's signals.
class TeacherCommands
{
public:
    TeacherCommands(SocketHandler &engine, TeacherPageStore &pages);

    // One received text; ownId is the running user's id. With its object the
    // text is not read again (a stroke is read once on its way to the page).
    void handleMessage(const QString &ownId, const QString &message);
    void handleMessage(const QString &ownId, const QString &message, const QJsonObject &object);
    // One class command with its sender checked; cmd read from message.
    void handleClassCommand(const QString &cmd, const QString &message);
    void handleClassCommand(const QString &cmd, const QString &message, const QJsonObject &object);
    void handleUsersStatus(const QJsonValue &content);
    void handleStartClassMessage(const QString &senderId, const QString &message);

    // Page store steps that read a message text.
    bool switchCourseware(const QString &message);
    bool switchCourseware(const QString &message, const QJsonObject &object);
    bool openCoursewareFromMessage(const QString &docId, const QString &message);
    void insertCoursewarePages(const QString &docId, const QStringList &urls, int docType);
    void synCoursewareInfo();

    // The page on show to the board; nothing when the current document has none.
    bool drawCurrentPage();

    qint64 lastRecvSn() const { return m_lastRecvSn; }
    void setLastRecvSn(qint64 sn) { m_lastRecvSn = sn; }
    bool isSynStatus() const { return m_isSynStatus; }
    void setSynStatus(bool synced) { m_isSynStatus = synced; }
    bool firstSyncDone() const { return m_firstSyncDone; }
    int avFlag() const { return m_avFlag; }
    int avTime() const { return m_avTime; }
    QString avDockId() const { return m_avDockId; }
    int docType() const { return m_docType; }
    QString h5Url() const { return m_h5Url; }
    QList<CachedAnimation> animations() const { return m_animations; }
    int lastAnimStep() const { return m_lastAnimStep; }
    QString currentPlanId() const { return m_currentPlanId; }

    // Who may send what with effect (shared/decisions: the teacher's rows).
    bool senderAllowed(const QString &cmd, const QString &senderId) const;

private:
    void acknowledge();
    void askReply(const QString &key);
    void ownEntry(const QString &uid);
    void otherEntry(const QString &uid);
    void lessonEnd();

    void handleTrailMessage(const QString &senderId, const QString &message, const QJsonObject &object);
    void handleDocMessage(const QString &senderId, const QString &message);
    void handleAvMessage(const QString &senderId, const QString &message);
    void handleAuthMessage(const QString &senderId, const QString &message);
    void handleMuteAllMessage(const QString &senderId, const QString &message);
    void handlePageMessage(const QString &senderId, const QString &message);
    void handleZoomMessage(const QString &senderId, const QString &message);
    void handleOperationMessage(const QString &senderId, const QString &message);
    void handleRewardMessage(const QString &senderId, const QString &message);
    void handleResponderMessage(const QString &senderId, const QString &message);
    void handlePlayAnimationMessage(const QString &senderId, const QString &message);

    SocketHandler &m_engine;
    TeacherPageStore &m_pages;
    SenderTable m_senders;

    qint64 m_lastRecvSn = 0;
    bool m_isSynStatus = false;
    bool m_firstSyncDone = false;
    // A "startClass" went through (the own one or a replayed one): entries ask nothing more.
    bool m_classBegun = false;
    int m_avFlag = 0;
    int m_avTime = 0;
    QString m_avDockId;
    int m_docType = 0;
    QString m_h5Url;
    QList<CachedAnimation> m_animations;
    int m_lastAnimStep = 0;
    QString m_currentPlanId;
};
