#pragma once
// A student engine on a link that only records, for the fuzz targets that
// feed it messages. Timers are set far out and the history request goes to a
// closed port with a short bound: one input runs in milliseconds.
#include "LumoSettings.h"
#include "MessageTransport.h"
#include "ProgramProfile.h"
#include "SocketHandler.h"
#include "StudentData.h"
#include "StudentSession.h"
#include "TemporaryParameter.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdint>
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
    static QCoreApplication app(*argc, *argv);
    QStandardPaths::setTestModeEnabled(true);
    LumoSettings::setFilePath(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"));
    ProgramProfile profile;
    profile.programName = QStringLiteral("fuzz");
    profile.roomUserType = QStringLiteral("STU");
    ProgramProfile::setCurrent(profile);
}

struct FuzzEngine
{
    FuzzTransport transport;
    std::unique_ptr<SocketHandler> engine;

    FuzzEngine()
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

        SocketHandlerTiming timing;
        timing.sendIntervalMs = timing.resendCheckMs = timing.audioQualityMs = 3600 * 1000;
        timing.syncTimeoutMs = 20;
        engine.reset(new SocketHandler(&transport, timing));
        engine->setSession(StudentSession::read());
        SocketHandlerServices services;
        services.endOwnProcess = [] {};
        services.responderIsSuccess = [](const QString &, bool, const QString &) {};
        engine->setServices(services);
        transport.link(true);
    }
};

// The input as UTF-8 text.
inline QString fuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
}
