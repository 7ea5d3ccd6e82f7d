#include "LinkLossRules.h"

#include "SocketHandler.h"
#include "StudentData.h"
#include "TemporaryParameter.h"

#include <QDebug>

LinkLossRules::LinkLossRules(SocketHandler &engine) : m_engine(engine) {}

void LinkLossRules::prepareList()
{
    const StudentData *sd = StudentData::gestance();
    QVariantList &items = TemporaryParameter::gestance()->m_serverAddressItems;
    qDebug().noquote() << "====SocketHandler::restGoodIpList=====" << items;
    ServerSwitcher::prepare(items, {sd->m_address, sd->m_tcpPort, sd->m_udpPort});
}

void LinkLossRules::linkReport(bool up)
{
    TemporaryParameter *tp = TemporaryParameter::gestance();
    // The student is leaving: the link's reports no longer matter.
    if (tp->m_endLessonRequested)
        return;
    const StudentData *sd = StudentData::gestance();
    const SocketHandlerServices &services = m_engine.m_services;
    if (up) {
        if (services.registerClassroomInfo)
            services.registerClassroomInfo(sd->m_address);
        if (services.enterClassroomSuccess)
            services.enterClassroomSuccess(QString::number(m_engine.session().lessonStart, 'g', 6),
                                           QString::number(m_engine.session().lessonEnd, 'g', 6),
                                           QStringLiteral("1"), QStringLiteral("进入教室成功"), sd->m_address);
    }
    qDebug().noquote() << "justChangeIp(bool isSuccess)" << up << m_switcher.switching() << m_switcher.switchDone();
    // During a lesson the send side carries on unchanged: the room entry of
    // the next link-up has to go out anyway.
    const bool poorLine = m_engine.profile().poorLineResetsDrops
                          && (sd->m_currentServerLost >= 5 || sd->m_currentServerDelay > 50);
    switch (m_switcher.linkReport(up, tp->m_classStarted, poorLine)) {
    case ServerSwitcher::Report::StartSwitch:
        emit m_engine.autoChangeIpResult(QStringLiteral("showAutoChangeIpview"));
        tp->m_ipChangeState = QStringLiteral("C");
        m_engine.autoChangeIp();
        break;
    case ServerSwitcher::Report::Switched:
        emit m_engine.autoChangeIpResult(QStringLiteral("autoChangeIpSuccess"));
        break;
    case ServerSwitcher::Report::SwitchFailed:
        if (services.socketDisconnect)
            services.socketDisconnect(QStringLiteral("连接失败!"), sd->m_address);
        break;
    case ServerSwitcher::Report::Nothing:
        break;
    }
}

void LinkLossRules::switchServer()
{
    StudentData *sd = StudentData::gestance();
    qDebug().noquote() << "current ip " << sd->m_address << sd->m_tcpPort << sd->m_socketFlag;
    const ServerSwitcher::Move move = m_switcher.move(TemporaryParameter::gestance()->m_serverAddressItems, sd->m_address);
    if (move.outcome == ServerSwitcher::Move::NoServers) {
        emit m_engine.autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    sd->m_address = move.server.ip;
    sd->m_tcpPort = move.server.port;
    sd->m_udpPort = move.server.udpPort;
    if (move.outcome == ServerSwitcher::Move::Exhausted) {
        emit m_engine.autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    if (move.flipMode) {
        qDebug().noquote() << "切换一圈之后切换协议模式~~~~~~~~~~~  " << sd->m_socketFlag;
        sd->m_socketFlag = !sd->m_socketFlag;
    }
}
