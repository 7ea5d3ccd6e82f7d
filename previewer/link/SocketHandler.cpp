#include "SocketHandler.h"

#include "LogMask.h"
#include "NetworkKind.h"
#include "../core/StudentData.h"
#include "../../classroom/core/TemporaryParameter.h"
#include "../../onetoone-sitin/link/TextFrame.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QTimer>

namespace previewer {

namespace {
bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The room-entry chain is never put back into the queue: it is sent again by
// the next entry anyway.
bool isEntryText(const QString &text)
{
    return text.contains(QLatin1String("\"command\":\"enterRoom\""))
        || text.contains(QLatin1String("\"command\":\"synchronize\""))
        || text.contains(QLatin1String("\"command\":\"onlineState\""));
}
} // namespace

SocketHandler::SocketHandler(QObject *parent, const Timing &timing)
    : QObject(parent)
    , m_timing(timing)
{
    m_clock.start();
    TemporaryParameter *t = TemporaryParameter::gestance();

    m_sendTimer = new QTimer(this);
    m_sendTimer->setInterval(m_timing.pumpMs);
    connect(m_sendTimer, &QTimer::timeout, this, qOverload<>(&SocketHandler::sendMessage));
    m_audioQualityTimer = new QTimer(this);
    m_audioQualityTimer->setInterval(m_timing.audioQualityMs);
    connect(m_audioQualityTimer, &QTimer::timeout, this, &SocketHandler::sendAudioQuality);

    restGoodIpList();

    m_link = new LuTCPSocket(this, m_timing.link);
    connect(m_link, &LuTCPSocket::readMsg, this, &SocketHandler::readMessage);
    connect(m_link, &LuTCPSocket::hasNetConnects, this, &SocketHandler::sigNetworkOnline);
    connect(m_link, &LuTCPSocket::hasNetConnects, this, &SocketHandler::justChangeIp);
    connect(m_link, &LuTCPSocket::tcpConnectFail, this, &SocketHandler::autoChangeIp);

    m_enterRoomMessage =
        buildEnterRoomMessage(m_timing.networkName ? m_timing.networkName() : t->m_networkName);
    t->m_currentCoursewareId = QStringLiteral("DEFAULT");
}

SocketHandler::~SocketHandler() = default;

qint64 SocketHandler::now() const
{
    return m_timing.now ? m_timing.now() : m_clock.elapsed();
}

QString SocketHandler::buildEnterRoomMessage(const QString &networkName)
{
    const StudentData *d = StudentData::getInstance();
    onetoone_sitin::EnterRoomValues v;
    v.qqvoiceVersion = QStringLiteral("1.8.2");
    v.withLessonType = false;
    v.appVersion = d->m_appVersion;
    v.md5Pwd = d->m_md5Pwd;
    v.userId = d->m_selfInfo.userId;
    v.userType = QStringLiteral("teacher");
    v.sysInfo = d->m_osName;
    v.phone = d->m_mobileNo;
    v.lessonId = d->m_lessonId;
    v.deviceInfo = d->m_deviceInfo;
    v.lat = d->m_lat;
    v.lng = d->m_lng;
    v.netType = NetworkKind::isWireless(networkName) ? QStringLiteral("3") : QStringLiteral("4");
    return onetoone_sitin::enterRoomFrame(v);
}

void SocketHandler::restGoodIpList()
{
    const StudentData *d = StudentData::getInstance();
    ServerSwitcher::prepare(TemporaryParameter::gestance()->m_serverAddressItems,
                            ServerSwitcher::Server{d->m_address, d->m_port, d->m_udpPort});
}

bool SocketHandler::pumpRunning() const
{
    return m_sendTimer->isActive();
}

bool SocketHandler::audioQualityRunning() const
{
    return m_audioQualityTimer->isActive();
}

QString SocketHandler::inFlightMessage() const
{
    QMutexLocker lock(&m_queueMutex);
    return m_inFlightMessage;
}

QStringList SocketHandler::queuedMessages() const
{
    QMutexLocker lock(&m_queueMutex);
    return m_sendQueue;
}

void SocketHandler::enqueue(const QString &text)
{
    QMutexLocker lock(&m_queueMutex);
    m_sendQueue.append(text);
}

void SocketHandler::readMessage(const QString &line)
{
    const int p1 = line.indexOf(QLatin1Char('#'));
    const QString sequence = line.left(p1);
    // An answer is only built from a number.
    if (p1 <= 0 || !isDigits(sequence)) {
        qDebug().noquote() << "SocketHandler::readMessage dropped a line without a sequence number:"
                           << LogMask::apply(line.left(200));
        return;
    }
    const int p2 = line.indexOf(QLatin1Char('#'), p1 + 1);
    const int colon = line.indexOf(QLatin1Char(':'));
    const QString sender = colon > p1 + 2 ? line.mid(p1 + 2, colon - p1 - 2) : QString();
    const QString body = p2 >= 0 ? line.mid(p2 + 1) : QString();

    if (sequence != QLatin1String("0")) {
        sendMessage(onetoone_sitin::acknowledgement(sequence));
        if (sequence == m_lastReceivedSequence && body == m_lastReceivedBody)
            return;
        m_lastReceivedSequence = sequence;
        m_lastReceivedBody = body;
    }

    const int brace = line.indexOf(QLatin1Char('}'));
    if (colon >= 0 && brace > colon) {
        bool ok = false;
        const qint64 serverTime = line.midRef(colon + 1, brace - colon - 1).toLongLong(&ok);
        // A header time of 0 (the link-up notice) is no server time.
        if (ok && serverTime != 0)
            TemporaryParameter::gestance()->m_lastServerTime = serverTime;
    }
    parseMsg(sequence, sender, body);
}

void SocketHandler::parseMsg(const QString &sequence, const QString &sender, const QString &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qDebug().noquote() << "SocketHandler::parseMsg not a JSON object:" << LogMask::apply(body.left(2000))
                           << error.errorString();
        return;
    }
    const QJsonObject message = doc.object();
    const QString domain = message.value(QLatin1String("domain")).toString();
    const QString command = message.value(QLatin1String("command")).toString();
    if (domain == QLatin1String("server")) {
        if (command == QLatin1String("response")) {
            m_acknowledged = true;
            return;
        }
        if (command == QLatin1String("reLogin")) {
            onReLogin();
            return;
        }
        if (command == QLatin1String("startClass"))
            m_acknowledged = true;
    }
    qDebug().noquote() << "SocketHandler::parseMsg" << sequence << sender << domain << command;
}

