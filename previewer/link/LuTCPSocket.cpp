/*
 * Carries message texts to and from the classroom server over a TCP or a UDP socket, with the
 * mode, address and ports read from the launch record at each connect. Outgoing text passes
 * through outgoingText and is then coded for the transport in use; incoming bytes are cut into
 * texts and leave through readMsg. Both transports report link-up through connected() and drops
 * through disconnected(), so a receiver sees the same signals for either. TCP learns of a drop
 * from the socket, while UDP infers it from a silence timer restarted by datagrams from the
 * server. Slots run inside these signals and may call back into the link, so state is settled
 * before signals are emitted.
 */
#include "LuTCPSocket.h"

#include "DatagramSplitter.h"
#include "pc-common/scramble/LineCodec.h"
#include "classroom/core/ScrambleFrame.h"
#include "previewer/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include "onetoone-sitin/link/TextFrame.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace previewer {

namespace {
const char kTcpHeartbeat[] = "0#{\"command\":\"heartBeat\",\"domain\":\"system\"}";
const char kUdpHeartbeat[] = "0#SYSTEM{\"domain\":\"system\",\"command\":\"heartBeat\"}";
const char kUdpAcknowledgement[] =
    "0#SYSTEM{\"domain\":\"system\",\"command\":\"response\",\"content\":{\"currentIndex\":\"0\"}}";

QTimer *makeTimer(QObject *parent, int ms, bool singleShot)
{
    auto *t = new QTimer(parent);
    t->setInterval(ms);
    t->setSingleShot(singleShot);
    return t;
}

// Starting a running QTimer again would begin its interval anew. A drop and the errors around it
// can arrive close together, and without this test each one would push the next retry further
// away.
void startUnlessActive(QTimer *t)
{
    if (!t->isActive())
        t->start();
}
} // namespace

LuTCPSocket::LuTCPSocket(QObject *parent, const LinkTiming &timing)
    : QObject(parent)
    , m_timing(timing)
{
    m_heartbeatTimer = makeTimer(this, m_timing.heartbeatMs, false);
    m_reconnectTimer = makeTimer(this, m_timing.reconnectMs, false);
    m_udpHeartbeatTimer = makeTimer(this, m_timing.udpHeartbeatMs, false);
    m_udpPollTimer = makeTimer(this, m_timing.udpPollMs, false);
    m_silenceTimer = makeTimer(this, m_timing.silenceMs, true);
    connect(m_heartbeatTimer, &QTimer::timeout, this, &LuTCPSocket::heartBeat);
    connect(m_udpHeartbeatTimer, &QTimer::timeout, this, &LuTCPSocket::heartBeat);
    connect(m_reconnectTimer, &QTimer::timeout, this, &LuTCPSocket::reConnectSlot);
    connect(m_udpPollTimer, &QTimer::timeout, this, &LuTCPSocket::readRead);
    connect(m_silenceTimer, &QTimer::timeout, this, &LuTCPSocket::disconnected);

    m_tcpSocket = new QTcpSocket(this);
    connect(m_tcpSocket, &QTcpSocket::readyRead, this, &LuTCPSocket::readRead);
    connect(m_tcpSocket, &QTcpSocket::connected, this, &LuTCPSocket::connected);
    connect(m_tcpSocket, &QTcpSocket::disconnected, this, &LuTCPSocket::disconnected);
    connect(m_tcpSocket, &QTcpSocket::errorOccurred, this, &LuTCPSocket::displayError);
    // No readyRead is connected for this socket: m_udpPollTimer calls readRead instead, every 20
    // ms by default.
    m_udpSocket = new QUdpSocket(this);

    m_tcpMode = StudentData::getInstance()->m_tcpMode;
}

LuTCPSocket::~LuTCPSocket()
{
    // Leaving quietly: the owner is going too.
    const QSignalBlocker block(m_tcpSocket);
    m_tcpSocket->abort();
}

bool LuTCPSocket::heartbeatRunning() const
{
    return m_heartbeatTimer->isActive();
}

bool LuTCPSocket::reconnectRunning() const
{
    return m_reconnectTimer->isActive();
}

