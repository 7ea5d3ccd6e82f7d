#pragma once
#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;
class QUdpSocket;

namespace previewer {

// The link's intervals and connect waits; tests shorten them.
struct LinkTiming
{
    int heartbeatMs = 5000;
    int reconnectMs = 5000;
    int udpHeartbeatMs = 5000;
    int udpPollMs = 20;
    int silenceMs = 10000;
    int connectWaitMs = 5000;
    int reconnectWaitMs = 3000;
};

// The previewer's transport to the classroom server: message texts as
// "AES" + Base64 lines over TCP or as datagram frames over UDP, kept alive by
// heartbeats and restarted after drops. Created idle: nothing connects until
// newConnect. Server, ports, mode and ids come from the launch record each
// time they are used. GUI thread only.
class LuTCPSocket : public QObject
{
    Q_OBJECT
public:
    // Partial TCP input kept without a line feed; more is dropped and logged.
    static constexpr int kMaxBufferedBytes = 1 << 20;
    // The 16-bit datagram length leaves room for this much text.
    static constexpr int kMaxDatagramText = 65520;

    explicit LuTCPSocket(QObject *parent = nullptr, const LinkTiming &timing = LinkTiming());
    ~LuTCPSocket() override;

    // What sendMsg puts on the wire for msg, before the line or frame code:
    // the ids spliced in and, for enterRoom, the entry fields.
    static QString outgoingText(const QString &msg, const QString &userId, const QString &lessonId,
                                const QString &enterFlag, const QString &logTime, const QString &userName);
    static QString outgoingText(const QString &msg);
    // Appends incoming to buffer and takes out the complete lines (without
    // their line feeds); a rest above kMaxBufferedBytes is dropped (*dropped set).
    static QList<QByteArray> takeLines(QByteArray &buffer, const QByteArray &incoming, bool *dropped = nullptr);

    bool tcpMode() const { return m_tcpMode; }
    bool reconnectAllowed() const { return m_reconnectAllowed; }
    bool connecting() const { return m_connecting; }
    bool heartbeatRunning() const;
    bool reconnectRunning() const;
    bool udpRunning() const;
    QByteArray receiveBuffer() const { return m_receiveBuffer; }
    int foreignDatagrams() const { return m_foreignDatagrams; }

signals:
    void readMsg(QString msg);
    void hasNetConnects(bool hasNetConnect);
    void tcpConnectFail();

public slots:
    void heartBeat();
    void connected();
    void sendMsg(const QString &msg);
    void disConnect();
    void newConnect();
    void readRead();
    void disconnected();
    void displayError(QAbstractSocket::SocketError error);
    void changeConnectProtocol();
    void reConnectSlot();
    void resetDisConnect(bool disconnetType);

private:
    void readTcp();
    void readUdp();
    void startUdp();
    void startUdpTimers();
    void stopUdpTimers();
    void deliverLinkUp();
    bool connectTcp(int waitMs);

    LinkTiming m_timing;
    QByteArray m_receiveBuffer;
    QTimer *m_heartbeatTimer = nullptr;
    QTimer *m_reconnectTimer = nullptr;
    QTcpSocket *m_tcpSocket = nullptr;
    bool m_reconnectAllowed = true;
    bool m_connecting = false;
    bool m_tcpMode = true;
    QUdpSocket *m_udpSocket = nullptr;
    QTimer *m_udpHeartbeatTimer = nullptr;
    QTimer *m_udpPollTimer = nullptr;
    QHostAddress m_serverAddress;
    quint16 m_serverUdpPort = 0;
    QTimer *m_silenceTimer = nullptr;
    int m_foreignDatagrams = 0;
};

} // namespace previewer
