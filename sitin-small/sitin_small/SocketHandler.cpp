/*
 * Configures the shared message engine for a sit-in observer: the rules go to the base
 * constructor, then the services and the session are set in the body.
 */
#include "SocketHandler.h"

#include "classroom/core/ClassroomWords.h"
#include "platform/os/LumoSettings.h"
#include "platform/os/ProcessEnd.h"
#include "classroom/core/StudentSession.h"

namespace sitin_small {

// Static because it is called for the base-class argument, before this object exists.
SocketHandlerProfile SocketHandler::sitInProfile()
{
    using W = ClassroomWords;
    SocketHandlerProfile p;
    p.enterRoomNetType = false;
    p.appliesPlayAnimation = false;
    p.appliesStartClass = false;
    p.ignoredStartClassSignalsTime = true;
    p.usersStatusSignals = false;
    // Its roster beside the board shows who is in the room.
    p.usersStatusRefreshesRoster = true;
    p.muteAllNamesSelf = true;
    p.liveAvWithFileDetails = true;
    p.docKeepsStoredPage = true;
    p.pageTurnStopsAtLast = true;
    p.responderName = false;
    // toInt yields 0 for a setting that is not a number; the default does not cover that case.
    p.historyPort = LumoSettings::value(QStringLiteral("SitIn/historyPort"), 5251).toInt();
    p.historyNeedsData = true;
    p.historyMnNeedsSn = true;
    p.replayed = QStringList{W::cmdTrail, W::cmdPoint,     W::cmdDoc,       W::cmdAv,
                             W::cmdAuth,  W::cmdMuteAll,   W::cmdPage,      W::cmdZoom,
                             W::cmdOperation, W::cmdReward, W::cmdStartClass};
    p.resendRenewsSendTime = false;
    p.backupsFromServerItems = true;
    p.poorLineResetsDrops = true;
    return p;
}

SocketHandler::SocketHandler(QObject *parent, MessageTransport *transport, const Timing &timing)
    : ::SocketHandler(transport, timing, parent, sitInProfile())
{
    SocketHandlerServices services;
    // Calls m_miniLesson, which is constructed only after the base class, so the services are set
    // here and not passed to the base constructor.
    services.cloudDiskFileInfo = [this](const QString &fileId) { return m_miniLesson.getCloudDiskFileInfo(fileId); };
    services.endOwnProcess = [] { ProcessEnd::endOwnProcess(0); };
    setServices(services);
    setSession(StudentSession::read());
}

QString SocketHandler::sendResponder(int type, int time)
{
    // The two-argument form hides the base's three-argument one, so this call needs the qualifier.
    return ::SocketHandler::sendResponder(type, time, QString());
}

} // namespace sitin_small
