// A classroom engine on the real link to a server stand-in, with no hooks:
// after the lesson's finish it ends itself as the program does.
//   lumo_finishprobe <server port> <log folder>
// Once in the room it queues one stroke, which the stand-in may leave
// unacknowledged to hold the exit back.
#include "pc-common/log/DebugLog.h"
#include "GroupdeskRecords.h"
#include "GroupdeskProfile.h"
#include "LongLinkKit.h"
#include "ProgramPath.h"
#include "classroom/core/SocketHandler.h"
#include "classroom/core/StudentData.h"
#include "StudentSession.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    ProgramProfile::setCurrent(GroupdeskProfile::make());
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int port = QByteArray(argv[1]).toInt();
    const QString folder = QString::fromLocal8Bit(argv[2]);

    StudentData *sd = StudentData::gestance();
    sd->m_currentUserId = QStringLiteral("1001");
    sd->m_self.userId = QStringLiteral("1001");
    sd->m_teacher.userId = QStringLiteral("2002");
    sd->m_liveroomId = QStringLiteral("9001");
    sd->m_lessonId = QStringLiteral("9001");
    sd->m_address = QStringLiteral("127.0.0.1");
    sd->m_tcpPort = port;
    sd->m_appName = ProgramPath::fileName();
    // Nothing here may reach a real platform, not even a log upload.
    sd->m_apiUrl = QStringLiteral("127.0.0.1:9");

    GroupdeskRecords::handOutEarly();
    DebugLog *log = DebugLog::getInstance();
    log->setProgramFolder(folder);
    if (!StudentData::gestance()->openDailyLog(sd->m_appName))
        return 3;
    DebugLog::installMessageHandler();

    mars::stn::LongLinkKit::Timings timings;
    timings.firstPauseMs = 30;
    timings.maxPauseMs = 200;
    mars::stn::LongLinkKit::setTimings(timings);

    SocketHandler *engine = SocketHandler::getInstance();
    engine->setSession(StudentSession::read());
    QObject::connect(engine, &SocketHandler::sigEnterOrSync, engine, [engine](int code) {
        if (code == 2)
            engine->sendLocalMessage(engine->sendTrail(QJsonObject{{QStringLiteral("n"), QStringLiteral("probe")}}),
                                     true, false);
    });
    app.exec();
    return 5;
}
