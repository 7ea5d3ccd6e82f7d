/*
 * Measures the observer's connection to the lesson server and serves the line panel through a
 * shared component. A 5 s timer pings the address in the lesson record, and getCurrentIpNetValue
 * turns a gradable answer into a status signal. A separate ping, sent at construction and on
 * request, ends in onCurrentConnectServerDelay, which stores the values and reports them if they
 * differ enough. Both read the address anew from the record. The panel calls pass straight to
 * m_lines, whose signals are sent on as this object's own.
 */
#include "HandlPingInfor.h"

#include "onetoone-sitin/line/HandlPingInfor.h"
#include "onetoone-sitin/line/LineGrade.h"
#include "onetoone-sitin/line/PingThread.h"
#include "platform/os/RouteTable.h"
#include "classroom/core/StudentData.h"
#include "SitinMiniLineContext.h"

#include <QDebug>
#include <QNetworkInterface>
#include <QTimer>

#include <cstdlib>

namespace sitin_small {

using onetoone_sitin::LineGrade;
using onetoone_sitin::PingThread;

PingRunner::Options HandlPingInfor::pingOptions()
{
    return PingThread::sitinOptions();
}

HandlPingInfor::HandlPingInfor(QObject *parent) : HandlPingInfor(SitinMiniLineContext::instance(), parent)
{
}

HandlPingInfor::HandlPingInfor(onetoone_sitin::LineContext *lineContext, QObject *parent)
    : QObject(parent), m_pingOptions(pingOptions())
{
    m_pingTimer = new QTimer(this);
    m_pingTimer->setInterval(5000);
    connect(m_pingTimer, &QTimer::timeout, this, &HandlPingInfor::getPingIpNet);
    m_pingTimer->start();

    // The addresses of the first running interface that is not a loopback.
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = nic.flags();
        if (!nic.isValid() || !(flags & QNetworkInterface::IsRunning) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        if (m_macAddress.isEmpty())
            m_macAddress = nic.hardwareAddress();
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && m_localIp.isEmpty())
                m_localIp = ip.toString();
            else if (ip.protocol() == QAbstractSocket::IPv6Protocol)
                qDebug().noquote() << "IPV6 addresses:" << ip.toString();
        }
        // Without an IPv4 address the search moves on to the next interface. IPv6 addresses are
        // only logged, so m_localIp stays empty on a machine that has no others.
        if (!m_localIp.isEmpty())
            break;
    }
    m_lineLabels = LineGrade::lineLabels();

    // The first report follows the start at once.
    ping(StudentData::gestance()->m_address, SLOT(onCurrentConnectServerDelay(QString, QString, QString)));
    // Read from the kernel's table: no command, no wait.
    m_routerIp = RouteTable::defaultGateway();
    qDebug().noquote() << "===reg::==" << m_routerIp;
    makeLines(lineContext);
}

void HandlPingInfor::makeLines(onetoone_sitin::LineContext *lineContext)
{
    using Shared = onetoone_sitin::HandlPingInfor;
    Shared::Options options;
    // A copy: a later setPingOptions changes this object's own pings, not the options handed over
    // here.
    options.ping = m_pingOptions;
    options.watchCurrentLine = false;
    options.uploadPath = QStringLiteral("/device/uploadPingTest?");
    // The forwarding methods use m_lines without a null check, which holds because the constructor
    // calls makeLines.
    m_lines = new Shared(lineContext, options, this);
    // The map goes out twice, as it is and as a list of texts in key order: an entry "a" with the
    // pair ("0", "35") becomes "a=0=35".
    connect(m_lines, &Shared::sigSendAddressLostDelay, this, [this](const Shared::LostDelay &map) {
        emit sigSendAddressLostDelay(map);
        QStringList list;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            list.append(it.key() + QLatin1Char('=') + it.value().first + QLatin1Char('=') + it.value().second);
        emit sigSendAddressLostDelayInfro(list);
    });
    connect(m_lines, &Shared::sigSendIpLostDelay, this, &HandlPingInfor::sigSendIpLostDelay);
    connect(m_lines, &Shared::sigSendAddressLostDelayStatues, this, &HandlPingInfor::sigSendAddressLostDelayStatues);
    connect(m_lines, &Shared::sigSendCurrentNetwork, this, &HandlPingInfor::sigSendCurrentNetwork);
    connect(m_lines, &Shared::sigChangeOldIpToNew, this, &HandlPingInfor::sigChangeOldIpToNew);
}

