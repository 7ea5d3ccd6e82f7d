#pragma once
#include <QMap>
#include <QPair>
#include <QString>

// The lesson record the message engine reads and writes while the lesson
// runs: the current server (which the server switch moves) and its line, the
// ids a datagram carries, and the roster, rights and rewards the class
// commands build. A program hands in its own record (setCurrent, for every
// engine and link made afterwards; SocketHandler::setRecord for one engine);
// while none is handed in, the engine works on the small-group classroom's
// record (StudentRecord). GUI thread only.
class EngineRecord
{
public:
    // The classroom server of the long link.
    struct Server
    {
        QString address;
        int tcpPort = 0;
        int udpPort = 0;
    };

    virtual ~EngineRecord() = default;

    virtual Server server() const = 0;
    virtual void setServer(const Server &server) = 0;
    // The history's port when the engine's rules name none.
    virtual int httpPort() const = 0;
    // The link's protocol mode, flipped after a round of servers.
    virtual bool socketFlag() const = 0;
    virtual void setSocketFlag(bool flag) = 0;
    // The current server's last measured line.
    virtual int serverLost() const = 0;
    virtual int serverDelay() const = 0;

    // The running user and the lesson, as the datagram frame carries them.
    virtual QString userId() const = 0;
    virtual QString lessonId() const = 0;

    virtual void addUserInRoom(const QString &userId) = 0;
    virtual void removeUserInRoom(const QString &userId) = 0;
    virtual void addRewardCount(const QString &userId) = 0;
    // user id -> (video, audio)
    virtual QMap<QString, QPair<QString, QString>> &avRights() = 0;
    // user id -> "up" state
    virtual QMap<QString, QString> &userStatus() = 0;
    virtual QMap<QString, int> &rewardCount() = 0;

    static void setCurrent(EngineRecord *record);
    // Never null.
    static EngineRecord *current();
};
