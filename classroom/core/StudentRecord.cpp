/*
 * Connects the message engine to the process-wide lesson record by passing reads and writes
 * straight through. It keeps no values of its own, so every instance sees the same record and a
 * change made elsewhere shows at the next call.
 */
#include "StudentRecord.h"

#include "StudentData.h"

namespace {
StudentData *record()
{
    return StudentData::gestance();
}
} // namespace

EngineRecord::Server StudentRecord::server() const
{
    const StudentData *r = record();
    Server s;
    s.address = r->m_address;
    s.tcpPort = r->m_tcpPort;
    s.udpPort = r->m_udpPort;
    return s;
}

void StudentRecord::setServer(const Server &server)
{
    // The preferred address is untouched, so reading the launch text again would bring that one
    // back.
    StudentData *r = record();
    r->m_address = server.address;
    r->m_tcpPort = server.tcpPort;
    r->m_udpPort = server.udpPort;
}

int StudentRecord::httpPort() const
{
    return record()->m_httpPort;
}

bool StudentRecord::socketFlag() const
{
    return record()->m_socketFlag;
}

void StudentRecord::setSocketFlag(bool flag)
{
    record()->m_socketFlag = flag;
}

int StudentRecord::serverLost() const
{
    return record()->m_currentServerLost;
}

int StudentRecord::serverDelay() const
{
    return record()->m_currentServerDelay;
}

QString StudentRecord::userId() const
{
    return record()->m_currentUserId;
}

QString StudentRecord::lessonId() const
{
    // After the launch text is read, this is the liveroom id.
    return record()->m_lessonId;
}

void StudentRecord::addUserInRoom(const QString &userId)
{
    record()->addUserInRoom(userId);
}

void StudentRecord::removeUserInRoom(const QString &userId)
{
    record()->removeUserInRoom(userId);
}

void StudentRecord::addRewardCount(const QString &userId)
{
    record()->addRewardCount(userId);
}

QMap<QString, QPair<QString, QString>> &StudentRecord::avRights()
{
    // A reference to the live map, not a copy: what the engine writes here is what
    // StudentData::getUserAvRight() answers from.
    return record()->m_avRights;
}

QMap<QString, QString> &StudentRecord::userStatus()
{
    return record()->m_userStatus;
}

QMap<QString, int> &StudentRecord::rewardCount()
{
    return record()->m_rewardCount;
}
