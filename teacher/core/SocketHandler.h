#pragma once
#include "ISocketMessageCallBack.h"
#include "classroom/core/MessageModel.h"

#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ISocketMessageCtrl;
class MiniWhiteBoardCtrl;
class QTimer;
class StudentData;
class TeacherCommands;
class TeacherHistorySync;
class TeacherPageStore;
class TemporaryParameter;

// The teacher classroom's message side. It has no transport of its own: the
// socket plug-in keeps the link, gets every text at once (no queue, no
// resend) and reports back through the callbacks, from any thread; the
// callbacks pass to the GUI thread before they touch any state.
class SocketHandler : public QObject, public ISocketMessageCallBack
{
    Q_OBJECT
public:
    static constexpr const char *kPluginFileName = "libsockethub.so";

    // Made on first use with the process-wide records and the plug-in beside the program.
    static SocketHandler *getInstance();

    // pluginPath empty: binds no plug-in (tests bind their own).
    SocketHandler(StudentData *record, TemporaryParameter *state, const QString &pluginPath, QObject *parent = nullptr);
    // boardPluginPath empty: the whiteboard host binds no plug-in.
    SocketHandler(StudentData *record, TemporaryParameter *state, const QString &pluginPath,
                  const QString &boardPluginPath, QObject *parent = nullptr);
    ~SocketHandler() override;

    // Loads, checks and binds the plug-in file, then asks it to connect.
    void loadSocketPlugin(const QString &path);
    // The binding steps after loading; instance is released when it lacks the interface.
    bool bindSocketPlugin(QObject *instance, const QString &path);
    // Disconnects and releases the plug-in.
    void unbindSocketPlugin();
    bool isBound() const { return m_socketCtrl != nullptr; }

    // The envelope; sn taken from the counter under the send mutex unless cmd
    // is one of the unnumbered commands.
    QString buildMessage(const QString &cmd, qint64 lid, qint64 uid, const QJsonObject &content);
    QString sendEnterRoom();
    QString sendExitRoom();
    QString sendFinish();
    QString sendHeartbeat();
    QString sendAck(qint64 sn);
    QString sendSynFin();

    // The class commands; each returns the finished text and sends nothing.
    // A "DEFAULT" document leaves as "000000" where the command says so.
    QString sendTrail(const QJsonObject &stroke);
    QString sendPointerPosition(int x, int y);
    QString sendPageOperation(int type, int pageNo, int totalNum, const QString &dockId);
    QString sendZoom(const QString &dockId, double ratio, double offsetX, double offsetY);
    QString sendPage(int type, int pageNo, int totalNum, const QString &dockId);
    QString sendDoc(int pageNo, int totalNum, const QString &dockId, const QStringList &urls, const QString &h5Url,
                    int docType);
    QString sendPlayAnimation(int step);
    QString sendAuth(const QString &uid, int up, int trail, int audio, int video);
    QString sendMuteAll(int ret);
    QString sendAv(int flag, int time, const QString &dockId, const QString &path, const QString &suffix);
    QString sendReward(const QString &uid, const QString &name, int type = 1, int time = 5000);
    QString sendRoll(const QString &uid, int type, const QString &name);
    QString sendResponder(int type, int time);
    QString sendTimer(int type, int flag, int time);
    QString sendStartClass();
    // A board scroll or zoom value as the wire carries it: times 1 000 000, truncated toward zero.
    static qint64 scaled(double value);

    void setMessageCounter(int value);
    int messageCounter();
    bool isLeaving() const { return m_isLeaving; }
    bool pageLocked() const { return m_pageLocked; }
    void setPageLocked(bool locked) { m_pageLocked = locked; }
    QString networkType() const { return m_networkType; }
    ISocketMessageCtrl *socketCtrl() const { return m_socketCtrl; }
    MiniWhiteBoardCtrl *whiteBoard() const { return m_whiteBoard; }
    StudentData *record() const { return m_record; }
    TemporaryParameter *state() const { return m_state; }

    // The send step: applies a command locally, then hands it to the plug-in
    // (asCommand: sendMessage, else replyMessage).
    void sendMessage(const QString &message, bool asCommand, bool applyLocally);

    // The inbound dispatcher (first unused) and the command map, which the
    // send step and the history replay use as well.
    void handleMessage(const QString &first, const QString &ownId, const QString &message);
    void handleClassCommand(const QString &cmd, const QString &message);
    void handleClassCommand(const QString &cmd, const QString &message, const QJsonObject &object);
    // The pages and the class state the commands keep.
    TeacherPageStore &pages() const { return *m_pages; }
    TeacherCommands &commands() const { return *m_commands; }

