/*
 * Decides what a link-up or a link loss leads to. linkReport() first passes a link-up to the
 * quality service, then lets m_switcher judge the report and carries out its answer through
 * signals, the room state and the service callbacks. switchServer() makes one move along the
 * address list kept in RoomState and writes the new server into the engine's record, from which
 * later reports take their address and line values.
 */
#include "LinkLossRules.h"

#include "EngineRecord.h"
#include "RoomState.h"
#include "SocketHandler.h"
#include "TemporaryParameter.h"

#include <QDebug>

LinkLossRules::LinkLossRules(SocketHandler &engine) : m_engine(engine) {}

void LinkLossRules::prepareList()
{
    // Asked from the engine on each call, since SocketHandler::setRecord can exchange the record.
    const EngineRecord::Server current = m_engine.record()->server();
    // A reference, so the reordering lands in the room state itself, where switchServer() reads
    // the list.
    QVariantList &items = RoomState::current()->m_serverAddressItems;
    qDebug().noquote() << "====SocketHandler::restGoodIpList=====" << items;
    ServerSwitcher::prepare(items, {current.address, current.tcpPort, current.udpPort});
}

void LinkLossRules::linkReport(bool up)
{
    TemporaryParameter *tp = RoomState::current();
    // The student is leaving: the link's reports no longer matter.
    if (tp->m_endLessonRequested)
        return;
    const EngineRecord *record = m_engine.record();
    const SocketHandlerServices &services = m_engine.m_services;
    if (up) {
        // Services may be unset, so each one is tested before its call.
        if (services.registerClassroomInfo)
            services.registerClassroomInfo(record->server().address);
        if (services.enterClassroomSuccess)
            services.enterClassroomSuccess(QString::number(m_engine.session().lessonStart, 'g', 6),
                                           QString::number(m_engine.session().lessonEnd, 'g', 6),
                                           QStringLiteral("1"), QStringLiteral("进入教室成功"),
                                           record->server().address);
    }
    qDebug().noquote() << "justChangeIp(bool isSuccess)" << up << m_switcher.switching() << m_switcher.switchDone();
    // During a lesson the send side carries on unchanged: the room entry of
    // the next link-up has to go out anyway.
    const bool poorLine = m_engine.profile().poorLineResetsDrops
                          && (record->serverLost() >= 5 || record->serverDelay() > 50);
    switch (m_switcher.linkReport(up, tp->m_classStarted, poorLine)) {
    case ServerSwitcher::Report::StartSwitch:
        // The view is announced first, and m_ipChangeState is already "C" when autoChangeIp()
        // runs.
        emit m_engine.autoChangeIpResult(QStringLiteral("showAutoChangeIpview"));
        tp->m_ipChangeState = QStringLiteral("C");
        m_engine.autoChangeIp();
        break;
    case ServerSwitcher::Report::Switched:
        emit m_engine.autoChangeIpResult(QStringLiteral("autoChangeIpSuccess"));
        break;
    case ServerSwitcher::Report::SwitchFailed:
        if (services.socketDisconnect)
            services.socketDisconnect(QStringLiteral("连接失败!"), record->server().address);
        break;
    case ServerSwitcher::Report::Nothing:
        break;
    }
}

void LinkLossRules::switchServer()
{
    EngineRecord *record = m_engine.record();
    const EngineRecord::Server current = record->server();
    qDebug().noquote() << "current ip " << current.address << current.tcpPort << record->socketFlag();
    const ServerSwitcher::Move move = m_switcher.move(RoomState::current()->m_serverAddressItems, current.address);
    // An empty outcome leaves the record on its present server. The exhausted case below emits the
    // same text, but only after the record has taken the server that move() returned.
    if (move.outcome == ServerSwitcher::Move::NoServers) {
        emit m_engine.autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    EngineRecord::Server next;
    next.address = move.server.ip;
    next.tcpPort = move.server.port;
    next.udpPort = move.server.udpPort;
    record->setServer(next);
    // Returns before the flip below, so an exhausted list leaves the protocol mode as it was.
    if (move.outcome == ServerSwitcher::Move::Exhausted) {
        emit m_engine.autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    if (move.flipMode) {
        qDebug().noquote() << "切换一圈之后切换协议模式~~~~~~~~~~~  " << record->socketFlag();
        record->setSocketFlag(!record->socketFlag());
    }
}