bool LuTCPSocket::udpRunning() const
{
    return m_udpPollTimer->isActive();
}

QString LuTCPSocket::outgoingText(const QString &msg, const QString &userId, const QString &lessonId,
                                  const QString &enterFlag, const QString &logTime, const QString &userName)
{
    const QString spliced = onetoone_sitin::spliceIds(msg, userId, lessonId, onetoone_sitin::OpenFrame::MarkerThenTail);
    return onetoone_sitin::insertEnterRoom(spliced, enterFlag, logTime, QStringLiteral("T"), userName);
}

QString LuTCPSocket::outgoingText(const QString &msg)
{
    const StudentData *d = StudentData::getInstance();
    return outgoingText(msg, d->m_selfInfo.userId, d->m_lessonId, ::TemporaryParameter::gestance()->m_ipChangeState,
                        d->m_logTime, d->m_userName);
}

// Returns nothing to the caller when a text is not sent. Over TCP a text is dropped unless the
// socket is connected, so texts that must arrive go through SocketHandler's queue, which sends
// them again.
void LuTCPSocket::sendMsg(const QString &msg)
{
    const QString text = outgoingText(msg);
    if (m_tcpMode) {
        if (m_tcpSocket->state() != QAbstractSocket::ConnectedState)
            return;
        m_tcpSocket->write("AES" + encodeLine(text).toLatin1() + '\n');
        m_tcpSocket->flush();
        return;
    }
    // The limit counts UTF-8 bytes, not characters: a Chinese character takes three bytes, so
    // 30000 of them make 90000 bytes and are refused.
    if (text.toUtf8().size() > kMaxDatagramText) {
        // Its length would not fit the frame's 16-bit field.
        qDebug().noquote() << "LuTCPSocket::sendMsg a text too long for one datagram is not sent, bytes:"
                           << text.toUtf8().size();
        return;
    }
    const StudentData *d = StudentData::getInstance();
    m_udpSocket->writeDatagram(encodeDatagram(text, d->m_teacher.userId, d->m_lessonId), m_serverAddress,
                               m_serverUdpPort);
}

void LuTCPSocket::heartBeat()
{
    sendMsg(QString::fromLatin1(m_tcpMode ? kTcpHeartbeat : kUdpHeartbeat));
}