void SocketHandler::onReLogin()
{
    {
        QMutexLocker lock(&m_queueMutex);
        // Everything after the number goes back first, to be numbered again.
        if (!m_acknowledged && !m_inFlightMessage.isEmpty() && !isEntryText(m_inFlightMessage))
            m_sendQueue.prepend(m_inFlightMessage.mid(m_inFlightMessage.indexOf(QLatin1Char('#')) + 1));
    }
    sendInFlight(m_enterRoomMessage);
}

void SocketHandler::sendInFlight(const QString &text)
{
    {
        QMutexLocker lock(&m_queueMutex);
        m_inFlightMessage = text;
    }
    m_acknowledged = false;
    m_sentAt = now();
    m_link->sendMsg(text);
}

void SocketHandler::sendMessage(const QString &message)
{
    m_link->sendMsg(message);
}

void SocketHandler::sendMessage()
{
    if (!m_acknowledged) {
        if (now() - m_sentAt > m_timing.resendAfterMs) {
            m_sentAt = now();
            const QString again = inFlightMessage();
            if (!again.isEmpty())
                m_link->sendMsg(again);
        }
        return;
    }
    if (!m_ready)
        return;
    QString text;
    {
        QMutexLocker lock(&m_queueMutex);
        if (m_sendQueue.isEmpty())
            return;
        ++m_sequenceNumber;
        m_inFlightMessage = QString::number(m_sequenceNumber) + QLatin1Char('#') + m_sendQueue.takeFirst();
        text = m_inFlightMessage;
    }
    m_sentAt = now();
    m_acknowledged = false;
    m_link->sendMsg(text);
}

void SocketHandler::sendAudioQuality()
{
    const TemporaryParameter *t = TemporaryParameter::gestance();
    for (auto it = t->m_audioQuality.constBegin(); it != t->m_audioQuality.constEnd(); ++it) {
        const QString report =
            onetoone_sitin::audioQualityFrame(it.key(), it.value(), t->m_bitrate, t->m_supplier, t->m_videoType);
        if (!report.isEmpty())
            m_link->sendMsg(report);
    }
}

void SocketHandler::justChangeIp(bool isSuccess)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    if (isSuccess) {
        m_acknowledged = true;
        // The pump and the reports run from the first link-up on.
        if (!m_sendTimer->isActive())
            m_sendTimer->start();
        if (!m_audioQualityTimer->isActive())
            m_audioQualityTimer->start();
    }
    if (t->m_classFinished) {
        qDebug().noquote() << "===SocketHandler::justChangeIp===";
        return;
    }
    qDebug().noquote() << "justChangeIp(bool isSuccess)" << isSuccess << m_changingAddress << m_linkRecovered;
    if (!isSuccess) {
        qDebug().noquote() << QString::fromUtf8("掉线重连判断ing");
        if (!m_changingAddress && ++m_dropCount >= 3) {
            m_changingAddress = true;
            emit autoChangeIpResult(QStringLiteral("showAutoChangeIpview"));
            t->m_ipChangeState = QStringLiteral("C");
            autoChangeIp();
            m_dropCount = 0;
        }
    }
    if (m_changingAddress) {
        m_changingAddress = false;
        if (isSuccess)
            emit autoChangeIpResult(QStringLiteral("autoChangeIpSuccess"));
        m_linkRecovered = true;
    } else {
        emit sigAutoConnectionNetwork();
    }
}

void SocketHandler::autoChangeIp()
{
    StudentData *d = StudentData::getInstance();
    m_link->resetDisConnect(d->m_tcpMode);
    const ServerSwitcher::Move move =
        m_switcher.move(TemporaryParameter::gestance()->m_serverAddressItems, d->m_address);
    if (move.outcome == ServerSwitcher::Move::NoServers) {
        m_changingAddress = false;
        emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    d->m_address = move.server.ip;
    d->m_port = move.server.port;
    d->m_udpPort = move.server.udpPort;
    if (move.outcome == ServerSwitcher::Move::Exhausted) {
        emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    if (move.flipMode)
        d->m_tcpMode = !d->m_tcpMode;
    m_ready = false;
    m_link->newConnect();
}

void SocketHandler::disconnectSocket(bool autoReconnect)
{
    if (!autoReconnect)
        m_link->disConnect();
}

} // namespace previewer
