#pragma once
#include "FakeTransport.h"
#include "GroupdeskProfile.h"
#include "classroom/core/SocketHandler.h"
#include "classroom/core/StudentData.h"
#include "StudentSession.h"
#include "classroom/core/TemporaryParameter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <memory>

// One engine on a fake link with a clock the test moves. Its own timers are
// set far out: the test drives the pump and the resend check itself.
struct EngineFixture
{
    static constexpr const char *self = "1001";
    static constexpr const char *teacher = "2002";
    static constexpr const char *studentA = "1003";
    static constexpr const char *studentB = "1004";

    FakeTransport transport;
    qint64 clock = 1700000000000;
    int exits = 0;
    // Bound of the history request; short, so a silent server ends quickly.
    int syncTimeoutMs = 300;
    QStringList qosRolls;
    std::unique_ptr<SocketHandler> engine;

    static void resetRecords()
    {
        // The engine runs as groupdesk: its room entry carries groupdesk's user type.
        ProgramProfile::setCurrent(GroupdeskProfile::make());
        StudentData *sd = StudentData::gestance();
        sd->m_currentUserId = self;
        sd->m_self.userId = self;
        sd->m_self.type = "B";
        sd->m_liveroomId = "9001";
        sd->m_lessonId = "9001";
        sd->m_token = "tok-very-secret";
        sd->m_md5Pwd = "md5-very-secret";
        sd->m_appVersion = "2.4.001";
        sd->m_osName = "Debian GNU/Linux 12";
        sd->m_deviceInfo = "x86_64";
        sd->m_mobileNo = "13800000000";
        sd->m_userName = "Li Lei";
        sd->m_address = "127.0.0.1";
        sd->m_teacher.userId = teacher;
        Student a;
        a.userId = studentA;
        a.type = "A";
        Student b;
        b.userId = studentB;
        b.type = "B";
        sd->m_student = {b, a};
        sd->m_usersInRoom.clear();
        sd->m_avRights.clear();
        sd->m_userStatus.clear();
        sd->m_rewardCount.clear();

        TemporaryParameter *tp = TemporaryParameter::gestance();
        tp->m_classStarted = false;
        tp->m_roomEntered = false;
        tp->m_brushPermissions.clear();
        tp->m_coursewarePageIndex.clear();
        tp->m_audioQuality.clear();
        tp->m_networkName = "eth0";

        QFile::remove(recordPath());
    }

    static QString recordPath()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/stuClassBegin.dll";
    }

    void make()
    {
        engine.reset();
        transport.sent.clear();
        exits = 0;
        qosRolls.clear();
        resetRecords();
        SocketHandlerTiming timing;
        timing.sendIntervalMs = timing.resendCheckMs = timing.audioQualityMs = 3600 * 1000;
        timing.now = [this] { return clock; };
        timing.syncTimeoutMs = syncTimeoutMs;
        engine.reset(new SocketHandler(&transport, timing));
        engine->setSession(StudentSession::read());
        SocketHandlerServices services;
        services.endOwnProcess = [this] { ++exits; };
        services.responderIsSuccess = [this](const QString &uid, bool selected, const QString &ip) {
            qosRolls.append(QString("%1 %2 %3").arg(uid).arg(selected).arg(ip));
        };
        engine->setServices(services);
    }

    // The lesson record changed: the engine takes its values again, as start-up hands them in.
    void reread() { engine->setSession(StudentSession::read()); }

    void pump() { QMetaObject::invokeMethod(engine.get(), "sendMessage"); }
    void resendCheck() { QMetaObject::invokeMethod(engine.get(), "reSendMessage"); }

    // Link up and the room entry confirmed: the engine is idle and entered.
    void enter()
    {
        transport.link(true);
        pump();
        // The server echoes the room entry as it was sent.
        transport.push(transport.sent.last());
        transport.sent.clear();
    }

    // A message as the server pushes it.
    static QString in(const QString &cmd, const QString &uid, const QJsonObject &content = QJsonObject(), qint64 sn = 0)
    {
        QJsonObject o{{"cmd", cmd}, {"uid", uid}, {"lid", "9001"}, {"v", 1}};
        if (sn)
            o.insert("sn", sn);
        if (!content.isEmpty())
            o.insert("content", content);
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }

    static QJsonObject parse(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

    // The pages of a list by their look: the image address, or "blank".
    static QStringList backgrounds(const QList<MessageModel> &pages)
    {
        QStringList out;
        for (const MessageModel &p : pages)
            out.append(p.isCourseware ? p.bgimg : QStringLiteral("blank"));
        return out;
    }
};