// The notice goes out as an ordinary inbound text before hasNetConnects, so SocketHandler has
// handled it when justChangeIp runs.
void LuTCPSocket::deliverLinkUp()
{
    emit readMsg(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    emit hasNetConnects(true);
}

// Called by the TCP socket's signal, but directly by startUdp and disconnected in UDP mode, where
// there is no handshake to wait for. Setting m_reconnectAllowed here is what turns automatic
// retries on again after disConnect or a hard stop.
void LuTCPSocket::connected()
{
    m_reconnectAllowed = true;
    m_connecting = false;
    m_reconnectTimer->stop();
    if (m_tcpMode) {
        m_heartbeatTimer->start();
    } else {
        startUdpTimers();
    }
    deliverLinkUp();
}

void LuTCPSocket::startUdpTimers()
{
    m_udpHeartbeatTimer->start();
    m_udpPollTimer->start();
}

void LuTCPSocket::stopUdpTimers()
{
    m_udpHeartbeatTimer->stop();
    m_udpPollTimer->stop();
    m_silenceTimer->stop();
}

void LuTCPSocket::startUdp()
{
    const StudentData *d = StudentData::getInstance();
    stopUdpTimers();
    m_serverAddress = QHostAddress(d->m_address);
    m_serverUdpPort = quint16(d->m_udpPort);
    // It must be running before the first poll: readUdp takes an idle silence timer as a link that
    // was down and would announce the link-up a second time.
    m_silenceTimer->start();
    connected();
}

// Blocks for up to waitMs, and connected() runs inside that wait when it succeeds. The buffer is
// cleared because half a line from the old connection would otherwise be joined to the first line
// of the new one. QHostAddress takes a literal IP address and looks up no host name.
bool LuTCPSocket::connectTcp(int waitMs)
{
    const StudentData *d = StudentData::getInstance();
    m_tcpSocket->abort();
    m_receiveBuffer.clear();
    m_tcpSocket->connectToHost(QHostAddress(d->m_address), quint16(d->m_port), QIODevice::ReadWrite);
    return m_tcpSocket->waitForConnected(waitMs);
}

void LuTCPSocket::newConnect()
{
    m_tcpMode = StudentData::getInstance()->m_tcpMode;
    if (!m_tcpMode) {
        startUdp();
        return;
    }
    if (m_connecting)
        return;
    m_connecting = true;
    if (!connectTcp(m_timing.connectWaitMs)) {
        m_tcpSocket->abort();
        // Cleared before the signal, since tcpConnectFail leads to SocketHandler::autoChangeIp,
        // which calls newConnect again from inside the emit. With the flag still set, that call
        // would return without trying the next server.
        m_connecting = false;
        qDebug().noquote() << "LuTCPSocket::newConnect no connection to" << StudentData::getInstance()->m_address
                           << StudentData::getInstance()->m_port;
        emit tcpConnectFail();
    }
    m_connecting = false;
}

void LuTCPSocket::disconnected()
{
    ::TemporaryParameter *t = ::TemporaryParameter::gestance();
    // outgoingText passes this value on as the entry flag, so the next room entry carries "R".
    t->m_ipChangeState = QStringLiteral("R");
    // The receiver may switch server and mode inside this emit and call newConnect. For that
    // reason m_tcpMode is tested, and the address read, after it.
    emit hasNetConnects(false);
    if (m_tcpMode) {
        // After disConnect or a hard stop reConnectSlot would do nothing.
        if (m_reconnectAllowed)
            startUnlessActive(m_reconnectTimer);
        return;
    }
    const StudentData *d = StudentData::getInstance();
    stopUdpTimers();
    m_serverAddress = QHostAddress(d->m_address);
    m_serverUdpPort = quint16(d->m_udpPort);
    // In UDP mode silence leads to a restart: the timer is armed again and connected() reports the
    // link as up. A silent server thus gives one drop and one link-up per silence period, 10 s by
    // default, until the class is finished.
    m_silenceTimer->start();
    if (t->m_classFinished) {
        stopUdpTimers();
        return;
    }
    connected();
}

// A connection attempt that fails raises an error but no disconnected signal, so the retries have
// to be started from here as well.
void LuTCPSocket::displayError(QAbstractSocket::SocketError error)
{
    qDebug().noquote() << "LuTCPSocket::displayError" << error;
    if (m_tcpMode && m_reconnectAllowed)
        startUnlessActive(m_reconnectTimer);
}

void LuTCPSocket::changeConnectProtocol()
{
    m_tcpMode = StudentData::getInstance()->m_tcpMode;
    newConnect();
}

// Runs at each tick of m_reconnectTimer until connected() stops it. Unlike newConnect it emits no
// tcpConnectFail, so a failed retry does not by itself move to another server.
void LuTCPSocket::reConnectSlot()
{
    m_tcpMode = StudentData::getInstance()->m_tcpMode;
    if (!m_tcpMode) {
        startUdp();
        return;
    }
    if (!m_reconnectAllowed || m_connecting)
        return;
    m_connecting = true;
    if (!connectTcp(m_timing.reconnectWaitMs))
        m_tcpSocket->abort();
    m_connecting = false;
}

void LuTCPSocket::disConnect()
{
    // Cleared before the socket closes, because disconnectFromHost brings disconnected() on, which
    // would otherwise start the retry timer.
    m_reconnectAllowed = false;
    qDebug().noquote() << "**********LuTCPSocket::disConnect************" << m_reconnectTimer->isActive() << m_tcpMode
                       << m_heartbeatTimer->isActive();
    m_reconnectTimer->stop();
    if (m_tcpMode) {
        m_heartbeatTimer->stop();
        m_tcpSocket->disconnectFromHost();
        if (m_tcpSocket->state() != QAbstractSocket::UnconnectedState)
            m_tcpSocket->waitForDisconnected(m_timing.reconnectWaitMs);
    } else {
        m_udpHeartbeatTimer->stop();
        m_udpPollTimer->stop();
    }
}

// True stops TCP, false stops UDP, so the caller passes the mode in use before it changes it.
// After a TCP stop m_reconnectAllowed stays false until connected() runs, which keeps the timer
// from retrying while SocketHandler goes through its servers.
void LuTCPSocket::resetDisConnect(bool disconnetType)
{
    if (disconnetType) {
        m_heartbeatTimer->stop();
        m_reconnectTimer->stop();
        m_reconnectAllowed = false;
        // A hard stop reports no drop of its own.
        const QSignalBlocker block(m_tcpSocket);
        m_tcpSocket->abort();
        m_tcpSocket->reset();
        m_tcpSocket->close();
        m_receiveBuffer.clear();
    } else {
        m_udpHeartbeatTimer->stop();
        m_udpPollTimer->stop();
        m_udpSocket->abort();
        m_udpSocket->close();
        m_silenceTimer->stop();
    }
}

void LuTCPSocket::readRead()
{
    if (m_tcpMode)
        readTcp();
    else
        readUdp();
}

QList<QByteArray> LuTCPSocket::takeLines(QByteArray &buffer, const QByteArray &incoming, bool *dropped)
{
    // The bytes already held contain no line feed, so the search starts at the new ones. With "ab"
    // held and "c\nde" arriving, it starts at 2, finds the feed at 3, returns "abc" and leaves
    // "de".
    const int searchFrom = buffer.size();
    buffer.append(incoming);
    QList<QByteArray> lines;
    int start = 0;
    int end = buffer.indexOf('\n', searchFrom);
    while (end >= 0) {
        lines.append(buffer.mid(start, end - start));
        start = end + 1;
        end = buffer.indexOf('\n', start);
    }
    buffer.remove(0, start);
    // Measured after the complete lines are gone, so a large read made of finished lines is kept
    // whole.
    const bool tooLong = buffer.size() > kMaxBufferedBytes;
    if (tooLong)
        buffer.clear();
    if (dropped)
        *dropped = tooLong;
    return lines;
}

void LuTCPSocket::readTcp()
{
    const int before = m_receiveBuffer.size();
    bool dropped = false;
    const QList<QByteArray> lines = takeLines(m_receiveBuffer, m_tcpSocket->readAll(), &dropped);
    if (dropped)
        qDebug().noquote() << "LuTCPSocket::readRead dropped a partial line without a line feed, bytes over"
                           << qMax(before, kMaxBufferedBytes);
    // The lines were taken out of the buffer beforehand, since a receiver may reconnect from
    // inside readMsg, and connectTcp clears that buffer.
    for (const QByteArray &line : lines)
        emit readMsg(decodeLine(QString::fromLatin1(line)));
}

void LuTCPSocket::readUdp()
{
    while (m_udpSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udpSocket->receiveDatagram();
        // Only the server in use may speak on this socket.
        if (!datagram.senderAddress().isEqual(m_serverAddress, QHostAddress::ConvertV4MappedToIPv4)
            || datagram.senderPort() != m_serverUdpPort) {
            ++m_foreignDatagrams;
            qDebug().noquote() << "LuTCPSocket::readRead ignored a datagram from another sender, so far"
                               << m_foreignDatagrams;
            continue;
        }
        if (!m_silenceTimer->isActive()) {
            m_reconnectAllowed = true;
            m_connecting = false;
            m_reconnectTimer->stop();
            startUdpTimers();
            deliverLinkUp();
        }
        // Restarted before the content is looked at, so a datagram from the server holding no
        // valid frame still counts as a sign of life.
        m_silenceTimer->start();
        const QStringList texts = splitDatagram(datagram.data());
        for (const QString &text : texts) {
            // Texts numbered 0 are answered here, as SocketHandler::readMessage answers other
            // numbers only. Leaving out "response" keeps the two ends from acknowledging each
            // other's acknowledgements without end.
            if (text.startsWith(QLatin1String("0#")) && !text.contains(QLatin1String("heartBeat"))
                && !text.contains(QLatin1String("response")))
                sendMsg(QString::fromLatin1(kUdpAcknowledgement));
            emit readMsg(text);
        }
    }
}

} // namespace previewer
