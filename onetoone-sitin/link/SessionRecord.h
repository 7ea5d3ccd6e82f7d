#pragma once
#include "TextFrame.h"
#include "classroom/core/Student.h"
#include "pc-common/engine/ServerSwitcher.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace onetoone_sitin {

// The lesson record the one-to-one message engine reads and writes while the
// lesson runs: the launch values its entry request carries, the server in use
// (which a switch or the server's change order moves), the teacher (which a
// change of teacher moves), the students, and who is in the room. A program
// hands in its own (setCurrent, for every engine made afterwards;
// SocketHandler::setRecord for one engine); while none is handed in, the
// engine works on the one-to-one launch record (LaunchRecord). GUI thread only.
class SessionRecord
{
public:
    // The classroom server: its address and ports.
    using Server = ServerSwitcher::Server;

    virtual ~SessionRecord() = default;

    // The entry request's launch values; the program names its user type.
    virtual EnterRoomValues entryValues() const = 0;
    virtual QString selfId() const = 0;
    virtual QString selfType() const = 0;

    virtual Server server() const = 0;
    virtual void setServer(const Server &server) = 0;
    // The server before the last switch.
    virtual QString previousAddress() const = 0;
    virtual void setPreviousAddress(const QString &address) = 0;
    // The link's transport mode (a walk may flip it between rounds).
    virtual bool socketFlag() const = 0;
    virtual void setSocketFlag(bool flag) = 0;

    // The launch teacher, and the teacher in the room.
    virtual QString teacherId() const = 0;
    virtual void setTeacherId(const QString &id) = 0;
    virtual QString roomTeacherId() const = 0;
    virtual void setRoomTeacherId(const QString &id) = 0;
    // The teacher's board record version, and whether the new board is used.
    virtual QString teacherVersion() const = 0;
    virtual void setTeacherVersion(const QString &version) = 0;
    virtual void setCouldUseNewBoard(bool could) = 0;

    virtual QList<Student> students() const = 0;
    virtual void addUserInRoom(const QString &userId) = 0;
    virtual void removeUserInRoom(const QString &userId) = 0;
    // Someone other than the own user came in.
    virtual void setOtherUserEntered() = 0;
    // user id -> (camera, microphone)
    virtual QMap<QString, QPair<QString, QString>> &userStatus() = 0;

    static void setCurrent(SessionRecord *record);
    // Never null.
    static SessionRecord *current();
};

} // namespace onetoone_sitin
