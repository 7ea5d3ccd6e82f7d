#pragma once
// A student engine on a link that only records, for the fuzz targets that
// feed it messages. Timers are set far out and the history request goes to a
// closed port with a short bound: one input runs in milliseconds.
#include "FuzzSupport.h"
#include "classroom/core/MessageTransport.h"
#include "classroom/core/SocketHandler.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/StudentSession.h"
#include "classroom/core/TemporaryParameter.h"

#include <memory>

class FuzzTransport : public MessageTransport
{
public:
    void sendMsg(const QString &) override {}
    void push(const QString &text) { emit readMsg(text); }
    void link(bool up) { emit marsLongLinkStatus(up); }
};

inline void fuzzInitialise(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    fuzzProfile(QStringLiteral("fuzz"));
}

// The lesson as the engines find it after the launch file: the own user, a
// teacher, one student of type A, nothing in the room yet.
inline void fuzzRoomRecord()
{
    StudentData *sd = StudentData::gestance();
    sd->m_currentUserId = QStringLiteral("1001");
    sd->m_self.userId = QStringLiteral("1001");
    sd->m_self.type = QStringLiteral("B");
    sd->m_liveroomId = QStringLiteral("9001");
    sd->m_lessonId = QStringLiteral("9001");
    sd->m_teacher.userId = QStringLiteral("2002");
    sd->m_address = QStringLiteral("127.0.0.1");
    sd->m_student.clear();
    Student a;
    a.userId = QStringLiteral("1003");
    a.type = QStringLiteral("A");
    sd->m_student.append(a);
    sd->m_usersInRoom.clear();
    sd->m_avRights.clear();
    sd->m_userStatus.clear();
    TemporaryParameter *tp = TemporaryParameter::gestance();
    tp->m_classStarted = false;
    tp->m_roomEntered = false;
    tp->m_brushPermissions.clear();
    tp->m_coursewarePageIndex.clear();
}

inline SocketHandlerTiming fuzzTiming()
{
    SocketHandlerTiming timing;
    timing.sendIntervalMs = timing.resendCheckMs = timing.audioQualityMs = 3600 * 1000;
    timing.syncTimeoutMs = 20;
    return timing;
}

// Nothing ends the process, asks the platform or waits.
inline SocketHandlerServices fuzzServices()
{
    SocketHandlerServices services;
    services.endOwnProcess = [] {};
    services.responderIsSuccess = [](const QString &, bool, const QString &) {};
    services.cloudDiskFileInfo = [](const QString &) { return QJsonObject(); };
    return services;
}

struct FuzzEngine
{
    FuzzTransport transport;
    std::unique_ptr<SocketHandler> engine;

    FuzzEngine()
    {
        fuzzRoomRecord();
        engine.reset(new SocketHandler(&transport, fuzzTiming()));
        engine->setSession(StudentSession::read());
        engine->setServices(fuzzServices());
        transport.link(true);
    }
};
