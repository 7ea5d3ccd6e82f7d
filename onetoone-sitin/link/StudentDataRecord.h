#pragma once
#include "SessionRecord.h"

namespace onetoone_sitin {

// The parts of a launch record that the one-to-one programs and the
// previewer keep under the same names, as the message engine reads and
// writes them at call time; a program's record adds what it keeps its own way.
template <class Data>
class StudentDataRecord : public SessionRecord
{
public:
    EnterRoomValues entryValues() const override
    {
        EnterRoomValues v;
        v.appVersion = d()->m_appVersion;
        v.md5Pwd = d()->m_md5Pwd;
        v.userId = d()->m_selfInfo.userId;
        v.sysInfo = d()->m_osName;
        v.phone = d()->m_mobileNo;
        v.lessonId = d()->m_lessonId;
        v.deviceInfo = d()->m_deviceInfo;
        v.lat = d()->m_lat;
        v.lng = d()->m_lng;
        return v;
    }
    QString selfId() const override { return d()->m_selfInfo.userId; }
    QString selfType() const override { return d()->m_selfInfo.type; }

    Server server() const override { return Server{d()->m_address, d()->m_port, d()->m_udpPort}; }
    void setServer(const Server &server) override
    {
        d()->m_address = server.ip;
        d()->m_port = server.port;
        d()->m_udpPort = server.udpPort;
    }

    QString teacherId() const override { return d()->m_teacher.userId; }
    void setTeacherId(const QString &id) override { d()->m_teacher.userId = id; }

    QList<Student> students() const override { return d()->m_studentList; }
    void addUserInRoom(const QString &userId) override { d()->m_usersInRoom.insert(userId); }
    void removeUserInRoom(const QString &userId) override { d()->m_usersInRoom.remove(userId); }
    QMap<QString, QPair<QString, QString>> &userStatus() override { return d()->m_userStatus; }

protected:
    // The installed launch record.
    virtual Data *d() const = 0;
};

} // namespace onetoone_sitin