void HandlPingInfor::requestSeverAddress()
{
    m_lines->requestSeverAddress();
}

void HandlPingInfor::uploadSeverAddress()
{
    m_lines->uploadSeverAddress();
}

void HandlPingInfor::handlPingInforThread(QStringList ipList)
{
    m_lines->handlPingInforThread(ipList);
}

void HandlPingInfor::requestSeverPing()
{
    m_lines->requestSeverPing();
}

void HandlPingInfor::setSelectItemIp(QString ips)
{
    m_lines->setSelectItemIp(ips);
}

void HandlPingInfor::getAllItemInfor()
{
    m_lines->getAllItemInfor();
}

HandlPingInfor::~HandlPingInfor() = default;

void HandlPingInfor::setWatchIntervalMs(int ms)
{
    m_pingTimer->start(ms);
}

void HandlPingInfor::ping(const QString &address, const char *slot)
{
    // Each call makes its own PingThread, so runs can overlap. The string-based connect is checked
    // only at run time: the slot must be declared as one and match the three QStrings. It precedes
    // startPing so that no result is missed.
    auto *thread = new PingThread(this, m_pingOptions);
    connect(thread, SIGNAL(sigSendPingInfor(QString, QString, QString)), this, slot);
    thread->startPing(address);
}

void HandlPingInfor::getPingIpNet()
{
    const QString address = StudentData::gestance()->m_address;
    qDebug().noquote() << "==StudentData::gestance()->m_address==" << address;
    ping(address, SLOT(getCurrentIpNetValue(QString, QString, QString)));
}

void HandlPingInfor::getCurrentIpNetValue(QString address, QString lost, QString delay)
{
    Q_UNUSED(address)
    LineGrade::Status status;
    // A delay that cannot be graded sends no signal, so receivers keep the last status.
    if (LineGrade::statusOf(delay, &status))
        emit sigCurrentNetworkStatus(status.status, status.value, LineGrade::number(lost));
}

void HandlPingInfor::getCurrentConnectServerDelay()
{
    ping(StudentData::gestance()->m_address, SLOT(onCurrentConnectServerDelay(QString, QString, QString)));
}

void HandlPingInfor::onCurrentConnectServerDelay(QString address, QString lost, QString delay)
{
    qDebug().noquote() << "current server Delay Data" << address << lost << delay;
    const int l = LineGrade::number(lost);
    const int d = LineGrade::number(delay);
    // The comparison is with the values last reported, not last measured, because the members
    // change only below. After a report of 40, an unreported 45 leaves 40 as the base for the next
    // answer, so a slow drift can still add up to a report.
    if (!LineGrade::reportsDelay(m_currentLost, m_currentDelay, l, d))
        return;
    // -100 is the starting value and means that nothing has been reported yet.
    if (m_currentDelay != -100)
        qDebug().noquote() << " up  Delay Data" << m_currentLost << m_currentDelay << std::abs(d - m_currentDelay);
    m_currentDelay = d;
    m_currentLost = l;
    StudentData *record = StudentData::gestance();
    // The record is filled before the signal, so receivers already find the new values there.
    record->m_currentServerDelay = d;
    record->m_currentServerLost = l;
    emit sigSendIpLostDelay(LineGrade::currentDelayText(address, lost, delay));
}

} // namespace sitin_small
