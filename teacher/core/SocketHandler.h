#pragma once
#include "ISocketMessageCallBack.h"

#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QString>

class ISocketMessageCtrl;
class StudentData;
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
    void setMessageCounter(int value);
    int messageCounter();
    bool isLeaving() const { return m_isLeaving; }
    bool pageLocked() const { return m_pageLocked; }
    void setPageLocked(bool locked) { m_pageLocked = locked; }
    QString networkType() const { return m_networkType; }

    // The send step: applies a command locally, then hands it to the plug-in
    // (asCommand: sendMessage, else replyMessage).
    void sendMessage(const QString &message, bool asCommand, bool applyLocally);

    // The inbound dispatcher and the class-command handlers.
    virtual void handleMessage(const QString &fromId, const QString &ownId, const QString &message);
    virtual void handleClassCommand(const QJsonObject &message);

    // ISocketMessageCallBack, from the plug-in's thread or any other.
    void readMessage(const QString &message) override;
    void onAutoChangeIpResult(const QString &result) override;
    void onNetworkChanged(const QString &description) override;
    void onAutoConnectionNetwork() override;
    void setServerAddress(const QString &ip, int port) override;
    QString getNetworkType() override;

    // The command of a message text, empty when it has none.
    static QString getMessageCmd(const QString &message);

signals:
    void autoChangeIpResult(const QString &result);
    void sigInterNetChange(int netWorkStatus);
    void sigAutoConnectionNetwork();
    // A message text reached the GUI thread (tests follow the inbound side with it).
    void messageTaken(const QString &message);

private:
    void onGui(const std::function<void()> &step);
    void takeMessage(const QString &message);
    QString idBuilt(const QString &cmd, const QString &lid, const QJsonObject &content = QJsonObject());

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
};