    // The history sync after the own room entry (request, reply, replay) and
    // its completion; unset parts are skipped.
    struct HistorySync
    {
        std::function<void()> run;
        std::function<void()> complete;
    };
    void setHistorySync(const HistorySync &sync) { m_historySync = sync; }
    const HistorySync &historySync() const { return m_historySync; }
    // The teacher's history sync, which the own room entry runs unless replaced.
    TeacherHistorySync &history() const { return *m_history; }
    // While held, received texts wait; released, they are handled in order.
    void holdInbound(bool hold);

    // The end: the plug-in unbound, the log flushed, this process ended with 0.
    void killProcess();
    // Tests replace the final step (default ProcessEnd::endOwnProcess(0)).
    void setProcessEnd(const std::function<void()> &end) { m_processEnd = end; }
    // How long a handed-over "exitRoom" or "finish" waits for its confirmation
    // before the program ends anyway (lumo.ini TeacherClassroom/leaveConfirmMs).
    void setLeaveConfirmMs(int ms);
    bool leaveBoundRunning() const;
    // A leaving message ("exitRoom", "finish") was handed over, or could not
    // be: the program ends when no confirmation comes within the bound.
    void startLeaveBound();
    // "teaClassBegin.dll" in the application's data folder unless set.
    void setClassStartPath(const QString &path);
    QString classStartPath() const;

    // ISocketMessageCallBack, from the plug-in's thread or any other.
    void readMessage(const QString &message) override;
    void onAutoChangeIpResult(const QString &result) override;
    void onNetworkChanged(const QString &description) override;
    void onAutoConnectionNetwork() override;
    void setServerAddress(const QString &ip, int port) override;
    QString getNetworkType() override;

    // Fields of a message text, empty when missing or unreadable.
    static QString getMessageCmd(const QString &message);
    static QString getMessageUid(const QString &message);
    static QString getMessageDockId(const QString &message);
    // The same of a message already read.
    static QString getMessageUid(const QJsonObject &message);
    static QString getMessageDockId(const QJsonObject &message);
    static QString getMessagePageId(const QString &message);

public slots:
    // Clears the page on show locally: a board text without "cmd" is redrawn and never leaves.
    void clearScreen();

signals:
    // Declared for the whiteboard host; nothing raises it.
    void sigDrawLine(const QString &command);
    void autoChangeIpResult(const QString &result);
    void sigInterNetChange(int netWorkStatus);
    void sigAutoConnectionNetwork();
    // A message text reached the GUI thread (tests follow the inbound side with it).
    void messageTaken(const QString &message);

    void sigEnterOrSync(int sync);
    void sigSendUserId(const QString &userId);
    void sigDrawPage(const MessageModel &model);
    void sigClearScreen();
    void sigUserAuth(const QString &userId, int up, int trail, int audio, int video, bool isSynStatus);
    void sigStartResponder(const QJsonObject &responderData);
    // The id stays text: user ids are 64-bit.
    void sigIsOnline(const QString &uid, const QString &onlineStatus);
    void sigJoinClassroom(const QString &userId);
    void sigSynCoursewareType(int courseware, const QString &h5Url);
    void sigSynCoursewareInfo(const QJsonObject &jsonObj);
    void sigSynCoursewareStep(const QString &pageId, int step);
    void sigIsCourseWare(bool isCourseware);
    void sigAuthtrail(const QMap<QString, QString> &rights);
    void sigAvUrl(int flag, int time, const QString &dockId);
    void sigOffsetY(double offsetY);

private:
    void onGui(const std::function<void()> &step);
    void takeMessage(const QString &message);
    QString idBuilt(const QString &cmd, const QString &lid, const QJsonObject &content = QJsonObject());
    QString classCommand(const QString &cmd, const QJsonObject &content = QJsonObject());
    QString currentPageId() const;
    QString currentWireDoc() const;

    StudentData *m_record = nullptr;
    TemporaryParameter *m_state = nullptr;
    ISocketMessageCtrl *m_socketCtrl = nullptr;
    QObject *m_plugin = nullptr;
    QMutex m_sendMutex;
    int m_sendCounter = 1;
    bool m_isLeaving = false;
    bool m_pageLocked = false;
    QString m_networkType;
    // What getNetworkType answers on the plug-in's thread.
    mutable QMutex m_descriptionMutex;
    QString m_description;

    std::unique_ptr<TeacherPageStore> m_pages;
    std::unique_ptr<TeacherCommands> m_commands;
    std::unique_ptr<TeacherHistorySync> m_history;
    HistorySync m_historySync;
    bool m_holdInbound = false;
    QStringList m_heldInbound;
    std::function<void()> m_processEnd;
    QTimer *m_leaveBound = nullptr;
    QString m_classStartPath;
    MiniWhiteBoardCtrl *m_whiteBoard = nullptr;
};
